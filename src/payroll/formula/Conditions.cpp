#include "payroll/formula/Conditions.h"

#include "payroll/formula/FormulaEngine.h"

namespace q::formula {

namespace {

// A condition text worked on in place, with the 1-based positions the reading is told in.
// A stretch whose end lies before its start is empty; positions past the end read nothing.
class Text
{
public:
    explicit Text(QString t) : t_(std::move(t)) {}
    qsizetype size() const { return t_.size(); }
    QChar at(qsizetype p) const { return p >= 1 && p <= t_.size() ? t_[p - 1] : QChar(); }
    bool hasAt(qsizetype p, QStringView word) const
    {
        return p >= 1 && QStringView(t_).sliced(p - 1).startsWith(word);
    }
    QString stretch(qsizetype from, qsizetype to) const
    {
        from = std::max<qsizetype>(from, 1);
        to = std::min(to, t_.size());
        return to < from ? QString() : t_.mid(from - 1, to - from + 1);
    }
    void replace(qsizetype from, qsizetype to, const QString& with)
    {
        from = std::max<qsizetype>(from, 1);
        to = std::min(to, t_.size());
        t_ = t_.left(from - 1) + with + (to >= from - 1 ? t_.mid(to) : t_.mid(from - 1));
    }
    const QString& str() const { return t_; }

private:
    QString t_;
};

const QString kAnd = QStringLiteral("and");
const QString kOr = QStringLiteral("or");

// An atom that already is a plain number (an arithmetic term replaced by a negative value)
// is not arithmetic again: reading it again would replace it by itself without end.
bool isArithmeticAtom(const QString& atom)
{
    return hasArithmeticOperator(atom) && !Exact::parse(atom);
}

// Removes `n` characters from the left and the right; more than the text has leaves nothing.
QString chop(const QString& s, qsizetype left, qsizetype right)
{
    return s.size() <= left + right ? QString() : s.mid(left, s.size() - left - right);
}

Exact numberOf(const SideValue& v)
{
    return v.number ? *v.number : numberValue(v.text);
}

// One comparison atom: "1" or "0", or none when its operator is not one of the six.
std::optional<QChar> compare(const QString& raw, ConditionReader& reader)
{
    const QString atom = raw.trimmed();
    qsizetype first = -1, last = -1;
    QString op;
    for (qsizetype i = 0; i < atom.size(); ++i) {
        const QChar c = atom[i];
        if (c == u'<' || c == u'=' || c == u'>') {
            if (first < 0)
                first = i;
            else if (last != i - 1)
                return std::nullopt; // two operators apart: a<b<c, a<b=c
            last = i;
            op += c;
        }
    }
    static const QStringList kSix{QStringLiteral("="), QStringLiteral("<>"), QStringLiteral("<"),
                                  QStringLiteral(">"), QStringLiteral("<="), QStringLiteral(">=")};
    if (!kSix.contains(op))
        return std::nullopt;
    const QString leftText = atom.left(first);
    const QString rightText = atom.mid(last + 1);

    auto sideValue = [&](const QString& side, bool left) -> SideValue {
        QString s = side;
        std::optional<Exact> computed;
        if (hasArithmeticOperator(s)) {
            if (const auto v = reader.arithmetic(s)) {
                s = v->text;
                computed = v->number;
            } else {
                s = QStringLiteral("0");
                if (!left)
                    reader.syntaxError();
            }
        }
        if (const auto n = Exact::parse(s))
            return {s, computed ? computed : n};
        if (s.contains(u'['))
            return reader.itemSide(s);
        if (s.contains(u'{'))
            return {reader.parameterSide(chop(s, 1, 1)), std::nullopt};
        if (left)
            return {s, std::nullopt};
        return {chop(s, 1, 1), std::nullopt}; // the "!" marks of a value
    };
    const SideValue l = sideValue(leftText, true);
    const SideValue r = sideValue(rightText, false);

    bool holds;
    if (op == u'=' || op == QStringLiteral("<>")) {
        const QString right = reader.trimsRightValue() ? r.text.trimmed() : r.text;
        holds = (l.text == right) == (op == u'=');
    } else {
        const auto order = numberOf(l) <=> numberOf(r);
        if (op == u'<')
            holds = order < 0;
        else if (op == u'>')
            holds = order > 0;
        else if (op == QStringLiteral("<="))
            holds = order <= 0;
        else
            holds = order >= 0;
    }
    return holds ? u'1' : u'0';
}

// The replacement of an atom that has operators: "1"/"0" for a comparison, the value for an
// arithmetic term; none when it cannot be made.
std::optional<QString> valueOfAtom(const QString& atom, ConditionReader& reader)
{
    if (hasComparisonOperator(atom)) {
        if (const auto r = compare(atom, reader))
            return QString(*r);
        return std::nullopt;
    }
    if (const auto v = reader.arithmetic(atom))
        return v->text;
    return std::nullopt;
}

// The first pass: comparisons and arithmetic terms become digits and values. False when one
// could not be made.
bool firstPass(Text& t, ConditionReader& reader)
{
    qsizetype p = 1, b = 1;
    bool mark = false;
    int replacements = 0;
    auto restart = [&] {
        p = 1;
        b = 1;
        return ++replacements < 10000; // every replacement removes an operator; this is a fuse
    };
    while (p <= t.size()) {
        const bool isAnd = t.hasAt(p, kAnd);
        if (isAnd || t.hasAt(p, kOr)) {
            const QString atom = t.stretch(b, p - 2);
            if (hasComparisonOperator(atom) || isArithmeticAtom(atom)) {
                const auto v = valueOfAtom(atom, reader);
                if (!v)
                    return false;
                t.replace(b, p - 1, *v);
                if (!restart())
                    return false;
            } else if (isAnd) {
                b = p + 4;
                p += 3;
            } else {
                b = p + 2;
                p += 2;
            }
            continue;
        }
        const QChar c = t.at(p);
        if (c == u'(') {
            b = p + 1;
            mark = true;
            ++p;
            continue;
        }
        if (c == u')' && mark) {
            const QString atom = t.stretch(b, p - 1);
            if (hasComparisonOperator(atom) || isArithmeticAtom(atom)) {
                const auto v = valueOfAtom(atom, reader);
                if (!v)
                    return false;
                if (hasComparisonOperator(atom))
                    t.replace(b, p - 1, *v); // the parentheses stay
                else
                    t.replace(b - 1, p, *v); // the term with its parentheses
                mark = false;
                if (!restart())
                    return false;
            } else {
                b = p + 1;
                ++p;
            }
            continue;
        }
        if (p == t.size()) {
            const QString atom = t.stretch(b, t.size());
            if (hasComparisonOperator(atom)) {
                const auto v = valueOfAtom(atom, reader);
                if (!v)
                    return false;
                t.replace(b, t.size(), *v);
                return true;
            }
            if (isArithmeticAtom(atom)) {
                const auto v = valueOfAtom(atom, reader);
                if (!v)
                    return false;
                t.replace(b, t.size(), *v);
                if (!restart())
                    return false;
                continue;
            }
            return true;
        }
        ++p;
    }
    return true;
}

// The second pass: groups to digits, innermost first, then the whole.
bool secondPass(Text& t)
{
    qsizetype p = 1, b = 1;
    bool mark = false;
    int replacements = 0;
    while (p <= t.size()) {
        const QChar c = t.at(p);
        if (c == u'(') {
            b = p + 1;
            mark = true;
            ++p;
        } else if (c == u')' && mark) {
            const QChar digit = reduceLogicText(t.stretch(b, p - 1));
            t.replace(b - 1, p, QString(digit));
            p = 1;
            b = 1;
            mark = false;
            if (++replacements > 10000)
                return false;
        } else if (p == t.size()) {
            return reduceLogicText(t.str()) == u'1';
        } else {
            ++p;
        }
    }
    return false; // empty, or ending in "(" or in a ")" without its "("
}

LineKind kindOf(const QString& lower)
{
    const bool hasEnd = lower.contains(QStringLiteral("end"));
    const bool hasElseIf = lower.contains(QStringLiteral("elseif"));
    if (lower.contains(QStringLiteral("if")) && !hasElseIf && !hasEnd)
        return LineKind::Opening;
    if (hasElseIf)
        return LineKind::ElseIf;
    if (lower.contains(QStringLiteral("else")))
        return LineKind::Else;
    if (hasEnd)
        return LineKind::End;
    return LineKind::Statement;
}

} // namespace

bool hasComparisonOperator(QStringView text)
{
    for (const QChar c : text)
        if (c == u'<' || c == u'=' || c == u'>')
            return true;
    return false;
}

bool hasArithmeticOperator(QStringView text)
{
    for (const QChar c : text)
        if (c == u'+' || c == u'-' || c == u'*' || c == u'/')
            return true;
    return false;
}

QChar reduceLogicText(QStringView text)
{
    QString g;
    g.reserve(text.size());
    for (const QChar c : text)
        if (!c.isSpace())
            g += c;
    if (g.contains(kAnd))
        return g.contains(u'0') ? u'0' : u'1';
    if (g.contains(kOr))
        return g.contains(u'1') ? u'1' : u'0';
    return numberValue(g) > Exact() ? u'1' : u'0';
}

LineTable buildLineTable(const QString& formula)
{
    LineTable table;
    int depth = 0;
    for (const QString& raw : formula.split(u'\n')) {
        FormulaLine line;
        line.text = raw.trimmed();
        line.lower = line.text.toLower();
        line.kind = kindOf(line.lower);
        if (line.kind == LineKind::Opening)
            ++depth;
        line.level = depth;
        if (line.kind == LineKind::End)
            --depth;
        table.push_back(std::move(line));
    }
    return table;
}

ConditionResult testCondition(const QString& line, ConditionReader& reader)
{
    QString t = line.trimmed().toLower();
    t = t.contains(QStringLiteral("elseif")) ? chop(t, 6, 4) : chop(t, 2, 4);
    Text text(t.trimmed().toLower());
    if (!firstPass(text, reader)) {
        reader.syntaxError();
        return ConditionResult::SyntaxError;
    }
    return secondPass(text) ? ConditionResult::True : ConditionResult::False;
}

QString pickBranch(const LineTable& lines, size_t start, ConditionReader& reader)
{
    if (start >= lines.size())
        return {};
    const int level = lines[start].level;
    for (size_t i = start; i < lines.size(); ++i) {
        const FormulaLine& line = lines[i];
        if (line.level != level)
            continue;
        bool chosen = false;
        switch (line.kind) {
        case LineKind::Opening:
        case LineKind::ElseIf: {
            const ConditionResult r = testCondition(line.lower, reader);
            if (r == ConditionResult::SyntaxError)
                return {};
            chosen = r == ConditionResult::True;
            break;
        }
        case LineKind::Else:
            chosen = true;
            break;
        case LineKind::End:
            return {};
        case LineKind::Statement:
            break;
        }
        if (!chosen)
            continue;
        if (i + 1 >= lines.size())
            return {};
        const FormulaLine& branch = lines[i + 1];
        if (branch.kind == LineKind::Statement)
            return branch.text;
        if (branch.kind == LineKind::Opening)
            return pickBranch(lines, i + 1, reader);
        return {};
    }
    return {};
}

} // namespace q::formula
