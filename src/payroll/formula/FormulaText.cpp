// The text rules shared by every payroll part: the number value of a text, the precision
// format, and the parameters' texts.
#include "payroll/formula/FormulaEngine.h"
#include "payroll/formula/Parameters.h"

#include <QHash>

namespace q::formula {

Exact numberValue(QStringView text)
{
    // Blanks are skipped wherever they stand in the number ("1 200" is 1200), as the program
    // has always read cell texts; the number ends at the first other character.
    QString number;
    bool point = false;
    bool digits = false;
    for (const QChar c : text) {
        if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n')
            continue;
        if (number.isEmpty() && (c == u'-' || c == u'+')) {
            number += c;
            continue;
        }
        if (c >= u'0' && c <= u'9') {
            digits = true;
            number += c;
            continue;
        }
        if (c == u'.' && !point) {
            point = true;
            number += c;
            continue;
        }
        break;
    }
    if (!digits)
        return {};
    return Exact::parse(number).value_or(Exact());
}

int precisionPlaces(const QString& precision)
{
    if (precision == QStringLiteral("元"))
        return 0;
    if (precision == QStringLiteral("角"))
        return 1;
    return 2;
}

QString formatByPrecision(const Exact& value, const QString& precision)
{
    return value.toFixedText(precisionPlaces(precision));
}

namespace {

enum class Param : quint8 {
    WorkYears,
    Seniority,
    Age,
    DailyWage,
    HourlyWage,
    LastYearAverage,
    Title,
    Education,
    PostCategory,
    EmployeeCategory,
    MinimumWage,
    HouseholdType
};

const QHash<QString, Param>& parameterNames()
{
    static const QHash<QString, Param> names{
        {QStringLiteral("工龄"), Param::WorkYears},
        {QStringLiteral("司龄"), Param::Seniority},
        {QStringLiteral("年龄"), Param::Age},
        {QStringLiteral("日工资"), Param::DailyWage},
        {QStringLiteral("小时工资"), Param::HourlyWage},
        {QStringLiteral("去年平均工资"), Param::LastYearAverage},
        {QStringLiteral("职称"), Param::Title},
        {QStringLiteral("学历"), Param::Education},
        {QStringLiteral("岗位类别"), Param::PostCategory},
        {QStringLiteral("员工类别"), Param::EmployeeCategory},
        {QStringLiteral("最低工资"), Param::MinimumWage},
        {QStringLiteral("户口类型"), Param::HouseholdType},
    };
    return names;
}

template <class Fixed> SideValue number(const std::optional<Fixed>& v)
{
    if (!v)
        return {QStringLiteral(""), std::nullopt};
    return SideValue::ofNumber(Exact::fromUnits(v->units()));
}

SideValue text(const QString& v)
{
    return {v.isNull() ? QStringLiteral("") : v, std::nullopt};
}

} // namespace

SideValue parameterOf(const PersonParams* params, const QString& name)
{
    const auto it = parameterNames().constFind(name);
    if (!params || it == parameterNames().constEnd())
        return text(QString());
    switch (*it) {
    case Param::WorkYears:
        return number(params->workYears);
    case Param::Seniority:
        return number(params->seniorityMonths);
    case Param::Age:
        return number(params->age);
    case Param::DailyWage:
        return number(params->dailyWage);
    case Param::HourlyWage:
        if (!params->dailyWage)
            return text(QString());
        return SideValue::ofNumber(Exact::fromMoney(*params->dailyWage) / Exact::whole(8));
    case Param::LastYearAverage:
        return number(params->lastYearAverageWage);
    case Param::Title:
        return text(params->title);
    case Param::Education:
        return text(params->education);
    case Param::PostCategory:
        return text(params->postCategory);
    case Param::EmployeeCategory:
        return text(params->employeeCategory);
    case Param::MinimumWage:
        return text(params->minimumWage);
    case Param::HouseholdType:
        return text(params->householdType);
    }
    return text(QString());
}

QString parameterValue(const PersonParams* params, const QString& name)
{
    return parameterOf(params, name).shown();
}

} // namespace q::formula
