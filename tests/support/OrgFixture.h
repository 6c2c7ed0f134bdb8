#pragma once
// Departments, parent links, posts and employees, for the tests of every area that need an
// organisation.

#include "DbFixture.h"
#include "People.h"

#include <QDate>
#include <QDateTime>
#include <QString>

namespace qt_test {

class OrgTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // An approval trail names a step's holder through the post holdings, as the program's
        // start connects them.
        q::organisation::offerPostHoldersToApproval();
    }
    // An active department (or a revoked one when ended is valid).
    void dept(const QString& code, const QString& name, int position = 0, const QDate& ended = {},
              const QDate& start = QDate(2020, 1, 1), int level = 0)
    {
        sql(QStringLiteral(
                "INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 职能部门类别代号, 级别, 编制人数, "
                "起始日期, 终止日期, 显示协调位置, 发票领用, 电话, 办公地点, 主要职责, 备注) "
                "VALUES (?, ?, '', ?, 5, ?, ?, ?, ?, '', '', '', '')"),
            {code, name, level, start, ended.isValid() ? QVariant(ended) : QVariant(), position, false});
    }
    // A parent link; parent may be a null QVariant; end invalid = open link.
    void link(const QString& code, const QVariant& parent,
              const QDateTime& start = QDateTime(QDate(2020, 1, 1), QTime()), const QDateTime& end = {})
    {
        sql(QStringLiteral(
                "INSERT INTO 上级部门new (职能部门编号, 上级部门编号, 起始日期, 终止日期, 设置原因, 备注) "
                "VALUES (?, ?, ?, ?, '无', '')"),
            {code, parent, start, end.isValid() ? QVariant(end) : QVariant()});
    }
    void deptUnder(const QString& code, const QString& name, const QString& parent, int position = 0)
    {
        dept(code, name, position);
        link(code, parent);
    }
    void post(const QString& code, const QString& dept, const QDate& ended = {})
    {
        sql(QStringLiteral(
                "INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 终止日期) VALUES (?, ?, ?, ?)"),
            {code, QStringLiteral("岗位") + code, dept, ended.isValid() ? QVariant(ended) : QVariant()});
    }
    QVariant value(const QString& sqlText, const std::vector<QVariant>& params = {})
    {
        return db().scalar(sqlText, params);
    }
    int count(const QString& sqlText, const std::vector<QVariant>& params = {})
    {
        return value(sqlText, params).toInt();
    }
    qint64 employee(const QString& no, const QString& post)
    {
        return newRecord(db(), no, {QStringLiteral("姓名"), QStringLiteral("岗位编号")},
                         {QStringLiteral("员工") + no, post});
    }
    // A holder period entered (and left, when `left` is valid) through the post holdings'
    // owner, which names the holder on the post while the period is open. A post's periods
    // are given oldest first, as they happened.
    qint64 period(const QString& post, const QString& staff, bool main, const QDate& entered,
                  const QDate& left = {}, const QString& note = {})
    {
        q::Transaction t(db());
        const qint64 id = q::organisation::enterPost(db(), {post, staff, main, entered});
        if (left.isValid())
            q::organisation::endHolding(db(), id, left, note);
        t.commit();
        return id;
    }
};

} // namespace qt_test
