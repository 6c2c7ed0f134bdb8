#pragma once
// A department with posts, employees, team categories, teams, slots and memberships for the
// scheduling tests.

#include "DbFixture.h"
#include "OrgUnits.h"
#include "Teams.h"

#include "core/LoginContext.h"
#include "core/Money.h"
#include "organisation/PostHoldings.h"
#include "personnel/settings/StaffNumber.h"
#include "scheduling/shifts/ShiftRules.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QThread>
#include <atomic>
#include <functional>
#include <thread>

namespace qt_test {

class SchedTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        addDepartment(db(), {QStringLiteral("D1"), QStringLiteral("保安部")});
        addDepartment(db(), {QStringLiteral("D2"), QStringLiteral("工程部")});
        addPost(db(), {QStringLiteral("P1"), QStringLiteral("D1"), QStringLiteral("保安员")});
        addPost(db(), {QStringLiteral("P2"), QStringLiteral("D1"), QStringLiteral("班长岗")});
        addPost(db(), {QStringLiteral("P9"), QStringLiteral("D2"), QStringLiteral("电工")});
    }

    // An employee, his record and number written through the numbers' owner, holding `post`
    // from 2020-01-01 (until `left` when valid).
    void employee(const QString& staff, const QString& name, const QString& post = QStringLiteral("P1"),
                  bool mainPost = true, const QDate& left = {})
    {
        record(staff, name);
        holding(staff, post, mainPost, left);
    }
    // An employee's record, written with its number through the numbers' owner.
    void record(const QString& staff, const QString& name)
    {
        q::Transaction t(db());
        ASSERT_NE(q::personnel::insertNumberedRecord(db(), staff, {QStringLiteral("姓名")}, {name}), 0)
            << staff.toStdString() << " is held already";
        t.commit();
    }
    // A holding from 2020-01-01 (until `left` when valid).
    void holding(const QString& staff, const QString& post, bool mainPost = true, const QDate& left = {})
    {
        holds(staff, post, QDate(2020, 1, 1), left, mainPost);
    }
    // `staff` holds `post` from `in` (until `out` when valid), through the post holdings' owner;
    // the holding's ID. A post-day has one holder: a person put on a post another holds on one of
    // those days gets a post of his own beside it, alike in all but its code (post-staff).
    qint64 holds(const QString& staff, const QString& post, const QDate& in, const QDate& out = {},
                 bool mainPost = true)
    {
        namespace org = q::organisation;
        QString held = post;
        if (org::holdingFrom(db(), post, in, staff)) {
            held = post + QLatin1Char('-') + staff;
            if (count(QStringLiteral("SELECT COUNT(*) FROM 岗位信息new WHERE 岗位代号 = ?"), {held}) == 0) {
                const auto column = [&](const char* name) {
                    return db().scalar(QStringLiteral("SELECT %1 FROM 岗位信息new WHERE 岗位代号 = ?").arg(name), {post})
                        .toString();
                };
                addPost(db(), {.code = held, .dept = column("职能部门代号"), .name = column("岗位名称"),
                               .category = column("岗位类别代号")});
            }
        }
        q::Transaction t(db());
        const qint64 id = org::enterPost(db(), {held, staff, mainPost, in});
        if (out.isValid())
            org::endHolding(db(), id, out, QStringLiteral("调换岗位"));
        t.commit();
        return id;
    }
    // Categories, teams and slots as the team editor and the plan's slot panel save them (Teams.h);
    // a team or slot with an end is ended as the editor ends it.
    void category(const QString& code, const QString& department = QStringLiteral("D1"))
    {
        teamCategory(db(), code, QStringLiteral("类别") + code, department);
    }
    int team(const QString& code, const QString& cat, qint64 colour, const QDate& start = QDate(2020, 1, 1),
             const QDate& end = {})
    {
        const int id = addTeam(db(), {cat, code, code + QStringLiteral("组"),
                                      q::scheduling::teamColourIndex(colour), QStringLiteral("5"),
                                      QStringLiteral("8"), start});
        if (end.isValid())
            q::scheduling::endTeam(db(), id, end);
        return id;
    }
    int slot(const QString& cat, const QString& on, const QString& off, int days = 0, int capacity = 1,
             const QDate& from = QDate(2020, 1, 1), const QDate& to = {})
    {
        const int id = teamSlot(db(), cat, q::scheduling::parseTime(on), q::scheduling::parseTime(off), days,
                                capacity, QDateTime(from, QTime(9, 30)));
        if (to.isValid())
            EXPECT_TRUE(q::scheduling::endSlot(db(), id, QDateTime(to, QTime(10, 0))));
        return id;
    }
    // `staff` on `post` a member of the team from `start`, as the membership window adds him, and
    // ended on `end` (when valid) as it removes him; the membership's ID.
    int member(int teamId, const QString& staff, const QDate& start, const QDate& end = {},
               const QString& post = QStringLiteral("P1"))
    {
        joinTeam(db(), teamId, {{staff, post}}, start);
        const int id = count(QStringLiteral("SELECT MAX(ID) FROM 班组人员设置 WHERE 班组ID = ? AND 工号 = ?"),
                             {teamId, staff});
        if (end.isValid())
            EXPECT_EQ(q::scheduling::removeMembers(db(), teamId, {id}, end), std::vector<QString>{staff});
        return id;
    }
    void duty(const QString& teamCode, int slotId, const QString& day,
              const QString& on = QStringLiteral("08:00"), const QString& off = QStringLiteral("16:00"))
    {
        sql(QStringLiteral("INSERT INTO 班组上岗设置 (班组编号, 时间段ID, 日期, 上班时间, 下班时间) VALUES "
                           "(?, ?, ?, ?, ?)"),
            {teamCode, slotId, day, day + QLatin1Char(' ') + on, day + QLatin1Char(' ') + off});
    }
    qint64 rosterRow(const QString& staff, const QString& teamCode, const QString& day)
    {
        return db().insertReturningId(
            QStringLiteral("INSERT INTO 员工工作时间表 (工号, 班组编号, 日期, 上班时间, 下班时间) VALUES (?, "
                           "?, ?, ?, ?)"),
            {staff, teamCode, day, day + QStringLiteral(" 08:00"), day + QStringLiteral(" 16:00")});
    }
    int count(const QString& statement, const std::vector<QVariant>& params = {})
    {
        return db().scalar(statement, params).toInt();
    }
    QString text(const QString& statement, const std::vector<QVariant>& params = {})
    {
        return db().scalar(statement, params).toString();
    }
};

} // namespace qt_test
