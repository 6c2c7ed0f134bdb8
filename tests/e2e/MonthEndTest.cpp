// One month of a small company, end to end, through the rules the windows call: the roster of
// two teams planned for November 2026, the month's punches imported from the time-clock
// system's database file, the attendance sheet built, matched, its missed days booked as 事假,
// saved, submitted and approved; the pay sheet of the month computed from that approved
// attendance, saved, submitted and approved; then the month finished: the final income tax, the
// handler's card data, the hand-over to finance with its cost posting, the payment confirmed and
// the bank file written. The month's tax rows and the bank file's bytes equal the files kept in
// expected/, worked out by hand. Everybody's whole net goes to his card (全部入卡), so the card
// amounts reach the bank file from the pay sheet without being typed in again.
//
// The company: 生产部 (D1) and 办公室 (D2), ten employees each (1000ii, i = 1..20; 1..10 in D1
// and team A, 11..20 in D2 and team B). Everybody punches 07:55 and 17:05 on each working day,
// except 100005, who misses Wednesday 18 November, and 100015, who misses 24 and 25 November.

#include "AttendanceTypes.h"
#include "Teams.h"
#include "PayChanges.h"
#include "DbFixture.h"
#include "OrgUnits.h"
#include "OwnedRows.h"
#include "PayMembers.h"
#include "attendance/setup/MembershipRules.h"
#include "payroll/items/PayStandards.h"

#include "approval/ApprovalStepEngine.h"
#include "attendance/approval/SheetApprovalRules.h"
#include "attendance/daysheet/AttendanceSheetRules.h"
#include "attendance/daysheet/DayItemRules.h"
#include "attendance/punches/ExternalAttendanceDb.h"
#include "attendance/punches/PunchImportRules.h"
#include "core/LoginContext.h"
#include "core/Money.h"
#include "payroll/disbursement/DisbursementRules.h"
#include "payroll/finance/BankFile.h"
#include "payroll/finance/PaymentRules.h"
#include "payroll/paysheet/PayApprovalRules.h"
#include "payroll/paysheet/PaySheetRules.h"
#include "scheduling/plan/PlanRules.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

using namespace q;
using namespace q::attendance;
using namespace q::payroll;
using namespace q::scheduling;

// Readable texts in failure messages.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

const QDate kMonth(2026, 11, 1);
const QString kPeriod = QStringLiteral("202611");
const QDate kToday(2026, 12, 10); // the day the month is processed
constexpr int kPayDay = 10;
constexpr int kStaff = 20;

QString staffNo(int i)
{
    return QStringLiteral("1000%1").arg(i, 2, 10, QLatin1Char('0'));
}
QString deptOf(int i)
{
    return i <= 10 ? QStringLiteral("D1") : QStringLiteral("D2");
}
QString postOf(int i)
{
    // Each on a post of his own: a post-day has one holder.
    return QStringLiteral("%1%2")
        .arg(i <= 10 ? QStringLiteral("P1") : QStringLiteral("P2"))
        .arg(i, 2, 10, QLatin1Char('0'));
}
bool workingDay(const QDate& d)
{
    return d.dayOfWeek() <= 5;
}
// The days an employee punches nothing.
bool missed(int i, const QDate& d)
{
    return (i == 5 && d == QDate(2026, 11, 18)) ||
           (i == 15 && (d == QDate(2026, 11, 24) || d == QDate(2026, 11, 25)));
}

class MonthEnd : public qt_test::DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        organisation();
        teams();
        attendanceSettings();
        paySettings();
    }

    // Departments, posts (the workers', the attendance clerk's, the payroll clerk's and the
    // manager who approves both sheets) and the twenty employees with their posts.
    void organisation()
    {
        qt_test::addDepartment(db(), {"D1", "生产部"});
        qt_test::addDepartment(db(), {"D2", "办公室"});
        for (const auto& [code, name, dept] :
             {std::tuple{"PK", "考勤员", "D1"}, {"PH", "工资专员", "D2"}, {"PM", "经理", "D2"}})
            qt_test::addPost(db(), {.code = QString::fromUtf8(code),
                                    .dept = QString::fromUtf8(dept),
                                    .name = QString::fromUtf8(name)});
        for (int i = 1; i <= kStaff; ++i) {
            qt_test::addPost(db(), {.code = postOf(i),
                                    .dept = deptOf(i),
                                    .name = i <= 10 ? QStringLiteral("操作工") : QStringLiteral("文员")});
            qt_test::newRecord(db(), staffNo(i), {"姓名", "员工类别", "岗位编号", "参加工作日期"},
                               {QStringLiteral("员工%1").arg(i), "正式工", postOf(i), QDate(2015, 3, 1)});
            qt_test::holdPost(db(), postOf(i), staffNo(i), true, QDate(2020, 1, 1));
        }
    }

    // Team category C1 of 生产部 with teams A (D1's ten) and B (D2's ten) on one day slot.
    void teams()
    {
        qt_test::teamCategory(db(), "C1", "白班", "D1");
        for (const char* code : {"A", "B"}) {
            const bool a = code[0] == 'A';
            const int id = qt_test::addTeam(db(), {"C1", code, QString(code) + QStringLiteral("组"), a ? 0 : 3,
                                                   QStringLiteral("10")});
            std::vector<q::scheduling::NewMember> members;
            for (int i = a ? 1 : 11, last = i + 9; i <= last; ++i)
                members.push_back({staffNo(i), postOf(i)});
            qt_test::joinTeam(db(), id, members, QDate(2020, 1, 1));
        }
        qt_test::teamSlot(db(), "C1", QTime(8, 0), QTime(17, 0), 0, 2, QDateTime(QDate(2020, 1, 1), QTime(9, 0)));
    }

    // The attendance type of both departments with its members, the month's weekends, the
    // item 事假 in hours, and its one approval step (the manager).
    void attendanceSettings()
    {
        groupId = qt_test::attendanceType(db(), {"K1", "全厂", "D1 生产部"});
        sql("INSERT INTO 考勤人员设置 (考勤ID, 岗位编号, 开始日期) VALUES (?, 'PK', ?)",
            {groupId, QDate(2024, 1, 1)});
        for (int i = 1; i <= kStaff; ++i)
            EXPECT_EQ(q::attendance::addMembership(db(), {groupId, deptOf(i), postOf(i), staffNo(i),
                                                          QStringLiteral("主要岗位"), QDate(2024, 1, 1)}),
                      QString());
        for (QDate d = kMonth; d.month() == kMonth.month(); d = d.addDays(1))
            if (!workingDay(d))
                sql("INSERT INTO 年度假期设置 (年月, 日期, 类型) VALUES (202611, ?, '双休日')", {d.day()});
        sql("INSERT INTO 考勤类别 (考勤类别编号, 类别, 扣减) VALUES ('A', '缺勤', 1)");
        sql("INSERT INTO 考勤项目 (考勤项目编号, 考勤项目, 考勤方式, 考勤类别) VALUES ('01', '事假', '小时', "
            "'A')");
        sql("INSERT INTO 考勤表审批路径设置 (考勤ID, 序号, 部门编号, 岗位编号) VALUES (?, 1, 'D2', 'PM')",
            {groupId});
    }

    // Pay-sheet type T1 with every employee on structure S01: 基本工资 A01, 事假扣款 A02 (25 per hour
    // of 事假 from the approved attendance), 岗位津贴 F01 = A01 × 0.15 and the income tax T01; its
    // path is the manager.
    void paySettings()
    {
        sql("INSERT INTO 工资单类型 (类型编号, 类型名称, 部门编号) VALUES ('T1', '月薪', 'D2')");
        sql("INSERT INTO 工资审批路径 (工资单类别编号, 审批环节序号, 部门代号, 岗位代号) VALUES ('T1', 1, "
            "'D2', 'PM')");
        sql("INSERT INTO 工资结构 (结构编号, 结构名称) VALUES ('S01', '月薪制')");
        sql("INSERT INTO 工资项目对应考勤项目 (结构编号, 工资项目编号, 考勤项目编号, 设定公式, 精度) VALUES "
            "('S01', 'A02', '01', '25', '分')");
        sql("UPDATE 系统设置表 SET 值 = 'T01' WHERE 名称 = '个调税对应工资项目编号'");
        sql("UPDATE 系统设置表 SET 值 = '5000' WHERE 名称 = '起征基数'");
        const struct
        {
            int from, to, rate, quick;
        } brackets[] = {{0, 3000, 3, 0}, {3000, 12000, 10, 210}, {12000, 1000000, 20, 1410}};
        for (const auto& b : brackets)
            sql("INSERT INTO 所得税设置 (基数开始值, 基数结束值, 适用税率, 速算扣除数) VALUES (?, ?, ?, ?)",
                {QVariant::fromValue(Money::whole(b.from)), QVariant::fromValue(Money::whole(b.to)),
                 QVariant::fromValue(Decimal::whole(b.rate)), QVariant::fromValue(Money::whole(b.quick))});
        for (int i = 1; i <= kStaff; ++i) {
            const qint64 m = qt_test::joinPayType(db(), {.staffNo = staffNo(i),
                                                         .department = deptOf(i),
                                                         .post = postOf(i),
                                                         .start = QDate(2024, 1, 1),
                                                         .structure = "S01 月薪制",
                                                         .tax = true,
                                                         .card = QStringLiteral("6222") + staffNo(i),
                                                         .toCard = "0",
                                                         .allToCard = true});
            // code, amount, flags (g 应发, d 扣项, t 计税), formula, order
            standard(m, "A01", QString::number(4000 + 150 * i), "gt", {}, 1);
            standard(m, "A02", "0", "dt", {}, 2);
            standard(m, "F01", "0", "gt", QStringLiteral("[A01]*0.15"), 3);
            standard(m, "T01", "0", "d", {}, 4);
        }
    }
    void standard(qint64 membership, const char* code, const QString& amount, const QString& flags,
                  const QVariant& formula, int order)
    {
        // Through the standards' owner, as the pay windows set an item from its month on.
        q::payroll::PayStandard s;
        s.membershipId = membership;
        s.staffNo =
            db().scalar("SELECT 员工编号 FROM 工资单类型对应员工 WHERE 对应ID = ?", {membership}).toString();
        s.itemCode = QString(code);
        s.itemName = QStringLiteral("项目") + code;
        s.amount = *Money::parse(amount);
        s.month = QStringLiteral("202401");
        s.payDay = kPayDay;
        s.taxable = flags.contains('t');
        s.shown = true;
        s.gross = flags.contains('g');
        s.deduction = flags.contains('d');
        s.formula = formula.toString();
        s.precision = QStringLiteral("分");
        s.order = order;
        ASSERT_EQ(q::payroll::setStandardFrom(db(), qt_test::payChange(db(), membership, s.month), s), QString());
    }

    // The time-clock system's database file, as that system keeps it.
    QString punchFile(const QTemporaryDir& dir)
    {
        const QString file = dir.filePath(QStringLiteral("HWATT.db"));
        {
            QSqlDatabase d =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("time_clock"));
            d.setDatabaseName(file);
            EXPECT_TRUE(d.open());
            QSqlQuery q(d);
            for (const char* ddl :
                 {"CREATE TABLE KQZ_Brch (BrchID TEXT, BrchName TEXT)",
                  "CREATE TABLE KQZ_Employee (EmployeeID INTEGER, EmployeeCode TEXT, EmployeeName "
                  "TEXT, BrchID TEXT)",
                  "CREATE TABLE KQZ_Card (CardID INTEGER, EmployeeID INTEGER, CardTime TEXT)",
                  "INSERT INTO KQZ_Brch VALUES ('1', '生产部'), ('2', '办公室')"})
                EXPECT_TRUE(q.exec(QString::fromUtf8(ddl)));
            d.transaction();
            int card = 0;
            for (int i = 1; i <= kStaff; ++i) {
                q.prepare(QStringLiteral("INSERT INTO KQZ_Employee VALUES (?, ?, ?, ?)"));
                q.addBindValue(i);
                q.addBindValue(staffNo(i));
                q.addBindValue(QStringLiteral("员工%1").arg(i));
                q.addBindValue(i <= 10 ? QStringLiteral("1") : QStringLiteral("2"));
                EXPECT_TRUE(q.exec());
                for (QDate day = kMonth; day.month() == kMonth.month(); day = day.addDays(1)) {
                    if (!workingDay(day) || missed(i, day))
                        continue;
                    for (const QTime& t : {QTime(7, 55), QTime(17, 5)}) {
                        q.prepare(QStringLiteral("INSERT INTO KQZ_Card VALUES (?, ?, ?)"));
                        q.addBindValue(++card);
                        q.addBindValue(i);
                        q.addBindValue(QDateTime(day, t).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
                        EXPECT_TRUE(q.exec());
                    }
                }
            }
            d.commit();
            d.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("time_clock"));
        return file;
    }

    // ---- the month, step by step, as the windows' rules do it

    // The team plan: both teams on the day slot on every working day; saved into the roster.
    void planTheRoster()
    {
        PlanModel plan = loadMonthPlan(db(), QStringLiteral("C1"), kMonth);
        ASSERT_EQ(plan.rowCount(), 2);
        for (int r = 0; r < plan.rowCount(); ++r)
            for (int day = 1; day <= plan.days(); ++day)
                if (workingDay(plan.date(day))) {
                    ASSERT_EQ(plan.click(r, day), QString()) << r << "/" << day;
                }
        ASSERT_EQ(saveMonthPlan(db(), QStringLiteral("C1"), plan), QString());
    }

    // Each department's punches of the month, read from the time clock's file.
    void importThePunches(const QString& file)
    {
        ExternalAttendanceSettings where;
        where.database = file;
        Db clock(QStringLiteral("time_clock_read"));
        openExternalAttendanceDb(clock, where);
        const QDateTime start(kMonth, QTime(0, 0)), end(kMonth.addMonths(1).addDays(-1), QTime(23, 59, 59));
        for (const QString& dept : {QStringLiteral("生产部"), QStringLiteral("办公室")}) {
            ExternalRead read = readExternalPunches(clock, dept, start, end, true);
            ASSERT_TRUE(read.departmentFound);
            ASSERT_EQ(checkStaffCodes(db(), read.entries), 10);
            const ImportedPunches done = importPunches(db(), read.entries, read.punches, start, end);
            EXPECT_EQ(done.unreadable, 0);
        }
        clock.close();
    }

    // The clerk's sheet: built, matched, each missed day booked as 8 hours of 事假 and marked
    // processed, saved, submitted and approved by the manager.
    QString attendanceSheet()
    {
        login().OperatorDeptCode = QStringLiteral("D1");
        login().OperatorPostCode = QStringLiteral("PK");
        attendance::SheetModel m = attendance::buildSheet(db(), {groupId, kMonth, 0, 1}).model;
        EXPECT_EQ(m.rowCount(), kStaff);
        const attendance::SaveContext clerk{QStringLiteral("D1"), QStringLiteral("王考勤")};
        EXPECT_EQ(attendance::saveSheet(db(), m, clerk, {}).refusal, QString());
        EXPECT_EQ(attendance::runMatching(db(), m, MatchScope::All, PunchTolerances::fromStored(5, 5, 1, 1), kToday),
                  kStaff * kMonth.daysInMonth());
        int booked = 0;
        for (int r = 0; r < m.rowCount(); ++r) {
            for (const attendance::DayRecord& d : m.rows[static_cast<size_t>(r)].days) {
                if (d.dayState == kDayNormal)
                    continue;
                EXPECT_EQ(d.dayState, kDayNoPunch) << m.rows[static_cast<size_t>(r)].staffNo.toStdString();
                attendance::SaveItemRequest item;
                item.resultId = d.resultId;
                item.entry = QStringLiteral("01 事假");
                item.quantityText = QStringLiteral("8");
                item.unit = QStringLiteral("小时");
                item.sheet = attendance::sheetRefOf(m);
                item.issuer = clerk.operatorName;
                item.now = QDateTime(kToday, QTime(9, 0));
                EXPECT_EQ(attendance::saveDayItem(db(), item), QString());
                EXPECT_EQ(attendance::confirmDays(db(), attendance::sheetRefOf(m), d.resultId, {}).size(), 1u);
                ++booked;
            }
            attendance::refreshRowTotals(db(), m, r);
        }
        EXPECT_EQ(booked, 3);
        const RowStamp stamp = attendance::stampSheet(db(), m.sheetId);
        EXPECT_EQ(attendance::saveSheet(db(), m, clerk, stamp).refusal, QString());
        attendance::loadDayResults(db(), m);
        EXPECT_FALSE(attendance::hasUnprocessedAbnormalDays(m));
        EXPECT_EQ(attendance::submitSheet(db(), m.sheetId, {groupId, false, QStringLiteral("D1"), m.period},
                                   QDateTime(kToday, QTime(10, 0))),
                  QString());
        const qint64 step = db().scalar("SELECT ID FROM 考勤表审批 WHERE 考勤表编号 = ? AND 审批日期 IS NULL",
                                        {m.sheetNumber})
                                .toLongLong();
        const attendance::DecisionResult decided =
            attendance::agreeSheet(db(), {m.sheetId, step, QStringLiteral("同意"), QStringLiteral("D2"),
                                   QStringLiteral("PM"), QStringLiteral("李经理"), kToday});
        EXPECT_EQ(decided.outcome, attendance::Outcome::Approved) << decided.refusal.toStdString();
        return m.sheetNumber;
    }

    // The payroll clerk's sheet of the month and pay day: built from the pay settings and the
    // approved attendance, computed, saved (with the tax estimate), submitted and approved.
    QString paySheet()
    {
        payroll::paysheet::PaySheet s =
            payroll::paysheet::buildPaySheet(db(), {QStringLiteral("T1"), kPeriod, kPayDay});
        EXPECT_EQ(s.size(), kStaff);
        payroll::paysheet::computeSheet(s);
        const payroll::paysheet::SaveResult saved = payroll::paysheet::savePaySheet(
            db(), s, {payroll::paysheet::SaveMode::AddNew, {}, QStringLiteral("十一月工资"), {}});
        EXPECT_EQ(saved.refusal, QString());
        EXPECT_EQ(saved.taxMessage, QString());
        approval::AgreeingAsker asker;
        approval::ApprovalStepEngine clerk(
            db(), payroll::paysheet::paySheetApprovalFlow(),
            {QStringLiteral("赵专员"), QStringLiteral("D2"), QStringLiteral("办公室"), QStringLiteral("PH")},
            asker, QDateTime(kToday, QTime(14, 0)));
        approval::SubmitInput in;
        in.requestKey = saved.number;
        EXPECT_EQ(clerk.submit(in).outcome, approval::Outcome::Submitted);
        approval::ApprovalStepEngine manager(
            db(), payroll::paysheet::paySheetApprovalFlow(),
            {QStringLiteral("李经理"), QStringLiteral("D2"), QStringLiteral("办公室"), QStringLiteral("PM")},
            asker, QDateTime(kToday, QTime(15, 0)));
        const std::optional<approval::StepRef> step = manager.currentStep(saved.number);
        EXPECT_TRUE(step.has_value());
        if (step) {
            EXPECT_EQ(manager.decide(*step, true, QStringLiteral("同意发放")).outcome,
                      approval::Outcome::Approved);
        }
        return saved.number;
    }

    // What follows the approved pay sheet: the final income tax, the sheet handed over to finance
    // with its personnel cost posted, the payment confirmed and the bank file written into `out`.
    // Returns the month's tax rows as "staff income taxable rate quick tax" lines.
    QStringList finishTheMonth(Db& db, const QString& paySheetNumber, const QString& out)
    {
        // Everybody's whole net goes to his card (全部入卡): the disbursement shows it under 入卡金额
        // as the pay sheet did, before the final tax and after it, and nobody has to type it in.
        const auto cardsAreTheNets = [&](const char* when) {
            const payroll::disbursement::SheetRecords shown = payroll::disbursement::loadSheetRecords(db, paySheetNumber);
            EXPECT_EQ(shown.records.size(), size_t(kStaff));
            for (const payroll::disbursement::PayRecord& r : shown.records)
                EXPECT_EQ(r.card, r.net) << r.staffNo.toStdString() << " " << when;
            return shown;
        };
        cardsAreTheNets("as the pay sheet stored it");
        const payroll::disbursement::FinalTax tax = payroll::disbursement::saveFinalTax(db, paySheetNumber, kToday);
        EXPECT_EQ(tax.refusal, QString());
        const payroll::disbursement::SheetRecords shown = cardsAreTheNets("after the final tax");
        // The handler's card data: 500.00 of 100020's net sent to the labour agency's account, the
        // rest to his card.
        std::vector<payroll::disbursement::CardEntry> cards;
        for (const payroll::disbursement::PayRecord& r : shown.records) {
            if (r.staffNo != QStringLiteral("100020"))
                continue;
            cards.push_back({r.rowId, r.membershipId, r.net - Money::whole(500), Money::whole(500), r.cardNo,
                             QStringLiteral("远航人力"), QStringLiteral("955800001")});
        }
        EXPECT_EQ(payroll::disbursement::saveCardEntries(db, paySheetNumber, cards, false), QString());
        const payroll::disbursement::PaymentConfirmation handed =
            payroll::disbursement::confirmPayment(db, paySheetNumber, QDateTime(kToday, QTime(16, 0)));
        EXPECT_EQ(handed.refusal, QString());

        const PaymentLists lists = buildPaymentLists(db, {paySheetNumber});
        const q::payroll::PaymentConfirmation paid = q::payroll::confirmPayment(db, {paySheetNumber}, QStringLiteral("钱出纳"), kToday);
        EXPECT_EQ(paid.refusal, QString());
        sql("INSERT INTO 银行入卡文件格式 (银行, 头文件格式, 分隔符, 合并生成, 置顶, 保留小数, 头金额格式, 日期格式, "
            "总数格式, 数据格式, 数据分隔符, 金额格式, 数据保留小数, 数据后缀) VALUES ('工商银行', 'H|总数|日期|金额', "
            "'|', 1, 1, 1, '0.00', 'yyyymmdd', '000000', '卡号,姓名,金额', ',', '0.00', 1, '.txt')");
        const qint64 bank = db.scalar("SELECT MAX(ID) FROM 银行入卡文件格式").toLongLong();
        const BankFileWrite written = writeBankFile(db, bank, bankCardList(lists), kToday, out,
                                                    [](const QString&) { return true; });
        EXPECT_TRUE(written.written) << written.failure.toStdString();

        QStringList rows;
        Query q(db, "SELECT 员工编号, 收入合计, 应纳税所得额, 税率, 速算扣除数, 金额 FROM 员工个人所得税 "
                    "WHERE 月份 = ? ORDER BY 员工编号",
                {kPeriod});
        while (q.next())
            rows << QStringList{q.str(0), q.money(1).toString(2), q.money(2).toString(2), q.decimal(3).toString(),
                                q.money(4).toString(2), q.money(5).toString(2)}
                        .join(u' ');
        return rows;
    }

    // The stored amounts of a member: A01 F01 A02 T01 应发 实发, two decimals each.
    QStringList storedAmounts(const QString& number, const QString& staff)
    {
        QStringList out;
        for (const char* code : {"A01", "F01", "A02", "T01"}) {
            Query q(db(),
                    "SELECT I.金额 FROM 工资单项目明细 I JOIN 工资单明细 R ON I.明细ID = R.明细ID "
                    "WHERE R.工资单编号 = ? AND R.员工编号 = ? AND I.工资项目编号 = ?",
                    {number, staff, QString(code)});
            out << (q.next() ? q.money(0).toString(2) : QStringLiteral("missing"));
        }
        Query r(db(), "SELECT 应发金额, 实发金额 FROM 工资单明细 WHERE 工资单编号 = ? AND 员工编号 = ?",
                {number, staff});
        if (r.next())
            out << r.money(0).toString(2) << r.money(1).toString(2);
        return out;
    }

    // The data lines of an expected file: comments and blank lines left out, blanks between
    // fields made one.
    static QStringList expectedLines(const QString& name)
    {
        QFile f(QStringLiteral(E2E_EXPECTED_DIR "/") + name);
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            return {QStringLiteral("<missing ") + name + u'>'};
        QStringList out;
        for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n')) {
            const QString t = line.simplified();
            if (!t.isEmpty() && !t.startsWith(u'#'))
                out << t;
        }
        return out;
    }
    static QByteArray fileBytes(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    qint64 groupId = 0;
};

TEST_F(MonthEnd, AMonthFromTheRosterToTheBankFile)
{
    planTheRoster();
    // 21 working days of November for twenty employees.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM 员工工作时间表 WHERE 日期 LIKE '202611%'").toInt(),
              21 * kStaff);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    importThePunches(punchFile(dir));
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM 考勤机数据").toInt(), (21 * kStaff - 3) * 2);

    const QString attendance = attendanceSheet();
    EXPECT_EQ(db().scalar("SELECT 审批通过 FROM 考勤表 WHERE 考勤表编号 = ?", {attendance}).toInt(), 1);

    const QString pay = paySheet();
    EXPECT_EQ(payroll::paysheet::storedSheetState(db(), pay), payroll::paysheet::kApproved);

    QFile expected(QStringLiteral(E2E_EXPECTED_DIR "/month_end_pay.txt"));
    ASSERT_TRUE(expected.open(QIODevice::ReadOnly | QIODevice::Text));
    QTextStream in(&expected);
    int checked = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const QString staff = fields.takeFirst();
        EXPECT_EQ(storedAmounts(pay, staff), fields) << staff.toStdString();
        ++checked;
    }
    EXPECT_EQ(checked, 4);

    // The month's tax rows and the bank file, as kept beside the test.
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    const QStringList taxRows = finishTheMonth(db(), pay, out.filePath(QStringLiteral("十一月工资")));
    EXPECT_EQ(taxRows, expectedLines(QStringLiteral("month_end_tax.txt")));
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), QStringList{QStringLiteral("十一月工资.txt")});
    EXPECT_EQ(fileBytes(out.filePath(QStringLiteral("十一月工资.txt"))),
              fileBytes(QStringLiteral(E2E_EXPECTED_DIR "/month_end_bank.txt")));
    // The handover posted the sheet to finance, and finance paid it: card and transfer, no cash.
    EXPECT_FALSE(db().scalar("SELECT 提交财务日期 FROM 工资单 WHERE 工资单编号 = ?", {pay}).isNull());
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM 工资支付入卡表").toInt(), kStaff);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM 工资支付现金表").toInt(), 0);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM 工资支付划账表").toInt(), 1);
}

} // namespace
