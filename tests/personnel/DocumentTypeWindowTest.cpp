/*
 * Drives the document type window through its own controls and compares the grid, the boxes, the
 * messages shown and the table behind it. Each test starts with three types: one with a birth-date
 * rule, one with "0|0" and one with a Null rule and blanks around its name. Command1 starts or
 * cancels an addition, Command2 saves and Command3 deletes the chosen row. Answers to questions
 * are set before the click that asks them.
 */
#include "PersonnelWindowFixture.h"

#include "personnel/settings/DocumentTypeWindow.h"
#include "ui/FlexGrid.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

using q::MsgAnswer;
using qt_test::answerNext;

namespace {

class DocumentTypeWindow : public qt_test::PersonnelWindowTest
{
protected:
    void SetUp() override
    {
        PersonnelTest::SetUp();
        sql("DELETE FROM 证件类型"); // these three instead of a new database's
        sql("INSERT INTO 证件类型 (名称, 长度, 生日验证, 外籍) VALUES ('身份证', 18, '7|8', ?), ('护照', 0, "
            "'0|0', ?),"
            " (' 军官证 ', 8, NULL, ?)",
            {false, true, false});
        // The window is built and loaded after the three rows are in, so its grid lists them from
        // the start.
        w.reset(new q::personnel::frm证件类别设置);
        w->ensureLoaded();
        w->show();
    }
    void TearDown() override
    {
        // The window goes first, while the things the base class set up still exist.
        w.reset();
        PersonnelTest::TearDown();
    }
    void clickRow(int r) { clickItem(w.get(), "MSFlexGrid1", r, 1); }
    void add(const QString& name, const QString& length, const QString& start, const QString& count)
    {
        // Command1 is a toggle: it reads 取消新增 during an addition, and a second click would cancel
        // it. Checking the caption lets add() work in either state.
        if (c<QPushButton>("Command1")->text() == "新增")
            click(w.get(), "Command1");
        type(w.get(), "Text1", name);
        type(w.get(), "Text4", length);
        type(w.get(), "Text2", start);
        type(w.get(), "Text3", count);
        click(w.get(), "Command2");
    }
    QString cell(int r, int col) const { return c<q::FlexGrid>("MSFlexGrid1")->textMatrix(r, col); }
    template <class T> T* c(const char* name) const { return control<T>(w.get(), name); }
    std::unique_ptr<q::personnel::frm证件类别设置> w;
};

TEST_F(DocumentTypeWindow, ListsTypesWithTheirRules)
{
    // One heading row and the three types.
    ASSERT_EQ(c<q::FlexGrid>("MSFlexGrid1")->rows(), 4);
    // The columns are the running number, the name, 是 for a foreign document or nothing, the
    // length, the rule in words and the rule as stored. The last one is kept in the grid but has
    // width 0.
    EXPECT_EQ(c<q::FlexGrid>("MSFlexGrid1")->rowTexts(1),
              QStringList({"1", "身份证", "", "18", "从第 7 位开始，长度为 8字符 ", "7|8"}));
    EXPECT_EQ(cell(2, 2), "是");
    EXPECT_EQ(cell(3, 4), "从第  位开始，长度为 字符 ");
    EXPECT_EQ(c<q::FlexGrid>("MSFlexGrid1")->colWidth(5), 0);
    // The boxes already show the first type although no row has been chosen. Saving and deleting
    // stay disabled until a row is clicked.
    EXPECT_EQ(c<QLineEdit>("Text2")->text(), "7");
    EXPECT_FALSE(c<QPushButton>("Command2")->isEnabled());
    EXPECT_FALSE(c<QPushButton>("Command3")->isEnabled());

    clickRow(2);
    EXPECT_EQ(c<QLineEdit>("Text1")->text(), "护照");
    EXPECT_TRUE(c<QCheckBox>("Check1")->isChecked());
    EXPECT_EQ(c<QLineEdit>("Text2")->text(), "0");
    EXPECT_TRUE(c<QPushButton>("Command3")->isEnabled());
}

TEST_F(DocumentTypeWindow, StoresTheBoxesAsNumbers)
{
    // Empty boxes are stored as numbers too: length 0 and rule "0|0". In the next call "7a"
    // becomes 7 while "8.5" stays.
    add("驾驶证", "", "", "");
    add("港澳通行证", "9", "7a", "8.5");
    // Ordering by ID returns the two types in the order in which they were added.
    q::Query r(db(), "SELECT 名称, 长度, 生日验证 FROM 证件类型 WHERE 名称 IN ('驾驶证', '港澳通行证') ORDER BY ID");
    ASSERT_TRUE(r.next());
    EXPECT_EQ(r.integer(1), 0);
    EXPECT_EQ(r.str(2), "0|0");
    ASSERT_TRUE(r.next());
    EXPECT_EQ(r.integer(1), 9);
    EXPECT_EQ(r.str(2), "7|8.5");
    ASSERT_EQ(c<q::FlexGrid>("MSFlexGrid1")->rows(), 6);
    EXPECT_EQ(cell(5, 0), "5");
    EXPECT_EQ(cell(5, 1), "港澳通行证");
    // The grid keeps the ID of each type as row data. The newest type has the highest ID, so the
    // last row can be checked against MAX(ID).
    EXPECT_EQ(c<q::FlexGrid>("MSFlexGrid1")->rowData(5),
              db().scalar("SELECT MAX(ID) FROM 证件类型").toLongLong());
    // Saving ended the addition, and since Command3 is enabled the window has a type chosen again.
    EXPECT_EQ(c<QPushButton>("Command1")->text(), "新增");
    EXPECT_TRUE(c<QPushButton>("Command3")->isEnabled());
}

TEST_F(DocumentTypeWindow, DuplicateNamesAreRefused)
{
    add(" 护照 ", "9", "0", "0");
    EXPECT_EQ(q::Messages::lastText(), " 护照 这个证件名称已经设置，请核对");
    EXPECT_EQ(q::Messages::log().back().icon, q::MsgIcon::None);
    add("军官证", "8", "0", "0"); // the stored name has blanks at its ends
    // The typed name equals the stored one only after trimming, and stored names are compared as
    // they are, so it is added beside " 军官证 ".
    EXPECT_EQ(count("SELECT COUNT(*) FROM 证件类型 WHERE 名称 = '军官证'"), 1);

    clickRow(1);
    // Renaming 身份证 to a name in use is refused with another text than an addition. Typing its own
    // name back in lets the save through with the new length.
    type(w.get(), "Text1", "护照");
    click(w.get(), "Command2");
    EXPECT_EQ(q::Messages::lastText(), "证件名称重复，请核对");
    type(w.get(), "Text1", "身份证");
    type(w.get(), "Text4", "15");
    click(w.get(), "Command2");
    EXPECT_EQ(count("SELECT 长度 FROM 证件类型 WHERE 名称 = '身份证'"), 15);
    EXPECT_EQ(cell(1, 3), "15");

    click(w.get(), "Command1"); // 新增
    type(w.get(), "Text1", "  ");
    click(w.get(), "Command2");
    EXPECT_EQ(q::Messages::lastText(), "请输入证件名称");
}

TEST_F(DocumentTypeWindow, ChoosingARowAbandonsAnAddition)
{
    click(w.get(), "Command1");
    EXPECT_EQ(c<QPushButton>("Command1")->text(), "取消新增");
    EXPECT_FALSE(c<QPushButton>("Command3")->isEnabled());
    clickRow(1);
    EXPECT_EQ(c<QPushButton>("Command1")->text(), "新增");
    // Saving now works on the chosen row. Had the addition still been open, a fourth type would be
    // in the table.
    click(w.get(), "Command2");
    EXPECT_EQ(count("SELECT COUNT(*) FROM 证件类型"), 3);
}

TEST_F(DocumentTypeWindow, DeletingRenumbersAndTheLastLeavesTheHeading)
{
    clickRow(2);
    // The question comes up inside the click on Command3, so its answer has to be waiting
    // beforehand.
    answerNext(MsgAnswer::Yes);
    click(w.get(), "Command3");
    EXPECT_EQ(q::Messages::lastText(), "确认要删除护照这个证件名称设置？");
    ASSERT_EQ(c<q::FlexGrid>("MSFlexGrid1")->rows(), 3);
    // The type that was third moves up and is numbered 2. After the deletion no row is chosen,
    // which is why the box is empty and Command3 disabled.
    EXPECT_EQ(cell(2, 0), "2");
    EXPECT_EQ(cell(2, 1), " 军官证 ");
    EXPECT_TRUE(c<QLineEdit>("Text1")->text().isEmpty());
    EXPECT_FALSE(c<QPushButton>("Command3")->isEnabled());

    // These rows are deleted behind the window's back, so the grid has to be read again before a
    // row is clicked.
    sql("DELETE FROM 证件类型 WHERE 名称 <> '身份证'");
    w->读取类型();
    clickRow(1);
    answerNext(MsgAnswer::Yes);
    click(w.get(), "Command3");
    EXPECT_EQ(c<q::FlexGrid>("MSFlexGrid1")->rows(), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 证件类型"), 0);
}

TEST_F(DocumentTypeWindow, SaveOverAnotherUsersChangeOffersToReadTheTypeAgain)
{
    w->show();
    clickItem(w.get(), "MSFlexGrid1", 1, 1);
    EXPECT_EQ(control<QLineEdit>(w.get(), "Text1")->text(), "身份证");
    // Another user's change arrives after the window has read the row, so the save below finds a
    // length of 15 where it had read 18.
    sql("UPDATE 证件类型 SET 长度 = 15 WHERE 名称 = '身份证'");
    type(w.get(), "Text4", "20");
    answerNext(MsgAnswer::Yes);
    click(w.get(), "Command2");
    EXPECT_EQ(q::Messages::log().at(0).text, q::kRowChangedByOtherUser);
    EXPECT_EQ(q::Messages::lastText(), q::kReloadQuestion);
    // The refused save wrote nothing: 15 stays and the typed 20 is lost. The answer Yes made the
    // window read the type again, which puts 15 in the box and in the grid.
    EXPECT_EQ(db().scalar("SELECT 长度 FROM 证件类型 WHERE 名称 = '身份证'").toInt(), 15);
    EXPECT_EQ(control<QLineEdit>(w.get(), "Text4")->text(), "15");
    EXPECT_EQ(cell(1, 3), "15");
}

TEST_F(DocumentTypeWindow, BoxesTakeNoMoreThanTheColumnsHold)
{
    w->show();
    click(w.get(), "Command1");
    // 0x8BC1 is a Chinese character, so the name's limit is counted in characters and not in
    // bytes.
    type(w.get(), "Text1", QString(120, QChar(0x8BC1)));
    type(w.get(), "Text4", "12345678901234567890");
    type(w.get(), "Text2", "99999999999999");
    type(w.get(), "Text3", "8");
    click(w.get(), "Command2");
    // Nothing is reported, since the surplus never gets into the boxes.
    EXPECT_TRUE(q::Messages::log().empty());
    q::Query r(db(), "SELECT 名称, 长度, 生日验证 FROM 证件类型 WHERE ID = (SELECT MAX(ID) FROM 证件类型)");
    ASSERT_TRUE(r.next());
    EXPECT_EQ(r.str(0), QString(q::personnel::kDocumentTypeNameLength, QChar(0x8BC1)));
    // Of the 20 digits the first nine remain. Nine digits always fit a 32-bit int, whose largest
    // value is 2147483647. The start in Text2 is cut in the same way.
    EXPECT_EQ(r.integer(1), 123456789);
    EXPECT_EQ(r.str(2), "999999999|8");
}

} // namespace
