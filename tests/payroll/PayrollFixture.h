#pragma once
// A fresh database per test, with the few rows the payroll settings read, and a second user's
// connection to the same database.

#include "DbFixture.h"
#include "PayChanges.h"
#include "PayStructures.h"

#include "core/Dates.h"
#include "core/LoginContext.h"
#include "core/Money.h"
#include "payroll/items/PayStandards.h"
#include "payroll/structures/StructureRules.h"

#include <memory>

namespace qt_test {

class PayrollTest : public DbTest
{
protected:
    void TearDown() override
    {
        other_.reset();
        DbTest::TearDown();
    }
    // The connection of a second user on the same database, opened on first use.
    q::Db& otherUser()
    {
        if (!other_) {
            other_ = std::make_unique<q::Db>(QStringLiteral("other_user"));
            other_->open(q::login().MainTarget);
        }
        return *other_;
    }
    QVariant value(const QString& select, const std::vector<QVariant>& params = {})
    {
        return db().scalar(select, params);
    }
    int count(const QString& select, const std::vector<QVariant>& params = {})
    {
        return db().scalar(select, params).toInt();
    }
    // The structure as the structure window adds it (minimum wage 0), voided when `ended`;
    // returns its ID.
    qint64 structure(const QString& code, const QString& name, bool ended = false)
    {
        qint64 id = 0;
        EXPECT_EQ(q::payroll::addPayStructure(db(), code, name, {}, QStringLiteral("0"), &id), QString())
            << qPrintable(code);
        if (ended) {
            EXPECT_EQ(q::payroll::voidPayStructure(db(), id), QString()) << qPrintable(code);
        }
        return id;
    }

    // A structure with a line for each item, paid on the 1st, in the order given; an item's line
    // is named 项目 and its code.
    void structureWith(const QString& code, const QString& name, std::initializer_list<const char*> items)
    {
        std::vector<q::payroll::StructureLine> lines;
        for (const char* item : items)
            lines.push_back(payLine(QString::fromUtf8(item), QStringLiteral("项目") + QString::fromUtf8(item), 1));
        payStructure(db(), code, name, lines);
    }

    // An attendance sheet of the month ("YYYYMM", of its own attendance type numbered as the
    // sheet) with one record of item 0001, `quantity` of it, for the employee; approved or still
    // pending, as attendance's approved month reads it.
    void attendanceSheet(const QString& number, const QString& staffNo, const QString& month, int quantity,
                         bool approved)
    {
        const QDate decided = q::fromMonthKey(month).addMonths(1).addDays(-1);
        sql("INSERT INTO 考勤表 (考勤表编号, 考勤ID, 考勤年月, 审批日期, 审批通过, 流水号) VALUES (?, ?, ?, ?, ?, 1)",
            {number, number.toInt(), month, approved ? QVariant(decided) : QVariant(), approved ? 1 : 0});
        const qint64 detail = db().insertReturningId(
            "INSERT INTO 考勤表详细 (考勤表编号, 员工编号) VALUES (?, ?)", {number, staffNo}, QStringLiteral("详细ID"));
        sql("INSERT INTO 考勤记录 (详细ID, 考勤项目编号, 数量) VALUES (?, '0001', ?)",
            {detail, QVariant::fromValue(q::Decimal::whole(quantity))});
    }

private:
    std::unique_ptr<q::Db> other_;
};

// Sets the membership's item to `amount` from `month` ("YYYYMM") on, paid on `payDay` and counted
// in the gross, through the standards' owner as the pay windows do: the item's standard in force
// then (if any) lends the rest of its settings and ends where the new one begins.
inline qint64 payItemFrom(q::Db& db, qint64 membership, const QString& item, const q::Money& amount,
                          int payDay, const QString& month)
{
    q::payroll::PayStandard s;
    if (const auto now = q::payroll::standardInForce(db, membership, item, q::fromMonthKey(month)))
        s = *now;
    s.id = 0;
    s.membershipId = membership;
    s.staffNo = q::payroll::payMembership(db, membership)->staffNo;
    s.itemCode = item;
    s.amount = amount;
    s.payDay = payDay;
    s.gross = true;
    s.month = month;
    s.setDate = q::fromMonthKey(month);
    qint64 id = 0;
    EXPECT_EQ(q::payroll::setStandardFrom(db, payChange(db, membership, month), s, {}, &id), QString());
    return id;
}

} // namespace qt_test
