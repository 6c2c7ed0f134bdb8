#pragma once
// The attendance-sheet tests' company: department D1 with a clerk post, three employees on
// type 1, June 2024 with its weekends and one public holiday, two attendance items and rosters.

#include "AttendanceFixture.h"

#include "attendance/daysheet/AttendanceSheetRules.h"
#include "attendance/daysheet/DayItemRules.h"
#include "attendance/daysheet/DayResultStore.h"
#include "attendance/hoursheet/HourDayItemRules.h"
#include "core/LoginContext.h"
#include "organisation/Leaving.h"

#include <functional>
#include <memory>

namespace qt_test {

// The leaving asks the attendance memberships, as the program connects it at start, while this
// lives.
struct LeavingAsksTheMemberships
{
    LeavingAsksTheMemberships() { q::attendance::offerMembershipsToLeaving(); }
    ~LeavingAsksTheMemberships() { q::organisation::setLeavingDaysCheck({}); }
};

class SheetTest : public AttendanceTest
{
protected:
    qint64 group = 0;
    const QDate june{2024, 6, 1};

    void SetUp() override
    {
        AttendanceTest::SetUp();
        topDept("D1", "一车间");
        catPost("P0", "D1", "C1", "E0");
        catPost("P1", "D1", "C1", "E1");
        catPost("P2", "D1", "C1", "E2");
        for (const char* no : {"E0", "E1", "E2", "E10", "E9"})
            person(no, "正式工");
        group = type("T1", "D1");
        clerk(group, "P0");
        loginAs("D1", "P0");
        q::login().OperatorName = QStringLiteral("王考勤");
        category("A", "缺勤", true);
        category("B", "其他", false);
        item("01", "事假", "A", "小时");
        item("02", "旷工", "A", "分钟");
        item("11", "补卡", "B", "次数");
    }
    // An hour sheet's entry of `quantity` hours of item `code` on `day`, in `staff`'s line on
    // `post`, of the group's type.
    q::attendance::HourDayItemSave hourEntry(qint64 sheetId, const QString& staff, const QString& post,
                                             const QDate& day, const QString& code, const QString& quantity)
    {
        q::attendance::HourDayItemSave e;
        e.sheetId = sheetId;
        e.monthKey = day.toString(QStringLiteral("yyyyMM"));
        e.staffNo = staff;
        e.typeId = group;
        e.postCode = post;
        e.day = day;
        e.itemCode = code;
        e.quantityText = quantity;
        e.unit = QStringLiteral("小时");
        return e;
    }
    // The sheet clerk's booking of `hours` hours of 事假 on the day result `resultId` of the
    // sheet, typed at 10:00 on `now`: the refusal, or empty.
    QString bookLeaveHours(const q::attendance::SheetModel& m, qint64 resultId, const QString& hours,
                           const QDate& now)
    {
        q::attendance::SaveItemRequest r;
        r.resultId = resultId;
        r.entry = QStringLiteral("01 事假");
        r.quantityText = hours;
        r.unit = QStringLiteral("小时");
        r.sheet = q::attendance::sheetRefOf(m);
        r.issuer = QStringLiteral("王考勤");
        r.now = QDateTime(now, QTime(10, 0));
        return q::attendance::saveDayItem(db(), r);
    }

    void category(const QString& code, const QString& name, bool deducts)
    {
        sql("INSERT INTO 考勤类别 (考勤类别编号, 类别, 扣减) VALUES (?, ?, ?)",
            {code, name, deducts ? 1 : 0});
    }
    void item(const QString& code, const QString& name, const QString& cat, const QString& unit)
    {
        sql("INSERT INTO 考勤项目 (考勤项目编号, 考勤项目, 考勤方式, 考勤类别) VALUES (?, ?, ?, ?)",
            {code, name, unit, cat});
    }
    // A membership from `from` (ending `ended` when valid).
    qint64 memberFrom(const QString& staff, const QString& post, const QDate& from, const QDate& ended = {},
                      bool regular = false, bool byHours = false, QVariant standard = {})
    {
        q::attendance::NewMembership m;
        m.typeId = group;
        m.deptCode = QStringLiteral("D1");
        m.postCode = post;
        m.staffNo = staff;
        m.start = from;
        m.dayShift = regular;
        m.hourScheme = byHours;
        if (!standard.isNull())
            m.hourStandard = dec(standard.toDouble());
        return addMember(m, ended);
    }
    void holiday(int yyyymm, int day, const QString& kind)
    {
        sql("INSERT INTO 年度假期设置 (年月, 日期, 类型) VALUES (?, ?, ?)", {yyyymm, day, kind});
    }
    // June 2024's weekends and the Dragon Boat holiday on the 10th.
    void juneCalendar()
    {
        for (int d = 1; d <= 30; ++d) {
            const int dow = QDate(2024, 6, d).dayOfWeek();
            if (dow >= 6)
                holiday(202406, d, "双休日");
        }
        holiday(202406, 10, "国定假日");
    }
    void roster(const QString& staff, const QString& day, const QString& on, const QString& off, int rest = 0)
    {
        sql("INSERT INTO 员工工作时间表 (工号, 日期, 上班时间, 下班时间, 休假) VALUES (?, ?, ?, ?, ?)",
            {staff, day, on, off, rest});
    }
    // A stored day result of type 1's sheet, as a match run stores it; returns its ID.
    qint64 result(const QString& staff, const QDate& day, int state = 0, bool processed = false,
                  const QString& matchText = {})
    {
        q::attendance::EmployeeDay d;
        d.dayText = day.toString(QStringLiteral("yyyyMMdd"));
        d.dayState = state;
        d.matchText = matchText;
        q::Transaction t(db());
        q::attendance::storeDays(db(), group, {{&staff, &d}});
        if (processed)
            q::attendance::markResultProcessed(db(), d.resultId);
        t.commit();
        return d.resultId;
    }
    // The clerk has dealt with the day result.
    void markProcessed(qint64 resultId)
    {
        q::Transaction t(db());
        q::attendance::markResultProcessed(db(), resultId);
        t.commit();
    }
    // An item booked on a day result, as a clerk books it; returns its ID.
    qint64 dayItem(qint64 resultId, const QString& code, double qty, const QString& voucher = {},
                   const QString& offsets = {})
    {
        q::Transaction t(db());
        q::attendance::bookItem(db(), {.resultId = resultId,
                                       .code = code,
                                       .quantity = dec(qty),
                                       .issued = !voucher.isEmpty(),
                                       .voucher = voucher.isEmpty() ? QVariant() : QVariant(voucher),
                                       .offsets = offsets.isEmpty() ? QVariant() : QVariant(offsets)});
        const std::vector<q::attendance::BookedItem> items = q::attendance::itemsOfResult(db(), resultId);
        t.commit();
        return items.back().id;
    }
    void voucher(const QString& number, const QString& staff, double hours, const QString& offsetDay = {},
                 int serial = 1)
    {
        sql("INSERT INTO 员工调休单 (调休单编号, 工号, 日期, 加班数量, 流水号, 调休日期) VALUES (?, ?, "
            "'20240601', ?, ?, ?)",
            {number, staff, decv(hours), serial, offsetDay.isEmpty() ? QVariant() : QVariant(offsetDay)});
    }
    q::attendance::BuildResult build(const QDate& month = QDate(2024, 6, 1), int cutOff = 0, double breakHours = 1)
    {
        return q::attendance::buildSheet(db(), {group, month, cutOff, breakHours});
    }
    q::attendance::SaveContext ctx() const { return {QStringLiteral("D1"), QStringLiteral("王考勤")}; }
    // A stored day sheet of June 2024, header only; submitted on 1 July when asked.
    q::attendance::SheetRef juneSheet(bool submitted)
    {
        q::Transaction t(db());
        const qint64 id = q::attendance::insertSheetHeader(db(), group, "D1", "202406", "王考勤", false).id;
        if (submitted)
            sql("UPDATE 考勤表 SET 提交日期 = ? WHERE 考勤表ID = ?",
                {QDateTime(QDate(2024, 7, 1), QTime(9, 0)), id});
        t.commit();
        return {id, group, QStringLiteral("202406")};
    }
    // Another clerk on a second connection (the harness's SecondUser) running `work`; a database
    // failure there lands in `failure` when he is joined. With waitAtMost, that clerk gives up
    // waiting for a lock held here after so many milliseconds.
    struct OtherClerk
    {
        std::unique_ptr<SecondUser> user;
        QString* failure = nullptr;
        // Returns once he is seen waiting for a lock `holder` holds (or has ended).
        bool waitUntilItWaits(q::Db& holder) { return user->waitUntilItWaits(holder); }
        void join() { *failure = user->finish(); }
    };
    OtherClerk otherClerk(std::function<void(q::Db&)> work, QString& failure, int waitAtMost = 0)
    {
        auto user = std::make_unique<SecondUser>(
            [work = std::move(work), waitAtMost](q::Db& other) {
                // The wait limit is the process's: put back whatever the work did.
                struct Restore
                {
                    ~Restore() { q::Db::setWriteWaitLimit(15000); }
                } restore;
                if (waitAtMost > 0) {
                    if (other.backend() == q::Backend::PostgreSQL)
                        other.exec(QStringLiteral("SET lock_timeout = '%1ms'").arg(waitAtMost));
                    else
                        q::Db::setWriteWaitLimit(waitAtMost);
                }
                work(other);
            },
            QStringLiteral("other_clerk"));
        return {std::move(user), &failure};
    }
};

} // namespace qt_test
