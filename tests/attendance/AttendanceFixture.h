#pragma once
// A small company for the attendance-type tests: departments, post and employee categories,
// posts, employees and their holdings, attendance types with coverage and memberships.

#include "AttendanceTypes.h"
#include "Categories.h"
#include "DbFixture.h"
#include "OrgUnits.h"
#include "PostHolders.h"

#include "attendance/items/HourBasedRules.h"
#include "attendance/setup/MembershipRules.h"
#include "personnel/record/CardHoldings.h"
#include "personnel/settings/StaffNumber.h"

#include "core/LoginContext.h"
#include "core/Money.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <initializer_list>
#include <vector>

// Readable values in failure messages.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << '[' << l.join(QStringLiteral(", ")).toStdString() << ']';
}

namespace q {
// Readable quantities in failure messages.
inline void PrintTo(Decimal d, std::ostream* os)
{
    *os << d.toString().toStdString();
}
} // namespace q

namespace qt_test {

// A quantity of days or hours as written, e.g. dec("7.5").
inline q::Decimal dec(const char* text)
{
    return *q::Decimal::parse(QString::fromUtf8(text));
}
inline q::Decimal dec(double v)
{
    return *q::Decimal::fromDouble(v);
}
inline std::vector<q::Decimal> decs(std::initializer_list<double> values)
{
    std::vector<q::Decimal> out;
    for (double v : values)
        out.push_back(dec(v));
    return out;
}
// The same, ready to bind into a quantity column.
inline QVariant decv(const char* text)
{
    return QVariant::fromValue(dec(text));
}
// A test's plain number, ready to bind into a quantity column; Null stays Null.
inline QVariant decv(const QVariant& v)
{
    return v.isNull() ? v : QVariant::fromValue(*q::Decimal::fromDouble(v.toDouble()));
}
inline QVariant decv(double v)
{
    return decv(QVariant(v));
}

class AttendanceTest : public DbTest
{
protected:
    // A department from 2020 under `parent`, as the department window adds it.
    void deptUnder(const QString& code, const QString& name, const QString& parent)
    {
        addDepartment(db(), {code, name, parent});
    }
    QVariant value(const QString& sqlText, const std::vector<QVariant>& params = {})
    {
        return db().scalar(sqlText, params);
    }
    int count(const QString& sqlText, const std::vector<QVariant>& params = {})
    {
        return value(sqlText, params).toInt();
    }
    // A quantity column, or a sum of one, read exactly; 0 for Null or no row.
    q::Decimal quantity(const QString& sqlText, const std::vector<QVariant>& params = {})
    {
        q::Query q(db(), sqlText, params);
        return q.next() ? q.decimal(0) : q::Decimal();
    }
    // A top department.
    void topDept(const QString& code, const QString& name) { deptUnder(code, name, QString()); }
    void postCategory(const QString& code, const QString& name)
    {
        sql("INSERT INTO 岗位类别 (岗位类别编号, 岗位类别名称) VALUES (?, ?)", {code, name});
    }
    void employeeCategory(const QString& code, const QString& name)
    {
        addCategory(db(), code, name);
    }
    // The department's posts of the post category kept by hours from `from` on, as the hour-based
    // settings window saves the pair (a sheet reads a pair by the day it was set).
    void keptByHours(const QString& dept, const QString& category, const QDate& from = QDate(2020, 1, 1))
    {
        EXPECT_EQ(q::attendance::saveHourPairs(db(), {{dept, category}}, from, QStringLiteral("0001")), QString());
    }
    // A current post (or an ended one when ended is valid) with its holder (empty: vacant).
    void catPost(const QString& code, const QString& dept, const QString& category,
                 const QString& holder = {}, const QDate& ended = {})
    {
        addPost(db(), {.code = code, .dept = dept, .name = QStringLiteral("岗位") + code, .category = category,
                       .ended = ended});
        if (!holder.isEmpty())
            giveHolder(db(), code, holder);
    }
    // An employee; category is what the record holds (normally the category's name). The record
    // and its number are written through the numbers' owner.
    void person(const QString& no, const QString& category, const QString& mainPost = {},
                const QDate& left = {})
    {
        q::Transaction t(db());
        ASSERT_NE(q::personnel::insertNumberedRecord(db(), no,
                                                     {QStringLiteral("姓名"), QStringLiteral("员工类别"),
                                                      QStringLiteral("岗位编号"), QStringLiteral("离职日期")},
                                                     {QStringLiteral("姓名") + no, category,
                                                      mainPost.isEmpty() ? QVariant() : QVariant(mainPost),
                                                      left.isValid() ? QVariant(left) : QVariant()}),
                  0)
            << no.toStdString() << " is held already";
        t.commit();
    }
    // The record's ID (员工档案.ID) of an employee.
    qint64 recordOf(const QString& staff)
    {
        return value("SELECT ID FROM 员工档案 WHERE 工号 = ?", {staff}).toLongLong();
    }
    // `staff` holds `card` from `day` on, as the card issue gives it: the card's and his other
    // open holdings end that day.
    void holdsCard(const QString& staff, const QString& card, const QDate& day)
    {
        q::Transaction t(db());
        ASSERT_EQ(q::personnel::holdCard(db(), recordOf(staff), card, day, q::personnel::HoldingFrom::Day),
                  QString());
        t.commit();
    }
    // `staff` is given `number` as his 正式工号.
    void formalNumber(const QString& staff, const QString& number)
    {
        q::Transaction t(db());
        ASSERT_EQ(q::personnel::giveFormalNumber(db(), recordOf(staff), number),
                  q::personnel::FormalNumberGiven::Given);
        t.commit();
    }
    // A holding from 2020-01-01; left invalid = still held. It takes the place of the open holding
    // a post's holder was given by catPost.
    void holds(const QString& post, const QString& staff, bool main, const QDate& left = {})
    {
        namespace org = q::organisation;
        q::Transaction t(db());
        qint64 id = 0;
        for (const org::PostHolding& h : org::holdingsOfPost(db(), post))
            if (h.staffNo == staff && !h.left.isValid())
                id = h.id;
        if (id != 0)
            org::setMainHolding(db(), id, main);
        else
            id = org::enterPost(db(), {post, staff, main, QDate(2020, 1, 1)});
        if (left.isValid())
            org::endHolding(db(), id, left, QStringLiteral("调换岗位"));
        t.commit();
    }
    qint64 type(const QString& number, const QString& dept, const QString& name = QStringLiteral("考勤"),
                const QDate& ended = {})
    {
        AttendanceTypeSetup s{number, name, dept + QStringLiteral(" 部门")};
        s.ended = ended;
        return attendanceType(db(), s);
    }
    void clerk(qint64 typeId, const QString& post, const QString& name = {}, const QDate& ended = {})
    {
        sql("INSERT INTO 考勤人员设置 (考勤ID, 岗位编号, 姓名, 开始日期, 终止日期) VALUES (?, ?, ?, ?, ?)",
            {typeId, post, name, QDate(2024, 1, 1), ended.isValid() ? QVariant(ended) : QVariant()});
    }
    void coverDepts(qint64 typeId, const QStringList& depts)
    {
        for (const QString& d : depts)
            sql("INSERT INTO 考勤范围设置 (考勤ID, 部门编号, 设置日期) VALUES (?, ?, ?)",
                {typeId, d, QDate(2024, 1, 1)});
    }
    void coverPostCategories(qint64 typeId, const QStringList& codes)
    {
        for (const QString& c : codes)
            sql("INSERT INTO 考勤岗位类别范围设置 (考勤ID, 岗位类别编号, 设置日期) VALUES (?, ?, ?)",
                {typeId, c, QDate(2024, 1, 1)});
    }
    void coverEmployeeCategories(qint64 typeId, const QStringList& codes)
    {
        for (const QString& c : codes)
            sql("INSERT INTO 考勤员工类别范围设置 (考勤ID, 员工类别编号, 设置日期) VALUES (?, ?, ?)",
                {typeId, c, QDate(2024, 1, 1)});
    }
    // A membership from 2024-01-01 (ended on `ended` when valid), made and ended through the
    // memberships' owner.
    qint64 member(qint64 typeId, const QString& dept, const QString& post, const QString& staff, bool main,
                  const QDate& ended = {})
    {
        q::attendance::NewMembership m;
        m.typeId = typeId;
        m.deptCode = dept;
        m.postCode = post;
        m.staffNo = staff;
        m.holding = main ? QStringLiteral("主要岗位") : QStringLiteral("兼职岗位");
        m.start = QDate(2024, 1, 1);
        return addMember(m, ended);
    }
    // The membership `m`, ended on `ended` when valid; its ID.
    qint64 addMember(const q::attendance::NewMembership& m, const QDate& ended = {})
    {
        q::Transaction t(db());
        EXPECT_EQ(q::attendance::addMembership(db(), m), QString());
        // The one just made is the last open one of the person on the post.
        const qint64 id = q::attendance::openMembershipsOnPost(db(), m.postCode, m.staffNo).back().id;
        t.commit();
        if (ended.isValid()) {
            EXPECT_EQ(q::attendance::endMemberships(db(), {id}, ended), QString());
        }
        return id;
    }
    void right(const QString& dept, const QString& post)
    {
        sql("INSERT INTO 专项审核权限表 (类型, 部门代号, 岗位代号) VALUES ('人事', ?, ?)", {dept, post});
    }
    void loginAs(const QString& dept, const QString& post)
    {
        q::login().OperatorNo = QStringLiteral("0001");
        q::login().OperatorDeptCode = dept;
        q::login().OperatorDeptName = QStringLiteral("部门") + dept;
        q::login().OperatorPostCode = post;
    }
};

} // namespace qt_test
