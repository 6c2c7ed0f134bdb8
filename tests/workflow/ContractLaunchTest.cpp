// The records browser's "合同信息" opens the contract register of the employee chosen in its
// list, on his current contract.

#include "PostMoveFixture.h"
#include "WindowDriver.h"

#include "core/LoginContext.h"
#include "organisation/Contracts.h"
#include "personnel/browser/RecordsBrowserRules.h"
#include "personnel/browser/RecordsBrowserWindow.h"
#include "ui/FlexGrid.h"
#include "ui/KeyedTree.h"
#include "ui/WindowIds.h"
#include "workflow/Windows.h"
#include "workflow/contracts/ContractWindow.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

using namespace q;
using namespace q::workflow;
using namespace q::personnel;
using namespace qt_test;

namespace {

// Clicks an employee in the records browser, presses its contract button and reads the register
// that opens. SetUp gives E1 a running contract and E2 none, so one test covers both the filled
// and the empty register. The operator, his department's permission row and the window
// registrations are in place before the browser loads. TearDown closes the registered windows
// first, then the browser, and clears the shared login before the base fixture goes.
class ContractLaunch : public PostMoveTest
{
protected:
    void SetUp() override
    {
        PostMoveTest::SetUp();
        login().OperatorNo = "OP1";
        login().OperatorDeptCode = "D1";
        sql("INSERT INTO 专项审核权限表 (类型, 部门代号) VALUES ('人事', 'D1')");
        registerWorkflowWindows();
        holds("101", true, false);
        holds("102", true, false, "E2");
        // E1's current contract, approved and running.
        {
            // The three calls follow a contract's life: insert, submit, end the circulation as
            // approved. Without the last one the status would be "审批中" and not "履行中". They are
            // committed together.
            q::Transaction t(db());
            const qint64 id = q::organisation::insertContract(
                db(), "HT-1", "E1",
                {{2026, 1, 1}, {2099, 12, 31}, {}, {}, {2025, 12, 20}, QStringLiteral("固定期限"), {}},
                "OP1");
            q::organisation::markContractSubmitted(db(), id, QDate(2025, 12, 21), false);
            q::organisation::endContractCirculation(db(), id, QDate(2025, 12, 22), true);
            t.commit();
        }
        browser = std::make_unique<frm员工档案>();
        browser->resize(1500, 900);
        browser->show();
        browser->ensureLoaded();
        clickNode(ctl<KeyedTree>(browser.get(), "TreeView1"), "$D1");
        QApplication::processEvents();
    }
    void TearDown() override
    {
        WindowRegistry::instance().closeAll();
        browser.reset();
        login().clearOperator();
        PostMoveTest::TearDown();
    }
    // Finds the row by the hidden staff number but clicks the name cell, since a mouse click needs
    // a visible one. If no row matches, nothing is clicked and the earlier choice stays.
    void chooseRowOf(const QString& staff)
    {
        FlexGrid* list = ctl<FlexGrid>(browser.get(), "MSFlexGrid1");
        // Row 0 is the header.
        for (int r = 1; r < list->rows(); ++r)
            if (list->textMatrix(r, personnel::colStaffNoHidden) == staff) {
                const QModelIndex i = list->model()->index(r, personnel::colName);
                // visualRect gives viewport coordinates, so the click is sent to the viewport and
                // not to the grid.
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(i).center());
            }
        QApplication::processEvents();
    }
    std::unique_ptr<frm员工档案> browser;
};

} // namespace

TEST_F(ContractLaunch, TheRegisterOpensOnTheChosenEmployeesCurrentContract)
{
    chooseRowOf("E1");
    press(browser.get(), "Command20");
    MdiChild* reg = WindowRegistry::instance().find(ids::frm员工合同信息);
    // Stops the test here, because reg is dereferenced from now on.
    ASSERT_NE(reg, nullptr);
    EXPECT_EQ(reg->tag(), "HT-1");
    EXPECT_EQ(ctl<QLineEdit>(reg, "Text1_6")->text(), "E1");
    EXPECT_EQ(ctl<QLineEdit>(reg, "Text1_8")->text(), "员工E1");
    EXPECT_EQ(ctl<QLineEdit>(reg, "Text1_9")->text(), "正式工");
    EXPECT_EQ(ctl<QLineEdit>(reg, "Text1_0")->text(), "HT-1");
    EXPECT_EQ(ctl<QLabel>(reg, "Label1_11")->text(), "履行中");
    EXPECT_EQ(ctl<QPushButton>(reg, "comAdd")->text(), "新增");

    // The same window for the next employee: nothing of the last one stays.
    chooseRowOf("E2");
    press(browser.get(), "Command20");
    // The second press must reuse the open window; a new one would hide whether the old employee's
    // data is cleared.
    ASSERT_EQ(WindowRegistry::instance().find(ids::frm员工合同信息), reg);
    static_cast<frm员工合同信息*>(reg)->Form_Activate(); // what switching to it does
    EXPECT_EQ(ctl<QLineEdit>(reg, "Text1_6")->text(), "E2");
    EXPECT_EQ(ctl<QLineEdit>(reg, "Text1_0")->text(), "");
    // "取消" means the register is already adding, as E2 has no contract to show. The single grid
    // row below is the header.
    EXPECT_EQ(ctl<QPushButton>(reg, "comAdd")->text(), "取消");
    EXPECT_EQ(ctl<FlexGrid>(reg, "MSFlexGrid1")->rows(), 1);
}
