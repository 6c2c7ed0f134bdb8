#pragma once
// A fresh database per test, with the few rows the payroll settings read, and a second user's
// connection to the same database.

#include "DbFixture.h"

#include "core/LoginContext.h"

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

private:
    std::unique_ptr<q::Db> other_;
};

} // namespace qt_test
