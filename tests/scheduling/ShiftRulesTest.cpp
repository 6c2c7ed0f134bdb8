/*
 * Checks the rules for shifts, day-shift times, attendance thresholds and time slots through the
 * functions that save, end and read them. Shift and slot saves take an optional ID: std::nullopt
 * adds a row, an ID rewrites that row. They answer with a refusal text, empty when the save went
 * through, so the tests compare the exact wording and then look at the stored rows with `text` and
 * `count`. A slot hangs on a team category, which is therefore created first.
 */
#include "SchedFixture.h"

#include "scheduling/plan/SlotRules.h"
#include "scheduling/shifts/ShiftRules.h"

using namespace q;
using namespace q::scheduling;

namespace {

class ShiftRulesTest : public qt_test::SchedTest
{
protected:
    // With a free code the defaults give a form that saves as it stands, so a test spoils just the
    // argument it is about. Code and day offset stay typed text because saveShift does the
    // trimming and reading itself.
    ShiftForm shift(const char* code, QTime on = QTime(8, 0), QTime off = QTime(16, 0),
                    const char* days = "0")
    {
        ShiftForm f;
        f.code = QString::fromUtf8(code);
        f.name = QStringLiteral("早班");
        f.start = on;
        f.end = off;
        f.dayOffset = QString::fromLatin1(days);
        f.capacity = QStringLiteral("1");
        f.validFrom = QDateTime(QDate(2024, 1, 1), QTime(9, 0));
        return f;
    }
};

TEST_F(ShiftRulesTest, ShiftChecksRunInOrder)
{
    struct Case
    {
        ShiftForm f;
        const char* refusal;
    };
    // Codes are judged after trimming, so two spaces are empty and " 01 " is the reserved 01. With
    // offset 0 the end must be later than the start: 12:00 to 12:00 is refused just like 22:00 to
    // 06:00, while offset 1 lets the equal times pass.
    const Case cases[] = {
        {shift("  "), "班次代号不能为空，请输入班次代号！"},
        {shift(" 01 "), "班次代号不能设置为01，01系统默认为休息！"},
        {shift("1", QTime(12, 0), QTime(12, 0)), "下班时间小于上班时间，请选择间隔天数！"},
        {shift("2", QTime(22, 0), QTime(6, 0)), "下班时间小于上班时间，请选择间隔天数！"},
        {shift("3", QTime(12, 0), QTime(12, 0), "1"), ""},
        {shift("4", QTime(8, 0), QTime(16, 0), "2"), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(saveShift(db(), c.f, std::nullopt).refusal, QString::fromUtf8(c.refusal))
            << c.f.code.toStdString();
    // Codes 3 and 4 were accepted; a larger number would mean that a refused form was written all
    // the same.
    EXPECT_EQ(openShifts(db()).size(), 2u);
}

TEST_F(ShiftRulesTest, CountsAreReadLikeTypedNumbersAndRaisedToOne)
{
    // The leading whole number counts and the rest is dropped: "3个" gives 3, and "2.7" gives 2,
    // cut and not rounded. Text without such a number, and values below 1, end up as 1.
    const std::pair<const char*, int> cases[] = {{"0", 1},   {"-3", 1},  {"abc", 1}, {"", 1},
                                                 {"3个", 3}, {" 4x", 4}, {"2.7", 2}};
    for (auto [typed, expected] : cases)
        EXPECT_EQ(countAtLeastOne(QString::fromUtf8(typed)), expected) << typed;
}

TEST_F(ShiftRulesTest, AShiftIsChangedInPlaceEndedAndItsCodeFreedForANewOne)
{
    const ShiftSave a = saveShift(db(), shift("A1"), std::nullopt);
    ASSERT_EQ(a.refusal, QString());
    // The space is trimmed before codes are compared, so this clashes with the open A1.
    EXPECT_EQ(saveShift(db(), shift(" A1"), std::nullopt).refusal,
              QStringLiteral("班次代号已经存在，请重新输入！"));
    ShiftForm changed = shift("A1", QTime(9, 0), QTime(17, 30));
    // Passing the shift's ID keeps its own code from counting as a duplicate.
    ASSERT_EQ(saveShift(db(), changed, a.id).refusal, QString());
    const auto back = readOpenShift(db(), QStringLiteral("A1"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->end, QTime(17, 30));
    // The form sets no colour, so this is what a shift without a chosen one reads back.
    EXPECT_EQ(back->colour, kButtonFaceColour);
    EXPECT_EQ(text(QStringLiteral("SELECT 上班时间 FROM 班次设置 WHERE ID = ?"), {a.id}),
              QStringLiteral("09:00:00"));

    // Ending the shift frees its code. The next save gets a row of its own, and the ID comparison
    // shows that reading A1 finds that row and not the ended one.
    endShift(db(), a.id, QDateTime(QDate(2024, 5, 1), QTime(10, 0)));
    EXPECT_FALSE(readOpenShift(db(), QStringLiteral("A1")));
    const ShiftSave again = saveShift(db(), shift("A1"), std::nullopt);
    ASSERT_EQ(again.refusal, QString());
    EXPECT_EQ(readOpenShift(db(), QStringLiteral("A1"))->id, again.id);
}

TEST_F(ShiftRulesTest, EditsRefuseToOverwriteAnotherUsersChange)
{
    const ShiftSave a = saveShift(db(), shift("A1"), std::nullopt);
    // Both stamps must be taken before the direct UPDATEs below, which play the other user. A
    // stamp taken after them would describe the changed row, and there would be nothing to refuse.
    const RowStamp shiftLoaded = stampShift(db(), a.id);
    category(QStringLiteral("C1"));
    const int s = slot(QStringLiteral("C1"), QStringLiteral("08:00:00"), QStringLiteral("16:00:00"));
    const RowStamp slotLoaded = stampSlot(db(), s);
    sql(QStringLiteral("UPDATE 班次设置 SET 班次名称 = '他人'"));
    sql(QStringLiteral("UPDATE 班组时间段设置 SET 容量 = 9"));
    EXPECT_EQ(saveShift(db(), shift("A1"), a.id, shiftLoaded).refusal, kRowChangedByOtherUser);
    const SlotForm f{QTime(9, 0), QTime(17, 0), QStringLiteral("0"), QStringLiteral("2"),
                     QDateTime(QDate(2024, 1, 1), QTime())};
    EXPECT_EQ(saveSlot(db(), QStringLiteral("C1"), f, s, slotLoaded).refusal, kRowChangedByOtherUser);
    // The other user's values must survive; a refusal given after writing would show up here.
    EXPECT_EQ(text(QStringLiteral("SELECT 班次名称 FROM 班次设置")), QStringLiteral("他人"));
    EXPECT_EQ(count(QStringLiteral("SELECT 容量 FROM 班组时间段设置")), 9);
}

TEST_F(ShiftRulesTest, DayShiftTimesAreOneRow)
{
    // A new database holds the times the window shows before anything is saved there, in the
    // form the window stores.
    EXPECT_EQ(readDayShift(db())->start, QTime(8, 0));
    EXPECT_EQ(readDayShift(db())->end, QTime(17, 0));
    EXPECT_EQ(text(QStringLiteral("SELECT 上班时间 FROM 常日班上下班时间设置")), QStringLiteral("08:00:00"));
    sql(QStringLiteral("DELETE FROM 常日班上下班时间设置")); // emptied by other means
    EXPECT_FALSE(readDayShift(db()));
    // The table is empty at this point, so the first save has to insert the row and the second has
    // to replace it.
    saveDayShift(db(), {QTime(18, 0), QTime(8, 0)});
    saveDayShift(db(), {QTime(8, 30), QTime(17, 0)});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 常日班上下班时间设置")), 1);
    EXPECT_EQ(readDayShift(db())->start, QTime(8, 30));
    EXPECT_EQ(text(QStringLiteral("SELECT 下班时间 FROM 常日班上下班时间设置")), QStringLiteral("17:00:00"));
}

TEST_F(ShiftRulesTest, ThresholdsAreWrittenPerGroupAndKeepTheirFirstStamp)
{
    // In group 0 the second value is required, and a lone space counts as missing.
    EXPECT_EQ(checkThresholdGroup(0, {QStringLiteral("5"), QStringLiteral(" "), {}, {}, {}}),
              QStringLiteral("早退必须输入数值，可以是0"));
    // Group 1 does not ask for the second value, so the group number decides which of the five are
    // required.
    EXPECT_EQ(checkThresholdGroup(1, {QStringLiteral("5"), QString(), QStringLiteral("-"), {}, {}}),
              QString());
    const QDateTime first(QDate(2024, 1, 1), QTime(8, 0));
    saveThresholds(
        db(), {QStringLiteral("D1"), QStringLiteral("D2")},
        {{QStringLiteral("迟到"), QStringLiteral("5")}, {QStringLiteral("早退"), QStringLiteral("10")}},
        QStringLiteral("A001"), first);
    // Only D1's 迟到 is saved again. It goes from 5 to 7 in place, so the two departments times two
    // items stay four rows, 早退 keeps its 10, and items without a row read as 0. User and time
    // remain those of the first save, although B002 saved three days later.
    saveThresholds(db(), {QStringLiteral("D1")}, {{QStringLiteral("迟到"), QStringLiteral("7")}},
                   QStringLiteral("B002"), first.addDays(3));
    EXPECT_EQ(departmentThresholds(db(), QStringLiteral("D1")),
              (QStringList{QStringLiteral("7"), QStringLiteral("10"), QStringLiteral("0"),
                           QStringLiteral("0"), QStringLiteral("0")}));
    EXPECT_EQ(text(QStringLiteral(
                  "SELECT CZYDH || UpdateDate FROM 考勤上下班时间区间设置 WHERE 考勤部门编号 = 'D1' "
                  "AND 项目 = '迟到'")),
              QStringLiteral("A0012024/01/01 08:00:00"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 考勤上下班时间区间设置")), 4);
}

TEST_F(ShiftRulesTest, SlotsAreAddedRewrittenAndEndedOnce)
{
    category(QStringLiteral("C1"));
    SlotForm f{QTime(22, 0), QTime(6, 0), QStringLiteral("0"), QStringLiteral("0"),
               QDateTime(QDate(2024, 1, 1), QTime(9, 0))};
    EXPECT_EQ(saveSlot(db(), QStringLiteral("C1"), f, std::nullopt).refusal,
              QStringLiteral("下班时间小于上班时间，请选择间隔天数！"));
    // 22:00 to 06:00 ends on the next day, which the form has to say with offset 1.
    f.dayOffset = QStringLiteral("1");
    const SlotSave s = saveSlot(db(), QStringLiteral("C1"), f, std::nullopt);
    ASSERT_TRUE(s.ok());
    // The typed capacity 0 is raised to 1, and the save reports the number it used.
    EXPECT_EQ(s.capacity, 1);
    f.capacity = QStringLiteral("4组");
    ASSERT_TRUE(saveSlot(db(), QStringLiteral("C1"), f, s.id).ok());
    EXPECT_TRUE(endSlot(db(), s.id, QDateTime(QDate(2024, 2, 1), QTime(10, 0))));
    // Ending a second time returns false and must not move the date: the slot, still listed by
    // categorySlots, keeps 1 February.
    EXPECT_FALSE(endSlot(db(), s.id, QDateTime(QDate(2024, 3, 1), QTime(10, 0))));
    const auto slots = categorySlots(db(), QStringLiteral("C1"));
    ASSERT_EQ(slots.size(), 1u);
    EXPECT_EQ(slots[0].capacity, QStringLiteral("4"));
    EXPECT_EQ(slots[0].start, QStringLiteral("22:00:00"));
    EXPECT_EQ(slots[0].to.date(), QDate(2024, 2, 1));
}

} // namespace
