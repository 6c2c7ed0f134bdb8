// The review panels of the records browser driven as a department clerk drives them: the staged
// requests and the employees on probation listed, their trails, submitting, withdrawing, the
// find boxes and the doors into the hire form.

#include "PersonnelRequestFixture.h"
#include "PersonnelWindowFixture.h"
#include "approval/ApprovalFlows.h"
#include "core/LoginContext.h"
#include "personnel/Windows.h"
#include "personnel/browser/RecordsBrowserWindow.h"
#include "ui/FlexGrid.h"
#include "ui/FormKit.h"

#include <QCalendarWidget>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <memory>

using namespace q;
using namespace q::personnel;

namespace qt_test {
namespace {

// Drives the records browser's review panels by clicking and typing, against rows that RequestTest
// stages in the database. A test normally stages its requests first, calls open() to grant a right
// and show the window, then opens a panel with Command12 (staged requests) or Command13 (employees
// on probation). Results are read back from the grids, the enabled buttons, the recorded messages
// and, through steps(), the stored approval steps. The login and the window registry outlive a
// single test, so SetUp and TearDown must set and clear them.
class ReviewPanels : public RequestTest, protected PersonnelDriving
{
protected:
    // The base class must run first, since it prepares the database the window reads. The login is
    // the same person as clerk(): 张三 in D1 with post P1, so requests staged with the default
    // department D1 are the ones his panel lists.
    void SetUp() override
    {
        RequestTest::SetUp();
        login().OperatorNo = "E1";
        login().OperatorName = "张三";
        login().OperatorDeptCode = "D1";
        login().OperatorPostCode = "P1";
        registerPersonnelWindows();
    }
    // The window goes before the base class takes down the fixture it works on, and windows held
    // by the registry are closed as well. Clearing the operator keeps this login from reaching the
    // next test.
    void TearDown() override
    {
        w.reset();
        WindowRegistry::instance().closeAll();
        login().clearOperator();
        RequestTest::TearDown();
    }
    // Level 0 writes no right, level 1 a right for D1 without a post, level 2 one for D1 with post
    // P1. Old rights are deleted first, so a test can call this again with another level. The
    // closing check stops a wrong level from showing up later as a puzzling button state.
    void open(int level = 1)
    {
        sql("DELETE FROM 专项审核权限表");
        if (level >= 1)
            right("D1", level == 2 ? "P1" : "");
        w = std::make_unique<frm员工档案>();
        w->resize(1500, 900);
        w->show();
        w->ensureLoaded();
        ASSERT_EQ(w->RecordsAccessLevel(), level);
    }
    FlexGrid* grid(const char* name) const { return w->findChild<FlexGrid*>(name); }
    QPushButton* button(const char* name) const { return w->findChild<QPushButton*>(name); }
    // Enabled states of 修改, 提交, 删除 as "TFT".
    QString pendingButtons() const
    {
        QString s;
        for (const char* n : {"Command14", "Command15", "Command17"})
            s += button(n)->isEnabled() ? 'T' : 'F';
        return s;
    }
    // Returns n cells of row r, starting at column `from`. Row 0 is the header, so the first
    // request is row 1 and a grid with three requests has four rows.
    QStringList row(const char* gridName, int r, int from, int n) const
    {
        QStringList out;
        for (int c = from; c < from + n; ++c)
            out << grid(gridName)->textMatrix(r, c);
        return out;
    }
    void clickRequest(int r) { clickCell(grid("MSFlexGrid2"), r, 3); }
    // Submits through the rules and not through the window. Called before open() it prepares a
    // state; called afterwards it plays another clerk whose change the window has not yet read.
    void submitted(RequestKind kind, qint64 id)
    {
        ASSERT_TRUE(submitRequest(db(), clerk(), kind, id).done());
    }

    // Owned here so that a test can drop the window and open a second one under other rights.
    std::unique_ptr<frm员工档案> w;
};

TEST_F(ReviewPanels, TheStagedRequestsAreListedWithTheirStatesAndTrails)
{
    const qint64 fresh = stage(RequestKind::Hire, "新人甲", "P1");
    const qint64 pending = stage(RequestKind::RecordChange, "李四", "P1");
    submitted(RequestKind::RecordChange, pending);
    // Without a post the hire takes path '999': P3 of D11 agrees, then P4 of D2 hands it back.
    // That leaves two steps, hence the three trail rows checked below, header included.
    const qint64 returned = stage(RequestKind::Hire, "新人乙", "");
    submitted(RequestKind::Hire, returned);
    decide(RequestKind::Hire, returned, "D11", "P3", true, "同意录用");
    handBack(RequestKind::Hire, returned, "D2", "P4", "缺体检报告");
    // Submitted by D2, so it must stay out of D1's list: the four rows expected are the header and
    // the three requests above.
    stage(RequestKind::Hire, "外部门", "", "D2");
    open();
    EXPECT_FALSE(w->findChild<QGroupBox*>("Frame2")->isVisible());
    click(w.get(), "Command12");
    ASSERT_TRUE(w->findChild<QGroupBox*>("Frame2")->isVisible());
    FlexGrid* g = grid("MSFlexGrid2");
    ASSERT_EQ(g->rows(), 4);
    EXPECT_EQ(row("MSFlexGrid2", 1, 0, 6),
              (QStringList{"1", "员工录用", temporaryNo(fresh), "新人甲", "未提交", ""}));
    EXPECT_EQ(column(g, 5), (QStringList{"", "审批中", "退回修改"}));
    // Nothing is selected yet, so no request can be edited, submitted or withdrawn.
    EXPECT_EQ(pendingButtons(), "FFF");

    clickRequest(1);
    // An unsubmitted request allows all three actions, one under approval none. A returned one may
    // be edited and submitted again but not deleted, which gives TTF.
    EXPECT_EQ(pendingButtons(), "TTT");
    EXPECT_EQ(grid("MSFlexGrid3")->rows(), 1);
    clickRequest(2);
    EXPECT_EQ(pendingButtons(), "FFF");
    EXPECT_EQ(row("MSFlexGrid3", 1, 1, 5), (QStringList{"销售部", "", "", "", ""})); // P4 is vacant
    clickRequest(3);
    EXPECT_EQ(pendingButtons(), "TTF");
    FlexGrid* trail = grid("MSFlexGrid3");
    ASSERT_EQ(trail->rows(), 3);
    EXPECT_EQ(row("MSFlexGrid3", 1, 1, 5).at(4), "同意");
    EXPECT_EQ(row("MSFlexGrid3", 2, 4, 2), (QStringList{"缺体检报告", "退回修改后再审批"}));
    EXPECT_EQ(trail->rowHeight(2), 2 * trail->rowHeight(0));
    EXPECT_EQ(w->currentRequestId(), returned);
    EXPECT_TRUE(messageTexts().isEmpty());
}

// Answering No must leave the request without a step; only Yes writes one. Post P1 leads to a path
// whose row has 序号 3, yet the step written is numbered 1: steps count from the start of the
// request's own trail.
TEST_F(ReviewPanels, SubmittingAHireWithoutAPhotoAsksFirst)
{
    const qint64 hire = stage(RequestKind::Hire, "新人甲", "P1");
    open();
    click(w.get(), "Command12");
    clickRequest(1);
    answerNext(MsgAnswer::No);
    click(w.get(), "Command15");
    EXPECT_EQ(messageTexts(), QStringList{kNoPhotoQuestion});
    EXPECT_EQ(steps(RequestKind::Hire, hire), "");

    answerNext(MsgAnswer::Yes);
    click(w.get(), "Command15");
    EXPECT_EQ(steps(RequestKind::Hire, hire), "1/D2/P4/o");
    EXPECT_EQ(row("MSFlexGrid2", 1, 4, 2), (QStringList{"提交", "审批中"}));
    EXPECT_EQ(pendingButtons(), "FFF");
    // The header and the new open step: the trail is refreshed by the submission itself, without
    // another click on the row.
    EXPECT_EQ(grid("MSFlexGrid3")->rows(), 2);
}

TEST_F(ReviewPanels, ARefusedSubmissionIsToldAndWritesNothing)
{
    const qint64 change = stage(RequestKind::RecordChange, "李四", "P2"); // head first: D1's head is P2
    const qint64 hire = stage(RequestKind::Hire, "新人甲", "P2");         // K2 has no hire path
    // With a photo stored, the photo question does not come up, so the missing path is the one
    // message expected.
    sql("INSERT INTO 员工录用照片 (工号, 照片) VALUES (?, ?)", {temporaryNo(hire), QByteArray("x")});
    open();
    click(w.get(), "Command12");
    clickRequest(2);
    click(w.get(), "Command15");
    EXPECT_EQ(messageTexts(), QStringList{q::approval::kPersonnelNoPath});
    EXPECT_EQ(row("MSFlexGrid2", 2, 4, 2), (QStringList{"未提交", ""}));
    clickRequest(1);
    click(w.get(), "Command15"); // a record change never asks for a photo
    // The head's step is numbered 0, ahead of the path's own steps. Only this step exists so far;
    // P4 of D2 from K2's path is not written yet.
    EXPECT_EQ(steps(RequestKind::RecordChange, change), "0/D1/P2/o");
}

// A No keeps all three requests. After the Yes the remaining rows are numbered 1 and 2 again,
// without a gap where the first one stood.
TEST_F(ReviewPanels, WithdrawingARequestTakesItsRowAndRenumbersTheRest)
{
    const qint64 first = stage(RequestKind::Hire, "新人甲", "");
    stage(RequestKind::RecordChange, "李四", "P1");
    stage(RequestKind::Hire, "新人丙", "");
    open();
    click(w.get(), "Command12");
    clickRequest(1);
    answerNext(MsgAnswer::No);
    click(w.get(), "Command17");
    EXPECT_EQ(messageTexts(), QStringList{"是否要删除新人甲的录用记录？"});
    EXPECT_EQ(grid("MSFlexGrid2")->rows(), 4);

    answerNext(MsgAnswer::Yes);
    click(w.get(), "Command17");
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工档案Temp WHERE ID = ?", {first}), 0);
    EXPECT_EQ(column(grid("MSFlexGrid2"), 0), (QStringList{"1", "2"}));
    EXPECT_EQ(column(grid("MSFlexGrid2"), 3), (QStringList{"李四", "新人丙"}));

    // the last ones
    for (int i = 0; i < 2; ++i) {
        // Row 1 both times, because the next request moves up once the one above it is gone.
        clickRequest(1);
        answerNext(MsgAnswer::Yes);
        click(w.get(), "Command17");
    }
    EXPECT_EQ(grid("MSFlexGrid2")->rows(), 1);
    EXPECT_EQ(pendingButtons(), "FFF");
}

// Another clerk submitted the request after this list was read: the withdrawal is refused.
TEST_F(ReviewPanels, ARequestSubmittedMeanwhileIsNotWithdrawn)
{
    const qint64 id = stage(RequestKind::Hire, "新人甲", "");
    open();
    click(w.get(), "Command12");
    clickRequest(1);
    submitted(RequestKind::Hire, id);
    answerNext(MsgAnswer::Yes);
    click(w.get(), "Command17");
    // The order matters: the row still looked unsubmitted, so the question came first, and the
    // refusal follows from the state found in the database after the Yes.
    EXPECT_EQ(messageTexts(),
              (QStringList{withdrawQuestion(RequestKind::Hire, "新人甲"), kWithdrawSubmitted}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工档案Temp WHERE ID = ?", {id}), 1);
}

TEST_F(ReviewPanels, TickedEmployeesAreSubmittedForConfirmation)
{
    const qint64 a = onProbation("N1", "甲", "P1");
    onProbation("N2", "乙", "P1");
    const qint64 pending = onProbation("N3", "丙", "P1");
    // 丙 is submitted before the window opens, so his row starts as pending, with an empty tick
    // cell instead of an unticked box.
    submitConfirmations(db(), clerk(), {{pending}, "好", "2026-07-01"});
    open();
    click(w.get(), "Command13");
    ASSERT_TRUE(w->findChild<QGroupBox*>("Frame3")->isVisible());
    FlexGrid* g = grid("MSFlexGrid5");
    ASSERT_EQ(g->rows(), 4);
    EXPECT_EQ(column(g, 4), (QStringList{"甲", "乙", "丙"}));
    EXPECT_EQ(column(g, 1), (QStringList{kit::kUnticked, kit::kUnticked, ""}));
    EXPECT_FALSE(button("Command19")->isEnabled());

    clickCell(g, 1, 1);
    EXPECT_EQ(g->textMatrix(1, 1), kit::kTicked);
    EXPECT_TRUE(button("Command19")->isEnabled());
    clickCell(g, 3, 1); // pending: the trail only, no tick
    EXPECT_EQ(g->textMatrix(3, 1), "");
    EXPECT_EQ(grid("MSFlexGrid4")->rows(), 2);

    click(w.get(), "Command19"); // no assessment typed
    EXPECT_EQ(messageTexts(), QStringList{q::approval::kConfirmationNoProbation});
    type(w.get(), "Text3", "表现良好");
    type(w.get(), "Text4", "2026/7/1");
    click(w.get(), "Command19");
    // 甲 holds P1-N1, a post made with P1's department and category, so his confirmation takes the
    // same path as P1: P4 of D2. The day typed as 2026/7/1 is accepted with slashes.
    EXPECT_EQ(steps(RequestKind::Confirmation, a), "1/D2/P4/o");
    EXPECT_EQ(row("MSFlexGrid5", 1, 6, 2), (QStringList{"提交", "审批中"}));
    // The tick cell becomes empty, not unticked: the employee is now pending and cannot be ticked
    // again.
    EXPECT_EQ(g->textMatrix(1, 1), "");
    // One step for 丙 from the setup and one for 甲.
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工转正审批"), 2); // 乙 was not ticked
}

TEST_F(ReviewPanels, TheCalendarFillsTheConfirmationDay)
{
    open();
    click(w.get(), "Command13");
    auto* calendar = w->findChild<QCalendarWidget*>("MonthView1");
    click(w.get(), "Command2");
    EXPECT_TRUE(calendar->isVisible());
    click(w.get(), "Command2");
    EXPECT_FALSE(calendar->isVisible());
    click(w.get(), "Command2");
    // The signal is emitted directly, which spares the test from finding the day's cell. Picking a
    // day must both fill the box in year-month-day form and hide the calendar.
    Q_EMIT calendar->clicked(QDate(2026, 7, 1));
    EXPECT_EQ(control<QLineEdit>(w.get(), "Text4")->text(), "2026-07-01");
    EXPECT_FALSE(calendar->isVisible());
}

// Removing a tick moves the selection away from the clicked row. Unticking row 1 goes to row 2,
// which is still ticked; unticking row 2 leaves no tick, so the selection lands on row 3, the
// last.
TEST_F(ReviewPanels, UntickingMovesToTheFirstTickedEmployeeOrTheLastRow)
{
    onProbation("N1", "甲", "P1");
    onProbation("N2", "乙", "P1");
    onProbation("N3", "丙", "P1");
    open();
    click(w.get(), "Command13");
    FlexGrid* g = grid("MSFlexGrid5");
    clickCell(g, 2, 1);
    clickCell(g, 1, 1);
    clickCell(g, 1, 1); // unticked: 乙 is the first ticked one
    EXPECT_EQ(g->row(), 2);
    clickCell(g, 2, 1); // none ticked: the last row
    EXPECT_EQ(g->row(), 3);
    EXPECT_EQ(column(g, 1), (QStringList{kit::kUnticked, kit::kUnticked, kit::kUnticked}));
}

TEST_F(ReviewPanels, TheFindBoxWalksThroughTheMatches)
{
    // The name searched for stands in rows 1 and 3. The prefix 新人 would fit three rows, which is
    // how the test tells exact matching from partial matching.
    for (const char* name : {"新人甲", "李四", "新人甲", "新人乙"})
        stage(RequestKind::Hire, name, "");
    open();
    click(w.get(), "Command12");
    auto* label = w->findChild<QLabel*>("Label1_9");
    type(w.get(), "Text5", "新人");
    click(w.get(), "Command21_0");
    EXPECT_EQ(label->text(), "未找到符合条件的记录"); // exact names only
    type(w.get(), "Text5", "新人甲");
    click(w.get(), "Command21_0");
    EXPECT_EQ(label->text(), "共找到 2 条符合的记录");
    EXPECT_EQ(button("Command21_0")->text(), "下一条");
    EXPECT_EQ(grid("MSFlexGrid2")->row(), 1);
    click(w.get(), "Command21_0");
    EXPECT_EQ(grid("MSFlexGrid2")->row(), 3);
    // With both matches visited, a further click ends the search: the button gets its first
    // caption back and the selection stays on row 3.
    click(w.get(), "Command21_0");
    EXPECT_EQ(label->text(), "查找完成");
    EXPECT_EQ(button("Command21_0")->text(), "定位");
    EXPECT_EQ(grid("MSFlexGrid2")->row(), 3);
    // The smallest ID plus one is the second request staged, which relies on IDs being handed out
    // consecutively.
    type(w.get(), "Text5", temporaryNo(1 + db().scalar("SELECT MIN(ID) FROM 员工档案Temp").toLongLong()));
    click(w.get(), "Command21_0");
    EXPECT_EQ(grid("MSFlexGrid2")->row(), 2); // by staff number
    click(w.get(), "Command21_1");
    EXPECT_EQ(label->text(), "");
    EXPECT_EQ(button("Command21_0")->text(), "定位");
}

TEST_F(ReviewPanels, TheHireFormNeedsADepartmentBelowThePersonnelLevel)
{
    stage(RequestKind::Hire, "新人甲", "");
    open(1);
    click(w.get(), "Command12");
    clickRequest(1);
    click(w.get(), "Command14");
    // The first window must be gone before open() builds the next, because the assignment there
    // constructs the new window before it releases the old one.
    w.reset();
    WindowRegistry::instance().closeAll();
    open(2);
    click(w.get(), "Command12");
    clickRequest(1);
    click(w.get(), "Command14"); // the hire form is not part of this program
    clickNode(w.get(), "TreeView1", "$D1");
    click(w.get(), "Command11");
    // One message per click, in order. At level 1 Command14 asks for a department; at level 2 the
    // same button gets past that check with none chosen, and so does Command11 once D1 is
    // selected.
    EXPECT_EQ(messageTexts(), (QStringList{kChooseDepartmentFirst, "该功能尚未提供", "该功能尚未提供"}));
}

// What the desk did since the list was read shows when the request is clicked.
TEST_F(ReviewPanels, AClickedRequestShowsItsStateAsStoredNow)
{
    const qint64 id = stage(RequestKind::Hire, "新人甲", "");
    open();
    click(w.get(), "Command12");
    submitted(RequestKind::Hire, id);
    handBack(RequestKind::Hire, id, "D11", "P3", "补充");
    clickRequest(1);
    EXPECT_EQ(row("MSFlexGrid2", 1, 4, 2), (QStringList{"提交", "退回修改"}));
    EXPECT_EQ(pendingButtons(), "TTF");
    click(w.get(), "Command15");
    // The step handed back is not kept beside a new one: the trail again holds a single open step,
    // with the same number, department and post.
    EXPECT_EQ(steps(RequestKind::Hire, id), "1/D11/P3/o");
    EXPECT_EQ(row("MSFlexGrid2", 1, 4, 2), (QStringList{"提交", "审批中"}));
    EXPECT_TRUE(messageTexts().isEmpty()); // a resubmitted hire is not asked for its photo
}

TEST_F(ReviewPanels, AStagedRequestShowsAtOnceInItsRow)
{
    open();
    click(w.get(), "Command12");
    const qint64 id = stage(RequestKind::RecordChange, "李四", "P1");
    w->requestStaged(id);
    EXPECT_EQ(column(grid("MSFlexGrid2"), 3), QStringList{"李四"});
    sql("UPDATE 员工档案Temp SET 姓名 = '李四改' WHERE ID = ?", {id});
    // The second call with the same ID must update the row already there; adding another would
    // list two names.
    w->requestStaged(id);
    EXPECT_EQ(column(grid("MSFlexGrid2"), 3), QStringList{"李四改"});
}

TEST_F(ReviewPanels, TheSuperUsersPanelsListTheRequestsOfTheDepartmentChosenInTheTree)
{
    stage(RequestKind::Hire, "新人甲", "", "D1");
    stage(RequestKind::RecordChange, "李四", "", "D2");
    onProbation("N1", "甲", "P1", "D1");
    login().OperatorNo = kSuperUserMarker; // holds no post, so no department
    login().OperatorDeptCode.clear();
    login().OperatorPostCode.clear();
    // The right written is for D1 and P1, which this login no longer carries, yet level 2 is
    // expected.
    open(2);
    const struct
    {
        const char* node;
        QStringList pending, probation;
    } cases[] = {{"$D1", {"新人甲"}, {"甲"}}, {"$D2", {"李四"}, {}}};
    for (const auto& c : cases) {
        // Choosing a node hides open panels, so each round has to open both again after the click.
        clickNode(w.get(), "TreeView1", c.node);
        click(w.get(), "Command12");
        EXPECT_EQ(column(grid("MSFlexGrid2"), 3), c.pending) << c.node;
        click(w.get(), "Command13");
        EXPECT_EQ(column(grid("MSFlexGrid5"), 4), c.probation) << c.node;
    }
    EXPECT_TRUE(messageTexts().isEmpty());
}

TEST_F(ReviewPanels, ClosingAndTheTreeHideThePanels)
{
    open(1);
    click(w.get(), "Command12");
    click(w.get(), "Command13");
    auto* f2 = w->findChild<QGroupBox*>("Frame2");
    auto* f3 = w->findChild<QGroupBox*>("Frame3");
    EXPECT_TRUE(f2->isVisible() && f3->isVisible());
    click(w.get(), "Command18");
    EXPECT_FALSE(f3->isVisible());
    // Frame3 is opened again so that the click on the tree is tested against both panels.
    click(w.get(), "Command13");
    clickNode(w.get(), "TreeView1", "$D1");
    EXPECT_FALSE(f2->isVisible());
    EXPECT_FALSE(f3->isVisible());
}

} // namespace
} // namespace qt_test
