#include "PersonnelFixture.h"

#include "personnel/PersonnelSettingsWindow.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <memory>

using q::MsgAnswer;
using qt_test::answerNext;
using qt_test::messageTexts;

namespace {

class PickListWindow : public qt_test::PersonnelTest
{
protected:
    void SetUp() override
    {
        PersonnelTest::SetUp();
        sql("INSERT INTO 编辑列表信息 (NewAdd_Text, Index_Text) VALUES ('北京', '籍贯'), ('上海', '籍贯'),"
            " ('本科', '学历'), ('大专', '学历')");
        w.reset(new q::frm人事参数设置);
        w->ensureLoaded();
    }
    void TearDown() override
    {
        w.reset();
        PersonnelTest::TearDown();
    }
    QStringList entries() const
    {
        QStringList out;
        for (int i = 0; i < w->List1->count(); ++i)
            out << w->List1->item(i)->text();
        return out;
    }
    void pick(int row)
    {
        w->List1->setCurrentRow(row);
        w->List1_Click();
    }
    void upload(const QString& text)
    {
        w->txtAdd->setText(text);
        w->comAdd_B->click();
    }
    int stored(const QString& text, const QString& key)
    {
        return count("SELECT COUNT(*) FROM 编辑列表信息 WHERE NewAdd_Text = ? AND Index_Text = ?",
                     {text, key});
    }
    std::unique_ptr<q::frm人事参数设置> w;
};

TEST_F(PickListWindow, OpensOnTheFirstListReadyToAdd)
{
    EXPECT_EQ(w->TabStrip1->count(), 14);
    EXPECT_EQ(w->Label1->text(), "籍贯");
    EXPECT_EQ(entries(), QStringList({"北京", "上海"}));
    EXPECT_TRUE(w->chAdd->isChecked());
    EXPECT_TRUE(w->txtAdd->text().isEmpty());
}

TEST_F(PickListWindow, TabCaptionAndStoredKeyDiffer)
{
    w->TabStrip1->setCurrentIndex(2);
    EXPECT_EQ(w->Label1->text(), "文化程度");
    EXPECT_EQ(entries(), QStringList({"本科", "大专"}));
    upload("  硕士 ");
    EXPECT_EQ(stored("硕士", "学历"), 1);
    EXPECT_EQ(entries(), QStringList({"本科", "大专", "硕士"}));
    EXPECT_EQ(w->txtAdd->selectedText(), "  硕士 ");
}

TEST_F(PickListWindow, DuplicatesAndEmptyValuesAreRefused)
{
    upload("   ");
    upload("北京");
    upload(" 上海");
    EXPECT_EQ(messageTexts(), QStringList({"请输入内容！", "新增信息已存在！", "新增信息已存在！"}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM 编辑列表信息"), 4);

    // A clicked entry uploaded unchanged is a duplicate of itself.
    pick(0);
    EXPECT_FALSE(w->chAdd->isChecked());
    EXPECT_EQ(w->txtAdd->text(), "北京");
    w->comAdd_B->click();
    EXPECT_EQ(q::Messages::lastText(), "新增信息已存在！");

    // Changing to another entry's text is refused; the same text in another list is not.
    upload("上海");
    EXPECT_EQ(q::Messages::lastText(), "新增信息已存在！");
    w->TabStrip1->setCurrentIndex(0);
    w->chAdd->setChecked(true);
    w->TabStrip1->setCurrentIndex(1);
    upload("北京");
    EXPECT_EQ(stored("北京", "民族"), 1);
}

TEST_F(PickListWindow, ChangeRewritesTheSelectedEntryWithQuotesKept)
{
    pick(1);
    upload("上海'浦东");
    EXPECT_EQ(stored("上海'浦东", "籍贯"), 1);
    EXPECT_EQ(stored("上海", "籍贯"), 0);
    EXPECT_EQ(entries(), QStringList({"北京", "上海'浦东"}));
    // Nothing is selected after the reload: a second change fails before writing.
    upload("广州");
    ASSERT_FALSE(q::Messages::log().empty());
    EXPECT_EQ(q::Messages::log().back().title, "系统提示");
    EXPECT_EQ(stored("广州", "籍贯"), 0);
}

TEST_F(PickListWindow, DeleteAsksWithTheTypedTextAndRemovesTheSelectedEntry)
{
    pick(0);
    w->txtAdd->setText(" 别的 ");
    answerNext(MsgAnswer::No);
    w->comDel_B->click();
    EXPECT_EQ(q::Messages::lastText(), "确认要删除“ 别的 ”？");
    EXPECT_EQ(stored("北京", "籍贯"), 1);

    answerNext(MsgAnswer::Yes);
    w->comDel_B->click();
    EXPECT_EQ(stored("北京", "籍贯"), 0);
    EXPECT_EQ(entries(), QStringList({"上海"}));
    EXPECT_TRUE(w->txtAdd->text().isEmpty());

    // With nothing selected the Yes ends in the error box, nothing is deleted.
    answerNext(MsgAnswer::Yes);
    w->comDel_B->click();
    EXPECT_EQ(q::Messages::log().back().title, "系统提示");
    EXPECT_EQ(stored("上海", "籍贯"), 1);
}

TEST_F(PickListWindow, ActivationReloadsTheListAndEmptiesTheBox)
{
    w->txtAdd->setText("半截");
    sql("INSERT INTO 编辑列表信息 (NewAdd_Text, Index_Text) VALUES ('广州', '籍贯')");
    w->Form_Activate();
    EXPECT_EQ(entries(), QStringList({"北京", "上海", "广州"}));
    EXPECT_TRUE(w->txtAdd->text().isEmpty());
}

} // namespace
