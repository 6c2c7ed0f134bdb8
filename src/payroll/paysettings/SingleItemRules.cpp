/*
 * Computes a new amount for one pay item and writes it for a list of memberships. The settings are
 * checked first, then each member's facts are gathered from the database and passed through the
 * rule, its limits and the rounding. The calculation itself touches no database; adjustSingleItem
 * loads just the facts the chosen rule reads. Texts returned are refusals or a question, and an
 * empty text means nothing stood in the way. All writes share one transaction, committed after the
 * last member.
 */
#include "payroll/paysettings/SingleItemRules.h"

#include "core/Codes.h"
#include "core/Dates.h"

namespace q::payroll {

namespace {

// The precision is an index, not a number of decimals: 0 keeps two places, 1 keeps one and 2 gives
// whole units. Any other index clears ok and hands the amount back unrounded.
Money roundedByIndex(Money m, int precision, bool* ok)
{
    static constexpr int kPlaces[] = {2, 1, 0};
    *ok = precision >= 0 && precision <= 2;
    return *ok ? m.rounded(kPlaces[precision]) : m;
}

// A zero limit means no limit. With upper 500 and lower 600, an amount of 550 is first cut to 500
// and then raised to 600.
Money withLimits(const SingleItemSettings& s, Money amount)
{
    if (!s.upperLimit.isZero() && s.upperLimit < amount)
        amount = s.upperLimit;
    // the lower limit comes last and wins over the upper one
    if (!s.lowerLimit.isZero() && s.lowerLimit > amount)
        amount = s.lowerLimit;
    return amount;
}

// No value means the rule does not apply to this member, which differs from an amount of zero: the
// caller then leaves his standard alone.
std::optional<Money> unrounded(const SingleItemSettings& s, const MemberFacts& f, const QDate& today)
{
    const Money addend = s.addToCurrent ? f.current : s.fixedBase;
    switch (s.rule) {
    case SingleItemRule::PerYear: {
        qint64 n = 0;
        if (s.perYearBasis == kByWorkYears || s.perYearBasis == kByServiceYears) {
            const QDate from = s.perYearBasis == kByWorkYears ? f.workStart : f.entryDate;
            if (!from.isValid())
                return std::nullopt;
            // Calendar years are subtracted, not full years served: a start in December 2020
            // already counts as 1 in January 2021.
            n = today.year() - from.year();
        } else if (!f.skillGrade) {
            // Beyond the two year counts the basis is a skill grade to match. A member without a
            // grade matches kNoSkillGrade alone, and a match pays the per-year amount once.
            if (s.perYearBasis != kNoSkillGrade)
                return std::nullopt;
            n = 1;
        } else {
            if (*f.skillGrade != s.perYearBasis)
                return std::nullopt;
            n = 1;
        }
        return withLimits(s, s.perYearAmount * n + addend);
    }
    case SingleItemRule::Percentage: {
        Money base;
        if (s.percentageBase == kBaseGross)
            base = f.gross;
        else if (s.percentageBase == kBaseLastYearAverage)
            base = f.lastYearAverage;
        else if (s.percentageBase == kBaseMinimum)
            base = s.minimum;
        else if (s.percentageBase == kBaseMaximum)
            base = s.maximum;
        else
            base = f.baseItem;
        if (s.raiseToMinimum && !s.minimum.isZero() && s.minimum > base)
            base = s.minimum;
        if (s.lowerToMaximum && !s.maximum.isZero() && s.maximum < base)
            base = s.maximum;
        // The limits bound the sum including the addend, not the percentage alone: base 3000 at 5
        // percent plus 200 gives 350, and an upper limit of 300 makes it 300.
        return withLimits(s, base * s.percent / Decimal::whole(100) + addend);
    }
    case SingleItemRule::FixedIncrement:
        // Neither the limits nor the addend take part here.
        return f.current + s.increment;
    case SingleItemRule::None:
        break;
    }
    return f.current;
}

} // namespace

// The order decides which message appears when several settings are wrong. A direct amount skips
// the rule's checks altogether.
QString checkSingleItemSettings(const SingleItemSettings& s, bool perYearBasisChosen)
{
    if (s.direct)
        return {};
    switch (s.rule) {
    case SingleItemRule::PerYear:
        return perYearBasisChosen ? QString() : kChoosePerYearBasis;
    case SingleItemRule::Percentage:
        if (s.percentageBase.trimmed().isEmpty())
            return kChooseBase;
        if (s.percentageBase == kBaseMinimum && s.minimum.isZero())
            return kEnterMinimum;
        if (s.percentageBase == kBaseMaximum && s.maximum.isZero())
            return kEnterMaximum;
        if (s.maximum < s.minimum && (s.raiseToMinimum || s.lowerToMaximum))
            return kMinimumAboveMaximum;
        if (s.percent.isZero())
            return kEnterPercent;
        return {};
    case SingleItemRule::FixedIncrement:
        return s.increment.isZero() ? kEnterIncrement : QString();
    case SingleItemRule::None:
        break;
    }
    return {};
}

// Rounding follows the limits. An invalid precision index gives no value too, so callers can't
// tell it from a rule that does not apply.
std::optional<Money> ruleAmount(const SingleItemSettings& s, const MemberFacts& f, const QDate& today)
{
    const std::optional<Money> amount = unrounded(s, f, today);
    if (!amount)
        return std::nullopt;
    bool ok = false;
    const Money r = roundedByIndex(*amount, s.precision, &ok);
    if (!ok)
        return std::nullopt;
    return r;
}

Money grossStandard(Db& db, qint64 membershipId, const QDate& day)
{
    Money sum;
    // Only standards marked gross count; deductions among them are subtracted, and a missing
    // amount counts as zero.
    for (const PayStandard& s : standardsInForce(db, membershipId, day))
        if (s.gross)
            sum += s.deduction ? -s.amount.value_or(Money()) : s.amount.value_or(Money());
    return sum;
}

Money openAmount(Db& db, qint64 membershipId, const QString& itemCode, const QDate& day)
{
    const std::optional<PayStandard> s = standardInForce(db, membershipId, itemCode, day);
    return s ? s->amount.value_or(Money()) : Money();
}

// The count in changed is set only after the commit; a refusal, a question or an empty membership
// list leaves it untouched.
QString adjustSingleItem(Db& db, const SingleItemInput& in, int* changed)
{
    if (in.itemCode.trimmed().isEmpty())
        return kChooseItem;
    if (!isPayMonth(in.month))
        return kAdjustMonthInvalid;
    if (const QString r = checkSingleItemSettings(in.settings, true); !r.isEmpty())
        return r;
    if (in.memberships.empty())
        return {};
    const SingleItemSettings& s = in.settings;
    Transaction t(db);
    // The standard the change starts from: the one in force in the month it takes effect, or,
    // without history, the one in force today, which it corrects from its own month on. A member a
    // move ended since the list was read, one whose membership ends before the month (the change
    // would be paid him in no month) and one whose month a pay sheet holds refuse the whole
    // change, naming him (AdjustmentRules.h).
    const QDate start = fromMonthKey(in.month);
    // With history the calculation starts from the first day of the chosen month, without it from
    // today.
    const QDate basis = in.keepHistory ? start : in.today;
    std::vector<PayChange> members;
    if (QString r = openPayChanges(db, in.payTypeCode, in.memberships, in.keepHistory ? in.month : monthKey(in.today),
                                   false, &members);
        !r.isEmpty())
        return r;
    if (members.empty())
        return kNoMemberTreated;
    // Without history the standard in force today is corrected over every month it has been in
    // force: those are what the change touches.
    if (!in.keepHistory)
        for (PayChange& m : members)
            if (const auto from = standardInForce(db, m.id(), in.itemCode, basis); from && from->month < m.firstMonth()) {
                // Example: today is in May and the standard has run since February, so the change
                // is opened again from February. The wider one replaces the member's entry before
                // anything is written.
                std::optional<PayChange> wider;
                if (QString r = openPayChange(db, {{m.id(), m.membership().end}, from->month, false}, &wider);
                    !r.isEmpty())
                    return r;
                m = std::move(*wider);
            }
    const bool readsRecords = !s.direct && s.rule == SingleItemRule::PerYear;
    // Later changes of all members are gathered before the first write, so one question covers
    // them all. Setting endLaterChanges passes this step.
    if (in.keepHistory && !in.endLaterChanges) {
        std::vector<PayStandard> later;
        for (const PayChange& m : members)
            for (PayStandard& c : laterChanges(db, m.id(), {in.itemCode}, in.month))
                later.push_back(std::move(c));
        if (!later.empty())
            return laterChangesQuestion(later);
    }
    int done = 0;
    for (const PayChange& m : members) {
        const std::optional<PayStandard> from = standardInForce(db, m.id(), in.itemCode, basis, true);
        if (!from)
            continue; // no standard of the item: nothing is created for him
        const Money current = from->amount.value_or(Money());
        Money amount;
        if (s.direct) {
            // A direct amount is taken as entered, without limits or rounding.
            amount = s.directAmount;
        } else {
            MemberFacts f;
            f.current = current;
            if (s.rule == SingleItemRule::Percentage) {
                if (s.percentageBase == kBaseGross)
                    f.gross = grossStandard(db, m.id(), basis);
                else if (s.percentageBase == kBaseLastYearAverage)
                    f.lastYearAverage = m.membership().lastYearAverage.value_or(Money());
                else if (s.percentageBase != kBaseMinimum && s.percentageBase != kBaseMaximum)
                    f.baseItem = openAmount(db, m.id(), codeOf(s.percentageBase), basis);
            }
            if (readsRecords) {
                Query q(
                    db,
                    QStringLiteral("SELECT 参加工作日期, 入职日期, 技能等级 FROM 员工档案 WHERE 工号 = ?"),
                    {m.membership().staffNo});
                if (!q.next())
                    continue; // no record: the rule cannot be applied to him
                f.workStart = q.date(0);
                f.entryDate = q.date(1);
                // A null grade must stay unset, since that is what kNoSkillGrade is matched
                // against.
                if (!q.isNull(2))
                    f.skillGrade = q.str(2);
            }
            const std::optional<Money> a = ruleAmount(s, f, in.today);
            if (!a)
                continue;
            amount = *a;
        }
        if (in.keepHistory) {
            // The copy keeps the standard's other fields; amount, month and set date alone differ.
            PayStandard next = *from;
            next.amount = amount;
            next.month = in.month;
            next.setDate = in.today;
            // A refusal here leaves before the commit, even when earlier members have already been
            // written.
            if (QString r = setStandardFrom(db, m, next); !r.isEmpty())
                return r;
        } else {
            correctStandard(db, m, from->id, amount);
        }
        // Counts members written, even where the new amount equals the old; skipped ones are left
        // out.
        ++done;
    }
    t.commit();
    if (changed)
        *changed = done;
    return {};
}

} // namespace q::payroll
