// One employee-post's pay assignment: what the dialog starts from, the save as one checked
// transaction, and no second membership however often or by how many users it is saved.

#include "OwnedRows.h"
#include "PayAssignmentFixture.h"
#include "PayMembers.h"

#include "core/Dates.h"
#include "core/RowCheck.h"

#include <functional>

using namespace q;
using namespace q::payroll;
using namespace qt_test;

namespace {

using PayAssignmentRules = PayAssignmentTest;

} // namespace

TEST_F(PayAssignmentRules, ActivationStatesAndTheProposedType)
{
    // Each case a person of his own (N1, N2, …) holding a post of his own in D1 of category PC
    // from 2026-01-01 (P1 for N1, …), set up through the owners; `setup` adds what the case is.
    struct Case
    {
        const char* what;
        std::function<void(const QString& no, const QString& post)> setup;
        bool onPost; // the dialog is opened for his post, or for none
        AssignmentState state;
        const char* shownType;
    };
    const auto none = [](const QString&, const QString&) {};
    const auto endedT2 = [this](const QString& no, const QString& post) {
        joinPayType(db(), {.type = "T2",
                           .staffNo = no,
                           .post = post,
                           .category = {},
                           .end = QDate(2025, 12, 31),
                           .structure = "S1 月薪结构"});
    };
    const std::vector<Case> cases{
        {"no membership, a type covers all three", none, true, AssignmentState::NewAssignment, "T1 月薪"},
        {"no current post", none, false, AssignmentState::NothingToAssign, ""},
        {"left the post", none, true, AssignmentState::NothingToAssign, ""},
        {"category matches no row", none, true, AssignmentState::NothingToAssign, ""},
        {"no single type covers all three",
         [this](const QString&, const QString&) {
             sql("UPDATE 工资单类型对应员工类别范围 SET 员工类别编号 = 'C8' WHERE 工资单类别 = 'T1'");
         },
         true, AssignmentState::NothingToAssign, ""},
        {"only an ended membership", endedT2, true, AssignmentState::NewAssignment, "T1 月薪"},
        {"ended membership without a post code", endedT2, false, AssignmentState::WithStructure, "T2 计件"},
        {"open membership with structure",
         [this](const QString& no, const QString& post) {
             joinPayType(
                 db(),
                 {.type = "T2", .staffNo = no, .post = post, .category = {}, .structure = "S1 月薪结构"});
         },
         true, AssignmentState::WithStructure, "T2 计件"},
        {"open membership without structure",
         [this](const QString& no, const QString& post) {
             joinPayType(db(), {.type = "T2", .staffNo = no, .post = post, .category = {}});
         },
         true, AssignmentState::WithoutStructure, "T2 计件"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString no = QStringLiteral("N%1").arg(++n), post = QStringLiteral("P%1").arg(n + 1);
        const QString what = QString::fromUtf8(c.what);
        sql("UPDATE 工资单类型对应员工类别范围 SET 员工类别编号 = 'C1' WHERE 工资单类别 = 'T1'");
        addPost(db(), {.code = post, .dept = "D1", .name = "出纳", .category = "PC"});
        newRecord(db(), no, {"姓名", "员工类别"},
                  {no, what.startsWith("category") ? QStringLiteral("临时工") : QStringLiteral("正式工")});
        holdPost(db(), post, no, true, QDate(2026, 1, 1),
                 what.startsWith("left") ? QDate(2026, 1, 31) : QDate());
        c.setup(no, post);
        const AssignmentStart s = readAssignmentStart(db(), {no, c.onPost ? post : QString()});
        EXPECT_EQ(s.state, c.state) << c.what;
        const QString shown = s.membership ? s.membership->typeText() : s.proposedType;
        EXPECT_EQ(shown, QString::fromUtf8(c.shownType)) << c.what;
    }
}

TEST_F(PayAssignmentRules, SaveWritesAttendanceMembershipAndStandardsTogether)
{
    AssignmentInput in = input();
    in.lines[0].amount = *Money::parse(u"8000");
    in.toCard = "";
    in.tax = true;
    qint64 id = 0;
    ASSERT_EQ(saveAssignment(db(), in, &id), QString());
    EXPECT_EQ(value("SELECT 考勤ID FROM 员工考勤部门设置 WHERE 员工编号 = 'E1' AND 岗位编号 = 'P1'").toInt(),
              7);
    EXPECT_EQ(value("SELECT 岗位情况 FROM 员工考勤部门设置").toString(), "主要岗位");
    EXPECT_EQ(value("SELECT 工资结构 FROM 工资单类型对应员工 WHERE 对应ID = ?", {id}).toString(),
              "S1 月薪结构");
    EXPECT_EQ(value("SELECT 部门编号 FROM 工资单类型对应员工").toString(), "D1");
    EXPECT_TRUE(value("SELECT 卡号 FROM 工资单类型对应员工").isNull());
    EXPECT_EQ(count("SELECT COUNT(*) FROM 工资福利待遇 WHERE 对应ID = ? AND 执行年月 = '202603'", {id}), 2);
    EXPECT_EQ(value("SELECT 顺序 FROM 工资福利待遇 WHERE 项目编号 = 'A2'").toInt(), 2);
    EXPECT_EQ(value("SELECT 精度 FROM 工资福利待遇 WHERE 项目编号 = 'A2'").toString(), "分");
    Query q(db(), "SELECT 金额 FROM 工资福利待遇 WHERE 项目编号 = 'A1'");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.money(0), Money::parse(u"8000"));

    EXPECT_EQ(readAssignmentStart(db(), in.who).state, AssignmentState::WithStructure);
    EXPECT_EQ(saveAssignment(db(), in, nullptr), kAlreadyAssigned);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 工资单类型对应员工"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工考勤部门设置"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 工资福利待遇"), 2);
}

// The attendance membership opens in the type whose scope covers the post's category and the
// employee's category as well as the department, not in the first type of the department; with
// none covering all three the save is refused.
TEST_F(PayAssignmentRules, TheAttendanceTypeCoversThePostsAndTheEmployeesCategory)
{
    sql("INSERT INTO 考勤范围设置 (考勤ID, 部门编号) VALUES (5, 'D1'), (6, 'D1')");
    sql("INSERT INTO 考勤岗位类别范围设置 (考勤ID, 岗位类别编号) VALUES (5, 'XX'), (6, 'PC')");
    sql("INSERT INTO 考勤员工类别范围设置 (考勤ID, 员工类别编号) VALUES (5, 'C1'), (6, 'C9')");
    ASSERT_EQ(saveAssignment(db(), input(), nullptr), QString());
    EXPECT_EQ(value("SELECT 考勤ID FROM 员工考勤部门设置 WHERE 员工编号 = 'E1'").toInt(), 7);

    // Without type 7 covering the post's category none covers all three: E2, on a post like
    // E1's, is refused and nothing of his is written.
    addPost(db(), {.code = "P2", .dept = "D1", .name = "出纳", .category = "PC"});
    newRecord(db(), "E2", {"姓名", "员工类别"}, {"李四", "正式工"});
    holdPost(db(), "P2", "E2", true, QDate(2020, 1, 1));
    sql("DELETE FROM 考勤岗位类别范围设置 WHERE 考勤ID = 7");
    AssignmentInput second = input();
    second.who = {"E2", "P2"};
    second.staffNoShown = "E2";
    EXPECT_EQ(saveAssignment(db(), second, nullptr), kNoAttendanceScope);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工考勤部门设置 WHERE 员工编号 = 'E2'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 工资单类型对应员工 WHERE 员工编号 = 'E2'"), 0);
}

// The post is set up for pay while it is his: today or from a later day. A leaving dated ahead
// leaves it his until then, and an entry dated ahead makes it his from then; a post he left
// before today is not offered.
TEST_F(PayAssignmentRules, APostIsOfferedWhileItIsHisTodayOrLater)
{
    const QDate today = QDate::currentDate();
    const struct
    {
        const char* staff;
        const char* post;
        QDate entered, left;
        AssignmentState offered;
    } cases[] = {
        {"E2", "P2", QDate(2020, 1, 1), today.addDays(30), AssignmentState::NewAssignment},
        {"E3", "P3", today.addDays(7), {}, AssignmentState::NewAssignment},
        {"E4", "P4", QDate(2020, 1, 1), today.addDays(-1), AssignmentState::NothingToAssign},
    };
    for (const auto& c : cases) {
        addPost(db(), {.code = c.post, .dept = "D1", .name = "出纳", .category = "PC"});
        newRecord(db(), c.staff, {"姓名", "员工类别"}, {"某人", "正式工"});
        holdPost(db(), c.post, c.staff, true, c.entered, c.left);
        EXPECT_EQ(readAssignmentStart(db(), {c.staff, c.post}).state, c.offered) << c.staff;
    }
}

// The standard hours of an hour-based membership are a quantity: stored and read back exactly.
TEST_F(PayAssignmentRules, StandardHoursAreStoredAndReadBackExactly)
{
    AssignmentInput in = input();
    in.dayShift = false;
    in.byHours = true;
    in.standardHours = "7.5";
    ASSERT_EQ(saveAssignment(db(), in, nullptr), QString());
    Query q(db(), "SELECT 工时标准 FROM 员工考勤部门设置 WHERE 员工编号 = 'E1'");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.decimal(0), Decimal::parse(u"7.5"));
    const auto read = readAttendanceAssignment(db(), in.who);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->standardHours, "7.5");
}

TEST_F(PayAssignmentRules, RefusalsWriteNothing)
{
    struct Case
    {
        const char* what;
        std::function<void(AssignmentInput&)> change;
        const char* setup;
        QString refusal;
    };
    const std::vector<Case> cases{
        {"no structure", [](AssignmentInput& i) { i.structureText.clear(); }, "", kChooseStructure},
        {"bad amount", [](AssignmentInput& i) { i.toCard = "12a"; }, "", kAmountInvalid},
        {"bad attendance date", [](AssignmentInput& i) { i.attendanceStart = "2026-13-01"; }, "",
         kAttendanceDateInvalid},
        {"both kinds", [](AssignmentInput& i) { i.byHours = true; }, "", kBothAttendanceKinds},
        {"no kind", [](AssignmentInput& i) { i.dayShift = false; }, "", kNoAttendanceKind},
        {"hours without standard",
         [](AssignmentInput& i) {
             i.dayShift = false;
             i.byHours = true;
             i.standardHours = "  ";
         },
         "", kStandardHoursMissing},
        {"type without blank", [](AssignmentInput& i) { i.typeText = "T1"; }, "", kTypeInvalid},
        {"type not handled by the operator", [](AssignmentInput& i) { i.operatorPost = "XX"; }, "",
         kNotTypeHandler},
        {"structure without items", [](AssignmentInput& i) { i.lines.clear(); }, "", kStructureWithoutItems},
        {"tax in another membership", [](AssignmentInput& i) { i.tax = true; }, "taxed on P9", kTaxElsewhere},
        {"a line without a pay day", [](AssignmentInput& i) { i.lines[1].payDay = 0; }, "",
         q::payroll::kPayDayMissing.arg("A2 奖金")},
        // setups stay: this one comes last
        {"no attendance scope", [](AssignmentInput&) {}, "DELETE FROM 考勤范围设置", kNoAttendanceScope},
    };
    for (const Case& c : cases) {
        if (QString::fromUtf8(c.setup) == "taxed on P9") // E1's income tax computed on another post
            joinPayType(db(), {.type = "T2", .staffNo = "E1", .post = "P9", .category = {}, .tax = true});
        else if (*c.setup)
            sql(QString::fromUtf8(c.setup));
        AssignmentInput in = input();
        c.change(in);
        EXPECT_EQ(saveAssignment(db(), in, nullptr), c.refusal) << c.what;
        EXPECT_EQ(count("SELECT COUNT(*) FROM 员工考勤部门设置"), 0) << c.what;
        EXPECT_EQ(count("SELECT COUNT(*) FROM 工资福利待遇"), 0) << c.what;
    }
}

TEST_F(PayAssignmentRules, AFailingStandardLeavesNoMembershipOrAttendanceRow)
{
    failWritesOf("工资福利待遇", "项目编号", "A2");
    EXPECT_THROW(saveAssignment(db(), input(), nullptr), DbError);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工考勤部门设置"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 工资单类型对应员工"), 0);
}

TEST_F(PayAssignmentRules, AMembershipWithoutStructureIsCompletedNotDoubled)
{
    // Added to T1 in the pay settings, not yet put under a structure.
    const qint64 shown = joinPayType(db(), {.staffNo = "E1", .post = "P1", .category = {}});
    qint64 id = 0;
    ASSERT_EQ(saveAssignment(db(), input(), &id), QString());
    EXPECT_EQ(id, shown);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 工资单类型对应员工"), 1);
    EXPECT_EQ(value("SELECT 工资结构 FROM 工资单类型对应员工").toString(), "S1 月薪结构");
}

TEST_F(PayAssignmentRules, TwoOpenMembershipsOfOnePostAreEachFoundAndTheShownOneIsCompleted)
{
    // E1 holds on P1 the membership of T1 with its structure and, carried there by a post move,
    // one of T2 without.
    qint64 first = 0;
    ASSERT_EQ(saveAssignment(db(), input(), &first), QString());
    sql("INSERT INTO 工资单类型对应员工 (工资单类型编号, 员工编号, 岗位编号) VALUES ('T2', 'E1', 'P1')");
    const qint64 second = value("SELECT MAX(对应ID) FROM 工资单类型对应员工").toLongLong();

    const AssignmentStart start = readAssignmentStart(db(), {"E1", "P1"});
    ASSERT_EQ(start.found.size(), 2u);
    EXPECT_EQ(start.found[1].id, second);
    EXPECT_EQ(start.membership->id, first);
    EXPECT_EQ(start.state, AssignmentState::WithStructure);
    const AssignmentStart chosen = readAssignmentStart(db(), {"E1", "P1"}, second);
    EXPECT_EQ(chosen.membership->id, second);
    EXPECT_EQ(chosen.state, AssignmentState::WithoutStructure);

    AssignmentInput in = input();
    in.typeText = "T2 计件";
    in.operatorHandlesAll = true;
    in.membershipId = first;
    EXPECT_EQ(saveAssignment(db(), in, nullptr), kAlreadyAssigned);
    in.membershipId = second;
    qint64 id = 0;
    ASSERT_EQ(saveAssignment(db(), in, &id), QString());
    EXPECT_EQ(id, second);
    EXPECT_EQ(value("SELECT 工资结构 FROM 工资单类型对应员工 WHERE 对应ID = ?", {second}).toString(),
              "S1 月薪结构");
    EXPECT_EQ(count("SELECT COUNT(*) FROM 工资单类型对应员工"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 工资福利待遇 WHERE 对应ID = ?", {first}), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 工资福利待遇 WHERE 对应ID = ?", {second}), 2);

    // A membership ended since it was shown is not completed.
    sql("UPDATE 工资单类型对应员工 SET 终止日期 = ?, 工资结构 = NULL WHERE 对应ID = ?",
        {QDate(2026, 1, 31), second});
    EXPECT_EQ(saveAssignment(db(), in, nullptr), kRowChangedByOtherUser);
}

TEST_F(PayAssignmentRules, TwoUsersSavingAtOnceStoreOneAssignment)
{
    const AssignmentInput in = input();
    QString mine, theirs;
    const QString failure =
        atOnce([&](int who, Db& on) { (who == 0 ? mine : theirs) = saveAssignment(on, in, nullptr); });
    EXPECT_EQ(failure, QString()) << "the second save is refused, never a database failure";
    EXPECT_EQ(QStringList({mine, theirs}).count(kAlreadyAssigned), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 工资单类型对应员工"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工考勤部门设置"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 工资福利待遇"), 2);
}

TEST_F(PayAssignmentRules, HistoryListsTheAgreedAmountsByMonthAndTheCurrentOnes)
{
    qint64 id = 0;
    AssignmentInput in = input();
    in.lines[0].amount = *Money::parse(u"5000");
    const QDate start = QDate::currentDate().addMonths(-2);
    in.payStart = isoDate(start);
    ASSERT_EQ(saveAssignment(db(), in, &id), QString());
    // The agreed standard replaced from next month on, with a note.
    const QString next = monthKey(QDate::currentDate().addMonths(1));
    raiseA1From(id, next); // ends the agreed one on the first of next month

    const PayHistory h = payHistory(db(), id);
    ASSERT_EQ(h.items.size(), 1u) << "only agreed items have a column";
    EXPECT_EQ(h.items[0].code, "A1");
    EXPECT_EQ(h.months, (std::vector<QString>{monthKey(start), next}));
    EXPECT_EQ(h.cells[0][0], "5000.00");
    EXPECT_EQ(h.cells[1][0], "6000.50");
    EXPECT_EQ(standardNote(db(), id, "E1", next, "A1"), std::optional<QString>("调薪"));
    EXPECT_FALSE(standardNote(db(), id, "E1", "202001", "A1"));

    const std::vector<AssignmentLine> now = membershipAgreedLines(db(), id, monthKey(QDate::currentDate()));
    ASSERT_EQ(now.size(), 1u);
    EXPECT_EQ(now[0].line.amount.toString(2), "5000.00");
    const std::vector<AssignmentLine> open = membershipLines(db(), id);
    ASSERT_EQ(open.size(), 2u);
    EXPECT_EQ(open[0].line.amount.toString(2), "6000.50");
}

// A standard without an order (older data; the rules always write one) comes after the ordered
// ones on both backends.
TEST_F(PayAssignmentRules, StandardsWithoutAnOrderComeLast)
{
    qint64 id = 0;
    ASSERT_EQ(saveAssignment(db(), input(), &id), QString());
    const std::vector<AssignmentLine> before = membershipLines(db(), id);
    ASSERT_GE(before.size(), 2u);
    const QString first = before.front().line.code;
    sql("UPDATE 工资福利待遇 SET 顺序 = NULL WHERE 对应ID = ? AND 项目编号 = ?", {id, first});
    const std::vector<AssignmentLine> after = membershipLines(db(), id);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after.back().line.code, first);
}
