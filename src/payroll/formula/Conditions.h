#pragma once
// If-formulas: the line table, the walk that chooses a statement, and the reading of one
// condition, shared by both dialects. What an item reference, a parameter or an arithmetic
// term is worth is the dialect's business (ConditionReader).
//
// A condition is read as the program has always read it, character by character: the text is
// lower-cased; a first pass turns each comparison into "1" or "0" and each arithmetic term
// into its value; a second pass reduces each parenthesised group, innermost first, and then
// the rest, by its characters (see reduceLogicText). Item codes met in a lower-cased condition
// are looked up without regard to letter case, and a chosen statement keeps the letter case it
// was written in, so that codes with letters are found.

#include "payroll/formula/Arithmetic.h"
#include "payroll/formula/ExactNumber.h"

#include <QHash>
#include <QString>
#include <QStringView>
#include <memory>
#include <optional>
#include <vector>

namespace q::payroll::formula {

enum class LineKind : quint8 { Opening, ElseIf, Else, End, Statement };

struct FormulaLine
{
    QString lower; // trimmed, lower-cased: what the walk reads
    QString text;  // trimmed, as written: what a chosen statement gives
    LineKind kind;
    int level;
};
using LineTable = std::vector<FormulaLine>;

// Splits at line ends (CR LF, or a bare LF), trims, types and levels every line.
LineTable buildLineTable(const QString& formula);

// Keywords are words at their place: "if" or "elseif" opens a line, "else" and "end" open
// theirs ("else if" in two words opens a nested block; "end if" is an end line); "and" and
// "or" join the terms of a condition. Letters inside an item reference "[...]", a parameter
// "{...}" or a compared text "!...!" are never a keyword, so [DIF1]*2 or {职称}=!weekend! read
// as what they are. `line` is trimmed; keywords are looked for in lower case as written.
LineKind lineKind(QStringView line);
// The text with what stands inside its item references, parameters and compared texts blanked
// out (the marks stay, positions are kept): what is left is where keywords may stand, as
// lineKind reads them.
QString outsideTokens(QStringView text);
// Whether a formula is an if-formula: one of its lines opens with "if" or "elseif", in lower
// case (Qt::CaseSensitive, as a reference from a statement and the overview ask) or in any
// case (as the calculation of the item itself asks).
bool isIfFormula(const QString& formula, Qt::CaseSensitivity keywordCase);

// The value of a comparison side or of an item: its text, and its exact number when the
// engine computed one (so that 10/3 compares as 10/3, not as its rounded decimals).
struct SideValue
{
    QString text; // null when it is the plain text of number, made only when asked for
    std::optional<Exact> number;

    static SideValue ofNumber(const Exact& n) { return {QString(), n}; }
    QString shown() const { return text.isNull() && number ? number->toPlainText() : text; }
};

class ConditionReader
{
public:
    virtual ~ConditionReader() = default;
    // A side holding "[": the item's value (the side as written, trimmed by the reader).
    virtual SideValue itemSide(const QString& side) = 0;
    // A side "{" name "}": the parameter's value (the name without its braces).
    virtual SideValue parameterSide(const QString& name) = 0;
    // An arithmetic term: its value, or none when it cannot be computed.
    virtual std::optional<SideValue> arithmetic(const QString& term) = 0;
    // Whether "=" trims the right-hand value first (the pay-item dialect does).
    virtual bool trimsRightValue() const = 0;
    // Records the message the program shows for a faulty condition.
    virtual void syntaxError() = 0;
    // Records the refusal of a condition, or of if-blocks, nested deeper than kDeepestNesting.
    virtual void tooDeep() = 0;
};

enum class ConditionResult : quint8 { False = 0, True = 1, SyntaxError = 2 };

ConditionResult testCondition(const QString& line, ConditionReader& reader);

// Conditions read once and kept by their text. A condition whose atoms are all comparisons
// (the usual case) is read the same way whatever their outcomes, since each outcome is one
// digit: it is kept as its list of comparisons and the digits' reduction, and only the
// comparisons are made again for the next employee. Others are read in full every time.
class ConditionCache
{
public:
    ConditionCache();
    ~ConditionCache();
    ConditionCache(const ConditionCache&) = delete;
    ConditionCache& operator=(const ConditionCache&) = delete;
    ConditionResult test(const QString& line, ConditionReader& reader);

private:
    struct Plan;
    QHash<QString, std::shared_ptr<Plan>> plans_;
};

// The statement chosen by the block starting at `start`: its text as written, or empty when
// no branch applies, a condition was faulty or the blocks nest too deeply.
QString pickBranch(const LineTable& lines, size_t start, ConditionReader& reader, ConditionCache& conditions);

bool hasComparisonOperator(QStringView text);
bool hasArithmeticOperator(QStringView text);
// "1" or "0": blanks removed; with "and", "1" when no "0" is left; else with "or", "1" when a
// "1" is; else "1" when the number value is above 0. "and" and "or" count outside item
// references, parameters and compared texts only; the digits count wherever they stand.
QChar reduceLogicText(QStringView text);

} // namespace q::payroll::formula
