/*
 * Moves a pay-sheet type's members in bulk to another pay structure and supplies what is needed to
 * prepare that: valid months, qualifying members, a structure's lines. adoptNewStructure() drives
 * the write in one transaction: it reads the lines, opens the memberships, works out the standards
 * to carry on, ends the old ones and hands the new rows to moveToStructure(). What stands must be
 * read before it is ended, and the new rows added after. A refusal returns its text before the
 * commit.
 */
#include "payroll/paysettings/AdjustmentRules.h"

#include "core/Dates.h"
#include "payroll/items/StructureInForce.h"

#include <QSet>

namespace q::payroll {

namespace {

// The list keeps first-seen order while the set tells what was seen. Values are compared trimmed,
// and blank fields together give one empty entry.
QStringList distinctOf(const std::vector<PayMemberRef>& members, QString PayMemberRef::*field)
{
    QStringList out;
    QSet<QString> seen;
    for (const PayMemberRef& m : members) {
        const QString v = (m.*field).trimmed();
        if (!seen.contains(v)) {
            seen.insert(v);
            out << v;
        }
    }
    return out;
}

bool hasTrimmed(const QStringList& list, const QString& value)
{
    const QString v = value.trimmed();
    for (const QString& s : list)
        if (s.trimmed() == v)
            return true;
    return false;
}

} // namespace

// With inForceOnly any end date drops a line, even one still ahead. Lines sharing a 顺序 fall back
// on ID, so their order is stable.
std::vector<StandardLine> structureStandardLines(Db& db, qint64 structureId, bool inForceOnly)
{
    QString sql =
        QStringLiteral("SELECT 项目编号, 项目名称, 金额, 发放日期, 显示项, 应发项, 计税项, 扣项, 参数项, "
                       "公式, 精度, 顺序 FROM 工资结构明细 WHERE 结构ID = ?");
    if (inForceOnly)
        sql += QStringLiteral(" AND 终止日期 IS NULL");
    sql += QStringLiteral(" ORDER BY 顺序, ID");
    Query q(db, sql, {structureId});
    std::vector<StandardLine> lines;
    while (q.next()) {
        StandardLine l;
        l.code = q.str(0);
        l.name = q.str(1);
        l.amount = q.money(2);
        l.payDay = q.integer(3);
        l.shown = q.integer(4) != 0;
        l.gross = q.integer(5) != 0;
        l.taxable = q.integer(6) != 0;
        l.deduction = q.integer(7) != 0;
        l.parameter = q.integer(8) != 0;
        l.formula = q.str(9).trimmed();
        l.precision = q.str(10).trimmed();
        if (l.precision.isEmpty())
            l.precision = QStringLiteral("分");
        l.order = q.integer(11);
        lines.push_back(l);
    }
    return lines;
}

// Only 0 to 9 pass, not the digits of other scripts. "202413" gets through the digit test and is
// turned down by fromMonthKey().
bool isPayMonth(const QString& text)
{
    if (text.size() != 6)
        return false;
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return fromMonthKey(text).isValid();
}

QStringList distinctPosts(const std::vector<PayMemberRef>& members)
{
    return distinctOf(members, &PayMemberRef::postName);
}

QStringList distinctCategories(const std::vector<PayMemberRef>& members)
{
    return distinctOf(members, &PayMemberRef::categoryName);
}

std::vector<PayMemberRef> adjustmentCandidates(const std::vector<PayMemberRef>& members,
                                               const CandidateFilter& f)
{
    std::vector<PayMemberRef> out;
    for (const PayMemberRef& m : members) {
        // The structure text is compared untrimmed, unlike post and category. Without
        // structureOnly, an empty selection of posts or of categories lets no member through.
        if (m.structureText != f.structureText)
            continue;
        if (!f.structureOnly &&
            (!hasTrimmed(f.posts, m.postName) || !hasTrimmed(f.categories, m.categoryName)))
            continue;
        out.push_back(m);
    }
    return out;
}

AdjustmentStructure readAdjustmentStructure(Db& db, qint64 structureId)
{
    AdjustmentStructure s;
    s.dailyWageFormula =
        db.scalar(QStringLiteral("SELECT 日工资计算公式 FROM 工资结构 WHERE ID = ?"), {structureId})
            .toString();
    s.items = structureStandardLines(db, structureId, false);
    return s;
}

// An id without a membership or without a recorded average gets no entry, which keeps it apart
// from an average of zero.
QHash<qint64, Money> lastYearAverages(Db& db, const std::vector<qint64>& ids)
{
    QHash<qint64, Money> out;
    for (qint64 id : ids)
        if (const auto m = payMembership(db, id); m && m->lastYearAverage)
            out.insert(id, *m->lastYearAverage);
    return out;
}

QStringList skillGrades(Db& db)
{
    QStringList out;
    Query q(db, QStringLiteral(
                    "SELECT DISTINCT 技能等级 FROM 员工档案 WHERE 技能等级 IS NOT NULL ORDER BY 技能等级"));
    while (q.next())
        out << q.str(0);
    return out;
}

namespace {

// A structure line's settings a standard takes: pay day, flags, formula, precision and order.
void takeLineSettings(PayStandard& s, const StandardLine& l)
{
    // Amount and name are not taken here: standardRow() sets them itself, and a kept standard's
    // successor holds on to its own.
    s.payDay = l.payDay;
    s.shown = l.shown;
    s.taxable = l.taxable;
    s.gross = l.gross;
    s.parameter = l.parameter;
    s.deduction = l.deduction;
    s.formula = l.formula;
    s.precision = l.precision;
    s.order = l.order;
}

// The member's standards an adoption keeping same items keeps standing, by item: the one in
// force in the month; for an item he has no standard of from the month or before, his first one
// dated after it (the first standards of a membership begun after the month, such as a move's
// copy): his own amount, which the new structure's line would otherwise replace.
QHash<QString, PayStandard> keptStandards(Db& db, qint64 membership, const QString& month)
{
    QHash<QString, PayStandard> kept;
    for (PayStandard& s : standardsInForce(db, membership, fromMonthKey(month)))
        kept.insert(s.itemCode, std::move(s));
    // Ended standards count here too: for 202405, an item ended in 202403 and begun again in
    // 202408 is not kept, so it gets the line's amount.
    QSet<QString> before;
    for (const PayStandard& s : everyStandardOf(db, membership))
        if (s.month <= month)
            before.insert(s.itemCode);
    // By item, then month: the first of each item.
    for (PayStandard& s : laterChanges(db, membership, {}, month))
        if (!before.contains(s.itemCode) && !kept.contains(s.itemCode))
            kept.insert(s.itemCode, std::move(s));
    return kept;
}

} // namespace

PayStandard standardRow(const PayChange& m, const StandardLine& l, const QString& month, const QDate& setOn)
{
    PayStandard s;
    s.membershipId = m.id();
    s.staffNo = m.membership().staffNo;
    s.itemCode = l.code;
    s.itemName = l.name;
    s.amount = l.amount;
    takeLineSettings(s, l);
    if (s.precision.isEmpty())
        s.precision = QStringLiteral("分");
    s.month = month;
    s.setDate = setOn;
    return s;
}

// Adds the rows before touching any structure, so a refusal from addStandards() leaves the
// memberships' structure as it was. The commit is the caller's.
QString moveToStructure(Db& db, const std::vector<PayChange>& members, const QString& structureText,
                        const QString& month, const std::vector<PayStandard>& rows, std::vector<qint64>* ids)
{
    if (QString refused = addStandards(db, members, rows); !refused.isEmpty())
        return refused;
    std::vector<qint64> moved;
    for (const PayChange& m : members) {
        setStructureFrom(db, m, structureText, month);
        moved.push_back(m.id());
    }
    if (ids)
        *ids = std::move(moved);
    return {};
}

QString adoptNewStructure(Db& db, const AdoptionInput& in, std::vector<qint64>* treated)
{
    if (!isPayMonth(in.month))
        return kAdjustMonthInvalid;
    if (in.structureId == 0 || in.structureText.trimmed().isEmpty())
        return kChooseNewStructure;
    Transaction t(db);
    const std::vector<StandardLine> lines = structureStandardLines(db, in.structureId, true);
    if (lines.empty())
        return kNewStructureWithoutItems;
    if (in.memberships.empty())
        return {};
    std::vector<PayChange> members;
    if (QString r = openPayChanges(db, in.payTypeCode, in.memberships, in.month, false, &members); !r.isEmpty())
        return r;
    if (members.empty())
        return kNoMemberTreated;

    // Keeping same items, the standards kept standing on the new structure's lines: a later one
    // among them is carried on by its successor, not ended, so the question leaves it out.
    QHash<qint64, QHash<QString, PayStandard>> keptOf;
    QSet<qint64> keptIds;
    if (in.keepSameItems)
        for (const PayChange& m : members) {
            QHash<QString, PayStandard>& kept = keptOf[m.id()];
            kept = keptStandards(db, m.id(), in.month);
            // Only items the new structure also has are carried on; a later change of an item it
            // lacks stays in the question.
            for (const StandardLine& l : lines)
                if (const auto k = kept.constFind(l.code); k != kept.cend())
                    keptIds.insert(k->id);
        }
    // For 202405, with an item in force since 202401 and changed again from 202408, the first is
    // kept and the second asked about. No write has happened yet, so handing back the question
    // leaves the members untouched.
    if (!in.endLaterChanges) {
        std::vector<PayStandard> later;
        for (const PayChange& m : members)
            for (PayStandard& c : laterChanges(db, m.id(), {}, in.month))
                if (!keptIds.contains(c.id))
                    later.push_back(std::move(c));
        if (!later.empty())
            return laterChangesQuestion(later);
    }
    const QDate start = fromMonthKey(in.month);
    std::vector<PayStandard> rows;
    for (const PayChange& m : members) {
        const QHash<QString, PayStandard> kept = keptOf.value(m.id());
        // The new rows are still only in memory here. Run after they were added, this would end
        // them too, as they begin in the same month.
        endStandardsFrom(db, m, start);
        for (const StandardLine& l : lines) {
            // With month 202405 and a line of 2500, a member holding the item at 3000 since 202401
            // goes on with 3000; when same items are not kept, the map is empty and he gets 2500.
            // A first standard of 500 from 202407 is brought forward to 202405.
            const auto k = kept.constFind(l.code);
            if (k == kept.cend()) {
                rows.push_back(standardRow(m, l, in.month, in.today));
                continue;
            }
            // Its successor: its amount, name, print flag, description and remark; the line's
            // pay day, flags, formula, precision and order.
            PayStandard s = *k;
            // The copy still carries the old row's id and end; both are cleared so that it goes in
            // as a separate, open standard.
            s.id = 0;
            takeLineSettings(s, l);
            s.month = in.month;
            s.setDate = in.today;
            s.end = {};
            rows.push_back(std::move(s));
        }
    }
    std::vector<qint64> moved;
    if (QString r = moveToStructure(db, members, in.structureText, in.month, rows, &moved); !r.isEmpty())
        return r;
    t.commit();
    if (treated)
        *treated = moved;
    return {};
}

} // namespace q::payroll
