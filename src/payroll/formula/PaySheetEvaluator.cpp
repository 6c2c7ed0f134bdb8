// The pay sheet: pay-item formulas of one employee at a time, and attendance-mapping formulas.
#include "payroll/formula/EngineParts.h"

#include <QHash>

namespace q::payroll::formula {

using namespace engine;

namespace {

// A condition read an item whose value failed: the walk stops, and the if-formula fails.
struct FailedReference
{
    int item;
};

// The statement an if-formula chooses, or why it has none when that is a failure.
struct Resolution
{
    QString statement;
    QString failure; // empty: the statement, or no branch applies (value 0)
};

} // namespace

struct PaySheetEvaluator::Impl
{
    explicit Impl(FormulaContext& c) : ctx(c) {}

    FormulaContext& ctx;
    TextCache cache;
    QStringList messages;

    // One employee, during one public call.
    enum class State : quint8 { NotStarted, Running, Done };
    struct Slot
    {
        State state = State::NotStarted;
        int frame = -1;
        bool cyclic = false;
    };
    struct ItemMemo
    {
        Slot resolution;
        QString statement;
        QString failure;     // why its if-formula has no statement, when that is a failure
        Slot values[2];      // 0: its resolved statement, 1: its formula read as a statement
        Outcome outcome[2];
        FormulaInfo* info = nullptr; // of its formula, once asked for
    };
    PayRecord* record = nullptr;
    int recordIndex = -1; // of `record` in the context's payRecords
    const PersonParams* params = nullptr;
    std::vector<QString> codes; // of the record the lookups below were made for
    QHash<QString, int> byCode;
    QHash<QString, int> byLowerCode;
    bool lowerBuilt = false;
    std::vector<ItemMemo> memo;
    std::vector<Slot*> frames;
    quint64 layout = 0;                  // numbers the item codes' order; a new order, a new number
    std::vector<FormulaInfo*> lastInfos; // by item index, of the last member

    class PayReader;

    void begin(int employee)
    {
        if (employee < 0 || employee >= static_cast<int>(ctx.payRecords.size()))
            throw std::out_of_range("no such employee in the pay records");
        record = &ctx.payRecords[static_cast<size_t>(employee)];
        recordIndex = employee;
        params = ctx.paramsOfRecord(employee);
        // Members of one structure have the same item codes: the lookup of the last one serves.
        bool sameCodes = codes.size() == record->items.size();
        for (size_t i = 0; sameCodes && i < codes.size(); ++i)
            sameCodes = codes[i] == record->items[i].code;
        if (!sameCodes) {
            codes.clear();
            byCode.clear();
            byLowerCode.clear();
            lowerBuilt = false;
            for (const PayItemEntry& item : record->items)
                codes.push_back(item.code);
            for (int i = static_cast<int>(record->items.size()) - 1; i >= 0; --i)
                byCode.insert(record->items[static_cast<size_t>(i)].code, i); // the first of a code wins
            ++layout;
        }
        memo.assign(record->items.size(), ItemMemo{});
        frames.clear();
    }

    int itemOf(const QString& code, bool anyCase)
    {
        const int exact = byCode.value(code, -1);
        if (exact >= 0 || !anyCase)
            return exact;
        if (!lowerBuilt) {
            for (int i = static_cast<int>(record->items.size()) - 1; i >= 0; --i)
                byLowerCode.insert(record->items[static_cast<size_t>(i)].code.toLower(), i);
            lowerBuilt = true;
        }
        return byLowerCode.value(code.toLower(), -1);
    }

    // The compiled forms of item i's formula. Members of one structure have the same formulas:
    // the last member's entry serves when the text is the same.
    FormulaInfo& infoOf(int i)
    {
        ItemMemo& m = memo[static_cast<size_t>(i)];
        if (!m.info) {
            const QString& formula = record->items[static_cast<size_t>(i)].formula;
            if (static_cast<size_t>(i) >= lastInfos.size())
                lastInfos.resize(static_cast<size_t>(i) + 1, nullptr);
            FormulaInfo*& last = lastInfos[static_cast<size_t>(i)];
            if (!last || last->text != formula)
                last = &cache.info(formula);
            m.info = last;
        }
        return *m.info;
    }

    // A slot met again while it is being worked out: everything from it up is a cycle.
    void cycleAt(const Slot& s)
    {
        for (size_t f = static_cast<size_t>(s.frame); f < frames.size(); ++f)
            frames[f]->cyclic = true;
    }
    bool enter(Slot& s)
    {
        if (s.state == State::Running) {
            cycleAt(s);
            return false;
        }
        s.state = State::Running;
        s.frame = static_cast<int>(frames.size());
        frames.push_back(&s);
        return true;
    }
    void leave(Slot& s)
    {
        frames.pop_back();
        s.state = State::Done;
    }

    Resolution resolveWith(const QString& formula);
    QString referenceFailure(int i) const
    {
        return kFailedReference + u'[' + record->items[static_cast<size_t>(i)].code + u']';
    }

    const QString& resolution(int i)
    {
        ItemMemo& m = memo[static_cast<size_t>(i)];
        if (m.resolution.state == State::Done)
            return m.statement;
        if (!enter(m.resolution))
            return m.statement; // empty: the cycle is reported by the items' values
        PayItemEntry& item = record->items[static_cast<size_t>(i)];
        const QString formula = item.formula; // the walk may reach this item again
        Resolution r = resolveWith(formula);
        leave(m.resolution);
        if (m.resolution.cyclic)
            r.statement.clear();
        m.statement = r.statement;
        m.failure = r.failure;
        item.resolvedFormula = r.statement;
        return m.statement;
    }

    // The value of item i's resolved statement (variant 0) or of its formula read as a
    // statement (variant 1), not rounded.
    Outcome value(int i, int variant)
    {
        ItemMemo& m = memo[static_cast<size_t>(i)];
        Slot& s = m.values[variant];
        if (s.state == State::Done)
            return m.outcome[variant];
        if (!enter(s))
            return Outcome::failure(kCircularReference);
        Outcome o;
        if (variant == 0) {
            const QString statement = resolution(i);
            if (m.resolution.cyclic)
                o = Outcome::failure(kCircularReference);
            else if (!m.failure.isEmpty())
                o = Outcome::failure(m.failure); // no applicable statement: 0, reported
            else if (!statement.isEmpty())
                o = evalStatement(cache.info(statement));
            // else no branch applies: 0
        } else {
            o = evalStatement(infoOf(i));
        }
        leave(s);
        if (s.cyclic)
            o = Outcome::failure(kCircularReference);
        // `m` may not be moved by the calls above: memo is sized once per employee.
        m.outcome[variant] = o;
        return o;
    }

    // The value a reference in a statement puts in: an item without a formula, its amount; one
    // with a formula, that formula's value rounded by its precision; none when that failed.
    std::optional<Exact> statementReference(int i)
    {
        const PayItemEntry& item = record->items[static_cast<size_t>(i)];
        if (item.formula.isEmpty())
            return Exact::fromMoney(item.amount);
        const Outcome o = value(i, infoOf(i).ifLowerCase ? 0 : 1);
        if (o.failed)
            return std::nullopt;
        return o.value.rounded(precisionPlaces(item.precision));
    }

    // The value a reference in a condition reads: the amount, or the formula's value unrounded;
    // none when that failed.
    std::optional<SideValue> conditionReference(int i)
    {
        const PayItemEntry& item = record->items[static_cast<size_t>(i)];
        if (item.formula.isEmpty())
            return SideValue::ofNumber(Exact::fromMoney(item.amount));
        const Outcome o = value(i, infoOf(i).ifAnyCase ? 0 : 1);
        if (o.failed)
            return std::nullopt;
        return SideValue::ofNumber(o.value);
    }

    Outcome evalStatement(FormulaInfo& f)
    {
        const CompiledStatement& c = cache.statement(f);
        if (f.refsLayout != layout) {
            f.refItems.resize(c.refs.size());
            for (size_t k = 0; k < c.refs.size(); ++k)
                f.refItems[k] = itemOf(c.refs[k], false);
            f.refsLayout = layout;
        }
        RefValues values(c.refs.size());
        for (size_t k = 0; k < c.refs.size(); ++k) {
            const int i = f.refItems[k];
            if (i < 0) // the replacement stops: never a value from elsewhere
                return Outcome::failure(kNoSuchItem + u'[' + c.refs[k] + u']');
            const std::optional<Exact> v = statementReference(i);
            if (!v)
                return Outcome::failure(referenceFailure(i));
            values[k] = *v;
        }
        return c.run(values.data());
    }

    // Attendance mapping: the records paid on this employee's row (his line of the same post).
    QString quantity(const QString& code, bool anyCase) const
    {
        if (const std::vector<int>* list = ctx.attendanceOf(recordIndex)) {
            for (const int r : *list) {
                const AttendanceQuantity& a = ctx.attendance[static_cast<size_t>(r)];
                if (anyCase ? a.attendanceItemCode.compare(code, Qt::CaseInsensitive) == 0
                            : a.attendanceItemCode == code)
                    return Exact::fromDecimal(a.quantity).toPlainText();
            }
        }
        return QStringLiteral("0");
    }

    // The attendance statement's text with its quantities and parameters put in.
    std::optional<QString> attendanceText(const QString& text, bool anyCase)
    {
        return withParameters(substituteTokens(text, u'[', u']',
                                               [&](const QString& token) {
                                                   return numberText(quantity(innerOf(token), anyCase));
                                               }),
                              [&](const QString& name) { return parameterOf(params, name); });
    }

    Resolution resolveAttendance(const QString& formula);
};

// The pay-item dialect's reading of condition sides.
class PaySheetEvaluator::Impl::PayReader final : public RecordingReader
{
public:
    explicit PayReader(Impl& d) : RecordingReader(d.messages), d_(d) {}

    SideValue itemSide(const QString& side) override
    {
        if (const auto code = referencedCode(side)) {
            const int i = d_.itemOf(*code, true);
            if (i >= 0) {
                if (auto v = d_.conditionReference(i))
                    return *v;
                throw FailedReference{i};
            }
        }
        return {};
    }
    SideValue parameterSide(const QString& name) override
    {
        if (name == QStringLiteral("月份"))
            return SideValue::ofNumber(Exact::whole(d_.ctx.payMonth));
        return parameterOf(d_.params, name);
    }
    std::optional<SideValue> arithmetic(const QString& term) override
    {
        return termValue(
            substituteTokens(term, u'[', u']',
                             [&](const QString& token) { return numberTextOf(itemSide(token)); }),
            [&](const QString& name) { return parameterSide(name); });
    }
    bool trimsRightValue() const override { return true; }

private:
    Impl& d_;
};

namespace {

// The outcome of a walk: a faulty condition fails the formula only where it left no statement
// (a right-hand side that could not be computed only reads as 0).
Resolution walked(QString statement, const RecordingReader& reader)
{
    if (statement.isEmpty() && reader.faulty)
        return {{}, reader.fault};
    return {std::move(statement), {}};
}

} // namespace

Resolution PaySheetEvaluator::Impl::resolveWith(const QString& formula)
{
    PayReader reader(*this);
    try {
        return walked(pickBranch(cache.lines(formula), 0, reader, cache.conditions), reader);
    } catch (const FailedReference& e) {
        return {{}, referenceFailure(e.item)};
    }
}

namespace {

// The attendance-mapping dialect's reading of condition sides.
class AttendanceReader final : public RecordingReader
{
public:
    AttendanceReader(const std::function<QString(const QString&)>& quantityOf, const PersonParams* params,
                     QStringList& messages)
        : RecordingReader(messages), quantityOf_(quantityOf), params_(params)
    {
    }

    SideValue itemSide(const QString& side) override
    {
        return SideValue::ofNumber(numberValue(quantityOf_(side.mid(1, side.size() - 2))));
    }
    SideValue parameterSide(const QString& name) override { return parameterOf(params_, name); }
    std::optional<SideValue> arithmetic(const QString& term) override
    {
        return termValue(
            substituteTokens(term, u'[', u']',
                             [&](const QString& token) { return numberText(quantityOf_(innerOf(token))); }),
            [&](const QString& name) { return parameterSide(name); });
    }
    bool trimsRightValue() const override { return false; }

private:
    const std::function<QString(const QString&)>& quantityOf_;
    const PersonParams* params_;
};

} // namespace

Resolution PaySheetEvaluator::Impl::resolveAttendance(const QString& formula)
{
    const std::function<QString(const QString&)> quantityOf = [this](const QString& code) {
        return quantity(code, true); // the condition was lower-cased
    };
    AttendanceReader reader(quantityOf, params, messages);
    return walked(pickBranch(cache.lines(formula), 0, reader, cache.conditions), reader);
}

PaySheetEvaluator::PaySheetEvaluator(FormulaContext& context) : d(std::make_unique<Impl>(context))
{
    context.reindex();
}
PaySheetEvaluator::~PaySheetEvaluator() = default;

std::vector<ItemOutcome> PaySheetEvaluator::computeFormulaItems(int employee)
{
    d->begin(employee);
    std::vector<PayItemEntry>& items = d->record->items;
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        const QString& f = items[static_cast<size_t>(i)].formula;
        if (!f.isEmpty() && d->infoOf(i).ifAnyCase)
            d->resolution(i);
    }
    std::vector<ItemOutcome> out;
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        PayItemEntry& item = items[static_cast<size_t>(i)];
        if (item.formula.isEmpty())
            continue;
        Outcome o = d->value(i, d->infoOf(i).ifAnyCase ? 0 : 1);
        ItemOutcome r;
        r.item = i;
        const Exact rounded = o.failed ? Exact() : o.value.rounded(precisionPlaces(item.precision));
        try {
            r.value = rounded.toMoney();
        } catch (const std::overflow_error&) {
            o = Outcome::failure(kOutOfRange);
        }
        r.failed = o.failed;
        r.reason = o.reason;
        r.shown = formatByPrecision(r.failed ? Exact() : rounded, item.precision);
        item.amount = r.value;
        out.push_back(std::move(r));
    }
    return out;
}

Outcome PaySheetEvaluator::evalPayFormula(const QString& statement, int employee)
{
    d->begin(employee);
    return d->evalStatement(d->cache.info(statement));
}

QString PaySheetEvaluator::resolvePayIf(const QString& formula, int employee)
{
    d->begin(employee);
    return d->resolveWith(formula).statement;
}

QString PaySheetEvaluator::resolveAttendanceIf(const QString& formula, int employee)
{
    d->begin(employee);
    return d->resolveAttendance(formula).statement;
}

Outcome PaySheetEvaluator::evalAttendanceStatement(const QString& statement, int employee)
{
    d->begin(employee);
    const auto text = d->attendanceText(statement, false);
    if (!text)
        return Outcome::failure(kMalformed);
    return evaluateArithmetic(*text);
}

Outcome PaySheetEvaluator::attendanceMappedValue(int employee, const QString& payItemCode)
{
    d->begin(employee);
    QString structureCode = d->record->structureCode;
    if (structureCode.isEmpty()) {
        const QStringList words = d->record->structure.split(u' ');
        if (words.size() < 2)
            return {}; // no structure code: no mapping row can match
        structureCode = words[1];
    }
    const std::vector<int>* list = d->ctx.attendanceOf(employee);
    if (!list)
        return {};
    Outcome sum;
    for (const int r : *list) {
        const AttendanceQuantity& a = d->ctx.attendance[static_cast<size_t>(r)];
        if (a.payItemCode != payItemCode || a.structureCode != structureCode || a.quantity.isZero())
            continue;
        Resolution chosen{a.formula, {}};
        const bool conditional = d->cache.info(a.formula).ifAnyCase;
        if (conditional)
            chosen = d->resolveAttendance(a.formula);
        const QString& statement = chosen.statement;
        Outcome f;
        if (conditional && statement.isEmpty()) {
            if (!chosen.failure.isEmpty())
                f = Outcome::failure(chosen.failure);
            // else no branch applies: 0
        } else if (const auto text = d->attendanceText(statement, false)) {
            f = evaluateArithmetic(*text);
        } else {
            f = Outcome::failure(kMalformed);
        }
        if (f.failed)
            return f; // the mapped item fails as a whole
        try {
            sum.value =
                sum.value + (f.value * Exact::fromDecimal(a.quantity)).rounded(precisionPlaces(a.precision));
        } catch (const std::overflow_error&) {
            return Outcome::failure(kOutOfRange);
        }
    }
    return sum;
}

QString PaySheetEvaluator::attendanceQuantity(const QString& attendanceItemCode, int employee) const
{
    if (const std::vector<int>* list = d->ctx.attendanceOf(employee))
        for (const int r : *list) {
            const AttendanceQuantity& a = d->ctx.attendance[static_cast<size_t>(r)];
            if (a.attendanceItemCode == attendanceItemCode)
                return Exact::fromDecimal(a.quantity).toPlainText();
        }
    return QStringLiteral("0");
}

QStringList PaySheetEvaluator::takeMessages()
{
    return std::exchange(d->messages, {});
}

} // namespace q::payroll::formula
