// The member lists of a pay-sheet type and the writes on memberships of the pay settings window.

#include "PayItems.h"
#include "PaySettingsFixture.h"

#include "payroll/disbursement/DisbursementRules.h"
#include "payroll/items/TaxSettingsRules.h"
#include "payroll/sheettypes/PayHandlerRules.h"
#include "payroll/structures/PayAssignmentRules.h"

#include <map>

using namespace q::payroll;

using namespace qt_test;
using q::payroll::MemberTables;

namespace {

// Each test seeds a pay database through the fixture's helpers, calls the payroll rules directly
// and checks the text they return, where an empty QString means accepted, and then often the rows
// they left behind. Dates come mostly from m(month offset, day), relative to the month under test,
// so the cases do not age. In most tests the operator is handler(), who handles T1 but not T2,
// which makes T2 the type to be refused. The two helpers here serve the list tests and the tests
// that add members.
class PaySettingsRulesTest : public PaySettingsTest
{
protected:
    // In which of the three lists each staff number stands ("M", "D", "N", several for several
    // rows, "" for none).
    std::map<QString, QString> sets(const QString& forMonth)
    {
        // Letters are appended in the fixed order members, departed, new, so a person with one
        // holding in the members and another among the new ones reads "MN". Expected strings have
        // to keep that order.
        MemberTables t;
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function
        // returning a map cannot do. After a refusal the helper therefore still goes on to read t.
        EXPECT_EQ(q::payroll::loadMemberTables(db(), "T1", forMonth, &t), QString());
        std::map<QString, QString> out;
        for (const auto& r : t.members)
            out[r.staffNo] += "M";
        for (const auto& r : t.departed)
            out[r.staffNo] += "D";
        for (const auto& r : t.newEmployees)
            out[r.staffNo] += "N";
        return out;
    }
    // A with a main post in D1 and a part-time post in D2, B with a main post in D1 whose tax
    // is computed in a membership of T2; the three holdings.
    std::tuple<qint64, qint64, qint64> twoEmployeesBTaxedElsewhere()
    {
        person("A", "张三");
        person("B", "李四");
        const qint64 a1 = hold("P11", "A", true, m(-1));
        const qint64 a2 = hold("P21", "A", false, m(-1));
        const qint64 b1 = hold("P12", "B", true, m(-1));
        // The last argument puts B's tax on this T2 membership. Its holding on P91 is not
        // returned, since the tests only add the other three to T1.
        member(hold("P91", "B", false, m(-1)), m(-1), {}, "T2", {}, true);
        return {a1, a2, b1};
    }
};

// One person stands for one rule. All are seeded first and the lists are loaded once, so a case
// also shows that its neighbours do not disturb it.
TEST_F(PaySettingsRulesTest, TheThreeListsFollowTheMonthAndScopeRules)
{
    struct Case
    {
        const char* staff;
        const char* why;
        const char* expected;
    };
    // Cases are best read in pairs that differ in one date. C and D: a membership ending on the
    // 1st still counts this month, one ending the day before does not. D and R: the same ended
    // membership, but only D's holding is still open, so only D is offered as new. E and S: a post
    // left next month keeps a member, one left this month makes him departed. H and I: the same
    // two leave dates without a membership give "N" and nothing.
    const Case cases[] = {
        {"A", "membership starting this month", "M"},
        {"B", "membership starting next month: not a member, still not new", ""},
        {"C", "membership ended on the first day of this month: end inclusive", "M"},
        {"D", "membership ended last month: the holding is new again", "N"},
        {"E", "post left next month: his until then, a member this month", "M"},
        {"F", "holding entered this month, no membership", "N"},
        {"G", "holding entered next month", ""},
        {"H", "holding left next month, no membership", "N"},
        {"I", "holding left this month, no membership", ""},
        {"J", "post of a category outside the scope", ""},
        {"K", "membership of a department outside the scope", "D"},
        {"L", "employee category outside the scope", ""},
        {"O", "posts in D1 and D2, a membership in D1 only", "MN"},
        {"Q", "membership starting next month of a holding left after it: not yet a member", ""},
        {"R", "membership ended last month of a holding with a leave date", ""},
        {"S", "post left this month: departed", "D"},
    };
    for (const char* s : {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "O", "Q", "R", "S"})
        person(s, QStringLiteral("员工") + s);
    // L gets a post like the others' below, so the employee category given here is the only thing
    // that can keep him out of the lists.
    person("L", "员工L", "临时工");
    // Each person on a post of his own in D1 of category PC1 (P1A for A, …): a post-day has one
    // holder.
    for (const char* s : {"A", "B", "C", "D", "E", "F", "G", "H", "I", "L", "Q", "R", "S"})
        postIn(QStringLiteral("P1") + s, QStringLiteral("D1"), QStringLiteral("PC1"));
    member(hold("P1A", "A", true, m(-3)), m(0, 15));
    member(hold("P1B", "B", true, m(-3)), m(1));
    member(hold("P1C", "C", true, m(-3)), m(-5), m(0));
    // Day 0 of a month is the day before its first, so m(0, 0) is the last day of last month.
    member(hold("P1D", "D", true, m(-3)), m(-5), m(0, 0));
    member(hold("P1E", "E", true, m(-3), m(1, 10)), m(-5));
    hold("P1F", "F", true, m(0, 28));
    hold("P1G", "G", true, m(1));
    hold("P1H", "H", true, m(-2), m(1, 3));
    hold("P1I", "I", true, m(-2), m(0, 20));
    hold("P13", "J", true, m(-2));
    member(hold("P91", "K", true, m(-3)), m(-5));
    hold("P1L", "L", true, m(-2));
    // Membership belongs to a holding and not to a person: O is a member through P12, while his
    // second holding, P21, is still offered as new.
    member(hold("P12", "O", true, m(-3)), m(-5));
    hold("P21", "O", false, m(-3));
    member(hold("P1Q", "Q", true, m(-3), m(2)), m(1));
    member(hold("P1R", "R", true, m(-3), m(0, 0)), m(-3), m(0, 0));
    member(hold("P1S", "S", true, m(-3), m(0, 10)), m(-3));

    const auto got = sets(month());
    for (const Case& c : cases) {
        const auto it = got.find(QString::fromUtf8(c.staff));
        // A person found in no list has no entry in the map and is read as an empty string, so the
        // cases expecting "" are checked as well.
        EXPECT_EQ(it == got.end() ? QString() : it->second, QString::fromUtf8(c.expected)) << c.why;
    }
}

TEST_F(PaySettingsRulesTest, ListsCarryWhatTheGridsShowAndRefuseATypeWithoutDepartments)
{
    person("A", "张三", "合同工");
    // Agency, bank account and transfer amount are written to the employee's own record, not to a
    // membership, because A has none yet. The list of new employees has to fetch them from there.
    sql("UPDATE 员工档案 SET 劳务代理公司 = '远航', 银行账号L = '6222', 划账金额 = ? WHERE 工号 = 'A'",
        {QVariant::fromValue(*q::Money::parse(u"300.5"))});
    person("B", "李四");
    const qint64 id = member(hold("P21", "B", true, m(-1)), m(-1), {}, "T1", "S1 月薪结构");
    // The post is held with the main-post flag false, which is what makes the situation below read
    // as part-time.
    hold("P11", "A", false, m(-1));
    MemberTables t;
    ASSERT_EQ(q::payroll::loadMemberTables(db(), "T1", month(), &t), QString());
    // The size is asserted fatally because the next lines index the first element.
    ASSERT_EQ(t.members.size(), 1u);
    EXPECT_EQ(t.members[0].membershipId, id);
    EXPECT_EQ(t.members[0].departmentText(), "D2 二车间");
    EXPECT_EQ(t.members[0].structureText, "S1 月薪结构");
    ASSERT_EQ(t.newEmployees.size(), 1u);
    const auto& n = t.newEmployees[0];
    EXPECT_EQ(n.postSituation(), "兼职岗位");
    // Three fields are checked in one string: agency, account 6222 and the amount 300.5 written
    // with two decimals.
    EXPECT_EQ(n.agency + n.bankAccount + n.transfer->toString(2), "远航6222300.50");

    // Without any department in its scope the type is refused with a message, so the caller can
    // tell this from a type whose lists are merely empty.
    sql("DELETE FROM 工资单类型对应部门范围 WHERE 工资单类型 = 'T1'");
    EXPECT_EQ(q::payroll::loadMemberTables(db(), "T1", month(), &t), q::payroll::kNoDepartmentScope);
}

TEST_F(PaySettingsRulesTest, MonthRulesEndStandardsExclusivelyAndMembershipsInclusively)
{
    struct Case
    {
        QDate start, end;
        const char* month;
        bool takesPart;
    };
    // A membership takes part in a month if it covers at least one day of it: one starting on 20
    // July counts for 201807, and one ending on 31 July counts for 201807 but not for 201808. An
    // empty date as the end means open.
    const Case memberships[] = {
        {{2018, 1, 1}, {2018, 7, 31}, "201807", true},
        {{2018, 1, 1}, {2018, 7, 31}, "201808", false},
        {{2018, 7, 20}, {}, "201807", true},
        {{2018, 7, 20}, {}, "201806", false},
    };
    for (const Case& c : memberships)
        EXPECT_EQ(q::payroll::membershipTakesPart(c.start, c.end, c.month), c.takesPart) << c.month;

    person("A", "张三");
    const qint64 mem = member(hold("P11", "A", true, m(-3)), m(-3));
    struct Standard
    {
        const char* first;
        QDate end;
        const char* month;
        bool inForce;
    };
    // A standard's end is the first day it no longer holds, and a month in which it ends is lost
    // entirely: with an end of 1 July or of 15 July it is in force for 201806 at most and not for
    // 201807. The last row starts and ends in the same month and so is not in force for it.
    const Standard standards[] = {
        {"201801", {2018, 7, 1}, "201806", true},
        {"201801", {2018, 7, 1}, "201807", false},
        {"201801", {2018, 7, 15}, "201807", false},
        {"201808", {}, "201807", false},
        {"201807", {}, "201807", true},
        {"201807", {2018, 7, 1}, "201807", false},
    };
    int order = 0;
    for (const Standard& s : standards) {
        ++order;
        // All the standards hang on the same membership and pile up from one pass to the next.
        // Each gets its own item code, X1 to X6, and is looked up by its id, since the size of the
        // result would count the earlier ones too.
        const qint64 id =
            standard(mem, QStringLiteral("X%1").arg(order), "项目", "1", s.first, order, s.end);
        const auto inForce = q::payroll::standardsInForce(db(), mem, s.month);
        // Comparing the count with 1 also catches a standard that is expected but returned twice.
        EXPECT_EQ(std::count(inForce.begin(), inForce.end(), id) == 1, s.inForce)
            << s.first << " " << s.month;
        // The same rule exists as a read from the database and as a function on plain values. Both
        // are held to the same expectation so that they cannot drift apart.
        EXPECT_EQ(q::payroll::standardInForce(s.first, s.end, s.month), s.inForce) << s.first << " " << s.month;
    }
}

TEST_F(PaySettingsRulesTest, TypesOfferedAreThoseTheOperatorHandles)
{
    qt_test::payType(db(), "T3", "旧");
    // The row for T2 names the right person and started long ago, so only its end date of today
    // can keep T2 out of the list.
    qt_test::endPayHandlerOn(db(), qt_test::payHandler(db(), "T2", "OD", "OP", "OE", QDate(2020, 1, 1)),
                             QDate::currentDate());
    for (const char* type : {"T1", "T3"})
        qt_test::payHandler(db(), type, "OD", "OP", "OE", QDate(2020, 1, 1));
    qt_test::endPayTypeOn(db(), "T3", QDate(2021, 1, 1));
    const auto texts = [](const std::vector<q::CodeName>& v) {
        QStringList out;
        for (const auto& c : v)
            out << c.text();
        return out;
    };
    // A handler row ending today no longer counts; an ended type neither; T1 named twice once.
    EXPECT_EQ(texts(q::payroll::handledPayTypes(db(), handler())), QStringList{"T1 月薪"});
    // Department and staff number match here but the post does not, and that alone leaves nothing.
    EXPECT_EQ(texts(q::payroll::handledPayTypes(db(), {"OD", "X", "OE", false})), QStringList{});
    // With the last flag true the handler rows are not consulted: unknown names get all three
    // types, the ended T3 included.
    EXPECT_EQ(texts(q::payroll::handledPayTypes(db(), {"X", "X", "", true})),
              (QStringList{"T1 月薪", "T2 计件", "T3 旧"}));
}

// Pay settings, member assignment, the pay sheet and disbursement ask one rule: the handler row
// names department, post and staff number, and is in force today.
TEST_F(PaySettingsRulesTest, PaySettingsAssignmentPaySheetAndDisbursementAgreeOnWhoHandlesAType)
{
    // The handler rows of the fixture go first, so that each answer below can only come from a row
    // added in this test.
    sql("DELETE FROM 工资事务处理人设置");
    const QDate today = QDate::currentDate();
    // Every row added here shares department and post and differs in staff number and start, so
    // the answers depend on the person and the dates alone.
    const auto handlerFrom = [&](const QString& staffNo, const QDate& start) {
        const q::payroll::HandlerAddResult r = q::payroll::addPayHandler(
            db(), {"T2", "OD 财务部", "OP 会计", QStringLiteral("人") + staffNo, staffNo, start});
        EXPECT_EQ(r.refusal, QString());
        return r.id;
    };
    // Four answers for one operator: pay settings' list and check, the pay sheet, disbursement.
    const auto answers = [&](const QString& staffNo) {
        // Each answer is prefixed with the place that gave it, so a mismatch shows which one
        // disagrees. The order of the blocks must match the list `all` below.
        QStringList out;
        for (const auto& t : q::payroll::handledPayTypes(db(), {"OD", "OP", staffNo, false}))
            out << "settings:" + t.code;
        if (q::payroll::handlesPayType(db(), "OD", "OP", staffNo, false, "T2"))
            out << "assignment:T2";
        for (const auto& t : q::payroll::paySheetTypesOffered(db(), "OD", "OP", staffNo, today.toString("yyyyMM")))
            out << "sheet:" + t.code;
        for (const auto& t : q::payroll::disbursement::disbursementTypes(db(), "OD", "OP", staffNo))
            out << "disbursement:" + t.code;
        return out;
    };
    const QStringList all{"settings:T2", "assignment:T2", "sheet:T2", "disbursement:T2"};
    handlerFrom("H1", today.addMonths(1)); // starts next month
    EXPECT_EQ(answers("H1"), QStringList{}) << "not yet his, anywhere";
    const qint64 current = handlerFrom("H2", today);
    EXPECT_EQ(answers("H2"), all);
    EXPECT_EQ(answers("H3"), QStringList{}) << "the post's next holder is no handler until named";
    // Ending a row needs the stamp of its present state, taken here just before. The end date is
    // exclusive: with today as the end, the row that gave all four answers a moment ago gives
    // none.
    ASSERT_EQ(q::payroll::endPayHandler(db(), q::payroll::stampPayHandler(db(), current), today), QString());
    EXPECT_EQ(answers("H2"), QStringList{}) << "ended today: no longer his, anywhere";
}

TEST_F(PaySettingsRulesTest, AddingNewEmployeesIsAllOrNothingAndTaxGoesToOneMembership)
{
    const auto [a1, a2, b1] = twoEmployeesBTaxedElsewhere();
    // B stands last on purpose: both rows of A come before the one that is made to fail, so the
    // test can show that they do not remain.
    const std::vector<q::payroll::NewMemberInput> rows{{a1, "A", "正式工", "D1", "P11", "主要岗位", "", "", {}},
                                              {a2, "A", "正式工", "D2", "P21", "兼职岗位", "远航", "", {}},
                                              {b1, "B", "正式工", "D1", "P12", "主要岗位", "", "", {}}};

    failWritesOf("工资单类型对应员工", "员工编号", "B");
    // A failing write is thrown as a DbError, while a broken rule comes back as text, as the two
    // refusals below show. Callers have to deal with both.
    EXPECT_THROW(q::payroll::addNewMembers(db(), handler(), "T1", rows, m(0, 5), true, nullptr), q::DbError);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 工资单类型对应员工 WHERE 工资单类型编号 = 'T1'"), 0);

    EXPECT_EQ(q::payroll::addNewMembers(db(), {"OD", "X", "OE", false}, "T1", rows, m(0, 5), true, nullptr),
              q::payroll::kNotYourType);
    // An empty type has its own refusal, different from the one for a type that somebody else
    // handles.
    EXPECT_EQ(q::payroll::addNewMembers(db(), handler(), "", rows, m(0, 5), true, nullptr), q::payroll::kNoPayRight);
}

TEST_F(PaySettingsRulesTest, AddedMembershipsStartOnTheDayPickedAndTaxOnlyWhereFree)
{
    const auto [a1, a2, b1] = twoEmployeesBTaxedElsewhere();
    std::vector<q::payroll::AddedMember> added;
    // Tax is asked for on all three rows but given to one: a1 takes it for A, a2 then finds A
    // already taxed, and b1 finds B taxed in T2. The call still succeeds, since a tax flag that
    // cannot be given is no refusal.
    ASSERT_EQ(
        q::payroll::addNewMembers(db(), handler(), "T1",
                         {{a1, "A", "正式工", "D1", "P11", "主要岗位", "", "", {}},
                          {a2, "A", "正式工", "D2", "P21", "兼职岗位", "远航", "", q::Money::parse(u"20")},
                          {b1, "B", "正式工", "D1", "P12", "主要岗位", "", "", {}}},
                         m(0, 5), true, &added),
        QString());
    ASSERT_EQ(added.size(), 3u);
    EXPECT_EQ(std::vector<bool>({added[0].tax, added[1].tax, added[2].tax}),
              std::vector<bool>({true, false, false}));
    // The second row is read back because it carries an agency and an amount but an empty account
    // and no structure. Those last two must be stored as NULL and not as empty text.
    Query r(db(),
            "SELECT 开始日期, 单位名称, 对方账号, 划账金额, 岗位员工ID, 工资结构 FROM 工资单类型对应员工 "
            "WHERE 对应ID = ?",
            {added[1].membershipId});
    ASSERT_TRUE(r.next());
    EXPECT_EQ(r.date(0), m(0, 5));
    EXPECT_EQ(r.str(1), "远航");
    EXPECT_TRUE(r.isNull(2));
    EXPECT_EQ(r.money(3).toString(2), "20.00");
    EXPECT_EQ(r.value(4).toLongLong(), a2);
    EXPECT_TRUE(r.isNull(5));
}

TEST_F(PaySettingsRulesTest, ASecondUserAddingTheSameHoldingIsRefused)
{
    person("A", "张三");
    const qint64 a1 = hold("P11", "A", true, m(-1));
    // Both calls send the same rows, as two windows would that loaded their lists before either of
    // them saved. The check therefore has to look at the memberships as they stand when the call
    // is made, not at what the caller was shown.
    const std::vector<q::payroll::NewMemberInput> rows{{a1, "A", "正式工", "D1", "P11", "主要岗位", "", "", {}}};
    ASSERT_EQ(q::payroll::addNewMembers(otherUser(), handler(), "T1", rows, m(0), false, nullptr), QString());
    EXPECT_EQ(q::payroll::addNewMembers(db(), handler(), "T1", rows, m(0), false, nullptr),
              q::payroll::kAlreadyMember.arg("A", "张三"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM 工资单类型对应员工"), 1);
}

TEST_F(PaySettingsRulesTest, StoppingMembersIsAllOrNothing)
{
    person("A", "张三");
    person("B", "李四");
    const qint64 a = member(hold("P11", "A", true, m(-3)), m(-3));
    const qint64 b = member(hold("P12", "B", true, m(-3)), m(-3));
    // The write for B fails after A's row is already in the list to be stopped; no end date may
    // remain on either.
    failWritesOf("工资单类型对应员工", "员工编号", "B");
    EXPECT_THROW(q::payroll::endMemberships(db(), handler(), "T1", {a, b}, m(0, 20), false), q::DbError);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 工资单类型对应员工 WHERE 终止日期 IS NOT NULL"), 0);
}

TEST_F(PaySettingsRulesTest, StoppingMembersTouchesTheOperatorsTypeOnly)
{
    person("A", "张三");
    person("B", "李四");
    const qint64 a = member(hold("P11", "A", true, m(-3)), m(-3));
    const qint64 b = member(hold("P12", "B", true, m(-3)), m(-3), m(2));
    const qint64 other = member(hold("P91", "A", true, m(-3)), m(-3), {}, "T2");
    int changed = 0;
    // Asking for a type the operator does not handle is refused outright, whereas a foreign id
    // among those of his own type, as in the next call, is passed over without a message.
    EXPECT_EQ(q::payroll::endMemberships(db(), handler(), "T2", {other}, m(0, 20), false, &changed), q::payroll::kNotYourType);
    // With the flag true, a membership that already has an end date is left alone, even if that
    // end lies after the stop day. With false, as in the call for b below, a later end is brought
    // forward from m(2) to m(0, 20), which makes two rows with that date.
    ASSERT_EQ(q::payroll::endMemberships(db(), handler(), "T1", {a, b, other}, m(0, 20), true, &changed), QString());
    EXPECT_EQ(changed, 1); // b has an end date already; `other` is of another type
    ASSERT_EQ(q::payroll::endMemberships(db(), handler(), "T1", {b}, m(0, 20), false, &changed), QString());
    EXPECT_EQ(count("SELECT COUNT(*) FROM 工资单类型对应员工 WHERE 终止日期 = ?", {m(0, 20)}), 2);
}

TEST_F(PaySettingsRulesTest, AStopBringsAnEndForwardAndNeverLater)
{
    struct Case
    {
        const char* staff;
        // 99 stands for open because zero and negative numbers are real month offsets here.
        int endMonth, endDay; // the end before the stop; endMonth 99: open
        int afterMonth, afterDay;
    };
    const Case cases[] = {
        {"A", 99, 0, 0, 20},   // open: ends on the stop day
        {"B", 2, 1, 0, 20},    // ending later: brought forward
        {"C", -2, 15, -2, 15}, // ended earlier (a post move ended it): kept
        {"D", 0, 20, 0, 20},   // ending that very day: kept
    };
    std::vector<qint64> ids;
    for (const Case& c : cases) {
        const QString no = QString::fromLatin1(c.staff);
        person(no, QStringLiteral("员工") + no);
        postIn(QStringLiteral("P1") + no, QStringLiteral("D1"), QStringLiteral("PC1"));
        // Each post was left by m(-1), before the stop day, so the rule about a post's last day
        // does not get in the way and only the end dates decide. The ids are collected in the
        // order of the cases, which the loop at the end relies on.
        ids.push_back(member(hold(QStringLiteral("P1") + no, no, true, m(-3), m(-1)), m(-3),
                             c.endMonth == 99 ? QDate() : m(c.endMonth, c.endDay)));
    }
    int changed = 0;
    ASSERT_EQ(q::payroll::endMemberships(db(), handler(), "T1", ids, m(0, 20), false, &changed), QString());
    // Only A and B are written. C and D keep their ends and are not counted, so the number reports
    // real changes and not the ids passed in.
    EXPECT_EQ(changed, 2);
    for (size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(
            q::Query::toDate(value("SELECT 终止日期 FROM 工资单类型对应员工 WHERE 对应ID = ?", {ids[i]})),
            m(cases[i].afterMonth, cases[i].afterDay))
            << cases[i].staff;
}

// A departed member whose post is his up to a day ahead (a leaving dated ahead) is not stopped
// before that day: his pay would end while he still works there. On that day or later it stands.
TEST_F(PaySettingsRulesTest, AStopBeforeTheLastDayOfAPostLeftAheadIsRefused)
{
    person("A", "张三");
    postIn("P1A", "D1", "PC1");
    const qint64 holding = hold("P1A", "A", true, m(-3), m(0, 20));
    const qint64 a = member(holding, m(-3));
    // The last day is asked for rather than worked out from the leave date, so the test holds to
    // the same boundary as the rule it checks.
    const QDate last = q::payroll::holdingLastDay(db(), holding);
    ASSERT_TRUE(last.isValid());
    // One day too early is enough for a refusal, and the message names the person, the post and
    // the first stop day that would be accepted.
    EXPECT_EQ(q::payroll::endMemberships(db(), handler(), "T1", {a}, last.addDays(-1), false),
              q::payroll::kStopBeforeLastDay.arg("A 张三", "P1A 岗位P1A", q::isoDate(last)));
    // A refused stop must leave the membership open, which the next call needs in order to
    // succeed.
    EXPECT_TRUE(value("SELECT 终止日期 FROM 工资单类型对应员工 WHERE 对应ID = ?", {a}).isNull());
    ASSERT_EQ(q::payroll::endMemberships(db(), handler(), "T1", {a}, last, false), QString());
    EXPECT_EQ(q::payroll::payMembership(db(), a)->end, last);
}

// What the opening of the window tells: the item chosen as the tax item must be one of the
// income-tax category; an income-tax item beside it does not make a wrong choice right.
TEST_F(PaySettingsRulesTest, TheTaxItemCheckLooksAtTheChosenItemAndNamesTheCategoryItLacks)
{
    // A second category is needed so that T01 can be a real item in the wrong place. Its name
    // speaks of tax, but the category decides.
    sql("INSERT INTO 工资分类 (分类编号, 分类名称) VALUES ('JB', '基本')");
    qt_test::payItem(db(), "T01", "代扣税", "JB");
    qt_test::payItem(db(), "G01", "个税", "GDS");
    const struct
    {
        const char* chosen;
        QString told;
    } cases[] = {
        {"", q::payroll::kNoIncomeTaxItem},
        {"XX", q::payroll::kNoIncomeTaxItem}, // names no item
        {"T01", q::payroll::kTaxItemNotInTaxCategory.arg("T01 代扣税", "GDS 个人所得税")},
        {"G01", QString()},
    };
    for (const auto& c : cases) {
        // The stamp is read again on each pass because the pass before has just written this
        // setting.
        ASSERT_EQ(saveSetting(db(), kTaxItemSetting, QString::fromLatin1(c.chosen),
                              readSetting(db(), kTaxItemSetting).stamp),
                  QString());
        EXPECT_EQ(q::payroll::checkIncomeTaxItem(db()), c.told) << c.chosen;
    }
}

// The search takes the typed text literally and shows each person as he stands today: the main
// post he holds, off post, or gone. 006's leaving is dated 30 days ahead: he still holds his post.
TEST_F(PaySettingsRulesTest, SearchTakesTheTypedTextLiterallyAndShowsTodaysPost)
{
    const QDate today = QDate::currentDate();
    struct Person
    {
        const char* no;
        const char* name;
        const char* post;
        QDate left;
    };
    // Only the first entry names its type. That fixes the element type of the list, to which the
    // bare braces after it are converted.
    for (const Person& p : {Person{"001", "王小明", "P11", {}},
                            {"002", "王_明", nullptr, {}},
                            {"003", "王%明", nullptr, today.addDays(-10)},
                            {"004", "王'明", nullptr, {}},
                            {"005", "李!明", nullptr, {}},
                            {"006", "王大明", "P12", today.addDays(30)}}) {
        newRecord(db(), QString::fromUtf8(p.no), {QStringLiteral("姓名"), QStringLiteral("离职日期")},
                  {QString::fromUtf8(p.name), p.left.isValid() ? QVariant(p.left) : QVariant()});
        // An empty leave date leaves the holding open. For 006 the holding ends on the same future
        // day as the employment, so both are still running today.
        if (p.post)
            hold(QString::fromUtf8(p.post), QString::fromUtf8(p.no), true, today.addYears(-1), p.left);
    }
    const auto found = [this](const QString& text) {
        QStringList out;
        for (const auto& f : q::payroll::searchEmployees(db(), text))
            out << f.staffNo + QLatin1Char(':') + f.departmentText + QLatin1Char(':') + f.postText;
        return out;
    };
    // All three states appear here: a held main post, no post without a leave date (002, 004), and
    // a leave date already past (003). 005 is missing because of the other surname.
    EXPECT_EQ(found("王"), (QStringList{"001:D1 一车间:P11 岗位P11", "002:离岗员工:无", "003:离职员工:无",
                                        "004:离岗员工:无", "006:D1 一车间:P12 岗位P12"}));
    // As a LIKE wildcard the underscore would match any character and bring back every name
    // beginning with 王. The percent sign would do the same, and a quote put into the statement
    // unescaped would end the string.
    EXPECT_EQ(found("王_"), QStringList{"002:离岗员工:无"});
    EXPECT_EQ(found("王%"), QStringList{"003:离职员工:无"});
    EXPECT_EQ(found("王'"), QStringList{"004:离岗员工:无"});
    EXPECT_EQ(found("李!"), QStringList{"005:离岗员工:无"});
    // An empty text narrows nothing down and finds all six, those who have left included.
    EXPECT_EQ(found("").size(), 6);
}

} // namespace
