#pragma once
// The pieces both evaluators are made of: compiled forms kept by text, the putting of values
// into texts, the reader that records a faulty condition, and the parameters' values.
// Internal to the engine.

#include "payroll/formula/Conditions.h"
#include "payroll/formula/FormulaEngine.h"

#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace q::payroll::formula::engine {

// What the engine needs to know of one formula text, worked out once for all employees.
struct FormulaInfo
{
    bool ifAnyCase = false;   // an if-formula, keywords in any letter case: the calculation resolves it
    bool ifLowerCase = false; // an if-formula in lower case: a reference to it resolves it
    std::shared_ptr<const CompiledStatement> asStatement; // the text read as one statement
    std::shared_ptr<const LineTable> lines;               // the text read as an if-formula
    // The items its references name, for the item layout numbered refsLayout (members of one
    // structure share it).
    std::vector<int> refItems;
    quint64 refsLayout = 0;
    QString text;
};

// Room for the values of a compiled statement's references.
using RefValues = ExactRoom;

// Compiled forms by text, kept for the evaluator's life; an entry never moves.
class TextCache
{
public:
    FormulaInfo& info(const QString& text)
    {
        std::unique_ptr<FormulaInfo>& f = infos_[text];
        if (!f) {
            f = std::make_unique<FormulaInfo>();
            f->ifLowerCase = isIfFormula(text, Qt::CaseSensitive);
            f->ifAnyCase = f->ifLowerCase || isIfFormula(text, Qt::CaseInsensitive);
            f->text = text;
        }
        return *f;
    }
    const CompiledStatement& statement(FormulaInfo& f)
    {
        if (!f.asStatement)
            f.asStatement = std::make_shared<const CompiledStatement>(compileStatement(f.text));
        return *f.asStatement;
    }
    const LineTable& lines(const QString& text)
    {
        FormulaInfo& f = info(text);
        if (!f.lines)
            f.lines = std::make_shared<const LineTable>(buildLineTable(text));
        return *f.lines;
    }

    ConditionCache conditions;

private:
    std::unordered_map<QString, std::unique_ptr<FormulaInfo>> infos_;
};

// Replaces every token open…close of `text`, the first one first and each with all its
// occurrences at once, by what `valueOf` gives for it (the token with its brackets). None
// when an opening bracket has no closing one after it or a closing one comes first.
std::optional<QString> substituteTokens(QString text, QChar open, QChar close,
                                        const std::function<QString(const QString&)>& valueOf);
// The text between a token's brackets.
QString innerOf(const QString& token);
// "[" code "]" of a trimmed comparison side or token: the code, or none.
std::optional<QString> referencedCode(const QString& side);
// The number value of a text, or of a side, as it goes into an expression text.
QString numberText(const QString& text);
QString numberTextOf(const SideValue& v);
// A text with its parameters "{" name "}" put in as numbers.
std::optional<QString> withParameters(const std::optional<QString>& text,
                                      const std::function<SideValue(const QString& name)>& parameter);
// An arithmetic term of a condition, its references already put in (none when that could not
// be done): its parameters put in, then computed.
std::optional<SideValue> termValue(const std::optional<QString>& withItems,
                                   const std::function<SideValue(const QString& name)>& parameter);

// A reader that records the message of a faulty condition.
class RecordingReader : public ConditionReader
{
public:
    explicit RecordingReader(QStringList& messages) : messages_(messages) {}
    bool faulty = false;
    QString fault; // the first message recorded: why the formula has no statement
    void syntaxError() override;
    void tooDeep() override;

private:
    QStringList& messages_;
};

} // namespace q::payroll::formula::engine

namespace q::payroll::formula {

// A parameter's value as the condition reading takes it: a number field as its exact number
// (its text made only when a comparison of texts asks for it), a text field as its text; a
// missing one is the empty text.
SideValue parameterOf(const PersonParams* params, const QString& name);

} // namespace q::payroll::formula
