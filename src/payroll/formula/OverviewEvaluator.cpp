// The pay overview: pay-item formulas of one member row, references expanded in place as text.
#include "payroll/formula/EngineParts.h"

#include <QHash>
#include <algorithm>

namespace q::formula {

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

    void begin(const OverviewRow& r)
    {
        row = &r;
        const size_t n = ctx.overviewItems.size();
        busy.assign(n, 0);
        working.clear();
        failure.assign(n, std::nullopt);
        ownValue.assign(n, std::nullopt);
        statement.assign(n, QString());
        for (int m = 0; m < 2; ++m)
            text[m].assign(n, std::nullopt);
    }

    const QString& formulaOf(int c) const { return ctx.overviewItems[static_cast<size_t>(c)].formula; }

    int columnOf(const QString& code, bool anyCase) const
    {
        if (code.isEmpty())
            return -1;
        for (size_t c = 0; c < ctx.overviewItems.size(); ++c)
            if (ctx.overviewItems[c].code == code)
                return static_cast<int>(c);
        if (anyCase)
            for (size_t c = 0; c < ctx.overviewItems.size(); ++c)
                if (ctx.overviewItems[c].code.compare(code, Qt::CaseInsensitive) == 0)
                    return static_cast<int>(c);
        return -1;
    }

    QString cell(int c) const
    {
        return static_cast<size_t>(c) < row->cells.size() ? row->cells[static_cast<size_t>(c)] : QString();
    }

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
    if (d->formulaOf(column).isEmpty()) {
        Outcome o;
        o.value = numberValue(d->cell(column));
        return o;
    }
    try {
        return d->own(column);
    } catch (const ColumnFailed& e) {
        return Outcome::failure(*d->failure[static_cast<size_t>(e.column)]);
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

} // namespace q::formula
