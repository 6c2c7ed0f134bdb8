/*
 * Compiles arithmetic text into postfix steps and runs them on a stack of exact numbers. A lexer
 * and a recursive descent parser write into one CompiledStatement: the lexer fills its constants
 * and references, and the parser adds the steps, which point into those lists by index. Trouble in
 * the text is only flagged while compiling; run turns the flags into a failed Outcome. A statement
 * with references can be run again with other values, while plain arithmetic is compiled and run
 * in one go.
 */
#include "payroll/formula/Arithmetic.h"

#include <stdexcept>

namespace q::payroll::formula {

namespace {

// Bad has no rule in the grammar, so one such token anywhere makes the whole text malformed.
enum class Tok : quint8 { Number, Reference, Plus, Minus, Star, Slash, Open, Close, End, Bad };

struct ArithToken
{
    Tok kind;
    int index = -1; // Number: into constants; Reference: into refs
};

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// Only 0 to 9 count; QChar::isDigit would also accept digits of other scripts, such as full-width
// ones.
bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Splits the text into tokens. With references, "[" code "]" is one token (its code
// collected in order of first appearance); without, a bracket is a bad token like any other
// character outside the arithmetic.
class Lexer
{
public:
    Lexer(QStringView text, CompiledStatement& out, bool references)
        : text_(text), out_(out), refs_(references)
    {
    }

    std::vector<ArithToken> run()
    {
        std::vector<ArithToken> tokens;
        qsizetype i = 0;
        const qsizetype n = text_.size();
        while (i < n) {
            const QChar c = text_[i];
            if (isBlank(c)) {
                ++i;
                continue;
            }
            if (isDigit(c) || c == u'.') {
                qsizetype j = i;
                bool point = false;
                // A second point ends the number: 1.2.3 becomes 1.2 and .3, two numbers in a row,
                // which the parser refuses.
                while (j < n && (isDigit(text_[j]) || (text_[j] == u'.' && !point))) {
                    point = point || text_[j] == u'.';
                    ++j;
                }
                const auto value = Exact::parse(text_.sliced(i, j - i));
                if (!value) {
                    tokens.push_back({Tok::Bad});
                } else {
                    out_.constants.push_back(*value);
                    tokens.push_back({Tok::Number, static_cast<int>(out_.constants.size() - 1)});
                }
                i = j;
                continue;
            }
            // After a bracket fault no further reference is collected, so refs keeps just the
            // codes before it and a later "[" becomes a bad token.
            if (refs_ && c == u'[' && !out_.bracketFault) {
                const qsizetype close = text_.indexOf(u']', i + 1);
                if (close < 0) {
                    out_.bracketFault = true;
                    tokens.push_back({Tok::Bad});
                    ++i;
                    continue;
                }
                tokens.push_back(
                    {Tok::Reference, referenceIndex(text_.sliced(i + 1, close - i - 1).toString())});
                i = close + 1;
                continue;
            }
            if (refs_ && c == u']')
                out_.bracketFault = true; // a "]" before any "[": the replacement stops here
            tokens.push_back({kindOf(c)});
            ++i;
        }
        // The parser reads its current token without a bounds check. It never steps past End, so
        // this token must close every list, even that of an empty text.
        tokens.push_back({Tok::End});
        return tokens;
    }

private:
    static Tok kindOf(QChar c)
    {
        switch (c.unicode()) {
        case u'+':
            return Tok::Plus;
        case u'-':
            return Tok::Minus;
        case u'*':
            return Tok::Star;
        case u'/':
            return Tok::Slash;
        case u'(':
            return Tok::Open;
        case u')':
            return Tok::Close;
        default:
            return Tok::Bad;
        }
    }

    // A repeated code gets its first index back, so the caller supplies one value per distinct
    // code: [a]+[b]*[a] gives refs a, b and the indexes 0, 1, 0.
    int referenceIndex(const QString& code)
    {
        for (size_t k = 0; k < out_.refs.size(); ++k)
            if (out_.refs[k] == code)
                return static_cast<int>(k);
        out_.refs.push_back(code);
        return static_cast<int>(out_.refs.size() - 1);
    }

    QStringView text_;
    CompiledStatement& out_;
    bool refs_;
};

// Recursive descent into postfix steps:
//   expr  := term (("+" | "-") term)*
//   term  := unary (("*" | "/") unary)*
//   unary := ("-" | "+") unary | primary
//   primary := number | reference | "(" expr ")"
class Parser
{
public:
    Parser(const std::vector<ArithToken>& tokens, CompiledStatement& out) : t_(tokens), out_(out) {}

    bool run()
    {
        if (!expr())
            return false;
        // A complete expression may still leave tokens over, as in "1 2" or "1)"; those texts are
        // refused here.
        return t_[pos_].kind == Tok::End;
    }

private:
    using Op = CompiledStatement::Op;

    // The effect is the change in stack height: 1 for an operand, 0 for a negation, -1 for an
    // operator joining two values. For 1+2*3 the heights are 1, 2, 3, 2, 1, so depth becomes 3. A
    // wrong effect would make run reserve the wrong room.
    void emit(Op op, int index, int effect)
    {
        out_.program.push_back({op, index});
        height_ += effect;
        out_.depth = std::max(out_.depth, height_);
    }

    bool expr()
    {
        if (!term())
            return false;
        while (t_[pos_].kind == Tok::Plus || t_[pos_].kind == Tok::Minus) {
            const Op op = t_[pos_++].kind == Tok::Plus ? Op::Add : Op::Subtract;
            if (!term())
                return false;
            // Emitting inside the loop, right after the right-hand term, groups from the left:
            // 8-3-2 becomes 8 3 - 2 - and gives 3, not 7.
            emit(op, -1, -1);
        }
        return true;
    }

    bool term()
    {
        if (!unary())
            return false;
        while (t_[pos_].kind == Tok::Star || t_[pos_].kind == Tok::Slash) {
            const Op op = t_[pos_++].kind == Tok::Star ? Op::Multiply : Op::Divide;
            if (!unary())
                return false;
            emit(op, -1, -1);
        }
        return true;
    }

    // Every sign and every parenthesis comes back through here, so this one counter bounds the
    // whole recursion. A number inside 199 parentheses reaches level 200 and passes; one more pair
    // is refused. Operands side by side add nothing, as the level is given back on return.
    bool unary()
    {
        // Nesting deeper than any formula needs is refused, not followed down the stack.
        if (++nesting_ > kDeepestNesting) {
            out_.tooDeep = true;
            return false;
        }
        bool ok;
        if (t_[pos_].kind == Tok::Minus) {
            ++pos_;
            // The sign binds tighter than * and /, and since each factor is read by unary, 2*-3
            // and --2 are valid too.
            ok = unary();
            if (ok)
                emit(Op::Negate, -1, 0);
        } else if (t_[pos_].kind == Tok::Plus) {
            ++pos_;
            ok = unary();
        } else {
            ok = primary();
        }
        --nesting_;
        return ok;
    }

    bool primary()
    {
        const ArithToken tok = t_[pos_];
        switch (tok.kind) {
        case Tok::Number:
            ++pos_;
            emit(Op::Constant, tok.index, 1);
            return true;
        case Tok::Reference:
            ++pos_;
            emit(Op::Reference, tok.index, 1);
            return true;
        case Tok::Open:
            ++pos_;
            // Parentheses need no step of their own: the inner expression leaves one value on the
            // stack, just as a number does.
            if (!expr() || t_[pos_].kind != Tok::Close)
                return false;
            ++pos_;
            return true;
        // A missing operand ends up here, as with an empty text, "2+" or "()".
        default:
            return false;
        }
    }

    const std::vector<ArithToken>& t_;
    CompiledStatement& out_;
    size_t pos_ = 0;
    int height_ = 0;
    int nesting_ = 0;
};

void compileInto(QStringView text, CompiledStatement& out, bool references)
{
    const std::vector<ArithToken> tokens = Lexer(text, out, references).run();
    // Parsing stops at the first error with some steps already emitted; they are cleared so that
    // no partial program remains beside the malformed flag.
    if (out.bracketFault || !Parser(tokens, out).run()) {
        out.malformed = true;
        out.program.clear();
    }
}

} // namespace

// Needs one value in refValues for each entry of refs, in the same order; null will do when the
// statement has no references. Nothing in the statement changes, so each run starts afresh.
Outcome CompiledStatement::run(const Exact* refValues) const
{
    if (malformed || bracketFault)
        return Outcome::failure(tooDeep ? kTooDeep : kMalformed);
    // The parser has measured the greatest height, which is why the loop pushes without checking
    // for room.
    ExactRoom room(static_cast<size_t>(depth));
    Exact* stack = room.data();
    int top = 0;
    try {
        for (const Step& s : program) {
            switch (s.op) {
            case Op::Constant:
                stack[top++] = constants[static_cast<size_t>(s.index)];
                break;
            case Op::Reference:
                stack[top++] = refValues[s.index];
                break;
            case Op::Negate:
                stack[top - 1] = -stack[top - 1];
                break;
            case Op::Add:
                // After the step down, stack[top] is the right operand and stack[top - 1] the
                // left, which takes the result. Subtraction and division depend on this order: for
                // 8-3 the slots hold 8 and 3, and 5 replaces the 8.
                --top;
                stack[top - 1] = stack[top - 1] + stack[top];
                break;
            case Op::Subtract:
                --top;
                stack[top - 1] = stack[top - 1] - stack[top];
                break;
            case Op::Multiply:
                --top;
                stack[top - 1] = stack[top - 1] * stack[top];
                break;
            case Op::Divide:
                --top;
                stack[top - 1] = stack[top - 1] / stack[top];
                break;
            }
        }
    } catch (const std::domain_error&) {
        // An exception from a step abandons the run, and the failure carries the default value
        // instead of a partial result.
        return Outcome::failure(kDivisionByZero);
    } catch (const std::overflow_error&) {
        return Outcome::failure(kOutOfRange);
    }
    Outcome o;
    if (top > 0) // a sound program leaves its value alone on the stack
        o.value = stack[0];
    return o;
}

CompiledStatement compileStatement(QStringView text)
{
    CompiledStatement out;
    compileInto(text, out, true);
    return out;
}

Outcome evaluateArithmetic(QStringView text)
{
    CompiledStatement out;
    compileInto(text, out, false);
    // Without references the lexer turns "[" into a bad token, so no step can read the null
    // pointer.
    return out.run(nullptr);
}

QString expressionText(const Exact& value)
{
    if (value.hasEndingDecimals())
        return value.toPlainText();
    // The parentheses keep the fraction a single operand: one third put after "2/" reads 2/(1/3),
    // which is 6, whereas 2/1/3 would be two thirds.
    return u'(' + value.toFractionText() + u')';
}

} // namespace q::payroll::formula
