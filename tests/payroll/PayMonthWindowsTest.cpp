// A pay month through the windows, from a pay-sheet type made in its own window to the sheet's
// approval: the type window stores no department for the type, and its sheet still reaches the
// approver of its path.

#include "PayrollWindowFixture.h"

#include "PaySheetTypeFixture.h"
#include "payroll/items/PayItemRules.h"
#include "payroll/paysettings/MemberTableRules.h"
#include "payroll/paysettings/UniformSetupRules.h"
#include "payroll/paysheet/PayApprovalWindow.h"
#include "payroll/paysheet/PaySheetWindow.h"
#include "payroll/sheettypes/PaySheetTypeWindow.h"
#include "payroll/structures/StructureRules.h"
#include "ui/KeyedTree.h"

#include <QComboBox>
#include <QListWidget>

using namespace q;
using namespace q::payroll;
using namespace qt_test;

namespace {

class PayMonthWindows : public PaySheetTypeSeeds<PayrollWindowTest>
{
protected:
    void TearDown() override
    {
        login().clearOperator();
        PaySheetTypeSeeds<PayrollWindowTest>::TearDown();
    }
    void loginAs(const QString& dept, const QString& post, const QString& staffNo, const QString& name)
    {
        login().OperatorDeptCode = dept;
        login().OperatorPostCode = post;
        login().OperatorNo = staffNo;
        login().OperatorName = name;
    }
    KeyedTree* tree(const char* name) { return ctl<KeyedTree>(w.get(), name); }
    // Picks a department in the tree opened by `opener` and the post in row `postRow` of the
    // post list (opened by `postOpener` when it did not open by itself).
    void pick(const char* opener, const QString& dept, const char* postOpener, int postRow)
    {
        click(opener);
        clickNode(tree("TreeView1"), "$" + dept);
        click("Command16");
        if (!ctl<QWidget>(w.get(), "Picture2")->isVisible())
            click(postOpener);
        clickRow(ctl<QListWidget>(w.get(), "List1"), postRow);
        click("Command18");
    }
};

} // namespace

TEST_F(PayMonthWindows, ASheetOfATypeMadeInItsWindowReachesItsApproverAndIsApproved)
{
    const QString period = QDate::currentDate().toString(QStringLiteral("yyyyMM"));

    // The type, its approval path (人事经理 of 人事部) and its handler (李四, 薪资主管 of 薪资科),
    // made in the pay-sheet type window.
    open<frm工资单类别设置>();
    type(box("Text1"), "T9");
    type(box("Text2"), "总部月薪");
    click("Command2");
    pick("Command14", "D1", "Command15", 0);
    ASSERT_EQ(box("Text8")->text(), "P1 人事经理");
    click("Command9");
    click("Command5");
    pick("Command12", "D2", "Command13", 0);
    ASSERT_EQ(box("Text6")->text(), "李四");
    click("Command6");
    ASSERT_TRUE(value("SELECT 部门编号 FROM 工资单类型 WHERE 类型编号 = 'T9'").isNull());

    // 王五 (考勤员) paid 3000 by the handler's pay settings.
    ASSERT_EQ(addPayCategory(db(), {"C1", "固定工资"}), "");
    ASSERT_EQ(addPayItem(db(), {"A01", "C1", "基本工资"}), "");
    qint64 structure = 0, line = 0;
    ASSERT_EQ(addPayStructure(db(), "S1", "月薪结构", "", "0", &structure), "");
    ASSERT_EQ(addStructureLine(db(), structure, {"A01", "基本工资"}, 1, &line), "");
    std::vector<StructureLine> lines = structureLines(db(), structure);
    lines[0].amount = Money::whole(3000);
    lines[0].gross = lines[0].shown = true;
    lines[0].payDay = 1;
    ASSERT_EQ(saveStructureLines(db(), structure, lines), "");
    NewMemberInput member;
    member.staffNo = "E3";
    member.categoryName = "正式工";
    member.departmentCode = "D4";
    member.postCode = "P4";
    member.postSituation = "主要岗位";
    std::vector<AddedMember> added;
    ASSERT_EQ(addNewMembers(db(), {"D2", "P2", "E2"}, "T9", {member}, QDate(2020, 1, 1), false, &added), "");
    ASSERT_EQ(applyUniformSetup(db(), {"T9", structure, "S1 月薪结构", "202001",
                                       qt_test::listed(db(), {added[0].membershipId})}),
              "");

    // The handler builds, saves and submits the month's sheet in the pay-sheet window.
    loginAs("D2", "P2", "E2", "李四");
    open<frm工资单>()->resize(1280, 800);
    choose(ctl<QComboBox>(w.get(), "Combo1"), "T9 总部月薪");
    clickNode(tree("TreeView1"), "N" + period);
    click("Command1");
    click("Command2");
    const QString number = value("SELECT 工资单编号 FROM 工资单 WHERE 工资单类别编号 = 'T9'").toString();
    ASSERT_FALSE(number.isEmpty());
    click("Command3");
    ASSERT_EQ(tree("TreeView1")->node("G" + number)->text(0), number + " (审批中)");

    // 张三 lists the month in 工资审批, finds the sheet under his department and agrees.
    loginAs("D1", "P1", "E1", "张三");
    open<frm工资单审批>()->resize(1280, 800);
    Messages::clearLog();
    click("Command3");
    EXPECT_EQ(messageTexts(), QStringList());
    KeyedTree* inbox = tree("TreeView2");
    ASSERT_TRUE(inbox->contains("G" + number));
    EXPECT_EQ(inbox->parentKey("G" + number), "$D1");
    clickNode(inbox, "G" + number);
    answerNext(MsgAnswer::Yes);
    click("Command1");
    EXPECT_EQ(value("SELECT 审批通过 FROM 工资单 WHERE 工资单编号 = ?", {number}).toInt(), 1);
    EXPECT_FALSE(inbox->contains("G" + number));
}
