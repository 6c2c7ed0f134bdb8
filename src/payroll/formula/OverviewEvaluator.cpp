// The pay overview: pay-item formulas of one member row, references expanded in place as text.
#include "payroll/formula/EngineParts.h"

#include <QHash>
#include <algorithm>

namespace q::payroll::formula {

using namespace engine;

namespace {
// Thrown while a text is worked out; a column's own working out (Impl::asColumn) turns what
// reaches it into that column's failure.
struct CycleAt // a column met again while it is being worked out
{
    int column;
};
struct ColumnFailed // a column whose own value failed; Impl::failure holds why
{
    int column;
};
struct Failed // the text being worked out cannot be computed
{
    QString reason;
};
struct NoSuchColumn
{
    QString code;
};
struct BracketFault
{
};
// Texts put into each other grow with every level; past this length the call fails instead
// of filling the memory. It fails as a whole (kOutOfRange), whichever column it happened in.
struct TooLong
{
};
constexpr qsizetype kLongestExpansion = 100000;
} // namespace

struct OverviewEvaluator::Impl
{
    explicit Impl(const FormulaContext& c) : ctx(c) {}

    const FormulaContext& ctx;
    // Each code's first column, for the codes the context's columns had at the last begin(): the
    // caller may change the columns between calls.
    std::vector<QString> codes;
    QHash<QString, int> columnByCode;

    void knowColumns()
    {
        const auto& items = ctx.overviewItems;
        bool same = codes.size() == items.size();
        for (size_t k = 0; same && k < items.size(); ++k) // a kept copy shares its text
            same = (codes[k].constData() == items[k].code.constData() &&
                    codes[k].size() == items[k].code.size()) ||
                   codes[k] == items[k].code;
        if (same)
            return;
        codes.clear();
        columnByCode.clear();
        quick.clear(); // its references name columns by the old codes
        for (const auto& item : items)
            codes.push_back(item.code);
        for (size_t k = items.size(); k-- > 0;)
            columnByCode.insert(items[k].code, static_cast<int>(k)); // the first of a code wins
    }
    TextCache cache;
    QStringList messages;

    // One member row, during one public call; by column.
    const OverviewRow* row = nullptr;
    std::vector<char> busy;                       // being worked out
    std::vector<int> working;                     // the columns being worked out, in call order
    std::vector<std::optional<QString>> failure;  // its own value failed: why
    std::vector<std::optional<Outcome>> ownValue; // its own value
    std::vector<QString> statement;               // its statement, once ownValue is known
    std::vector<std::optional<QString>> text[2];  // what it puts into a referring text, by mode

    class Reader;

    // Column c's value in the row begun: the short road where it applies, else the long one.
    Outcome columnValue(int c);

    std::vector<int> entered; // the columns worked out since the last begin()

    // Forgets what the last call worked out. Only the columns it entered hold anything, so
    // that a row of many columns is not cleared whole for each of them.
    void begin(const OverviewRow& r)
    {
        row = &r;
        knowColumns();
        const size_t n = ctx.overviewItems.size();
        beginQuick(n);
        working.clear();
        if (busy.size() != n) {
            busy.assign(n, 0);
            failure.assign(n, std::nullopt);
            ownValue.assign(n, std::nullopt);
            statement.assign(n, QString());
            for (int m = 0; m < 2; ++m)
                text[m].assign(n, std::nullopt);
        } else {
            for (const int c : entered) {
                const size_t k = static_cast<size_t>(c);
                busy[k] = 0;
                failure[k].reset();
                ownValue[k].reset();
                statement[k].clear();
                text[0][k].reset();
                text[1][k].reset();
            }
        }
        entered.clear();
    }

    const QString& formulaOf(int c) const { return ctx.overviewItems[static_cast<size_t>(c)].formula; }

    int columnOf(const QString& code, bool anyCase) const
    {
        if (code.isEmpty())
            return -1;
        if (const auto c = columnByCode.constFind(code); c != columnByCode.cend())
            return *c;
        if (anyCase)
            for (size_t c = 0; c < ctx.overviewItems.size(); ++c)
                if (ctx.overviewItems[c].code.compare(code, Qt::CaseInsensitive) == 0)
                    return static_cast<int>(c);
        return -1;
    }

    QString cell(int c) const { return row->cellText(static_cast<size_t>(c)); }

    QString referenceFailure(int c) const
    {
        return kFailedReference + u'[' + ctx.overviewItems[static_cast<size_t>(c)].code + u']';
    }

    // Runs `work` as the working out of column c. Meeting c again inside it is a cycle, and
    // every column worked out from c to there is in it; whatever else fails inside is c's own
    // failure, which later references to c meet at once.
    template <class Work> auto asColumn(int c, Work work)
    {
        const size_t k = static_cast<size_t>(c);
        if (failure[k])
            throw ColumnFailed{c};
        if (busy[k]) {
            const auto from = std::find(working.begin(), working.end(), c);
            for (auto it = from; it != working.end(); ++it)
                failure[static_cast<size_t>(*it)] = kCircularReference;
            throw CycleAt{c};
        }
        busy[k] = 1;
        working.push_back(c);
        entered.push_back(c);
        struct Done
        {
            Impl& d;
            size_t k;
            ~Done()
            {
                d.busy[k] = 0;
                d.working.pop_back();
            }
        };
        try {
            Done done{*this, k};
            return work();
        } catch (const CycleAt& e) {
            if (e.column != c)
                throw; // c is inside a cycle entered further out
        } catch (const ColumnFailed& e) {
            if (e.column != c)
                failure[k] = referenceFailure(e.column);
        } catch (const Failed& e) {
            failure[k] = e.reason;
        } catch (const NoSuchColumn& e) {
            failure[k] = kNoSuchItem + u'[' + e.code + u']';
        } catch (const BracketFault&) {
            failure[k] = kMalformed;
        }
        throw ColumnFailed{c};
    }

    // The statement an if-formula chooses (empty when none applies); a faulty condition fails it.
    QString resolveText(const QString& formula);
    // The statement of a text: the text, or for an if-formula the statement it chooses.
    QString statementOfText(const QString& formula)
    {
        return cache.info(formula).ifLowerCase ? resolveText(formula) : formula;
    }

    // Column c's own value, as its cell shows it. Throws ColumnFailed when it failed.
    const Outcome& own(int c)
    {
        auto& v = ownValue[static_cast<size_t>(c)];
        if (v)
            return *v;
        asColumn(c, [&] {
            const QString s = statementOfText(formulaOf(c));
            QString inner = QStringLiteral("0"); // an if-formula without a branch is 0
            Outcome o;
            if (!s.isEmpty()) {
                inner = expand(s, 0);
                o = evaluateArithmetic(inner);
                if (o.failed)
                    throw Failed{o.reason};
            }
            statement[static_cast<size_t>(c)] = s;
            // In parentheses, as the pay sheet puts in a referenced value, so that A*2 with
            // A = B+C is (B+C)*2 in both.
            text[0][static_cast<size_t>(c)] = u'(' + inner + u')';
            v = o;
        });
        return *v;
    }

    // The text a column puts in the place of a reference to it: in a statement (mode 0) the
    // member's cell or "0"; in a condition's arithmetic (mode 1) the cell's number value. A
    // column with a formula puts in its statement, itself expanded and in parentheses, once its
    // own value is known to be sound: a reference to a failed column fails.
    QString columnText(int c, int mode)
    {
        if (formulaOf(c).isEmpty()) {
            const QString v = cell(c);
            if (mode == 1)
                return numberText(v);
            return v.isEmpty() ? QStringLiteral("0") : v;
        }
        own(c);
        auto& done = text[mode][static_cast<size_t>(c)];
        if (!done)
            done = asColumn(c, [&] {
                const QString& s = statement[static_cast<size_t>(c)];
                return u'(' + (s.isEmpty() ? QStringLiteral("0") : expand(s, mode)) + u')';
            });
        return *done;
    }

    // Every "[" code "]" replaced by its column's text. In a statement a code that names no
    // column fails the statement; in a condition it puts in nothing.
    QString expand(const QString& text, int mode)
    {
        QString out;
        out.reserve(text.size());
        qsizetype i = 0;
        while (i < text.size()) {
            const qsizetype open = text.indexOf(u'[', i);
            if (open < 0) {
                out += QStringView(text).sliced(i);
                break;
            }
            const qsizetype close = text.indexOf(u']', open + 1);
            if (close < 0 || text.indexOf(u']', i) < open)
                throw BracketFault{};
            out += QStringView(text).sliced(i, open - i);
            const QString code = text.mid(open + 1, close - open - 1);
            const int c = columnOf(code, mode == 1);
            if (c >= 0)
                out += columnText(c, mode);
            else if (mode == 0)
                throw NoSuchColumn{code};
            if (out.size() > kLongestExpansion)
                throw TooLong{};
            i = close + 1;
        }
        return out;
    }

    // The short road for a formula that is one statement over plain references: its compiled
    // form run over the referenced values, compiled once per text rather than the references
    // put into its text for every member. It gives a value only where putting the texts in
    // gives the same one: every referenced cell a plain number without a sign (so that it is
    // one operand as it stands), every referenced formula itself on the short road, nothing
    // failed, and the text the long road would build short and shallow enough. Otherwise none,
    // and the caller takes the long road, which also tells why a value failed.
    struct Quick
    {
        QString text; // the formula this was worked out for
        bool known = false, usable = false;
        const CompiledStatement* statement = nullptr;
        std::vector<int> refColumns;  // by reference of the statement
        std::vector<int> occurrences; // how often each reference stands in the text
        qsizetype fixedLength = 0;    // the text's length without its references
        int signsAndParentheses = 0;  // "+", "-" and "(" in the text, references' codes too
    };
    std::vector<Quick> quick;
    // During one public call, by column: 0 not worked out, 1 being worked out, 2 known.
    std::vector<char> quickState;
    std::vector<Exact> quickValue;
    std::vector<qsizetype> quickLength; // at least the length of the column's text as put in: "(" … ")"
    std::vector<int> quickMarks;        // its "+", "-" and "(", the parentheses around it too
    std::vector<int> quickEntered;

    const Quick& quickOf(int c)
    {
        const size_t k = static_cast<size_t>(c);
        if (quick.size() != ctx.overviewItems.size())
            quick.assign(ctx.overviewItems.size(), Quick());
        Quick& q = quick[k];
        const QString& f = formulaOf(c);
        if (q.known && (q.text.constData() == f.constData() || q.text == f))
            return q;
        q = Quick();
        q.known = true;
        q.text = f;
        if (f.isEmpty())
            return q;
        FormulaInfo& info = cache.info(f);
        if (info.ifLowerCase)
            return q;
        const CompiledStatement& st = cache.statement(info);
        q.statement = &st;
        if (st.malformed || st.bracketFault)
            return q;
        q.fixedLength = f.size();
        q.occurrences.assign(st.refs.size(), 0);
        for (const CompiledStatement::Step& step : st.program)
            if (step.op == CompiledStatement::Op::Reference)
                ++q.occurrences[static_cast<size_t>(step.index)];
        for (size_t i = 0; i < st.refs.size(); ++i) {
            const int rc = columnOf(st.refs[i], false);
            if (rc < 0)
                return q;
            q.refColumns.push_back(rc);
            q.fixedLength -= q.occurrences[i] * (st.refs[i].size() + 2);
        }
        for (const QChar ch : f)
            if (ch == u'+' || ch == u'-' || ch == u'(')
                ++q.signsAndParentheses;
        q.usable = true;
        return q;
    }

    // An amount cell on the short road, as its text "digits.dd" would be read; a negative one
    // takes the long road as its text does. Its length is taken as the longest an amount's
    // text can be: the lengths only bound the text the long road would build, and a bound
    // past the longest expansion sends the column down the long road, which measures.
    static constexpr qsizetype kLongestAmountText = 18; // 15 digits of a whole amount, ".dd"
    static bool quickAmount(Money amount, Exact& value, qsizetype& length, int& marks)
    {
        const Money shown = amount.rounded(2);
        if (shown.units() < 0)
            return false;
        value = Exact::fromMoney(shown);
        length = kLongestAmountText;
        marks = 0;
        return true;
    }

    // Column c's value on the short road, with a bound of the length and the signs and
    // parentheses of the text the long road would put in for it; false where the long road must be taken.
    bool quickColumn(int c, Exact& value, qsizetype& length, int& marks)
    {
        if (formulaOf(c).isEmpty()) {
            if (const Money* amount = row->amountOf(static_cast<size_t>(c)))
                return quickAmount(*amount, value, length, marks);
            const QString v = cell(c);
            if (v.isEmpty()) {
                static const Exact zero = *Exact::parse(u"0");
                value = zero;
                length = 1; // "0"
                marks = 0;
                return true;
            }
            bool point = false;
            for (const QChar ch : v) {
                if (ch == u'.' && !point)
                    point = true;
                else if (ch < u'0' || ch > u'9')
                    return false;
            }
            const std::optional<Exact> parsed = Exact::parse(v);
            if (!parsed)
                return false;
            value = *parsed;
            length = v.size();
            marks = 0;
            return true;
        }
        const size_t k = static_cast<size_t>(c);
        if (quickState[k] == 2) {
            value = quickValue[k];
            length = quickLength[k];
            marks = quickMarks[k];
            return true;
        }
        if (quickState[k] == 1)
            return false; // a cycle: the long road names it
        const Quick& q = quickOf(c);
        if (!q.usable)
            return false;
        quickState[k] = 1;
        quickEntered.push_back(c);
        RefValues values(q.refColumns.size());
        qsizetype total = q.fixedLength;
        int signs = q.signsAndParentheses;
        for (size_t i = 0; i < q.refColumns.size(); ++i) {
            qsizetype l = 0;
            int m = 0;
            if (!quickColumn(q.refColumns[i], values[i], l, m))
                return false;
            total += q.occurrences[i] * l;
            signs += q.occurrences[i] * m;
        }
        // The long road refuses a text longer than this, or nested deeper (one level for the
        // whole and at most one for each sign and parenthesis).
        if (total > kLongestExpansion || 1 + signs > kDeepestNesting)
            return false;
        const Outcome o = q.statement->run(values.data());
        if (o.failed)
            return false;
        quickState[k] = 2;
        value = quickValue[k] = o.value;
        length = quickLength[k] = total + 2;
        marks = quickMarks[k] = signs + 1;
        return true;
    }

    void beginQuick(size_t n)
    {
        if (quickState.size() != n) {
            quickState.assign(n, 0);
            quickValue.assign(n, Exact());
            quickLength.assign(n, 0);
            quickMarks.assign(n, 0);
        } else {
            for (const int e : quickEntered)
                quickState[static_cast<size_t>(e)] = 0;
        }
        quickEntered.clear();
    }

    std::optional<Exact> quickOwn(int c)
    {
        Exact v;
        qsizetype length = 0;
        int marks = 0;
        if (!quickColumn(c, v, length, marks))
            return std::nullopt;
        return v;
    }

    SideValue parameter(const QString& name) const
    {
        if (name == QStringLiteral("月份"))
            return SideValue::ofNumber(Exact::whole(ctx.payMonth));
        return parameterOf(&row->params, name);
    }

    // A text that is no column's formula: its value.
    Outcome textValue(const QString& formula)
    {
        try {
            const QString s = statementOfText(formula);
            if (s.isEmpty())
                return {};
            return evaluateArithmetic(expand(s, 0));
        } catch (const ColumnFailed& e) {
            return Outcome::failure(referenceFailure(e.column));
        } catch (const Failed& e) {
            return Outcome::failure(e.reason);
        } catch (const NoSuchColumn& e) {
            return Outcome::failure(kNoSuchItem + u'[' + e.code + u']');
        } catch (const BracketFault&) {
            return Outcome::failure(kMalformed);
        } catch (const TooLong&) {
            return Outcome::failure(kOutOfRange);
        }
    }
};

class OverviewEvaluator::Impl::Reader final : public RecordingReader
{
public:
    explicit Reader(Impl& d) : RecordingReader(d.messages), d_(d) {}

    SideValue itemSide(const QString& side) override
    {
        const auto code = referencedCode(side);
        const int c = code ? d_.columnOf(*code, true) : -1;
        if (c < 0)
            return {};
        if (d_.formulaOf(c).isEmpty())
            return SideValue::ofNumber(numberValue(d_.cell(c)));
        // A formula's own text (or its chosen statement): its number value is that of the
        // text. It still counts only when the column's value is sound.
        d_.own(c);
        return {d_.statement[static_cast<size_t>(c)], std::nullopt};
    }
    SideValue parameterSide(const QString& name) override { return d_.parameter(name); }
    std::optional<SideValue> arithmetic(const QString& term) override
    {
        std::optional<QString> withItems;
        try {
            withItems = d_.expand(term, 1);
        } catch (const BracketFault&) {
        } catch (const TooLong&) {
        }
        return termValue(withItems, [&](const QString& name) { return parameterSide(name); });
    }
    bool trimsRightValue() const override { return true; }

private:
    Impl& d_;
};

QString OverviewEvaluator::Impl::resolveText(const QString& formula)
{
    Reader reader(*this);
    const QString s = pickBranch(cache.lines(formula), 0, reader, cache.conditions);
    if (s.isEmpty() && reader.faulty)
        throw Failed{reader.fault};
    return s;
}

OverviewEvaluator::OverviewEvaluator(const FormulaContext& context) : d(std::make_unique<Impl>(context))
{
    context.reindex();
}
OverviewEvaluator::~OverviewEvaluator() = default;

Outcome OverviewEvaluator::evaluateColumn(const OverviewRow& row, int column)
{
    if (column < 0 || static_cast<size_t>(column) >= d->ctx.overviewItems.size())
        throw std::out_of_range("no such overview column");
    d->begin(row);
    return d->columnValue(column);
}

void OverviewEvaluator::evaluateColumns(const OverviewRow& row, const std::vector<int>& columns,
                                        std::vector<Outcome>& values)
{
    for (const int column : columns)
        if (column < 0 || static_cast<size_t>(column) >= d->ctx.overviewItems.size())
            throw std::out_of_range("no such overview column");
    d->begin(row);
    values.clear();
    values.reserve(columns.size());
    for (const int column : columns)
        values.push_back(d->columnValue(column));
}

Outcome OverviewEvaluator::Impl::columnValue(int c)
{
    if (formulaOf(c).isEmpty()) {
        Outcome o;
        o.value = numberValue(cell(c));
        return o;
    }
    if (const std::optional<Exact> v = quickOwn(c)) {
        Outcome o;
        o.value = *v;
        return o;
    }
    try {
        return own(c);
    } catch (const ColumnFailed& e) {
        return Outcome::failure(*failure[static_cast<size_t>(e.column)]);
    } catch (const TooLong&) {
        return Outcome::failure(kOutOfRange);
    }
}

Outcome OverviewEvaluator::evaluate(const QString& formula, const OverviewRow& row)
{
    d->begin(row);
    return d->textValue(formula);
}

QString OverviewEvaluator::resolvePayIf(const QString& formula, const OverviewRow& row)
{
    d->begin(row);
    try {
        return d->resolveText(formula);
    } catch (const ColumnFailed&) {
    } catch (const Failed&) {
    } catch (const NoSuchColumn&) {
    } catch (const BracketFault&) {
    } catch (const TooLong&) {
    }
    return {};
}

QStringList OverviewEvaluator::takeMessages()
{
    return std::exchange(d->messages, {});
}

} // namespace q::payroll::formula
