#pragma once
// The small company every generated month works in, made as its windows make it: the post and
// employee categories, the two departments, the attendance items, the attendance types with
// their clerk and approver (and the hour type when the month keeps one), the pay settings; each
// person's record and his posts, his memberships, cards, roster and punches; and the approver's
// decision on a sheet. The fixed-order months (GeneratedMonths.cpp) and the months whose order
// is drawn (GeneratedOrder.cpp) both stand on it.

#include "GeneratedMonths.h"

#include "core/Db.h"
#include "core/Money.h"
#include "scheduling/calendar/PersonRosterRules.h"

#include <QDate>
#include <QDateTime>
#include <QSet>
#include <QString>
#include <map>
#include <string>
#include <vector>

namespace qt_test::generated {

inline const QDate kJune(2024, 6, 1);
inline const QDate kBefore(2024, 1, 1);
inline const QDate kToday(2024, 7, 28); // the month's sheets are made after it
inline const QString kOp = QStringLiteral("OP1");
inline const QString kClerkName = QStringLiteral("王考勤");
inline const QString kApproverName = QStringLiteral("李经理");
inline const char* const kDeptCodes[] = {"D1", "D2"};
inline const char* const kDeptNames[] = {"一车间", "二车间"};
// The days punched: every day of every sheet that holds a day of June.
inline const QDate kFirstPunchDay(2024, 5, 26);
inline const QDate kLastPunchDay(2024, 7, 25);

// The two items booked: 事假 in hours, counted off the days attended, and 加班 in hours.
inline const char* const kItemEntries[] = {"01 事假", "03 加班"};
inline const char* const kItemQuantities[] = {"4", "2"};
inline const QString kRegisterItem = QStringLiteral("01");
inline const QString kRegisterQuantity = QStringLiteral("2");

// Whether a roster of the kind (0 every day, 1 Sundays off, 2 part-time: Mondays, Wednesdays,
// Fridays and Saturdays) makes the day a working day. No kind has two rest days running, so that
// every stretch of two days or more a line holds has a day its roster schedules.
inline bool rosterWorks(int kind, const QDate& d)
{
    const int weekday = d.dayOfWeek(); // 1 Monday .. 7 Sunday
    switch (kind) {
    case 1:
        return weekday != 7;
    case 2:
        return weekday == 1 || weekday == 3 || weekday == 5 || weekday == 6;
    default:
        return true;
    }
}

// What the month asked for, as the generator keeps it: each person's holdings, where each stands
// now and when it ended.
struct SlotState
{
    QString post;
    int dept = 0;
    bool main = false;
    QDate start;
    QDate end; // the last day its attendance runs (an exit); invalid: still running
    // The attendance type it stands in from each day on, and on which post, oldest first.
    struct Segment
    {
        QDate from;
        int type = 0;
        QString post;
        int dept = 0; // the post's department
    };
    std::vector<Segment> types;
    const Segment& segmentOn(const QDate& d) const
    {
        const Segment* s = &types.front();
        for (const Segment& g : types)
            if (g.from <= d)
                s = &g;
        return *s;
    }
    int typeOn(const QDate& d) const { return segmentOn(d).type; }
    bool runsOn(const QDate& d) const { return d >= start && (!end.isValid() || d <= end); }
};
struct PersonState
{
    QString staffNo;
    QDate start;
    QDate left; // invalid: still employed
    std::vector<SlotState> slots;
    QSet<QString> postsEver;
};

// A card held by a person from a day (his start for a card typed on his record) to the day
// before `until` (invalid: still held).
struct CardSpan
{
    QString card;
    int person = 0;
    QDate from, until;
    bool holds(const QDate& d) const { return d >= from && (!until.isValid() || d < until); }
};

class GeneratedCompany
{
public:
    GeneratedCompany(const Month& m, bool leaveOutAwaiting) : month_(m), leaveOutAwaiting_(leaveOutAwaiting)
    {
    }

protected:
    const Month& month_;
    const bool leaveOutAwaiting_;
    std::vector<std::string> failures_;
    std::vector<PersonState> people_;
    std::vector<qint64> types_;
    std::vector<int> cutOffs_;
    QString clerkPost_, approverPost_;
    QString employeeCategoryCode_ = QStringLiteral("C1");
    int postSerial_ = 0;
    std::vector<CardSpan> cards_;
    int cardSerial_ = 0;
    // The clock punches each person (by index) made, by staff number or card.
    std::map<int, std::vector<QDateTime>> punched_;
    // The days a person (by index) punched at other times than 07:58 and 17:02.
    std::map<std::pair<int, QDate>, std::vector<QTime>> punchTimes_;
    PayRun pay_{month_.pay, failures_, leaveOutAwaiting_};
    // The last day rostered and punched (the drawn months make July's sheets too), and each
    // person's roster (by index; none: every day): 0 every day, 1 Sundays off, 2 part-time.
    QDate lastRosterDay_ = kLastPunchDay;
    std::vector<int> rosterKinds_;

    q::Db& db() { return q::Db::shared(); }
    void fail(const std::string& s) { failures_.push_back(s); }
    bool refused(const QString& refusal, const std::string& what)
    {
        if (refusal.isEmpty())
            return false;
        fail(what + " refused: " + text(refusal));
        return true;
    }
    bool checked(Invariant i) const { return !leaveOutAwaiting_ || kInvariantsAwaitingMends.count(i) == 0; }

    // The type a post of the department stands in on a day: the hour type's once its department
    // has moved over, else the department's day type.
    int typeOfDept(int dept, const QDate& day) const
    {
        if (month_.hours.on() && dept == month_.hours.dept && day >= hourStart())
            return hourType();
        return month_.types == 2 ? dept : 0;
    }
    int dayTypes() const { return month_.types == 2 ? 2 : 1; }
    int hourType() const { return month_.hours.on() ? dayTypes() : -1; }
    bool isHourType(int t) const { return t == hourType(); }
    QDate hourStart() const
    {
        return month_.hours.from == 0 ? kBefore : kJune.addDays(month_.hours.from - 1);
    }

    QString newCard() { return QStringLiteral("CA%1").arg(++cardSerial_, 6, 10, QLatin1Char('0')); }

    void company();
    bool addType(const QString& name, int dept, int cutOff, const std::vector<int>& covered);
    void moveDepartmentToHours();
    QString post(int dept, const QString& category = QStringLiteral("01"), const QString& name = {});
    void enter(int p);
    void addMembers(int p, const QDate& from);
    QString cardOn(int p, const QDate& d) const;
    bool issue(int p, const QString& card, const QDate& day);
    // Whether the person's roster makes the day a working day.
    bool works(int p, const QDate& d) const;
    // The person's roster of the day, as the roster calendar writes it: a working day 08:00 to
    // 17:00, or a rest day.
    q::scheduling::RosterWrite rosterDay(const QString& staffNo, const QDate& d, bool rest = false) const;
    void rosters();
    void punches();
    void upload(const std::vector<std::pair<QString, QDateTime>>& punches);
    bool decide(qint64 sheetId, const QString& number, bool agree, const std::string& name);
    // The hour type of the drawn months and each person's posts on it (GeneratedOrderAttendance.cpp);
    // the type's id, 0 when nobody holds such a post.
    qint64 addHourPosts(const std::vector<std::vector<int>>& hourPosts);
};

} // namespace qt_test::generated
