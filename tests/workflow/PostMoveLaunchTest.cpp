// The records browser opens the post dialogs for the employee chosen in its list, and drops
// his row once the dialog has moved him.

#include "PostMoveFixture.h"
#include "WindowDriver.h"

#include "core/LoginContext.h"
#include "personnel/browser/RecordsBrowserRules.h"
#include "personnel/browser/RecordsBrowserWindow.h"
#include "ui/FlexGrid.h"
#include "ui/KeyedTree.h"
#include "ui/WindowIds.h"
#include "workflow/Windows.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <memory>

using namespace q;
using namespace q::workflow;
using namespace q::personnel;
using namespace qt_test;

namespace {

// Shows a real browser window on department D1 with E1 on 101 and E2 on 102, and works it by
// clicks as an operator would.
class PostMoveLaunch : public PostMoveTest
{
protected:
    void SetUp() override
    {
        PostMoveTest::SetUp();
        login().OperatorNo = "OP1";
        login().OperatorDeptCode = "D1";
        sql("INSERT INTO 专项审核权限表 (类型, 部门代号) VALUES ('人事', 'D1')");
        registerWorkflowWindows();
        // Both holdings are written before the browser loads, and both posts belong to D1, so the
        // click on $D1 below lists both employees.
        holds("101", true, false);
        holds("102", true, false, "E2");
        browser = std::make_unique<frm员工档案>();
        browser->resize(1500, 900);
        browser->show();
        browser->ensureLoaded();
        clickNode(ctl<KeyedTree>(browser.get(), "TreeView1"), "$D1");
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // Open dialogs go first, then the browser, and only then the login and the database rows
        // that the windows worked with.
        WindowRegistry::instance().closeAll();
        browser.reset();
        login().clearOperator();
        PostMoveTest::TearDown();
    }
    FlexGrid* list() { return ctl<FlexGrid>(browser.get(), "MSFlexGrid1"); }
    // Finds the row by the hidden staff number but clicks the name cell, since a hidden column
    // offers nothing to click. Row 0 is the header; an employee not listed leaves the choice
    // unchanged.
    void chooseRowOf(const QString& staff)
    {
        for (int r = 1; r < list()->rows(); ++r)
            if (list()->textMatrix(r, personnel::colStaffNoHidden) == staff) {
                const QModelIndex i = list()->model()->index(r, personnel::colName);
                QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, list()->visualRect(i).center());
            }
        QApplication::processEvents();
    }
    QStringList listed()
    {
        QStringList out;
        for (int r = 1; r < list()->rows(); ++r)
            out << list()->textMatrix(r, personnel::colStaffNoHidden);
        return out;
    }
    std::unique_ptr<frm员工档案> browser;
};

} // namespace

TEST_F(PostMoveLaunch, ATransferFromTheBrowserDropsTheEmployeesRow)
{
    // Both rows are there beforehand, so the missing one at the end is the dialog's doing.
    ASSERT_EQ(listed(), (QStringList{"E1", "E2"}));
    chooseRowOf("E1");
    press(browser.get(), "comRG");
    MdiChild* dialog = WindowRegistry::instance().find(ids::frm员工入岗);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->tag(), "101");
    EXPECT_EQ(ctl<QLineEdit>(dialog, "txtNumber")->text(), "E1 员工E1");
    press(dialog, "comOK");
    clickNode(ctl<KeyedTree>(dialog, "TreeView1"), "$D2");
    // The first post offered under D2 is 201, as the main post checked below confirms; it lies
    // outside D1, so E1 leaves the list.
    choose(ctl<QComboBox>(dialog, "Combo1"), 0);
    press(dialog, "cmdSave");
    QApplication::processEvents();
    EXPECT_EQ(listed(), QStringList{"E2"});
    EXPECT_EQ(mainPosts().first(), "E1 201");
}

// The dialog shows the employee as text but carries his post in the tag of txtLG; saving empties
// 102 and leaves E1 on 101 as the only holder.
TEST_F(PostMoveLaunch, TheExitDialogIsFilledFromTheChosenRow)
{
    chooseRowOf("E2");
    press(browser.get(), "comLG");
    MdiChild* dialog = WindowRegistry::instance().find(ids::frm员工离岗);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(ctl<QLineEdit>(dialog, "txtName")->text(), "E2 员工E2");
    EXPECT_EQ(ctl<QLineEdit>(dialog, "txtLG")->property("tag").toString(), "102");
    ctl<QPlainTextEdit>(dialog, "txtMeno")->setPlainText("合同到期");
    press(dialog, "comSave");
    QApplication::processEvents();
    EXPECT_EQ(listed(), QStringList{"E1"});
    EXPECT_EQ(holders(), QStringList{"101 E1"});
}
