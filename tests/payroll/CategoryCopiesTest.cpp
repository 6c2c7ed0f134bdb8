// A person's employee category as the pay sheet's formulas read it: changed on his record at
// once (the record form) or through approval (the personnel desk), it reaches every one of his
// pay memberships, and so the sheet.

#include "../workflow/PersonnelDeskFixture.h"
#include "OwnedRows.h"
#include "PayChanges.h"

#include "payroll/items/PayItemRules.h"
#include "payroll/items/PayMemberships.h"
#include "payroll/paysettings/MemberTableRules.h"
#include "payroll/paysettings/UniformSetupRules.h"
#include "payroll/paysheet/PaySheetRules.h"
#include "payroll/sheettypes/PayHandlerRules.h"
#include "payroll/sheettypes/PaySheetTypeRules.h"
#include "payroll/structures/StructureRules.h"
#include "personnel/record/EmployeeRecordRules.h"
#include "personnel/settings/EmployeeCategories.h"

using namespace q;
using namespace q::payroll;
using namespace qt_test;

namespace {

class CategoryCopies : public DeskTest
{
protected:
    void SetUp() override
    {
        DeskTest::SetUp();
        offerPayMembershipsToOtherAreas(); // as the program does at start
        // The categories, the pay-sheet type with its handler and the pay item, as their windows
        // make them: the formulas read the category codes these give.
        ASSERT_EQ(personnel::addEmployeeCategory(db(), {"Y1", "正式工", {}, false}), "");
        ASSERT_EQ(personnel::addEmployeeCategory(db(), {"Y2", "临时工", {}, false}), "");
        post("K2", "D1");
        ASSERT_EQ(savePaySheetType(db(), {true, {}, "T1", "月薪", {}, QDate(2020, 1, 1)}).refusal, "");
        ASSERT_EQ(addPayHandler(db(), {"T1", "OD 处理部门", "OP 处理岗位", "处理人", "OE", QDate(2020, 1, 1)}).refusal,
                  "");
        ASSERT_EQ(addPayCategory(db(), {"C1", "工资", {}, false}), "");
        PayItem item;
        item.code = "A01";
        item.category = "C1";
        item.name = "基本工资";
        ASSERT_EQ(addPayItem(db(), item), "");
        ASSERT_EQ(addPayStructure(db(), "S1", "月薪结构", "", "0", &structure), "");
        qint64 line = 0;
        ASSERT_EQ(addStructureLine(db(), structure, {"A01", "基本工资"}, 1, &line), "");
        StructureLine paid;
        paid.id = line;
        paid.code = "A01";
        paid.name = "基本工资";
        paid.payDay = 25;
        paid.precision = "分";
        ASSERT_EQ(saveStructureLines(db(), structure, {paid}), "");
    }

    // An employee of category 正式工 holding K1 and K2, each holding a membership of T1 set up
    // with S1 by the handler; the record's ID.
    qint64 paidOnTwoPosts(const QString& staffNo)
    {
        const qint64 id =
            newRecord(db(), staffNo, {"姓名", "岗位编号", "员工类别"}, {"钱一", "K1", "正式工"});
        std::vector<NewMemberInput> rows;
        for (const char* post : {"K1", "K2"}) {
            NewMemberInput in;
            in.staffNo = staffNo;
            in.categoryName = QStringLiteral("正式工");
            in.departmentCode = QStringLiteral("D1");
            in.postCode = QString::fromLatin1(post);
            in.postSituation = QStringLiteral("主要岗位");
            rows.push_back(in);
        }
        std::vector<AddedMember> added;
        EXPECT_EQ(addNewMembers(db(), {"OD", "OP", "OE"}, "T1", rows, QDate(2026, 1, 1), false, &added), "");
        std::vector<qint64> ids;
        for (const AddedMember& a : added)
            ids.push_back(a.membershipId);
        EXPECT_EQ(applyUniformSetup(db(), {"T1", structure, "S1 月薪结构", "202601", qt_test::listed(db(), ids),
                                           QDate(2026, 1, 5)}),
                  "");
        return id;
    }
    // The category codes the March sheet's formulas read for the staff number, one per membership.
    QStringList categoriesOnTheSheet(const QString& staffNo)
    {
        const payroll::paysheet::PaySheet sheet = payroll::paysheet::buildPaySheet(db(), {"T1", "202603", 1});
        QStringList out;
        for (const payroll::formula::PersonParams& p : sheet.context.personnelParams)
            if (p.staffNo == staffNo)
                out << p.employeeCategory;
        return out;
    }

    qint64 structure = 0;
};

} // namespace

TEST_F(CategoryCopies, ACategoryChangedOnTheRecordAtOnceReachesEveryMembershipOnTheSheet)
{
    const qint64 id = paidOnTwoPosts("E1");
    ASSERT_EQ(categoriesOnTheSheet("E1"), (QStringList{"Y1", "Y1"}));
    const personnel::LoadedRecord loaded = personnel::loadRecord(db(), id, "D1 办公室");
    personnel::RecordChange change{id, loaded.values, loaded.stamp, "E0"};
    change.values["cobLB"] = QStringLiteral("临时工");
    ASSERT_EQ(personnel::saveRecordChange(db(), change).refusal, "");
    EXPECT_EQ(categoriesOnTheSheet("E1"), (QStringList{"Y2", "Y2"}));
}

TEST_F(CategoryCopies, ACategoryChangedThroughApprovalReachesEveryMembershipOnTheSheet)
{
    pathStep(FlowKind::RecordChange, 1, "A1");
    const qint64 id = paidOnTwoPosts("E1");
    const personnel::LoadedRecord loaded = personnel::loadRecord(db(), id, "D1 办公室");
    personnel::RecordValues v = loaded.values;
    v["cobLB"] = QStringLiteral("临时工");
    const personnel::ApprovalCopyResult copy =
        personnel::saveApprovalCopy(db(), {id, v, "K1 岗位K1", loaded.stamp, "D1 办公室", "D1", "E0"});
    ASSERT_EQ(copy.refusal, "");
    ASSERT_EQ(submit(FlowKind::RecordChange, copy.copyId).outcome, q::approval::Outcome::Submitted);
    EXPECT_EQ(categoriesOnTheSheet("E1"), (QStringList{"Y1", "Y1"})) << "nothing changes before the approval";
    ASSERT_EQ(agree(Kind::Change, copy.copyId).refusal, "");
    EXPECT_EQ(categoriesOnTheSheet("E1"), (QStringList{"Y2", "Y2"}));
}
