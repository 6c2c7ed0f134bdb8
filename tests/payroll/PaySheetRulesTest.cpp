// The pay sheet and the database: building a sheet from the pay settings and approved
// attendance, saving it in its three ways, loading it, deleting it, refusing writes on a
// submitted sheet, one sheet per batch when two handlers save at once, and kept corrections.

#include "Categories.h"
#include "OrgUnits.h"
#include "OwnedRows.h"
#include "PayMembers.h"
#include "PaySheets.h"
#include "PayTypes.h"
#include "PayrollFixture.h"
#include "TaxSettings.h"

#include "core/LoginContext.h"
#include "core/RowCheck.h"
#include "core/Schema.h"
#include "core/SchemaBundle.h"
#include "payroll/bonus/BudgetAccounts.h"
#include "payroll/disbursement/DisbursementRules.h"
#include "payroll/finance/PaymentRules.h"
#include "payroll/items/AttendanceMappingRules.h"
#include "payroll/items/PayMemberships.h"
#include "payroll/paysettings/DailyWageRules.h"
#include "payroll/paysheet/PaySheetRules.h"
#include "payroll/structures/StructureRules.h"
#include "personnel/settings/EmployeeCategories.h"

#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <thread>

using namespace q;
using namespace q::payroll::paysheet;
using namespace q::payroll;

namespace {

const QDate kToday(2024, 7, 10);

class PaySheetRules : public qt_test::PayrollTest
{
protected:
    void SetUp() override
    {
        PayrollTest::SetUp();
        qt_test::addDepartment(db(), {"D1", "财务部"});
        post("P1", "会计");
        qt_test::addCategory(db(), "C1", "正式工");
        qt_test::payType(db(), "T1", "月薪");
        ASSERT_EQ(addPayStructure(db(), "S01", "基本", {}, "1800"), QString());
        qt_test::taxItem(db(), "T01");
        qt_test::taxAllowance(db(), kTaxAllowanceSetting, "3500");
        qt_test::taxAllowance(db(), kForeignTaxAllowanceSetting, "4800");
        qt_test::taxBracket(db(), TaxGroup::Residents, "0", "100000", "10");
        qt_test::taxBracket(db(), TaxGroup::Foreigners, "0", "100000", "20");
    }

    // A post of D1, as the post register adds it.
    void post(const QString& code, const QString& name, const QString& category = QStringLiteral("K1"))
    {
        qt_test::addPost(db(), {.code = code, .dept = "D1", .name = name, .category = category});
    }

    // An employee and his membership of type T1 (on P1 of D1 unless told), with 100000 to his
    // card, set up through the pay settings' rules; returns the membership's 对应ID.
    qint64 member(const QString& staffNo, const QVariant& start, const QVariant& end, bool foreign = false,
                  const QVariant& structure = QStringLiteral("S01 基本"), const QString& post = "P1",
                  bool tax = false, const QString& dept = "D1")
    {
        if (!db().exists("SELECT 1 FROM 员工档案 WHERE 工号 = ?", {staffNo}))
            qt_test::newRecord(db(), staffNo, {"姓名", "外籍", "参加工作日期"},
                               {QStringLiteral("员工") + staffNo, foreign ? 1 : 0, QDate(2010, 3, 1)});
        qt_test::PayMember m;
        m.staffNo = staffNo;
        m.department = dept;
        m.post = post;
        m.start = start.toDate();
        m.end = end.isNull() ? QDate() : end.toDate();
        m.structure = structure.toString();
        m.tax = tax;
        m.card = QStringLiteral("62") + staffNo;
        m.toCard = QStringLiteral("100000");
        return qt_test::joinPayType(db(), m);
    }
    // The membership's card and transfer saved in the detail as the handler saves them (its card
    // as member() gives it, unless all of the net goes to the card).
    void bank(qint64 membership, bool tax, const QString& toCard, bool allToCard = false,
              const QString& transfer = {}, const QString& account = {}, const QString& unit = {})
    {
        q::payroll::BankInput in;
        in.card = QStringLiteral("62") +
                  value("SELECT 员工编号 FROM 工资单类型对应员工 WHERE 对应ID = ?", {membership}).toString();
        in.toCard = toCard;
        in.allToCard = allToCard;
        in.transfer = transfer;
        in.account = account;
        in.unit = unit;
        in.tax = tax;
        ASSERT_EQ(q::payroll::saveMembershipBank(db(), qt_test::anyPayHandler(), q::payroll::seeMembership(db(), membership),
                                                 in, true),
                  QString());
    }

    void standard(qint64 membership, const QString& code, int amount, const QString& flags,
                  const QVariant& order, const QString& since = QStringLiteral("202401"),
                  const QVariant& end = QVariant(), int payDay = 1, const QVariant& formula = QVariant())
    {
        // Through the standards' owner, as the pay windows set an item: from its month on, then
        // ended when an end is given.
        q::payroll::PayStandard s;
        s.membershipId = membership;
        s.staffNo = q::payroll::payMembership(db(), membership)->staffNo;
        s.itemCode = code;
        s.itemName = QStringLiteral("项目") + code;
        s.amount = Money::whole(amount);
        s.month = since;
        s.payDay = payDay;
        s.taxable = flags.contains('t');
        s.shown = true;
        s.gross = flags.contains('g');
        s.deduction = flags.contains('d');
        s.formula = formula.toString();
        s.precision = QStringLiteral("分");
        if (!order.isNull())
            s.order = order.toInt();
        const q::payroll::PayChange change = qt_test::payChange(
            db(), membership, end.isNull() ? since : std::min(since, q::monthKey(end.toDate())));
        ASSERT_EQ(q::payroll::setStandardFrom(db(), change, s), QString());
        if (!end.isNull())
            q::payroll::endStandardsFrom(db(), change, end.toDate(), {code});
    }

    // A line of the structure paid on the pay day.
    // The structure's line of A01 paid on `payDay`, added and saved as the structure window's grid
    // does it.
    void structureLine(const QString& structureCode, int payDay)
    {
        const qint64 id = value("SELECT ID FROM 工资结构 WHERE 结构编号 = ?", {structureCode}).toLongLong();
        ASSERT_EQ(addStructureLine(db(), id, {"A01", "项目A01"}, 1, nullptr), QString());
        std::vector<StructureLine> lines = structureLines(db(), id);
        for (StructureLine& line : lines)
            line.payDay = payDay;
        ASSERT_EQ(saveStructureLines(db(), id, lines), QString());
    }

    // An attendance sheet of June (of its own attendance type) with one record of item 0001 for
    // the employee.
    void attendance(const QString& number, const QString& staffNo, int days, bool approved)
    {
        attendanceSheet(number, staffNo, QStringLiteral("202406"), days, approved);
    }

    // Two members with a base pay, a mapped overtime item, a formula and the tax item.
    void twoMembers()
    {
        const qint64 a = member("001", QDate(2024, 1, 1), QVariant());
        const qint64 b = member("002", QDate(2024, 1, 1), QVariant(), true);
        for (qint64 m : {a, b}) {
            standard(m, "A01", 5000, "gt", 1);
            standard(m, "A02", 0, "gt", 2);
            standard(m, "F01", 0, "g", 3, "202401", QVariant(), 1, QStringLiteral("[A01]*0.1"));
            standard(m, "T01", 0, "d", 4);
        }
        sql("INSERT INTO 工资项目对应考勤项目 (结构编号, 工资项目编号, 考勤项目编号, 设定公式, 精度) "
            "VALUES ('S01', 'A02', '0001', '100', '分')");
        attendance("00000001", "001", 2, true);
    }

    PaySheet built(Db& on)
    {
        PaySheet s = buildPaySheet(on, {QStringLiteral("T1"), QStringLiteral("202406"), 1});
        computeSheet(s);
        return s;
    }
    PaySheet built() { return built(db()); }

    const Member& memberOf(const PaySheet& s, const QString& staffNo)
    {
        for (const Member& m : s.members)
            if (m.staffNo == staffNo)
                return m;
        throw std::runtime_error("no such member");
    }
    Money amountOf(const PaySheet& s, const QString& staffNo, const QString& code)
    {
        for (int m = 0; m < s.size(); ++m)
            if (s.members[static_cast<size_t>(m)].staffNo == staffNo)
                for (const auto& e : s.record(m).items)
                    if (e.code == code)
                        return e.amount;
        throw std::runtime_error("no such item");
    }
    Money storedMoney(const QString& select, const std::vector<QVariant>& params)
    {
        Query q(db(), select, params);
        EXPECT_TRUE(q.next());
        return q.money(0);
    }
    // The stored amount of a member's base pay A01.
    Money baseAmount(const QString& staffNo)
    {
        return storedMoney("SELECT 金额 FROM 工资单项目明细 WHERE 员工编号 = ? AND 工资项目编号 = 'A01'",
                           {staffNo});
    }
    // The saved sheet taken on to `stage` through its approval flow (one step, at D1's P1).
    void takeTo(const QString& number, qt_test::PaySheetStage stage)
    {
        EXPECT_EQ(qt_test::paySheetTo(db(), number, stage, QDateTime(QDate(2024, 7, 2), QTime(9, 0)), {"D1", "P1"}),
                  QString());
    }
};

TEST_F(PaySheetRules, MembersOfTheMonthWithTheStandardsOfThePayDayInForce)
{
    struct Case
    {
        const char* staffNo;
        QVariant start, end, structure;
        bool onSheet;
    } cases[] = {
        {"101", QDate(2024, 1, 1), QVariant(), QStringLiteral("S01 基本"), true},
        {"102", QDate(2024, 1, 1), QDate(2024, 6, 3), QStringLiteral("S01 基本"), true}, // ended in the month
        {"103", QDate(2024, 1, 1), QDate(2024, 5, 31), QStringLiteral("S01 基本"), false}, // ended before it
        {"104", QDate(2024, 7, 1), QVariant(), QStringLiteral("S01 基本"), false},         // starts after it
        {"105", QDate(2024, 1, 1), QVariant(), QVariant(), false},                         // no structure
    };
    for (const Case& c : cases) {
        const qint64 m = member(c.staffNo, c.start, c.end, false, c.structure);
        standard(m, "A01", 1000, "g", 1);
    }
    const qint64 m = member("106", QDate(2024, 1, 1), QVariant());
    standard(m, "A01", 1000, "g", 1, "202406");                    // in force from the month
    standard(m, "A02", 2000, "g", 2, "202401", QDate(2024, 6, 1)); // ended in the month
    standard(m, "A03", 3000, "g", 3, "202407");                    // from a later month
    standard(m, "A04", 4000, "g", 4, "202401", QVariant(), 15);    // another pay day
    standard(m, "A05", 5, "g", 0, "202401", QDate(2024, 7, 1));    // ends after the month, first

    const PaySheet s = built();
    QStringList onSheet;
    for (const Member& p : s.members)
        onSheet << p.staffNo;
    EXPECT_EQ(onSheet, QStringList({"101", "102", "106"}));
    const PaySheet& sheet = s;
    const auto& items = sheet.record(2).items;
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].code, "A05");
    EXPECT_EQ(items[1].code, "A01");
    EXPECT_EQ(memberOf(s, "106").gross, Money::whole(1005));
    EXPECT_EQ(s.context.payMonth, 6);
}

// A member's items come in 顺序, equal places in the order they were set, unplaced items last;
// another member's standards set in between change nothing.
TEST_F(PaySheetRules, ItemsComeInTheirPlacesWithUnplacedItemsLast)
{
    const qint64 first = member("101", QDate(2024, 1, 1), QVariant());
    const qint64 second = member("102", QDate(2024, 1, 1), QVariant());
    standard(first, "A01", 1, "g", QVariant());
    standard(second, "B01", 1, "g", 2);
    standard(first, "A02", 2, "g", 2);
    standard(first, "A03", 3, "g", 1);
    standard(second, "B02", 1, "g", QVariant());
    standard(first, "A04", 4, "g", 2);
    standard(second, "B03", 1, "g", 1);
    standard(first, "A05", 5, "g", -1);

    const PaySheet s = built();
    auto codes = [&](const QString& staffNo) {
        QStringList out;
        for (int m = 0; m < s.size(); ++m)
            if (s.members[size_t(m)].staffNo == staffNo)
                for (const auto& e : s.record(m).items)
                    out << e.code;
        return out;
    };
    EXPECT_EQ(codes("101"), QStringList({"A05", "A03", "A02", "A04", "A01"}));
    EXPECT_EQ(codes("102"), QStringList({"B03", "B01", "B02"}));
}

TEST_F(PaySheetRules, OnlyApprovedAttendanceOfTheMonthIsMapped)
{
    structureLine("S01", 1); // before its members: the window adds no line to a structure in use
    twoMembers();
    attendance("00000002", "001", 5, false);  // not approved
    attendance("00000003", " 002 ", 1, true); // blanks around the staff number
    const PaySheet s = built();
    EXPECT_EQ(amountOf(s, "001", "A02"), Money::whole(200));
    EXPECT_EQ(amountOf(s, "002", "A02"), Money::whole(100));
    EXPECT_EQ(amountOf(s, "001", "F01"), Money::whole(500));
    // Personnel parameters: the structure's minimum pay and the years since starting work.
    const payroll::formula::PersonParams* p = s.context.paramsOf("001");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->minimumWage, "1800");
    EXPECT_EQ(p->workYears, Decimal::whole(14));

    // 司龄 counts month boundaries to the sheet's month, whatever its pay day.
    sql("UPDATE 员工档案 SET 入职日期 = ? WHERE 工号 = '001'", {QDate(2024, 5, 31)});
    PaySheet lateBatch;
    lateBatch.typeCode = "T1";
    lateBatch.period = "202406";
    lateBatch.payDay = 31;
    loadParamsAndAttendance(db(), lateBatch);
    ASSERT_NE(lateBatch.context.paramsOf("001"), nullptr);
    EXPECT_EQ(lateBatch.context.paramsOf("001")->seniorityMonths, Decimal::whole(1));
}

// 工龄 and 年龄 count calendar years and 司龄 months to the month the sheet pays, whenever it is
// built or fetched again: started work on 1 March 2010, a fifth of A01 once 工龄 is over 14, else a
// tenth. A record without 入职日期 has 司龄 0, not a count from today.
TEST_F(PaySheetRules, SeniorityAndAgeCountToThePayMonthWheneverTheSheetIsBuilt)
{
    const qint64 m = member("001", QDate(2024, 1, 1), QVariant());
    sql("UPDATE 员工档案 SET 出生日期 = ?, 入职日期 = NULL WHERE 工号 = '001'", {QDate(1990, 12, 1)});
    standard(m, "A01", 5000, "gt", 1);
    standard(m, "F01", 0, "g", 2, "202401", QVariant(), 1,
             QStringLiteral("if {工龄}>14 then\n[A01]*0.2\nelse\n[A01]*0.1\nend"));
    const struct
    {
        const char* period;
        int workYears, age;
        const char* f01;
    } cases[] = {{"202406", 14, 34, "500.00"}, {"202501", 15, 35, "1000.00"}};
    for (const auto& c : cases) {
        PaySheet s = buildPaySheet(db(), {"T1", c.period, 1});
        computeSheet(s);
        const payroll::formula::PersonParams* p = s.context.paramsOf("001");
        ASSERT_NE(p, nullptr) << c.period;
        EXPECT_EQ(p->workYears, Decimal::whole(c.workYears)) << c.period;
        EXPECT_EQ(p->age, Decimal::whole(c.age)) << c.period;
        EXPECT_EQ(p->seniorityMonths, Decimal::whole(0)) << c.period;
        EXPECT_EQ(amountOf(s, "001", "F01").toString(2), c.f01) << c.period;
    }
}

TEST_F(PaySheetRules, MembersByStructureThenDepartmentsWithShorterCodesFirst)
{
    qt_test::addDepartment(db(), {"D2", "人事部"});
    qt_test::addDepartment(db(), {"D10", "销售部"});
    const struct
    {
        const char* staffNo;
        const char* dept;
        const char* structure;
    } members[] = {{"301", "D10", "S01 基本"},
                   {"302", "D2", "S01 基本"},
                   {"303", "D1", "S02 其他"},
                   {"304", "D1", "S01 基本"}};
    for (const auto& m : members) {
        member(m.staffNo, QDate(2024, 1, 1), QVariant(), false, QString::fromUtf8(m.structure), "P1", false,
               QString::fromUtf8(m.dept));
    }
    QStringList order;
    for (const Member& m : built().members)
        order << m.staffNo;
    EXPECT_EQ(order, QStringList({"304", "302", "301", "303"}));
}

TEST_F(PaySheetRules, MinimumPayIsTheStructuresWhenItHasItemsOnThePayDay)
{
    // without a minimum, as an older program left it: the structure window always stores one
    sql("INSERT INTO 工资结构 (结构编号, 结构名称, 最低工资) VALUES ('S02', '其他', NULL)");
    ASSERT_EQ(addPayStructure(db(), "S03", "计件", {}, "900"), QString());
    structureLine("S01", 1);
    structureLine("S02", 1);
    structureLine("S03", 15);
    // a voided structure counts too
    ASSERT_EQ(voidPayStructure(db(), value("SELECT ID FROM 工资结构 WHERE 结构编号 = 'S01'").toLongLong()), QString());
    member("001", QDate(2024, 1, 1), QVariant(), false, QStringLiteral("S01 基本"));
    member("002", QDate(2024, 1, 1), QVariant(), false, QStringLiteral("S02 其他"));
    member("003", QDate(2024, 1, 1), QVariant(), false, QStringLiteral("S03 计件"));
    member("004", QDate(2024, 1, 1), QVariant(), false, QStringLiteral("S09 没有"));
    const struct
    {
        int payDay;
        const char* staffNo;
        const char* minimum;
    } cases[] = {{1, "001", "1800"}, {1, "002", "0"}, {1, "003", ""},
                 {1, "004", ""},     {15, "001", ""}, {15, "003", "900"}};
    for (const auto& c : cases) {
        PaySheet s;
        s.typeCode = "T1";
        s.period = "202406";
        s.payDay = c.payDay;
        loadParamsAndAttendance(db(), s);
        const payroll::formula::PersonParams* p = s.context.paramsOf(c.staffNo);
        ASSERT_NE(p, nullptr) << c.staffNo;
        EXPECT_EQ(p->minimumWage, c.minimum) << c.staffNo << " on day " << c.payDay;
    }
}

TEST_F(PaySheetRules, SavedSheetLoadsBackAndForeignersStayForeigners)
{
    twoMembers();
    PaySheet s = built();
    const SaveResult r = savePaySheet(db(), s, {SaveMode::AddNew, {}, QStringLiteral("六月"), {}});
    ASSERT_EQ(r.refusal, QString());
    EXPECT_EQ(r.number, "202406-00000001");
    // Resident 001: 5000 + 200 − 3500 = 1700 at 10 %; foreigner 002: 5000 + 0 − 4800 = 200 at 20 %.
    EXPECT_EQ(amountOf(s, "001", "T01"), Money::whole(170));
    EXPECT_EQ(amountOf(s, "002", "T01"), Money::whole(40));
    EXPECT_EQ(storedMoney("SELECT 实发金额 FROM 工资单 WHERE 工资单编号 = ?", {r.number}),
              memberOf(s, "001").net + memberOf(s, "002").net);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 工资单项目明细 WHERE 工资单编号 = ?", {r.number}), 8);

    const auto loaded = loadPaySheet(db(), r.number);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->state, kUnsubmitted);
    EXPECT_EQ(loaded->remark, "六月");
    EXPECT_EQ(loaded->sheet.context.payMonth, 6);
    ASSERT_EQ(loaded->sheet.size(), 2);
    EXPECT_TRUE(memberOf(loaded->sheet, "002").foreign);
    EXPECT_EQ(memberOf(loaded->sheet, "001").net, memberOf(s, "001").net);
    EXPECT_EQ(amountOf(loaded->sheet, "001", "A02"), Money::whole(200));

    // Saved again in place, the foreigner is still taxed as one.
    PaySheet again = loaded->sheet;
    const QTemporaryDir dir;
    const QString script = dir.filePath("SQL.TXT");
    {
        QFile earlier(script); // left by an earlier save, readable by anyone
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.setPermissions(earlier.permissions() | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    }
    ASSERT_EQ(savePaySheet(db(), again, {SaveMode::Update, r.number, {}, script, loaded->stamp}).refusal,
              QString());
    EXPECT_EQ(amountOf(again, "002", "T01"), Money::whole(40));
    EXPECT_EQ(
        storedMoney("SELECT 金额 FROM 工资单项目明细 WHERE 员工编号 = '002' AND 工资项目编号 = 'T01'", {}),
        Money::whole(40));
    EXPECT_TRUE(value("SELECT 说明 FROM 工资单 WHERE 工资单编号 = ?", {r.number}).isNull());
    // The statements for reading are the owner's only.
    QFile file(script);
    ASSERT_TRUE(file.exists());
    EXPECT_EQ(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              QFileDevice::Permissions());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(file.readAll()).contains(QStringLiteral("Update 工资单明细")));
}

TEST_F(PaySheetRules, UpdateWritesCorrectionsInPlaceAndRefreshReplacesTheRows)
{
    twoMembers();
    PaySheet s = built();
    const SaveResult added = savePaySheet(db(), s, {});
    const QString number = added.number;
    const qint64 firstRow = memberOf(s, "001").rowId;

    ASSERT_EQ(correctItem(s, 0, 0, "6000"), QString());
    const SaveResult updated = savePaySheet(db(), s, {SaveMode::Update, number, {}, {}, added.stamp});
    ASSERT_EQ(updated.refusal, QString());
    EXPECT_EQ(
        storedMoney("SELECT 金额 FROM 工资单项目明细 WHERE 明细ID = ? AND 工资项目编号 = 'A01'", {firstRow}),
        Money::whole(6000));
    EXPECT_EQ(
        storedMoney("SELECT 金额 FROM 工资单项目明细 WHERE 明细ID = ? AND 工资项目编号 = 'F01'", {firstRow}),
        Money::whole(600));

    PaySheet fresh = built();
    ASSERT_EQ(savePaySheet(db(), fresh, {SaveMode::Refresh, number, {}, {}, updated.stamp}).refusal,
              QString());
    EXPECT_EQ(count("SELECT COUNT(*) FROM 工资单"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 工资单明细 WHERE 明细ID = ?", {firstRow}), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 工资单项目明细"), 8);
    EXPECT_EQ(
        storedMoney("SELECT 金额 FROM 工资单项目明细 WHERE 员工编号 = '001' AND 工资项目编号 = 'A01'", {}),
        Money::whole(5000));
}

// A sheet saved in place right after its re-fetched save, with the stamp that save returned:
// its new rows and items are written. Rows that are not the stored sheet's are refused, and
// nothing of the save is written.
TEST_F(PaySheetRules, AnInPlaceSaveAfterARefetchedSaveWritesItsItemsOrNothing)
{
    twoMembers();
    PaySheet s = built();
    const SaveResult added = savePaySheet(db(), s, {});
    const auto loaded = loadPaySheet(db(), added.number);
    ASSERT_TRUE(loaded);
    PaySheet sheet = loaded->sheet; // its items know their stored keys
    const SaveResult refetched =
        savePaySheet(db(), sheet, {SaveMode::Refresh, added.number, {}, {}, loaded->stamp});
    ASSERT_EQ(refetched.refusal, QString());
    ASSERT_EQ(correctItem(sheet, 0, 0, "6000"), QString());
    const SaveResult updated =
        savePaySheet(db(), sheet, {SaveMode::Update, added.number, {}, {}, refetched.stamp});
    ASSERT_EQ(updated.refusal, QString());
    const qint64 row = sheet.members[0].rowId;
    EXPECT_EQ(storedMoney("SELECT 金额 FROM 工资单项目明细 WHERE 明细ID = ? AND 工资项目编号 = 'A01'", {row}),
              Money::whole(6000));
    EXPECT_EQ(storedMoney("SELECT 金额 FROM 工资单项目明细 WHERE 明细ID = ? AND 工资项目编号 = 'F01'", {row}),
              Money::whole(600));

    // A member row the stored sheet does not hold.
    PaySheet foreignRows = sheet;
    foreignRows.members[1].rowId = row + 1000;
    ASSERT_EQ(correctItem(foreignRows, 0, 0, "7000"), QString());
    const auto saves = [&] {
        return count("SELECT 修改次数 FROM 工资单 WHERE 工资单编号 = ?", {added.number});
    };
    const int before = saves();
    EXPECT_EQ(
        savePaySheet(db(), foreignRows, {SaveMode::Update, added.number, {}, {}, updated.stamp}).refusal,
        kRowChangedByOtherUser);
    EXPECT_EQ(saves(), before);
    EXPECT_EQ(storedMoney("SELECT 金额 FROM 工资单项目明细 WHERE 明细ID = ? AND 工资项目编号 = 'A01'", {row}),
              Money::whole(6000));
}

TEST_F(PaySheetRules, AMemberWithoutItemsIsStoredAndLoadedAndTheSheetStillSavesInPlace)
{
    twoMembers();
    member("003", QDate(2024, 1, 1), QVariant()); // no standard of the pay day
    PaySheet s = built();
    ASSERT_EQ(s.size(), 3);
    const QString number = savePaySheet(db(), s, {}).number;
    EXPECT_EQ(count("SELECT COUNT(*) FROM 工资单明细 WHERE 工资单编号 = ?", {number}), 3);

    auto loaded = loadPaySheet(db(), number);
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->sheet.size(), 3);
    int none = -1;
    for (int m = 0; m < loaded->sheet.size(); ++m)
        if (loaded->sheet.members[static_cast<size_t>(m)].staffNo == "003")
            none = m;
    ASSERT_GE(none, 0);
    EXPECT_TRUE(loaded->sheet.members[static_cast<size_t>(none)].items.empty());
    EXPECT_TRUE(loaded->sheet.record(none).items.empty());
    ASSERT_EQ(correctItem(loaded->sheet, 0, 0, "5100"), QString());
    EXPECT_EQ(savePaySheet(db(), loaded->sheet, {SaveMode::Update, number, {}, {}, loaded->stamp}).refusal,
              QString());
    EXPECT_EQ(
        storedMoney("SELECT 金额 FROM 工资单项目明细 WHERE 员工编号 = '001' AND 工资项目编号 = 'A01'", {}),
        Money::whole(5100));
    EXPECT_EQ(count("SELECT COUNT(*) FROM 工资单明细 WHERE 工资单编号 = ?", {number}), 3);
}

// The live sheet of the batch taken along its flow: unsubmitted, in approval, rejected (a new one
// is saved beside it, and is the live one from then), approved.
TEST_F(PaySheetRules, ANewSheetStandsOnlyBesideRejectedSheetsOrOtherPayDays)
{
    twoMembers();
    PaySheet s = built();
    QString live = savePaySheet(db(), s, {}).number;
    const struct
    {
        qt_test::PaySheetStage stage;
        QString refusal;
    } cases[] = {
        {qt_test::PaySheetStage::Saved, kUnsubmittedExists},
        {qt_test::PaySheetStage::InApproval, kInApprovalExists},
        {qt_test::PaySheetStage::Rejected, QString()},
        {qt_test::PaySheetStage::Approved, kApprovedExists},
    };
    for (const auto& c : cases) {
        takeTo(live, c.stage);
        PaySheet another = built();
        EXPECT_EQ(newSheetRefusal(db(), {"T1", "202406", 1}), c.refusal) << c.refusal.toStdString();
        const SaveResult saved = savePaySheet(db(), another, {});
        EXPECT_EQ(saved.refusal, c.refusal);
        if (saved.refusal.isEmpty())
            live = saved.number;
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM 工资单"), 2); // the rejected one and its successor
    EXPECT_EQ(newSheetRefusal(db(), {"T1", "202406", 15}), QString());
}

TEST_F(PaySheetRules, TheDatabaseKeepsOneLiveSheetPerBatch)
{
    // What stands beside a live sheet of type T1, June, pay day 1.
    struct Case
    {
        const char* type;
        int payDay;
        QVariant decided, approved, voided;
        bool accepted;
    } cases[] = {
        {"T1", 1, QVariant(), QVariant(), QVariant(), false},       // another live one
        {"T1", 1, QDate(2024, 7, 2), 1, QVariant(), false},         // an approved one
        {"T1", 1, QDate(2024, 7, 2), 0, QVariant(), true},          // a rejected one
        {"T1", 1, QVariant(), QVariant(), QDate(2024, 7, 3), true}, // a voided one
        {"T1", 15, QVariant(), QVariant(), QVariant(), true},       // another pay day
        {"T2", 1, QVariant(), QVariant(), QVariant(), true},        // another type
    };
    const QString insert = "INSERT INTO 工资单 (工资单编号, 工资单类别编号, 年月, 发放日期, 流水号, "
                           "审批日期, 审批通过, 作废日期) "
                           "VALUES (?, ?, '202406', ?, ?, ?, ?, ?)";
    sql(insert, {"202406-00000001", "T1", 1, 1, QVariant(), QVariant(), QVariant()});
    int serial = 1;
    for (const Case& c : cases) {
        ++serial;
        const QString number = QStringLiteral("202406-%1").arg(serial, 8, 10, QLatin1Char('0'));
        bool accepted = true;
        try {
            db().exec(insert, {number, c.type, c.payDay, serial, c.decided, c.approved, c.voided});
            db().exec("DELETE FROM 工资单 WHERE 工资单编号 = ?", {number});
        } catch (const DbError& e) {
            accepted = false;
            EXPECT_EQ(e.kind(), DbError::Kind::Duplicate);
        }
        EXPECT_EQ(accepted, c.accepted) << serial;
    }
}

TEST_F(PaySheetRules, SubmittedOrDeletedSheetsAreNeitherOverwrittenNorDeleted)
{
    twoMembers();
    PaySheet s = built();
    const QString number = savePaySheet(db(), s, {}).number;
    takeTo(number, qt_test::PaySheetStage::InApproval);
    for (SaveMode mode : {SaveMode::Update, SaveMode::Refresh})
        EXPECT_EQ(savePaySheet(db(), s, {mode, number, {}, {}}).refusal, kSheetSubmitted);
    EXPECT_EQ(deletePaySheet(db(), number), kSheetSubmitted);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 工资单项目明细"), 8);

    PaySheet other = built();
    takeTo(number, qt_test::PaySheetStage::Rejected);
    const QString second = savePaySheet(db(), other, {}).number;
    EXPECT_EQ(second, "202406-00000002");
    ASSERT_EQ(deletePaySheet(db(), second), QString());
    EXPECT_EQ(count("SELECT COUNT(*) FROM 工资单明细 WHERE 工资单编号 = ?", {second}), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 工资单项目明细"), 8); // the other sheet's items stay
    EXPECT_EQ(deletePaySheet(db(), second), kRowDeletedByOtherUser);
    EXPECT_EQ(savePaySheet(db(), other, {SaveMode::Update, second, {}, {}}).refusal, kRowDeletedByOtherUser);
}

TEST_F(PaySheetRules, AnInPlaceSaveAfterAnotherUsersRefetchIsRefused)
{
    twoMembers();
    PaySheet s = built();
    const SaveResult mine = savePaySheet(db(), s, {});
    const QString number = mine.number;
    PaySheet theirs = built(otherUser());
    ASSERT_EQ(savePaySheet(otherUser(), theirs,
                           {SaveMode::Refresh, number, {}, {}, stampPaySheet(otherUser(), number)})
                  .refusal,
              QString());
    ASSERT_EQ(correctItem(s, 0, 0, "9000"), QString());
    EXPECT_EQ(savePaySheet(db(), s, {SaveMode::Update, number, {}, {}, mine.stamp}).refusal,
              kRowChangedByOtherUser);
    EXPECT_EQ(
        storedMoney("SELECT 金额 FROM 工资单项目明细 WHERE 员工编号 = '001' AND 工资项目编号 = 'A01'", {}),
        Money::whole(5000));
}

TEST_F(PaySheetRules, ASheetSavedByAnotherHandlerSinceItWasLoadedIsNotOverwritten)
{
    twoMembers();
    PaySheet s = built();
    const QString number = savePaySheet(db(), s, {}).number;
    // Both handlers load the sheet; the other one corrects 002 and saves first.
    auto mine = loadPaySheet(db(), number);
    auto theirs = loadPaySheet(otherUser(), number);
    ASSERT_TRUE(mine && theirs);
    ASSERT_EQ(correctItem(theirs->sheet, 1, 0, "7000"), QString());
    ASSERT_EQ(
        savePaySheet(otherUser(), theirs->sheet, {SaveMode::Update, number, {}, {}, theirs->stamp}).refusal,
        QString());
    ASSERT_EQ(correctItem(mine->sheet, 0, 0, "6000"), QString());
    for (SaveMode mode : {SaveMode::Update, SaveMode::Refresh})
        EXPECT_EQ(savePaySheet(db(), mine->sheet, {mode, number, {}, {}, mine->stamp}).refusal,
                  kRowChangedByOtherUser);
    EXPECT_EQ(baseAmount("001"), Money::whole(5000));
    EXPECT_EQ(baseAmount("002"), Money::whole(7000));
    // Read again, this handler's correction joins the other's.
    mine = loadPaySheet(db(), number);
    ASSERT_EQ(correctItem(mine->sheet, 0, 0, "6000"), QString());
    ASSERT_EQ(savePaySheet(db(), mine->sheet, {SaveMode::Update, number, {}, {}, mine->stamp}).refusal,
              QString());
    EXPECT_EQ(baseAmount("001"), Money::whole(6000));
    EXPECT_EQ(baseAmount("002"), Money::whole(7000));
    // A save that does not say what it loaded writes nothing in place.
    EXPECT_EQ(savePaySheet(db(), mine->sheet, {SaveMode::Update, number, {}, {}}).refusal,
              kRowChangedByOtherUser);
}

TEST_F(PaySheetRules, TwoHandlersSavingOneLoadedSheetAtOnceLoseNoCorrection)
{
    twoMembers();
    PaySheet s = built();
    const QString number = savePaySheet(db(), s, {}).number;
    std::atomic<int> loaded = 0;
    SaveResult results[2];
    QString failures[2];
    // Each handler loads the sheet, waits until the other has loaded it too, corrects his own
    // member (001, 002) and saves in place.
    const auto handler = [&](Db& on, int who, const QString& typed) {
        std::optional<StoredPaySheet> sheet;
        try {
            sheet = loadPaySheet(on, number);
        } catch (const DbError& e) {
            failures[who] = e.description();
        }
        ++loaded;
        while (loaded < 2)
            std::this_thread::yield();
        if (!sheet)
            return;
        correctItem(sheet->sheet, who, 0, typed);
        try {
            results[who] = savePaySheet(on, sheet->sheet, {SaveMode::Update, number, {}, {}, sheet->stamp});
        } catch (const DbError& e) {
            failures[who] = e.description() + " / " + e.detail();
        }
    };
    EXPECT_EQ(atOnce([&](int who, Db& on) { handler(on, who, who == 0 ? QStringLiteral("6000") : QStringLiteral("7000")); }),
              QString());
    EXPECT_EQ(failures[0] + failures[1], QString());
    EXPECT_EQ(results[0].refusal + results[1].refusal, kRowChangedByOtherUser) << "exactly one of them saves";
    const bool firstSaved = results[0].refusal.isEmpty();
    EXPECT_EQ(baseAmount("001"), Money::whole(firstSaved ? 6000 : 5000));
    EXPECT_EQ(baseAmount("002"), Money::whole(firstSaved ? 5000 : 7000));
}

TEST_F(PaySheetRules, TwoHandlersSavingTheSameBatchAtOnceGetOneSheet)
{
    twoMembers();
    SaveResult mine, theirs;
    PaySheet a = built();
    PaySheet b = built();
    const QString failure = atOnce([&](int who, Db& on) {
        if (who == 0)
            mine = savePaySheet(on, a, {});
        else
            theirs = savePaySheet(on, b, {});
    });
    EXPECT_EQ(failure, QString());
    EXPECT_EQ(count("SELECT COUNT(*) FROM 工资单"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 工资单明细"), 2);
    EXPECT_NE(mine.refusal.isEmpty(), theirs.refusal.isEmpty()) << "exactly one of them saves";
    EXPECT_EQ(mine.refusal + theirs.refusal, kUnsubmittedExists);
}

TEST_F(PaySheetRules, TheCardAmountStoredIsWhatTheSheetPaysToTheCard)
{
    twoMembers(); // 001 is given 100000 to his card, more than his net
    bank(value("SELECT 对应ID FROM 工资单类型对应员工 WHERE 员工编号 = '002'").toLongLong(), false, "0",
         true);
    const qint64 c = member("003", QDate(2024, 1, 1), QVariant());
    bank(c, false, "1000");
    standard(c, "A01", 5000, "gt", 1);
    standard(c, "T01", 0, "d", 2);
    const auto stored = [&] {
        QStringList out;
        for (Query q(db(),
                     "SELECT 员工编号, 入卡金额, 实际入卡金额, 实发金额 FROM 工资单明细 ORDER BY 员工编号");
             q.next();)
            out << QStringList{q.str(0), q.money(1).toString(2), q.money(2).toString(2),
                               q.money(3).toString(2)}
                       .join(u' ');
        return out;
    };
    PaySheet s = built();
    const SaveResult added = savePaySheet(db(), s, {});
    const QString number = added.number;
    // The net, at most the amount given, or all of it with 全部入卡: as the grid shows it.
    EXPECT_EQ(stored(), (QStringList{"001 5530.00 5530.00 5530.00", "002 5460.00 5460.00 5460.00",
                                     "003 1000.00 1000.00 4850.00"}));

    int second = 0;
    while (s.members[static_cast<size_t>(second)].staffNo != "002")
        ++second;
    ASSERT_EQ(correctItem(s, second, 0, "6000"), QString());
    ASSERT_EQ(savePaySheet(db(), s, {SaveMode::Update, number, {}, {}, added.stamp}).refusal, QString());
    EXPECT_EQ(stored()[1], "002 6360.00 6360.00 6360.00"); // 6000 + 600 − (6000 − 4800) × 20 %
}

TEST_F(PaySheetRules, TheEstimateCountsTheUntaxedBonusesPaidUpToTheSheetsMonth)
{
    for (const char* staff : {"001", "002"}) {
        const qint64 m = member(staff, QDate(2024, 1, 1), QVariant());
        standard(m, "A01", 5000, "gt", 1);
        standard(m, "T01", 0, "d", 2);
    }
    struct Bonus
    {
        const char* sheet;
        const char* staff;
        int amount;
        QVariant paid, taxed;
        int taxable, spread;
    } bonuses[] = {
        {"B1", "001", 1000, QDate(2024, 6, 30), {}, 1, 0}, // the sheet's own month, its last day
        {"B2", "001", 200, QDate(2024, 6, 1), {}, 1, 0},
        {"B3", "001", 300, QDate(2024, 5, 20), {}, 1, 0},                 // an earlier month not taxed yet
        {"B4", "001", 700, QDate(2024, 7, 1), {}, 1, 0},                  // the next month
        {"B5", "001", 400, QDate(2024, 6, 15), QDate(2024, 6, 20), 1, 0}, // taxed already
        {"B6", "001", 500, QDate(2024, 6, 15), {}, 1, 1},                 // spread over the year
        {"B7", "001", 600, QDate(2024, 6, 15), {}, 0, 0},                 // not taxable
        {"B8", "001", 800, {}, {}, 1, 0},                                 // not paid
        {"B1", "002", 50, QDate(2024, 6, 10), {}, 1, 0},
    };
    for (const Bonus& b : bonuses)
        sql("INSERT INTO 奖金单详细 (奖金单编号, 员工编号, 金额, 日期, 计税日期, 计算所得税, 全年分摊) "
            "VALUES (?, ?, ?, ?, ?, ?, ?)",
            {QString(b.sheet), QString(b.staff), QVariant::fromValue(Money::whole(b.amount)), b.paid, b.taxed,
             b.taxable, b.spread});
    const QHash<QString, Money> found = untaxedBonuses(db(), "202406");
    EXPECT_EQ(found, (QHash<QString, Money>{{"001", Money::whole(1500)}, {"002", Money::whole(50)}}));

    // The save's estimate: (5000 + 1500 − 3500) × 10 % and (5000 + 50 − 3500) × 10 %.
    PaySheet s = built();
    ASSERT_EQ(savePaySheet(db(), s, {}).refusal, QString());
    EXPECT_EQ(
        storedMoney("SELECT 金额 FROM 工资单项目明细 WHERE 员工编号 = '001' AND 工资项目编号 = 'T01'", {}),
        Money::whole(300));
    EXPECT_EQ(
        storedMoney("SELECT 金额 FROM 工资单项目明细 WHERE 员工编号 = '002' AND 工资项目编号 = 'T01'", {}),
        Money::whole(155));
}

// 001 is paid on two memberships, the second one taxed (计税), and has a bonus of 1000 paid in
// the month: the estimate counts it once with both rows, withheld on his taxed row, when the
// sheet is saved and when the stored sheet is saved again in place.
TEST_F(PaySheetRules, TheEstimateCountsABonusOnceOnTheRowThatTakesTheTax)
{
    post("P2", "出纳");
    const qint64 main = member("001", QDate(2024, 1, 1), QVariant());
    const qint64 taxed =
        member("001", QDate(2024, 5, 1), QVariant(), false, QStringLiteral("S01 基本"), "P2", true);
    for (const auto& [membership, base] : {std::pair{main, 5000}, std::pair{taxed, 4500}}) {
        standard(membership, "A01", base, "gt", 1);
        standard(membership, "T01", 0, "d", 2);
    }
    sql("INSERT INTO 奖金单详细 (奖金单编号, 员工编号, 金额, 日期, 计算所得税, 全年分摊) "
        "VALUES ('B1', '001', ?, ?, 1, 0)",
        {QVariant::fromValue(Money::whole(1000)), QDate(2024, 6, 10)});
    // Each row's "tax net" as stored: (5000 + 4500 + 1000 − 3500) × 10 % on the taxed row.
    const auto stored = [&] {
        QStringList out;
        for (Query q(
                 db(),
                 "SELECT I.金额, R.实发金额 FROM 工资单明细 R JOIN 工资单项目明细 I ON I.明细ID = R.明细ID "
                 "WHERE I.工资项目编号 = 'T01' ORDER BY R.对应ID");
             q.next();)
            out << q.money(0).toString(2) + u' ' + q.money(1).toString(2);
        return out;
    };
    PaySheet s = built();
    const SaveResult saved = savePaySheet(db(), s, {});
    ASSERT_EQ(saved.refusal, QString());
    EXPECT_EQ(stored(), (QStringList{"0.00 5000.00", "700.00 3800.00"}));

    auto loaded = loadPaySheet(db(), saved.number);
    ASSERT_TRUE(loaded);
    ASSERT_EQ(
        savePaySheet(db(), loaded->sheet, {SaveMode::Update, saved.number, {}, {}, loaded->stamp}).refusal,
        QString());
    EXPECT_EQ(stored(), (QStringList{"0.00 5000.00", "700.00 3800.00"}));
}

TEST_F(PaySheetRules, KeptCorrectionsAreOneRowPerCellAndComeBackForTheBatch)
{
    const PaySheetKey key{"T1", "202406", 5};
    EXPECT_EQ(key.batchDate(), "20240605");
    const QDateTime first(QDate(2024, 6, 20), QTime(9, 0)), later(QDate(2024, 6, 21), QTime(10, 0));
    const KeptRow row{41, "001"};
    keepItemCorrection(db(), key, row, "A01", Money::whole(10), "OP1", first);
    keepItemCorrection(db(), key, row, "A01", Money::whole(12), "OP2", later);
    keepCardCorrection(db(), key, row, CardField::CardAmount, {}, Money::whole(300), "OP1", first);
    keepCardCorrection(db(), key, row, CardField::TransferAmount, {}, Money::whole(50), "OP2", later);
    keepCardCorrection(db(), key, row, CardField::CardNo, "6222'01", {}, "OP2", later);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 工资修改值"), 1);
    EXPECT_EQ(value("SELECT CzyDH FROM 工资修改值").toString(), "OP2");
    EXPECT_EQ(count("SELECT COUNT(*) FROM 工资入卡划账信息修改"), 1);
    EXPECT_EQ(value("SELECT CzyDH FROM 工资入卡划账信息修改").toString(), "OP1");

    const KeptCorrections k = readKeptCorrections(db(), "T1", key.batchDate());
    ASSERT_EQ(k.items.size(), 1u);
    EXPECT_EQ(k.items[0].value, Money::whole(12));
    EXPECT_EQ(k.items[0].membershipId, 41);
    ASSERT_EQ(k.cards.size(), 1u);
    EXPECT_EQ(k.cards[0].membershipId, 41);
    EXPECT_EQ(k.cards[0].cardAmount, Money::whole(300));
    EXPECT_EQ(k.cards[0].transferAmount, Money::whole(50));
    EXPECT_EQ(k.cards[0].cardNo, QStringLiteral("6222'01"));
    EXPECT_FALSE(k.cards[0].payee.has_value());
    EXPECT_TRUE(readKeptCorrections(db(), "T1", "20240601").items.empty());
}

// A database whose corrections were kept by staff number: the upgrade that keeps them by row
// keeps every one of them, as corrections of no row (they fall back to the staff number's first
// row), and a row's own correction of the same item can be kept beside it.
TEST_F(PaySheetRules, CorrectionsKeptBeforeTheyNamedTheirRowSurviveTheUpgrade)
{
    const ConnectionTarget target = qt_test::createEmptyDatabase();
    {
        Db old(QStringLiteral("kept_upgrade"));
        old.open(target);
        applySchema(old, qt_test::schemaFilesBefore(QStringLiteral("23_6_kept_corrections_per_row")));
        old.exec(
            "INSERT INTO 工资修改值 (工资单类别, 日期, 工号, 工资项目, 值) VALUES ('T1', '20240601', '001', "
            "'A01', ?), ('T1', '20240601', '001', 'B01', ?)",
            {QVariant::fromValue(Money::whole(5500)), QVariant::fromValue(Money::whole(70))});
        old.exec("INSERT INTO 工资入卡划账信息修改 (工资单类别, 日期, 工号, 卡号) VALUES ('T1', '20240601', "
                 "'001', "
                 "'6200')");
        EXPECT_TRUE(applySchema(old).contains(QStringLiteral("23_6_kept_corrections_per_row")));

        const PaySheetKey key{"T1", "202406", 1};
        keepItemCorrection(old, key, {7, "001"}, "A01", Money::whole(2100), "OP1", QDateTime());
        const KeptCorrections k = readKeptCorrections(old, "T1", key.batchDate());
        QStringList items;
        for (const ItemCorrection& c : k.items)
            items << QStringLiteral("%1 %2 %3 %4")
                         .arg(c.staffNo, c.itemCode, c.value.toString(2))
                         .arg(c.membershipId);
        EXPECT_EQ(items, (QStringList{"001 A01 5500.00 0", "001 B01 70.00 0", "001 A01 2100.00 7"}));
        ASSERT_EQ(k.cards.size(), 1u);
        EXPECT_EQ(k.cards[0].membershipId, 0);
        EXPECT_EQ(k.cards[0].cardNo, QStringLiteral("6200"));
        old.close();
    }
    qt_test::dropEmptyDatabase(target);
}

// An employee on two posts corrects the second row's A01 from 2000 to 2100: built anew, the
// correction comes back on that row and his main pay stays. A correction kept before the rows
// were told apart (no membership) still lands on his first row.
TEST_F(PaySheetRules, AKeptCorrectionComesBackOnTheRowItWasTypedOn)
{
    post("P2", "出纳");
    const qint64 main = member("001", QDate(2024, 1, 1), QVariant());
    const qint64 second =
        member("001", QDate(2024, 5, 1), QVariant(), false, QStringLiteral("S01 基本"), "P2");
    standard(main, "A01", 5000, "g", 1);
    standard(main, "B01", 300, "g", 2);
    standard(second, "A01", 2000, "g", 1);
    standard(second, "B01", 100, "g", 2);

    const PaySheetKey key{"T1", "202406", 1};
    PaySheet typed = built();
    const auto rowOf = [](const PaySheet& s, qint64 membership) {
        for (int m = 0; m < s.size(); ++m)
            if (s.members[static_cast<size_t>(m)].membershipId == membership)
                return m;
        throw std::runtime_error("no such row");
    };
    const int m = rowOf(typed, second);
    ASSERT_EQ(correctItem(typed, m, 0, "2100"), QString());
    const Member& p = typed.members[static_cast<size_t>(m)];
    keepItemCorrection(db(), key, {p.membershipId, p.staffNo}, "A01", Money::whole(2100), "OP1", QDateTime());
    ASSERT_EQ(correctCardAmount(typed, m, "1000"), QString());
    keepCardCorrection(db(), key, {p.membershipId, p.staffNo}, CardField::CardNo, "6200-2", {}, "OP1",
                       QDateTime());
    // Kept by an earlier version: the staff number only.
    sql("INSERT INTO 工资修改值 (工资单类别, 日期, 工号, 工资项目, 值) VALUES ('T1', '20240601', '001', "
        "'B01', ?)",
        {QVariant::fromValue(Money::whole(333))});

    PaySheet again = built();
    const KeptCorrections kept = readKeptCorrections(db(), "T1", key.batchDate());
    applyItemCorrections(again, kept.items);
    applyCardCorrections(again, kept.cards);
    computeSheet(again);
    const auto itemsOf = [&](qint64 membership) {
        const int r = rowOf(again, membership);
        QStringList out;
        for (const auto& e : again.record(r).items)
            out << e.code + u' ' + e.amount.toString(2);
        return out << again.members[static_cast<size_t>(r)].cardNo;
    };
    EXPECT_EQ(itemsOf(main), (QStringList{"A01 5000.00", "B01 333.00", "62001"}));
    EXPECT_EQ(itemsOf(second), (QStringList{"A01 2100.00", "B01 100.00", "6200-2"}));
}

// A post move carries every open membership to the new assignment, so an employee may hold two
// open memberships of one post. 001 holds two of P1, 002 one of P1 and one of P2: the sheet and
// the final tax treat them alike. Each membership is a row of its own with its own pay, neither
// lost nor doubled; the income of both rows is taxed once, on the row of the membership that
// carries the tax (计税).
TEST_F(PaySheetRules, TwoOpenMembershipsOfOnePostAreTwoRowsTaxedOnceAsTwoPostsAre)
{
    post("P2", "出纳");
    for (const char* second : {"P1", "P2"}) {
        const QString staffNo = second == QLatin1String("P1") ? QStringLiteral("001") : QStringLiteral("002");
        const qint64 taxed =
            member(staffNo, QDate(2024, 1, 1), QVariant(), false, QStringLiteral("S01 基本"), "P1", true);
        // The second open membership of P1 is what a post move carrying both leaves; the pay
        // settings refuse adding it, so it is written as the move leaves it.
        const qint64 other =
            second == QLatin1String("P1")
                ? db().insertReturningId("INSERT INTO 工资单类型对应员工 (工资单类型编号, 部门编号, "
                                         "岗位编号, 员工编号, 员工类别, 开始日期, "
                                         "工资结构, 入卡金额, 卡号) SELECT 工资单类型编号, 部门编号, "
                                         "岗位编号, 员工编号, 员工类别, ?, "
                                         "工资结构, 入卡金额, 卡号 FROM 工资单类型对应员工 WHERE 对应ID = ?",
                                         {QDate(2024, 5, 1), taxed}, QStringLiteral("对应ID"))
                : member(staffNo, QDate(2024, 5, 1), QVariant(), false, QStringLiteral("S01 基本"), "P2");
        for (const auto& [membership, base] : {std::pair{taxed, 5000}, std::pair{other, 2000}}) {
            standard(membership, "A01", base, "gt", 1);
            standard(membership, "T01", 0, "d", 2);
        }
    }
    // Rows in sheet order as "post gross", the items of each row once.
    const auto rowsOf = [](const PaySheet& s, const QString& staffNo) {
        QStringList out;
        for (int m = 0; m < s.size(); ++m) {
            const Member& p = s.members[static_cast<size_t>(m)];
            if (p.staffNo != staffNo)
                continue;
            QStringList items;
            for (const auto& e : s.record(m).items)
                items << e.code;
            out << p.postCode + u' ' + p.gross.toString(2) + u' ' + items.join(u',');
        }
        return out;
    };
    PaySheet s = built();
    const SaveResult saved = savePaySheet(db(), s, {});
    ASSERT_EQ(saved.refusal, QString());
    EXPECT_EQ(rowsOf(s, "001"), (QStringList{"P1 5000.00 A01,T01", "P1 2000.00 A01,T01"}));
    EXPECT_EQ(rowsOf(s, "002"), (QStringList{"P1 5000.00 A01,T01", "P2 2000.00 A01,T01"}));
    EXPECT_EQ(count("SELECT COUNT(DISTINCT 对应ID) FROM 工资单明细 WHERE 员工编号 = '001'"), 2);
    const auto loaded = loadPaySheet(db(), saved.number);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(rowsOf(loaded->sheet, "001"), rowsOf(s, "001"));

    takeTo(saved.number, qt_test::PaySheetStage::Approved);
    ASSERT_EQ(payroll::disbursement::saveFinalTax(db(), saved.number, QDate(2024, 7, 5)).refusal, QString());
    // Per employee: each row's "gross tax net", then the month's "income tax": (7000 − 3500) × 10 %.
    const auto taxOf = [&](const QString& staffNo) {
        QStringList out;
        for (Query q(db(),
                     "SELECT 应发金额, 所得税, 实发金额 FROM 工资单明细 WHERE 员工编号 = ? ORDER BY 明细ID",
                     {staffNo});
             q.next();)
            out << q.money(0).toString(2) + u' ' + q.money(1).toString(2) + u' ' + q.money(2).toString(2);
        for (Query q(db(), "SELECT 收入合计, 金额 FROM 员工个人所得税 WHERE 员工编号 = ?", {staffNo}); q.next();)
            out << q.money(0).toString(2) + u' ' + q.money(1).toString(2);
        return out;
    };
    EXPECT_EQ(taxOf("001"), (QStringList{"5000.00 350.00 4650.00", "2000.00 0.00 2000.00", "7000.00 350.00"}));
    EXPECT_EQ(taxOf("002"), taxOf("001"));
}

// The month end from the pay sheet to the bank file. 001 sends all of his net to his card and
// 500 of it to an agency; 002's card amount is above his net and his standing transfer of 2000
// is above it too; on the second pay day he has no item at all. Card and transfer never exceed a
// row's net on the sheet, after the final tax and in the payment lists, and no cash line is
// negative: the agencies get 500 + 300 and 1500, the cards 4350 and nothing, and 002's second
// pay day transfers nothing.
TEST_F(PaySheetRules, CardAndTransferNeverPayMoreThanTheNetFromThePaySheetToTheBankFile)
{
    const qint64 a = member("001", QDate(2024, 1, 1), QVariant());
    const qint64 b = member("002", QDate(2024, 1, 1), QVariant());
    bank(a, true, "0", true, "500", "9558", "远航人力");
    bank(b, true, "100000", false, "2000", "9559", "远航人力");
    standard(a, "A01", 5000, "gt", 1);
    standard(a, "T01", 0, "d", 2);
    standard(b, "A01", 1500, "gt", 1);
    standard(b, "T01", 0, "d", 2);
    standard(a, "B01", 300, "g", 3, "202401", QVariant(), 2); // 001 alone is paid on the 2nd

    QStringList sheets;
    for (const int payDay : {1, 2}) {
        PaySheet s = buildPaySheet(db(), {"T1", "202406", payDay});
        computeSheet(s);
        const SaveResult saved = savePaySheet(db(), s, {});
        ASSERT_EQ(saved.refusal, QString());
        takeTo(saved.number, qt_test::PaySheetStage::Approved);
        sheets << saved.number;
    }
    // Each row's "net card transfer" as stored.
    const auto rows = [&](const QString& number) {
        QStringList out;
        for (Query q(db(),
                     "SELECT 员工编号, 实发金额, 入卡金额, 划账金额 FROM 工资单明细 WHERE 工资单编号 = ? "
                     "ORDER BY 员工编号",
                     {number});
             q.next();)
            out << q.str(0) + u' ' + q.money(1).toString(2) + u' ' + q.money(2).toString(2) + u' ' +
                       q.money(3).toString(2);
        return out;
    };
    // The sheet's estimate: (5000 − 3500) × 10 % for 001.
    EXPECT_EQ(rows(sheets[0]), (QStringList{"001 4850.00 4350.00 500.00", "002 1500.00 0.00 1500.00"}));
    EXPECT_EQ(rows(sheets[1]), (QStringList{"001 300.00 0.00 300.00", "002 0.00 0.00 0.00"}));

    for (const QString& number : sheets) {
        ASSERT_EQ(payroll::disbursement::saveFinalTax(db(), number, QDate(2024, 7, 5)).refusal, QString());
        ASSERT_EQ(
            payroll::disbursement::confirmPayment(db(), number, QDateTime(QDate(2024, 7, 5), QTime(9, 0))).refusal,
            QString());
    }
    // The final tax keeps the estimate; the amounts stay within the nets.
    EXPECT_EQ(rows(sheets[0]), (QStringList{"001 4850.00 4350.00 500.00", "002 1500.00 0.00 1500.00"}));
    EXPECT_EQ(rows(sheets[1]), (QStringList{"001 300.00 0.00 300.00", "002 0.00 0.00 0.00"}));

    const PaymentLists lists = buildPaymentLists(db(), sheets);
    QStringList paid;
    for (const CardRow& c : lists.cards)
        paid << QStringLiteral("card ") + c.staffNo + u' ' + c.amount.toString(2);
    for (const CashRow& c : lists.cash)
        paid << QStringLiteral("cash ") + c.staffNo + u' ' + c.amount.toString(2);
    for (const TransferRow& t : lists.transfers)
        paid << QStringLiteral("transfer ") + t.staffNo + u' ' + t.account + u' ' + t.amount.toString(2);
    EXPECT_EQ(paid,
              (QStringList{"card 001 4350.00", "transfer 001 9558 800.00", "transfer 002 9559 1500.00"}));

    // Finance pays exactly those lists, and the bank file pays the card amount only.
    const q::payroll::PaymentConfirmation confirmed = q::payroll::confirmPayment(db(), sheets, "出纳", QDate(2024, 7, 6));
    ASSERT_EQ(confirmed.refusal, QString());
    EXPECT_EQ(confirmed.lists.cashTotal(), Money());
    sql("INSERT INTO 银行入卡文件格式 (银行, 头文件格式, 分隔符, 合并生成, 置顶, 保留小数, 头金额格式, "
        "日期格式, "
        "总数格式, 数据格式, 数据分隔符, 金额格式, 数据保留小数, 数据后缀) VALUES ('工商银行', '总数|金额', "
        "'|', 1, "
        "1, 1, '0.00', 'yyyymmdd', '0', '卡号,金额', ',', '0.00', 1, '.txt')");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const BankFileWrite written = writeBankFile(
        db(), db().scalar("SELECT MAX(ID) FROM 银行入卡文件格式").toLongLong(), bankCardList(confirmed.lists),
        QDate(2024, 7, 6), dir.filePath("六月"), [](const QString&) { return true; });
    ASSERT_TRUE(written.written) << written.failure.toStdString();
    QFile file(dir.filePath("六月.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("1|4350.00\r\n62001,4350.00\r\n"));
}

// A category renamed in its settings reaches the pay membership's copy, which the pay sheet joins
// by name for the formula parameters, and the cost accounts' category lists.
TEST_F(PaySheetRules, ACategoryRenameReachesThePaySheetsParametersAndTheCostAccounts)
{
    const qint64 m = member("001", QDate(2024, 1, 1), QVariant());
    standard(m, "A01", 5000, "gt", 1);
    sql("UPDATE 员工档案 SET 员工类别 = '正式工' WHERE 工号 = '001'");
    sql("INSERT INTO 工资项目对应财务科目索引 (编号, 财务科目编号, 岗位属性) VALUES ('M1', '5501', 'X')");
    sql("INSERT INTO 工资项目对应财务科目 (编号, 工资项目编号) VALUES ('M1', 'A01')");
    sql("INSERT INTO 工资项目对应员工 (编号, 员工类别) VALUES ('M1', '正式工')");

    payroll::offerPayMembershipsToOtherAreas(); // as the program does at start
    const auto loaded = personnel::readEmployeeCategory(db(), "C1");
    ASSERT_TRUE(loaded);
    ASSERT_EQ(personnel::changeEmployeeCategory(db(), &*loaded, {"C1", "在编职工", "", false}), QString());

    PaySheet s;
    s.typeCode = "T1";
    s.period = "202406";
    s.payDay = 1;
    loadParamsAndAttendance(db(), s);
    const payroll::formula::PersonParams* p = s.context.paramsOf("001");
    ASSERT_NE(p, nullptr) << "the membership's category follows the rename";
    EXPECT_EQ(p->employeeCategory, "C1");
    EXPECT_EQ(budgetAccountFor(readAccountMapping(db()), "A01", "在编职工", "X"), "5501");
    EXPECT_EQ(count("SELECT COUNT(*) FROM 工资单类型对应员工 WHERE 员工类别 = '正式工'"), 0);
}

} // namespace

// 001 holds P1 (post category 01, 日工资 100, structure S01 with 最低工资 1800) and P2 (02, 日工资
// 150, S02 with 2000). Each row reads the parameters of its own membership, as the pay overview
// does: the allowance, the day-pay step and the minimum-wage step of P1's row are P1's.
TEST_F(PaySheetRules, EachRowReadsTheParametersOfItsOwnMembership)
{
    qt_test::editPost(db(), "P1", [](auto& in, auto&) { in.categoryCode = QStringLiteral("01"); });
    post("P2", "出纳", "02");
    ASSERT_EQ(addPayStructure(db(), "S02", "计件", {}, "2000"), QString());
    structureLine("S01", 1);
    structureLine("S02", 1);
    const qint64 first = member("001", QDate(2024, 1, 1), QVariant());
    const qint64 second =
        member("001", QDate(2024, 5, 1), QVariant(), false, QStringLiteral("S02 计件"), "P2");
    // Each row's daily wage as the pay settings store it.
    ASSERT_EQ(storeDailyWages(db(), {"T1", "100", {}, qt_test::listed(db(), {first})}), QString());
    ASSERT_EQ(storeDailyWages(db(), {"T1", "150", {}, qt_test::listed(db(), {second})}), QString());
    for (const qint64 m : {first, second}) {
        standard(m, "B01", 0, "g", 1, "202401", QVariant(), 1,
                 QStringLiteral("if {岗位类别}=!01! then\n100\nelse\n0\nend"));
        standard(m, "W01", 0, "g", 2, "202401", QVariant(), 1,
                 QStringLiteral("if {日工资}>120 then\n1\nelse\n2\nend"));
        standard(m, "M01", 0, "g", 3, "202401", QVariant(), 1,
                 QStringLiteral("if {最低工资}>1900 then\n1\nelse\n2\nend"));
    }
    const PaySheet s = built();
    QStringList rows;
    for (int m = 0; m < s.size(); ++m) {
        QString line = s.members[static_cast<size_t>(m)].postCode;
        for (const auto& e : s.record(m).items)
            line += u' ' + e.amount.toString(2);
        rows << line;
    }
    rows.sort();
    EXPECT_EQ(rows, (QStringList{"P1 100.00 2.00 2.00", "P2 0.00 1.00 1.00"}));
}

// A person paid on two rows is estimated over both, on the rows that hold the tax item, his taxed
// membership's first and each at most what it pays, by the final tax's rule: the approved sheet
// then pays what it showed. Allowance 3500, 10 %.
namespace {
struct EstimateCase
{
    const char* name;
    int taxedBase, taxedLeave, otherBase;
    QStringList taxes; // taxed row, other row
};
class TheEstimateOfAPersonOnTwoRows : public PaySheetRules, public ::testing::WithParamInterface<EstimateCase>
{
};
} // namespace

TEST_P(TheEstimateOfAPersonOnTwoRows, IsWhatTheFinalTaxWithholds)
{
    const EstimateCase& c = GetParam();
    post("P2", "出纳");
    const QString staffNo = QStringLiteral("001");
    const qint64 other = member(staffNo, QDate(2024, 1, 1), QVariant());
    const qint64 taxed = member(staffNo, QDate(2024, 5, 1), QVariant(), false, QStringLiteral("S01 基本"), "P2", true);
    standard(taxed, "A01", c.taxedBase, "gt", 1);
    standard(taxed, "L01", c.taxedLeave, "dt", 2);
    standard(taxed, "T01", 0, "d", 3);
    standard(other, "A01", c.otherBase, "gt", 1);
    standard(other, "T01", 0, "d", 2);
    PaySheet s = built();
    const SaveResult saved = savePaySheet(db(), s, {});
    ASSERT_EQ(saved.refusal, QString());
    const auto taxes = [&] {
        QStringList out;
        for (const qint64 m : {taxed, other})
            out << storedMoney("SELECT I.金额 FROM 工资单项目明细 I JOIN 工资单明细 R ON R.明细ID = I.明细ID "
                               "WHERE R.对应ID = ? AND I.工资项目编号 = 'T01'",
                               {m})
                       .toString(2);
        return out;
    };
    EXPECT_EQ(taxes(), c.taxes);
    const Money shown = storedMoney("SELECT 实发金额 FROM 工资单 WHERE 工资单编号 = ?", {saved.number});

    takeTo(saved.number, qt_test::PaySheetStage::Approved);
    const payroll::disbursement::FinalTax tax = payroll::disbursement::saveFinalTax(db(), saved.number, QDate(2024, 7, 5));
    ASSERT_EQ(tax.refusal, QString());
    EXPECT_EQ(taxes(), c.taxes);
    EXPECT_EQ(tax.sheetNet, shown);
    EXPECT_EQ(storedMoney("SELECT 实发金额 FROM 工资单 WHERE 工资单编号 = ?", {saved.number}), shown);
}

const EstimateCase kEstimates[] = {
    // (6800 − 240 + 1000 − 3500) × 10 % on the taxed row (per row it was 306 and 0).
    {"BothRowsIncome", 6800, 240, 1000, {"406.00", "0.00"}},
    // (300 + 9000 − 3500) × 10 % = 580: the taxed row pays 300, the other row the rest.
    {"TheTaxedRowPaysTooLittle", 300, 0, 9000, {"300.00", "280.00"}},
};
INSTANTIATE_TEST_SUITE_P(Cases, TheEstimateOfAPersonOnTwoRows, ::testing::ValuesIn(kEstimates),
                         [](const auto& info) { return std::string(info.param.name); });

// 001 transfers part of each of his two rows to one agency, to two of its accounts: the payment
// lists pay each account its own row.
TEST_F(PaySheetRules, TwoAccountsAtOneAgencyAreTwoTransferRows)
{
    post("P2", "出纳");
    const qint64 first = member("001", QDate(2024, 1, 1), QVariant());
    const qint64 second =
        member("001", QDate(2024, 5, 1), QVariant(), false, QStringLiteral("S01 基本"), "P2");
    for (const auto& [membership, account, amount] : {std::tuple{first, "9558", 500}, {second, "9559", 300}}) {
        bank(membership, false, "100000", false, QString::number(amount), QString::fromLatin1(account),
             "远航人力");
        standard(membership, "A01", 2000, "g", 1);
    }
    PaySheet s = built();
    const SaveResult saved = savePaySheet(db(), s, {});
    ASSERT_EQ(saved.refusal, QString());
    takeTo(saved.number, qt_test::PaySheetStage::Approved);
    ASSERT_EQ(payroll::disbursement::saveFinalTax(db(), saved.number, QDate(2024, 7, 5)).refusal, QString());
    ASSERT_EQ(payroll::disbursement::confirmPayment(db(), saved.number, QDateTime(QDate(2024, 7, 5), QTime(9, 0))).refusal,
              QString());
    QStringList transfers;
    for (const TransferRow& t : buildPaymentLists(db(), {saved.number}).transfers)
        transfers << t.staffNo + u' ' + t.unit + u' ' + t.account + u' ' + t.amount.toString(2);
    EXPECT_EQ(transfers, (QStringList{"001 远航人力 9558 500.00", "001 远航人力 9559 300.00"}));
}

// The final tax withholds whole 分: a row paying 50.0050 withholds 50.00 of a tax of 80, the
// next row the rest, and each net keeps its fraction.
TEST_F(PaySheetRules, TheFinalTaxWithholdsWholeFen)
{
    post("P2", "出纳");
    const qint64 taxed =
        member("001", QDate(2024, 1, 1), QVariant(), false, QStringLiteral("S01 基本"), "P1", true);
    const qint64 other =
        member("001", QDate(2024, 5, 1), QVariant(), false, QStringLiteral("S01 基本"), "P2");
    standard(taxed, "A01", 50, "gt", 1);
    standard(taxed, "T01", 0, "d", 2);
    standard(other, "A01", 4250, "gt", 1);
    standard(other, "T01", 0, "d", 2);
    // Corrected in place to a fraction of a 分, as the pay detail takes an amount.
    for (const q::payroll::PayStandard& a : q::payroll::openStandardsOf(db(), taxed))
        if (a.itemCode == "A01")
            q::payroll::correctStandard(db(), qt_test::payChange(db(), taxed, a.month), a.id, *Money::parse(u"50.005"));
    PaySheet s = built();
    const SaveResult saved = savePaySheet(db(), s, {});
    ASSERT_EQ(saved.refusal, QString());
    takeTo(saved.number, qt_test::PaySheetStage::Approved);
    // (50.005 + 4250 − 3500) × 10 % = 80.0005: 80.00 is due.
    const payroll::disbursement::FinalTax tax = payroll::disbursement::saveFinalTax(db(), saved.number, QDate(2024, 7, 5));
    ASSERT_EQ(tax.refusal, QString());
    QStringList rows;
    for (const payroll::disbursement::FinalTaxLine& l : tax.lines)
        rows << l.tax.toString(4) + u' ' + l.net.toString(4);
    EXPECT_EQ(rows, (QStringList{"50.0000 0.0100", "30.0000 4220.0000"}));
}
