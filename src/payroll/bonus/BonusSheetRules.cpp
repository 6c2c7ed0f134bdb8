/*
 * Derives a bonus sheet's status and cost source from its stored columns, and reads, lists, saves,
 * deletes and checks sheets by them. The status is not stored as such: statusAt computes it from
 * five columns wherever a sheet is read. Writers open a transaction, lock the row through
 * lockBonusSheet and test the status before changing anything. A header save also compares the
 * stamp taken by readBonusHeader, so the header must be read before it is edited. The submission
 * check writes nothing and compares the amounts with a pro rata split of the quota.
 */
#include "payroll/bonus/BonusSheetRules.h"

namespace q::payroll {

namespace {

// statusAt reads these by position, so their order and its offsets must change together.
const QString kStateColumns = QStringLiteral("提交日期, 审批日期, 同意, 退回, 发放日期");

// The columns a header save writes, in the order of its values. The header's stamp covers these
// only: the list window, opened from the header, writes the totals and the by-base mark of the
// same row, and the header's next save must neither be refused for that nor take its stamp
// again unseen (which would take in another user's header change made meanwhile too).
const QStringList kHeaderColumns = {QStringLiteral("日期"),         QStringLiteral("标题"),
                                    QStringLiteral("奖金项目"),     QStringLiteral("预算"),
                                    QStringLiteral("所在部门预算"), QStringLiteral("预算部门"),
                                    QStringLiteral("预算科目"),     QStringLiteral("额度"),
                                    QStringLiteral("说明"),         QStringLiteral("计税方式")};

// The state from the five columns read in kStateColumns order from column `first` on.
QString statusAt(const Query& r, int first)
{
    BonusStateColumns c;
    c.submitted = !r.isNull(first);
    c.decided = !r.isNull(first + 1);
    c.approved = r.integer(first + 2) == 1;
    c.returned = r.integer(first + 3) == 1;
    c.paid = !r.isNull(first + 4);
    return bonusSheetStatus(c);
}

} // namespace

// Divides in the integer units of Money and rounds an exact half to the even unit: 2.5 units
// become 2, 3.5 become 4. The divisor must not be zero; firstDeviatingLine tests for that before
// each call.
Money divideToEven(Money a, Money b)
{
    return Money::fromUnits(fixed::div(a.units(), b.units(), fixed::Halves::ToEven));
}

Money multiplyToEven(Money a, Money b)
{
    return Money::fromUnits(fixed::mul(a.units(), b.units(), fixed::Halves::ToEven));
}

// The order of the tests matters. A decision outranks the return mark, so a returned sheet shows
// as returned only while it has no decision date, and a payment date counts only on an approved
// sheet.
QString bonusSheetStatus(const BonusStateColumns& c)
{
    if (!c.submitted)
        return kBonusUnsubmitted;
    if (c.decided && c.approved)
        return c.paid ? kBonusPaid : kBonusUnpaid;
    if (c.decided)
        return kBonusRejected;
    if (c.returned)
        return kBonusReturned;
    return kBonusInApproval;
}

bool bonusSheetEditable(const QString& status)
{
    return status == kBonusUnsubmitted || status == kBonusReturned;
}

// The tests run by precedence: no budget, then the employees' departments, then a chosen
// department. The last needs both codes filled and different: "12" against "15" gives ChosenDept,
// "12" against "12" or an empty code gives OwnDept. The result therefore depends on which
// department the caller passes for comparison.
BonusCostSource bonusCostSource(bool budget, bool employeeDept, const QString& budgetDept,
                                const QString& comparedDept)
{
    if (!budget)
        return BonusCostSource::NonBudget;
    if (employeeDept)
        return BonusCostSource::EmployeeDept;
    if (!budgetDept.isEmpty() && !comparedDept.isEmpty() && budgetDept != comparedDept)
        return BonusCostSource::ChosenDept;
    return BonusCostSource::OwnDept;
}

QString bonusCostSourceListText(BonusCostSource s)
{
    switch (s) {
    case BonusCostSource::NonBudget:
        return QStringLiteral("非预算");
    case BonusCostSource::EmployeeDept:
        return QStringLiteral("所在部门预算");
    case BonusCostSource::ChosenDept:
        return QStringLiteral("指定部门预算");
    case BonusCostSource::OwnDept:
        break;
    }
    return QStringLiteral("本部门预算");
}

// Lists the sheets made by one department. The filter only builds the date and state condition;
// the status shown in each row is computed separately by statusAt.
std::vector<BonusSheetRow> listBonusSheets(Db& db, const QString& deptCode, const QDate& from,
                                           const QDate& to, BonusFilter filter)
{
    // Holds two placeholders and includes both end days. Each case must use it exactly once, or
    // the bound values no longer match the query.
    const QString inRange = QStringLiteral("(日期 >= ? AND 日期 <= ?)");
    QString where;
    switch (filter) {
    // Unpaid sheets appear whatever their date. The outer brackets keep the OR from escaping the
    // department condition it is joined to.
    case BonusFilter::Default:
        where = QStringLiteral("(") + inRange + QStringLiteral(" OR 发放日期 IS NULL)");
        break;
    case BonusFilter::Unsubmitted:
        where = inRange + QStringLiteral(" AND 提交日期 IS NULL");
        break;
    // Only the two dates are tested, so a returned sheet without a decision is listed here too,
    // under its own status.
    case BonusFilter::InApproval:
        where = inRange + QStringLiteral(" AND 提交日期 IS NOT NULL AND 审批日期 IS NULL");
        break;
    case BonusFilter::Rejected:
        where = inRange + QStringLiteral(" AND 提交日期 IS NOT NULL AND 审批日期 IS NOT NULL AND 同意 = 0");
        break;
    case BonusFilter::Unpaid:
        where = inRange + QStringLiteral(" AND 提交日期 IS NOT NULL AND 审批日期 IS NOT NULL AND 同意 = 1 "
                                         "AND 发放日期 IS NULL");
        break;
    case BonusFilter::Paid:
        where = inRange + QStringLiteral(" AND 提交日期 IS NOT NULL AND 审批日期 IS NOT NULL AND 同意 = 1 "
                                         "AND 发放日期 IS NOT NULL");
        break;
    }
    Query r(db,
            QStringLiteral("SELECT ID, 编号, 标题, 奖金项目, 额度, 总金额, 总人数, 日期, 预算, 所在部门预算, "
                           "预算部门, 发放日期, 计税方式, ") +
                kStateColumns + QStringLiteral(" FROM 奖金单 WHERE 制单部门 = ? AND ") + where +
                QStringLiteral(" ORDER BY 流水号"),
            {deptCode, from, to});
    std::vector<BonusSheetRow> out;
    while (r.next()) {
        BonusSheetRow s;
        s.id = r.value(0).toLongLong();
        s.number = r.str(1);
        s.title = r.str(2);
        s.itemCode = r.str(3);
        s.quota = r.money(4);
        s.total = r.money(5);
        s.people = r.integer(6);
        s.date = r.date(7);
        s.source = bonusCostSource(r.integer(8) == 1, r.integer(9) == 1, r.str(10), deptCode);
        s.paidOn = r.date(11);
        s.taxKind = r.str(12);
        // The state columns follow 13 others in the SELECT; a column added before them shifts this
        // offset.
        s.status = statusAt(r, 13);
        out.push_back(s);
    }
    return out;
}

// Gives nullopt when the sheet no longer exists. The cost source is judged against the operator's
// department, so a sheet charged to department "12" reads as OwnDept for an operator of "12" and
// as ChosenDept for one of "15".
std::optional<BonusHeader> readBonusHeader(Db& db, qint64 id, const QString& operatorDept)
{
    // First the stamp, then the header: a save between the two is refused at the next save.
    const RowStamp stamp = stampBonusSheet(db, id);
    Query r(db,
            QStringLiteral(
                "SELECT ID, 编号, 标题, 说明, 额度, 日期, 计税方式, 奖金项目, 预算, 所在部门预算, 预算部门, "
                "预算科目, 制单人, 制单部门, 总金额, 总人数, 按基数, ") +
                kStateColumns + QStringLiteral(" FROM 奖金单 WHERE ID = ?"),
            {id});
    if (!r.next())
        return std::nullopt;
    BonusHeader h;
    h.id = r.value(0).toLongLong();
    h.number = r.str(1);
    h.title = r.str(2);
    h.remark = r.str(3);
    h.quota = r.money(4);
    h.date = r.date(5);
    h.taxKind = r.str(6);
    h.itemCode = r.str(7);
    h.budgetDept = r.str(10);
    h.source = bonusCostSource(r.integer(8) == 1, r.integer(9) == 1, h.budgetDept, operatorDept);
    h.account = r.str(11);
    h.maker = r.str(12);
    h.makerDept = r.str(13);
    h.total = r.money(14);
    h.people = r.integer(15);
    h.byBase = r.integer(16) == 1;
    h.status = statusAt(r, 17);
    h.stamp = stamp;
    return h;
}

RowStamp stampBonusSheet(Db& db, qint64 id)
{
    return stampRow(db, QStringLiteral("奖金单"), {QStringLiteral("ID")}, {id}, kHeaderColumns);
}

std::optional<qint64> bonusSheetIdOf(Db& db, const QString& number)
{
    const QVariant v = db.scalar(QStringLiteral("SELECT ID FROM 奖金单 WHERE 编号 = ?"), {number});
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toLongLong();
}

std::vector<BonusItem> bonusItems(Db& db)
{
    Query r(db,
            QStringLiteral(
                "SELECT i.项目编号, i.项目名称 FROM 工资项目 i JOIN 工资分类 c ON i.分类编号 = c.分类编号 "
                "WHERE c.奖金类 = 1 ORDER BY i.项目编号"));
    std::vector<BonusItem> out;
    while (r.next())
        out.push_back({r.str(0), r.str(1)});
    return out;
}

// Year 2024 and serial 12 give "J2024-00000012". A serial longer than eight digits is not cut.
QString bonusSheetNumber(int year, int serial)
{
    return QStringLiteral("J%1-%2").arg(year, 4, 10, QLatin1Char('0')).arg(serial, 8, 10, QLatin1Char('0'));
}

// Call it inside an open transaction, since the row lock lasts only as long as that does. An empty
// result means no sheet has this number, which the callers report as a row deleted by another
// user.
QString lockBonusSheet(Db& db, const QString& number)
{
    Query r(db,
            QStringLiteral("SELECT ") + kStateColumns + QStringLiteral(" FROM 奖金单 WHERE 编号 = ?") +
                db.dialect().forUpdate(),
            {number});
    return r.next() ? statusAt(r, 0) : QString();
}

// An id of 0 inserts a new sheet; any other id updates the sheet found by its number. The input is
// checked before the transaction opens, so incomplete entries take no lock.
BonusHeaderSave saveBonusHeader(Db& db, const BonusHeader& h, const QString& operatorDept,
                                const QString& operatorName, const QDate& today)
{
    if (h.title.trimmed().isEmpty())
        return {kEnterBonusTitle};
    const bool chosenDept = h.source == BonusCostSource::ChosenDept;
    const bool nonBudget = h.source == BonusCostSource::NonBudget;
    // The name is tested although the code is stored. readBonusHeader fills only the code, so the
    // caller has to set the name before saving.
    if (h.itemName.isEmpty() && !chosenDept && !nonBudget)
        return {kChooseBonusItem};
    if (chosenDept && h.budgetDept.isEmpty())
        return {kChooseBudgetDept};
    if ((chosenDept || nonBudget) && h.account.isEmpty())
        return {kChooseBudgetAccount};
    // 本部门预算 and 员工所在部门预算 charge no chosen department or account; the item names the
    // account through the mapping at the payment.
    const bool ownOrEmployee = !chosenDept && !nonBudget;
    const QVariant budgetDept = ownOrEmployee ? QVariant() : nullIfEmpty(h.budgetDept);
    const QVariant account = ownOrEmployee ? QVariant() : nullIfEmpty(h.account);
    // A null text would be bound as NULL; these columns hold empty text instead.
    const QString item = ownOrEmployee ? h.itemCode + QStringLiteral("") : QStringLiteral("");
    // The order must match kHeaderColumns for the update and the INSERT's column list after its
    // first four columns.
    const std::vector<QVariant> values = {h.date,
                                          h.title.trimmed(),
                                          item,
                                          nonBudget ? 0 : 1,
                                          h.source == BonusCostSource::EmployeeDept ? 1 : 0,
                                          budgetDept,
                                          account,
                                          QVariant::fromValue(h.quota),
                                          nullIfEmpty(h.remark),
                                          h.taxKind + QStringLiteral("")};
    Transaction t(db);
    if (h.id == 0) {
        // The serial runs over the whole table; the table's lock keeps two saves from drawing
        // the same one.
        lockTableForNewCodes(db, QStringLiteral("奖金单"));
        // On an empty table MAX yields NULL, which converts to 0, so the first serial is 1.
        int serial = db.scalar(QStringLiteral("SELECT MAX(流水号) FROM 奖金单")).toInt() + 1;
        QString number = bonusSheetNumber(today.year(), serial);
        // A number may already be taken even though its serial is new; the loop then advances both
        // together, so the stored serial always matches the number.
        while (db.exists(QStringLiteral("SELECT 1 FROM 奖金单 WHERE 编号 = ?"), {number}))
            number = bonusSheetNumber(today.year(), ++serial);
        // These four are written only at creation. Later saves leave number, serial, department
        // and maker alone.
        std::vector<QVariant> params = {number, serial, operatorDept, operatorName};
        params.insert(params.end(), values.begin(), values.end());
        const qint64 id = db.insertReturningId(
            QStringLiteral("INSERT INTO 奖金单 (编号, 流水号, 制单部门, 制单人, 日期, 标题, 奖金项目, 预算, "
                           "所在部门预算, 预算部门, 预算科目, 额度, 说明, 计税方式) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            params);
        t.commit();
        return {QString(), id, number};
    }
    // The lock comes before the status and stamp checks, so no other save can slip in between the
    // comparison and the UPDATE.
    const QString status = lockBonusSheet(db, h.number);
    if (status.isEmpty())
        return {kRowDeletedByOtherUser};
    if (!bonusSheetEditable(status))
        return {kBonusSubmittedNoChange};
    if (QString r = checkEditedRowUnchanged(db, h.stamp); !r.isEmpty())
        return {r};
    std::vector<QVariant> params = values;
    params.push_back(h.number);
    // The join puts " = ?, " between the names and the pattern adds the last " = ?", giving "日期 =
    // ?, 标题 = ?" and so on. The number pushed last fills the WHERE.
    db.exec(QStringLiteral("UPDATE 奖金单 SET %1 = ? WHERE 编号 = ?")
                .arg(kHeaderColumns.join(QStringLiteral(" = ?, "))),
            params);
    t.commit();
    return {QString(), h.id, h.number};
}

// Only a sheet never submitted can be deleted; a returned one can be edited but not removed. A
// sheet missing at either lookup gives the same refusal.
QString deleteBonusSheet(Db& db, qint64 id)
{
    Transaction t(db);
    const QString number = db.scalar(QStringLiteral("SELECT 编号 FROM 奖金单 WHERE ID = ?"), {id}).toString();
    const QString status = number.isEmpty() ? QString() : lockBonusSheet(db, number);
    if (status.isEmpty())
        return kRowDeletedByOtherUser;
    if (status != kBonusUnsubmitted)
        return kBonusSubmittedNoDelete;
    // The lines refer to the sheet by number and go in the same transaction, so none remain
    // without their sheet.
    db.exec(QStringLiteral("DELETE FROM 奖金单详细 WHERE 奖金单编号 = ?"), {number});
    db.exec(QStringLiteral("DELETE FROM 奖金单 WHERE 编号 = ?"), {number});
    t.commit();
    return {};
}

// Finds the first line whose amount is more than 30% off its share of the quota, in either
// direction. With a quota of 1000 and bases 30 and 70 the share is 10 per unit of base, so 300 is
// expected for the first line: 390 is off by exactly 0.3 and passes, 400 is off by 0.3333 and
// returns index 0.
std::optional<size_t> firstDeviatingLine(Money quota, const std::vector<BonusAmountLine>& lines)
{
    Money baseTotal;
    for (const BonusAmountLine& l : lines)
        baseTotal += l.base;
    if (lines.empty())
        return std::nullopt;
    if (baseTotal.isZero())
        return 0; // no share can be computed for anyone
    const Money share = divideToEven(quota, baseTotal);
    const Money limit = Money::parse(u"0.3").value();
    for (size_t i = 0; i < lines.size(); ++i) {
        const Money expected = multiplyToEven(lines[i].base, share);
        // Stands when nothing is expected, as with a zero base or quota: 1 exceeds the limit, so
        // such a line is reported even if its amount is zero too.
        Money ratio = Money::whole(1);
        if (!expected.isZero()) {
            Money diff = lines[i].amount - expected;
            if (diff.isNegative())
                diff = -diff;
            ratio = divideToEven(diff, expected);
        }
        if (ratio > limit)
            return i;
    }
    return std::nullopt;
}

// Returns an empty text when the sheet may be submitted, otherwise the refusal. It takes no lock
// and changes nothing, so the answer holds only for the moment of reading.
QString checkBonusSubmission(Db& db, qint64 id)
{
    Query h(db,
            QStringLiteral("SELECT 编号, 总金额, 总人数, 按基数, 说明, 额度, ") + kStateColumns +
                QStringLiteral(" FROM 奖金单 WHERE ID = ?"),
            {id});
    if (!h.next())
        return kRowDeletedByOtherUser;
    if (!bonusSheetEditable(statusAt(h, 6)))
        return kBonusNotSubmittable;
    // These are the totals stored on the sheet, not sums taken from its lines here.
    if (h.money(1).isZero() || h.integer(2) == 0)
        return kBonusNoPeople;
    // The amounts are compared only on a sheet marked as split by base and without a remark. Any
    // remark beyond blanks lets deviating amounts through.
    if (h.integer(3) != 1 || !h.str(4).trimmed().isEmpty())
        return {};
    std::vector<BonusAmountLine> lines;
    Query r(db, QStringLiteral("SELECT 姓名, 基数, 金额 FROM 奖金单详细 WHERE 奖金单编号 = ? ORDER BY ID"),
            {h.str(0)});
    while (r.next())
        lines.push_back({r.str(0), r.money(1), r.money(2)});
    // The lines are read in ID order, so the person named is the first deviating one in that
    // order.
    if (const auto i = firstDeviatingLine(h.money(5), lines))
        return lines[*i].name + kBonusDeviationTail;
    return {};
}

} // namespace q::payroll
