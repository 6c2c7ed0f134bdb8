// Every rule that adds a code or stores a typed number takes it by the one rule of core
// (typedCode): the blanks around it are dropped, so " A" beside a held A is that A again; a
// blank, a tab or an invisible character inside, and more characters than the column holds,
// are refused in the same words on both backends; and the code is stored as its readers will
// look it up.

#include "DbFixture.h"

#include "attendance/items/AttendanceItemRules.h"
#include "attendance/setup/AttendanceTypeRules.h"
#include "core/Codes.h"
#include "organisation/DepartmentCategoryRules.h"
#include "organisation/DepartmentRules.h"
#include "organisation/PostCategoryRules.h"
#include "payroll/items/PayItemRules.h"
#include "payroll/sheettypes/PaySheetTypeRules.h"
#include "payroll/structures/StructureRules.h"
#include "personnel/record/EmployeeRecordRules.h"
#include "personnel/settings/EmployeeCategories.h"
#include "personnel/settings/StaffNumberRules.h"
#include "scheduling/shifts/ShiftRules.h"
#include "scheduling/shifts/TeamRules.h"
#include "workflow/approval_paths/ContractPathRules.h"
#include "workflow/approval_paths/DeparturePathRules.h"
#include "workflow/contracts/ContractRules.h"
#include "workflow/recruitment/RecruitRules.h"

#include <functional>

using namespace q;
using namespace q::attendance;
using namespace q::organisation;
using namespace q::payroll;
using namespace q::scheduling;
using namespace q::workflow;

namespace {

const QDate kDay(2026, 3, 1);
constexpr size_t kRules = 20;

// A rule that adds a code: what its refusals call the code, where it is kept, its own refusal of
// a code held already (of "A"), its own words for a blank inside, and the add itself, as its
// window calls it (the window's own checks first), handing back the refusal.
struct CodeRule
{
    const char* what;
    QString label, table, column;
    QString taken;
    QString blank; // empty: the rule's common words
    std::function<QString(const QString& code)> add;
};

// One rule per test, each on a database of its own: a recruit's number is an employee's too.
class TypedCodes : public qt_test::DbTest, public ::testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        ASSERT_EQ(addDepartmentCategory(db(), {QStringLiteral("DC"), QStringLiteral("行政"), kDay, {}}, "OP"),
                  "");
        ASSERT_EQ(addDepartment(QStringLiteral("D1"), QStringLiteral("财务部")), "");
        ASSERT_EQ(addPayCategory(db(), {QStringLiteral("C1"), QStringLiteral("固定"), {}, false}), "");
        ASSERT_EQ(addAttendanceCategory(db(), {QStringLiteral("L1"), QStringLiteral("假"), {}, false, false})
                      .refusal,
                  "");
        ASSERT_EQ(saveCategory(
                      db(), {QStringLiteral("D1 财务部"), QStringLiteral("T1"), QStringLiteral("运行"), {}},
                      true, {})
                      .refusal,
                  "");
        // A departure path per employee category: one for each path the table adds.
        for (int i = 1; i <= 12; ++i)
            ASSERT_EQ(personnel::addEmployeeCategory(
                          db(), {QStringLiteral("K%1").arg(i), QStringLiteral("类别%1").arg(i), {}, false}),
                      "");
    }
    // A name nobody has yet: the rules that refuse a name held twice judge the code first.
    QString name() { return QStringLiteral("名%1").arg(++names_); }
    QString addDepartment(const QString& code, const QString& name)
    {
        DepartmentForm f;
        f.code = code;
        f.name = name;
        f.category = QStringLiteral("DC");
        f.isNew = true;
        f.parent = QString();
        f.headcountText = QStringLiteral("5");
        f.start = kDay;
        if (QString r = checkDepartmentForm(f); !r.isEmpty())
            return r;
        DepartmentRecord d;
        if (QString r = departmentValues(f, d); !r.isEmpty())
            return r;
        return insertDepartment(db(), d, parentCodeOf(f), "OP");
    }
    std::vector<CodeRule> rules()
    {
        using namespace personnel;
        const auto departurePaths = std::make_shared<int>(0);
        return {
            {"pay category",
             "分类编号",
             "工资分类",
             "分类编号",
             kPayCategoryTaken,
             {},
             [&](const QString& c) {
                 return addPayCategory(db(), {c, name(), {}, false});
             }},
            {"pay item",
             "项目编号",
             "工资项目",
             "项目编号",
             kPayItemTaken,
             {},
             [&](const QString& c) {
                 return addPayItem(db(), {.code = c, .category = QStringLiteral("C1"), .name = name()});
             }},
            {"pay structure", "工资结构编号", "工资结构", "结构编号", "A" + kStructureCodeTaken,
             kStructureCodeBlank,
             [&](const QString& c) { return addPayStructure(db(), c, name(), {}, QStringLiteral("0")); }},
            {"pay-sheet type",
             "工资单类型编号",
             "工资单类型",
             "类型编号",
             "A" + kTypeCodeTaken,
             {},
             [&](const QString& c) {
                 PaySheetTypeForm f;
                 f.adding = true;
                 f.code = c;
                 f.name = name();
                 f.start = kDay;
                 return savePaySheetType(db(), f).refusal;
             }},
            {"employee category",
             "员工类别编号",
             "员工类别",
             "类别编号",
             "员工类别编号已经存在,不能新增!",
             {},
             [&](const QString& c) {
                 return addEmployeeCategory(db(), {c, name(), {}, false});
             }},
            {"department category",
             "部门类别编号",
             "职能部门类别",
             "部门类别代号",
             "部门类别编号已经存在,不能新增!",
             {},
             [&](const QString& c) {
                 const DepartmentCategory d{c, name(), kDay, {}};
                 if (QString r = checkDepartmentCategory(d, true, false); !r.isEmpty())
                     return r;
                 return addDepartmentCategory(db(), d, "OP");
             }},
            {"department", "部门编号", "职能部门new", "职能部门编号", "部门代号重复,请重新选择!",
             kDepartmentCodeBlank, [&](const QString& c) { return addDepartment(c, name()); }},
            {"post category", "岗位类别编号", "岗位类别", "岗位类别编号", "岗位类别编号已经存在,不能新增!",
             "岗位类别编号不能包含空格!",
             [&](const QString& c) {
                 const organisation::postcategories::Category k{c, name(), {}, false, false, {}};
                 if (QString r = organisation::postcategories::checkNewCategory(k, true, db()); !r.isEmpty())
                     return r;
                 organisation::postcategories::addCategory(k, "OP", db());
                 return QString();
             }},
            {"staff-number rule",
             "类别码",
             "员工工号编码规则名称",
             "类别码",
             "类别码“A”已经设置，请核对",
             {},
             [&](const QString& c) {
                 return createRuleCategory(db(), {0, c, name(), 1, QStringLiteral("0000")}, nullptr);
             }},
            {"shift",
             "班次代号",
             "班次设置",
             "班次代号",
             "班次代号已经存在，请重新输入！",
             {},
             [&](const QString& c) {
                 const ShiftForm f{c,
                                   name(),
                                   QTime(8, 0),
                                   QTime(17, 0),
                                   QStringLiteral("0"),
                                   QStringLiteral("1"),
                                   0xC0C0C0,
                                   QDateTime(kDay, QTime())};
                 return saveShift(db(), f, std::nullopt).refusal;
             }},
            {"team category",
             "班组类别编号",
             "班组类别",
             "班组类别编号",
             "编号已存在，请重新输入！",
             {},
             [&](const QString& c) {
                 return saveCategory(db(), {QStringLiteral("D1 财务部"), c, name(), {}}, true, {}).refusal;
             }},
            {"team",
             "班组编号",
             "班组设置",
             "班组编号",
             "已经有一个编号为A的班组，请输入其他班组编号",
             {},
             // Each team saved takes the next colour: a department's current teams differ in colour.
             [&, colour = 0](const QString& c) mutable {
                 const TeamForm f{QStringLiteral("T1"), c, name(), QStringLiteral("8"),
                                  QStringLiteral("5"),  colour, kDay,   {}};
                 const QString refusal = saveTeam(db(), f, std::nullopt, {}).refusal;
                 if (refusal.isEmpty())
                     colour = (colour + 1) % 9;
                 return refusal;
             }},
            {"attendance item",
             "考勤项目编号",
             "考勤项目",
             "考勤项目编号",
             kItemCodeTaken,
             {},
             [&](const QString& c) {
                 return addAttendanceItem(db(), {c, name(), QStringLiteral("天"), QStringLiteral("L1"), {}})
                     .refusal;
             }},
            {"attendance category",
             "考勤类别编号",
             "考勤类别",
             "考勤类别编号",
             categoryCodeTaken("A"),
             {},
             [&](const QString& c) {
                 return addAttendanceCategory(db(), {c, name(), {}, false, false}).refusal;
             }},
            {"attendance type",
             "考勤类型编号",
             "考勤部门设置",
             "考勤类型编号",
             "已存在相同编号的考勤类型，请重新输入！",
             {},
             [&](const QString& c) {
                 AttendanceTypeForm f;
                 f.adding = true;
                 f.number = c;
                 f.name = name();
                 f.deptText = QStringLiteral("D1 财务部");
                 f.cutOffText = QStringLiteral("25");
                 f.start = kDay;
                 return saveAttendanceType(db(), f).refusal;
             }},
            {"contract path",
             "路径代号",
             "员工合同信息审批路径设置",
             "审批路径代号",
             kPathCodeTaken,
             {},
             [&](const QString& c) {
                 return addContractPath(db(), {c, name(), false, {}}, kDay).refusal;
             }},
            {"departure path",
             "路径代号",
             "员工离职审批路径设置",
             "审批路径代号",
             kPathCodeTaken,
             {},
             [&, departurePaths](const QString& c) {
                 const QString category = QStringLiteral("K%1").arg(++*departurePaths);
                 return addDeparturePath(db(), {c, name(), category, false, {}}, kDay).refusal;
             }},
            {"contract",
             "劳动合同编号",
             "员工合同信息",
             "合同编号",
             workflow::contracts::kNumberTaken,
             {},
             [&](const QString& c) {
                 const workflow::contracts::ContractForm f{c,
                                                 QStringLiteral("E1"),
                                                 "2026-03-01",
                                                 "2028-02-29",
                                                 {},
                                                 {},
                                                 "2026-02-20",
                                                 QStringLiteral("固定期限"),
                                                 {}};
                 return addContract(db(), f, "OP").text;
             }},
            {"recruit", "员工编号", "招聘人员信息", "工号", workflow::kRecruitNoTaken,
             workflow::kRecruitNoBlank,
             [&](const QString& c) {
                 const workflow::RecruitRecord r{{QStringLiteral("工号"), c},
                                                 {QStringLiteral("姓名"), name()},
                                                 {QStringLiteral("员工类别"), QStringLiteral("类别1")}};
                 if (const workflow::RecruitCheck k = workflow::checkRecruit(r); !k.refusal.isEmpty())
                     return k.refusal;
                 return workflow::saveNewRecruit(db(), r, "OP");
             }},
            {"employee record",
             "员工编号",
             "员工档案",
             "工号",
             kStaffNumberTaken,
             {},
             [&](const QString& c) {
                 NewRecord n;
                 n.values = {{"txtName", name()}, {"txtRZDate", "2026-03-01"}, {"optMan", "男"}};
                 n.staffNumber = c;
                 n.unplaced = true;
                 n.operatorNo = QStringLiteral("OP");
                 return saveNewRecord(db(), n).refusal;
             }},
        };
    }

private:
    int names_ = 0;
};

TEST_P(TypedCodes, TheRuleTakesACodeTrimmedAndRefusesWhatNoReaderFindsAgain)
{
    const QString longest(50, QLatin1Char('Y')); // every code column holds 50 characters
    const std::vector<CodeRule> all = rules();
    ASSERT_EQ(all.size(), kRules);
    const CodeRule& r = all[size_t(GetParam())];
    SCOPED_TRACE(r.what);
    const auto codes = [&] {
        QStringList out;
        q::Query q(db(), QStringLiteral("SELECT %1 FROM %2 ORDER BY %1").arg(r.column, r.table));
        while (q.next())
            out << q.str(0);
        return out;
    };
    const QStringList before = codes();
    const QString blank = r.blank.isEmpty() ? codeBlankRefusal(r.label) : r.blank;
    const QString invisible = codeInvisibleRefusal(r.label);
    const struct
    {
        QString typed, refusal;
    } cases[] = {
        {QStringLiteral("A"), {}},
        {QStringLiteral(" A"), r.taken},      // the held A, typed with a blank before it
        {QStringLiteral("A\t\r\n"), r.taken}, // or pasted from a sheet's cell
        {QStringLiteral("A 1"), blank},       // a list would take "A" back as the code
        {QStringLiteral("A\u3000B"), blank},  // a wide blank is a blank
        {QStringLiteral("A\tB"), invisible},
        {QStringLiteral("A\u200B"), invisible},
        {QStringLiteral("\uFEFFA"), invisible},
        {QStringLiteral("A\u3164"), invisible}, // a Hangul filler: shows as nothing
        {QStringLiteral("\u3164"), invisible},  // a code that shows as empty
        {QStringLiteral("\u115FA"), invisible},
        {QStringLiteral("A\u1160"), invisible},
        {QStringLiteral("A\u2800"), invisible}, // the braille blank
        {QStringLiteral("A\u034F"), invisible}, // the combining grapheme joiner
        {QStringLiteral("A\uFE0F"), invisible}, // a variation selector
        {QStringLiteral("\u0301"), invisible},  // a mark with nothing to sit on
        {QStringLiteral("\uFF21"), r.taken},    // the full-width A is the held A
        {QStringLiteral("Ａ\uFF12"), {}},       // stored as A2
        {QString(51, QLatin1Char('X')), codeTooLongRefusal(r.label, 50)},
        {QStringLiteral(" ") + longest + QStringLiteral(" "), {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(r.add(c.typed), c.refusal) << c.typed.toStdString();
    // What was accepted is stored without its blanks, and nothing else is.
    QStringList added = codes();
    for (const QString& c : before)
        added.removeOne(c);
    added.sort();
    QStringList expected{QStringLiteral("A"), QStringLiteral("A2"), longest};
    expected.sort();
    EXPECT_EQ(added, expected);
}
INSTANTIATE_TEST_SUITE_P(EveryRuleThatAddsACode, TypedCodes, ::testing::Range(0, int(kRules)));

} // namespace
