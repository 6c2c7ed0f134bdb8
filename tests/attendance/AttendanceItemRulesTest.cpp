/*
 * Checks the rules for attendance items, their categories and the cut-off day, from the order of
 * the input checks to what happens when two users save. A change takes the row stamp read when the
 * row was shown, and is refused if the row was changed or deleted since. Item and category saves
 * report both a refusal text and whether anything was stored; the cut-off day returns the refusal
 * alone.
 */
#include "AttendanceFixture.h"

#include "attendance/items/AttendanceItemRules.h"
#include "attendance/setup/AttendanceTypeRules.h"

using namespace q;
using namespace q::attendance;
using namespace qt_test;

namespace {

class AttendanceItemRulesTest : public AttendanceTest
{
protected:
    // The category comes before the item, which names it by its code 01. Each test thus starts
    // with one category and one item, and the row counts below include them.
    void SetUp() override
    {
        AttendanceTest::SetUp();
        addAttendanceCategory(db(), {"01", "加班", {}, false, true});
        addAttendanceItem(db(), {"A1", "平时加班", "小时", "01", {}});
    }
};

} // namespace

TEST_F(AttendanceItemRulesTest, ItemChecksComeInTheirOrder)
{
    // An early case also breaks the checks after its own, so the refusal shows which one ran
    // first: B1 without name, unit and category is refused for the name only.
    struct Case
    {
        AttendanceItem item;
        QString refusal;
    } cases[] = {
        {{"", "", "", "", ""}, kItemCodeEmpty},
        {{"B1", "", "", "", ""}, kItemNameEmpty},
        {{"B1", "事假", "", "", ""}, kItemUnitEmpty},
        {{"B1", "事假", "天数", "", ""}, kItemCategoryEmpty},
        {{"A1", "重复", "天数", "01", ""}, kItemCodeTaken},
        {{"B1", "事假", "天数", "01", ""}, QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(addAttendanceItem(db(), c.item).refusal, c.refusal) << c.item.code.toStdString();
    // A1 from SetUp and the last case, the only one accepted.
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤项目"), 2);
}

TEST_F(AttendanceItemRulesTest, BuiltInCodesAreStoredAndACodeWithoutTheBlanksAroundIt)
{
    // GX and YB have a meaning of their own in the sheet's totals, yet they can be entered as
    // items like the others.
    for (const char* code : {"00", "99", "DD", "GX", "YB", "0000", "1111", " X "})
        EXPECT_TRUE(addAttendanceItem(db(), {code, "项", "次数", "01", {}}).stored) << code;
    EXPECT_EQ(value("SELECT 考勤项目 FROM 考勤项目 WHERE 考勤项目编号 = 'X'").toString(), "项");
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤项目 WHERE 考勤项目编号 = ' X '"), 0);
}

TEST_F(AttendanceItemRulesTest, AnEmptyRemarkIsStoredAsNull)
{
    const RowStamp s = stampAttendanceItem(db(), "A1");
    // SetUp gives A1 no remark, so one is stored first; otherwise the Null below would prove
    // nothing about clearing it.
    ASSERT_TRUE(changeAttendanceItem(db(), {"A1", "加班", "分钟", "01", "旧"}, s).stored);
    // The first change made the stamp s out of date, so this one needs a fresh stamp.
    ASSERT_TRUE(
        changeAttendanceItem(db(), {"A1", "加班", "分钟", "01", ""}, stampAttendanceItem(db(), "A1")).stored);
    EXPECT_TRUE(value("SELECT 备注 FROM 考勤项目 WHERE 考勤项目编号 = 'A1'").isNull());
    EXPECT_EQ(value("SELECT 考勤方式 FROM 考勤项目 WHERE 考勤项目编号 = 'A1'").toString(), "分钟");
}

TEST_F(AttendanceItemRulesTest, AChangeWithoutAShownRowWritesNothingAndSaysNothing)
{
    // An empty stamp stands for no row shown. The refusal is empty here too, so a caller must read
    // stored to know whether the change was written.
    const ItemSave s = changeAttendanceItem(db(), {"A1", "别名", "次数", "01", {}}, RowStamp{});
    EXPECT_TRUE(s.refusal.isEmpty());
    EXPECT_FALSE(s.stored);
    EXPECT_EQ(value("SELECT 考勤项目 FROM 考勤项目 WHERE 考勤项目编号 = 'A1'").toString(), "平时加班");
}

TEST_F(AttendanceItemRulesTest, AnotherUsersChangeOrDeletionIsNotOverwritten)
{
    const RowStamp shown = stampAttendanceItem(db(), "A1");
    sql("UPDATE 考勤项目 SET 考勤项目 = '他改' WHERE 考勤项目编号 = 'A1'");
    EXPECT_EQ(changeAttendanceItem(db(), {"A1", "我改", "次数", "01", {}}, shown).refusal,
              kRowChangedByOtherUser);
    // A stamp taken after the other user's change, so that the next refusal can come only from the
    // deletion.
    const RowStamp again = stampAttendanceItem(db(), "A1");
    deleteAttendanceItem(db(), "A1");
    EXPECT_EQ(changeAttendanceItem(db(), {"A1", "我改", "次数", "01", {}}, again).refusal,
              kRowDeletedByOtherUser);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤项目"), 0);
}

TEST_F(AttendanceItemRulesTest, ACategoryIsDeletedOnlyOnceNoItemNamesIt)
{
    EXPECT_EQ(addAttendanceCategory(db(), {"01", "别的", {}, false, false}).refusal, categoryCodeTaken("01"));
    EXPECT_EQ(addAttendanceCategory(db(), {"02", "", {}, false, false}).refusal, kCategoryEmpty);
    // A1 still belongs to category 01. The name passed in is the one the refusal shows.
    EXPECT_EQ(deleteAttendanceCategory(db(), "01", "加班"), categoryInUse("加班"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤类别"), 1);
    deleteAttendanceItem(db(), "A1");
    EXPECT_EQ(deleteAttendanceCategory(db(), "01", "加班"), QString());
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤类别"), 0);
}

TEST_F(AttendanceItemRulesTest, CategoryFlagsAreStoredAsOneOrZero)
{
    // SetUp stored the flags as false and true. Both are reversed here, so neither check below can
    // pass on an old value.
    ASSERT_TRUE(changeAttendanceCategory(db(), {"01", "加班类", "注", true, false},
                                         stampAttendanceCategory(db(), "01"))
                    .stored);
    EXPECT_EQ(count("SELECT 扣减 FROM 考勤类别"), 1);
    EXPECT_EQ(count("SELECT 调休单 FROM 考勤类别"), 0);
    EXPECT_EQ(value("SELECT 类别 FROM 考勤类别").toString(), "加班类");
}

TEST_F(AttendanceItemRulesTest, TheCutOffDayIsOneRowAddedOnceAndChangedAfter)
{
    // 0 is read when no row exists and also when 0 is stored, as at the end of this test; only the
    // row count tells the two apart.
    EXPECT_EQ(readCutOffDay(db()), 0);
    for (const char* text : {"32", "-1", "", "2.5", "x"})
        EXPECT_FALSE(parseCutOffDay(text).has_value()) << text;
    EXPECT_EQ(saveCutOffDay(db(), 31, stampCutOffDay(db()), QDate(2024, 6, 1)), QString());
    // The fresh stamp now covers the row added by the save before, so this save changes that row.
    EXPECT_EQ(saveCutOffDay(db(), 0, stampCutOffDay(db()), QDate(2024, 6, 1)), QString());
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤截止日期设置"), 1);
    EXPECT_EQ(readCutOffDay(db()), 0);
}

TEST_F(AttendanceItemRulesTest, TwoFirstSavesOfTheCutOffDayAddOneRow)
{
    // Taken while there is no row. The stamp records that absence, so saving with it after the
    // other user's first save is refused and adds no second row.
    const RowStamp mine = stampCutOffDay(db());
    EXPECT_EQ(saveCutOffDay(db(), 25, stampCutOffDay(db()), QDate(2024, 6, 1)), QString()); // another user
    EXPECT_EQ(saveCutOffDay(db(), 10, mine, QDate(2024, 6, 1)), kRowChangedByOtherUser);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤截止日期设置"), 1);
    EXPECT_EQ(readCutOffDay(db()), 25);
}
