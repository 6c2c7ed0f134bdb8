#pragma once
// The arithmetic of the pay formulas: numbers (digits with an optional point), + - * /,
// unary minus (and plus), parentheses, the usual precedence; blanks between tokens. Nothing
// else is read: a letter, a brace, a comparison or any other character makes the text
// malformed. Evaluation is exact (ExactNumber.h); a malformed text, a division by zero and a
// value out of range are failures with a reason.

#include "payroll/formula/ExactNumber.h"

#include <QString>
#include <QStringView>
#include <iterator>
#include <memory>
#include <vector>

namespace q::payroll::formula {

// The value of one statement or formula.
struct Outcome
{
    bool failed = false; // could not be computed; value is then 0
    Exact value;
    QString reason; // why it failed, in words a payroll clerk reads ("被零除", "语法错误", ...)

    static Outcome failure(const QString& why)
    {
        Outcome o;
        o.failed = true;
        o.reason = why;
        return o;
    }
};

inline const QString kDivisionByZero = QStringLiteral("被零除");
inline const QString kOutOfRange = QStringLiteral("溢出");
inline const QString kMalformed = QStringLiteral("语法错误");
inline const QString kTooDeep = QStringLiteral("公式嵌套太深");

// The deepest nesting any reading of a formula follows: parentheses (and signs) of arithmetic,
// parentheses of a condition, if-blocks inside if-blocks. A text nested deeper is refused with
// kTooDeep rather than followed down the stack or read at quadratic cost.
inline constexpr int kDeepestNesting = 200;

// Room for n exact values, on the stack for a few and on the heap for more. The slots start
// unset: each is written before it is read (a statement's working stack, the values of its
// references), so that a run over a few values does not first clear room for sixteen.
class ExactRoom
{
public:
    explicit ExactRoom(size_t n)
    {
        if (n > std::size(local_)) {
            many_ = std::make_unique<Exact[]>(n);
            values_ = many_.get();
        }
    }
    ExactRoom(const ExactRoom&) = delete;
    ExactRoom& operator=(const ExactRoom&) = delete;
    ~ExactRoom() {}
    Exact* data() { return values_; }
    Exact& operator[](size_t i) { return values_[i]; }

private:
    union {
        Exact local_[16];
    };
    std::unique_ptr<Exact[]> many_;
    Exact* values_ = local_;
};

// A text evaluated as it stands.
Outcome evaluateArithmetic(QStringView text);

// A statement of the pay sheet, compiled once for every employee: each "[" code "]" stands
// for a number that the caller supplies (in the sheet, a referenced value is put in within
// parentheses, so an operand is exactly what it is).
struct CompiledStatement
{
    enum class Op : quint8 { Constant, Reference, Negate, Add, Subtract, Multiply, Divide };
    struct Step
    {
        Op op;
        int index; // into constants or refs
    };

    // Codes of the references in order of first appearance, as the sheet replaces them; the
    // list stops at a "[" without "]" or a "]" without "[" (bracketFault), where the
    // replacement could not go on.
    std::vector<QString> refs;
    bool bracketFault = false;
    bool malformed = false; // not arithmetic once the references stand for numbers
    bool tooDeep = false;   // malformed because nested deeper than kDeepestNesting
    std::vector<Exact> constants;
    std::vector<Step> program; // postfix
    int depth = 0;             // stack room the program needs

    // The value with refValues[i] standing for refs[i]; fails on a malformed text (kTooDeep
    // when it is nested too deeply, else kMalformed).
    Outcome run(const Exact* refValues) const;
};

CompiledStatement compileStatement(QStringView text);

// The number of the token texts: plain decimal text with every digit, or, for a value whose
// decimals never end, the exact fraction in parentheses, so that arithmetic on it stays exact.
QString expressionText(const Exact& value);

} // namespace q::payroll::formula
