#include "payroll/formula/Conditions.h"

#include "payroll/formula/FormulaText.h"

namespace q::payroll::formula {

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

// The mark that closes a token opened by `c`: an item reference, a parameter, a compared text.
QChar closingMark(QChar c)
{
    switch (c.unicode()) {
    case u'[':
        return u']';
    case u'{':
        return u'}';
    case u'!':
        return u'!';
    default:
        return {};
    }
}

// Where the token opening at `i` (0-based) closes, or -1 when `i` opens none or it is not closed.
qsizetype tokenEnd(QStringView text, qsizetype i)
{
    const QChar close = closingMark(text[i]);
    return close.isNull() ? -1 : text.indexOf(close, i + 1);
}

bool isLatinLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// The word (a run of Latin letters) starting at or after `from`, skipping what is no letter
// only when `skip`; `from` moves past it.
QStringView wordAt(QStringView text, qsizetype& from, bool skip)
{
    while (skip && from < text.size() && !isLatinLetter(text[from]))
        ++from;
    const qsizetype start = from;
    while (from < text.size() && isLatinLetter(text[from]))
        ++from;
    return text.sliced(start, from - start);
}

// Parentheses nested deeper than any condition needs.
bool nestsTooDeep(QStringView condition)
{
    int depth = 0;
    for (const QChar c : condition) {
        if (c == u'(' && ++depth > kDeepestNesting)
            return true;
        if (c == u')' && depth > 0)
            --depth;
    }
    return false;
}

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

enum class CompareOp : quint8 { Equal, NotEqual, Less, Greater, LessOrEqual, GreaterOrEqual };

// One side of a comparison, classified once for every employee.
struct Side
{
    enum class Kind : quint8 { Arithmetic, Number, Item, Parameter, Literal };
    Kind kind = Kind::Literal;
    QString text; // the side as written; for a parameter its name; for a right-hand value the
                  // text between its marks
    Exact number;

    static Side of(const QString& side, bool left)
    {
        Side s;
        s.text = side;
        if (hasArithmeticOperator(side)) {
            s.kind = Kind::Arithmetic;
        } else if (const auto n = Exact::parse(side)) {
            s.kind = Kind::Number;
            s.number = *n;
        } else if (side.contains(u'[')) {
            s.kind = Kind::Item;
        } else if (side.contains(u'{')) {
            s.kind = Kind::Parameter;
            s.text = chop(side, 1, 1);
        } else if (!left) {
            s.text = chop(side, 1, 1); // the "!" marks of a value
        }
        return s;
    }
};

// A comparison atom split at its operator, once for every employee.
struct Comparison
{
    bool valid = false; // the operator is one of the six
    CompareOp op = CompareOp::Equal;
    Side left, right;
};

Comparison splitComparison(const QString& raw)
{
    const QString atom = raw.trimmed();
    qsizetype first = -1, last = -1;
    for (qsizetype i = 0; i < atom.size(); ++i) {
        const QChar c = atom[i];
        if (c == u'<' || c == u'=' || c == u'>') {
            if (first < 0)
                first = i;
            else if (last != i - 1)
                return {}; // two operators apart: a<b<c, a<b=c
            last = i;
        }
    }
    Comparison c;
    if (first < 0)
        return c;
    const QStringView op = QStringView(atom).sliced(first, last - first + 1);
    if (op == u"=")
        c.op = CompareOp::Equal;
    else if (op == u"<>")
        c.op = CompareOp::NotEqual;
    else if (op == u"<")
        c.op = CompareOp::Less;
    else if (op == u">")
        c.op = CompareOp::Greater;
    else if (op == u"<=")
        c.op = CompareOp::LessOrEqual;
    else if (op == u">=")
        c.op = CompareOp::GreaterOrEqual;
    else
        return c; // =<, =>, <<, ...
    c.valid = true;
    c.left = Side::of(atom.left(first), true);
    c.right = Side::of(atom.mid(last + 1), false);
    return c;
}

SideValue sideValue(const Side& side, bool left, ConditionReader& reader)
{
    switch (side.kind) {
    case Side::Kind::Arithmetic:
        if (auto v = reader.arithmetic(side.text))
            return *v;
        if (!left)
            reader.syntaxError();
        return SideValue::ofNumber(Exact());
    case Side::Kind::Number:
        return {side.text, side.number};
    case Side::Kind::Item:
        return reader.itemSide(side.text);
    case Side::Kind::Parameter:
        return reader.parameterSide(side.text);
    case Side::Kind::Literal:
        break;
    }
    return {side.text, std::nullopt};
}

// One comparison: "1" or "0", or none when its operator is not one of the six.
std::optional<QChar> compare(const Comparison& c, ConditionReader& reader)
{
    if (!c.valid)
        return std::nullopt;
    const SideValue l = sideValue(c.left, true, reader);
    const SideValue r = sideValue(c.right, false, reader);
    bool holds;
    if (c.op == CompareOp::Equal || c.op == CompareOp::NotEqual) {
        const QString right = reader.trimsRightValue() ? r.shown().trimmed() : r.shown();
        holds = (l.shown() == right) == (c.op == CompareOp::Equal);
    } else {
        const auto order = numberOf(l) <=> numberOf(r);
        switch (c.op) {
        case CompareOp::Less:
            holds = order < 0;
            break;
        case CompareOp::Greater:
            holds = order > 0;
            break;
        case CompareOp::LessOrEqual:
            holds = order <= 0;
            break;
        default:
            holds = order >= 0;
            break;
        }
    }
    return holds ? u'1' : u'0';
}

// The replacement of an atom that has operators: "1"/"0" for a comparison, the value for an
// arithmetic term; none when it cannot be made.
std::optional<QString> valueOfAtom(const QString& atom, ConditionReader& reader)
{
    if (hasComparisonOperator(atom)) {
        if (const auto r = compare(splitComparison(atom), reader))
            return QString(*r);
        return std::nullopt;
    }
    if (const auto v = reader.arithmetic(atom))
        return v->shown();
    return std::nullopt;
}

// The first pass: comparisons and arithmetic terms become digits and values. False when one
// could not be made. `valueOf` gives an atom's replacement.
template <class ValueOf> bool firstPass(Text& t, ValueOf valueOf)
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
        // "and", "or" and parentheses inside a token are part of it: the scan steps over it
        // to its closing mark.
        if (const qsizetype end = tokenEnd(t.str(), p - 1); end >= 0)
            p = end + 1;
        const bool isAnd = t.hasAt(p, kAnd);
        if (isAnd || t.hasAt(p, kOr)) {
            const QString atom = t.stretch(b, p - 2);
            if (hasComparisonOperator(atom) || isArithmeticAtom(atom)) {
                const auto v = valueOf(atom);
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
                const auto v = valueOf(atom);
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
                const auto v = valueOf(atom);
                if (!v)
                    return false;
                t.replace(b, t.size(), *v);
                return true;
            }
            if (isArithmeticAtom(atom)) {
                const auto v = valueOf(atom);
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
            if (c == u')')
                return false; // a ")" without its "(" at the end
            return reduceLogicText(t.str()) == u'1';
        } else {
            ++p;
        }
    }
    return false; // empty, or ending in "(" or in a ")" without its "("
}

} // namespace

QString outsideTokens(QStringView text)
{
    QString out = text.toString();
    for (qsizetype i = 0; i < out.size(); ++i) {
        const qsizetype end = tokenEnd(out, i);
        if (end < 0)
            continue;
        for (qsizetype k = i + 1; k < end; ++k)
            out[k] = u'_';
        i = end;
    }
    return out;
}

LineKind lineKind(QStringView line)
{
    const QString t = outsideTokens(line);
    qsizetype at = 0;
    const QStringView first = wordAt(t, at, false);
    if (first == u"if")
        return LineKind::Opening;
    if (first == u"elseif")
        return LineKind::ElseIf;
    if (first == u"else")
        return wordAt(t, at, true) == u"if" ? LineKind::Opening : LineKind::Else;
    if (first == u"end" || first == u"endif")
        return LineKind::End;
    return LineKind::Statement;
}

bool isIfFormula(const QString& formula, Qt::CaseSensitivity keywordCase)
{
    if (!formula.contains(QStringLiteral("if"), Qt::CaseInsensitive))
        return false;
    for (const QStringView raw : QStringView(formula).split(u'\n')) {
        const QStringView line = raw.trimmed();
        const LineKind kind =
            keywordCase == Qt::CaseSensitive ? lineKind(line) : lineKind(line.toString().toLower());
        if (kind == LineKind::Opening || kind == LineKind::ElseIf)
            return true;
    }
    return false;
}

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
    const QString keywords = outsideTokens(g);
    if (keywords.contains(kAnd))
        return g.contains(u'0') ? u'0' : u'1';
    if (keywords.contains(kOr))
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
        line.kind = lineKind(line.lower);
        if (line.kind == LineKind::Opening)
            ++depth;
        line.level = depth;
        if (line.kind == LineKind::End)
            --depth;
        table.push_back(std::move(line));
    }
    return table;
}

namespace {

// The condition of an opening or elseif line: without its keywords, lower-cased and trimmed.
QString conditionText(const QString& line)
{
    const QString t = line.trimmed().toLower();
    return (lineKind(t) == LineKind::ElseIf ? chop(t, 6, 4) : chop(t, 2, 4)).trimmed().toLower();
}

// Stand-ins for the digits of a plan's comparisons: characters of the private use area.
constexpr char16_t kStandIn = 0xE000;
constexpr int kMostComparisons = 0x1000; // stand-ins available; a plan keeps up to 16

bool isStandIn(QChar c)
{
    return c.unicode() >= kStandIn && c.unicode() < kStandIn + kMostComparisons;
}

bool holdsStandIn(QStringView s)
{
    return std::any_of(s.begin(), s.end(), isStandIn);
}

} // namespace

ConditionResult testCondition(const QString& line, ConditionReader& reader)
{
    Text text(conditionText(line));
    if (nestsTooDeep(text.str())) {
        reader.tooDeep();
        return ConditionResult::SyntaxError;
    }
    if (!firstPass(text, [&](const QString& atom) { return valueOfAtom(atom, reader); })) {
        reader.syntaxError();
        return ConditionResult::SyntaxError;
    }
    return secondPass(text) ? ConditionResult::True : ConditionResult::False;
}

struct ConditionCache::Plan
{
    bool usable = false;
    std::vector<Comparison> comparisons; // in the order the first pass makes them
    QString digits;                      // the text after the first pass, a stand-in per comparison
    std::vector<qint8> outcomes;         // by the comparisons' digits as bits; -1 not known yet

    explicit Plan(const QString& line)
    {
        const QString condition = conditionText(line);
        if (holdsStandIn(condition) || nestsTooDeep(condition))
            return; // read in full, which refuses a condition nested too deeply

        Text text(condition);
        usable = firstPass(text, [&](const QString& atom) -> std::optional<QString> {
            if (!hasComparisonOperator(atom) || holdsStandIn(atom) || comparisons.size() >= kMostComparisons)
                return std::nullopt; // an arithmetic term's value changes the reading: no plan
            comparisons.push_back(splitComparison(atom));
            return QString(QChar(static_cast<char16_t>(kStandIn + comparisons.size() - 1)));
        });
        digits = text.str();
        if (comparisons.size() > 16)
            usable = false; // read in full every time
        else
            outcomes.assign(size_t{1} << comparisons.size(), -1);
    }

    bool reduce(quint32 bits) const
    {
        QString t = digits;
        for (QChar& c : t)
            if (isStandIn(c))
                c = bits >> (c.unicode() - kStandIn) & 1 ? u'1' : u'0';
        Text text(t);
        return secondPass(text);
    }
};

ConditionCache::ConditionCache() = default;
ConditionCache::~ConditionCache() = default;

ConditionResult ConditionCache::test(const QString& line, ConditionReader& reader)
{
    std::shared_ptr<Plan>& plan = plans_[line];
    if (!plan)
        plan = std::make_shared<Plan>(line);
    if (!plan->usable)
        return testCondition(line, reader);
    quint32 bits = 0;
    for (size_t k = 0; k < plan->comparisons.size(); ++k) {
        const auto r = compare(plan->comparisons[k], reader);
        if (!r) {
            reader.syntaxError();
            return ConditionResult::SyntaxError;
        }
        if (*r == u'1')
            bits |= quint32{1} << k;
    }
    qint8& known = plan->outcomes[bits];
    if (known < 0)
        known = plan->reduce(bits) ? 1 : 0;
    return known == 1 ? ConditionResult::True : ConditionResult::False;
}

QString pickBranch(const LineTable& lines, size_t start, ConditionReader& reader, ConditionCache& conditions)
{
    if (start >= lines.size())
        return {};
    const int level = lines[start].level;
    if (level > kDeepestNesting) { // each level is a call deeper
        reader.tooDeep();
        return {};
    }
    for (size_t i = start; i < lines.size(); ++i) {
        const FormulaLine& line = lines[i];
        if (line.level != level)
            continue;
        bool chosen = false;
        switch (line.kind) {
        case LineKind::Opening:
        case LineKind::ElseIf: {
            const ConditionResult r = conditions.test(line.lower, reader);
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
            return pickBranch(lines, i + 1, reader, conditions);
        return {};
    }
    return {};
}

} // namespace q::payroll::formula
