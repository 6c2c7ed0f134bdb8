#pragma once
// A fresh database per test, with the few rows the payroll settings read, and a second user's
// connection to the same database.

#include "DbFixture.h"

#include "core/Dates.h"
#include "core/LoginContext.h"
#include "core/Money.h"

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
    void structure(const QString& code, const QString& name, bool ended = false)
    {
        sql(QStringLiteral("INSERT INTO 工资结构 (结构编号, 结构名称, 终止日期) VALUES (?, ?, ?)"),
            {code, name, ended ? QVariant(QDate(2020, 1, 1)) : QVariant()});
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

} // namespace qt_test
