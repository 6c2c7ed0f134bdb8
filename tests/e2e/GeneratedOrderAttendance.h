#pragma once
// The attendance clerk's side of the months whose order is drawn (GeneratedOrder.h): days on
// which a person punched otherwise than the roster asks - a punch missing, late, early - left
// abnormal for the clerk on whichever line holds them, and what the clerk does with them. The
// model says which days of a sheet wait for the clerk; a sheet with such a day cannot be
// submitted until he books leave on it or confirms it, and a day no line of the sheet holds
// never keeps it back.

#include <QDate>
#include <QTime>
#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

class QString;

namespace q {
class Db;
}
namespace q::attendance {
struct SheetModel;
}

namespace qt_test::generated {

struct OrderCompany;
struct OrderModel;
struct Action;

// A day of June on which the person punched otherwise: one punch missing (the evening's), late
// (08:20 for 08:00) or early (16:30 for 17:00).
struct OddDay
{
    enum class Kind { PunchMissing, Late, Early };
    int person = 0;
    int day = 1;
    Kind kind = Kind::PunchMissing;
};

// The company's odd days, a line each, for a case's description.
void describeAttendance(const OrderCompany& c, std::ostream& os);

// The punch times the company's clock keeps for the odd days, by (person, day).
std::map<std::pair<int, QDate>, std::vector<QTime>> oddPunchTimes(const OrderCompany& c);

// What the clerks did with the days, as plain data, each by (type, person, day): the days a
// match of the type's sheet gave a result (kept whatever becomes of the sheet), the register
// entries an import of the type took, and the abnormal days the clerk confirmed as they are.
struct AttendanceOrderState
{
    std::set<std::tuple<int, int, QDate>> matched;
    std::set<std::tuple<int, int, QDate>> taken;
    std::set<std::tuple<int, int, QDate>> confirmed;
};

// Whether the person's day is one of the company's odd days.
bool oddDay(const OrderModel& m, int person, const QDate& d);
// Whether the person's day on the type's sheet waits for its clerk: an odd day its lines hold,
// matched, neither confirmed nor given leave there, nor given leave by a sheet of another type.
bool waitsForTheClerk(const OrderModel& m, int type, int person, const QDate& d);
// Whether the type's open sheet is kept from submission by a day waiting for its clerk.
bool submissionBlocked(const OrderModel& m, int type);

bool attendanceAllowed(const OrderModel& m, const Action& a);
void applyAttendance(OrderModel& m, const Action& a);
void showAttendance(const Action& a, std::ostream& os);

// What the run hands the attendance actions: its connection, the sheets it opened last (by
// type), the types' ids, the people's staff numbers, and where failures go.
struct AttendanceRun
{
    q::Db& db;
    std::vector<q::attendance::SheetModel>& open;
    const std::vector<qint64>& types;
    std::function<QString(int)> staffNo;
    std::function<int(const QString&)> personOf;
    std::function<void(const std::string&)> fail;
};

void performAttendance(AttendanceRun run, const Action& a, const OrderModel& m);
// The submission's answer: refused with the message for unprocessed days exactly when the model
// says a day waits for the clerk.
void checkSubmission(AttendanceRun run, const QString& refusal, const OrderModel& m);
// After every action: the days each open or submitted sheet shows its clerk as waiting are those
// the model says.
void checkAttendance(AttendanceRun run, const Action& a, const OrderModel& m);

} // namespace qt_test::generated
