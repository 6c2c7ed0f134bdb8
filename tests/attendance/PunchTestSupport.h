#pragma once
// The workstation's local stores in a scratch folder, and the employees, posts and punches of
// the punch-collection tests. Each test has a data directory of its own and starts without
// the external database's and the terminal's settings, whatever the tests before it left.

#include "AttendanceFixture.h"

#include "organisation/Leaving.h"
#include "organisation/PostHoldings.h"
#include "personnel/record/CardHoldings.h"
#include "personnel/settings/StaffNumber.h"

#include "attendance/punches/ExternalAttendanceDb.h"
#include "attendance/punches/TerminalLoader.h"
#include "attendance/punches/TerminalStore.h"
#include "core/Settings.h"

#include <QDir>
#include <QTemporaryDir>
#include <memory>

namespace qt_test {

class PunchTest : public AttendanceTest
{
protected:
    void SetUp() override
    {
        AttendanceTest::SetUp();
        savedDataHome_ = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", dataHome_.path().toLocal8Bit());
        forgetSettings();
    }
    void openStores(const QString& dir)
    {
        q::attendance::createAttendanceStores(dir);
        q::ConnectionTarget t;
        t.file = QDir(dir).filePath(q::attendance::kAttendanceMdfFile);
        mdf.open(t);
        t.file = QDir(dir).filePath(q::attendance::kAttendanceLdfFile);
        ldf.open(t);
    }
    void TearDown() override
    {
        mdf.close();
        ldf.close();
        forgetSettings();
        qputenv("XDG_DATA_HOME", savedDataHome_);
        AttendanceTest::TearDown();
    }
    static void forgetSettings()
    {
        for (const char* key : {"Svr", "DBname", "UID", "PWD"})
            q::Settings::remove(q::attendance::kAttendanceServerSection, QString::fromLatin1(key));
        q::Settings::remove(q::attendance::kTerminalSection, q::attendance::kTerminalLibraryKey);
        q::Settings::remove(q::attendance::kTerminalSection, q::attendance::kTerminalSimulatorKey);
    }
    // An employee with the numbers given (empty: none), in no post, written as the record form
    // writes him: his numbers and identity through the numbers' owner, a card typed on the record
    // through the card holdings' owner (his from the record's start).
    qint64 employee(const QString& no, const QString& name, const QString& formal = {},
                    const QString& temporary = {}, const QString& card = {}, const QDate& left = {})
    {
        namespace pers = q::personnel;
        const auto v = [](const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); };
        q::Transaction t(db());
        const qint64 id = pers::insertNumberedRecord(
            db(), no, {QStringLiteral("姓名"), QStringLiteral("临时工号"), QStringLiteral("离职日期")},
            {name, v(temporary), left.isValid() ? QVariant(left) : QVariant()});
        EXPECT_NE(id, 0) << no.toStdString() << " is held already";
        EXPECT_EQ(pers::holdIdentity(db(), {pers::IdentityHolder::Kind::Employed, id, QStringLiteral("3101") + no}),
                  QString());
        if (!formal.isEmpty()) {
            EXPECT_EQ(pers::giveFormalNumber(db(), id, formal), pers::FormalNumberGiven::Given);
        }
        if (!card.isEmpty()) {
            EXPECT_EQ(pers::holdCard(db(), id, card, QDate::currentDate(), pers::HoldingFrom::RecordStart),
                      QString());
        }
        t.commit();
        return id;
    }
    // 000001 on P1 of D1 leaving on today+30, and 000002 on P2 of D1 moving to P3 of D2 on
    // today+20, both recorded today (the employees are the caller's).
    void leavingAndMovingAhead(const QDate& today)
    {
        topDept("D1", "生产部");
        topDept("D2", "销售部");
        postCategory("01", "操作");
        catPost("P1", "D1", "01");
        catPost("P2", "D1", "01");
        catPost("P3", "D2", "01");
        holds("P1", "000001", true);
        holds("P2", "000002", true, today.addDays(20));
        q::Transaction t(db());
        q::organisation::enterPost(db(), {QStringLiteral("P3"), QStringLiteral("000002"), true, today.addDays(20)});
        ASSERT_EQ(q::organisation::recordLeaving(db(), {QStringLiteral("000001"), today.addDays(30), {}, {}}),
                  QString());
        t.commit();
    }
    // An employee record as an older program or a writer around the owners left it: its numbers
    // and card written on the record alone, none held, no card history. Only for the records a
    // reader must survive; the rules never write one.
    qint64 recordLeftByAnOlderProgram(const QString& no, const QString& name, const QString& formal = {},
                                      const QString& card = {}, const QDate& left = {})
    {
        const auto v = [](const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); };
        return db().insertReturningId("INSERT INTO 员工档案 (工号, 姓名, 正式工号, 员工卡号, 离职日期, "
                                      "身份证号码) VALUES (?, ?, ?, ?, ?, ?)",
                                      {v(no), name, v(formal), v(card),
                                       left.isValid() ? QVariant(left) : QVariant(),
                                       QStringLiteral("3101") + no});
    }
    QStringList punchRows(const QString& where = QStringLiteral("1 = 1"))
    {
        QStringList out;
        q::Query r(db(), "SELECT CodeNo, 时间, 考勤机编号, 是否工号 FROM 考勤机数据 WHERE " + where +
                             " ORDER BY 时间, CodeNo");
        while (r.next())
            out << QStringList{r.str(0), r.dateTime(1).toString("yyyy-MM-dd HH:mm:ss"),
                               r.isNull(2) ? QString() : r.str(2), r.isNull(3) ? QString() : r.str(3)}
                       .join('|');
        return out;
    }
    QTemporaryDir dataHome_;
    QByteArray savedDataHome_;
    q::Db mdf{QStringLiteral("test_mdf")};
    q::Db ldf{QStringLiteral("test_ldf")};
};

} // namespace qt_test
