// Events dated ahead hold until their day, for every reader of who is employed and who holds a
// post: E1's leaving is dated 30 days ahead, E2's move from 201 to 102 20 days ahead, and E3
// enters 202 7 days ahead. Today each reader sees E1 on 101, E2 on 201 and E3 on no post yet, as
// the post holdings' owner answers.

#include "../workflow/PostMoveFixture.h"

#include "organisation/PostEnquiry.h"
#include "organisation/PostHoldings.h"
#include "personnel/browser/RecordsBrowserRules.h"
#include "reports/statistics/HeadcountRules.h"
#include "scheduling/shifts/MembershipRules.h"
#include "workflow/approval_paths/VacancyRules.h"

#include <functional>

using namespace q;
using namespace qt_test;

namespace {

// Sets up three events dated ahead and asks each reader in a table for its view of today. SetUp
// goes through the same workflow and personnel calls that record such events, so the readers meet
// real stored data. Each reader is wrapped in a function that reduces its own row type to a list
// of short texts, which lets one loop compare them all. The dates count from the current day, so
// the events stay in the future whenever the test runs.
class DayAheadReaders : public PostMoveTest
{
protected:
    // Read once per test object, so the event dates and the day given to the headcount start from
    // the same value.
    const QDate today = QDate::currentDate();

    void SetUp() override
    {
        PostMoveTest::SetUp();
        newRecord(db(), "E3", {"姓名", "员工类别", "入职日期"},
                  {QStringLiteral("员工E3"), QStringLiteral("正式工"), today.addDays(7)});
        // The posts must be held before the events are recorded: E2's transfer starts from 201,
        // and E1's leaving has to find him on 101.
        holds("101", true);
        holds("201", true, true, "E2");
        // Fatal if refused, because without the dated event the readers would agree for the wrong
        // reason.
        ASSERT_EQ(
            workflow::makePostMove(
                db(), postMove(workflow::MoveKind::Transfer, "E2", "201", "102", today.addDays(20)), "OP")
                .refusal,
            QString());
        ASSERT_EQ(workflow::makePostMove(
                      db(), postMove(workflow::MoveKind::Entry, "E3", "", "202", today.addDays(7)), "OP")
                      .refusal,
                  QString());
        ASSERT_EQ(personnel::departEmployee(db(), {"E1", today.addDays(30), QStringLiteral("辞职"), {}}),
                  QString());
    }
};

// Reduces browser rows to staff numbers in the order delivered. The overload below does the same
// for the vacancy review's row type.
QStringList staffOf(const std::vector<personnel::EmployeeListRow>& rows)
{
    QStringList out;
    for (const auto& r : rows)
        out << r.staffNo;
    return out;
}

QStringList staffOf(const std::vector<workflow::vacancy::Candidate>& rows)
{
    QStringList out;
    for (const auto& r : rows)
        out << r.staffNo;
    return out;
}

} // namespace

// A reader that ignored the dates would show E2 on 102, E3 on 202 or E1 among the departed before
// the day has come.
TEST_F(DayAheadReaders, EveryReaderSeesTodaysHoldersUntilTheDayOfWhatIsDatedAhead)
{
    const auto login = [&](const QString& staffNo) {
        QStringList out;
        for (const shell::PostEntry& e : organisation::openPostChoices(db(), staffNo))
            out << e.choice.岗位代号;
        return out;
    };
    const auto enquiry = [&](const QString& dept) {
        QStringList out;
        // The column constants count from 1 and the list from 0, hence the - 1. A vacant post
        // gives an empty staff number, as in "102:".
        for (const QStringList& r : organisation::enquiry::departmentListing(dept, db()))
            out << r[organisation::enquiry::ColPostCode - 1] + ":" + r[organisation::enquiry::ColStaffNo - 1];
        return out;
    };
    const auto vacancies = [&] {
        QStringList out;
        for (const QStringList& r : organisation::enquiry::companyVacancies(db()))
            out << r[organisation::enquiry::ColPostCode - 1];
        return out;
    };
    const auto browser = [&](const personnel::EmployeeList& list) {
        return staffOf(personnel::employeeRows(db(), list));
    };
    // Puts the group totals first, as code:total, and the roster's staff numbers after them, so
    // one list checks that both parts agree. The unplaced come under an empty code, which gives
    // ":1".
    const auto headcount = [&](reports::HeadcountScope scope) {
        QStringList out;
        const reports::HeadcountResult r = reports::runHeadcount(db(), scope, {"D1", "D2"}, false, {}, today);
        for (const reports::HeadcountGroup& g : r.groups)
            out << g.code + ":" + QString::number(g.total);
        for (const reports::RosterRow& row : r.roster)
            out << row.value(3);
        return out;
    };
    const auto candidates = [&](const QString& dept) {
        QStringList out;
        for (const scheduling::PostHolding& h : scheduling::membershipCandidates(db(), dept))
            out << h.staffNo + ":" + h.postCode;
        return out;
    };
    const auto mainPost = [&](const char* staffNo) {
        const qint64 id = value("SELECT ID FROM 员工档案 WHERE 工号 = ?", {staffNo}).toLongLong();
        // The record's post is optional; "-" stands in for none, so a missing post shows up as a
        // mismatch instead of an access to an empty value.
        return QStringList{personnel::employeeById(db(), id)->postCode.value_or(QStringLiteral("-"))};
    };
    // Holds functions rather than results, so a reader queries when the loop reaches it. Posts 102
    // and 202 are expected among the vacancies although E2 and E3 are due there, since nobody
    // holds them today.
    const struct
    {
        const char* reader;
        std::function<QStringList()> read;
        QStringList expected;
    } cases[] = {
        {"the login of E1", [&] { return login("E1"); }, {"101"}},
        {"the login of E2", [&] { return login("E2"); }, {"201"}},
        {"the login of E3", [&] { return login("E3"); }, {}},
        {"the post enquiry of 一车间", [&] { return enquiry("D1"); }, {"101:E1", "102:"}},
        {"the post enquiry of 二车间", [&] { return enquiry("D2"); }, {"201:E2", "202:"}},
        {"the company's vacancies", vacancies, {"102", "202"}},
        {"the records browser of 一车间",
         [&] { return browser(personnel::departmentEmployees(db(), "D1", "一车间")); },
         {"E1"}},
        {"the records browser of 二车间",
         [&] { return browser(personnel::departmentEmployees(db(), "D2", "二车间")); },
         {"E2"}},
        {"the records browser's unplaced",
         [&] { return browser(personnel::unplacedEmployees(db())); },
         {"E3"}},
        {"the records browser's departed", [&] { return browser(personnel::departedEmployees(db())); }, {}},
        {"the record's post of E1", [&] { return mainPost("E1"); }, {"101"}},
        {"the record's post of E2", [&] { return mainPost("E2"); }, {"201"}},
        {"the headcount in post",
         [&] { return headcount(reports::HeadcountScope::InPost); },
         {"D1:1", "D2:1", "E1", "E2"}},
        {"the headcount of the unplaced",
         [&] { return headcount(reports::HeadcountScope::Unplaced); },
         {":1", "E3"}},
        {"the headcount of the departed",
         [&] { return headcount(reports::HeadcountScope::Departed); },
         {":0"}},
        {"the vacancy review's holders of 一车间",
         [&] { return staffOf(workflow::vacancy::departmentHolders(db(), "D1", "一车间")); },
         {"E1"}},
        {"the vacancy review's unplaced",
         [&] { return staffOf(workflow::vacancy::groupMembers(db(), workflow::vacancy::kUnplacedGroup)); },
         {"E3"}},
        {"the vacancy review's departed",
         [&] { return staffOf(workflow::vacancy::groupMembers(db(), workflow::vacancy::kDepartedGroup)); },
         {}},
        {"the team candidates of 一车间", [&] { return candidates("D1"); }, {"E1:101"}},
        {"the team candidates of 二车间", [&] { return candidates("D2"); }, {"E2:201"}},
    };
    // A mismatch does not end the loop, so one run names all readers that disagree.
    for (const auto& c : cases)
        EXPECT_EQ(c.read(), c.expected) << c.reader;
    // The owner answers alike: the posts are theirs until the day.
    EXPECT_EQ(organisation::holdingFrom(db(), "101", today, "E9")->staffNo, "E1");
    // Asked as of today, 201 still belongs to E2, whose move to 102 is 20 days away.
    EXPECT_EQ(organisation::holdingFrom(db(), "201", today, "E9")->staffNo, "E2");
}
