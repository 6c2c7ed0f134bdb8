#include "payroll/paysettings/SingleItemRules.h"

#include "core/Codes.h"
#include "core/Dates.h"

namespace q::payroll {

namespace {

Money roundedByIndex(Money m, int precision, bool* ok)
{
    static constexpr int kPlaces[] = {2, 1, 0};
    *ok = precision >= 0 && precision <= 2;
    return *ok ? m.rounded(kPlaces[precision]) : m;
}

Money withLimits(const SingleItemSettings& s, Money amount)
{
    if (!s.upperLimit.isZero() && s.upperLimit < amount)
        amount = s.upperLimit;
    // the lower limit comes last and wins over the upper one
    if (!s.lowerLimit.isZero() && s.lowerLimit > amount)
        amount = s.lowerLimit;
    return amount;
}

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
            n = today.year() - from.year();
        } else if (!f.skillGrade) {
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
        return withLimits(s, base * s.percent / Decimal::whole(100) + addend);
    }
    case SingleItemRule::FixedIncrement:
        return f.current + s.increment;
    case SingleItemRule::None:
        break;
    }
    return f.current;
}

} // namespace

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

Money grossStandard(Db& db, qint64 membershipId)
{
    Money sum;
    Query q(db,
            QStringLiteral(
                "SELECT 金额, 扣项 FROM 工资福利待遇 WHERE 对应ID = ? AND 应发项 = 1 AND 终止日期 IS NULL"),
            {membershipId});
    while (q.next())
        sum += q.integer(1) == 1 ? -q.money(0) : q.money(0);
    return sum;
}

Money openAmount(Db& db, qint64 membershipId, const QString& itemCode)
{
    Query q(db,
            QStringLiteral(
                "SELECT 金额 FROM 工资福利待遇 WHERE 对应ID = ? AND 项目编号 = ? AND 终止日期 IS NULL"),
            {membershipId, itemCode});
    return q.next() ? q.money(0) : Money();
}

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
    const std::vector<LockedMembership> members =
        lockOpenMemberships(db, in.payTypeCode, in.memberships, in.today);
    if (members.empty())
        return kNoMemberTreated;
    static const QString kColumns = QStringLiteral(
        "ID, 对应ID, 员工编号, 项目编号, 项目名称, 金额, 执行年月, 设置日期, 终止日期, 发放日期, 打印, "
        "计税项, 显示项, 应发项, 参数项, 公式, 说明, 扣项, 备注, 顺序, 精度");
    QString openRowSql =
        QStringLiteral("SELECT %1 FROM 工资福利待遇 WHERE 对应ID = ? AND 项目编号 = ? AND 终止日期 IS NULL")
            .arg(kColumns);
    openRowSql += db.dialect().forUpdate();
    const bool readsRecords = !s.direct && s.rule == SingleItemRule::PerYear;
    const QDate start = fromMonthKey(in.month);
    int done = 0;
    std::vector<std::vector<QVariant>> copies;
    QStringList copyColumns = kColumns.split(QStringLiteral(", "));
    copyColumns.removeFirst(); // ID
    for (const LockedMembership& m : members) {
        std::vector<QVariant> row;
        Money current;
        {
            Query q(db, openRowSql, {m.id, in.itemCode});
            if (!q.next())
                continue; // no open standard of the item: nothing is created for him
            for (int c = 0; c < q.columnCount(); ++c)
                row.push_back(c == 5 ? QVariant::fromValue(q.money(c)) : q.value(c));
            current = q.money(5);
        }
        Money amount;
        if (s.direct) {
            amount = s.directAmount;
        } else {
            MemberFacts f;
            f.current = current;
            if (s.rule == SingleItemRule::Percentage) {
                if (s.percentageBase == kBaseGross)
                    f.gross = grossStandard(db, m.id);
                else if (s.percentageBase == kBaseLastYearAverage) {
                    Query q(db,
                            QStringLiteral("SELECT 去年平均工资 FROM 工资单类型对应员工 WHERE 对应ID = ?"),
                            {m.id});
                    if (q.next())
                        f.lastYearAverage = q.money(0);
                } else if (s.percentageBase != kBaseMinimum && s.percentageBase != kBaseMaximum)
                    f.baseItem = openAmount(db, m.id, codeOf(s.percentageBase));
            }
            if (readsRecords) {
                Query q(
                    db,
                    QStringLiteral("SELECT 参加工作日期, 入职日期, 技能等级 FROM 员工档案 WHERE 工号 = ?"),
                    {m.staffNo});
                if (!q.next())
                    continue; // no record: the rule cannot be applied to him
                f.workStart = q.date(0);
                f.entryDate = q.date(1);
                if (!q.isNull(2))
                    f.skillGrade = q.str(2);
            }
            const std::optional<Money> a = ruleAmount(s, f, in.today);
            if (!a)
                continue;
            amount = *a;
        }
        const qint64 id = row[0].toLongLong();
        if (in.keepHistory) {
            endStandardsFrom(db, m.id, start, {in.itemCode});
            row.erase(row.begin());
            row[4] = QVariant::fromValue(amount);            // 金额
            row[5] = in.month;                               // 执行年月
            row[6] = in.today;                               // 设置日期
            row[7] = QVariant(QMetaType::fromType<QDate>()); // 终止日期: open
            copies.push_back(std::move(row));
        } else {
            db.exec(QStringLiteral("UPDATE 工资福利待遇 SET 金额 = ? WHERE ID = ?"),
                    {QVariant::fromValue(amount), id});
        }
        ++done;
    }
    if (!copies.empty())
        db.insertRows(QStringLiteral("工资福利待遇"), copyColumns, copies);
    t.commit();
    if (changed)
        *changed = done;
    return {};
}

} // namespace q::payroll
