// Attendance reaches pay on the row it belongs to. The sheets are built, matched, given their day
// items, saved, submitted and approved through the attendance rules, as the clerk's and the
// approver's windows do it; the month's pay sheet is then built from them, computed and saved
// (with its tax estimate) through the pay-sheet rules, and read back as stored.
//
// The company is the attendance sheets' (SheetFixture.h): department D1, June 2024 with its
// weekends and the public holiday on the 10th (19 working days), 事假 counted in hours. Everyone
// here works the regular day shift (08:00 to 17:00), and punches 07:55 and 17:05 on his working
// days unless said otherwise.

#include "SheetFixture.h"
#include "attendance/setup/MembershipRules.h"

#include "approval/ApprovalStepEngine.h"
#include "attendance/approval/SheetApprovalRules.h"
#include "attendance/daysheet/DayItemRules.h"
#include "attendance/hoursheet/HourDayItemRules.h"
#include "attendance/hoursheet/HourSheetRules.h"
#include "attendance/items/HourBasedRules.h"
#include "attendance/punches/PunchImportRules.h"
#include "payroll/items/AttendanceMappingRules.h"
#include "payroll/items/PayItemRules.h"
#include "payroll/items/TaxSettingsRules.h"
#include "payroll/paysettings/MemberTableRules.h"
#include "payroll/paysettings/PayOverviewRules.h"
#include "payroll/paysettings/UniformSetupRules.h"
#include "payroll/paysheet/PayApprovalRules.h"
#include "payroll/paysheet/PaySheetRules.h"
#include "payroll/structures/StructureRules.h"
#include "personnel/browser/RecordsBrowserRules.h"
#include "scheduling/shifts/ShiftRules.h"

using namespace q;
using namespace q::attendance;
using namespace q::payroll;

namespace qt_test {

namespace {

const QDate kToday(2024, 7, 10); // the month is processed after it
constexpr int kPayDay = 10;

} // namespace

class AttendancePay : public SheetTest
{
protected:
    qint64 structure = 0; // S01
    void SetUp() override
    {
        SheetTest::SetUp();
        juneCalendar();
        // The clerk's department (D1) leaves an hour's break out of a working day kept by hours:
        // the break the day sheets are built with below, and read again under.
        scheduling::saveThresholds(db(), {QStringLiteral("D1")}, {{QStringLiteral("休息"), QStringLiteral("1")}},
                                   QStringLiteral("OP1"), QDateTime(june, QTime(8, 0)));
        // A sheet is approved by the holder of P2 (E2).
        approvalStep(group);
        sql("INSERT INTO 工资单类型 (类型编号, 类型名称, 部门编号) VALUES ('T1', '月薪', 'D1')");
        payStructure();
        // The income tax as the tax settings window sets it: item T01, an allowance of 3500,
        // one bracket of 10 %.
        ASSERT_EQ(saveSetting(db(), kTaxItemSetting, "T01", readSetting(db(), kTaxItemSetting).stamp), QString());
        ASSERT_EQ(saveTaxAllowance(db(), kTaxAllowanceSetting, "3500", readSetting(db(), kTaxAllowanceSetting).stamp),
                  QString());
        addTaxBracket(db(), TaxGroup::Residents, {0, Money::whole(0), Money::whole(100000), Decimal::whole(10), {}});
    }

    void approvalStep(qint64 type)
    {
        sql("INSERT INTO 考勤表审批路径设置 (考勤ID, 序号, 部门编号, 岗位编号) VALUES (?, 1, 'D1', 'P2')", {type});
    }

    // The pay items and structure S01, as the item and structure windows make them: 基本工资
    // A01, 事假扣款 A02 (a taxable deduction), A03 and A04 (gross) to receive mapped quantities,
    // and the income tax T01, each paid on the pay day in 分.
    void payStructure()
    {
        ASSERT_EQ(addPayCategory(db(), {"C1", "工资", {}, false}), QString());
        const struct
        {
            const char* code;
            bool taxable, gross, deduction;
        } items[] = {{"A01", true, true, false},
                     {"A02", true, false, true},
                     {"A03", false, true, false},
                     {"A04", false, true, false},
                     {"T01", false, false, true}};
        ASSERT_EQ(addPayStructure(db(), "S01", "月薪制", {}, "0", &structure), QString());
        int position = 0;
        for (const auto& i : items) {
            const QString code = QString::fromUtf8(i.code);
            PayItem item;
            item.code = code;
            item.category = code == "T01" ? kIncomeTaxCategory : QStringLiteral("C1");
            item.name = QStringLiteral("项目") + code;
            ASSERT_EQ(addPayItem(db(), item), QString());
            qint64 line = 0;
            ASSERT_EQ(addStructureLine(db(), structure, {code, item.name}, ++position, &line), QString());
        }
        std::vector<StructureLine> lines = structureLines(db(), structure);
        for (size_t k = 0; k < lines.size(); ++k) {
            lines[k].shown = true;
            lines[k].taxable = items[k].taxable;
            lines[k].gross = items[k].gross;
            lines[k].deduction = items[k].deduction;
            lines[k].payDay = kPayDay;
            lines[k].precision = QStringLiteral("分");
        }
        ASSERT_EQ(saveStructureLines(db(), structure, lines), QString());
    }

    // The pay row of a staff number's post on T1, as the pay settings window makes it: the
    // membership added from January (taking the income tax when `taxed`), given structure S01
    // by the uniform set-up, and its 基本工资 typed into the overview.
    void payRow(const QString& staff, const QString& post, int base, bool taxed,
                const QString& payType = "T1", qint64 holding = 0)
    {
        const PayOperator handler{"D1", "P2", "E2", true};
        std::vector<AddedMember> added;
        ASSERT_EQ(addNewMembers(db(), handler, payType,
                                {{holding, staff, QStringLiteral("正式工"), "D1", post, {}, {}, {}, {}}},
                                QDate(2024, 1, 1), taxed, &added),
                  QString());
        ASSERT_EQ(added.size(), 1u);
        ASSERT_EQ(added[0].tax, taxed);
        const qint64 m = added[0].membershipId;
        UniformSetupInput setup;
        setup.payTypeCode = payType;
        setup.structureId = structure;
        setup.structureText = "S01 月薪制";
        setup.month = "202401";
        setup.memberships = {q::payroll::seeMembership(db(), m)};
        setup.today = QDate(2024, 1, 1);
        std::vector<qint64> treated;
        ASSERT_EQ(applyUniformSetup(db(), setup, &treated), QString());
        ASSERT_EQ(treated, std::vector<qint64>{m});
        OverviewCellSave cell;
        cell.membershipId = m;
        for (const OverviewItem& i : readOverviewItems(db(), structure))
            if (i.code == "A01")
                cell.item = i;
        cell.amountText = QString::number(base);
        cell.keepHistory = false;
        cell.from = QDate(2024, 1, 1);
        cell.op = {"D1", "P2", "E2", true};
        cell.today = QDate(2024, 1, 1);
        ASSERT_EQ(saveOverviewCell(db(), cell), QString());
    }
    // How an attendance item (or 0000, 1111) is paid in S01: quantity × formula into the item.
    void mapping(const QString& attendanceItem, const QString& payItem, const QString& formula)
    {
        qint64 id = 0;
        ASSERT_EQ(addAttendanceMapping(db(), {0, "S01", payItem, attendanceItem, formula, "分"}, &id), QString());
    }

    // The time clock's punches of the staff numbers, 07:55 and 17:05 on each working day of June
    // but the days missed, imported as the punch import does.
    void punches(const QStringList& staff, const QList<QDate>& missed)
    {
        std::vector<ReadEntry> entries;
        std::vector<ExternalPunch> read;
        for (const QString& s : staff) {
            entries.push_back({s, QStringLiteral("姓名") + s});
            for (QDate d = june; d.month() == 6; d = d.addDays(1)) {
                if (d.dayOfWeek() >= 6 || d.day() == 10 || missed.contains(d))
                    continue;
                for (const QTime& t : {QTime(7, 55), QTime(17, 5)})
                    read.push_back({s, QStringLiteral("姓名") + s,
                                    QDateTime(d, t).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                                    QString::number(read.size() + 1)});
            }
        }
        ASSERT_EQ(checkStaffCodes(db(), entries), int(staff.size()));
        importPunches(db(), entries, read, QDateTime(june, QTime(0, 0)), QDateTime(QDate(2024, 6, 30), QTime(23, 59)));
    }

    // The approver agrees to the sheet's pending step, the last one.
    void approve(qint64 sheetId, const QString& number)
    {
        const qint64 step =
            db().scalar("SELECT ID FROM 考勤表审批 WHERE 考勤表编号 = ? AND 审批日期 IS NULL", {number}).toLongLong();
        const attendance::DecisionResult d =
            attendance::agreeSheet(db(), {sheetId, step, QStringLiteral("同意"), "D1", "P2", "姓名E2", kToday});
        EXPECT_EQ(d.outcome, attendance::Outcome::Approved) << d.refusal.toStdString();
    }

    // The clerk's day sheet of the type's month: built and saved; when `matched`, the punches
    // matched and every day missed booked as `leaveHours` of 事假 and processed; saved again,
    // submitted and approved. The sheet as approved.
    attendance::SheetModel approvedDaySheet(qint64 type, int cutOff, bool matched, const QString& leaveHours = {})
    {
        attendance::SheetModel m = attendance::buildSheet(db(), {type, june, cutOff, 1}).model;
        EXPECT_EQ(attendance::saveSheet(db(), m, ctx(), {}).refusal, QString());
        if (matched) {
            attendance::runMatching(db(), m, MatchScope::All, PunchTolerances::fromStored(5, 5, 1, 1), kToday);
            for (int r = 0; r < m.rowCount(); ++r) {
                for (const attendance::DayRecord& d : m.rows[size_t(r)].days) {
                    if (d.resultId == 0 || d.dayState == kDayNormal)
                        continue;
                    attendance::SaveItemRequest item;
                    item.resultId = d.resultId;
                    item.entry = QStringLiteral("01 事假");
                    item.quantityText = leaveHours;
                    item.unit = QStringLiteral("小时");
                    item.sheet = attendance::sheetRefOf(m);
                    item.issuer = QStringLiteral("王考勤");
                    item.now = QDateTime(kToday, QTime(9, 0));
                    EXPECT_EQ(attendance::saveDayItem(db(), item), QString());
                    EXPECT_EQ(attendance::confirmDays(db(), attendance::sheetRefOf(m), d.resultId, {}).size(), 1u);
                }
                attendance::refreshRowTotals(db(), m, r);
            }
            EXPECT_EQ(attendance::saveSheet(db(), m, ctx(), attendance::stampSheet(db(), m.sheetId)).refusal, QString());
        }
        EXPECT_EQ(attendance::submitSheet(db(), m.sheetId, {type, false, "D1", m.period}, QDateTime(kToday, QTime(10, 0))),
                  QString());
        approve(m.sheetId, m.sheetNumber);
        return m;
    }

    // T1's June sheet of the pay day: built, computed and saved with its tax estimate, read
    // back as stored.
    payroll::paysheet::PaySheet paySheet(const QString& payType = "T1")
    {
        payroll::paysheet::PaySheet s = payroll::paysheet::buildPaySheet(db(), {payType, "202406", kPayDay});
        payroll::paysheet::computeSheet(s);
        const payroll::paysheet::SaveResult saved =
            payroll::paysheet::savePaySheet(db(), s, {payroll::paysheet::SaveMode::AddNew, {}, QStringLiteral("六月工资"), {}});
        EXPECT_EQ(saved.refusal, QString());
        const auto stored = payroll::paysheet::readStoredPaySheet(db(), saved.number);
        EXPECT_TRUE(stored.has_value());
        // Out of the way of the next sheet of the batch.
        EXPECT_EQ(payroll::paysheet::deletePaySheet(db(), saved.number), QString());
        return stored ? stored->sheet : payroll::paysheet::PaySheet();
    }
    // T1's June sheet of the pay day built, computed and saved new (no number) or fetched again into
    // the stored one, as the pay-sheet window does; its number.
    QString savedPaySheet(const QString& number = {})
    {
        payroll::paysheet::PaySheet s = payroll::paysheet::buildPaySheet(db(), {"T1", "202406", kPayDay});
        payroll::paysheet::computeSheet(s);
        const payroll::paysheet::SaveResult saved = payroll::paysheet::savePaySheet(
            db(), s,
            {number.isEmpty() ? payroll::paysheet::SaveMode::AddNew : payroll::paysheet::SaveMode::Refresh, number,
             QStringLiteral("六月工资"), {}, payroll::paysheet::stampPaySheet(db(), number)});
        EXPECT_EQ(saved.refusal, QString());
        return saved.number;
    }
    // The pay sheet submitted by its handler, and its one step (E2's P2) agreed, as the two pay
    // windows do: the refusal, or empty.
    QString submitPay(const QString& number)
    {
        approval::AgreeingAsker asker;
        approval::ApprovalStepEngine clerk(db(), payroll::paysheet::paySheetApprovalFlow(),
                                           {QStringLiteral("王考勤"), "D1", QStringLiteral("一车间"), "P0"}, asker);
        return clerk.submit({number}).message;
    }
    QString approvePay(const QString& number, bool agree = true)
    {
        approval::AgreeingAsker asker;
        approval::ApprovalStepEngine approver(db(), payroll::paysheet::paySheetApprovalFlow(),
                                              {QStringLiteral("姓名E2"), "D1", QStringLiteral("一车间"), "P2"}, asker);
        const std::optional<approval::StepRef> step = approver.currentStep(number);
        return step ? approver.decide(*step, agree, QStringLiteral("同意")).message : QStringLiteral("no step");
    }
    QString paySheetState(const QString& number)
    {
        return payroll::paysheet::storedSheetState(db(), number);
    }

    // The row of a staff number's post: its items' amounts "A01 A02 A03 A04 T01", then 应发 and 实发.
    static QString row(const payroll::paysheet::PaySheet& s, const QString& staff, const QString& post)
    {
        for (int m = 0; m < s.size(); ++m) {
            const payroll::paysheet::Member& member = s.members[size_t(m)];
            if (member.staffNo != staff || member.postCode != post)
                continue;
            QStringList out;
            for (const payroll::formula::PayItemEntry& e : s.record(m).items)
                out << e.amount.toString(2);
            out << member.gross.toString(2) << member.net.toString(2);
            return out.join(u' ');
        }
        return QStringLiteral("no row");
    }
};

// E3 holds P13, where his tax is taken, and P14, both on the sheet of one attendance type and
// on T1. He misses 12 June and takes 5 hours of 事假 for it, paid at 40 an hour: once, on the row
// of the line that keeps the day.
TEST_F(AttendancePay, ADayItemIsPaidOnceOnTheRowOfItsLine)
{
    person("E3", "正式工");
    catPost("P13", "D1", "C1");
    catPost("P14", "D1", "C1");
    memberFrom("E3", "P13", {2024, 1, 1}, {}, true);
    memberFrom("E3", "P14", {2024, 1, 1}, {}, true);
    payRow("E3", "P13", 5000, true);
    payRow("E3", "P14", 2000, false);
    mapping("01", "A02", "40");
    punches({"E3"}, {QDate(2024, 6, 12)});

    const attendance::SheetModel sheet = approvedDaySheet(group, 0, true, "5");
    // Both lines schedule every working day: the first keeps them, and his month counts once.
    ASSERT_EQ(sheet.rowCount(), 2);
    EXPECT_EQ(sheet.rows[0].scheduled + sheet.rows[1].scheduled, dec(19));
    EXPECT_EQ(sheet.rows[0].items[0] + sheet.rows[1].items[0], dec(5));

    // His tax is worked over both rows, (5000 − 200 + 2000 − 3500) × 10 %, and taken on P13.
    const payroll::paysheet::PaySheet pay = paySheet();
    EXPECT_EQ(row(pay, "E3", "P13"), "5000.00 200.00 0.00 0.00 330.00 5000.00 4470.00");
    EXPECT_EQ(row(pay, "E3", "P14"), "2000.00 0.00 0.00 0.00 0.00 2000.00 2000.00");
}

// E3's posts stand on the sheets of two attendance types: P13 on the calendar month (19 working
// days), P14 on a type whose month ends on the 25th (26 May to 25 June: 21). Attended days
// ("0000 出勤天数") are paid at 100 a day, each line on its row.
TEST_F(AttendancePay, TheLinesOfTwoSheetsArePaidEachOnTheRowOfItsPost)
{
    person("E3", "正式工");
    catPost("P13", "D1", "C1");
    catPost("P14", "D1", "C1");
    for (int d = 1; d <= 31; ++d)
        if (QDate(2024, 5, d).dayOfWeek() >= 6)
            holiday(202405, d, "双休日");
    const qint64 calendarMonth = group, toThe25th = attendanceType(db(), {"T2", "考勤", "D1 部门", QDate(2024, 1, 1), 25});
    approvalStep(toThe25th);
    memberFrom("E3", "P13", {2024, 1, 1}, {}, true);
    group = toThe25th;
    memberFrom("E3", "P14", {2024, 1, 1}, {}, true);
    payRow("E3", "P13", 5000, true);
    payRow("E3", "P14", 2000, false);
    mapping(kAttendanceDaysQuantity.code, "A03", "100");

    approvedDaySheet(calendarMonth, 0, false);
    approvedDaySheet(toThe25th, 25, false);
    // The tax on both rows' base pay, (5000 + 2000 − 3500) × 10 %, taken on P13: the days are
    // not taxable here.
    const payroll::paysheet::PaySheet pay = paySheet();
    EXPECT_EQ(row(pay, "E3", "P13"), "5000.00 0.00 1900.00 0.00 350.00 6900.00 6550.00");
    EXPECT_EQ(row(pay, "E3", "P14"), "2000.00 0.00 2100.00 0.00 0.00 4100.00 4100.00");
}

// The same two types: a pay sheet pays its members' attendance of the month once every sheet holding
// their days is approved and it was built after. Before P14's type has a June sheet, while it is
// saved, in approval or rejected, and once it is approved after the pay sheet was built, the pay
// sheet's submission is refused naming that sheet and its state; fetched again, it goes on and pays
// the 21 days. Its approval asks again: E3's days on a third type from 20 June, added after the
// submission, hold it back until that month is approved and a pay sheet is built from it.
TEST_F(AttendancePay, APaySheetGoesToApprovalOnlyFromEveryApprovedAttendanceSheetOfItsMonth)
{
    using payroll::paysheet::kActionApprove;
    using payroll::paysheet::kActionSubmit;
    using payroll::paysheet::kAttendanceApprovedSince;
    using payroll::paysheet::kAttendanceMissing;
    using payroll::paysheet::kAttendancePending;
    person("E3", "正式工");
    catPost("P13", "D1", "C1");
    catPost("P14", "D1", "C1");
    catPost("P15", "D1", "C1");
    for (int d = 1; d <= 31; ++d)
        if (QDate(2024, 5, d).dayOfWeek() >= 6)
            holiday(202405, d, "双休日");
    const qint64 calendarMonth = group,
                 toThe25th = attendanceType(db(), {"T2", "二十五日截止", "D1 部门", QDate(2024, 1, 1), 25});
    approvalStep(toThe25th);
    memberFrom("E3", "P13", {2024, 1, 1}, {}, true);
    group = toThe25th;
    memberFrom("E3", "P14", {2024, 1, 1}, {}, true);
    group = calendarMonth;
    payRow("E3", "P13", 5000, true);
    payRow("E3", "P14", 2000, false);
    mapping(kAttendanceDaysQuantity.code, "A03", "100");
    sql("INSERT INTO 工资审批路径 (工资单类别编号, 审批环节序号, 部门代号, 岗位代号) VALUES ('T1', 1, 'D1', 'P2')");
    approvedDaySheet(calendarMonth, 0, false);
    const QString late = QStringLiteral("考勤类型[二十五日截止]2024年06月的考勤表");

    QString pay = savedPaySheet();
    EXPECT_EQ(submitPay(pay), kAttendanceMissing.arg(late, kActionSubmit));
    attendance::SheetModel sheet = attendance::buildSheet(db(), {toThe25th, june, 25, 1}).model;
    ASSERT_EQ(attendance::saveSheet(db(), sheet, ctx(), {}).refusal, QString());
    const QString first = late + QStringLiteral("（%1）").arg(sheet.sheetNumber);
    EXPECT_EQ(submitPay(pay), kAttendancePending.arg(first, QStringLiteral("未提交"), kActionSubmit));
    ASSERT_EQ(attendance::submitSheet(db(), sheet.sheetId, {toThe25th, false, "D1", sheet.period},
                                      QDateTime(kToday, QTime(10, 0))),
              QString());
    EXPECT_EQ(submitPay(pay), kAttendancePending.arg(first, QStringLiteral("审批中"), kActionSubmit));
    const qint64 step =
        db().scalar("SELECT ID FROM 考勤表审批 WHERE 考勤表编号 = ? AND 审批日期 IS NULL", {sheet.sheetNumber}).toLongLong();
    ASSERT_EQ(attendance::disagreeSheet(db(), {sheet.sheetId, step, QStringLiteral("重做"), "D1", "P2", "姓名E2", kToday})
                  .outcome,
              attendance::Outcome::Rejected);
    EXPECT_EQ(submitPay(pay), kAttendancePending.arg(first, QStringLiteral("审批未通过"), kActionSubmit));
    const attendance::SheetModel again = approvedDaySheet(toThe25th, 25, false);
    EXPECT_EQ(submitPay(pay),
              kAttendanceApprovedSince.arg(late + QStringLiteral("（%1）").arg(again.sheetNumber), kActionSubmit));
    EXPECT_EQ(paySheetState(pay), payroll::paysheet::kUnsubmitted);

    savedPaySheet(pay); // 重新获取数据
    EXPECT_EQ(submitPay(pay), QString());
    EXPECT_EQ(paySheetState(pay), payroll::paysheet::kInApproval);

    // E3 on a third type from 20 June, whose month has no sheet yet: the approval waits for it.
    const qint64 third = type("T4", "D1", QStringLiteral("第三类"));
    approvalStep(third);
    group = third;
    memberFrom("E3", "P15", {2024, 6, 20}, {}, true);
    const QString thirdName = QStringLiteral("考勤类型[第三类]2024年06月的考勤表");
    EXPECT_EQ(approvePay(pay), kAttendanceMissing.arg(thirdName, kActionApprove));
    const attendance::SheetModel thirdSheet = approvedDaySheet(third, 0, false);
    EXPECT_EQ(approvePay(pay),
              kAttendanceApprovedSince.arg(thirdName + QStringLiteral("（%1）").arg(thirdSheet.sheetNumber),
                                           kActionApprove));
    EXPECT_EQ(paySheetState(pay), payroll::paysheet::kInApproval);
    EXPECT_EQ(approvePay(pay, false), QString());

    pay = savedPaySheet();
    EXPECT_EQ(submitPay(pay), QString());
    EXPECT_EQ(approvePay(pay), QString());
    EXPECT_EQ(paySheetState(pay), payroll::paysheet::kApproved);
    const auto stored = payroll::paysheet::readStoredPaySheet(db(), pay);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(row(stored->sheet, "E3", "P14"), "2000.00 0.00 2100.00 0.00 0.00 4100.00 4100.00");
}

// "0000 出勤天数" is the days attended and "1111 出勤工时" the hours attended, whatever sheet and
// whatever a line is kept by; each paid at 1 a unit. Each misses 12 June: on the day sheet E1,
// kept by days, and E2, kept by hours (no roster: the working days at 8 hours less an hour's
// break), take 4 hours of 事假 for it; E2's days are counted at his own day of 7 hours, not at 8.
// E10 stands on an hour sheet, which counts what was punched. Only approved sheets count.
TEST_F(AttendancePay, AttendedDaysAndHoursComeFromTheApprovedSheetsOfEveryKind)
{
    catPost("P3", "D1", "C2");
    memberFrom("E1", "P1", {2024, 1, 1}, {}, true);
    memberFrom("E2", "P2", {2024, 1, 1}, {}, false, true, 160);
    const qint64 hourType = type("T3", "D1");
    approvalStep(hourType);
    ASSERT_EQ(saveHourPairs(db(), {{"D1", "C2"}}, QDate(2024, 1, 1), "OP1"), QString());
    ASSERT_EQ(q::attendance::addMembership(db(), {hourType, "D1", "P3", "E10", {}, QDate(2024, 1, 1), true}),
              QString());
    payRow("E1", "P1", 1000, true);
    payRow("E2", "P2", 1000, true);
    payRow("E10", "P3", 1000, true);
    mapping(kAttendanceDaysQuantity.code, "A03", "1");
    mapping(kAttendanceHoursQuantity.code, "A04", "1");
    punches({"E1", "E2", "E10"}, {QDate(2024, 6, 12)});

    // The hour sheet, as its window builds, matches, saves and submits it.
    attendance::HourSheet hours = attendance::newHourSheet(db(), hourType, june, 0);
    ASSERT_EQ(hours.lines.size(), 1u);
    const HourSheetPeriod period = hourSheetPeriod(0, june);
    std::vector<HourLineDays> days = attendance::hourScheduleDays(db(), hours.lines, period);
    assignHourPunches(days, attendance::hourPunches(db(), {"E10"}, period));
    applyHourMatch(hours.lines[0].figures, matchHourLine(days[0].days, attendance::processedDays(db(), "E10", period)));
    ASSERT_EQ(attendance::saveHourSheet(db(), hours, {"D1", "王考勤"}, {}).refusal, QString());
    ASSERT_EQ(attendance::submitHourSheet(db(), hours.sheetId, {hourType, false, "D1"}, QDateTime(kToday, QTime(9, 0))),
              QString());
    const attendance::SheetModel daySheet = approvedDaySheet(group, 0, true, "4");

    EXPECT_EQ(row(paySheet(), "E10", "P3"), "1000.00 0.00 0.00 0.00 0.00 1000.00 1000.00")
        << "the hour sheet is not approved yet";
    approve(hours.sheetId, hours.number);
    const payroll::paysheet::PaySheet pay = paySheet();
    // 19 − 4 / 8 days, at 8 hours a day.
    EXPECT_EQ(row(pay, "E1", "P1"), "1000.00 0.00 18.50 148.00 0.00 1166.50 1166.50");
    // 19 × (8 − 1) − 4 hours, at its own 7-hour day as scheduled: 18 3/7 days.
    EXPECT_EQ(row(pay, "E2", "P2"), "1000.00 0.00 18.43 129.00 0.00 1147.43 1147.43");
    // 18 days punched on time, 9 hours each (08:00 to 17:00).
    EXPECT_EQ(row(pay, "E10", "P3"), "1000.00 0.00 18.00 162.00 0.00 1180.00 1180.00");
}

// E3 holds P13, paid on T1, and P14, paid on another pay type T2; both lines stand on the June
// day sheet. "0000 出勤天数" is paid at 100 a day: each line on its own post's sheet, never on the
// other type's home row as well.
TEST_F(AttendancePay, EachLineIsPaidOnlyOnTheSheetOfItsPostsPayType)
{
    person("E3", "正式工");
    catPost("P13", "D1", "C1");
    catPost("P14", "D1", "C1");
    memberFrom("E3", "P13", {2024, 1, 1}, {2024, 6, 14}, true); // 9 working days in June
    memberFrom("E3", "P14", {2024, 6, 17}, {}, true);            // 10
    sql("INSERT INTO 工资单类型 (类型编号, 类型名称, 部门编号) VALUES ('T2', '兼职', 'D1')");
    payRow("E3", "P13", 5000, true);
    payRow("E3", "P14", 2000, false, "T2");
    mapping(kAttendanceDaysQuantity.code, "A03", "100");

    const attendance::SheetModel sheet = approvedDaySheet(group, 0, false);
    ASSERT_EQ(sheet.rowCount(), 2);
    const payroll::paysheet::PaySheet t1 = paySheet();
    EXPECT_EQ(row(t1, "E3", "P13"), "5000.00 0.00 900.00 0.00 150.00 5900.00 5750.00");
    EXPECT_EQ(row(t1, "E3", "P14"), "no row");
    const payroll::paysheet::PaySheet t2 = paySheet("T2");
    EXPECT_EQ(row(t2, "E3", "P14"), "2000.00 0.00 1000.00 0.00 0.00 3000.00 3000.00");
    EXPECT_EQ(row(t2, "E3", "P13"), "no row");
}

// E5 moves on his one post P5 from the day type onto the hour type T3 on 15 June. The day type's
// clerk books 5 June, which he missed, as 8 hours of 事假; the hour type's clerk cannot enter that
// day. Each of his days is paid once on his one pay row: 8 days attended on the day sheet (9 held,
// less the day of leave) and 10 on the hour sheet.
TEST_F(AttendancePay, AMoverOntoAnHourTypeIsPaidEachOfHisDaysOnce)
{
    person("E5", "正式工");
    catPost("P5", "D1", "C2");
    const qint64 dayType = group, hourType = type("T3", "D1");
    approvalStep(hourType);
    ASSERT_EQ(saveHourPairs(db(), {{"D1", "C2"}}, QDate(2024, 1, 1), "OP1"), QString());
    memberFrom("E5", "P5", {2024, 1, 1}, {2024, 6, 14}, true);
    group = hourType;
    memberFrom("E5", "P5", {2024, 6, 15}, {}, true);
    group = dayType;
    payRow("E5", "P5", 1000, true);
    mapping("01", "A02", "40");
    mapping(kAttendanceDaysQuantity.code, "A03", "1");
    mapping(kAttendanceHoursQuantity.code, "A04", "1");
    punches({"E5"}, {QDate(2024, 6, 5)});

    approvedDaySheet(dayType, 0, true, "8");
    const qint64 booked =
        db().scalar("SELECT COUNT(*) FROM 考勤机数据匹配信息详细 WHERE 考勤项目代号 = '01'").toLongLong();
    ASSERT_EQ(booked, 1);

    attendance::HourSheet hours = attendance::newHourSheet(db(), hourType, june, 0);
    ASSERT_EQ(hours.lines.size(), 1u);
    const HourSheetPeriod period = hourSheetPeriod(0, june);
    std::vector<HourLineDays> days = attendance::hourScheduleDays(db(), hours.lines, period);
    assignHourPunches(days, attendance::hourPunches(db(), {"E5"}, period));
    applyHourMatch(hours.lines[0].figures, matchHourLine(days[0].days, attendance::processedDays(db(), "E5", period)));
    EXPECT_EQ(hours.lines[0].figures.attendedDays, "10");
    ASSERT_EQ(attendance::saveHourSheet(db(), hours, {"D1", "王考勤"}, {}).refusal, QString());
    attendance::HourDayItemSave entry;
    entry.sheetId = hours.sheetId;
    entry.staffNo = "E5";
    entry.day = QDate(2024, 6, 5);
    entry.itemCode = "01";
    entry.quantityText = "4";
    entry.unit = QStringLiteral("小时");
    entry.typeId = hourType;
    entry.postCode = "P5";
    if (const auto stored = attendance::readHourDayItem(db(), "E5", entry.day))
        entry.loaded = stored->stamp;
    EXPECT_EQ(attendance::saveHourDayItem(db(), entry).refusal, attendance::kHourDayNotHeld);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM 考勤机数据匹配信息详细 WHERE 考勤项目代号 = '01'").toLongLong(),
              booked);
    ASSERT_EQ(attendance::submitHourSheet(db(), hours.sheetId, {hourType, false, "D1"}, QDateTime(kToday, QTime(9, 0))),
              QString());
    approve(hours.sheetId, hours.number);

    // 18 days; 8 × 8 hours on the day sheet and 10 × 9 punched on the hour sheet; 8 h at 40.
    EXPECT_EQ(row(paySheet(), "E5", "P5"), "1000.00 320.00 18.00 154.00 0.00 1172.00 852.00");
}

// E3 on P13 (T1), whose attendance membership is moved to begin on 1 July while June's sheet is
// open: the approved sheet keeps a line of his holding no day, which pays nothing. A pay sheet built
// before that approval has missed none of his days and goes to approval.
TEST_F(AttendancePay, AnApprovedLineHoldingNoDayDoesNotHoldBackAPaySheetBuiltBeforeIt)
{
    person("E3", "正式工");
    catPost("P13", "D1", "C1");
    const qint64 membership = memberFrom("E3", "P13", {2024, 1, 1}, {}, true);
    payRow("E3", "P13", 5000, true);
    sql("INSERT INTO 工资审批路径 (工资单类别编号, 审批环节序号, 部门代号, 岗位代号) VALUES ('T1', 1, 'D1', "
        "'P2')");
    const QString pay = savedPaySheet();

    attendance::SheetModel sheet = attendance::buildSheet(db(), {group, june, 0, 1}).model;
    ASSERT_EQ(attendance::saveSheet(db(), sheet, ctx(), {}).refusal, QString());
    ASSERT_EQ(attendance::setMembershipStart(db(), membership, {2024, 7, 1}), QString());
    ASSERT_EQ(attendance::submitSheet(db(), sheet.sheetId, {group, false, "D1", sheet.period},
                                      QDateTime(kToday, QTime(10, 0))),
              QString());
    approve(sheet.sheetId, sheet.sheetNumber);
    ASSERT_TRUE(db().exists("SELECT 1 FROM 考勤表详细 WHERE 考勤表编号 = ? AND 员工编号 = 'E3'",
                            {sheet.sheetNumber}));

    EXPECT_EQ(submitPay(pay), QString());
    EXPECT_EQ(approvePay(pay), QString());
    EXPECT_EQ(paySheetState(pay), payroll::paysheet::kApproved);
}

// E3 on P13 (T1) leaves on 20 June after June's sheet was approved holding his whole month: the
// sheet keeps 21-30 June, which pay pays on his P13 membership. Stopping him as a departed member
// before 30 June would leave those days on no row, and is refused naming that day; on it, it stands.
TEST_F(AttendancePay, ALeaversPayIsNotStoppedBeforeTheLastDayHisApprovedSheetKept)
{
    const LeavingAsksTheMemberships asks;
    person("E3", "正式工");
    catPost("P13", "D1", "C1");
    holds("P13", "E3", true);
    const qint64 holding = q::organisation::holdingsOfPost(db(), "P13").front().id;
    memberFrom("E3", "P13", {2024, 1, 1}, {}, true);
    payRow("E3", "P13", 5000, true, "T1", holding);
    approvedDaySheet(group, 0, false);
    ASSERT_EQ(personnel::departEmployee(db(), {"E3", QDate(2024, 6, 20), QStringLiteral("辞职"), ""}),
              QString());

    const std::vector<PayMembershipRow> open = openMembershipsOfPost(db(), "E3", "P13");
    ASSERT_EQ(open.size(), 1u);
    const qint64 stopped = open[0].id;
    const PayOperator handler{"D1", "P2", "E2", true};
    EXPECT_EQ(
        endMemberships(db(), handler, "T1", {stopped}, {2024, 6, 20}, false),
        kStopBeforeLastDay.arg(QStringLiteral("E3 姓名E3"), QStringLiteral("P13 岗位P13"), "2024-06-30"));
    EXPECT_EQ(endMemberships(db(), handler, "T1", {stopped}, {2024, 6, 30}, false), QString());
}

} // namespace qt_test
