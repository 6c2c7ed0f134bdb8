// The day the departed list offers for a leaver's stop is a day the stop takes: the last day his
// post is his, or a later one a submitted attendance sheet keeps on his line of that post (a
// leaving dated back leaves the sheet the days it stored, and pay pays them). The sheets are
// built, saved and submitted through the attendance rules as the clerk's window does it; the
// leaving is recorded through its owner with the checks the program connects at start.

#include "AttendanceTypes.h"
#include "PaySettingsFixture.h"

#include "attendance/daysheet/AttendanceSheetRules.h"
#include "attendance/setup/ApprovalStepRules.h"
#include "attendance/setup/MembershipRules.h"
#include "organisation/Leaving.h"

#include <map>

using namespace qt_test;

namespace {

class DepartedStopDay : public PaySettingsTest
{
protected:
    void SetUp() override
    {
        PaySettingsTest::SetUp();
        q::attendance::offerMembershipsToLeaving();
        q::payroll::offerPayMembershipsToLeaving();
    }
    void TearDown() override
    {
        q::organisation::setLeavingDaysCheck({});
        q::organisation::setLeavingPayWriter({});
        PaySettingsTest::TearDown();
    }

    // An attendance type of D1 whose months end on the 25th, its sheets approved by P13.
    qint64 attendanceType(const QString& number)
    {
        const qint64 id = qt_test::attendanceType(
            db(), {number, QStringLiteral("考勤") + number, QStringLiteral("D1 一车间"), QDate(2024, 1, 1), 25});
        EXPECT_EQ(q::attendance::addApprovalStep(db(), id, "D1 一车间", "P13 岗位P13").refusal, QString());
        return id;
    }
    // `staff` on `post` (held from January 2024) paid in T1 and kept on the attendance type from
    // then (0: on none).
    void paidAndAttending(const QString& staff, const QString& post, bool main, qint64 type)
    {
        member(hold(post, staff, main, QDate(2024, 1, 1)), QDate(2024, 1, 1));
        if (type == 0)
            return;
        q::attendance::NewMembership m;
        m.typeId = type;
        m.deptCode = QStringLiteral("D1");
        m.postCode = post;
        m.staffNo = staff;
        m.holding = main ? QStringLiteral("主要岗位") : QStringLiteral("兼职岗位");
        m.start = QDate(2024, 1, 1);
        q::Transaction t(db());
        ASSERT_EQ(q::attendance::addMembership(db(), m), QString());
        t.commit();
    }
    // The type's day sheet of the month (26th of the month before to the 25th), built, saved and
    // submitted.
    void submittedSheet(qint64 type, const QDate& month)
    {
        q::attendance::SheetModel s = q::attendance::buildSheet(db(), {type, month, 25, 1}).model;
        ASSERT_EQ(q::attendance::saveSheet(db(), s, {QStringLiteral("D1"), QStringLiteral("王考勤")}, {}).refusal,
                  QString());
        ASSERT_EQ(q::attendance::submitSheet(db(), s.sheetId, {type, false, QStringLiteral("D1"), s.period},
                                             QDateTime(QDate(2024, 7, 26), QTime(9, 0))),
                  QString());
    }
    void leaves(const QString& staff, const QDate& day)
    {
        q::Transaction t(db());
        ASSERT_EQ(q::organisation::recordLeaving(db(), {staff, day, QStringLiteral("辞职"), {}}), QString());
        t.commit();
    }
    // June 2024's departed list of T1: the offered day by "staff post", with the membership.
    std::map<QString, std::pair<QDate, qint64>> offered()
    {
        q::payroll::MemberTables t;
        EXPECT_EQ(q::payroll::loadMemberTables(db(), "T1", "202406", &t), QString());
        std::map<QString, std::pair<QDate, qint64>> out;
        for (const q::payroll::MemberRow& r : t.departed)
            out[r.staffNo + u' ' + r.postCode] = {r.lastDay, r.membershipId};
        return out;
    }
    // The offered days as "staff post day", in the list's order by staff and post.
    static std::string daysOf(const std::map<QString, std::pair<QDate, qint64>>& rows)
    {
        QStringList out;
        for (const auto& [row, offer] : rows)
            out << row + u' ' + q::isoDate(offer.first);
        return out.join(QStringLiteral("; ")).toStdString();
    }
    // Each row stopped with the day before its offer (refused, naming the offered day) and
    // with the offer (made).
    void eachStopTakesTheOffer(const std::map<QString, std::pair<QDate, qint64>>& rows)
    {
        const q::payroll::PayOperator anyType{QStringLiteral("OD"), QStringLiteral("OP"), QStringLiteral("OE"), true};
        for (const auto& [row, offer] : rows) {
            SCOPED_TRACE(row.toStdString());
            const auto& [day, id] = offer;
            const q::payroll::PayMembershipRow m = *q::payroll::payMembership(db(), id);
            EXPECT_EQ(q::payroll::endMemberships(db(), anyType, "T1", {id}, day.addDays(-1), false).toStdString(),
                      q::payroll::kStopBeforeLastDay
                          .arg(m.staffNo + QStringLiteral(" 员工") + m.staffNo,
                               m.postCode + QStringLiteral(" 岗位") + m.postCode, q::isoDate(day))
                          .toStdString());
            EXPECT_EQ(q::payroll::endMemberships(db(), anyType, "T1", {id}, day, false).toStdString(), "");
            EXPECT_EQ(q::payroll::payMembership(db(), id)->end, day);
        }
    }
};

} // namespace

// A leaves on 11 June, dated back after K2's July sheet (26 June to 25 July) was submitted with
// his line of P11: June's departed list offers 25 July, which the stop takes. B, left the same
// day with no sheet keeping a day of his, is offered his leaving day.
TEST_F(DepartedStopDay, ALeaverIsOfferedTheLastDayASubmittedSheetKeepsOnHisLine)
{
    const qint64 k2 = attendanceType("K2");
    person("A", "员工A");
    person("B", "员工B");
    paidAndAttending("A", "P11", true, k2);
    paidAndAttending("B", "P12", true, 0);
    submittedSheet(k2, QDate(2024, 7, 1));
    leaves("A", QDate(2024, 6, 11));
    leaves("B", QDate(2024, 6, 11));

    const auto rows = offered();
    EXPECT_EQ(daysOf(rows), "A P11 2024-07-25; B P12 2024-06-11");
    eachStopTakesTheOffer(rows);
}

// A holds P11 and P12 and leaves on 11 June: K1's June sheet (to 25 June) keeps his line of P12,
// K2's July sheet (to 25 July) his line of P11. Each post's row is offered its own day.
TEST_F(DepartedStopDay, EachPostOfALeaverIsOfferedTheDayItsOwnLineIsKeptTo)
{
    const qint64 k1 = attendanceType("K1");
    const qint64 k2 = attendanceType("K2");
    person("A", "员工A");
    paidAndAttending("A", "P11", true, k2);
    paidAndAttending("A", "P12", false, k1);
    submittedSheet(k1, QDate(2024, 6, 1));
    submittedSheet(k2, QDate(2024, 7, 1));
    leaves("A", QDate(2024, 6, 11));

    const auto rows = offered();
    EXPECT_EQ(daysOf(rows), "A P11 2024-07-25; A P12 2024-06-25");
    eachStopTakesTheOffer(rows);
}
