// The pay overview: pay-item formulas of one member row, references expanded in place as text.
#include "payroll/formula/EngineParts.h"
#include "payroll/formula/Parameters.h"

#include <QHash>

namespace q::formula {

using namespace engine;

namespace {
struct CycleFound
{
};
struct NoSuchColumn
{
    QString code;
};
struct BracketFault
{
};
// Texts put into each other grow with every level; past this length the statement fails
// instead of filling the memory.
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

    const OverviewRow* row = nullptr;
    std::vector<char> expanding[2];
    std::vector<char> resolving;
    std::vector<std::optional<QString>> expanded[2];
    std::vector<std::optional<QString>> resolved;
    bool faulty = false;

    class Reader;

    void begin(const OverviewRow& r)
    {
        row = &r;
        const size_t n = ctx.overviewItems.size();
        for (int m = 0; m < 2; ++m) {
            expanding[m].assign(n, 0);
            expanded[m].assign(n, std::nullopt);
        }
        resolving.assign(n, 0);
        resolved.assign(n, std::nullopt);
        faulty = false;
    }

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

    QString resolveText(const QString& formula);

    QString resolveColumn(int c)
    {
        auto& done = resolved[static_cast<size_t>(c)];
        if (done)
            return *done;
        if (resolving[static_cast<size_t>(c)])
            throw CycleFound{};
        resolving[static_cast<size_t>(c)] = 1;
        done = resolveText(ctx.overviewItems[static_cast<size_t>(c)].formula);
        resolving[static_cast<size_t>(c)] = 0;
        return *done;
    }

    // The text a column puts in the place of a reference to it: in a statement (mode 0) the
    // member's cell or "0"; in a condition's arithmetic (mode 1) the cell's number value. A
    // column with a formula puts in its formula (or the chosen statement), itself expanded and
    // in parentheses.
    QString columnText(int c, int mode)
    {
        const QString& f = ctx.overviewItems[static_cast<size_t>(c)].formula;
        if (f.isEmpty()) {
            const QString v = cell(c);
            if (mode == 1)
                return numberText(v);
            return v.isEmpty() ? QStringLiteral("0") : v;
        }
        auto& done = expanded[mode][static_cast<size_t>(c)];
        if (done)
            return *done;
        if (expanding[mode][static_cast<size_t>(c)])
            throw CycleFound{};
        expanding[mode][static_cast<size_t>(c)] = 1;
        const QString statement = cache.info(f).ifLowerCase ? resolveColumn(c) : f;
        // In parentheses, as the pay sheet puts in a referenced value, so that A*2 with A = B+C
        // is (B+C)*2 in both; a statement that gives nothing is 0 there too.
        const QString inner = expand(statement, mode);
        done = QStringLiteral("(%1)").arg(inner.trimmed().isEmpty() ? QStringLiteral("0") : inner);
        expanding[mode][static_cast<size_t>(c)] = 0;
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

    Outcome statementValue(const QString& formula, int column)
    {
        try {
            if (column >= 0)
                expanding[0][static_cast<size_t>(column)] = 1;
            QString statement = formula;
            if (cache.info(formula).ifLowerCase) {
                faulty = false;
                statement = column >= 0 ? resolveColumn(column) : resolveText(formula);
                if (statement.isEmpty())
                    return faulty ? Outcome::failure(kSyntaxError) : Outcome{};
            }
            return evaluateArithmetic(expand(statement, 0));
        } catch (const CycleFound&) {
            return Outcome::failure(kCircularReference);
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
        const QString& f = d_.ctx.overviewItems[static_cast<size_t>(c)].formula;
        if (f.isEmpty())
            return SideValue::ofNumber(numberValue(d_.cell(c)));
        // A formula's own text (or its chosen statement): its number value is that of the text.
        return {d_.cache.info(f).ifLowerCase ? d_.resolveColumn(c) : f, std::nullopt};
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
    QString statement = pickBranch(cache.lines(formula), 0, reader, cache.conditions);
    faulty = faulty || reader.faulty;
    return statement;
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
    const QString& f = d->ctx.overviewItems[static_cast<size_t>(column)].formula;
    if (f.isEmpty()) {
        Outcome o;
        o.value = numberValue(d->cell(column));
        return o;
    }
    return d->statementValue(f, column);
}

Outcome OverviewEvaluator::evaluate(const QString& formula, const OverviewRow& row)
{
    d->begin(row);
    return d->statementValue(formula, -1);
}

QString OverviewEvaluator::resolvePayIf(const QString& formula, const OverviewRow& row)
{
    d->begin(row);
    try {
        return d->resolveText(formula);
    } catch (const CycleFound&) {
        return {};
    } catch (const BracketFault&) {
        return {};
    } catch (const TooLong&) {
        return {};
    }
}

QStringList OverviewEvaluator::takeMessages()
{
    return std::exchange(d->messages, {});
}

} // namespace q::formula
