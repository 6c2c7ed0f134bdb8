/*
 * Checks how an attendance type's lists of members, newcomers and leavers follow from the posts
 * people hold, the type's coverage and the stored membership rows, and how those rows are added,
 * ended, deleted and changed. SetUp lays down the coverage; each test then creates people with
 * staff() and alsoHolds(), gives them rows with member() or addMemberships(), and reads the lists
 * back through the load functions. Lists are mostly compared as "staff number/post code" strings
 * made by keys(). The last test also covers the parsing of typed hours and start dates.
 */
#include "AttendanceFixture.h"

#include "attendance/setup/MembershipRules.h"
#include "organisation/PostHoldings.h"

using namespace q;
using namespace q::attendance;
using q::attendance::MemberRow;
using qt_test::AttendanceTest;

namespace {

// A type covering departments D1 and D2 (not D9), post category 01 (not 02) and the employee
// category coded "E1" named "正式工" (not "临时工"); one employee per situation.
class MembershipRulesTest : public AttendanceTest
{
protected:
    void SetUp() override
    {
        AttendanceTest::SetUp();
        // The name carries a line break on purpose: the list test expects it to be shown as 生产一部,
        // without the break.
        topDept("D1", "生产\r\n一部");
        topDept("D2", "生产二部");
        topDept("D9", "行政部");
        postCategory("01", "操作");
        postCategory("02", "管理");
        employeeCategory("E1", "正式工");
        employeeCategory("E2", "临时工");
        typeId = type("K1", "D1");
        // Gets no coverage here. It serves to hold rows that must not count for typeId.
        other = type("K2", "D1");
        coverDepts(typeId, {"D1", "D2"});
        coverPostCategories(typeId, {"01"});
        // Coverage is given by the category's code, while a person's record carries its name, as
        // staff() does with 正式工. The N6 case puts the code in the record and expects no match.
        coverEmployeeCategories(typeId, {"E1"});
    }
    // An employee holding one post of his own: "<no>a" in dept with category, main or part-time.
    void staff(const QString& no, const QString& dept, const QString& cat = QStringLiteral("01"),
               const QString& category = QStringLiteral("正式工"), bool main = true, const QDate& left = {})
    {
        // `left` goes to the person's record alone, so someone who has left the company still has
        // an open holding of his post. Ending the holding is a separate step, done through holds()
        // with a date.
        person(no, category, no + "a", left);
        catPost(no + "a", dept, cat, no);
        holds(no + "a", no, main);
    }
    // A further post of an employee.
    void alsoHolds(const QString& no, const QString& post, const QString& dept, bool main,
                   const QDate& left = {})
    {
        // The post category is fixed at the covered 01, so the department alone decides whether
        // this post is covered. Here `left` ends the holding, not the employment.
        catPost(post, dept, "01", no);
        holds(post, no, main, left);
    }
    static QStringList keys(const std::vector<MemberRow>& rows)
    {
        // Keeps the order of the rows, so comparing the result with a list checks the sorting as
        // well as the content.
        QStringList out;
        for (const MemberRow& r : rows)
            out << r.staffNo + "/" + r.postCode;
        return out;
    }
    static QStringList keys(const std::vector<NewMemberRow>& rows)
    {
        QStringList out;
        for (const NewMemberRow& r : rows)
            out << r.staffNo + "/" + r.postCode;
        return out;
    }
    qint64 typeId = 0, other = 0;
};

} // namespace

TEST_F(MembershipRulesTest, TheThreeListsFollowTheCoverage)
{
    struct Case
    {
        const char* what;
        // Runs when the loop reaches the case, not when the table is built. Otherwise the people
        // of every case would already be in the lists read before the first one.
        std::function<void()> setUp;
        // Just the rows this case adds to each list, in the order members, newcomers, leavers. An
        // empty list means the case must add nothing there.
        QStringList members, newcomers, leavers;
    };
    const std::vector<Case> cases = {
        {"covered post, no row: new", [&] { staff("N1", "D1"); }, {}, {"N1/N1a"}, {}},
        {"main and part-time post covered, no row: new twice",
         [&] {
             staff("N2", "D1");
             alsoHolds("N2", "N2b", "D2", false);
         },
         {},
         {"N2/N2a", "N2/N2b"},
         {}},
        {"post category not covered", [&] { staff("N3", "D1", "02"); }, {}, {}, {}},
        {"department not covered", [&] { staff("N4", "D9"); }, {}, {}, {}},
        {"employee category not covered", [&] { staff("N5", "D1", "01", "临时工"); }, {}, {}, {}},
        {"record holding the category's code instead of its name",
         [&] { staff("N6", "D1", "01", "E1"); },
         {},
         {},
         {}},
        {"left the company, no row: not new",
         [&] { staff("N7", "D1", "01", "正式工", true, QDate(2024, 3, 1)); },
         {},
         {},
         {}},
        {"holding ended",
         [&] {
             staff("N8", "D1");
             // The same post and person again, now with an end date: this ends the holding that
             // staff() opened, while the employment goes on.
             holds("N8a", "N8", true, QDate(2024, 3, 1));
         },
         {},
         {},
         {}},
        {"current main row on the post held: member",
         [&] {
             staff("M1", "D1");
             member(typeId, "D1", "M1a", "M1", true);
         },
         {"M1/M1a"},
         {},
         {}},
        {"moved to a main post outside the coverage: leaver only",
         [&] {
             staff("M2", "D1");
             member(typeId, "D1", "M2a", "M2", true);
             // The membership row on M2a stays open while the holding behind it ends, which is
             // what makes him a leaver. His new main post lies in D9, outside the coverage, so he
             // is not listed as new either.
             holds("M2a", "M2", true, QDate(2024, 3, 1));
             alsoHolds("M2", "M2b", "D9", true);
         },
         {},
         {},
         {"M2/M2a"}},
        {"left the company with the holding still open: leaver only",
         [&] {
             staff("M3", "D1", "01", "正式工", true, QDate(2024, 3, 1));
             member(typeId, "D1", "M3a", "M3", true);
         },
         {},
         {},
         {"M3/M3a"}},
        {"record naming no main post while he holds one: member only, the holdings decide",
         [&] {
             staff("M4", "D1");
             member(typeId, "D1", "M4a", "M4", true);
             // Clears the main post in the person's record but leaves the holding of M4a as it is.
             q::organisation::recordMainPost(db(), "M4", QVariant());
         },
         {"M4/M4a"},
         {},
         {}},
        {"only an ended row: new again",
         [&] {
             staff("M5", "D1");
             member(typeId, "D1", "M5a", "M5", true, QDate(2024, 1, 31));
         },
         {},
         {"M5/M5a"},
         {}},
        {"a row in another type only: new here",
         [&] {
             staff("M6", "D1");
             member(other, "D1", "M6a", "M6", true);
         },
         {},
         {"M6/M6a"},
         {}},
        {"main row, and a part-time post outside: member, not leaver",
         [&] {
             staff("M7", "D1");
             member(typeId, "D1", "M7a", "M7", true);
             alsoHolds("M7", "M7b", "D9", false);
         },
         {"M7/M7a"},
         {},
         {}},
        {"part-time row, and another part-time post outside: member, not leaver",
         [&] {
             // Both of M8's posts are part-time, so this case also shows that a member needs no
             // main post.
             staff("M8", "D2", "01", "正式工", false);
             member(typeId, "D2", "M8a", "M8", false);
             alsoHolds("M8", "M8b", "D9", false);
         },
         {"M8/M8a"},
         {},
         {}},
        {"main and part-time rows here, a part-time post on another type: members, no leaver",
         [&] {
             staff("M10", "D1");
             alsoHolds("M10", "M10b", "D2", false);
             alsoHolds("M10", "M10c", "D9", false);
             member(typeId, "D1", "M10a", "M10", true);
             member(typeId, "D2", "M10b", "M10", false);
             // The row on M10c belongs to the other type, so it must add nothing to this type's
             // members, and its uncovered post must not turn the two rows here into leavers.
             member(other, "D9", "M10c", "M10", false);
         },
         {"M10/M10a", "M10/M10b"},
         {},
         {}},
        {"part-time post given up, another part-time post here still held: that row leaves",
         [&] {
             staff("M11", "D1");
             alsoHolds("M11", "M11b", "D2", false, QDate(2024, 3, 1));
             alsoHolds("M11", "M11c", "D2", false);
             member(typeId, "D1", "M11a", "M11", true);
             member(typeId, "D2", "M11b", "M11", false);
         },
         {"M11/M11a"},
         {"M11/M11c"}, // a further post beside those the type keeps is a line of its own
         {"M11/M11b"}},
        {"the row's post moved to a department not covered: leaver",
         [&] {
             staff("M12", "D1");
             member(typeId, "D1", "M12a", "M12", true);
             // The membership row was entered under D1 and the holding stays open. Moving the post
             // itself to D9 is enough to make him a leaver, so the post's present department
             // counts.
             qt_test::editPost(db(), "M12a", [](auto&, auto& dept) { dept = "D9"; });
         },
         {},
         {},
         {"M12/M12a"}},
        {"main row of a part-time holding: not a member",
         [&] {
             // The holding is part-time but the row says main. He is expected in none of the three
             // lists, so such a mismatch shows up neither as a leaver nor as a newcomer.
             staff("M9", "D1", "01", "正式工", false);
             member(typeId, "D1", "M9a", "M9", true);
         },
         {},
         {},
         {}},
    };
    // Each case sets up a person of its own beside those of the cases before, whose rows every
    // list keeps as they were: a case is judged by the rows it adds to each list.
    const auto added = [](const QStringList& now, const QStringList& before) {
        // Takes one occurrence of each earlier key out of the present list and returns what is
        // left. With M1/M1a listed before and M1/M1a, M4/M4a now, the result is M4/M4a. An earlier
        // row that vanished fails the check, and a row listed twice leaves its second copy in the
        // result.
        QStringList out = now;
        for (const QString& k : before)
            EXPECT_TRUE(out.removeOne(k)) << k.toStdString() << " was listed before";
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Read before setUp, since all cases share one database and nothing is cleared between
        // them. For the same reason each case needs staff numbers of its own.
        const QStringList members = keys(loadMembers(db(), typeId)),
                          newcomers = keys(loadNewMembers(db(), typeId)),
                          leavers = keys(loadLeavers(db(), typeId));
        c.setUp();
        EXPECT_EQ(added(keys(loadMembers(db(), typeId)), members), c.members);
        EXPECT_EQ(added(keys(loadNewMembers(db(), typeId)), newcomers), c.newcomers);
        EXPECT_EQ(added(keys(loadLeavers(db(), typeId)), leavers), c.leavers);
    }
}

TEST_F(MembershipRulesTest, ListsShowTheirCellsAndOrder)
{
    staff("B10", "D2");
    staff("A2", "D1");
    staff("C1", "D1", "01", "正式工", false);
    const qint64 id = member(typeId, "D2", "B10a", "B10", true);
    setDayShift(db(), {id}, true);
    // Sets a standard without turning the hour scheme on; the list must show 174 while hourScheme
    // stays false.
    setHourStandard(db(), {id}, 174);

    const auto members = loadMembers(db(), typeId);
    ASSERT_EQ(members.size(), 1u);
    EXPECT_EQ(members[0].deptName, "生产二部");
    EXPECT_TRUE(members[0].dayShift);
    EXPECT_FALSE(members[0].hourScheme);
    EXPECT_EQ(members[0].hourStandard, 174.0);
    EXPECT_EQ(members[0].start, QDate(2024, 1, 1));

    const auto byDept = loadNewMembers(db(), typeId);
    EXPECT_EQ(keys(byDept), QStringList({"A2/A2a", "C1/C1a"}));
    EXPECT_EQ(byDept[0].deptName, "生产一部") << "line breaks removed";
    EXPECT_EQ(byDept[0].holding, kMainPost);
    EXPECT_EQ(byDept[1].holding, kPartTimePost);
    EXPECT_EQ(keys(loadNewMembers(db(), typeId, NewMemberOrder::StaffNo)), QStringList({"A2/A2a", "C1/C1a"}));
    staff("Z", "D1");
    // Plain text order would put Z last. It is expected first, so a shorter staff number comes
    // before a longer one.
    EXPECT_EQ(keys(loadNewMembers(db(), typeId, NewMemberOrder::StaffNo)),
              QStringList({"Z/Za", "A2/A2a", "C1/C1a"}));
}

TEST_F(MembershipRulesTest, AddingAllNewEmployeesIsOneTransaction)
{
    staff("N1", "D1");
    staff("N2", "D1");
    staff("N3", "D2");
    const auto newcomers = loadNewMembers(db(), typeId);
    ASSERT_EQ(newcomers.size(), 3u);

    // Makes the write of the third newcomer fail, after N1 and N2 in the list. The count of 0
    // below shows that their rows are not kept either.
    failWritesOf("员工考勤部门设置", "员工编号", "N3");
    EXPECT_THROW(addMemberships(db(), typeId, newcomers, QDate(2024, 8, 1)), DbError);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工考勤部门设置"), 0);

    // Leaves out N3, whose writes were made to fail.
    const auto ids = addMemberships(db(), typeId, {newcomers[0], newcomers[1]}, QDate(2024, 8, 1));
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(keys(loadMembers(db(), typeId)), QStringList({"N1/N1a", "N2/N2a"}));
    EXPECT_EQ(loadMembers(db(), typeId)[0].start, QDate(2024, 8, 1));
    // The returned IDs follow the order of the newcomers passed in, so a caller may pair them by
    // index.
    EXPECT_EQ(loadMembers(db(), typeId)[0].id, ids[0]);
    for (size_t i = 0; i < ids.size(); ++i) // each ID is its own row's
        EXPECT_EQ(value("SELECT 员工编号 FROM 员工考勤部门设置 WHERE ID = ?", {ids[i]}).toString(),
                  newcomers[i].staffNo);
    EXPECT_EQ(keys(loadNewMembers(db(), typeId)), QStringList({"N3/N3a"}));
    // The IDs were drawn as the table draws them: a row added the ordinary way gets another.
    const qint64 later = member(typeId, "D1", "N1a", "N1", false);
    // That row is marked part-time although N1 holds the post as his main one; this does not
    // matter, as just its ID is looked at.
    EXPECT_GT(later, std::max(ids[0], ids[1]));
}

TEST_F(MembershipRulesTest, EndedRowsLeaveTheListsAndDeletedRowsTheTable)
{
    staff("M1", "D1", "01", "正式工", true, QDate(2024, 3, 1));
    staff("M2", "D1", "01", "正式工", true, QDate(2024, 3, 1));
    const qint64 a = member(typeId, "D1", "M1a", "M1", true);
    const qint64 b = member(typeId, "D1", "M2a", "M2", true);
    // Both people have left and both rows are open, so both would be leavers. Ending M1's row
    // takes him off the list but keeps the row with its end date; the count of 1 after the
    // deletion shows it is still there.
    endMemberships(db(), {a}, QDate(2024, 3, 31));
    EXPECT_EQ(keys(loadLeavers(db(), typeId)), QStringList({"M2/M2a"}));
    EXPECT_EQ(value("SELECT 终止日期 FROM 员工考勤部门设置 WHERE ID = ?", {a}).toDate(), QDate(2024, 3, 31));
    deleteMembership(db(), b);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工考勤部门设置"), 1);
}

TEST_F(MembershipRulesTest, WorkingTimeFlagsAndTheirInputs)
{
    staff("M1", "D1");
    staff("M2", "D1");
    const qint64 a = member(typeId, "D1", "M1a", "M1", true);
    const qint64 b = member(typeId, "D1", "M2a", "M2", true);
    setHourScheme(db(), {a, b}, true);
    setHourStandard(db(), {a}, 165);
    setDayShift(db(), {b}, true);
    auto rows = loadMembers(db(), typeId);
    EXPECT_TRUE(rows[0].hourScheme);
    EXPECT_EQ(rows[0].hourStandard, 165.0);
    // No standard was ever set for M2, which reads as no value and not as 0, even with the scheme
    // on.
    EXPECT_FALSE(rows[1].hourStandard.has_value());
    EXPECT_TRUE(rows[1].dayShift);
    setHourScheme(db(), {a}, false);
    // The rows are a snapshot, so they must be loaded again after each change.
    rows = loadMembers(db(), typeId);
    EXPECT_FALSE(rows[0].hourScheme);
    // Switching the scheme off leaves a stored 0 in place of 165. An empty value would not compare
    // equal to 0.0 here.
    EXPECT_EQ(rows[0].hourStandard, 0.0) << "the standard goes with the scheme";
    setMembershipStart(db(), a, QDate(2024, 2, 29));
    EXPECT_EQ(loadMembers(db(), typeId)[0].start, QDate(2024, 2, 29));

    struct Hours
    {
        QString text;
        // Empty when the text is no number, which keeps bad input apart from a typed 0.
        std::optional<double> value;
    };
    // A sign and a fraction are accepted, but a sign or point without digits is not. Trailing
    // letters reject the whole text: 12abc gives no value, not 12.
    for (const Hours& h : std::vector<Hours>{
             {"174", 174}, {"-8", -8}, {"7.5", 7.5}, {"", {}}, {"-", {}}, {".", {}}, {"12abc", {}}}) {
        SCOPED_TRACE(h.text.toStdString());
        EXPECT_EQ(parseHours(h.text), h.value);
    }
    struct Day
    {
        QString text;
        QDate date;
    };
    // Year, month and day may be parted by a dash, slash or point, or written as eight digits. A
    // date that does not exist gives a null date and is not rolled over: 2024-02-30 must not
    // become 1 March, even though 2024 is a leap year.
    for (const Day& d : std::vector<Day>{{"2024-3-5", {2024, 3, 5}},
                                         {"2024/03/05", {2024, 3, 5}},
                                         {"20240305", {2024, 3, 5}},
                                         {"2024.3.5", {2024, 3, 5}},
                                         {"2024.03.05", {2024, 3, 5}},
                                         {"2024-13-01", {}},
                                         {"2024-02-30", {}},
                                         {"", {}},
                                         {"明天", {}}}) {
        SCOPED_TRACE(d.text.toStdString());
        EXPECT_EQ(parseStartDate(d.text), d.date);
    }
}
