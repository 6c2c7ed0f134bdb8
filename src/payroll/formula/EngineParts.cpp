#include "payroll/formula/EngineParts.h"

namespace q::formula::engine {

std::optional<QString> substituteTokens(QString text, QChar open, QChar close,
                                        const std::function<QString(const QString&)>& valueOf)
{
    for (int guard = 0; guard < 100000; ++guard) {
        const qsizetype a = text.indexOf(open);
        if (a < 0)
            return text;
        const qsizetype b = text.indexOf(close);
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

} // namespace q::formula::engine
