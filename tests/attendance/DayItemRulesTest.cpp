/*
 * Exercises what a clerk can do to one day of an attendance sheet: enter items, issue and spend
 * overtime vouchers, book public leave, attach files, confirm the day or process it automatically.
 * A test prepares a day result row, sends a request naming its id, and then reads the items and
 * vouchers back from the database. Day items and vouchers refer to each other, so many tests check
 * that both sides change together or not at all. Refusals come back as text, with an empty string
 * for success, while database failures arrive as DbError. The last tests cover sheets that another
 * clerk submits in the meantime.
 */
#include "Punches.h"
#include "SheetFixture.h"

#include "attendance/daysheet/Attachments.h"
#include "attendance/daysheet/DayItemRules.h"
#include "attendance/vouchers/PublicLeaveRules.h"
#include "attendance/vouchers/VoucherRules.h"
#include "scheduling/shifts/ShiftRules.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

using namespace q;
using namespace q::attendance;
using namespace q::scheduling;

namespace qt_test {

// Adds two helpers to the sheet fixture, one to build a save request and one to read a day's item
// codes.
class DayItemTest : public SheetTest
{
protected:
    // Fills in the fields a plain save needs. The sheet reference keeps its default, so a test
    // about locking has to set it, and the fixed time in 2024 makes generated voucher numbers
    // start with 2024.
    SaveItemRequest request(qint64 resultId, const QString& entry, const QString& qty = "1")
    {
        SaveItemRequest r;
        r.resultId = resultId;
        r.entry = entry;
        r.quantityText = qty;
        r.issuer = QStringLiteral("王考勤");
        r.now = QDateTime(QDate(2024, 7, 2), QTime(10, 0));
        return r;
    }
    // Keeps the order of loadDayItems and repeats a code that occurs twice, so comparing with a
    // one-element list also proves that no duplicate was written.
    QStringList codesOf(qint64 resultId)
    {
        QStringList out;
        for (const auto& i : loadDayItems(db(), resultId))
            out << i.code;
        return out;
    }
};

TEST_F(DayItemTest, TypedQuantitiesAndRemarksAreChecked)
{
    const qint64 day = result("E1", {2024, 6, 3});
    // One typed entry and the refusal it should get; an empty refusal means the entry is accepted.
    struct Case
    {
        const char* entry;
        const char* qty;
        const char* remark;
        const char* match;
        QString refusal;
    };
    // An empty quantity and a zero are both answered with the request to enter one, while text
    // that is not a plain positive number is called bad. The 00 item may have quantity 0, but on a
    // day whose match text reports no attendance record it needs a remark, and a single blank does
    // not count as one.
    const Case cases[] = {
        {"", "1", "", "", kChooseItem},
        {"01 事假", "0", "", "", kEnterQuantity},
        {"01 事假", "", "", "", kEnterQuantity},
        {"01 事假", "2x", "", "", kBadQuantity},
        {"01 事假", "-1", "", "", kBadQuantity},
        {"01 事假", "1); DELETE FROM 考勤表", "", "", kBadQuantity},
        {"00 正常", "0", " ", "当天没有考勤记录\r\n", kEnterRemark},
        {"00 正常", "0", "病假条", "当天没有考勤记录\r\n", QString()},
        {"01 事假", "1.5", "it's fine", "", QString()},
    };
    for (const Case& c : cases) {
        SaveItemRequest r = request(day, c.entry, c.qty);
        r.remark = c.remark;
        r.matchText = c.match;
        EXPECT_EQ(checkDayItem(r), c.refusal) << c.entry << " / " << c.qty;
    }
    // The apostrophe has to survive the round trip to the database unchanged.
    SaveItemRequest r = request(day, "01 事假", "1.5");
    r.remark = QStringLiteral("it's fine");
    ASSERT_TRUE(saveDayItem(db(), r).isEmpty());
    const auto items = loadDayItems(db(), day);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].quantity, dec(1.5));
    EXPECT_EQ(items[0].remark, QStringLiteral("it's fine"));
    // The request that was just accepted is refused once it refers to a submitted sheet, so the
    // refusal comes from the sheet's state and not from the item.
    r.sheet = juneSheet(true);
    EXPECT_EQ(saveDayItem(db(), r), kDayLocked);
}

TEST_F(DayItemTest, NormalReplacesTheOtherItemsWithTheirVouchers)
{
    const qint64 day = result("E1", {2024, 6, 3});
    // V1 was issued by this day's 99 item, while A and B were spent on the day by its DD item.
    // Replacing both items must therefore treat them differently: V1 is deleted, and A and B
    // become free again with a NULL 调休日期, which gives the count of 2.
    voucher("V1", "E1", 4, {}, 1);
    voucher("A", "E1", 2, "20240603", 2);
    voucher("B", "E1", 2, "20240603", 3);
    dayItem(day, "99", 4, "V1");
    dayItem(day, "DD", 4, {}, "A,B");
    SaveItemRequest r = request(day, "00 正常", "0");
    r.replaceOthers = true;
    ASSERT_TRUE(saveDayItem(db(), r).isEmpty());
    EXPECT_EQ(codesOf(day), QStringList{"00"});
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工调休单 WHERE 调休单编号 = 'V1'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工调休单 WHERE 调休日期 IS NULL"), 2);

    // Any item then replaces the "00" row the day starts with.
    SaveItemRequest other = request(day, "11 补卡", "1");
    // The 00 row is removed by its id, so the id has to be read after the first save created the
    // row.
    other.removeNormalRowId = loadDayItems(db(), day).front().id;
    ASSERT_TRUE(saveDayItem(db(), other).isEmpty());
    EXPECT_EQ(codesOf(day), QStringList{"11"});
}

TEST_F(DayItemTest, BatchDaysTakeTheItemOnceAndTheirOwnVouchers)
{
    const qint64 own = result("E1", {2024, 6, 3});
    const qint64 second = result("E2", {2024, 6, 3});
    const qint64 holding = result("E2", {2024, 6, 4});
    dayItem(holding, "99", 1, "OLD");
    SaveItemRequest r = request(own, "99 签发调休单", "2");
    r.unit = QStringLiteral("小时");
    // The request's own day appears in the batch again and must not get a second item. E2's 3 June
    // takes its own 1.5 hours instead of the typed 2, and 4 June already has a 99 item, so it is
    // skipped.
    r.batch = {{own, "E1", "20240603", dec(2)},
               {second, "E2", "20240603", dec(1.5)},
               {holding, "E2", "20240604", dec(3)}};
    ASSERT_TRUE(saveDayItem(db(), r).isEmpty());
    EXPECT_EQ(codesOf(own), QStringList{"99"}); // the panel's own day once, not twice
    EXPECT_EQ(codesOf(holding), QStringList{"99"});
    const auto items = loadDayItems(db(), second);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].quantity, dec(1.5));
    EXPECT_EQ(items[0].voucherNo, QStringLiteral("2024-000001"));
    EXPECT_EQ(value("SELECT 加班原因 FROM 员工调休单 WHERE 调休单编号 = '2024-000001'").toString(),
              kAutoVoucherReason);
    // The one voucher belongs to E2's 3 June. The panel's own day received its item without one,
    // and the skipped day kept its old item and issued nothing.
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工调休单"), 1);
}

TEST_F(DayItemTest, ConfirmationChecksAndMarksBatchDaysWithItemsOnly)
{
    const std::vector<DayItem> none;
    EXPECT_EQ(confirmRefusals(none, {}), QStringList{kConfirmNoItems});
    // Neither item names a voucher yet: the 99 item has not issued one and the DD item has not
    // spent one. With overtime in the match text each item gives its own refusal, in item order.
    const std::vector<DayItem> items{{1, "99", dec(2), "小时", false, {}, {}, {}},
                                     {2, "DD", dec(2), "小时", false, {}, {}, {}}};
    EXPECT_EQ(confirmRefusals(items, QStringLiteral("平时加班 加班时间：2.00 小时")),
              (QStringList{"调休单未签发，请核对", "未冲抵调休单，请核对"}));
    EXPECT_EQ(confirmRefusals(items, QStringLiteral("正常")), QStringList{"当天无加班，不能签发调休单"});
    // A shift from 20:00 to 08:00 the next day asks for confirmation while the day has no items
    // and no times of its own. Either a YB item or the pair of daytime times is enough to drop the
    // question.
    EXPECT_TRUE(needsNightConfirmation({}, {}, {}, "20240603 20:00", "20240604 08:00"));
    EXPECT_FALSE(needsNightConfirmation({{1, "YB", dec(1), {}, false, {}, {}, {}}}, {}, {}, "20240603 20:00",
                                        "20240604 08:00"));
    EXPECT_FALSE(needsNightConfirmation({}, "2024-06-03 08:00", "2024-06-03 17:00", "20240603 20:00",
                                        "20240604 08:00"));

    const qint64 own = result("E1", {2024, 6, 3});
    const qint64 withItem = result("E2", {2024, 6, 3});
    const qint64 empty = result("E2", {2024, 6, 4});
    dayItem(withItem, "11", 1);
    // A batch day needs an item to be confirmed, so the empty one is left out. The panel's own day
    // is confirmed although it has no item, and once only although the batch names it too, which
    // leaves two marked rows.
    EXPECT_EQ(confirmDays(db(), {}, own, {withItem, empty, own}), (std::vector<qint64>{withItem, own}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM 考勤机数据匹配信息 WHERE 已处理 = 1"), 2);
}

TEST_F(DayItemTest, AVoucherIsIssuedTogetherWithItsDayItemOrNotAtAll)
{
    sql("INSERT INTO SystemSetup (Code, Value) VALUES ('调休单字', 'TX')");
    EXPECT_EQ(voucherPrefix(db()), QStringLiteral("TX"));
    // With the flag false, the match text must report overtime before the hours are looked at.
    // With it true, a normal day is acceptable, but hours are still required and their absence has
    // its own message.
    EXPECT_EQ(voucherIssueRefusal(QStringLiteral("正常"), false, dec(2)), kNoOvertimeForVoucher);
    EXPECT_EQ(voucherIssueRefusal(QStringLiteral("平时加班 加班时间：2.00 小时"), false, {}),
              kEnterOvertimeHours);
    EXPECT_EQ(voucherIssueRefusal(QStringLiteral("正常"), true, {}), kEnterBalanceHours);

    const qint64 day = result("E1", {2024, 6, 3});
    voucher("TX2024-000041", "E1", 1, {}, 41);
    IssueForDay r{
        day,
        0,
        {},
        {},
        {"E1", "20240603", dec(2.5), {}, "王考勤", "TX", QDateTime(QDate(2024, 7, 2), QTime(8, 0))}};
    // The voucher table itself accepts writes; it is the 99 day item that fails. The count must
    // stay at the one voucher prepared above, so a new voucher may not outlive its failed item.
    failWritesOf("考勤机数据匹配信息详细", "考勤项目代号", "99");
    EXPECT_THROW(issueVoucherForDay(db(), r), DbError);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工调休单"), 1);
}

TEST_F(DayItemTest, IssuedVoucherNumbersFollowTheSerialAndSkipTakenNumbers)
{
    const qint64 day = result("E1", {2024, 6, 3});
    // The highest serial is 41, so the next would be 42. But 2024-000042 is already the number of
    // the row with serial 40, so the number moves on to 2024-000043.
    voucher("2024-000042", "E9", 1, {}, 40);
    voucher("X", "E9", 1, {}, 41);
    IssueForDay r{day,
                  0,
                  {},
                  {},
                  {"E1", "20240603", dec(2.5), {}, "王考勤", {}, QDateTime(QDate(2024, 7, 2), QTime(8, 0))}};
    const IssueResult res = issueVoucherForDay(db(), r);
    ASSERT_TRUE(res.refusal.isEmpty());
    EXPECT_EQ(res.number, QStringLiteral("2024-000043"));
    const auto v = readVoucher(db(), res.number);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->dayText, QStringLiteral("20240603"));
    EXPECT_EQ(v->hours, dec(2.5));
    // A voucher issued this way keeps a NULL reason, unlike the one from a batch save, which
    // stores kAutoVoucherReason.
    EXPECT_TRUE(value("SELECT 加班原因 FROM 员工调休单 WHERE 调休单编号 = ?", {res.number}).isNull());
    EXPECT_EQ(loadDayItems(db(), day).front().voucherNo, res.number);
    EXPECT_EQ(changeVoucherReason(db(), {}, "nope", "x", "王考勤", QDateTime::currentDateTime()),
              kVoucherGone);
}

TEST_F(DayItemTest, OffsetSpendsTheChosenVouchersAndReleasesTheOthers)
{
    const qint64 day = result("E1", {2024, 6, 5});
    voucher("A", "E1", 3, {}, 1);
    voucher("B", "E1", 1, {}, 2);
    voucher("C", "E1", 2, {}, 3);
    voucher("D", "E1", 2, "20240601", 4); // spent on another day
    QStringList listed;
    for (const auto& v : vouchersForOffset(db(), "E1", {}))
        listed << v.number;
    // Free vouchers are offered from the smallest hours up: B with 1, C with 2, A with 3. D is
    // missing because it already has an offset day.
    EXPECT_EQ(listed, (QStringList{"B", "C", "A"}));

    OffsetRequest r{day, 0, "E1", "20240605", dec(4), {}, {"C", "A"}, {}, {}};
    ASSERT_TRUE(offsetDay(db(), r).isEmpty());
    EXPECT_EQ(loadDayItems(db(), day).front().offsetVouchers, QStringLiteral("C,A"));
    // From here on the request edits the saved item. It must carry the item's id and the vouchers
    // it listed before, so that those no longer chosen can be released.
    r.itemId = loadDayItems(db(), day).front().id;
    r.previouslyListed = {"C", "A"};
    // B is free but D is spent on 1 June, so the whole request is refused. C and A must still hold
    // 5 June, which means nothing may be released before the choice has been accepted.
    r.chosen = {"B", "D"};
    EXPECT_EQ(offsetDay(db(), r), kVoucherTaken.arg("D"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工调休单 WHERE 调休日期 = '20240605'"), 2); // nothing changed
    r.chosen = {"B"};
    ASSERT_TRUE(offsetDay(db(), r).isEmpty());
    // B is now the one voucher with this day, so C and A were released in the same save that spent
    // B. The day still has a single DD item because the existing one was updated.
    EXPECT_EQ(value("SELECT 调休单编号 FROM 员工调休单 WHERE 调休日期 = '20240605'").toString(),
              QStringLiteral("B"));
    EXPECT_EQ(codesOf(day), QStringList{"DD"});
}

TEST_F(DayItemTest, AStaleOffsetListReleasesOnlyVouchersSpentOnThatDay)
{
    const qint64 day = result("E1", {2024, 6, 5});
    voucher("A", "E1", 3, {}, 1);
    voucher("C", "E1", 2, {}, 2);
    OffsetRequest r{day, 0, "E1", "20240605", dec(5), {}, {"C", "A"}, {}, {}};
    ASSERT_TRUE(offsetDay(db(), r).isEmpty());
    // another user moves A to another day after this day's list was read
    sql("UPDATE 员工调休单 SET 调休日期 = '20240610' WHERE 调休单编号 = 'A'");
    r.itemId = loadDayItems(db(), day).front().id;
    r.previouslyListed = {"C", "A"};
    // The stale list makes A look like a voucher to release, since it was listed before and is no
    // longer chosen. A now belongs to 10 June, so releasing it by number alone would undo the
    // other user's offset.
    r.chosen = {"C"};
    ASSERT_TRUE(offsetDay(db(), r).isEmpty());
    EXPECT_EQ(readVoucher(db(), "A")->offsetDay, QStringLiteral("20240610"));
    EXPECT_EQ(readVoucher(db(), "C")->offsetDay, QStringLiteral("20240605"));
}

TEST_F(DayItemTest, AnotherEmployeesVoucherIsNeitherSpentNorReleased)
{
    const qint64 day = result("E1", {2024, 6, 5});
    voucher("E1V", "E1", 2, {}, 1);
    voucher("E2OPEN", "E2", 2, {}, 2);
    voucher("E2SPENT", "E2", 2, "20240605", 3); // E2's own offset of the same day
    OffsetRequest r{day, 0, "E1", "20240605", dec(2), {}, {"E2OPEN"}, {}, {}};
    EXPECT_EQ(offsetDay(db(), r), kVoucherTaken.arg("E2OPEN"));
    EXPECT_TRUE(readVoucher(db(), "E2OPEN")->offsetDay.isEmpty());

    r.chosen = {"E1V"};
    // E2SPENT has the same offset day as this request, so comparing the day is not enough to
    // protect it. The employee has to match as well before a voucher is released.
    r.previouslyListed = {"E2SPENT"};
    ASSERT_TRUE(offsetDay(db(), r).isEmpty());
    EXPECT_EQ(readVoucher(db(), "E2SPENT")->offsetDay, QStringLiteral("20240605"));
    EXPECT_EQ(readVoucher(db(), "E1V")->offsetDay, QStringLiteral("20240605"));
    // nor offered to E1 when a list names it
    QStringList offered;
    // E1V is already spent and is offered again because the list names it, which lets an edited
    // item show its own vouchers. Being named does not help E2SPENT, which belongs to another
    // employee.
    for (const auto& v : vouchersForOffset(db(), "E1", {"E2SPENT", "E1V"}))
        offered << v.number;
    EXPECT_EQ(offered, QStringList{"E1V"});
}

TEST_F(DayItemTest, PublicLeaveIsBookedWithItsDayItem)
{
    sql("INSERT INTO 员工公休假设置 (年度, 工号, 公休天数) VALUES (2024, 'E1', 5)");
    sql("INSERT INTO 员工公休记录 (年度, 工号, 日期, 天数) VALUES (2024, 'E1', '2024-03-01', ?)", {decv(1)});
    sql("INSERT INTO 员工公休记录 (年度, 工号, 日期, 天数) VALUES (2024, 'E1', '2024-03-02', ?)",
        {decv(0.5)});
    // The two bookings add up to 1 + 0.5 = 1.5 days, leaving 3.5 of the allowance of 5. An
    // employee without an allowance row is refused with a message of its own, separate from leave
    // that is used up.
    const LeaveSummary s = publicLeaveOf(db(), 2024, "E1");
    EXPECT_EQ(s.used, dec(1.5));
    EXPECT_EQ(s.remaining(), dec(3.5));
    EXPECT_TRUE(bookingRefusal(s).isEmpty());
    EXPECT_EQ(bookingRefusal(publicLeaveOf(db(), 2024, "E2")), kNoLeaveAllowance);

    const qint64 day = result("E1", {2024, 6, 5});
    BookLeave b{2024, "E1", {2024, 6, 5}, "abc", day, 0, {}, {}};
    EXPECT_EQ(bookPublicLeave(db(), b), kBadQuantity);
    b.daysText = "1";
    ASSERT_TRUE(bookPublicLeave(db(), b).isEmpty());
    // The booking adds its one day to the 1.5 already used, and the GX item appears with it.
    EXPECT_EQ(publicLeaveOf(db(), 2024, "E1").used, dec(2.5));
    EXPECT_EQ(codesOf(day), QStringList{"GX"});
    // Lowering the allowance to 2, below the 2.5 days used, makes the remainder negative. The same
    // booking must then be refused.
    sql("UPDATE 员工公休假设置 SET 公休天数 = 2");
    EXPECT_EQ(bookPublicLeave(db(), b), kLeaveUsedUp);
}

TEST_F(DayItemTest, AttachmentsOpenFromAPrivateCopy)
{
    // Directories are cut off at both kinds of slash, leading dots are dropped, and the characters
    // : * ? each become an underscore. When nothing is left, the name falls back to 附件 so that a
    // file can still be created.
    const struct
    {
        const char* stored;
        const char* safe;
    } names[] = {{"note.pdf", "note.pdf"},
                 {"D:\\scans\\note.pdf", "note.pdf"},
                 {"../../.bashrc", "bashrc"},
                 {"a:b*c?.txt", "a_b_c_.txt"},
                 {"..", "附件"},
                 {"", "附件"}};
    for (const auto& n : names)
        EXPECT_EQ(sanitizedFileName(QString::fromUtf8(n.stored)), QString::fromUtf8(n.safe)) << n.stored;

    QTemporaryDir dir;
    const QString file = dir.filePath("run.sh");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\necho hi\n");
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    }
    const qint64 day = result("E1", {2024, 6, 5});
    // Id 0 means the day has no result row yet, so there is nothing to attach the file to.
    EXPECT_EQ(addAttachment(db(), 0, file), kNoDayResultYet);
    EXPECT_EQ(addAttachment(db(), day, dir.filePath("missing")), kUnreadableFile);
    ASSERT_TRUE(addAttachment(db(), day, file).isEmpty());
    const auto list = attachmentsOf(db(), day);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].name, QStringLiteral("run.sh"));

    const QString copy = privateCopyOf(db(), list[0].id);
    ASSERT_FALSE(copy.isEmpty());
    QFile c(copy);
    ASSERT_TRUE(c.open(QIODevice::ReadOnly));
    EXPECT_EQ(c.readAll(), QByteArray("#!/bin/sh\necho hi\n"));
    // The copy keeps the content but not the execute bit of its source, and neither group nor
    // others may read it in the shared temporary directory.
    EXPECT_FALSE(c.permissions() & (QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther));
    EXPECT_FALSE(c.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup));
    EXPECT_TRUE(copy.startsWith(QDir::tempPath()));
    EXPECT_TRUE(deleteAttachment(db(), list[0].id).isEmpty());
    // Once the attachment is deleted, an empty path is returned rather than a file name.
    EXPECT_TRUE(privateCopyOf(db(), list[0].id).isEmpty());
}

} // namespace qt_test

namespace qt_test {

TEST_F(DayItemTest, AutomaticProcessingWritesItemsVouchersAndMarksInOneTransaction)
{
    memberFrom("E1", "P1", {2024, 1, 1});
    roster("E1", "20240603", "20240603 08:00", "20240603 17:00");
    roster("E1", "20240604", "20240604 08:00", "20240604 17:00");
    SheetModel m = build().model;
    result("E1", {2024, 6, 3}, kDayLateOrEarly);
    result("E1", {2024, 6, 4}, kDayOvertime);
    loadDayResults(db(), m);
    // Day vectors count from zero, so index 2 is 3 June and index 3 is 4 June.
    auto& days = m.rows[0].days;
    days[2].lateMinutes = 15; // known since the evaluation of this session
    days[3].overtimeType = kOvertimeWeekday;
    days[3].overtimeHours = dec(2.5);
    AutoRunContext ctx;
    ctx.settings.late = {AutoChoice::Count, QStringLiteral("02 旷工")};
    ctx.settings.weekdayOvertime = {AutoChoice::Voucher, {}};
    ctx.issuer = QStringLiteral("王考勤");
    ctx.now = QDateTime(QDate(2024, 7, 1), QTime(9, 0));
    ctx.today = QDate(2024, 7, 1);

    // The failing write belongs to the overtime day's voucher item. The late day would have been
    // saved without trouble, so the sum of 0 shows that its item and its mark are undone too.
    failWritesOf("考勤机数据匹配信息详细", "考勤项目代号", "99");
    EXPECT_THROW(autoProcessDays(db(), m, ctx), DbError);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工调休单") +
                  count("SELECT COUNT(*) FROM 考勤机数据匹配信息详细") +
                  count("SELECT COUNT(*) FROM 考勤机数据匹配信息 WHERE 已处理 = 1"),
              0);
}

TEST_F(DayItemTest, AutomaticProcessingCountsLatenessAndIssuesVouchers)
{
    memberFrom("E1", "P1", {2024, 1, 1});
    memberFrom("E1", "P2", {2024, 1, 1}); // the same days on a second row are processed once
    SheetModel m = build().model;
    const qint64 lateDay = result("E1", {2024, 6, 3}, kDayLateOrEarly);
    const qint64 overtimeDay = result("E1", {2024, 6, 4}, kDayOvertime);
    loadDayResults(db(), m);
    // Both rows get the same figures, so the run could process each day twice. The result must be
    // 2 rather than 4.
    for (auto& row : m.rows) {
        row.days[2].lateMinutes = 15;
        row.days[3].overtimeType = kOvertimeWeekday;
        row.days[3].overtimeHours = dec(2.5);
    }
    AutoRunContext ctx;
    ctx.settings.late = {AutoChoice::Count, QStringLiteral("02 旷工")};
    ctx.settings.weekdayOvertime = {AutoChoice::Voucher, {}};
    ctx.issuer = QStringLiteral("王考勤");
    ctx.now = QDateTime(QDate(2024, 7, 1), QTime(9, 0));
    ctx.today = QDate(2024, 7, 1);
    EXPECT_EQ(autoProcessDays(db(), m, ctx), 2);
    EXPECT_EQ(codesOf(lateDay), QStringList{"02"});
    // The Count choice stores the minutes late as the quantity of the chosen item, here 15.
    EXPECT_EQ(loadDayItems(db(), lateDay).front().quantity, dec(15));
    const auto v = loadDayItems(db(), overtimeDay);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].voucherNo, QStringLiteral("2024-000001"));
    EXPECT_EQ(readVoucher(db(), v[0].voucherNo)->hours, dec(2.5));
    EXPECT_TRUE(m.rows[0].days[3].processed);
    EXPECT_EQ(m.rows[1].days[3].resultId, 0); // the day is the first row's
    EXPECT_EQ(autoProcessDays(db(), m, ctx), 0); // processed days are not visited again
    // With the days still in place, the sheet's state alone is also enough to stop the run.
    m.state = kStateInApproval;
    EXPECT_EQ(autoProcessDays(db(), m, ctx), 0);
}

// A month of punches a few minutes outside the regular day shift (07:55 and 17:35 against
// 08:00-17:00), in a department without thresholds: every working day is weekday overtime, the
// one rest day (Saturday 1 June) rest-day overtime. Automatic processing with its settings as
// they start (every situation on "不处理") processes no day and says so, and the sheet keeps its
// unprocessed days; weekday and rest-day overtime on "正常" process them all. Thresholds of an
// hour leave the working days normal, not the rest day.
TEST_F(DayItemTest, AutomaticProcessingSaysWhenItsSettingsLeaveEveryDayAlone)
{
    memberFrom("E1", "P1", {2024, 1, 1}, {}, true);
    saveDayShift(db(), {QTime(8, 0), QTime(17, 0)}); // "08:00:00", as its window stores it
    holiday(202406, 1, "双休日");
    // Two punches a day for all 30 days of June, Sundays included; as 1 June is the only holiday
    // entered, the other 29 are working days.
    for (int d = 1; d <= 30; ++d)
        for (const QTime& t : {QTime(7, 55), QTime(17, 35)})
            qt_test::importedPunches(db(), "E1", {QDateTime(QDate(2024, 6, d), t)});
    SheetModel m = build().model;
    ASSERT_TRUE(saveSheet(db(), m, ctx(), {}).refusal.isEmpty());
    const QDate today(2024, 7, 1);
    ASSERT_EQ(runMatching(db(), m, MatchScope::All, readTolerances(db(), "D1").punch, today), 30);
    // This is a reference into the model, so the later checks see what the second matching wrote.
    // The rows must not be rebuilt in between.
    const auto& days = m.rows[0].days;
    EXPECT_EQ(days[0].overtimeType, kOvertimeRestDay);
    // The whole presence counts on the rest day: 07:55 to 17:35 is 9 h 40 min, or 9.67 hours. On a
    // working day just the edges count, 5 + 35 = 40 minutes, or 0.67.
    EXPECT_EQ(days[0].overtimeHours, dec(9.67));
    for (size_t i = 1; i < days.size(); ++i) {
        EXPECT_EQ(days[i].dayState, kDayOvertime) << days[i].dayText.toStdString();
        EXPECT_EQ(days[i].overtimeType, kOvertimeWeekday) << days[i].dayText.toStdString();
        EXPECT_EQ(days[i].overtimeHours, dec(0.67)) << days[i].dayText.toStdString();
    }

    AutoRunContext run;
    run.issuer = QStringLiteral("王考勤");
    run.now = QDateTime(today, QTime(9, 0));
    run.today = today;
    QString said;
    EXPECT_EQ(autoProcessDays(db(), m, run, &said), 0);
    EXPECT_EQ(said, autoProcessingLeftAll(30));
    // Reloading makes the next check depend on the marks stored in the database and not on what
    // the run left in memory.
    loadDayResults(db(), m);
    EXPECT_TRUE(hasUnprocessedAbnormalDays(m));

    run.settings.weekdayOvertime = {AutoChoice::Normal, {}};
    said.clear();
    EXPECT_EQ(autoProcessDays(db(), m, run, &said), 29);
    EXPECT_EQ(said, QString()) << "some days were processed";
    loadDayResults(db(), m);
    EXPECT_TRUE(hasUnprocessedAbnormalDays(m)) << "the rest day waits";
    said.clear();
    // The 29 processed days are no longer visited, so the message speaks of the one day left. It
    // appears when a run processes nothing although days are waiting, not when it processes some
    // of them.
    EXPECT_EQ(autoProcessDays(db(), m, run, &said), 0);
    EXPECT_EQ(said, autoProcessingLeftAll(1));
    run.settings.restDayOvertime = {AutoChoice::Normal, {}};
    EXPECT_EQ(autoProcessDays(db(), m, run), 1);
    loadDayResults(db(), m);
    EXPECT_FALSE(hasUnprocessedAbnormalDays(m));
    said.clear();
    EXPECT_EQ(autoProcessDays(db(), m, run, &said), 0);
    EXPECT_EQ(said, QString()) << "nothing awaits processing: nothing to say";

    // Thresholds of one hour for coming early and leaving late. The 5 and 35 minutes stay below
    // them, so the working days turn normal, while the rest day does not depend on them. All 30
    // days are matched again, including those already processed.
    for (const char* item : {"早到", "晚退"})
        sql("INSERT INTO 考勤上下班时间区间设置 (考勤部门编号, 项目, 值) VALUES ('D1', ?, '1')", {item});
    ASSERT_EQ(runMatching(db(), m, MatchScope::All, readTolerances(db(), "D1").punch, today), 30);
    EXPECT_EQ(days[0].overtimeType, kOvertimeRestDay);
    for (size_t i = 1; i < days.size(); ++i)
        EXPECT_EQ(days[i].dayState, kDayNormal) << days[i].dayText.toStdString();
}

// A window that shows the sheet as it was before another clerk submitted it: every write on
// the sheet's days reads the state from the database and is refused, leaving everything as it
// was; the matching does not rewrite the days either.
TEST_F(DayItemTest, EveryWriteOnADaySheetSubmittedElsewhereIsRefused)
{
    memberFrom("E1", "P1", {2024, 1, 1});
    roster("E1", "20240603", "20240603 08:00", "20240603 17:00");
    qt_test::importedPunches(db(), "E1", {QDateTime(QDate(2024, 6, 3), QTime(7, 0))});
    sql("INSERT INTO 员工公休假设置 (年度, 工号, 公休天数) VALUES (2024, 'E1', 5)");
    voucher("V1", "E1", 4);
    SheetModel m = build().model;
    ASSERT_TRUE(saveSheet(db(), m, ctx(), {}).refusal.isEmpty()); // unsubmitted in this window
    const qint64 day = result("E1", {2024, 6, 3}, kDayOvertime);
    const qint64 item = dayItem(day, "01", 1);
    loadDayResults(db(), m);
    // The submission is written straight to the table, so the model in memory still considers
    // itself editable. Without that difference the refusals below could come from the model
    // instead of the database.
    sql("UPDATE 考勤表 SET 提交日期 = ? WHERE 考勤表ID = ?",
        {QDateTime(QDate(2024, 7, 1), QTime(9, 0)), m.sheetId});
    ASSERT_TRUE(m.editable());
    const SheetRef ref = sheetRefOf(m);
    const QDateTime now(QDate(2024, 7, 2), QTime(8, 0));
    AutoRunContext autoRun;
    autoRun.settings.weekdayOvertime = {AutoChoice::Voucher, {}};
    autoRun.now = now;
    autoRun.today = QDate(2024, 7, 2);

    // Each entry wraps one write so that it returns its refusal as text, whether the function
    // returns it directly, inside a result or through an out parameter. A new kind of write on a
    // day belongs in this list.
    const std::vector<std::pair<const char*, std::function<QString()>>> writes{
        {"day item",
         [&] {
             SaveItemRequest r = request(day, "02 旷工", "30");
             r.sheet = ref;
             return saveDayItem(db(), r);
         }},
        {"removal", [&] { return removeDayItem(db(), item, ref); }},
        {"confirmation",
         [&] {
             QString refusal;
             confirmDays(db(), ref, day, {}, &refusal);
             return refusal;
         }},
        {"voucher",
         [&] {
             IssueForDay r{day, 0, {}, ref, {"E1", "20240603", dec(2), {}, "王考勤", {}, now}};
             return issueVoucherForDay(db(), r).refusal;
         }},
        {"voucher reason", [&] { return changeVoucherReason(db(), ref, "V1", "改", "王考勤", now); }},
        {"offset",
         [&] {
             return offsetDay(db(), {day, 0, "E1", "20240603", dec(4), {}, {"V1"}, {}, ref});
         }},
        {"public leave",
         [&] {
             return bookPublicLeave(db(), {2024, "E1", {2024, 6, 3}, "1", day, 0, {}, ref});
         }},
        {"automatic processing",
         [&] {
             QString refusal;
             autoProcessDays(db(), m, autoRun, &refusal);
             return refusal;
         }},
        {"matching",
         [&] {
             QString refusal;
             runMatching(db(), m, MatchScope::All, {}, QDate(2024, 7, 2), &refusal);
             return refusal;
         }},
        {"specified times",
         [&] { return specifyTimes(db(), m, 0, 2, TimeChoice::NoOn, {}, {}, {}, QDate(2024, 7, 2)); }},
    };
    // Counts alone would miss a changed row, so the snapshot also takes the sum of the quantities,
    // the vouchers with an offset day or a reason, and the day's own state, start time and
    // processed mark.
    const auto snapshot = [&] {
        return QStringList{
            value("SELECT COUNT(*) FROM 考勤机数据匹配信息详细").toString(),
            quantity("SELECT SUM(数量) FROM 考勤机数据匹配信息详细").toString(),
            value("SELECT COUNT(*) FROM 员工调休单").toString(),
            value("SELECT COUNT(*) FROM 员工调休单 WHERE 调休日期 IS NOT NULL OR 加班原因 IS NOT NULL")
                .toString(),
            value("SELECT COUNT(*) FROM 员工公休记录").toString(),
            value("SELECT COUNT(*) FROM 考勤机数据匹配信息").toString(),
            value("SELECT 考勤情况 FROM 考勤机数据匹配信息 WHERE ID = ?", {day}).toString(),
            value("SELECT 实际上班 FROM 考勤机数据匹配信息 WHERE ID = ?", {day}).toString(),
            value("SELECT 已处理 FROM 考勤机数据匹配信息 WHERE ID = ?", {day}).toString()};
    };
    const QStringList before = snapshot();
    // Every write is compared with the same starting snapshot directly after it ran, so a change
    // is reported under the name of the write that caused it.
    for (const auto& [what, write] : writes) {
        EXPECT_EQ(write(), kDayLocked) << what;
        EXPECT_EQ(snapshot(), before) << what;
    }

    // A sheet built and not yet saved is refused the same way once the month's sheet is
    // submitted by another clerk.
    SheetModel unsaved = build().model;
    loadDayResults(db(), unsaved);
    QString refusal;
    EXPECT_EQ(runMatching(db(), unsaved, MatchScope::All, {}, QDate(2024, 7, 2), &refusal), 0);
    EXPECT_EQ(refusal, kDayLocked);
    SaveItemRequest r = request(day, "02 旷工", "30");
    r.sheet = sheetRefOf(unsaved);
    EXPECT_EQ(saveDayItem(db(), r), kDayLocked);
    EXPECT_EQ(snapshot(), before);
}

// The write holds the sheet's row: a submission by another clerk meanwhile waits for it.
TEST_F(DayItemTest, ADayWriteHoldsTheSheetAgainstASubmissionUntilItIsDone)
{
    memberFrom("E1", "P1", {2024, 1, 1});
    sql("INSERT INTO 考勤表审批路径设置 (考勤ID, 序号, 部门编号, 岗位编号) VALUES (?, 1, 'D1', 'P2')",
        {group});
    SheetModel m = build().model;
    ASSERT_TRUE(saveSheet(db(), m, ctx(), {}).refusal.isEmpty());
    const qint64 day = result("E1", {2024, 6, 3});
    QString during;
    {
        // The outer transaction stays open after saveDayItem returns, so the row it holds is not
        // given up until the commit below.
        Transaction t(db());
        SaveItemRequest r = request(day, "01 事假", "2");
        r.sheet = sheetRefOf(m);
        ASSERT_EQ(saveDayItem(db(), r), QString());
        // The other clerk must be joined before the commit. Otherwise the submission could run
        // after the row is free and succeed, and the test would no longer show any waiting.
        otherClerk(
            [&](Db& o) {
                submitSheet(o, m.sheetId, {group, false, "D1", m.period},
                            QDateTime(QDate(2024, 7, 1), QTime(9, 0)));
            },
            during, 200)
            .join();
        t.commit();
    }
    // The text holds the error with which the other clerk gave up. Along with the sheet still
    // being unsubmitted and the item being saved, it shows that the day's write won.
    EXPECT_NE(during, QString()) << "the submission did not wait for the day's write";
    EXPECT_FALSE(isSubmitted(db(), m.sheetId));
    EXPECT_EQ(codesOf(day), QStringList{"01"});
}

} // namespace qt_test
