/*
 * Drives the pick-list settings window through its own controls over a seeded test table, then
 * checks both sides: what the window shows and what the table holds. The fixture seeds two lists
 * before it builds the window, so the first load already finds them. Picking an entry turns the
 * next upload from an addition into a change of that entry. Tests that need a row altered behind
 * the window write it directly with SQL. Answers to questions are queued before the click that
 * raises them.
 */
#include "PersonnelWindowFixture.h"

#include "core/LoginContext.h"
#include "personnel/settings/PersonnelSettingsWindow.h"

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

class PickListWindow : public qt_test::PersonnelWindowTest
{
protected:
    // The rows go in before the window is built, because the window reads its list on loading and
    // would otherwise open without them.
    void SetUp() override
    {
        PersonnelTest::SetUp();
        sql("INSERT INTO 编辑列表信息 (NewAdd_Text, Index_Text) VALUES ('北京', '籍贯'), ('上海', '籍贯'),"
            " ('本科', '学历'), ('大专', '学历')");
        w.reset(new q::personnel::frm人事参数设置);
        w->ensureLoaded();
        w->show();
    }
    // The window is destroyed before the base fixture is torn down, so it cannot outlive what the
    // base set up.
    void TearDown() override
    {
        w.reset();
        PersonnelTest::TearDown();
    }
    QStringList entries() const
    {
        QStringList out;
        for (int i = 0; i < c<QListWidget>("List1")->count(); ++i)
            out << c<QListWidget>("List1")->item(i)->text();
        return out;
    }
    // Besides selecting the row, the click unticks chAdd and copies the entry into txtAdd, so an
    // upload that follows changes this entry.
    void pick(int row) { clickItem(w.get(), "List1", row); }
    // Adds an entry while chAdd is ticked and rewrites the selected one otherwise. The text is
    // typed as given, blanks included, so trimming is left to the window.
    void upload(const QString& text)
    {
        type(w.get(), "txtAdd", text);
        click(w.get(), "comAdd_B");
    }
    // Matches the text exactly: a value stored with its blanks would not be counted.
    int stored(const QString& text, const QString& key)
    {
        return count("SELECT COUNT(*) FROM 编辑列表信息 WHERE NewAdd_Text = ? AND Index_Text = ?",
                     {text, key});
    }
    template <class T> T* c(const char* name) const { return control<T>(w.get(), name); }
    std::unique_ptr<q::personnel::frm人事参数设置> w;
};

TEST_F(PickListWindow, OpensOnTheFirstListReadyToAdd)
{
    EXPECT_EQ(c<QTabBar>("TabStrip1")->count(), 14);
    EXPECT_EQ(c<QLabel>("Label1")->text(), "籍贯");
    EXPECT_EQ(entries(), QStringList({"北京", "上海"}));
    EXPECT_TRUE(c<QCheckBox>("chAdd")->isChecked());
    EXPECT_TRUE(c<QLineEdit>("txtAdd")->text().isEmpty());
}

// The caption and the stored key are separate: the third tab reads 文化程度 but its entries are kept
// under 学历. Writing the caption as key would hide the existing rows.
TEST_F(PickListWindow, TabCaptionAndStoredKeyDiffer)
{
    c<QTabBar>("TabStrip1")->setCurrentIndex(2);
    EXPECT_EQ(c<QLabel>("Label1")->text(), "文化程度");
    EXPECT_EQ(entries(), QStringList({"本科", "大专"}));
    upload("  硕士 ");
    // The blanks are trimmed for the table, while the box keeps the text as typed and wholly
    // selected, so the next typing replaces it.
    EXPECT_EQ(stored("硕士", "学历"), 1);
    EXPECT_EQ(entries(), QStringList({"本科", "大专", "硕士"}));
    EXPECT_EQ(c<QLineEdit>("txtAdd")->selectedText(), "  硕士 ");
}

TEST_F(PickListWindow, DuplicatesAndEmptyValuesAreRefused)
{
    upload("   ");
    upload("北京");
    upload(" 上海");
    EXPECT_EQ(messageTexts(), QStringList({"请输入内容！", "新增信息已存在！", "新增信息已存在！"}));
    // Four is the number of seeded rows in these two lists, so none of the three uploads wrote
    // anything.
    EXPECT_EQ(count("SELECT COUNT(*) FROM 编辑列表信息 WHERE Index_Text IN ('籍贯', '学历')"), 4);

    // A clicked entry uploaded unchanged is a duplicate of itself.
    pick(0);
    EXPECT_FALSE(c<QCheckBox>("chAdd")->isChecked());
    EXPECT_EQ(c<QLineEdit>("txtAdd")->text(), "北京");
    click(w.get(), "comAdd_B");
    EXPECT_EQ(q::Messages::lastText(), "新增信息已存在！");

    // Changing to another entry's text is refused; the same text in another list is not.
    upload("上海");
    EXPECT_EQ(q::Messages::lastText(), "新增信息已存在！");
    c<QTabBar>("TabStrip1")->setCurrentIndex(0);
    // The earlier click on an entry unticked chAdd; without ticking it again the upload below
    // would be a change with nothing selected, not an addition.
    c<QCheckBox>("chAdd")->setChecked(true);
    c<QTabBar>("TabStrip1")->setCurrentIndex(1);
    upload("北京");
    EXPECT_EQ(stored("北京", "民族"), 1);
}

// Row 1 is 上海. The apostrophe must reach the table as part of the text, and the entry keeps its
// place in the list because its row is updated, not replaced.
TEST_F(PickListWindow, ChangeRewritesTheSelectedEntryWithQuotesKept)
{
    pick(1);
    upload("上海'浦东");
    EXPECT_EQ(stored("上海'浦东", "籍贯"), 1);
    EXPECT_EQ(stored("上海", "籍贯"), 0);
    EXPECT_EQ(entries(), QStringList({"北京", "上海'浦东"}));
    // Nothing is selected after the reload: a second change fails before writing.
    upload("广州");
    // Stops the test before back() is called on an empty log, which would be undefined.
    ASSERT_FALSE(q::Messages::log().empty());
    EXPECT_EQ(q::Messages::log().back().title, "系统提示");
    EXPECT_EQ(stored("广州", "籍贯"), 0);
}

// The question quotes the box, blanks included, while the deletion goes by the selected row: with
// 别的 typed over it, 北京 is still the entry that goes.
TEST_F(PickListWindow, DeleteAsksWithTheTypedTextAndRemovesTheSelectedEntry)
{
    pick(0);
    type(w.get(), "txtAdd", " 别的 ");
    answerNext(MsgAnswer::No);
    click(w.get(), "comDel_B");
    EXPECT_EQ(q::Messages::lastText(), "确认要删除“ 别的 ”？");
    EXPECT_EQ(stored("北京", "籍贯"), 1);

    // The No left the selection alone, so the second click needs no new pick.
    answerNext(MsgAnswer::Yes);
    click(w.get(), "comDel_B");
    EXPECT_EQ(stored("北京", "籍贯"), 0);
    EXPECT_EQ(entries(), QStringList({"上海"}));
    EXPECT_TRUE(c<QLineEdit>("txtAdd")->text().isEmpty());

    // With nothing selected the Yes ends in the error box, nothing is deleted.
    answerNext(MsgAnswer::Yes);
    click(w.get(), "comDel_B");
    EXPECT_EQ(q::Messages::log().back().title, "系统提示");
    EXPECT_EQ(stored("上海", "籍贯"), 1);
}

// Activation is called directly instead of waiting for the window system. The row added behind the
// window appears, and the half-typed text is dropped.
TEST_F(PickListWindow, ActivationReloadsTheListAndEmptiesTheBox)
{
    type(w.get(), "txtAdd", "半截");
    sql("INSERT INTO 编辑列表信息 (NewAdd_Text, Index_Text) VALUES ('广州', '籍贯')");
    w->Form_Activate();
    EXPECT_EQ(entries(), QStringList({"北京", "上海", "广州"}));
    EXPECT_TRUE(c<QLineEdit>("txtAdd")->text().isEmpty());
}

// The window still holds 上海 while the row already reads 天津. The change must not overwrite it: a
// notice comes first, then the question whether to reload, which the queued Yes accepts.
TEST_F(PickListWindow, ChangeOverAnotherUsersChangeOffersToReadTheListAgain)
{
    w->show();
    clickItem(w.get(), "List1", 1);
    EXPECT_EQ(control<QLineEdit>(w.get(), "txtAdd")->text(), "上海");
    sql("UPDATE 编辑列表信息 SET NewAdd_Text = '天津' WHERE NewAdd_Text = '上海'");
    type(w.get(), "txtAdd", "广州");
    answerNext(MsgAnswer::Yes);
    click(w.get(), "comAdd_B");
    EXPECT_EQ(messageTexts(), QStringList({q::kRowChangedByOtherUser, q::kReloadQuestion}));
    EXPECT_EQ(stored("天津", "籍贯"), 1);
    EXPECT_EQ(stored("广州", "籍贯"), 0);
    EXPECT_EQ(entries(), QStringList({"北京", "天津"}));
}

// Another user renames the entry on a connection of his own while it is chosen here: the delete
// is refused, the entry kept, and on Yes the list shows it as it now stands.
TEST_F(PickListWindow, DeleteOfAnEntryRenamedOnAnotherConnectionIsRefused)
{
    pick(0);
    {
        // The second connection lives in its own block, so it is gone before the window tries the
        // deletion.
        q::Db other(QStringLiteral("other_clerk"));
        other.open(q::login().MainTarget);
        other.exec(QStringLiteral("UPDATE 编辑列表信息 SET NewAdd_Text = '南京' WHERE NewAdd_Text = '北京'"));
    }
    answerNext(MsgAnswer::Yes); // delete
    answerNext(MsgAnswer::Yes); // read again
    click(w.get(), "comDel_B");
    EXPECT_EQ(messageTexts(),
              QStringList({"确认要删除“北京”？", q::kRowChangedByOtherUser, q::kReloadQuestion}));
    EXPECT_EQ(stored("南京", "籍贯"), 1);
    EXPECT_EQ(entries(), QStringList({"南京", "上海"}));
    // The box follows the chosen entry through the reload and shows its new name, not the 北京 it
    // held before.
    EXPECT_EQ(c<QLineEdit>("txtAdd")->text(), "南京");
}

// The box cuts the 300 typed characters at kPickListValueLength, so the upload raises no message
// and the stored value has exactly that length.
TEST_F(PickListWindow, EntryBoxTakesNoMoreThanTheColumnHolds)
{
    w->show();
    type(w.get(), "txtAdd", QString(300, QChar(0x6C5F)));
    click(w.get(), "comAdd_B");
    EXPECT_TRUE(messageTexts().isEmpty());
    EXPECT_EQ(stored(QString(q::personnel::kPickListValueLength, QChar(0x6C5F)), "籍贯"), 1);
}

} // namespace
