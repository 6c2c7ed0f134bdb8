// E01 paid on two pay types whose structures put their items in different orders (T1: 基本工资
// first, T2: 岗位（职务）工资, shown but neither paid nor taxed, first): corrections typed into
// the pay-sheet grid land on the item typed, whatever column it stands in, and the month's tax
// over both types is withheld once when T1 is taxed before T2 is approved. A sheet fetched again
// is its own batch's, whatever the type and month boxes were turned to since it was shown.

#include "OrgUnits.h"
#include "OwnedRows.h"
#include "PayItems.h"
#include "PayMembers.h"
#include "PayTypes.h"
#include "PayrollWindowFixture.h"
#include "TaxSettings.h"

#include "approval/ApprovalStepEngine.h"
#include "organisation/PostHoldings.h"
#include "payroll/disbursement/DisbursementRules.h"
#include "payroll/paysheet/PayApprovalRules.h"
#include "payroll/paysheet/PaySheetRules.h"
#include "payroll/paysheet/PaySheetWindow.h"

#include <QComboBox>

using namespace qt_test;
using q::Money;

namespace {

namespace paysheet = q::payroll::paysheet;

class TypedCorrectionTax : public PayrollWindowTest
{
protected:
    void SetUp() override
    {
        PayrollWindowTest::SetUp();
        q::organisation::offerPostHoldersToApproval(); // as the program does at start
        period = QDate::currentDate().toString(QStringLiteral("yyyyMM"));
        for (const auto& [code, name] : {std::pair{"D1", "一车间"}, {"D2", "二车间"}, {"DA", "审核部"}})
            addDepartment(db(), {QString::fromUtf8(code), QString::fromUtf8(name)});
        for (const auto& [code, name, dept] :
             {std::tuple{"P1", "车工", "D1"}, {"P2", "钳工", "D2"}, {"A1", "主管", "DA"}})
            addPost(db(), {.code = QString::fromUtf8(code),
                           .dept = QString::fromUtf8(dept),
                           .name = QString::fromUtf8(name),
                           .category = "K1"});
        payType(db(), "T1", "月薪", {{"D1"}, {}, {}});
        payType(db(), "T2", "二车间月薪", {{"D2"}, {}, {}});
        sql("INSERT INTO 工资审批路径 (工资单类别编号, 审批环节序号, 部门代号, 岗位代号) VALUES "
            "('T1', 1, 'DA', 'A1'), ('T2', 1, 'DA', 'A1')");
        for (const char* type : {"T1", "T2"})
            payHandler(db(), type, "OD", "OP", "OE", QDate(2020, 1, 1));
        q::login().OperatorDeptCode = QStringLiteral("OD");
        q::login().OperatorPostCode = QStringLiteral("OP");
        q::login().OperatorNo = QStringLiteral("OE");
        // The tax: above 3500, 10 % with no quick deduction.
        taxItem(db(), "T01");
        taxAllowance(db(), q::payroll::kTaxAllowanceSetting, "3500");
        taxBracket(db(), q::payroll::TaxGroup::Residents, "0", "1000000", "10");
        structureWith("S01", "一车间", {"A01", "A05", "A10", "T01"});
        structureWith("S02", "二车间", {"A10", "A05", "A01", "T01"});
        for (const char* code : {"A01", "A05", "A10", "T01"}) {
            q::payroll::PayItem item;
            item.code = QString::fromLatin1(code);
            item.name = nameOf(item.code);
            item.editable = item.code == QStringLiteral("A01") || item.code == QStringLiteral("A05");
            payItem(db(), item);
        }
        newRecord(db(), "E01", {"姓名"}, {QStringLiteral("员工一")});
        first = member("T1", "D1", "P1", "S01 一车间", true);
        second = member("T2", "D2", "P2", "S02 二车间", false);
        // flags: g 应发项, t 计税项, d 扣项, s 显示项; in the order of each structure.
        standard(first, "A01", "5000", "gts", 1);
        standard(first, "A05", "500", "gts", 2);
        standard(first, "A10", "1400", "s", 3);
        standard(first, "T01", "0", "ds", 4);
        standard(second, "A10", "1400", "s", 1);
        standard(second, "A05", "300", "gts", 2);
        standard(second, "A01", "4000", "gts", 3);
        standard(second, "T01", "0", "ds", 4);
    }

    static QString nameOf(const QString& code) { return QStringLiteral("项目") + code; }
    qint64 member(const QString& type, const QString& dept, const QString& post, const QString& structure,
                  bool tax)
    {
        return joinPayType(db(), {.type = type,
                                  .staffNo = "E01",
                                  .department = dept,
                                  .post = post,
                                  .start = QDate(2020, 1, 1),
                                  .structure = structure,
                                  .tax = tax,
                                  .card = QStringLiteral("6201"),
                                  .toCard = "100000"});
    }
    void standard(qint64 membership, const QString& code, const char* amount, const QString& flags, int order,
                  int payDay = 1)
    {
        q::payroll::PayStandard s;
        s.membershipId = membership;
        s.staffNo = QStringLiteral("E01");
        s.itemCode = code;
        s.itemName = nameOf(code);
        s.amount = Money::parse(QString::fromLatin1(amount));
        s.month = QStringLiteral("202001");
        s.payDay = payDay;
        s.shown = flags.contains('s');
        s.gross = flags.contains('g');
        s.taxable = flags.contains('t');
        s.deduction = flags.contains('d');
        s.precision = QStringLiteral("分");
        s.order = order;
        ASSERT_EQ(q::payroll::setStandardFrom(db(), qt_test::payChange(db(), membership, s.month), s), QString());
    }

    q::payroll::frm工资单* window()
    {
        auto* win = open<q::payroll::frm工资单>();
        win->resize(1280, 800);
        QApplication::processEvents();
        return win;
    }
    q::KeyedTree* tree() { return ctl<q::KeyedTree>(w.get(), "TreeView1"); }
    void chooseType(const char* type) { choose(ctl<QComboBox>(w.get(), "Combo1"), QString::fromUtf8(type)); }
    // Chooses the type and the current month and builds a new sheet.
    void build(const char* type)
    {
        chooseType(type);
        clickNode(tree(), QStringLiteral("N") + period);
        click("Command1");
    }
    // Types into E01's cell of the item, found by its heading, and presses Enter.
    void correct(const QString& code, const QString& typed)
    {
        q::FlexGrid* g = grid("MSFlexGrid1");
        int column = -1;
        for (int c = 5; c < g->cols(); ++c)
            if (g->textMatrix(0, c) == nameOf(code))
                column = c;
        ASSERT_GE(column, 0) << code.toStdString();
        clickCell(g, 1, column);
        box("Text4")->selectAll();
        typeKeys(box("Text4"), typed);
        QTest::keyClick(box("Text4"), Qt::Key_Return);
        QApplication::processEvents();
    }
    QString numberOf(const char* type)
    {
        return value("SELECT 工资单编号 FROM 工资单 WHERE 工资单类别编号 = ?", {QString::fromLatin1(type)}).toString();
    }
    // Submitted by the handler and agreed by 主管 of 审核部, through the pay sheet's flow.
    void approve(const QString& number)
    {
        q::approval::AgreeingAsker asker;
        q::approval::ApprovalStepEngine handler(db(), paysheet::paySheetApprovalFlow(),
                                                {QStringLiteral("经办"), QStringLiteral("OD"), QString(), QStringLiteral("OP")},
                                                asker);
        q::approval::SubmitInput in;
        in.requestKey = number;
        ASSERT_EQ(handler.submit(in).outcome, q::approval::Outcome::Submitted);
        q::approval::ApprovalStepEngine approver(db(), paysheet::paySheetApprovalFlow(),
                                                 {QStringLiteral("主管"), QStringLiteral("DA"), QStringLiteral("审核部"), QStringLiteral("A1")},
                                                 asker);
        const std::optional<q::approval::StepRef> step = approver.currentStep(number);
        ASSERT_TRUE(step.has_value());
        ASSERT_EQ(approver.decide(*step, true, QStringLiteral("同意")).outcome, q::approval::Outcome::Approved);
    }
    void finalTax(const QString& number)
    {
        ASSERT_EQ(q::payroll::disbursement::saveFinalTax(db(), number, QDate::currentDate()).refusal, QString());
    }
    // The amount the statement reads (0 when it reads no row).
    Money amount(const QString& select, const std::vector<QVariant>& params)
    {
        q::Query r(db(), select, params);
        return r.next() ? r.money(0) : Money();
    }
    // The stored amount of E01's item on the sheet.
    Money stored(const QString& number, const char* code)
    {
        return amount("SELECT 金额 FROM 工资单项目明细 WHERE 工资单编号 = ? AND 工资项目编号 = ?",
                      {number, QString::fromLatin1(code)});
    }

    QString period;
    qint64 first = 0, second = 0;
};

// 基本工资 typed as 5220.50 on T1's row and 4320.50 on T2's, each into the column its structure
// puts it in; T1 is approved and taxed before T2 is approved and taxed. The month's taxable
// income is 5220.50 + 500 + 4320.50 + 300 = 10341.00: 684.10 is withheld over both sheets, and
// the month's row holds it; 岗位（职务）工资 stays 1400 on both rows.
TEST_F(TypedCorrectionTax, CorrectionsTypedIntoTwoTypesGridsAreTaxedOnceWhenT1IsTaxedBeforeT2IsApproved)
{
    window();
    build("T1 月薪");
    correct("A01", "5220.50");
    click("Command2");
    build("T2 二车间月薪");
    correct("A01", "4320.50");
    click("Command2");
    const QString t1 = numberOf("T1"), t2 = numberOf("T2");
    for (const auto& [number, base] : {std::pair{t1, "5220.50"}, std::pair{t2, "4320.50"}}) {
        EXPECT_EQ(stored(number, "A01").toString(2), QString::fromLatin1(base));
        EXPECT_EQ(stored(number, "A10").toString(2), "1400.00");
    }
    approve(t1);
    finalTax(t1);
    approve(t2);
    finalTax(t2);
    EXPECT_EQ((stored(t1, "T01") + stored(t2, "T01")).toString(2), "684.10");
    EXPECT_EQ(amount("SELECT 收入合计 FROM 员工个人所得税 WHERE 员工编号 = ?", {"E01"}).toString(2), "10341.00");
    EXPECT_EQ(amount("SELECT 金额 FROM 员工个人所得税 WHERE 员工编号 = ?", {"E01"}).toString(2), "684.10");
}

// T1's stored sheet is shown; the type box is turned to T2, the month box to another month or the
// pay day to another day T1 pays on, and 重新获取数据 pressed: the shown sheet is fetched again
// for its own type, month and pay day, with T1's kept correction, and saved under its number.
class ABoxTurnedAfterLoading : public TypedCorrectionTax, public ::testing::WithParamInterface<const char*>
{
};

TEST_P(ABoxTurnedAfterLoading, FetchingTheShownSheetAgainKeepsItsOwnBatch)
{
    const std::string box = GetParam();
    if (box == "payDay") {
        // T1 pays a night allowance on the 2nd.
        sql("INSERT INTO 工资结构明细 (结构ID, 结构编号, 项目编号, 项目名称, 发放日期, 顺序) SELECT ID, 结构编号, "
            "'A07', '项目A07', 2, 5 FROM 工资结构 WHERE 结构编号 = 'S01'");
        standard(first, "A07", "80", "gts", 5, 2);
    }
    window();
    build("T1 月薪");
    correct("A01", "5100");
    click("Command2");
    const QString t1 = numberOf("T1");
    clickNode(tree(), "G" + t1);
    if (box == "type") {
        chooseType("T2 二车间月薪");
    } else if (box == "month") {
        click(QDate::currentDate().month() > 1 ? "Command7_1" : "Command7_0");
    } else {
        this->box("Text1_2")->selectAll();
        typeKeys(this->box("Text1_2"), "02");
        QTest::keyClick(this->box("Text1_2"), Qt::Key_Return);
        QApplication::processEvents();
    }
    ASSERT_EQ(caption("Command1"), "重新获取数据");
    answerNext(q::MsgAnswer::Yes);
    click("Command1");
    click("Command2");
    EXPECT_EQ(count("SELECT COUNT(*) FROM 工资单"), 1);
    EXPECT_EQ(value("SELECT 对应ID FROM 工资单明细 WHERE 工资单编号 = ?", {t1}).toLongLong(), first);
    EXPECT_EQ(stored(t1, "A01").toString(2), "5100.00");
}

INSTANTIATE_TEST_SUITE_P(Boxes, ABoxTurnedAfterLoading, ::testing::Values("type", "month", "payDay"));

// Whoever saves, rows built for another type or month never replace a stored sheet's under its
// number: the save is refused and T1's sheet keeps its row.
TEST_F(TypedCorrectionTax, ASheetOfAnotherBatchIsNotSavedUnderAStoredSheetsNumber)
{
    paysheet::PaySheet own = paysheet::buildPaySheet(db(), {QStringLiteral("T1"), period, 1});
    paysheet::computeSheet(own);
    const paysheet::SaveResult saved = paysheet::savePaySheet(db(), own, {paysheet::SaveMode::AddNew, {}, {}, {}, {}});
    ASSERT_EQ(saved.refusal, QString());
    const QString otherMonth = QDate::currentDate().addMonths(-1).toString(QStringLiteral("yyyyMM"));
    for (const paysheet::PaySheetKey& other :
         {paysheet::PaySheetKey{QStringLiteral("T2"), period, 1}, paysheet::PaySheetKey{QStringLiteral("T1"), otherMonth, 1}}) {
        paysheet::PaySheet built = paysheet::buildPaySheet(db(), other);
        paysheet::computeSheet(built);
        for (const paysheet::SaveMode mode : {paysheet::SaveMode::Refresh, paysheet::SaveMode::Update})
            EXPECT_EQ(paysheet::savePaySheet(db(), built, {mode, saved.number, {}, {}, saved.stamp}).refusal,
                      paysheet::kSheetOfAnotherBatch)
                << other.typeCode.toStdString() << " " << other.period.toStdString();
    }
    EXPECT_EQ(value("SELECT 对应ID FROM 工资单明细 WHERE 工资单编号 = ?", {saved.number}).toLongLong(), first);
}

} // namespace
