#include "payroll/paysheet/PaySheetRules.h"

#include "attendance/approval/ApprovedMonth.h"

#include "payroll/items/AttendanceMappingRules.h"
#include "payroll/items/PayStandards.h"
#include "payroll/items/StructureInForce.h"
#include "payroll/paysheet/PaySheetWindowRules.h"

#include "core/Codes.h"
#include "core/ColumnBatch.h"
#include "core/Dates.h"
#include "core/FileReplacement.h"
#include "core/NewRowIds.h"
#include "core/RowCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextStream>

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

namespace q::payroll::paysheet {

namespace {

const QString kPaySheetTable = QStringLiteral("工资单");
// The header of a stored sheet saved again: its totals and remark, and one more save counted.
const QString kSavedHeader = QStringLiteral(
    "UPDATE 工资单 SET 金额 = ?, 实发金额 = ?, 说明 = ?, 修改次数 = 修改次数 + 1 WHERE 工资单编号 = ?");

// The header's state, read with the row locked until the transaction ends; empty when the sheet
// is gone. With `batch`, also the batch the stored sheet is of.
QString lockedState(Db& db, const QString& number, PaySheetKey* batch = nullptr)
{
    Query q(db,
            QStringLiteral("SELECT 提交审批日期, 审批日期, 审批通过, 工资单类别编号, 年月, 发放日期 FROM 工资单 "
                           "WHERE 工资单编号 = ?") +
                db.dialect().forUpdate(),
            {number});
    if (!q.next())
        return {};
    if (batch)
        *batch = {q.str(3).trimmed(), q.str(4).trimmed(), q.integer(5)};
    return sheetState(!q.isNull(0), !q.isNull(1), q.integer(2) != 0);
}

// The membership each person's income tax of the month is computed in, as the month's first
// sheet holding him found it (工资单月计税), by staff number: 0 where none of his memberships
// computed it then. Every later sheet of the month builds his rows by it: 计税 moved while part
// of a month is built moves from the next month on, and the month is taxed once. Where the kept
// membership pays no part of the month any more, the month's tax goes with the month's pay
// (payroll::monthTaxIn).
struct MonthTax
{
    qint64 kept = 0;    // as stored
    qint64 taxedIn = 0; // the membership his tax is computed in now
};
QHash<QString, MonthTax> monthTaxKept(Db& db, const QString& period)
{
    QHash<QString, MonthTax> out;
    for (Query q(db,
                 QStringLiteral("SELECT T.员工编号, T.对应ID, M.开始日期, M.终止日期 FROM 工资单月计税 T "
                                "LEFT JOIN %1 M ON M.对应ID = T.对应ID WHERE T.年月 = ?")
                     .arg(payroll::payMemberships()),
                 {period});
         q.next();) {
        const payroll::KeptMonthTax kept{q.isNull(1) ? 0 : q.value(1).toLongLong(),
                                         q.isNull(2) ? QDate() : q.date(2), q.isNull(3) ? QDate() : q.date(3)};
        out.insert(q.str(0), {kept.id, payroll::monthTaxIn(db, q.str(0), kept, period)});
    }
    return out;
}

QHash<QString, qint64> monthTaxMemberships(Db& db, const QString& period)
{
    QHash<QString, qint64> out;
    const QHash<QString, MonthTax> all = monthTaxKept(db, period);
    for (auto e = all.constBegin(); e != all.constEnd(); ++e)
        out.insert(e.key(), e.value().taxedIn);
    return out;
}

// Keeps, for each person of the sheet its month holds for the first time, the membership his tax
// is computed in: his row the sheet taxes, else his membership taking part in the month whose
// 计税 is ticked. A month whose tax the sheet taxes on the membership it went to from the kept
// one (monthTaxKept) keeps it there: a 计税 ticked since on another membership paying the month
// would otherwise take the month's tax from the row this sheet stored taxed. New sheets are saved
// one at a time (lockTableForNewCodes), so no other save keeps the same person's month meanwhile.
void keepMonthTaxMemberships(Db& db, const PaySheet& sheet)
{
    const QHash<QString, MonthTax> kept = monthTaxKept(db, sheet.period);
    std::map<QString, qint64> taxedOn; // staff number -> the membership, 0: none on this sheet
    for (const Member& m : sheet.members) {
        const auto k = kept.constFind(m.staffNo);
        if (k == kept.constEnd()) {
            qint64& id = taxedOn[m.staffNo];
            if (m.taxed)
                id = m.membershipId;
        } else if (m.taxed && m.membershipId == k->taxedIn && k->kept != k->taxedIn) {
            db.exec(QStringLiteral("UPDATE 工资单月计税 SET 对应ID = ? WHERE 员工编号 = ? AND 年月 = ?"),
                    {m.membershipId, m.staffNo, sheet.period});
        }
    }
    if (taxedOn.empty())
        return;
    // Whom this sheet taxes on none of his rows: the first membership of his taking part in the
    // month whose 计税 is ticked, read once for everyone.
    if (std::any_of(taxedOn.begin(), taxedOn.end(), [](const auto& e) { return e.second == 0; })) {
        const std::map<QString, payroll::FirstOfMonth> first = payroll::firstMembershipsOfMonth(db, sheet.period);
        for (auto& [staffNo, id] : taxedOn)
            if (id == 0) {
                const auto t = first.find(staffNo);
                if (t != first.end())
                    id = t->second.ticked;
            }
    }
    std::vector<std::vector<QVariant>> rows;
    rows.reserve(taxedOn.size());
    for (const auto& [staffNo, id] : taxedOn)
        rows.push_back({staffNo, sheet.period, id == 0 ? QVariant() : QVariant(id)});
    db.insertRows(QStringLiteral("工资单月计税"),
                  {QStringLiteral("员工编号"), QStringLiteral("年月"), QStringLiteral("对应ID")}, rows);
}

// A month no sheet holds a person in any more is his to tax by today's 计税 again.
void dropUnheldMonthTax(Db& db, const QString& period)
{
    db.exec(QStringLiteral("DELETE FROM 工资单月计税 WHERE 年月 = ? AND NOT EXISTS (SELECT 1 FROM 工资单明细 R "
                           "JOIN 工资单 S ON S.工资单编号 = R.工资单编号 WHERE S.年月 = 工资单月计税.年月 "
                           "AND R.员工编号 = 工资单月计税.员工编号)"),
            {period});
}

// The memberships of the type that count for the month: with a pay structure in force in the
// month, open or ended in the month or later. `alias` is the membership table's alias in the
// statement; the values of its marks are appended to `params`.
QString membershipsOfMonth(Db& db, const QString& alias, const QString& typeCode, const QString& period,
                           std::vector<QVariant>& params)
{
    params.push_back(typeCode);
    const QString structure = payroll::structureInForceSql(db, alias, period, params);
    params.push_back(period);
    return QStringLiteral("%1.工资单类型编号 = ? AND %3 IS NOT NULL AND (%1.终止日期 IS NULL OR %2 >= ?)")
        .arg(alias, db.dialect().monthKey(alias + QStringLiteral(".终止日期")), structure);
}

// The pay rows of the month on sheets of other types of the people who have a row of this
// sheet's type: where their attendance lines of other posts are paid (placeAttendance).
std::vector<PayRowElsewhere> payRowsElsewhere(Db& db, const PaySheet& sheet)
{
    std::vector<PayRowElsewhere> out;
    if (sheet.members.empty())
        return out;
    const Dialect d = db.dialect();
    std::vector<QVariant> params{sheet.typeCode};
    QString sql = QStringLiteral("SELECT O.员工编号, O.岗位编号, O.对应ID, O.计税 FROM %4 O "
                                 "WHERE O.工资单类型编号 <> ? AND %3 IS NOT NULL "
                                 "AND (O.终止日期 IS NULL OR %1 >= ?) AND %2 <= ? "
                                 "AND O.员工编号 IN (SELECT M.员工编号 FROM %4 M WHERE ")
                      .arg(d.monthKey(QStringLiteral("O.终止日期")), d.monthKey(QStringLiteral("O.开始日期")),
                           payroll::structureInForceSql(db, QStringLiteral("O"), sheet.period, params),
                           payroll::payMemberships());
    params.insert(params.end(), {sheet.period, sheet.period});
    sql += membershipsOfMonth(db, QStringLiteral("M"), sheet.typeCode, sheet.period, params) + QStringLiteral(")");
    Query q(db, sql, params);
    // Taxed as the month's first sheet found him, as this sheet's own rows are (buildPaySheet).
    const QHash<QString, qint64> monthTax = monthTaxMemberships(db, sheet.period);
    while (q.next()) {
        const qint64 id = q.value(2).toLongLong();
        const auto kept = monthTax.constFind(q.str(0));
        out.push_back({q.str(0), q.str(1), id, kept != monthTax.constEnd() ? kept.value() == id : q.integer(3) != 0});
    }
    return out;
}

QString quotedText(const QString& s)
{
    QString t = s;
    return QLatin1Char('\'') + t.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

Money sheetGross(const PaySheet& sheet)
{
    Money sum;
    for (const Member& m : sheet.members)
        sum += m.gross;
    return sum;
}

Money sheetNet(const PaySheet& sheet)
{
    Money sum;
    for (const Member& m : sheet.members)
        sum += m.net;
    return sum;
}

// Inserts the member rows and their items of the sheet under `number` and keeps their new keys.
// A row's 入卡金额 is what the sheet pays to the card (all of the net with 全部入卡): the
// disbursement shows it and finance pays it from there.
void insertRows(Db& db, PaySheet& sheet, const QString& number)
{
    ColumnBatch rows({{QStringLiteral("工资单编号"), ColumnBatch::Text},
                      {QStringLiteral("工资结构"), ColumnBatch::Text},
                      {QStringLiteral("对应ID"), ColumnBatch::Integer},
                      {QStringLiteral("部门编号"), ColumnBatch::Text},
                      {QStringLiteral("岗位编号"), ColumnBatch::Text},
                      {QStringLiteral("员工编号"), ColumnBatch::Text},
                      {QStringLiteral("姓名"), ColumnBatch::Text},
                      {QStringLiteral("应发金额"), ColumnBatch::Amount},
                      {QStringLiteral("实发金额"), ColumnBatch::Amount},
                      {QStringLiteral("入卡金额"), ColumnBatch::Amount},
                      {QStringLiteral("实际入卡金额"), ColumnBatch::Amount},
                      {QStringLiteral("卡号"), ColumnBatch::Text},
                      {QStringLiteral("全部入卡"), ColumnBatch::Integer},
                      {QStringLiteral("划账金额"), ColumnBatch::Amount},
                      {QStringLiteral("对方账号"), ColumnBatch::Text},
                      {QStringLiteral("单位名称"), ColumnBatch::Text},
                      {QStringLiteral("外籍"), ColumnBatch::Integer},
                      {QStringLiteral("计税"), ColumnBatch::Integer}});
    rows.reserve(sheet.members.size());
    size_t itemCount = 0;
    for (int m = 0; m < sheet.size(); ++m) {
        const Member& p = sheet.members[static_cast<size_t>(m)];
        rows.add()
            .text(number)
            .text(p.structure)
            .integer(p.membershipId)
            .text(p.deptCode)
            .text(p.postCode)
            .text(p.staffNo)
            .text(p.name)
            .money(p.gross)
            .money(p.net)
            .money(p.actualCard) // 入卡金额: what the sheet pays to the card, as the grid shows it
            .money(p.actualCard)
            .text(p.cardNo)
            .integer(p.allToCard ? 1 : 0)
            .money(p.transferAmount)
            .text(p.account)
            .text(p.payee)
            .integer(p.foreign ? 1 : 0)
            .integer(p.taxed ? 1 : 0); // the row keeps whether it was taxed, as the membership said then
        itemCount += sheet.record(m).items.size();
    }
    if (rows.rows() == 0)
        return;
    const std::vector<qint64> rowIds =
        insertBatchReturningIds(db, QStringLiteral("工资单明细"), QStringLiteral("明细ID"), std::move(rows));

    ColumnBatch items({{QStringLiteral("明细ID"), ColumnBatch::Integer},
                       {QStringLiteral("工资单编号"), ColumnBatch::Text},
                       {QStringLiteral("部门编号"), ColumnBatch::Text},
                       {QStringLiteral("岗位编号"), ColumnBatch::Text},
                       {QStringLiteral("员工编号"), ColumnBatch::Text},
                       {QStringLiteral("工资项目编号"), ColumnBatch::Text},
                       {QStringLiteral("工资项目名称"), ColumnBatch::Text},
                       {QStringLiteral("基础金额"), ColumnBatch::Amount},
                       {QStringLiteral("金额"), ColumnBatch::Amount},
                       {QStringLiteral("计税项"), ColumnBatch::Integer},
                       {QStringLiteral("扣项"), ColumnBatch::Integer},
                       {QStringLiteral("显示项"), ColumnBatch::Integer},
                       {QStringLiteral("应发项"), ColumnBatch::Integer},
                       {QStringLiteral("参数项"), ColumnBatch::Integer},
                       {QStringLiteral("公式"), ColumnBatch::Text},
                       {QStringLiteral("精度"), ColumnBatch::Text},
                       {QStringLiteral("序"), ColumnBatch::Integer}});
    items.reserve(itemCount);
    for (int m = 0; m < sheet.size(); ++m) {
        Member& p = sheet.members[static_cast<size_t>(m)];
        p.rowId = rowIds[static_cast<size_t>(m)];
        // New item rows: their keys are read when an in-place save needs them (resolveItemIds).
        for (ItemInfo& info : p.items)
            info.rowId = 0;
        const auto& entries = sheet.record(m).items;
        for (size_t i = 0; i < entries.size(); ++i) {
            const payroll::formula::PayItemEntry& e = entries[i];
            const ItemInfo& info = p.items[i];
            items.add()
                .integer(p.rowId)
                .text(number)
                .text(p.deptCode)
                .text(p.postCode)
                .text(p.staffNo)
                .text(e.code)
                .text(e.name)
                .money(info.base)
                .money(e.amount)
                .integer(info.taxable ? 1 : 0)
                .integer(info.deduction ? 1 : 0)
                .integer(info.shown ? 1 : 0)
                .integer(info.gross ? 1 : 0)
                .integer(info.parameter ? 1 : 0)
                .text(e.formula.isNull() ? QStringLiteral("") : e.formula)
                .text(e.precision)
                .integer(static_cast<qint64>(i));
        }
    }
    if (items.rows() == 0)
        return;
    // The items' own keys are read only when an in-place save needs them (resolveItemIds).
    db.insertBatch(QStringLiteral("工资单项目明细"), items);
}

// The stored keys of the sheet's items, by member row and slot, read inside the saving
// transaction whatever the members held before (a re-fetched save gave the rows new keys and their
// items too). False when a member row or one of its items is not stored under the sheet: an
// in-place save would not write it, so it writes nothing.
bool resolveItemIds(Db& db, PaySheet& sheet, const QString& number)
{
    QHash<qint64, int> memberOfRow;
    for (int m = 0; m < sheet.size(); ++m) {
        Member& p = sheet.members[static_cast<size_t>(m)];
        memberOfRow.insert(p.rowId, m);
        for (ItemInfo& info : p.items)
            info.rowId = 0;
    }
    ColumnBatch ids({{QStringLiteral("明细ID"), ColumnBatch::Integer},
                     {QStringLiteral("ID"), ColumnBatch::Integer},
                     {QStringLiteral("序"), ColumnBatch::Integer}});
    db.readBatch(QStringLiteral("SELECT R.明细ID, I.ID, I.序 FROM 工资单明细 R "
                                "LEFT JOIN 工资单项目明细 I ON I.明细ID = R.明细ID WHERE R.工资单编号 = ?"),
                 {number}, ids);
    std::vector<bool> stored(sheet.members.size());
    for (size_t r = 0; r < ids.rows(); ++r) {
        const int m = memberOfRow.value(ids.number(0, r), -1);
        if (m < 0)
            continue;
        stored[static_cast<size_t>(m)] = true;
        if (ids.isNull(1, r))
            continue;
        std::vector<ItemInfo>& items = sheet.members[static_cast<size_t>(m)].items;
        const qint64 slot = ids.number(2, r);
        if (slot >= 0 && slot < static_cast<qint64>(items.size()))
            items[static_cast<size_t>(slot)].rowId = ids.number(1, r);
    }
    for (size_t m = 0; m < sheet.members.size(); ++m) {
        if (!stored[m])
            return false;
        for (const ItemInfo& info : sheet.members[m].items)
            if (info.rowId == 0)
                return false;
    }
    return true;
}

// Writes every row's money and bank columns and every item amount of a stored sheet in place.
void updateRows(Db& db, const PaySheet& sheet)
{
    ColumnBatch rows({{QStringLiteral("明细ID"), ColumnBatch::Integer},
                      {QStringLiteral("应发金额"), ColumnBatch::Amount},
                      {QStringLiteral("实发金额"), ColumnBatch::Amount},
                      {QStringLiteral("入卡金额"), ColumnBatch::Amount},
                      {QStringLiteral("实际入卡金额"), ColumnBatch::Amount},
                      {QStringLiteral("卡号"), ColumnBatch::Text},
                      {QStringLiteral("单位名称"), ColumnBatch::Text},
                      {QStringLiteral("对方账号"), ColumnBatch::Text},
                      {QStringLiteral("划账金额"), ColumnBatch::Amount}});
    ColumnBatch items(
        {{QStringLiteral("ID"), ColumnBatch::Integer}, {QStringLiteral("金额"), ColumnBatch::Amount}});
    rows.reserve(sheet.members.size());
    for (int m = 0; m < sheet.size(); ++m) {
        const Member& p = sheet.members[static_cast<size_t>(m)];
        rows.add()
            .integer(p.rowId)
            .money(p.gross)
            .money(p.net)
            .money(p.actualCard) // 入卡金额: what the sheet pays to the card, as the grid shows it
            .money(p.actualCard)
            .text(p.cardNo)
            .text(p.payee)
            .text(p.account)
            .money(p.transferAmount);
        const auto& entries = sheet.record(m).items;
        for (size_t i = 0; i < entries.size(); ++i)
            if (p.items[i].rowId != 0)
                items.add().integer(p.items[i].rowId).money(entries[i].amount);
    }
    if (rows.rows() > 0)
        db.updateBatch(QStringLiteral("工资单明细"), QStringLiteral("明细ID"), rows);
    if (items.rows() > 0)
        db.updateBatch(QStringLiteral("工资单项目明细"), QStringLiteral("ID"), items);
}

// The in-place save as statements for reading, one a line.
QString updateScript(const PaySheet& sheet, const QString& number, const QString& remark)
{
    QString out;
    QTextStream s(&out);
    const QString crlf = QStringLiteral("\r\n");
    s << "Update 工资单 Set 金额=" << plainText(sheetGross(sheet))
      << ",实发金额=" << plainText(sheetNet(sheet))
      << ",说明=" << (remark.isEmpty() ? QStringLiteral("Null") : quotedText(remark))
      << " Where 工资单编号=" << quotedText(number) << crlf;
    for (int m = 0; m < sheet.size(); ++m) {
        const Member& p = sheet.members[static_cast<size_t>(m)];
        s << " Update 工资单明细 Set 应发金额 =" << plainText(p.gross) << ",实发金额 = " << plainText(p.net)
          << ",入卡金额 = " << plainText(p.actualCard) << ",实际入卡金额 = " << plainText(p.actualCard)
          << ",卡号 = " << quotedText(p.cardNo) << ",单位名称 = " << quotedText(p.payee)
          << ",对方账号 = " << quotedText(p.account) << ",划账金额 = " << plainText(p.transferAmount)
          << " Where 明细ID=" << p.rowId << crlf;
        for (const payroll::formula::PayItemEntry& e : sheet.record(m).items)
            s << " Update 工资单项目明细  Set 金额=" << plainText(e.amount)
              << " Where 工资项目编号 = " << quotedText(e.code) << " AND 明细ID=" << p.rowId << crlf;
    }
    s << crlf;
    return out;
}

// The approved attendance sheets the sheet under `number` was built from, as the sheet in hand
// holds them (PaySheet::attendanceSheets).
void keepAttendanceRead(Db& db, const PaySheet& sheet, const QString& number)
{
    db.exec(QStringLiteral("DELETE FROM 工资单考勤表 WHERE 工资单编号 = ?"), {number});
    std::vector<std::vector<QVariant>> rows;
    for (const QString& read : sheet.attendanceSheets)
        rows.push_back({number, read});
    if (!rows.empty())
        db.insertRows(QStringLiteral("工资单考勤表"), {QStringLiteral("工资单编号"), QStringLiteral("考勤表编号")},
                      rows);
}

// The file holds pay and bank data: written as every user file is, its owner's alone from its
// creation on (also where it replaces a file others could read); a failure leaves the file that
// was there whole.
void writeOwnerOnly(const QString& path, const QString& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    // A copy for reading only: its failure does not undo the save.
    replaceFile(path, text.toUtf8(), FileMode::OwnerOnly);
}

} // namespace

QString PaySheetKey::batchDate() const
{
    return period + QStringLiteral("%1").arg(payDay, 2, 10, QLatin1Char('0'));
}

QString sheetState(bool submitted, bool decided, bool approved)
{
    if (!submitted)
        return kUnsubmitted;
    if (!decided)
        return kInApproval;
    return approved ? kApproved : kRejected;
}

QString storedSheetState(Db& db, const QString& number)
{
    Query q(db, QStringLiteral("SELECT 提交审批日期, 审批日期, 审批通过 FROM 工资单 WHERE 工资单编号 = ?"),
            {number});
    if (!q.next())
        return {};
    return sheetState(!q.isNull(0), !q.isNull(1), q.integer(2) != 0);
}

QString newSheetRefusal(Db& db, const PaySheetKey& key)
{
    Query q(db,
            QStringLiteral(
                "SELECT 提交审批日期, 审批日期, 审批通过 FROM 工资单 WHERE 工资单类别编号 = ? AND 年月 = ? "
                "AND 发放日期 = ? AND 作废日期 IS NULL ORDER BY ID"),
            {key.typeCode, key.period, key.payDay});
    while (q.next()) {
        const QString state = sheetState(!q.isNull(0), !q.isNull(1), q.integer(2) != 0);
        if (state == kUnsubmitted)
            return kUnsubmittedExists;
        if (state == kInApproval)
            return kInApprovalExists;
        if (state == kApproved)
            return kApprovedExists;
    }
    return {};
}

void loadParamsAndAttendance(Db& db, PaySheet& sheet)
{
    using payroll::formula::PersonParams;
    sheet.context.payMonth = PaySheet::monthOf(sheet.period);
    payroll::formula::setLastPayMonth(sheet.context.payMonth); // {月份} of the pay overview from now on
    // 工龄 and 年龄 count calendar years, 司龄 month boundaries, each up to the month the sheet
    // pays, so that a sheet built or fetched again later pays what it paid; days do not count, so
    // the month's first day stands for it (a pay day beyond the month's end makes no date). A
    // date the record lacks counts 0.
    const QDate payMonthStart = fromMonthKey(sheet.period.left(6));

    // 最低工资 of a structure with items on the sheet's pay day (Null reads as 0); a member of a
    // structure without any has none.
    QHash<QString, Money> minimumWage;
    {
        Query q(db,
                QStringLiteral("SELECT S.结构编号, S.最低工资 FROM 工资结构 S WHERE EXISTS (SELECT 1 FROM "
                               "工资结构明细 L WHERE L.结构ID = S.ID AND L.发放日期 = ?)"),
                {sheet.payDay});
        while (q.next())
            minimumWage.insert(q.str(0), q.money(1));
    }
    sheet.context.personnelParams.clear();
    std::vector<QVariant> params;
    QString sql =
        QStringLiteral("SELECT E.工号, P.岗位类别代号, C.类别编号, %1, E.参加工作日期, E.出生日期, E.入职日期, "
                       "E.职称, E.学历, E.户口类型, M.日工资, M.去年平均工资, M.对应ID "
                       "FROM 员工档案 E JOIN %2 M ON E.工号 = M.员工编号 "
                       "JOIN 岗位信息new P ON M.岗位编号 = P.岗位代号 "
                       "JOIN 员工类别 C ON M.员工类别 = C.类别名称 WHERE ")
            .arg(payroll::structureInForceSql(db, QStringLiteral("M"), sheet.period, params),
                 payroll::payMemberships());
    sql += membershipsOfMonth(db, QStringLiteral("M"), sheet.typeCode, sheet.period, params) +
           QStringLiteral(" ORDER BY M.对应ID");
    Query q(db, sql, params);
    while (q.next()) {
        PersonParams p;
        p.staffNo = q.str(0);
        p.postCategory = q.str(1);
        p.employeeCategory = q.str(2);
        const auto wage = minimumWage.constFind(structureCodeOf(q.str(3)));
        if (wage != minimumWage.constEnd())
            p.minimumWage = plainText(*wage);
        const auto since = [&](int column) { return q.isNull(column) ? payMonthStart : q.date(column); };
        p.workYears = Decimal::whole(payroll::formula::calendarYears(since(4), payMonthStart));
        p.age = Decimal::whole(payroll::formula::calendarYears(since(5), payMonthStart));
        p.seniorityMonths = Decimal::whole(payroll::formula::calendarMonths(since(6), payMonthStart));
        p.title = q.str(7);
        p.education = q.str(8);
        p.householdType = q.str(9);
        if (!q.isNull(10))
            p.dailyWage = q.money(10);
        p.lastYearAverageWage = q.money(11); // Null reads as 0
        p.membershipId = q.value(12).toLongLong();
        sheet.context.personnelParams.push_back(std::move(p));
    }

    // Only approved attendance sheets of the month count, read through attendance's own reader
    // (attendance/approval/ApprovedMonth.h), line by line, for the staff of the month's
    // memberships. Each record keeps the post of its sheet line: it is paid on the row of that
    // post (placeAttendance).
    sheet.context.attendance.clear();
    std::set<QString> members;
    std::vector<QVariant> memberParams;
    const QString ofMonth = membershipsOfMonth(db, QStringLiteral("M"), sheet.typeCode, sheet.period, memberParams);
    for (Query m(db, QStringLiteral("SELECT M.员工编号 FROM %1 M WHERE ").arg(payroll::payMemberships()) + ofMonth,
                 memberParams);
         m.next();)
        members.insert(m.str(0));
    std::vector<attendance::ApprovedLine> lines = attendance::approvedMonthAttendance(db, sheet.period);
    std::erase_if(lines, [&](const attendance::ApprovedLine& l) { return !members.count(l.staffNo); });
    sheet.attendanceSheets.clear();
    for (const attendance::ApprovedLine& l : lines)
        if (!sheet.attendanceSheets.contains(l.sheetNumber))
            sheet.attendanceSheets << l.sheetNumber;
    // How each attendance item, and the two quantities below, are paid: every mapping row in
    // turn, or once unmapped.
    struct Mapping
    {
        QString formula, payItemCode, precision, structureCode;
    };
    QHash<QString, std::vector<Mapping>> mappings;
    for (Query w(db, QStringLiteral("SELECT 考勤项目编号, 设定公式, 工资项目编号, 精度, 结构编号 FROM "
                                    "工资项目对应考勤项目 ORDER BY ID"));
         w.next();)
        mappings[w.str(0)].push_back({w.str(1), w.str(2), w.str(3), w.str(4)});
    const std::vector<Mapping> unmapped{{}};
    const auto record = [&](const attendance::ApprovedLine& l, const QString& code, const Decimal& quantity) {
        const auto found = mappings.constFind(code);
        for (const Mapping& m : found == mappings.cend() ? unmapped : *found) {
            payroll::formula::AttendanceQuantity r;
            r.staffNo = l.staffNo;
            r.postCode = l.postCode;
            r.attendanceItemCode = code;
            r.quantity = quantity;
            r.formula = m.formula;
            r.payItemCode = m.payItemCode;
            r.precision = m.precision;
            r.structureCode = m.structureCode;
            sheet.context.attendance.push_back(std::move(r));
        }
    };
    for (const attendance::ApprovedLine& l : lines)
        for (const attendance::ApprovedQuantity& i : l.items)
            record(l, i.itemCode, i.quantity);
    // The two quantities the attendance mapping offers beside the attendance items, 出勤天数
    // ("0000", the days attended) and 出勤工时 ("1111", the hours attended), are no records: each
    // line gives them as attendance counts them, read like a record of that code.
    for (const attendance::ApprovedLine& l : lines)
        for (const auto& [code, quantity] :
             {std::pair{kAttendanceDaysQuantity.code, l.days}, std::pair{kAttendanceHoursQuantity.code, l.hours}})
            if (quantity)
                record(l, code, *quantity);
    placeAttendance(sheet, payRowsElsewhere(db, sheet));
}

PaySheet buildPaySheet(Db& db, const PaySheetKey& key)
{
    PaySheet sheet;
    sheet.typeCode = key.typeCode;
    sheet.period = key.period;
    sheet.payDay = key.payDay;
    const Dialect d = db.dialect();

    // The members, each read once (a membership, its department, post and employee are each one
    // row); their standards go straight onto their rows below.
    std::vector<QVariant> params;
    QString sql =
        QStringLiteral("SELECT M.对应ID, M.员工编号, E.姓名, M.部门编号, M.岗位编号, %1 AS 月工资结构, "
                       "M.全部入卡, M.入卡金额, "
                       "M.划账金额, M.单位名称, M.对方账号, M.卡号, E.外籍, M.计税 FROM %2 M "
                       "JOIN 职能部门new D ON M.部门编号 = D.职能部门编号 "
                       "JOIN 岗位信息new P ON M.岗位编号 = P.岗位代号 "
                       "JOIN 员工档案 E ON M.员工编号 = E.工号 WHERE ")
            .arg(payroll::structureInForceSql(db, QStringLiteral("M"), key.period, params),
                 payroll::payMemberships());
    sql += membershipsOfMonth(db, QStringLiteral("M"), key.typeCode, key.period, params) +
           QStringLiteral(" AND %1 <= ? ORDER BY 月工资结构, M.部门编号, M.岗位编号, M.对应ID")
               .arg(d.monthKey(QStringLiteral("M.开始日期")));
    params.push_back(key.period);
    std::vector<std::pair<Member, std::vector<payroll::formula::PayItemEntry>>> read;
    QHash<qint64, size_t> rowOf; // membership -> its place in `read`
    db.readEach(sql, params, 14, [&](ReadRow& q) {
        Member m;
        m.membershipId = q.integer(0);
        m.staffNo = q.ownText(1);
        m.name = q.ownText(2);
        m.deptCode = q.text(3);
        m.postCode = q.text(4);
        m.structure = q.text(5);
        m.allToCard = q.flag(6);
        m.cardAmount = Money::fromUnits(q.units(7)); // Null reads as 0
        m.actualCard = m.cardAmount;
        m.transferSet = m.transferAmount = Money::fromUnits(q.units(8));
        m.payee = q.text(9);
        m.account = q.text(10);
        m.cardNo = q.ownText(11);
        m.foreign = q.flag(12);
        m.taxed = q.flag(13);
        rowOf.insert(m.membershipId, read.size());
        read.emplace_back(std::move(m), std::vector<payroll::formula::PayItemEntry>());
    });

    // The standards of every member at once, each put on its member's row as read; a row's are
    // then put in order by 顺序 (unset last), then row: a server sorting some 200,000 wide rows
    // spills to disk. A standard of a membership not on the sheet is left out.
    struct StandardKey
    {
        bool unordered; // 顺序 not set
        qint64 order;
        qint64 id;
        bool operator<(const StandardKey& o) const
        {
            return std::tie(unordered, order, id) < std::tie(o.unordered, o.order, o.id);
        }
    };
    std::vector<std::vector<StandardKey>> keys(read.size());
    std::vector<QVariant> standardParams;
    const QString ofMonth = membershipsOfMonth(db, QStringLiteral("M"), key.typeCode, key.period, standardParams);
    const QString cents = QStringLiteral("分");
    qint64 lastId = 0;
    size_t last = read.size();
    payroll::eachStandardInForce(
        db, key.period, QStringLiteral("SELECT M.对应ID FROM %1 M WHERE ").arg(payroll::payMemberships()) + ofMonth,
        standardParams,
        {QStringLiteral("对应ID"), QStringLiteral("项目编号"), QStringLiteral("项目名称"), QStringLiteral("金额"),
         QStringLiteral("计税项"), QStringLiteral("显示项"), QStringLiteral("应发项"), QStringLiteral("参数项"),
         QStringLiteral("扣项"), QStringLiteral("公式"), QStringLiteral("精度"), QStringLiteral("顺序"),
         QStringLiteral("ID")},
        [&](ReadRow& r) {
            // A membership's standards mostly come together.
            if (const qint64 id = r.integer(0); last == read.size() || id != lastId) {
                lastId = id;
                last = rowOf.value(id, read.size());
            }
            if (last == read.size())
                return;
            // A Null reads as 0: only a 0 is asked whether it is one.
            const qint64 order = r.integer(11);
            keys[last].push_back({order == 0 && r.isNull(11), order, r.integer(12)});
            payroll::formula::PayItemEntry& e = read[last].second.emplace_back();
            e.code = r.text(1);
            e.name = r.text(2);
            e.amount = Money::fromUnits(r.units(3));
            e.formula = r.text(9); // a Null reads as the null text
            const QString& precision = r.text(10);
            e.precision = precision.isEmpty() ? cents : precision;
            ItemInfo& info = read[last].first.items.emplace_back();
            info.base = e.amount;
            info.taxable = r.integer(4) != 0;
            info.shown = r.integer(5) != 0;
            info.gross = r.integer(6) != 0;
            info.parameter = r.integer(7) != 0;
            info.deduction = r.integer(8) != 0;
        },
        key.payDay);
    for (size_t k = 0; k < read.size(); ++k) {
        auto& [m, entries] = read[k];
        const std::vector<StandardKey>& own = keys[k];
        if (!std::is_sorted(own.begin(), own.end())) {
            std::vector<size_t> order(own.size());
            for (size_t i = 0; i < order.size(); ++i)
                order[i] = i;
            std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return own[a] < own[b]; });
            std::vector<payroll::formula::PayItemEntry> sortedEntries;
            std::vector<ItemInfo> sortedItems;
            sortedEntries.reserve(order.size());
            sortedItems.reserve(order.size());
            for (const size_t i : order) {
                sortedEntries.push_back(std::move(entries[i]));
                sortedItems.push_back(m.items[i]);
            }
            entries = std::move(sortedEntries);
            m.items = std::move(sortedItems);
        }
        if (entries.size() > static_cast<size_t>(kMaxItems)) {
            entries.resize(static_cast<size_t>(kMaxItems));
            m.items.resize(static_cast<size_t>(kMaxItems));
        }
    }
    // A person his month holds already is taxed where its first sheet found him taxed.
    const QHash<QString, qint64> monthTax = monthTaxMemberships(db, key.period);
    for (auto& [m, entries] : read)
        if (const auto kept = monthTax.constFind(m.staffNo); kept != monthTax.constEnd())
            m.taxed = kept.value() != 0 && kept.value() == m.membershipId;
    // By structure, then departments with shorter codes first.
    for (const size_t r : shorterCodesFirst(
             read.size(), [&](size_t i) { return read[i].first.deptCode; },
             [&](size_t i) { return read[i].first.structure; }))
        sheet.addMember(std::move(read[r].first), std::move(read[r].second));
    loadParamsAndAttendance(db, sheet);
    return sheet;
}

TaxSettings readTaxSettings(Db& db)
{
    TaxSettings s;
    s.itemCode = readSetting(db, kTaxItemSetting).value.trimmed();
    s.allowance = Money::parse(readSetting(db, kTaxAllowanceSetting).value).value_or(Money());
    s.foreignAllowance = Money::parse(readSetting(db, kForeignTaxAllowanceSetting).value).value_or(Money());
    s.residents = taxBrackets(db, TaxGroup::Residents);
    s.foreigners = taxBrackets(db, TaxGroup::Foreigners);
    return s;
}

QHash<QString, Money> untaxedBonuses(Db& db, const QString& period)
{
    QHash<QString, Money> out;
    if (!db.tableExists(QStringLiteral("奖金单详细")))
        return out; // no bonus sheets in this database yet
    Query q(db,
            QStringLiteral("SELECT 员工编号, SUM(金额) FROM 奖金单详细 WHERE 计算所得税 = 1 AND 全年分摊 = 0 "
                           "AND 计税日期 IS NULL AND 日期 IS NOT NULL AND %1 <= ? GROUP BY 员工编号")
                .arg(db.dialect().monthKey(QStringLiteral("日期"))),
            {period});
    while (q.next())
        out.insert(q.str(0), q.money(1));
    return out;
}

KeptCorrections readKeptCorrections(Db& db, const QString& typeCode, const QString& batchDate)
{
    // The batch's own corrections, and those kept on another type's sheet of the batch's date
    // for a membership a post move carried onto a post of this type: a correction follows its
    // membership's copy whatever type pays the copy.
    struct Kept
    {
        QString type;
        ItemCorrection item;
        std::optional<CardCorrection> card;
    };
    std::vector<Kept> read;
    {
        Query q(db,
                QStringLiteral("SELECT 工号, 工资项目, 值, 对应ID, 工资单类别 FROM 工资修改值 WHERE 日期 = ? "
                               "AND (工资单类别 = ? OR 对应ID IS NOT NULL) ORDER BY ID"),
                {batchDate, typeCode});
        while (q.next())
            read.push_back({q.str(4),
                            {q.str(0), q.str(1), q.money(2), q.isNull(3) ? 0 : q.value(3).toLongLong()},
                            std::nullopt});
    }
    Query q(db,
            QStringLiteral(
                "SELECT 工号, 入卡金额, 卡号, 单位名称, 对方账号, 划账金额, 对应ID, 工资单类别 FROM "
                "工资入卡划账信息修改 WHERE 日期 = ? AND (工资单类别 = ? OR 对应ID IS NOT NULL) ORDER BY ID"),
            {batchDate, typeCode});
    while (q.next()) {
        CardCorrection c;
        c.staffNo = q.str(0);
        if (!q.isNull(1))
            c.cardAmount = q.money(1);
        if (!q.isNull(2))
            c.cardNo = q.str(2);
        if (!q.isNull(3))
            c.payee = q.str(3);
        if (!q.isNull(4))
            c.account = q.str(4);
        if (!q.isNull(5))
            c.transferAmount = q.money(5);
        c.membershipId = q.isNull(6) ? 0 : q.value(6).toLongLong();
        read.push_back({q.str(7), {}, std::move(c)});
    }
    QHash<qint64, qint64> successors;
    const auto successorOf = [&](qint64 membership) {
        if (membership == 0)
            return qint64(0);
        const auto known = successors.constFind(membership);
        if (known != successors.cend())
            return *known;
        return *successors.insert(membership, payroll::replacingMembership(db, membership, batchDate.left(6)));
    };
    // The type of a membership paid in the batch's month; empty when it is not paid then.
    const QString month = batchDate.left(6);
    QHash<qint64, QString> paidOn;
    const auto typePayingInMonth = [&](qint64 membership) {
        const auto known = paidOn.constFind(membership);
        if (known != paidOn.cend())
            return *known;
        QString type;
        if (const auto m = payroll::payMembership(db, membership);
            m && (!m->start.isValid() || monthKey(m->start) <= month) && (!m->end.isValid() || monthKey(m->end) >= month))
            type = m->typeCode;
        return *paidOn.insert(membership, type);
    };
    // Whether a type makes sheets of the batch's pay day: some structure of its memberships pays
    // an item on that day (the sheet window refuses a sheet of a day none does).
    const int payDay = batchDate.mid(6).toInt();
    QHash<QString, bool> typePaysOnDay;
    const auto paysOnDay = [&](const QString& type) {
        const auto known = typePaysOnDay.constFind(type);
        if (known != typePaysOnDay.cend())
            return *known;
        return *typePaysOnDay.insert(type, structureItemColumns(db, type, payDay).value_or(0) > 0);
    };
    KeptCorrections k;
    for (Kept& r : read) {
        const qint64 membership = r.card ? r.card->membershipId : r.item.membershipId;
        const qint64 successor = successorOf(membership);
        // A correction belongs to the sheet of the type that pays its membership's copy in the
        // month, when a post move carried it onto a post of another type: the sheet it was kept
        // on no longer holds its row, the copy's type's sheet of the batch does.
        const QString copyType = successor == 0 ? QString() : typePayingInMonth(successor);
        const bool here = copyType.isEmpty() ? r.type == typeCode : copyType == typeCode;
        // Kept here for a copy whose type never makes a sheet of this pay day: the sheet it was
        // kept on is the last that would see it, so its handler is told.
        const bool unplaced = !here && r.type == typeCode && !copyType.isEmpty() && !paysOnDay(copyType);
        if (!here && !unplaced)
            continue;
        if (r.card) {
            r.card->successorId = successor;
            (unplaced ? k.unplacedCards : k.cards).push_back(std::move(*r.card));
        } else {
            r.item.successorId = successor;
            (unplaced ? k.unplacedItems : k.items).push_back(std::move(r.item));
        }
    }
    return k;
}

void keepItemCorrection(Db& db, const PaySheetKey& key, const KeptRow& row, const QString& itemCode,
                        Money value, const QString& operatorNo, const QDateTime& now)
{
    Transaction t(db);
    lockTableForNewCodes(db, QStringLiteral("工资修改值"));
    const QVariant v = QVariant::fromValue(value);
    if (db.exec(QStringLiteral("UPDATE 工资修改值 SET 值 = ?, CzyDH = ?, UpdateDate = ? "
                               "WHERE 工资单类别 = ? AND 日期 = ? AND 对应ID = ? AND 工资项目 = ?"),
                {v, operatorNo, now, key.typeCode, key.batchDate(), row.membershipId, itemCode}) == 0)
        db.exec(QStringLiteral("INSERT INTO 工资修改值 (工资单类别, 日期, 工号, 对应ID, 工资项目, 值, CzyDH, "
                               "UpdateDate) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                {key.typeCode, key.batchDate(), row.staffNo, row.membershipId, itemCode, v, operatorNo, now});
    t.commit();
}

void keepCardCorrection(Db& db, const PaySheetKey& key, const KeptRow& row, CardField field,
                        const QString& text, Money amount, const QString& operatorNo, const QDateTime& now)
{
    const QString column = cardFieldColumn(field);
    const QVariant v = isAmount(field) ? QVariant::fromValue(amount) : QVariant(text);
    Transaction t(db);
    lockTableForNewCodes(db, QStringLiteral("工资入卡划账信息修改"));
    if (db.exec(QStringLiteral(
                    "UPDATE 工资入卡划账信息修改 SET %1 = ? WHERE 工资单类别 = ? AND 日期 = ? AND 对应ID = ?")
                    .arg(column),
                {v, key.typeCode, key.batchDate(), row.membershipId}) == 0)
        db.exec(QStringLiteral("INSERT INTO 工资入卡划账信息修改 (工资单类别, 日期, 工号, 对应ID, %1, CzyDH, "
                               "UpdateDate) VALUES (?, ?, ?, ?, ?, ?, ?)")
                    .arg(column),
                {key.typeCode, key.batchDate(), row.staffNo, row.membershipId, v, operatorNo, now});
    t.commit();
}

std::optional<StoredPaySheet> loadPaySheet(Db& db, const QString& number)
{
    std::optional<StoredPaySheet> out = readStoredPaySheet(db, number);
    if (out)
        loadParamsAndAttendance(db, out->sheet);
    return out;
}

RowStamp stampPaySheet(Db& db, const QString& number)
{
    return stampRow(db, kPaySheetTable, {QStringLiteral("工资单编号")}, {number});
}

std::optional<StoredPaySheet> readStoredPaySheet(Db& db, const QString& number)
{
    StoredPaySheet out;
    // First the stamp, then the rows: a save between the two makes the stamp older than the rows,
    // which refuses the next save (safe), never the other way round.
    out.stamp = stampPaySheet(db, number);
    {
        Query h(
            db,
            QStringLiteral(
                "SELECT 工资单类别编号, 年月, 发放日期, 说明, 提交审批日期, 审批日期, 审批通过 FROM 工资单 "
                "WHERE 工资单编号 = ?"),
            {number});
        if (!h.next())
            return std::nullopt;
        out.number = number;
        out.sheet.typeCode = h.str(0);
        out.sheet.period = h.str(1);
        out.sheet.payDay = h.integer(2);
        out.remark = h.str(3);
        out.state = sheetState(!h.isNull(4), !h.isNull(5), h.integer(6) != 0);
    }
    PaySheet& sheet = out.sheet;
    Query q(
        db,
        QStringLiteral(
            "SELECT R.明细ID, R.对应ID, R.员工编号, R.姓名, R.部门编号, R.岗位编号, R.工资结构, R.应发金额, "
            "R.实发金额, R.全部入卡, R.入卡金额, R.实际入卡金额, R.划账金额, R.卡号, R.单位名称, R.对方账号, "
            "R.外籍, I.ID, I.工资项目编号, I.工资项目名称, I.金额, I.基础金额, I.公式, I.精度, I.计税项, "
            "I.扣项, I.显示项, I.应发项, I.参数项, R.计税 FROM 工资单明细 R "
            "LEFT JOIN 工资单项目明细 I ON R.明细ID = I.明细ID "
            "WHERE R.工资单编号 = ? ORDER BY R.明细ID, I.序"),
        {number});
    Member current;
    std::vector<payroll::formula::PayItemEntry> entries;
    std::vector<ItemInfo> infos;
    auto flush = [&] {
        if (current.rowId == 0)
            return;
        current.items = std::move(infos);
        sheet.addMember(std::move(current), std::move(entries));
        current = Member();
        entries.clear();
        infos.clear();
    };
    while (q.next()) {
        const qint64 rowId = q.value(0).toLongLong();
        if (rowId != current.rowId) {
            flush();
            current.rowId = rowId;
            current.membershipId = q.value(1).toLongLong();
            current.staffNo = q.str(2);
            current.name = q.str(3);
            current.deptCode = q.str(4);
            current.postCode = q.str(5);
            current.structure = q.str(6);
            current.gross = q.money(7);
            current.net = q.money(8);
            current.allToCard = q.integer(9) != 0;
            current.cardAmount = q.money(10);
            current.actualCard = q.money(11);
            current.transferSet = current.transferAmount = q.money(12);
            current.cardNo = q.str(13);
            current.payee = q.str(14);
            current.account = q.str(15);
            current.foreign = q.integer(16) != 0;
            current.taxed = !q.isNull(29) && q.integer(29) != 0;
        }
        // A member without pay standards was stored without items: his row alone.
        if (q.isNull(17) || entries.size() >= static_cast<size_t>(kMaxItems))
            continue;
        payroll::formula::PayItemEntry e;
        e.code = q.str(18);
        e.name = q.str(19);
        e.amount = q.money(20);
        e.formula = q.str(22);
        e.precision = q.isNull(23) || q.str(23).isEmpty() ? QStringLiteral("分") : q.str(23);
        ItemInfo info;
        info.rowId = q.value(17).toLongLong();
        info.base = q.money(21);
        info.taxable = q.integer(24) != 0;
        info.deduction = q.integer(25) != 0;
        info.shown = q.integer(26) != 0;
        info.gross = q.integer(27) != 0;
        info.parameter = q.integer(28) != 0;
        entries.push_back(std::move(e));
        infos.push_back(info);
    }
    flush();
    return out;
}

SaveResult savePaySheet(Db& db, PaySheet& sheet, const SaveRequest& request)
{
    SaveResult result;
    const QVariant remark = nullIfEmpty(request.remark);
    Transaction t(db);
    if (request.mode == SaveMode::AddNew) {
        // Numbers and the one live sheet of the batch are drawn while other savers wait.
        lockTableForNewCodes(db, kPaySheetTable);
        const PaySheetKey key{sheet.typeCode, sheet.period, sheet.payDay};
        if (QString refusal = newSheetRefusal(db, key); !refusal.isEmpty()) {
            result.refusal = refusal;
            return result;
        }
    } else {
        PaySheetKey stored;
        const QString state = lockedState(db, request.number, &stored);
        if (state.isEmpty()) {
            result.refusal = kRowDeletedByOtherUser;
            return result;
        }
        if (state != kUnsubmitted) {
            result.refusal = kSheetSubmitted;
            return result;
        }
        // Rows built for another batch would replace the stored sheet's own under its number.
        if (stored.typeCode != sheet.typeCode.trimmed() || stored.period != sheet.period ||
            stored.payDay != sheet.payDay) {
            result.refusal = kSheetOfAnotherBatch;
            return result;
        }
        // Saved by another handler since this sheet was loaded: his corrections would be lost.
        result.refusal =
            request.loaded.isNull() ? kRowChangedByOtherUser : checkRowUnchanged(db, request.loaded);
        if (!result.refusal.isEmpty())
            return result;
    }

    result.taxMessage = estimateTax(sheet, readTaxSettings(db), untaxedBonuses(db, sheet.period));
    const QVariant gross = QVariant::fromValue(sheetGross(sheet));
    const QVariant net = QVariant::fromValue(sheetNet(sheet));

    switch (request.mode) {
    case SaveMode::AddNew: {
        qint64 serial = db.scalar(QStringLiteral("SELECT MAX(流水号) FROM 工资单")).toLongLong() + 1;
        auto numberOf = [&](qint64 s) {
            return sheet.period + QStringLiteral("-%1").arg(s, 8, 10, QLatin1Char('0'));
        };
        while (db.exists(QStringLiteral("SELECT 1 FROM 工资单 WHERE 工资单编号 = ?"), {numberOf(serial)}))
            ++serial;
        result.number = numberOf(serial);
        db.exec(QStringLiteral("INSERT INTO 工资单 (工资单编号, 工资单类别编号, 年月, 金额, 实发金额, "
                               "发放日期, 流水号, 说明) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                {result.number, sheet.typeCode, sheet.period, gross, net, sheet.payDay, serial, remark});
        insertRows(db, sheet, result.number);
        break;
    }
    case SaveMode::Refresh:
        result.number = request.number;
        db.exec(QStringLiteral("DELETE FROM 工资单项目明细 WHERE 工资单编号 = ?"), {result.number});
        db.exec(QStringLiteral("DELETE FROM 工资单明细 WHERE 工资单编号 = ?"), {result.number});
        db.exec(kSavedHeader, {gross, net, remark, result.number});
        insertRows(db, sheet, result.number);
        break;
    case SaveMode::Update:
        result.number = request.number;
        // Rows that are not the stored sheet's would be written nowhere: nothing is written.
        if (!resolveItemIds(db, sheet, result.number)) {
            result.refusal = kRowChangedByOtherUser;
            return result;
        }
        db.exec(kSavedHeader, {gross, net, remark, result.number});
        updateRows(db, sheet);
        break;
    }
    // A sheet edited in place keeps the attendance it was built from: rows computed again in a
    // window from the attendance of today are not all of its rows.
    if (request.mode != SaveMode::Update) {
        keepAttendanceRead(db, sheet, result.number);
        keepMonthTaxMemberships(db, sheet);
    }
    // Read before the commit: nobody's save can come between this save and its stamp.
    result.stamp = stampPaySheet(db, result.number);
    t.commit();
    if (request.mode == SaveMode::Update && !request.scriptFile.isEmpty())
        writeOwnerOnly(request.scriptFile, updateScript(sheet, result.number, request.remark));
    return result;
}

QString deletePaySheet(Db& db, const QString& number)
{
    Transaction t(db);
    PaySheetKey stored;
    const QString state = lockedState(db, number, &stored);
    if (state.isEmpty())
        return kRowDeletedByOtherUser;
    if (state != kUnsubmitted)
        return kSheetSubmitted;
    db.exec(QStringLiteral("DELETE FROM 工资单项目明细 WHERE 工资单编号 = ?"), {number});
    db.exec(QStringLiteral("DELETE FROM 工资单明细 WHERE 工资单编号 = ?"), {number});
    db.exec(QStringLiteral("DELETE FROM 工资单考勤表 WHERE 工资单编号 = ?"), {number});
    db.exec(QStringLiteral("DELETE FROM 工资单 WHERE 工资单编号 = ?"), {number});
    dropUnheldMonthTax(db, stored.period);
    t.commit();
    return {};
}

QString defaultScriptFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/SQL.TXT");
}

} // namespace q::payroll::paysheet
