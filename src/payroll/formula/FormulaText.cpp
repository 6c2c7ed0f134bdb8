// The text rules shared by every payroll part: the number value of a text, the precision
// format, and the parameters' texts.
#include "payroll/formula/FormulaEngine.h"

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

QString parameterValue(const PersonParams* params, const QString& name)
{
    if (!params)
        return {};
    auto number = [](const auto& v) { return v ? Exact::fromUnits(v->units()).toPlainText() : QString(); };
    if (name == QStringLiteral("工龄"))
        return number(params->workYears);
    if (name == QStringLiteral("司龄"))
        return number(params->seniorityMonths);
    if (name == QStringLiteral("年龄"))
        return number(params->age);
    if (name == QStringLiteral("日工资"))
        return number(params->dailyWage);
    if (name == QStringLiteral("小时工资"))
        return params->dailyWage ? (Exact::fromMoney(*params->dailyWage) / Exact::whole(8)).toPlainText()
                                 : QString();
    if (name == QStringLiteral("去年平均工资"))
        return number(params->lastYearAverageWage);
    if (name == QStringLiteral("职称"))
        return params->title;
    if (name == QStringLiteral("学历"))
        return params->education;
    if (name == QStringLiteral("岗位类别"))
        return params->postCategory;
    if (name == QStringLiteral("员工类别"))
        return params->employeeCategory;
    if (name == QStringLiteral("最低工资"))
        return params->minimumWage;
    if (name == QStringLiteral("户口类型"))
        return params->householdType;
    return {};
}

} // namespace q::formula
