#pragma once
// Paying the pay sheets handed over to finance: the unpaid sheets, the card, cash and transfer
// lists built from their lines, the payment confirmation that stores the lists as a numbered
// payment table (工资支付表 with 工资支付入卡表, 工资支付现金表, 工资支付划账表) and marks the sheets
// paid, and the stored payment tables read back. No widgets; database failures come back as
// DbError.

#include "core/Db.h"
#include "core/Money.h"
#include "payroll/finance/BankFile.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

namespace q::payroll {

// A sheet handed over to finance (提交财务日期 set) and not yet paid (财务处理 0).
struct UnpaidSheet
{
    QString number, typeName, month, payDay;
};
// In the order of their numbers; of one month ("YYYYMM") when it is given.
std::vector<UnpaidSheet> unpaidSheets(Db& db, const QString& month = {});
// "<type> <number>(年月：<month> 发放日期：<day>日)", the sheet's line in the payment window.
QString unpaidSheetText(const UnpaidSheet& s);

// A payment table of the year its 生成日期 falls in, in the order they were made.
struct PaymentTableEntry
{
    QString number;
    QDate made, paid;
};
std::vector<PaymentTableEntry> paymentTablesOfYear(Db& db, int year);
// "<number>  (生成日期：<made> 支付日期：<paid or 未支付>".
QString paymentTableText(const PaymentTableEntry& t);

// The three payment lists. id is the stored row's ID (0 for lists not stored).
struct CardRow
{
    QString staffNo, name, cardNo;
    Money amount;
    QString idNumber;
    qint64 id = 0;
};
struct CashRow
{
    QString staffNo, name;
    Money amount;
    qint64 id = 0;
};
struct TransferRow
{
    QString staffNo, name, unit, account;
    Money amount;
    qint64 id = 0;
};
struct PaymentLists
{
    std::vector<CardRow> cards;
    std::vector<CashRow> cash;
    std::vector<TransferRow> transfers;

    Money cardTotal() const;
    Money cashTotal() const;
    Money transferTotal() const;
};

// The lists of the given sheets' lines (of employees with a record), by staff number. Each line
// pays 划账金额 (empty = 0) to the transfer account and 入卡金额 to the card when it has a card
// number (else in cash), both together never more than its 实发金额 (paysheet::payoutOf), and
// the rest of 实发金额 in cash (never below 0; a zero rest not listed). An employee has one row per
// card, one cash row and one transfer row per agency and account (单位名称 and 对方账号): his lines'
// amounts to the same card, in cash or to the same account add up there, and never on another
// card's or account's row.
PaymentLists buildPaymentLists(Db& db, const QStringList& sheetNumbers);

// The card list as the bank file writer takes it: amounts and total as "0.00" texts.
CardList bankCardList(const PaymentLists& lists);

struct PaymentConfirmation
{
    QString refusal;    // empty: stored
    QString number;     // the new payment table's 编号
    int serial = 0;     // its 流水号
    PaymentLists lists; // what was stored, with the new rows' IDs
};
// The refusals of confirmPayment.
inline const QString kNoSheetChosen = QStringLiteral("请选择工资单");
QString sheetPaidMeanwhile(const QString& sheetNumber);

// Confirms the payment of exactly the given sheets, in one transaction: each sheet is read
// again with its row locked and must still be handed over and unpaid (else nothing is written
// and the refusal names it); the lists are built from the sheets inside the transaction and
// stored as a new payment table numbered "YYYYMM-nnnnnnnn" from `day` and the next free running
// number; 总金额 is the card total plus the cash total; the sheets get 财务处理 1, 财务处理日期
// `day` and the table's number.
PaymentConfirmation confirmPayment(Db& db, const QStringList& sheetNumbers, const QString& payer,
                                   const QDate& day);

// The stored lists of a payment table, in the order they were stored (no identity numbers:
// they are not stored).
PaymentLists loadPaymentTable(Db& db, const QString& number);

// The number of a payment table: the month of `day`, "-" and the running number, at least eight
// digits.
QString paymentTableNumber(const QDate& day, int serial);

} // namespace q::payroll
