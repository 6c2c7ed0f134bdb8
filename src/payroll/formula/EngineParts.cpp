/*
 * Puts item and parameter values into formula texts as numbers, computes the arithmetic terms that
 * result, and looks up what a parameter is worth for one person. A term passes through termValue,
 * which calls withParameters, then substituteTokens, then the arithmetic; an empty optional from
 * any of these steps ends the chain as "no value". Parameter values travel as SideValue, either an
 * exact number or a non-null text. RecordingReader keeps the condition faults met on the way.
 */
#include "payroll/formula/EngineParts.h"

#include <QHash>

namespace q::payroll::formula::engine {

std::optional<QString> substituteTokens(QString text, QChar open, QChar close,
                                        const std::function<QString(const QString&)>& valueOf)
{
    // Each pass searches again from the start, since a replacement shifts the positions: with [A]
    // worth 2, "[A]+[B]*[A]" becomes "2+[B]*2" and then only [B] is left. The bound ends the loop
    // when a value itself brings in new opening brackets.
    for (int guard = 0; guard < 100000; ++guard) {
        const qsizetype a = text.indexOf(open);
        if (a < 0)
            return text;
        const qsizetype b = text.indexOf(close);
        // Also true when there is no closing bracket at all, as b is then -1.
        if (b < a)
            return std::nullopt;
        const QString token = text.mid(a, b - a + 1);
        text.replace(token, valueOf(token));
    }
    return std::nullopt;
}

QString innerOf(const QString& token)
{
    return token.mid(1, token.size() - 2);
}

std::optional<QString> referencedCode(const QString& side)
{
    const QString t = side.trimmed();
    if (t.size() < 2 || !t.startsWith(u'[') || !t.endsWith(u']'))
        return std::nullopt;
    return innerOf(t);
}

QString numberText(const QString& text)
{
    return expressionText(numberValue(text));
}

QString numberTextOf(const SideValue& v)
{
    // A side made by ofNumber has a null text, so the number must be asked first; the text is read
    // only when there is none.
    return expressionText(v.number ? *v.number : numberValue(v.text));
}

std::optional<QString> withParameters(const std::optional<QString>& text,
                                      const std::function<SideValue(const QString& name)>& parameter)
{
    if (!text)
        return std::nullopt;
    return substituteTokens(*text, u'{', u'}',
                            [&](const QString& token) { return numberTextOf(parameter(innerOf(token))); });
}

std::optional<SideValue> termValue(const std::optional<QString>& withItems,
                                   const std::function<SideValue(const QString& name)>& parameter)
{
    const auto text = withParameters(withItems, parameter);
    if (!text)
        return std::nullopt;
    const Outcome o = evaluateArithmetic(*text);
    if (o.failed)
        return std::nullopt;
    return SideValue::ofNumber(o.value);
}

void RecordingReader::syntaxError()
{
    // Tested before faulty is set, so that fault keeps the first message while messages_ receives
    // each one.
    if (!faulty)
        fault = kSyntaxError;
    faulty = true;
    messages_ << kSyntaxError;
}

void RecordingReader::tooDeep()
{
    if (!faulty)
        fault = kTooDeep;
    faulty = true;
    messages_ << kTooDeep;
}

} // namespace q::payroll::formula::engine

namespace q::payroll::formula {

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
    // The text is empty but not null: a null text is the mark of a value whose text is still to be
    // made from its number.
    if (!v)
        return {QStringLiteral(""), std::nullopt};
    return SideValue::ofNumber(Exact::of(*v));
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
        // A missing daily wage gives the empty text, not an hourly wage of 0.
        if (!params->dailyWage)
            return text(QString());
        // Divided as a fraction, so nothing is rounded to four places: 100.01 a day gives 12.50125
        // an hour.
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
        // Held as text, so it carries no exact number; numberTextOf reads its number from the text
        // when a term needs it.
        return text(params->minimumWage);
    case Param::HouseholdType:
        return text(params->householdType);
    }
    // Each enumerator returns above; one added without a case would come out here as the empty
    // text.
    return text(QString());
}

QString parameterValue(const PersonParams* params, const QString& name)
{
    return parameterOf(params, name).shown();
}

} // namespace q::payroll::formula
