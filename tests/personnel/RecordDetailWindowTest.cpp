// The read-only detail view of one employee.

#include "personnel/browser/RecordDetailWindow.h"
#include "BrowserFixture.h"
#include "PersonnelWindowFixture.h"
#include "personnel/Windows.h"
#include "ui/FlexGrid.h"
#include "ui/WindowIds.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

using namespace q;
using namespace q::personnel;

namespace qt_test {
namespace {

// Opens the view through the same call the program uses and reads the window back from the
// registry. The extra rows of SetUp each stand for one display rule: amounts, military service,
// bank cards, education and rewards.
class DetailWindow : public BrowserTest, protected PersonnelDriving
{
protected:
    void SetUp() override
    {
        // Assigned ahead of the base SetUp, so that the rows written there can already use it.
        partTimeEntered = QDate(2025, 1, 1);
        BrowserTest::SetUp();
        registerPersonnelWindows();
        giveIdentity(db(), QStringLiteral("E1"), QStringLiteral("110101198002291234"));
        // The service branch is filled although 兵役 is 0, so the test can tell a disabled box from
        // an empty one.
        sql("UPDATE 员工档案 SET 公积金基数 = ?, 兵役 = 0, 军种 = '海军' WHERE 工号 = 'E1'",
            {QVariant::fromValue(*q::Money::parse(QStringLiteral("88.5")))});
        // Two cards for one person: the view has one bank box and must show the first.
        sql("INSERT INTO 银行卡设置 (员工编号, 银行, 卡号) VALUES ('E1', '工商银行', '6222'), ('E1', "
            "'农业银行', '9')");
        sql("INSERT INTO 社会关系new (工号, 姓名, 关系) VALUES ('E1', '张父', '父子')");
        sql("INSERT INTO 教育经历new (工号, 开始时间, 毕业学校, 脱产) VALUES ('E1', '2000-09', '某大学', ?)",
            {true});
        // Entered out of display order, so the expected order of the rewards page can come only
        // from its sorting.
        sql("INSERT INTO 奖惩记录 (员工编号, 奖惩, 奖惩名称) VALUES ('E1', 1, 'A奖'), ('E1', 0, 'B罚'), "
            "('E1', 0, 'A罚')");
    }
    // The view belongs to the registry, not to the fixture, so it is closed there before the base
    // is torn down.
    void TearDown() override
    {
        WindowRegistry::instance().closeAll();
        BrowserTest::TearDown();
    }
    // Returns null when no such window is registered as open. A second call loads the new number
    // into the window already open, which is why tests may keep the first pointer.
    frm员工档案详细显示* open(const QString& staffNo)
    {
        OpenRecordDetail(staffNo);
        return dynamic_cast<frm员工档案详细显示*>(WindowRegistry::instance().find(ids::frm员工档案详细显示));
    }
    // A missing box gives a marker text, so it cannot pass for a box that is empty.
    static QString boxText(frm员工档案详细显示* w, const char* name)
    {
        auto* e = qobject_cast<QLineEdit*>(w->box(QString::fromUtf8(name)));
        return e ? e->text() : QStringLiteral("<no box>");
    }
    static QStringList rows(FlexGrid* g, int col) { return column(g, col); }
};

TEST_F(DetailWindow, ShowsTheRecordTheFirstBankCardThePostAndTheSideLists)
{
    frm员工档案详细显示* w = open("E1");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(boxText(w, "txtName"), "张三");
    EXPECT_TRUE(static_cast<QRadioButton*>(w->box("optMan"))->isChecked());
    // The stored 88.5 is shown with two decimals.
    EXPECT_EQ(boxText(w, "Text5"), "88.50");
    EXPECT_EQ(boxText(w, "Text6"), "0");
    EXPECT_EQ(boxText(w, "txtBank"), "工商银行");
    EXPECT_EQ(boxText(w, "Combo1"), "装配工");
    EXPECT_EQ(boxText(w, "Text19"), "海军");
    EXPECT_FALSE(w->box("Text19")->parentWidget()->isEnabled()); // no military service
    EXPECT_EQ(rows(w->page(DetailPage::Relations), 1), (QStringList{"张父"}));
    // With a start and no end the period keeps its dash: 2000-09 followed by an open end.
    EXPECT_EQ(rows(w->page(DetailPage::Education), 1), (QStringList{"2000-09 - "}));
    EXPECT_EQ(rows(w->page(DetailPage::Education), 9), (QStringList{"是"}));
    // Penalties come before awards, and names ascend within each kind: A罚, B罚, then A奖.
    EXPECT_EQ(rows(w->page(DetailPage::Rewards), 3), (QStringList{"A罚", "B罚", "A奖"}));
    EXPECT_EQ(rows(w->page(DetailPage::Rewards), 1), (QStringList{"处罚", "处罚", "奖励"}));
    EXPECT_EQ(rows(w->page(DetailPage::PostHistory), 4), (QStringList{"安全员", "装配工"}));
    EXPECT_EQ(rows(w->page(DetailPage::PostHistory), 6), (QStringList{"兼", "主"}));
    EXPECT_EQ(rows(w->page(DetailPage::Contracts), 1), (QStringList{"HT1"}));
    // Column 7 is hidden by a width of zero; it still exists in the grid.
    EXPECT_EQ(w->page(DetailPage::PostHistory)->colWidth(7), 0);
    EXPECT_TRUE(messageTexts().isEmpty());
}

// E1 is shown first so that there is something to leave behind. The number asked for stays in its
// box, but the name, the sex and the pages must not remain from E1.
TEST_F(DetailWindow, ANumberNotFoundLeavesNobodysDataUnderIt)
{
    frm员工档案详细显示* w = open("E1");
    ASSERT_NE(w, nullptr);
    open("E99");
    EXPECT_EQ(messageTexts(), (QStringList{kDetailNotFound}));
    EXPECT_EQ(control<QLineEdit>(w, "txtNumber")->text(), "E99");
    EXPECT_EQ(boxText(w, "txtName"), "");
    EXPECT_FALSE(static_cast<QRadioButton*>(w->box("optMan"))->isChecked());
    // One row is the heading alone.
    for (const DetailPageInfo& p : detailPages())
        EXPECT_EQ(w->page(p.page)->rows(), 1) << p.caption.toStdString();
}

// Dropping one table makes the read of E2 fail part way. Neither E1's old data nor the parts of E2
// already read may stay, so pages whose own tables are intact are empty too, and the failure is
// told once.
TEST_F(DetailWindow, AReadThatFailsLeavesThePageEmpty)
{
    frm员工档案详细显示* w = open("E1");
    ASSERT_NE(w, nullptr);
    sql("DROP TABLE 奖惩记录");
    open("E2");
    ASSERT_EQ(messageTexts().size(), 1);
    EXPECT_EQ(boxText(w, "txtName"), "");
    EXPECT_EQ(w->page(DetailPage::Relations)->rows(), 1);
    EXPECT_EQ(w->page(DetailPage::Contracts)->rows(), 1);
}

} // namespace
} // namespace qt_test
