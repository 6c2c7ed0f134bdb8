#include "payroll/formula/FormulaAuthoring.h"

#include "payroll/formula/Arithmetic.h"
#include "payroll/formula/Conditions.h"

namespace q::payroll::formula {

namespace {

const QString kOpenName = QStringLiteral("【");
const QString kCloseName = QStringLiteral("】");

bool isArithmeticChar(QChar c)
{
    return (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'*' || c == u'/' || c == u'(' ||
           c == u')' || c == u'.' || c == u'[' || c == u']';
}

// The stored form with everything but arithmetic turned into "1", as the check has always
// done it, remembering which characters are such stand-ins.
struct Substituted
{
    QString text;
    std::vector<bool> standIn;

    void replaceAll(const QString& what)
    {
        QString out;
        std::vector<bool> marks;
        qsizetype i = 0;
        while (i < text.size()) {
            if (QStringView(text).sliced(i).startsWith(what)) {
                out += u'1';
                marks.push_back(true);
                i += what.size();
            } else {
                out += text[i];
                marks.push_back(standIn[static_cast<size_t>(i)]);
                ++i;
            }
        }
        text = out;
        standIn = marks;
    }
};

Substituted substitute(const QString& stored)
{
    Substituted s{stored, std::vector<bool>(static_cast<size_t>(stored.size()), false)};
    qsizetype p = 0;
    while (p < s.text.size()) {
        const QChar c = s.text[p];
        if (c == u'[') {
            const qsizetype close = s.text.indexOf(u']', p + 1);
            if (close >= 0) {
                s.replaceAll(s.text.mid(p, close - p + 1));
                p = 0;
                continue;
            }
            ++p;
        } else if (isArithmeticChar(c)) {
            ++p;
        } else {
            s.replaceAll(QString(c));
            p = 0;
        }
    }
    return s;
}

// The substituted text with every number that holds a stand-in written as a reference, so
// that the arithmetic reads it as a value not known in advance.
QString withUnknowns(const Substituted& s)
{
    QString out;
    qsizetype i = 0;
    while (i < s.text.size()) {
        const QChar c = s.text[i];
        if ((c >= u'0' && c <= u'9') || c == u'.') {
            qsizetype j = i;
            bool unknown = false;
            while (j < s.text.size() && ((s.text[j] >= u'0' && s.text[j] <= u'9') || s.text[j] == u'.')) {
                unknown = unknown || s.standIn[static_cast<size_t>(j)];
                ++j;
            }
            out += unknown ? QStringLiteral("[?]") : s.text.mid(i, j - i);
            i = j;
        } else {
            out += c == u'[' || c == u']' ? u'#' : c; // an unmatched bracket is no reference
            ++i;
        }
    }
    return out;
}

// Runs the compiled check text with the stand-ins unknown. Only what holds for every value
// they may take is an error: a divisor that is zero whatever they are.
QString checkArithmetic(const CompiledStatement& c)
{
    using Op = CompiledStatement::Op;
    if (c.malformed)
        return c.tooDeep ? kTooDeep : kMalformed;
    std::vector<std::optional<Exact>> stack;
    try {
        for (const CompiledStatement::Step& s : c.program) {
            if (s.op == Op::Constant) {
                stack.push_back(c.constants[static_cast<size_t>(s.index)]);
                continue;
            }
            if (s.op == Op::Reference) {
                stack.push_back(std::nullopt);
                continue;
            }
            if (s.op == Op::Negate) {
                if (stack.back())
                    stack.back() = -*stack.back();
                continue;
            }
            const std::optional<Exact> b = stack.back();
            stack.pop_back();
            std::optional<Exact>& a = stack.back();
            switch (s.op) {
            case Op::Add:
                a = a && b ? std::optional(*a + *b) : std::nullopt;
                break;
            case Op::Subtract:
                a = a && b ? std::optional(*a - *b) : std::nullopt;
                break;
            case Op::Multiply:
                if ((a && a->isZero()) || (b && b->isZero()))
                    a = Exact();
                else
                    a = a && b ? std::optional(*a * *b) : std::nullopt;
                break;
            case Op::Divide:
                if (b && b->isZero())
                    return kDivisionByZero;
                a = a && b ? std::optional(*a / *b) : std::nullopt;
                break;
            default:
                break;
            }
        }
    } catch (const std::overflow_error&) {
        return kOutOfRange;
    }
    return {};
}

} // namespace

QString toStoredForm(const QString& display, const std::vector<CodeName>& items)
{
    QString s = display;
    for (const CodeName& item : items)
        s.replace(kOpenName + item.name + kCloseName, u'[' + item.code + u']');
    return s;
}

QString toDisplayForm(const QString& stored, const std::vector<CodeName>& items)
{
    QString s = stored;
    for (const CodeName& item : items)
        s.replace(u'[' + item.code + u']', kOpenName + item.name + kCloseName);
    return s;
}

AuthoringCheck checkPayFormula(const QString& storedForm)
{
    AuthoringCheck result;
    if (storedForm.isEmpty())
        return result; // no formula: the item keeps its amount
    // Keywords are read as the engine reads them: words at their place in a line, never letters
    // inside a reference, a parameter or a compared text ([dif1]*2 is no if-formula).
    if (isIfFormula(storedForm, Qt::CaseSensitive)) {
        int opening = 0, ends = 0;
        for (const QStringView raw : QStringView(storedForm).split(u'\n')) {
            const LineKind kind = lineKind(raw.trimmed().toString().toLower());
            opening += kind == LineKind::Opening ? 1 : 0;
            ends += kind == LineKind::End ? 1 : 0;
        }
        if (opening != ends)
            result = {false, {kStatementsUnbalanced, kFormulaHasErrors}};
        return result;
    }
    const QString error = checkArithmetic(compileStatement(withUnknowns(substitute(storedForm))));
    if (!error.isEmpty())
        result = {false, {error, kFormulaHasErrors}};
    return result;
}

std::optional<std::pair<int, int>> tokenSelectionAt(const QString& display, int caret)
{
    for (qsizetype i = std::min<qsizetype>(caret, display.size() - 1); i >= 0; --i) {
        const QChar c = display[i];
        if (c == u'[' || c == u'{') {
            const qsizetype close = display.indexOf(c == u'[' ? u']' : u'}', i + 1);
            if (close < 0)
                return std::nullopt;
            return std::pair{static_cast<int>(i), static_cast<int>(close - i + 1)};
        }
        if (c == u']' || c == u'}')
            return std::nullopt;
    }
    return std::nullopt;
}

} // namespace q::payroll::formula
