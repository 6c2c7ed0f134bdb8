#include "payroll/disbursement/DisbursementRules.h"

#include "payroll/sheettypes/PayHandlerRules.h"

#include "core/ColumnBatch.h"
#include "core/Dates.h"
#include "core/RowCheck.h"
#include "payroll/bonus/BudgetAccounts.h"
#include "payroll/items/PayMemberships.h"
#include "payroll/paysettings/MemberTableRules.h"
#include "payroll/paysheet/PaySheetRules.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace q::payroll::disbursement {

namespace {

const QString kMonthTaxTable = QStringLiteral("员工个人所得税");

// The sheet's header as far as disbursement cares.
struct SheetHead
{
    bool found = false;
    QString period;
    bool approved = false, handedOver = false, taxSaved = false;
};
SheetHead readHead(Db& db, const QString& number, bool lock)
{
    Query q(db,
            QStringLiteral("SELECT 年月, 审批通过, 审批日期, 提交财务日期, 所得税计算日期 FROM 工资单 "
                           "WHERE 工资单编号 = ?") +
                (lock ? db.dialect().forUpdate() : QString()),
            {number});
    SheetHead h;
    if (!q.next())
        return h;
    h.found = true;
    h.period = q.str(0);
    h.approved = q.integer(1) == 1 && !q.isNull(2);
    h.handedOver = !q.isNull(3);
    h.taxSaved = !q.isNull(4);
    return h;
}
QString disbursementRefusal(const SheetHead& h)
{
    if (!h.found)
        return kRowDeletedByOtherUser;
    if (!h.approved || h.handedOver)
        return kSheetNotInDisbursement;
    return {};
}

// "staff number is one of the sheet's", its one parameter the sheet's number.
QString ofSheetStaff(Db& db, const QString& column)
{
    return db.dialect().isOneOf(column,
                                QStringLiteral("SELECT 员工编号 FROM 工资单明细 WHERE 工资单编号 = ?"));
}

// "staff number is one of the sheet's members taxed in the sheet's month": a row of his on an
// approved sheet of the month, this one or another pay type's, was taxed (计税, as the row stored
// it from its membership when the sheet was made).
// The month's tax is on the month's income over all pay types, so a member whose taxed row is on
// another type's sheet is taxed here on what this sheet brings. Its two parameters the sheet's
// month and number.
QString ofTaxedStaff(Db& db, const QString& column)
{
    return db.dialect().isOneOf(
        column,
        QStringLiteral(
            "SELECT t.员工编号 FROM 工资单明细 t JOIN 工资单 s ON s.工资单编号 = t.工资单编号 "
            "WHERE s.年月 = ? AND s.审批通过 = 1 AND s.审批日期 IS NOT NULL AND t.计税 <> 0 "
            "AND EXISTS (SELECT 1 FROM 工资单明细 o WHERE o.工资单编号 = ? AND o.员工编号 = t.员工编号)"));
}

// The sheet's members taxed in its month (ofTaxedStaff).
QSet<QString> taxedStaffOf(Db& db, const QString& number, const QString& period)
{
    QSet<QString> out;
    for (Query q(db,
                 QStringLiteral("SELECT DISTINCT 员工编号 FROM 工资单明细 WHERE 工资单编号 = ? AND ") +
                     ofTaxedStaff(db, QStringLiteral("员工编号")),
                 {number, period, number});
         q.next();)
        out.insert(q.str(0));
    return out;
}

// The new taxable income of the sheet's taxed members, by staff number: their taxable pay items
// not taxed yet on approved sheets up to the month (deductions subtracted), and their bonus
// payments taxed with the monthly pay, paid up to the month and not taxed yet.
//
// With a day, each of the two statements that reads the rows marks them taxed on that day
// (UPDATE ... RETURNING): what is summed is exactly what is marked, also when another user
// approves a sheet of the month meanwhile, and the marking is one statement per table rather
// than one per row. Without one, the rows are only summed. An item row carries the staff number
// of its member row.
QHash<QString, Money> untaxedIncome(Db& db, const QString& number, const QString& period,
                                    const std::optional<QDate>& markOn)
{
    QHash<QString, Money> income;
    // The untaxed rows' amounts (金额 last) by `keys`: each row marked and returned, or summed.
    const auto read = [&](const QString& table, const QString& untaxed, const QString& keys,
                          const std::vector<QVariant>& params, ColumnBatch& rows) {
        if (!markOn) {
            db.readBatch(
                QStringLiteral("SELECT %1, SUM(金额) FROM %2 WHERE %3 GROUP BY %1").arg(keys, table, untaxed),
                params, rows);
            return;
        }
        std::vector<QVariant> marked{*markOn};
        marked.insert(marked.end(), params.begin(), params.end());
        db.readBatch(QStringLiteral("UPDATE %1 SET 计税日期 = ? WHERE %2 RETURNING %3, 金额")
                         .arg(table, untaxed, keys),
                     marked, rows);
    };
    {
        ColumnBatch rows({{QStringLiteral("员工编号"), ColumnBatch::Text},
                          {QStringLiteral("扣项"), ColumnBatch::Integer},
                          {QStringLiteral("金额"), ColumnBatch::Amount}});
        read(QStringLiteral("工资单项目明细"),
             QStringLiteral("计税项 = 1 AND 计税日期 IS NULL AND ") +
                 db.dialect().isOneOf(
                     QStringLiteral("明细ID"),
                     QStringLiteral(
                         "SELECT m.明细ID FROM 工资单明细 m JOIN 工资单 s ON s.工资单编号 = m.工资单编号 "
                         "WHERE s.审批通过 = 1 AND s.审批日期 IS NOT NULL AND s.年月 <= ? AND ") +
                         ofTaxedStaff(db, QStringLiteral("m.员工编号"))),
             QStringLiteral("员工编号, 扣项"), {period, period, number}, rows);
        for (size_t r = 0; r < rows.rows(); ++r) {
            const Money a = Money::fromUnits(rows.number(2, r));
            income[rows.text(0, r)] += rows.number(1, r) == 1 ? -a : a;
        }
    }
    if (db.tableExists(QStringLiteral("奖金单详细"))) {
        ColumnBatch rows(
            {{QStringLiteral("员工编号"), ColumnBatch::Text}, {QStringLiteral("金额"), ColumnBatch::Amount}});
        read(QStringLiteral("奖金单详细"),
             QStringLiteral("计算所得税 = 1 AND 全年分摊 = 0 AND 计税日期 IS NULL AND 日期 IS NOT NULL "
                            "AND 金额 IS NOT NULL AND %1 <= ? AND ")
                     .arg(db.dialect().monthKey(QStringLiteral("日期"))) +
                 ofTaxedStaff(db, QStringLiteral("员工编号")),
             QStringLiteral("员工编号"), {period, period, number}, rows);
        for (size_t r = 0; r < rows.rows(); ++r)
            income[rows.text(0, r)] += Money::fromUnits(rows.number(1, r));
    }
    return income;
}

struct MonthRow
{
    qint64 id = 0; // 0: not stored yet
    TaxFigures figures;
};

// The month's tax its stored figures charge: 应纳税所得额 × 税率 / 100 − 速算扣除数 at four places,
// nothing when not above 1 (as monthTaxFigures works it out).
Money figuresTax(const TaxFigures& f)
{
    if (!(f.taxable > Money()))
        return Money();
    TaxBracket b;
    b.rate = f.rate;
    b.deduction = f.deduction;
    const Money tax = payroll::paysheet::bracketTax(f.taxable, b, 4);
    return tax > Money::whole(1) ? tax : Money();
}

// The final tax worked out, with what a save writes besides the lines.
struct FinalTaxWork
{
    FinalTax result;
    QHash<QString, MonthRow> monthRows; // staff number -> the month's row after this save
    QSet<QString> monthRowsToWrite;
};

// What the steps of the final tax know of each member row besides its line, by line.
struct SheetRows
{
    QHash<qint64, size_t> lineOfRow; // 明细ID -> line
    std::vector<bool> foreign, allToCard;
    std::vector<Money> card, transfer;
    // The first tax item's part in the row's net.
    struct TaxSlot
    {
        bool counts = false, deduction = false;
    };
    std::vector<TaxSlot> taxSlot;
    std::vector<Money> pays; // the row's net without the tax
};

// The sheet's member rows, by 明细ID: a line each, taxed or not as the row stored it, and its
// kind, card and transfer.
SheetRows readMemberRows(Db& db, const QString& number, FinalTax& out)
{
    ColumnBatch members({{QStringLiteral("明细ID"), ColumnBatch::Integer},
                         {QStringLiteral("员工编号"), ColumnBatch::Text},
                         {QStringLiteral("姓名"), ColumnBatch::Text},
                         {QStringLiteral("外籍"), ColumnBatch::Integer},
                         {QStringLiteral("计税"), ColumnBatch::Integer},
                         {QStringLiteral("全部入卡"), ColumnBatch::Integer},
                         {QStringLiteral("入卡金额"), ColumnBatch::Amount},
                         {QStringLiteral("划账金额"), ColumnBatch::Amount}});
    db.readBatch(
        QStringLiteral(
            "SELECT m.明细ID, m.员工编号, m.姓名, m.外籍, m.计税, m.全部入卡, m.入卡金额, m.划账金额 "
            "FROM 工资单明细 m WHERE m.工资单编号 = ? ORDER BY m.明细ID"),
        {number}, members);
    const size_t n = members.rows();
    SheetRows rows;
    out.lines.resize(n);
    rows.foreign.resize(n);
    rows.allToCard.resize(n);
    rows.card.resize(n);
    rows.transfer.resize(n);
    rows.taxSlot.resize(n);
    rows.pays.resize(n);
    for (size_t r = 0; r < n; ++r) {
        FinalTaxLine& l = out.lines[r];
        l.rowId = members.number(0, r);
        l.staffNo = members.text(1, r);
        l.name = members.text(2, r);
        rows.foreign[r] = members.number(3, r) != 0;
        l.taxed = !members.isNull(4, r) && members.number(4, r) != 0;
        rows.allToCard[r] = !members.isNull(5, r) && members.number(5, r) != 0;
        rows.card[r] = members.isNull(6, r) ? Money() : Money::fromUnits(members.number(6, r));
        rows.transfer[r] = members.isNull(7, r) ? Money() : Money::fromUnits(members.number(7, r));
        rows.lineOfRow.insert(l.rowId, r);
    }
    return rows;
}

// The month's tax rows of the sheet's employees, by staff number.
QHash<QString, MonthRow> readMonthRows(Db& db, const QString& number, const QString& period)
{
    QHash<QString, MonthRow> out;
    Query q(db,
            QStringLiteral(
                "SELECT ID, 员工编号, 收入合计, 应纳税所得额, 税率, 速算扣除数, 金额 FROM 员工个人所得税 "
                "WHERE 月份 = ? AND ") +
                ofSheetStaff(db, QStringLiteral("员工编号")),
            {period, number});
    while (q.next())
        out.insert(q.str(1),
                   {q.value(0).toLongLong(), {q.money(2), q.money(3), q.decimal(4), q.money(5), q.money(6)}});
    return out;
}

// The tax items of each row: the first one takes the tax; the estimate the pay sheet may have
// left in a further one is cleared, so that the net deducts the tax once.
void findTaxItems(Db& db, const QString& number, const QString& taxItem, FinalTax& out, SheetRows& rows)
{
    ColumnBatch taxItems({{QStringLiteral("ID"), ColumnBatch::Integer},
                          {QStringLiteral("明细ID"), ColumnBatch::Integer},
                          {QStringLiteral("扣项"), ColumnBatch::Integer},
                          {QStringLiteral("应发项"), ColumnBatch::Integer},
                          {QStringLiteral("参数项"), ColumnBatch::Integer}});
    db.readBatch(QStringLiteral("SELECT ID, 明细ID, 扣项, 应发项, 参数项 FROM 工资单项目明细 "
                                "WHERE 工资单编号 = ? AND 工资项目编号 = ? ORDER BY 明细ID, 序"),
                 {number, taxItem}, taxItems);
    for (size_t i = 0; i < taxItems.rows(); ++i) {
        const auto line = rows.lineOfRow.constFind(taxItems.number(1, i));
        if (line == rows.lineOfRow.cend())
            continue;
        FinalTaxLine& l = out.lines[*line];
        if (l.taxItemId != 0) {
            l.clearedTaxItemIds.push_back(taxItems.number(0, i));
            continue;
        }
        l.taxItemId = taxItems.number(0, i);
        const bool deduction = taxItems.number(2, i) == 1;
        rows.taxSlot[*line] = {(deduction || taxItems.number(3, i) == 1) && taxItems.number(4, i) != 1, deduction};
    }
}

// Each row's net without the tax: its gross and deduction items (parameters left out) but the
// tax item, summed by row and sign.
void sumPayWithoutTax(Db& db, const QString& number, const QString& taxItem, SheetRows& rows)
{
    ColumnBatch sums({{QStringLiteral("明细ID"), ColumnBatch::Integer},
                      {QStringLiteral("扣项"), ColumnBatch::Integer},
                      {QStringLiteral("金额"), ColumnBatch::Amount}});
    db.readBatch(QStringLiteral("SELECT 明细ID, 扣项, SUM(金额) FROM 工资单项目明细 WHERE 工资单编号 = ? "
                                "AND 工资项目编号 <> ? AND (扣项 = 1 OR 应发项 = 1) "
                                "AND (参数项 IS NULL OR 参数项 <> 1) GROUP BY 明细ID, 扣项"),
                 {number, taxItem}, sums);
    for (size_t i = 0; i < sums.rows(); ++i) {
        const auto line = rows.lineOfRow.constFind(sums.number(0, i));
        if (line == rows.lineOfRow.cend())
            continue;
        const Money amount = Money::fromUnits(sums.number(2, i));
        rows.pays[*line] += sums.number(1, i) == 1 ? -amount : amount;
    }
}

// An employee taxed in the sheet's month (taxedStaffOf: a row of his taxed membership is on this
// sheet or on another approved sheet of the month) has his month's tax worked out once. It is
// withheld on his rows that hold the tax item, those of his taxed membership first
// (payroll::paysheet::withholdOnRows), and the month's row records what was withheld. What no
// row could withhold waits for a later sheet of the month and is reported on his first such row
// (or, without one, his first row, taxed first): the handler is told (taxWaitingNotice), so that
// what the month's sheets withhold and what waits add up to the tax on the month's income
// whichever pay type's sheet is approved or taxed first.
void withholdMonthTax(FinalTaxWork& w, const SheetRows& rows, const QHash<QString, Money>& income,
                      const QSet<QString>& taxedInMonth, const payroll::paysheet::TaxSettings& settings)
{
    FinalTax& out = w.result;
    std::vector<QString> taxedStaff;
    QHash<QString, std::vector<size_t>> withholdingRows; // by staff number, in withholding order
    QHash<QString, size_t> firstTaxedRow;
    QHash<QString, std::vector<size_t>> rowsOf; // every row of each staff number
    for (const bool taxedRows : {true, false})
        for (size_t r = 0; r < out.lines.size(); ++r) {
            const FinalTaxLine& l = out.lines[r];
            if (l.taxed != taxedRows)
                continue;
            rowsOf[l.staffNo].push_back(r);
            if (!taxedInMonth.contains(l.staffNo))
                continue;
            if (!firstTaxedRow.contains(l.staffNo)) {
                firstTaxedRow.insert(l.staffNo, r);
                taxedStaff.push_back(l.staffNo);
            }
            if (l.taxItemId != 0)
                withholdingRows[l.staffNo].push_back(r);
        }
    for (const QString& staffNo : taxedStaff) {
        const std::vector<size_t>& on = withholdingRows.value(staffNo);
        const size_t head = on.empty() ? firstTaxedRow.value(staffNo) : on.front();
        FinalTaxLine& l = out.lines[head];
        l.newIncome = income.value(staffNo);
        const auto stored = w.monthRows.constFind(staffNo);
        const bool storedBefore = stored != w.monthRows.cend();
        // The month's row holds what the month's sheets have withheld (金额) beside the figures of
        // its income. Withheld amounts are whole 分, and so is the month's tax they add up to.
        const Money withheld = storedBefore ? stored->figures.tax.rounded(2) : Money();
        Money monthTax;
        if (storedBefore && l.newIncome.isZero()) {
            // Nothing new: what the month's figures charge beyond what was withheld is still due.
            l.month = stored->figures;
            monthTax = figuresTax(stored->figures);
        } else {
            l.month = monthTaxFigures((storedBefore ? stored->figures.income : Money()) + l.newIncome,
                                      rows.foreign[firstTaxedRow.value(staffNo)], settings);
            monthTax = l.month.tax;
        }
        // A month's tax below what was withheld (a later taxable deduction) is no refund: the
        // sheet withholds nothing and the month's row keeps the tax withheld.
        const Money due = std::max(monthTax.rounded(2) - withheld, Money());
        std::vector<Money> pays;
        for (const size_t r : on)
            pays.push_back(rows.pays[r]);
        const std::vector<Money> taken = payroll::paysheet::withholdOnRows(due, pays);
        Money withheldNow;
        for (size_t k = 0; k < on.size(); ++k) {
            out.lines[on[k]].tax = taken[k];
            withheldNow += taken[k];
        }
        l.waiting = due - withheldNow;
        l.month.tax = withheld + withheldNow;
        const bool kept = storedBefore && l.newIncome.isZero() && withheldNow.isZero();
        if (kept)
            l.month = stored->figures;
        else {
            w.monthRows[staffNo].figures = l.month;
            w.monthRowsToWrite.insert(staffNo);
        }
        l.monthRowKept = kept;
        // His other rows show the month's figures and write no month row of their own.
        for (const size_t r : rowsOf[staffNo])
            if (r != head) {
                out.lines[r].monthRowKept = true;
                out.lines[r].month = l.month;
            }
    }
}

// Each row's net again, with the tax in its first tax item, and the card and transfer the new
// net holds as the pay sheet does.
void netAfterTax(FinalTax& out, const SheetRows& rows)
{
    for (size_t r = 0; r < out.lines.size(); ++r) {
        FinalTaxLine& l = out.lines[r];
        Money net = rows.pays[r];
        if (rows.taxSlot[r].counts)
            net += rows.taxSlot[r].deduction ? -l.tax : l.tax;
        l.net = net.isNegative() ? Money() : net.rounded(2);
        const payroll::paysheet::Payout paid = payroll::paysheet::payoutOf(l.net, rows.card[r], rows.transfer[r], rows.allToCard[r]);
        if (paid.card != rows.card[r])
            l.card = paid.card;
        if (paid.transfer != rows.transfer[r])
            l.transfer = paid.transfer;
        out.sheetNet += l.net;
    }
}

// The final tax of the sheet; with markOn, the income it sums is marked taxed on that day.
FinalTaxWork workFinalTax(Db& db, const QString& number, const SheetHead& head,
                          const std::optional<QDate>& markOn)
{
    FinalTaxWork w;
    w.result.number = number;
    w.result.period = head.period;
    const payroll::paysheet::TaxSettings settings = payroll::paysheet::readTaxSettings(db);
    if (settings.itemCode.isEmpty()) {
        w.result.refusal = kNoTaxItemForFinalTax;
        return w;
    }
    SheetRows rows = readMemberRows(db, number, w.result);
    const QHash<QString, Money> income = untaxedIncome(db, number, head.period, markOn);
    w.monthRows = readMonthRows(db, number, head.period);
    findTaxItems(db, number, settings.itemCode, w.result, rows);
    sumPayWithoutTax(db, number, settings.itemCode, rows);
    withholdMonthTax(w, rows, income, taxedStaffOf(db, number, head.period), settings);
    netAfterTax(w.result, rows);
    return w;
}

} // namespace

std::vector<CodeName> disbursementTypes(Db& db, const QString& deptCode, const QString& postCode,
                                        const QString& staffNo)
{
    std::vector<CodeName> out;
    std::vector<QVariant> params;
    const QString handled = handledTypesCondition(QStringLiteral("t.类型编号"), {deptCode, postCode, staffNo},
                                                  QDate::currentDate(), params);
    Query q(db,
            QStringLiteral("SELECT t.类型编号, t.类型名称 FROM 工资单类型 t WHERE %1 ORDER BY t.类型编号")
                .arg(handled),
            params);
    while (q.next())
        out.push_back({q.str(0).trimmed(), q.str(1).trimmed()});
    return out;
}

QString SheetNode::text() const
{
    return QStringLiteral("%1 %2年%3月 (发放日期：%4日)")
        .arg(number, period.left(4), period.right(2), QString::number(payDay));
}

std::vector<SheetNode> disbursableSheets(Db& db, const QString& typeCode)
{
    std::vector<SheetNode> out;
    Query q(db,
            QStringLiteral("SELECT 工资单编号, 年月, 发放日期, 所得税计算日期 FROM 工资单 "
                           "WHERE 工资单类别编号 = ? AND 审批日期 IS NOT NULL AND 审批通过 = 1 "
                           "AND 提交财务日期 IS NULL ORDER BY 年月, 发放日期, 工资单编号"),
            {typeCode});
    while (q.next())
        out.push_back({q.str(0), q.str(1), q.integer(2), q.date(3)});
    return out;
}

int PayRecord::shownCount() const
{
    int n = 0;
    for (const PayItemLine& i : items)
        n += i.shown ? 1 : 0;
    return n;
}

SheetRecords loadSheetRecords(Db& db, const QString& number)
{
    SheetRecords s;
    s.number = number;
    {
        Query h(db, QStringLiteral("SELECT 年月, 说明 FROM 工资单 WHERE 工资单编号 = ?"), {number});
        if (h.next()) {
            s.period = h.str(0);
            s.remark = h.str(1);
        }
    }
    Query q(
        db,
        QStringLiteral(
            "SELECT m.明细ID, m.工资结构, m.对应ID, m.部门编号, m.岗位编号, m.员工编号, m.姓名, m.应发金额, "
            "m.实发金额, m.入卡金额, m.卡号, m.单位名称, m.对方账号, m.划账金额, m.全部入卡, m.所得税, "
            "p.岗位名称, d.职能部门名称, m.计税, "
            "i.ID, i.工资项目编号, i.工资项目名称, i.基础金额, i.金额, i.计税项, i.显示项, i.扣项, i.应发项, "
            "i.参数项, i.公式, i.精度 "
            "FROM 工资单明细 m LEFT JOIN 工资单项目明细 i ON i.明细ID = m.明细ID "
            "JOIN 岗位信息new p ON p.岗位代号 = m.岗位编号 "
            "JOIN 职能部门new d ON d.职能部门编号 = m.部门编号 "
            "WHERE m.工资单编号 = ? ORDER BY m.明细ID, i.序"),
        {number});
    qint64 current = -1;
    auto optionalMoney = [&](int col) { return q.isNull(col) ? std::optional<Money>() : q.money(col); };
    while (q.next()) {
        const qint64 rowId = q.value(0).toLongLong();
        if (rowId != current) {
            current = rowId;
            PayRecord r;
            r.rowId = rowId;
            r.structure = q.str(1);
            r.membershipId = q.value(2).toLongLong();
            r.deptCode = q.str(3);
            r.postCode = q.str(4);
            r.staffNo = q.str(5);
            r.name = q.str(6);
            r.gross = q.money(7);
            r.net = q.money(8);
            r.card = optionalMoney(9);
            r.cardNo = q.str(10);
            r.payee = q.str(11);
            r.account = q.str(12);
            r.transfer = optionalMoney(13);
            r.allToCard = q.integer(14) != 0;
            r.tax = q.money(15);
            r.postName = q.str(16);
            r.deptName = q.str(17);
            r.taxed = q.integer(18) != 0;
            s.records.push_back(std::move(r));
        }
        // A member without pay standards was stored without items: his row alone.
        if (q.isNull(19) || s.records.back().items.size() >= static_cast<size_t>(payroll::paysheet::kMaxItems))
            continue;
        s.records.back().items.push_back({q.value(19).toLongLong(), q.str(20), q.str(21), q.str(29),
                                          q.str(30), q.integer(25) != 0, q.integer(27) != 0,
                                          q.integer(26) != 0, q.integer(24) != 0, q.integer(28) != 0,
                                          q.money(22), q.money(23)});
    }
    return s;
}

QString taxWaitingNotice(const FinalTax& tax)
{
    // The line that holds an employee's waiting tax holds the tax item when his rows pay too little.
    QStringList noTaxItem, abovePay;
    for (const FinalTaxLine& l : tax.lines)
        if (l.waiting > Money())
            (l.taxItemId == 0 ? noTaxItem : abovePay)
                << QStringLiteral("%1 %2 %3").arg(l.staffNo, l.name, l.waiting.toString(2));
    QStringList parts;
    for (const auto& [heading, lines] :
         {std::pair{kTaxWaitingHeading, noTaxItem}, {kTaxAbovePayHeading, abovePay}})
        if (!lines.isEmpty())
            parts << heading + QStringLiteral("\r\n") + lines.join(QStringLiteral("\r\n"));
    return parts.join(QStringLiteral("\r\n\r\n"));
}

FinalTax computeFinalTax(Db& db, const QString& number)
{
    const SheetHead head = readHead(db, number, false);
    if (QString refusal = disbursementRefusal(head); !refusal.isEmpty())
        return {refusal};
    if (head.taxSaved)
        return {kFinalTaxAlreadySaved};
    return workFinalTax(db, number, head, std::nullopt).result;
}

FinalTax saveFinalTax(Db& db, const QString& number, const QDate& today)
{
    Transaction t(db);
    // Final-tax saves wait for each other: each reads what is still untaxed and marks it.
    lockTableForNewCodes(db, kMonthTaxTable);
    const SheetHead head = readHead(db, number, true);
    if (QString refusal = disbursementRefusal(head); !refusal.isEmpty())
        return {refusal};
    if (head.taxSaved)
        return {kFinalTaxAlreadySaved};
    FinalTaxWork w = workFinalTax(db, number, head, today);
    if (!w.result.refusal.isEmpty())
        return w.result;

    ColumnBatch taxItems(
        {{QStringLiteral("ID"), ColumnBatch::Integer}, {QStringLiteral("金额"), ColumnBatch::Amount}});
    ColumnBatch rows({{QStringLiteral("明细ID"), ColumnBatch::Integer},
                      {QStringLiteral("实发金额"), ColumnBatch::Amount},
                      {QStringLiteral("所得税"), ColumnBatch::Amount}});
    ColumnBatch cards({{QStringLiteral("明细ID"), ColumnBatch::Integer},
                       {QStringLiteral("入卡金额"), ColumnBatch::Amount},
                       {QStringLiteral("实际入卡金额"), ColumnBatch::Amount}});
    ColumnBatch transfers({{QStringLiteral("明细ID"), ColumnBatch::Integer},
                           {QStringLiteral("划账金额"), ColumnBatch::Amount}});
    rows.reserve(w.result.lines.size());
    for (const FinalTaxLine& l : w.result.lines) {
        if (l.taxItemId != 0)
            taxItems.add().integer(l.taxItemId).money(l.tax);
        for (const qint64 id : l.clearedTaxItemIds)
            taxItems.add().integer(id).money(Money());
        rows.add().integer(l.rowId).money(l.net).money(l.tax);
        if (l.card)
            cards.add().integer(l.rowId).money(*l.card).money(*l.card);
        if (l.transfer)
            transfers.add().integer(l.rowId).money(*l.transfer);
    }
    db.updateBatch(QStringLiteral("工资单项目明细"), QStringLiteral("ID"), taxItems);
    db.updateBatch(QStringLiteral("工资单明细"), QStringLiteral("明细ID"), rows);
    if (cards.rows() > 0)
        db.updateBatch(QStringLiteral("工资单明细"), QStringLiteral("明细ID"), cards);
    if (transfers.rows() > 0)
        db.updateBatch(QStringLiteral("工资单明细"), QStringLiteral("明细ID"), transfers);

    const std::vector<ColumnBatch::Column> figureColumns{
        {QStringLiteral("收入合计"), ColumnBatch::Amount},
        {QStringLiteral("应纳税所得额"), ColumnBatch::Amount},
        {QStringLiteral("税率"), ColumnBatch::Quantity},
        {QStringLiteral("速算扣除数"), ColumnBatch::Amount},
        {QStringLiteral("金额"), ColumnBatch::Amount},
        {QStringLiteral("计算日期"), ColumnBatch::Day}};
    std::vector<ColumnBatch::Column> insertColumns{{QStringLiteral("员工编号"), ColumnBatch::Text},
                                                   {QStringLiteral("月份"), ColumnBatch::Text}};
    insertColumns.insert(insertColumns.end(), figureColumns.begin(), figureColumns.end());
    std::vector<ColumnBatch::Column> updateColumns{{QStringLiteral("ID"), ColumnBatch::Integer}};
    updateColumns.insert(updateColumns.end(), figureColumns.begin(), figureColumns.end());
    ColumnBatch inserts(insertColumns), updates(updateColumns);
    for (const FinalTaxLine& l : w.result.lines) {
        // One month row per employee, from the row that holds his figures.
        if (l.monthRowKept || !w.monthRowsToWrite.remove(l.staffNo))
            continue;
        const MonthRow& m = w.monthRows[l.staffNo];
        ColumnBatch::Row row =
            m.id == 0 ? inserts.add().text(l.staffNo).text(head.period) : updates.add().integer(m.id);
        row.money(m.figures.income)
            .money(m.figures.taxable)
            .decimal(m.figures.rate)
            .money(m.figures.deduction)
            .money(m.figures.tax)
            .date(today);
    }
    if (inserts.rows() > 0)
        db.insertBatch(kMonthTaxTable, inserts);
    if (updates.rows() > 0)
        db.updateBatch(kMonthTaxTable, QStringLiteral("ID"), updates);
    db.exec(QStringLiteral("UPDATE 工资单 SET 实发金额 = ?, 所得税计算日期 = ? WHERE 工资单编号 = ?"),
            {QVariant::fromValue(w.result.sheetNet), today, number});
    t.commit();
    return w.result;
}

QString cardAmountRefusal(Money net, Money card, Money transfer)
{
    if (net < card + transfer)
        return kCardAboveNetLessTransfer + (net - transfer).toString(2);
    return {};
}

Money cardAfterTransfer(Money net, Money card, Money transfer)
{
    if (!(net < card + transfer))
        return card;
    return net >= transfer ? net - transfer : Money();
}

CardValueEntry enterCardValue(CardEntry& e, Money net, payroll::paysheet::CardField field, const QString& typed)
{
    using payroll::paysheet::CardField;
    if (!payroll::paysheet::isAmount(field)) {
        (field == CardField::CardNo ? e.cardNo : field == CardField::Payee ? e.payee : e.account) = typed;
        return {};
    }
    const std::optional<Money> amount = typed.isEmpty() ? std::optional<Money>(Money()) : Money::parse(typed);
    if (!amount)
        return {.refusal = kEnterANumber};
    if (field == CardField::TransferAmount) {
        if (*amount > net)
            return {.refusal = kTransferAboveNet};
        e.transfer = amount->rounded(2);
        const Money card = e.card.value_or(Money());
        if (net < card + *e.transfer)
            e.card = cardAfterTransfer(net, card, *e.transfer);
        return {};
    }
    if (const QString refusal = cardAmountRefusal(net, *amount, e.transfer.value_or(Money()));
        !refusal.isEmpty())
        return {.refusal = refusal};
    e.card = amount->rounded(2);
    return {};
}

QString saveCardEntries(Db& db, const QString& number, const std::vector<CardEntry>& entries,
                        bool keepInMemberships)
{
    for (const CardEntry& e : entries) {
        if (e.card && *e.card > Money() && e.cardNo.trimmed().isEmpty())
            return kCardNumberMissing;
        if (e.transfer && !e.transfer->isZero() &&
            (e.payee.trimmed().isEmpty() || e.account.trimmed().isEmpty()))
            return kTransferPayeeMissing;
    }
    Transaction t(db);
    if (QString refusal = disbursementRefusal(readHead(db, number, true)); !refusal.isEmpty())
        return refusal;
    // Card and transfer together within the row's net as stored, however the entries were made.
    QHash<qint64, Money> netOf;
    {
        ColumnBatch nets({{QStringLiteral("明细ID"), ColumnBatch::Integer},
                          {QStringLiteral("实发金额"), ColumnBatch::Amount}});
        db.readBatch(QStringLiteral("SELECT 明细ID, 实发金额 FROM 工资单明细 WHERE 工资单编号 = ?"), {number},
                     nets);
        for (size_t r = 0; r < nets.rows(); ++r)
            netOf.insert(nets.number(0, r),
                         nets.isNull(1, r) ? Money() : Money::fromUnits(nets.number(1, r)));
    }
    for (const CardEntry& e : entries) {
        const auto net = netOf.constFind(e.rowId);
        if (net == netOf.cend())
            continue;
        const Money transfer = e.transfer.value_or(Money());
        if (transfer > *net)
            return kTransferAboveNet;
        if (QString refusal = cardAmountRefusal(*net, e.card.value_or(Money()), transfer); !refusal.isEmpty())
            return refusal;
    }
    auto amount = [](const std::optional<Money>& m) { return m ? QVariant::fromValue(*m) : QVariant(); };
    // Kept, the values are the next months' from the month after the sheet's.
    const QString next = monthKey(fromMonthKey(number.left(6)).addMonths(1));
    for (const CardEntry& e : entries) {
        db.exec(QStringLiteral(
                    "UPDATE 工资单明细 SET 入卡金额 = ?, 卡号 = ?, 单位名称 = ?, 对方账号 = ?, 划账金额 = ? "
                    "WHERE 明细ID = ? AND 工资单编号 = ?"),
                {amount(e.card), nullIfEmpty(e.cardNo), nullIfEmpty(e.payee), nullIfEmpty(e.account),
                 amount(e.transfer), e.rowId, number});
        if (keepInMemberships && e.membershipId != 0) {
            // The membership that pays the next month: the row's own, or the copy a post move
            // made of it since, which took its place.
            qint64 keptOn = e.membershipId;
            if (const auto m = payMembership(db, keptOn); m && !membershipTakesPart(m->start, m->end, next))
                if (const qint64 copy = replacingMembership(db, keptOn, next); copy != 0)
                    keptOn = copy;
            // Kept for the next month itself: a sheet holding it keeps the card it was built
            // with, so the clerk is told from which month a change can be paid instead.
            std::optional<PayChange> change;
            if (QString refused = openPayChange(db, {seeMembership(db, keptOn), next, false}, &change);
                !refused.isEmpty())
                return refused;
            setCardAndTransfer(db, *change, {e.cardNo, e.card, e.payee, e.account, e.transfer});
        }
    }
    t.commit();
    return {};
}

PaymentConfirmation confirmPayment(Db& db, const QString& number, const QDateTime& now)
{
    Transaction t(db);
    if (QString refusal = disbursementRefusal(readHead(db, number, true)); !refusal.isEmpty())
        return {refusal};

    struct SplitLine
    {
        QString dept, post;
        Decimal share;
    };
    QHash<QString, std::vector<SplitLine>> splits;
    {
        Query q(db,
                QStringLiteral("SELECT h.员工编号, l.部门编号, l.岗位编号, l.分摊系数 FROM 人事费用分摊表 h "
                               "JOIN 人事费用分摊明细表 l ON l.分摊ID = h.ID WHERE h.终止日期 IS NULL AND ") +
                    ofSheetStaff(db, QStringLiteral("h.员工编号")) +
                    QStringLiteral(" ORDER BY h.员工编号, h.ID, l.ID"),
                {number});
        while (q.next())
            splits[q.str(0)].push_back({q.str(1), q.str(2), q.decimal(3)});
    }
    const std::vector<AccountMappingRow> mapping = readAccountMapping(db);
    const QHash<QString, QString> attributes = postAttributesByPost(db);
    auto account = [&](const QString& item, const QString& category, const QString& attribute) {
        const QString a = budgetAccountFor(mapping, item, category, attribute);
        return a.isEmpty() ? QStringLiteral("0") : a;
    };

    ColumnBatch ledger({{QStringLiteral("部门编号"), ColumnBatch::Text},
                        {QStringLiteral("岗位编号"), ColumnBatch::Text},
                        {QStringLiteral("员工编号"), ColumnBatch::Text},
                        {QStringLiteral("日期"), ColumnBatch::Day},
                        {QStringLiteral("项目"), ColumnBatch::Text},
                        {QStringLiteral("金额"), ColumnBatch::Amount},
                        {QStringLiteral("预算"), ColumnBatch::Integer},
                        {QStringLiteral("预算部门"), ColumnBatch::Text},
                        {QStringLiteral("预算科目"), ColumnBatch::Text},
                        {QStringLiteral("年月"), ColumnBatch::Text},
                        {QStringLiteral("工资单号"), ColumnBatch::Text}});
    const QDate day = now.date();
    const QString month = number.left(6);
    // A post without a category has no attribute: its cost is booked on the budget account of an
    // empty attribute ("0" unless a mapping names one), as an unsplit row of such a post is.
    auto post = [&](const QString& dept, const QString& postCode, const QString& staffNo, const QString& item,
                    Money amount, const QString& category) {
        ledger.add()
            .text(dept)
            .text(postCode)
            .text(staffNo)
            .date(day)
            .text(item)
            .money(amount)
            .integer(1)
            .text(dept)
            .text(account(item, category, attributes.value(postCode)))
            .text(month)
            .text(number);
    };
    // An employee without a record is posted with an empty category: his cost is no less real.
    ColumnBatch items({{QStringLiteral("部门编号"), ColumnBatch::Text},
                       {QStringLiteral("岗位编号"), ColumnBatch::Text},
                       {QStringLiteral("员工编号"), ColumnBatch::Text},
                       {QStringLiteral("工资项目编号"), ColumnBatch::Text},
                       {QStringLiteral("金额"), ColumnBatch::Amount},
                       {QStringLiteral("员工类别"), ColumnBatch::Text}});
    db.readBatch(
        QStringLiteral("SELECT d.部门编号, d.岗位编号, d.员工编号, d.工资项目编号, d.金额, e.员工类别 "
                       "FROM 工资单项目明细 d JOIN 工资项目 p ON p.项目编号 = d.工资项目编号 "
                       "LEFT JOIN 员工档案 e ON e.工号 = d.员工编号 "
                       "WHERE d.工资单编号 = ? AND p.人事费用 = 1 ORDER BY d.员工编号, d.ID"),
        {number}, items);
    ledger.reserve(items.rows());
    const Decimal hundred = Decimal::whole(100);
    // A split posts the whole cost: its shares add up to 100, and its last line takes what the
    // others leave, so that the lines add up to the amount to the last unit. A current split
    // whose shares do not (one kept from before its save checked them) would post more or less
    // than the cost: the confirmation is refused and names the employees.
    QSet<QString> whole; // staff numbers whose split adds up to 100
    for (auto split = splits.cbegin(); split != splits.cend(); ++split) {
        Decimal total;
        for (const SplitLine& s : split.value())
            total += s.share;
        if (total == hundred)
            whole.insert(split.key());
    }
    QStringList unsplittable; // staff numbers, in order
    for (size_t r = 0; r < items.rows(); ++r) {
        const QString staffNo = items.text(2, r);
        const QString item = items.text(3, r);
        const Money amount = Money::fromUnits(items.number(4, r));
        const QString category = items.text(5, r);
        const auto split = splits.constFind(staffNo);
        if (split == splits.cend()) {
            post(items.text(0, r), items.text(1, r), staffNo, item, amount, category);
            continue;
        }
        if (!whole.contains(staffNo)) {
            if (unsplittable.isEmpty() || unsplittable.back() != staffNo)
                unsplittable << staffNo;
            continue;
        }
        Money posted;
        for (size_t i = 0; i < split->size(); ++i) {
            const SplitLine& s = (*split)[i];
            const Money share = i + 1 < split->size() ? amount * s.share / hundred : amount - posted;
            posted += share;
            post(s.dept, s.post, staffNo, item, share, category);
        }
    }
    if (!unsplittable.isEmpty()) {
        QStringList who;
        for (const QString& staffNo : unsplittable)
            who << staffNo + QLatin1Char(' ') +
                       db.scalar(
                             QStringLiteral(
                                 "SELECT MIN(姓名) FROM 工资单明细 WHERE 工资单编号 = ? AND 员工编号 = ?"),
                             {number, staffNo})
                           .toString();
        return {kCostSplitNot100 + QStringLiteral("\r\n") + who.join(QStringLiteral("\r\n"))};
    }
    if (ledger.rows() > 0)
        db.insertBatch(QStringLiteral("人事费用"), ledger);
    db.exec(QStringLiteral("UPDATE 工资单 SET 提交财务日期 = ? WHERE 工资单编号 = ?"), {day, number});
    t.commit();
    return {QString(), static_cast<int>(ledger.rows())};
}

std::vector<std::pair<int, int>> statementPages(const std::vector<int>& rowsPerMember, double rowHeight,
                                                double pageHeight)
{
    std::vector<std::pair<int, int>> pages;
    const int last = static_cast<int>(rowsPerMember.size()) - 1;
    int first = 0;
    int used = 0;
    for (int j = 0; j <= last; ++j) {
        used += rowsPerMember[static_cast<size_t>(j)];
        // A page breaks before a statement that does not fit, unless the statement opens the page.
        if (used * rowHeight > pageHeight && j > first) {
            pages.push_back({first, j - 1});
            first = j;
            used = rowsPerMember[static_cast<size_t>(j)];
        }
    }
    if (last >= 0)
        pages.push_back({first, last});
    return pages;
}

std::vector<StatementCell> statementCells(const PayRecord& r)
{
    std::vector<StatementCell> cells{{QStringLiteral("工号"), r.staffNo}, {QStringLiteral("姓名"), r.name}};
    for (const PayItemLine& i : r.items)
        if (i.shown && !i.code.isEmpty())
            cells.push_back({i.name, statementAmountText(i.amount), true, i.amount.toString(-1)});
    cells.push_back({QStringLiteral("应发"), statementAmountText(r.gross), true, r.gross.toString(-1)});
    cells.push_back({QStringLiteral("实发"), statementAmountText(r.net), true, r.net.toString(-1)});
    return cells;
}

QString statementAmountText(Money amount)
{
    QString t = amount.toString(-1);
    const bool negative = t.startsWith(QLatin1Char('-'));
    if (negative)
        t.remove(0, 1);
    if (t.startsWith(QStringLiteral("0.")))
        t.remove(0, 1);
    return (negative ? QStringLiteral("-") : QStringLiteral(" ")) + t + QLatin1Char(' ');
}

} // namespace q::payroll::disbursement
