/*
 * Turns pay sheets handed over to finance into card, cash and transfer lists, stores them as a
 * numbered payment table and reads stored tables back. buildPaymentLists splits each sheet line
 * into its three parts and merges them per employee. confirmPayment locks and checks the sheets,
 * builds the lists afresh, stores them and marks the sheets paid, all inside one transaction. The
 * same row types serve unstored and stored lists; only the stored ones carry row IDs.
 */
#include "payroll/finance/PaymentRules.h"

#include "core/NewRowIds.h"
#include "core/RowCheck.h"
#include "payroll/paysheet/PayCalc.h"

namespace q::payroll {

std::vector<UnpaidSheet> unpaidSheets(Db& db, const QString& month)
{
    std::vector<QVariant> params;
    QString sql = QStringLiteral("SELECT s.工资单编号, t.类型名称, s.年月, s.发放日期 FROM 工资单 s "
                                 "JOIN 工资单类型 t ON s.工资单类别编号 = t.类型编号 "
                                 "WHERE s.提交财务日期 IS NOT NULL AND s.财务处理 = 0");
    // The condition and its parameter are added together, so the placeholders and the bound values
    // stay equal in number.
    if (!month.isEmpty()) {
        sql += QStringLiteral(" AND s.年月 = ?");
        params.emplace_back(month);
    }
    Query r(db, sql + QStringLiteral(" ORDER BY s.工资单编号"), params);
    std::vector<UnpaidSheet> out;
    while (r.next())
        out.push_back({r.str(0), r.str(1), r.str(2), r.str(3)});
    return out;
}

QString unpaidSheetText(const UnpaidSheet& s)
{
    return s.typeName + QLatin1Char(' ') + s.number + QStringLiteral("(年月：") + s.month +
           QStringLiteral(" 发放日期：") + s.payDay + QStringLiteral("日)");
}

std::vector<PaymentTableEntry> paymentTablesOfYear(Db& db, int year)
{
    // BETWEEN includes both end days, and confirmPayment writes 生成日期 as a plain date, so a table
    // made on 31 December still belongs to its year. A null 支付日期 becomes an invalid QDate, which
    // paymentTableText shows as 未支付.
    Query r(db,
            QStringLiteral(
                "SELECT 编号, 生成日期, 支付日期 FROM 工资支付表 WHERE 生成日期 BETWEEN ? AND ? ORDER BY ID"),
            {QDate(year, 1, 1), QDate(year, 12, 31)});
    std::vector<PaymentTableEntry> out;
    while (r.next())
        out.push_back({r.str(0), r.value(1).toDate(), r.isNull(2) ? QDate() : r.value(2).toDate()});
    return out;
}

QString paymentTableText(const PaymentTableEntry& t)
{
    const auto day = [](const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); };
    return t.number + QStringLiteral("  (生成日期：") + day(t.made) + QStringLiteral(" 支付日期：") +
           (t.paid.isValid() ? day(t.paid) : QStringLiteral("未支付"));
}

namespace {

// Adds the amounts unrounded, leaving rounding to the callers. An empty list gives the default
// Money.
template <class Row> Money total(const std::vector<Row>& rows)
{
    Money sum;
    for (const Row& r : rows)
        sum += r.amount;
    return sum;
}

// The employee's row of a list that `same` accepts, or null. The lines come by staff number, so
// his rows stand together at the list's end.
template <class Row, class Same> Row* rowOf(std::vector<Row>& rows, const QString& staffNo, Same same)
{
    // Walks back from the end and stops at the first other staff number, so only this employee's
    // rows are looked at. The pointer returned holds only until the next push_back on the list,
    // which may move the rows.
    for (auto r = rows.rbegin(); r != rows.rend() && r->staffNo == staffNo; ++r)
        if (same(*r))
            return &*r;
    return nullptr;
}

} // namespace

Money PaymentLists::cardTotal() const
{
    return total(cards);
}
Money PaymentLists::cashTotal() const
{
    return total(cash);
}
Money PaymentLists::transferTotal() const
{
    return total(transfers);
}

PaymentLists buildPaymentLists(Db& db, const QStringList& sheetNumbers)
{
    PaymentLists lists;
    // Without this return the query would contain "IN ()", which is not valid standard SQL.
    if (sheetNumbers.isEmpty())
        return lists;
    QStringList marks;
    std::vector<QVariant> params;
    for (const QString& n : sheetNumbers) {
        marks << QStringLiteral("?");
        params.emplace_back(n);
    }
    // The order by staff number is what rowOf depends on: unsorted lines would give an employee
    // several rows for the same card. The inner join drops lines whose employee has no record in
    // 员工档案. A sheet number given twice still yields its lines once, because IN only tests
    // membership.
    Query r(
        db,
        QStringLiteral("SELECT d.员工编号, d.实发金额, d.入卡金额, e.身份证号码, d.卡号, e.姓名, d.单位名称,"
                       " d.对方账号, d.划账金额 FROM 工资单明细 d JOIN 员工档案 e ON d.员工编号 = e.工号"
                       " WHERE d.工资单编号 IN (%1) ORDER BY d.员工编号, d.明细ID")
            .arg(marks.join(QLatin1Char(','))),
        params);
    while (r.next()) {
        const QString staffNo = r.str(0);
        const Money net = r.money(1);
        const QString cardNo = r.str(4);
        const QString name = r.str(5);
        // Card and transfer never pay more than the line's net, also for lines stored before the
        // sheets held them to it: the cash rest is never negative.
        const paysheet::Payout paid = paysheet::payoutOf(net, r.money(2), r.money(8), false);
        const Money toCard = paid.card;
        const Money transfer = paid.transfer;

        // A card amount without a card number is paid in cash.
        Money cardPart;
        if (!toCard.isZero() && !cardNo.isEmpty()) {
            cardPart = toCard;
            if (CardRow* c =
                    rowOf(lists.cards, staffNo, [&](const CardRow& c) { return c.cardNo == cardNo; })) {
                c->amount += toCard;
                c->idNumber = r.str(3);
            } else {
                lists.cards.push_back({staffNo, name, cardNo, toCard, r.str(3)});
            }
        }
        // Subtracts cardPart, not toCard, so a card amount without a card number stays in the cash
        // rest. With net 5000, card 3000 and transfer 500, cash is 1500; without a card number it
        // is 4500. A negative net counts as zero and so does not reduce the cash from the
        // employee's other lines.
        const Money cashPart = (net.isNegative() ? Money() : net) - cardPart - transfer;
        if (!cashPart.isZero()) {
            if (CashRow* c = rowOf(lists.cash, staffNo, [](const CashRow&) { return true; }))
                c->amount += cashPart;
            else
                lists.cash.push_back({staffNo, name, cashPart});
        }
        // Each transfer goes to the account of its own line: one row per agency and account.
        if (!transfer.isZero()) {
            const QString unit = r.str(6), account = r.str(7);
            if (TransferRow* t = rowOf(lists.transfers, staffNo, [&](const TransferRow& t) {
                    return t.unit == unit && t.account == account;
                }))
                t->amount += transfer;
            else
                lists.transfers.push_back({staffNo, name, unit, account, transfer});
        }
    }
    return lists;
}

// Each row is rounded by itself, while the total is rounded once from the unrounded sum.
CardList bankCardList(const PaymentLists& lists)
{
    CardList out;
    out.rows.reserve(lists.cards.size());
    for (const CardRow& c : lists.cards)
        out.rows.push_back({c.name, c.cardNo, c.amount.rounded(2).toString(2), c.idNumber, c.staffNo});
    out.total = lists.cardTotal().rounded(2).toString(2);
    return out;
}

QString sheetPaidMeanwhile(const QString& sheetNumber)
{
    return QStringLiteral("工资单%1已经支付或不再等待支付，本次支付没有保存。请重新选择工资单。")
        .arg(sheetNumber);
}

// 5 March 2024 with serial 12 gives "202403-00000012". The width only pads with zeros; a longer
// serial is not cut.
QString paymentTableNumber(const QDate& day, int serial)
{
    return day.toString(QStringLiteral("yyyyMM")) + QLatin1Char('-') +
           QStringLiteral("%1").arg(serial, 8, 10, QLatin1Char('0'));
}

PaymentConfirmation confirmPayment(Db& db, const QStringList& sheetNumbers, const QString& payer,
                                   const QDate& day)
{
    PaymentConfirmation out;
    if (sheetNumbers.isEmpty()) {
        out.refusal = kNoSheetChosen;
        return out;
    }
    Transaction t(db);
    // Two clerks confirming at once wait for each other here; the second then finds the sheets
    // paid and the next running number taken.
    lockTableForNewCodes(db, QStringLiteral("工资支付表"));
    // A sheet is refused when its row is gone, when 提交财务日期 is empty again, or when 财务处理 is no
    // longer 0. All sheets are checked before the first insert, so a refusal leaves with nothing
    // written.
    for (const QString& n : sheetNumbers) {
        Query s(db,
                QStringLiteral("SELECT 提交财务日期, 财务处理 FROM 工资单 WHERE 工资单编号 = ?") +
                    db.dialect().forUpdate(),
                {n});
        if (!s.next() || s.isNull(0) || s.integer(1) != 0) {
            out.refusal = sheetPaidMeanwhile(n);
            return out;
        }
    }
    // Built again from the locked sheets instead of taking the caller's lists, since lines may
    // have changed after those were shown.
    out.lists = buildPaymentLists(db, sheetNumbers);

    // An empty table gives a null MAX, which reads as 0, so the first serial is 1. The serial runs
    // on across months. The loop steps over numbers already in use: with a maximum of 41 it tries
    // 42, and takes 43 if the number ending in 00000042 exists.
    int serial = db.scalar(QStringLiteral("SELECT MAX(流水号) FROM 工资支付表")).toInt() + 1;
    while (db.exists(QStringLiteral("SELECT 1 FROM 工资支付表 WHERE 编号 = ?"),
                     {paymentTableNumber(day, serial)}))
        ++serial;
    out.serial = serial;
    out.number = paymentTableNumber(day, serial);
    db.exec(QStringLiteral("INSERT INTO 工资支付表 (编号, 生成日期, 支付日期, 总金额, 支付人, 流水号)"
                           " VALUES (?, ?, ?, ?, ?, ?)"),
            {out.number, day, day, QVariant::fromValue(out.lists.cardTotal() + out.lists.cashTotal()), payer,
             serial});

    const QVariant number(out.number);
    const auto money = [](Money m) { return QVariant::fromValue(m); };
    // Inserts one list and writes the new IDs back into it. ids[i] is paired with target[i], so
    // rows must be built from target in the same order and without gaps. An empty list inserts
    // nothing.
    const auto store = [&](const QString& table, const QStringList& columns,
                           const std::vector<std::vector<QVariant>>& rows, auto& target) {
        if (rows.empty())
            return;
        const std::vector<qint64> ids =
            insertRowsReturningIds(db, table, QStringLiteral("ID"), columns, rows);
        for (size_t i = 0; i < ids.size(); ++i)
            target[i].id = ids[i];
    };
    std::vector<std::vector<QVariant>> rows;
    for (const CardRow& c : out.lists.cards)
        rows.push_back({number, c.staffNo, c.name, money(c.amount), c.cardNo});
    store(QStringLiteral("工资支付入卡表"), {"支付表编号", "员工编号", "姓名", "入卡金额", "卡号"}, rows,
          out.lists.cards);
    // The vector is reused for each list; without clearing it, the card rows would be inserted
    // into the cash table too.
    rows.clear();
    for (const CashRow& c : out.lists.cash)
        rows.push_back({number, c.staffNo, c.name, money(c.amount)});
    store(QStringLiteral("工资支付现金表"), {"支付表编号", "员工编号", "姓名", "金额"}, rows, out.lists.cash);
    rows.clear();
    for (const TransferRow& c : out.lists.transfers)
        rows.push_back({number, c.staffNo, c.name, c.unit, c.account, money(c.amount)});
    store(QStringLiteral("工资支付划账表"),
          {"支付表编号", "员工编号", "姓名", "单位名称", "对方账号", "划账金额"}, rows, out.lists.transfers);

    // Marking the sheets belongs to the same transaction as the table: a failure here must not
    // leave a stored payment whose sheets still count as unpaid. The table's number on the sheet
    // links the two.
    for (const QString& n : sheetNumbers)
        db.exec(QStringLiteral(
                    "UPDATE 工资单 SET 财务处理 = 1, 财务处理日期 = ?, 支付表编号 = ? WHERE 工资单编号 = ?"),
                {day, out.number, n});
    t.commit();
    return out;
}

// The row ID gives back the order of insertion, which is by staff number. An unknown number gives
// three empty lists, not an error.
PaymentLists loadPaymentTable(Db& db, const QString& number)
{
    PaymentLists lists;
    {
        Query r(db,
                QStringLiteral("SELECT ID, 员工编号, 姓名, 入卡金额, 卡号 FROM 工资支付入卡表 WHERE "
                               "支付表编号 = ? ORDER BY ID"),
                {number});
        while (r.next())
            lists.cards.push_back(
                {r.str(1), r.str(2), r.str(4), r.money(3), QString(), r.value(0).toLongLong()});
    }
    {
        Query r(db,
                QStringLiteral(
                    "SELECT ID, 员工编号, 姓名, 金额 FROM 工资支付现金表 WHERE 支付表编号 = ? ORDER BY ID"),
                {number});
        while (r.next())
            lists.cash.push_back({r.str(1), r.str(2), r.money(3), r.value(0).toLongLong()});
    }
    {
        Query r(db,
                QStringLiteral("SELECT ID, 员工编号, 姓名, 单位名称, 对方账号, 划账金额 FROM 工资支付划账表"
                               " WHERE 支付表编号 = ? ORDER BY ID"),
                {number});
        while (r.next())
            lists.transfers.push_back(
                {r.str(1), r.str(2), r.str(3), r.str(4), r.money(5), r.value(0).toLongLong()});
    }
    return lists;
}

} // namespace q::payroll
