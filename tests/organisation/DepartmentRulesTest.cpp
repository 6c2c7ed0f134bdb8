/*
 * Tests the rules for departments on the fixture's database: the form checks, insert and update,
 * parent changes, deletion, revocation, display order and office links. A form is first checked,
 * then converted to a record, and the record is written; a refusal comes back as text, a database
 * failure as a DbError. Parents are kept as dated links in a table of their own, so many tests
 * compare the department row with its open link. Several tests make one write fail part way to
 * show that the whole operation is undone.
 */
#include "OrgFixture.h"

#include "organisation/DepartmentRules.h"
#include "organisation/DepartmentTreeList.h"
#include "organisation/Leaving.h"
#include "organisation/PostRules.h"

#include <functional>

using namespace q;
using namespace q::organisation;

namespace {

class DepartmentRulesTest : public qt_test::OrgTest
{
protected:
    // A form that passes the checks, so that a test case has to spoil just the fields it is about.
    // An empty parent means the top level, while a reset parent means that nothing was chosen; the
    // two are treated differently throughout.
    DepartmentForm validForm()
    {
        DepartmentForm f;
        f.code = QStringLiteral("01");
        f.name = QStringLiteral("总部");
        f.category = QStringLiteral("C1");
        f.isNew = true;
        f.parent = QStringLiteral(""); // the top level
        f.level = 0;
        f.headcountText = QStringLiteral("12");
        f.start = QDate(2024, 3, 1);
        return f;
    }
    // Converts without running checkDepartmentForm, so a test can save values that the form check
    // would refuse, such as an empty headcount. A refused conversion is reported as a test
    // failure, but the test goes on with the record as it stands.
    DepartmentRecord values(const DepartmentForm& f)
    {
        DepartmentRecord r;
        EXPECT_EQ(departmentValues(f, r), QString());
        return r;
    }
    QString insert(const DepartmentForm& f)
    {
        return insertDepartment(db(), values(f), parentCodeOf(f), QStringLiteral("A001"));
    }
    int position(const QString& code)
    {
        return value(QStringLiteral("SELECT 显示协调位置 FROM 职能部门new WHERE 职能部门编号 = ?"), {code})
            .toInt();
    }
    // Draws the arranged tree as one line, two blanks per level and a bar between departments: "P|
    // 01" means that 01 sits directly under P, and "A|B" that both are at the top.
    QString tree()
    {
        QStringList out;
        const DepartmentTreeList list = ReadDepartmentTreeList();
        for (const DepartmentTreePlacement& p : list.arrange())
            out << QString(p.depth * 2, QLatin1Char(' ')) + list.at(p.index).code;
        return out.join(QLatin1Char('|'));
    }
};

// ---------------------------------------------------------------- save checks

TEST_F(DepartmentRulesTest, SaveChecksRunInOrder)
{
    struct Case
    {
        std::function<void(DepartmentForm&)> change;
        const char* message;
    };
    // Most cases break two rules at once, and the message shows which is checked first. With name
    // and code both empty the name is reported; with no headcount and a blank in the code, the
    // headcount. Read together they fix the order: name, code, parent, headcount, blanks in the
    // code, own code as parent, start date. A new rule needs a pair that places it in this order.
    const Case cases[] = {
        {[](DepartmentForm& f) {
             f.name.clear();
             f.code.clear();
         },
         "部门名称不能为空!"},
        {[](DepartmentForm& f) {
             f.code.clear();
             f.parent.reset();
         },
         "部门编号不能为空!"},
        {[](DepartmentForm& f) {
             f.parent.reset();
             f.headcountText.clear();
         },
         "请选择上级部门编号!"},
        {[](DepartmentForm& f) {
             f.headcountText.clear();
             f.code = QStringLiteral("0 1");
         },
         "请选择编制人数!"},
        {[](DepartmentForm& f) { f.code = QStringLiteral("01 2"); }, "部门编号中不允许有空格,请重新输入!"},
        {[](DepartmentForm& f) {
             f.parent = QStringLiteral("01");
             f.start = {};
         },
         "不能选择自身上级部门!"},
        {[](DepartmentForm& f) { f.start = {}; }, "起始日期必须填写!"},
        // An existing department: its parent is not chosen here.
        {[](DepartmentForm& f) {
             f.isNew = false;
             f.parent.reset();
         },
         ""},
        // A full-width blank is not a blank.
        {[](DepartmentForm& f) { f.code = QStringLiteral("01\u30002"); }, ""},
    };
    for (const Case& c : cases) {
        DepartmentForm f = validForm();
        c.change(f);
        EXPECT_EQ(checkDepartmentForm(f), QString::fromUtf8(c.message));
    }
}

TEST_F(DepartmentRulesTest, ValuesThatDoNotConvertAreRefusedAsTextNotAsErrors)
{
    struct Case
    {
        std::function<void(DepartmentForm&)> change;
        const char* refusal;
    };
    // NaN and inf are words that a floating-point conversion can accept as numbers, so they need a
    // refusal of their own. 40000 would fit an int, yet it is out of range here just like
    // 99999999999, so the limit lies below that of an int.
    const Case cases[] = {
        {[](DepartmentForm& f) { f.category.clear(); }, "请选择部门类别!"},
        {[](DepartmentForm& f) { f.headcountText = QStringLiteral("十二"); }, "编制人数必须是数字!"},
        {[](DepartmentForm& f) { f.headcountText = QStringLiteral("40000"); }, "编制人数超出范围!"},
        {[](DepartmentForm& f) { f.headcountText = QStringLiteral("NaN"); }, "编制人数必须是数字!"},
        {[](DepartmentForm& f) { f.headcountText = QStringLiteral("inf"); }, "编制人数必须是数字!"},
        {[](DepartmentForm& f) { f.headcountText = QStringLiteral("-3"); }, "编制人数不能为负数!"},
        {[](DepartmentForm& f) { f.headcountText = QStringLiteral("99999999999"); }, "编制人数超出范围!"},
    };
    for (const Case& c : cases) {
        DepartmentForm f = validForm();
        c.change(f);
        DepartmentRecord r;
        EXPECT_EQ(departmentValues(f, r), QString::fromUtf8(c.refusal));
    }
    EXPECT_EQ(values(validForm()).category, QStringLiteral("C1"));
}

TEST_F(DepartmentRulesTest, NullLevelHeadcountAndStartStayNullOnSave)
{
    // Entered directly because the form check asks for a headcount and a start date. Level,
    // headcount and start are left out and read back as unset.
    sql(QStringLiteral("INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 职能部门类别代号) VALUES ('01', "
                       "'总部', 'C1')"));
    auto d = readDepartment(db(), QStringLiteral("01"));
    ASSERT_TRUE(d);
    EXPECT_FALSE(d->level);
    EXPECT_FALSE(d->headcount);
    EXPECT_FALSE(d->start.isValid());
    DepartmentForm f = validForm();
    // Unset values must survive the way through form and record: the empty headcount text becomes
    // NULL, not 0, and the invalid date stays NULL. The phone is changed so that the final count
    // proves the update really was written.
    f.level.reset();
    f.headcountText.clear();
    f.start = QDate();
    f.phone = QStringLiteral("5678");
    ASSERT_EQ(updateDepartment(db(), values(f), QStringLiteral("A002"), stampDepartment(db(), f.code)),
              QString());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 职能部门new WHERE 级别 IS NULL AND 编制人数 IS NULL "
                                   "AND 起始日期 IS NULL AND 电话 = '5678'")),
              1);
}

TEST_F(DepartmentRulesTest, AnotherUsersChangeIsNeverOverwrittenUnseen)
{
    dept(QStringLiteral("01"), QStringLiteral("总部"), 7);
    // The stamp stands for the row as this user loaded it. The direct UPDATE that follows plays
    // the other user.
    const RowStamp mine = stampDepartment(db(), QStringLiteral("01"));
    sql(QStringLiteral("UPDATE 职能部门new SET 职能部门名称 = '改名' WHERE 职能部门编号 = '01'"));
    DepartmentForm f = validForm();
    f.name = QStringLiteral("我的名字");
    EXPECT_EQ(updateDepartment(db(), values(f), QStringLiteral("A002"), mine), kRowChangedByOtherUser);
    EXPECT_EQ(readDepartment(db(), QStringLiteral("01"))->name, QStringLiteral("改名"));
    sql(QStringLiteral("DELETE FROM 职能部门new WHERE 职能部门编号 = '01'"));
    // The same old stamp now gives a different answer: a missing row is told apart from a changed
    // one, so the user learns which of the two happened.
    EXPECT_EQ(updateDepartment(db(), values(f), QStringLiteral("A002"), mine), kRowDeletedByOtherUser);
}

// ---------------------------------------------------------------- insert and update

TEST_F(DepartmentRulesTest, FirstDepartmentGetsPositionZeroLevelZeroAndAnEmptyParentLink)
{
    DepartmentForm f = validForm();
    f.address.clear();
    ASSERT_EQ(insert(f), QString());
    const auto d = readDepartment(db(), QStringLiteral("01"));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->position, 0);
    EXPECT_EQ(d->level, 0);
    EXPECT_EQ(d->headcount, 12);
    EXPECT_EQ(d->category, QStringLiteral("C1"));
    EXPECT_EQ(d->start, QDate(2024, 3, 1));
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM 职能部门new WHERE 办公地点 = '' AND CzyDH = 'A001'")), 1);
    // The parent link is written along with the department: it starts on the department's start
    // date, has no end and carries a default reason.
    Query l(
        db(),
        QStringLiteral(
            "SELECT 上级部门编号, 设置原因, 起始日期, 终止日期 FROM 上级部门new WHERE 职能部门编号 = '01'"));
    ASSERT_TRUE(l.next());
    // An empty and a null QString compare equal, so the text comparison below could not tell ''
    // from NULL. This line makes sure that the top level is stored as an empty string.
    EXPECT_FALSE(l.isNull(0));
    EXPECT_EQ(l.str(0), QString());
    EXPECT_EQ(l.str(1), QStringLiteral("无"));
    EXPECT_EQ(l.date(2), QDate(2024, 3, 1));
    EXPECT_TRUE(l.isNull(3));
}

TEST_F(DepartmentRulesTest, NewDepartmentSharesTheHighestPositionAndSitsUnderItsParent)
{
    // Position 5 and level 2. The new department takes over the highest position, 5, rather than
    // 6, and its level is the parent's plus one, 3.
    dept(QStringLiteral("P"), QStringLiteral("上级"), 5, {}, QDate(2020, 1, 1), 2);
    link(QStringLiteral("P"), QStringLiteral(""));
    DepartmentForm f = validForm();
    f.parent = QStringLiteral("P");
    f.level = levelUnder(db(), f.parent);
    ASSERT_EQ(insert(f), QString());
    EXPECT_EQ(position(QStringLiteral("01")), 5);
    EXPECT_EQ(readDepartment(db(), QStringLiteral("01"))->level, 3);
    EXPECT_EQ(tree(), QStringLiteral("P|  01"));
}

TEST_F(DepartmentRulesTest, CodeOrNameOfARevokedDepartmentIsRefused)
{
    // The end date makes this a revoked department, but its code and its name both stay taken. The
    // counts at the end show that neither refused insert left a department or a parent link
    // behind.
    dept(QStringLiteral("01"), QStringLiteral("旧部门"), 1, QDate(2023, 1, 1));
    EXPECT_EQ(insert(validForm()), QStringLiteral("部门代号重复,请重新选择!"));
    DepartmentForm f = validForm();
    f.code = QStringLiteral("02");
    f.name = QStringLiteral("旧部门");
    EXPECT_EQ(insert(f), QStringLiteral("部门名称已存在,请重新输入!"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 职能部门new")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 上级部门new")), 0);
}

TEST_F(DepartmentRulesTest, InsertIsAtomicWhenTheParentLinkFails)
{
    // Makes the write of the link row for 01 fail. The department row must then be gone too, since
    // a department without a link would have no place in the tree.
    failWritesOf(QStringLiteral("上级部门new"), QStringLiteral("职能部门编号"), QStringLiteral("01"));
    EXPECT_THROW(insert(validForm()), DbError);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 职能部门new")), 0);
}

TEST_F(DepartmentRulesTest, UpdateChangesDetailsButNotPositionOrParent)
{
    dept(QStringLiteral("01"), QStringLiteral("总部"), 7);
    dept(QStringLiteral("02"), QStringLiteral("分部"), 8);
    link(QStringLiteral("01"), QStringLiteral("02"));
    // The form says top level, but the open link says 02. An update leaves the link and the
    // position as they are; a parent change and a move have functions of their own.
    DepartmentForm f = validForm();
    f.name = QStringLiteral("分部"); // the name of another department is accepted on update
    f.invoices = true;
    f.phone = QStringLiteral("1234");
    ASSERT_EQ(updateDepartment(db(), values(f), QStringLiteral("A002"), stampDepartment(db(), f.code)),
              QString());
    const auto d = readDepartment(db(), QStringLiteral("01"));
    EXPECT_EQ(d->name, QStringLiteral("分部"));
    EXPECT_TRUE(d->invoices);
    EXPECT_EQ(d->phone, QStringLiteral("1234"));
    EXPECT_EQ(d->position, 7);
    EXPECT_EQ(openParentCode(db(), QStringLiteral("01")), QStringLiteral("02"));
    f.code = QStringLiteral("99");
    EXPECT_EQ(updateDepartment(db(), values(f), QStringLiteral("A002"), stampDepartment(db(), f.code)),
              kRowDeletedByOtherUser);
}

TEST_F(DepartmentRulesTest, LevelUnderTheChosenParent)
{
    dept(QStringLiteral("P"), QStringLiteral("上级"), 1, QDate(2023, 1, 1), QDate(2020, 1, 1), 2);
    // No choice and an unknown code both give no level, whereas the empty code gives level 0. A
    // caller must therefore tell "no level" from zero.
    EXPECT_FALSE(levelUnder(db(), std::nullopt));
    EXPECT_EQ(levelUnder(db(), QStringLiteral("")), 0);
    EXPECT_EQ(levelUnder(db(), QStringLiteral("P")), 3); // ended rows count too
    EXPECT_FALSE(levelUnder(db(), QStringLiteral("X")));
}

// ---------------------------------------------------------------- reading for the window

TEST_F(DepartmentRulesTest, SiblingsFollowTheOpenLinks)
{
    dept(QStringLiteral("A"), QStringLiteral("甲"), 3);
    // A NULL parent counts as the top level just like an empty one, so A is listed beside B. C is
    // missing from the result because its one link is closed. The order is by position: B with 1
    // comes before A with 3.
    link(QStringLiteral("A"), QVariant());
    dept(QStringLiteral("B"), QStringLiteral("乙"), 1, QDate(2023, 1, 1)); // revoked, still listed
    link(QStringLiteral("B"), QStringLiteral(""));
    dept(QStringLiteral("C"), QStringLiteral("丙"), 2);
    link(QStringLiteral("C"), QStringLiteral(""), QDateTime(QDate(2020, 1, 1), QTime()),
         QDateTime(QDate(2021, 1, 1), QTime())); // closed link only
    deptUnder(QStringLiteral("A1"), QStringLiteral("甲一"), QStringLiteral("A"), 9);
    deptUnder(QStringLiteral("A2"), QStringLiteral("甲二"), QStringLiteral("A"), 4);

    const auto top = openSiblings(db(), QStringLiteral("X"), QString());
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0].code, QStringLiteral("B"));
    EXPECT_EQ(top[1].code, QStringLiteral("A"));
    EXPECT_EQ(top[1].position, 3);
    // The department asked about is left out of its own siblings, so A1 gets just A2 back.
    const auto under = openSiblings(db(), QStringLiteral("A1"), QStringLiteral("A"));
    ASSERT_EQ(under.size(), 1u);
    EXPECT_EQ(under[0].code, QStringLiteral("A2"));
}

// ---------------------------------------------------------------- parent change

TEST_F(DepartmentRulesTest, ParentChangeChecksAndCycleRefusal)
{
    deptUnder(QStringLiteral("A"), QStringLiteral("甲"), QString());
    deptUnder(QStringLiteral("B"), QStringLiteral("乙"), QStringLiteral("A"));
    deptUnder(QStringLiteral("C"), QStringLiteral("丙"), QStringLiteral("B"));
    // D sits under A by its open link while an older link with a later start says top level.
    dept(QStringLiteral("D"), QStringLiteral("丁"));
    // The last two values are the start and the end of the link. This closed link starts later
    // than the open one, so a search for the latest start would wrongly put D at the top level and
    // miss that it is below A.
    link(QStringLiteral("D"), QStringLiteral(""), QDateTime(QDate(2024, 5, 1), QTime()),
         QDateTime(QDate(2024, 1, 1), QTime()));
    link(QStringLiteral("D"), QStringLiteral("A"), QDateTime(QDate(2024, 1, 1), QTime()));
    deptUnder(QStringLiteral("E"), QStringLiteral("戊"), QString());

    const QDateTime when(QDate(2025, 1, 1), QTime(10, 0));
    struct Case
    {
        ParentChoice parent;
        const char* reason;
        QDateTime date;
        const char* message;
    };
    // A is the department being moved, with B and D under it and C under B. Choosing C would close
    // a circle, because the way up from C leads through B back to A. The second case breaks two
    // rules and shows that the own code is refused before the blank reason. The top level and the
    // unrelated E are accepted.
    const Case cases[] = {
        {std::nullopt, "r", when, "请选择上级部门编号!"},
        {QStringLiteral("A"), "  ", when, "不能选择自身上级部门!"},
        {QStringLiteral("E"), "  ", when, "变更原因必须填写!"},
        {QStringLiteral("E"), "r", QDateTime(), "设置日期必须填写!"},
        {QStringLiteral("C"), "r", when, "不能选择本部门的下级部门作为上级部门!"},
        {QStringLiteral("B"), "r", when, "不能选择本部门的下级部门作为上级部门!"},
        {QStringLiteral("D"), "r", when, "不能选择本部门的下级部门作为上级部门!"},
        {QStringLiteral(""), "r", when, ""},
        {QStringLiteral("E"), "r", when, ""},
    };
    for (const Case& c : cases) {
        // The last value is the new level, which the caller supplies; changeParent stores it with
        // the department.
        const ParentChange pc{QStringLiteral("A"), c.parent, QString::fromUtf8(c.reason), c.date, 1};
        EXPECT_EQ(checkParentChange(db(), pc), QString::fromUtf8(c.message))
            << c.parent.value_or("(none)").toStdString();
    }
}

TEST_F(DepartmentRulesTest, ParentChangeEndsTheOpenLinkAndAddsTheNewOne)
{
    deptUnder(QStringLiteral("A"), QStringLiteral("甲"), QString());
    dept(QStringLiteral("B"), QStringLiteral("乙"), 0, {}, QDate(2020, 1, 1), 1);
    link(QStringLiteral("B"), QStringLiteral("A"));
    // Has hours, minutes and seconds so that the comparisons below show the time of day being kept
    // in both links.
    const QDateTime when(QDate(2025, 2, 3), QTime(14, 30, 5));
    changeParent(db(), {QStringLiteral("B"), QStringLiteral(""), QStringLiteral(" 调整 "), when, 0},
                 QStringLiteral("A001"));
    EXPECT_EQ(tree(), QStringLiteral("A|B"));
    EXPECT_EQ(readDepartment(db(), QStringLiteral("B"))->level, 0);
    Query q(db(), QStringLiteral("SELECT 上级部门编号, 起始日期, 终止日期, 设置原因 FROM 上级部门new "
                                 "WHERE 职能部门编号 = 'B' ORDER BY ID"));
    // The rows come in order of entry: first the old link under A, then the new one. The old link
    // ends at the very moment the new one starts, so there is neither a gap nor an overlap.
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.dateTime(2), when);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.str(0), QString());
    EXPECT_FALSE(q.isNull(0));
    EXPECT_EQ(q.dateTime(1), when);
    EXPECT_TRUE(q.isNull(2));
    EXPECT_EQ(q.str(3), QStringLiteral(" 调整 ")); // stored as typed
}

TEST_F(DepartmentRulesTest, ParentChangeIsAtomic)
{
    deptUnder(QStringLiteral("A"), QStringLiteral("甲"), QString());
    deptUnder(QStringLiteral("B"), QStringLiteral("乙"), QString());
    // Here the department's own row fails, not the link. The end put on the old link and the new
    // link must both be undone: one link remains for B, and it is still open at the top level.
    failWritesOf(QStringLiteral("职能部门new"), QStringLiteral("职能部门编号"), QStringLiteral("B"));
    EXPECT_THROW(changeParent(db(),
                              {QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("r"),
                               QDateTime(QDate(2025, 1, 1), QTime()), 1},
                              QString()),
                 DbError);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 上级部门new WHERE 职能部门编号 = 'B'")), 1);
    EXPECT_EQ(openParentCode(db(), QStringLiteral("B")), QString());
}

// ---------------------------------------------------------------- deletion

TEST_F(DepartmentRulesTest, SubDepartmentsAndPostsThatBlockADeletion)
{
    deptUnder(QStringLiteral("A"), QStringLiteral("甲"), QString());
    deptUnder(QStringLiteral("B"), QStringLiteral("乙"), QStringLiteral("A"));
    // The two checks treat ended rows differently. R is revoked and does not count as a
    // sub-department of B although its link is open, while the ended post P1 still counts as a
    // post of B.
    dept(QStringLiteral("R"), QStringLiteral("撤"), 0, QDate(2023, 1, 1));
    link(QStringLiteral("R"), QStringLiteral("B"));
    post(QStringLiteral("P1"), QStringLiteral("B"), QDate(2023, 1, 1)); // an ended post counts
    EXPECT_TRUE(hasSubDepartments(db(), QStringLiteral("A")));
    EXPECT_FALSE(hasSubDepartments(db(), QStringLiteral("B"))); // revoked sub-department only
    EXPECT_TRUE(hasPosts(db(), QStringLiteral("B")));
    EXPECT_FALSE(hasPosts(db(), QStringLiteral("A")));
}

TEST_F(DepartmentRulesTest, DeletionRemovesDepartmentAndLinksTogether)
{
    dept(QStringLiteral("A"), QStringLiteral("甲"));
    link(QStringLiteral("A"), QStringLiteral(""));
    // A second link, under X, whose deletion is made to fail. The department and the other link
    // must then stay as well, which leaves one department and two links.
    link(QStringLiteral("A"), QStringLiteral("X"), QDateTime(QDate(2021, 1, 1), QTime()));
    failWritesOf(QStringLiteral("上级部门new"), QStringLiteral("上级部门编号"), QStringLiteral("X"));
    EXPECT_THROW(deleteDepartment(db(), QStringLiteral("A")), DbError);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 职能部门new")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 上级部门new")), 2);

    // B has no link under X, so the failure set up above does not touch it and the deletion goes
    // through.
    dept(QStringLiteral("B"), QStringLiteral("乙"));
    link(QStringLiteral("B"), QStringLiteral(""));
    deleteDepartment(db(), QStringLiteral("B"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 职能部门new WHERE 职能部门编号 = 'B'")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 上级部门new WHERE 职能部门编号 = 'B'")), 0);
}

// ---------------------------------------------------------------- revocation

TEST_F(DepartmentRulesTest, RevocationChecks)
{
    const QDate start(2024, 3, 1);
    EXPECT_EQ(checkRevocation({}, start, QStringLiteral("r")), QStringLiteral("撤消日期必须填写!"));
    // Late evening of the day before the start is refused, but midnight of the start day gets past
    // the date check and on to the reason. The day of the start itself is therefore allowed.
    EXPECT_EQ(checkRevocation(QDateTime(QDate(2024, 2, 29), QTime(23, 0)), start, QStringLiteral("r")),
              QStringLiteral("撤消日期必须大于设置日期!"));
    EXPECT_EQ(checkRevocation(QDateTime(start, QTime(0, 0)), start, QString()),
              QStringLiteral("撤消原因必须填写!"));
    // A reason of two blanks is accepted here, unlike in a parent change, where blanks count as no
    // reason.
    EXPECT_EQ(checkRevocation(QDateTime(start, QTime(9, 0)), start, QStringLiteral("  ")), QString());
}

// Department D with an open post P1 and an ended post P0, beside post Q1 of another department. E1
// holds P1, both in his record and by an open main period. E0 has P0 in his record but no period,
// and E9 at Q1 must stay untouched. These differences are what the counts in the tests rely on.
class RevocationTest : public DepartmentRulesTest
{
protected:
    void SetUp() override
    {
        DepartmentRulesTest::SetUp();
        deptUnder(QStringLiteral("D"), QStringLiteral("部门"), QString());
        post(QStringLiteral("P1"), QStringLiteral("D"));
        post(QStringLiteral("P0"), QStringLiteral("D"), QDate(2022, 1, 1));
        post(QStringLiteral("Q1"), QStringLiteral("OTHER"));
        employee(QStringLiteral("E1"), QStringLiteral("P1"));
        employee(QStringLiteral("E0"), QStringLiteral("P0"));
        employee(QStringLiteral("E9"), QStringLiteral("Q1"));
        period(QStringLiteral("P1"), QStringLiteral("E1"), true, QDate(2020, 1, 1));
    }
    // The time of day matters: department and post end at 15:20, whereas the dates of staff and
    // contracts take the day alone.
    const QDateTime when{QDate(2025, 4, 1), QTime(15, 20)};
    void revokesWithStaff(bool departed);
};

// Each run revokes the department of the fixture, whose staff holds his post as entered.
void RevocationTest::revokesWithStaff(bool departed)
{
    revokeDepartment(db(), QStringLiteral("D"), when, QStringLiteral("合并"), departed);

    const auto d = readDepartment(db(), QStringLiteral("D"));
    EXPECT_EQ(d->ended, when) << "the department keeps the time of day";
    EXPECT_EQ(
        Query::toDateTime(value(QStringLiteral("SELECT 终止日期 FROM 岗位信息new WHERE 岗位代号 = 'P1'"))),
        when);
    EXPECT_EQ(value(QStringLiteral("SELECT 终止原因 FROM 职能部门new WHERE 职能部门编号 = 'D'")).toString(),
              QStringLiteral("合并"));
    EXPECT_EQ(value(QStringLiteral("SELECT 终止原因 FROM 岗位信息new WHERE 岗位代号 = 'P1'")).toString(),
              QStringLiteral("因职能部门被撤销"));
    EXPECT_EQ(Query::toDate(value(QStringLiteral("SELECT 终止日期 FROM 岗位信息new WHERE 岗位代号 = 'P0'"))),
              QDate(2022, 1, 1)); // an ended post keeps its end
    // Staff of any post of the department lose the post; others keep theirs.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 员工档案 WHERE 岗位编号 IS NULL")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 员工档案 WHERE 工号 = 'E9' AND 岗位编号 = 'Q1'")),
              1);
    // Its staff are those whose main post on the day is one of its posts: E0, whose record names
    // a post ended before and who holds none, is no staff of it that day.
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM 员工档案 WHERE 离职原因 = '部门撤销' AND 离职日期 = ?"),
              {when.date()}),
        departed ? 1 : 0);
    // His row of the ended post is closed on the day, whether he leaves the company or stays.
    // The department's open link is left alone.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 岗位员工new WHERE 离岗日期 = ?"), {when.date()}), 1);
    // This remark is written for a man who stays employed. If he leaves the company, his row is
    // closed on the same day but does not carry it.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 岗位员工new WHERE 离岗说明 = '因职能部门被撤销'")),
              departed ? 0 : 1);
    EXPECT_EQ(count(QStringLiteral(
                  "SELECT COUNT(*) FROM 上级部门new WHERE 职能部门编号 = 'D' AND 终止日期 IS NULL")),
              1);
}

TEST_F(RevocationTest, EndsDepartmentPostsAndStaffPostsAndStaysEmployed)
{
    revokesWithStaff(false);
}

TEST_F(RevocationTest, EndsDepartmentPostsAndStaffPostsAndMarksDeparture)
{
    revokesWithStaff(true);
}

TEST_F(RevocationTest, AStaffMarkedAsDepartedLeavesAsTheBrowsersDepartureLeavesHim)
{
    // E1 holds P1 and a part-time post elsewhere, and has a current contract.
    post(QStringLiteral("Q2"), QStringLiteral("OTHER"));
    // The false marks this as a part-time post, where the fixture's period of P1 is the main one.
    period(QStringLiteral("Q2"), QStringLiteral("E1"), false, QDate(2020, 1, 1));
    qt_test::enterContract(db(), QStringLiteral("HT1"), QStringLiteral("E1"), {}, QDate(2024, 1, 2),
                           QDateTime(QDate(2024, 1, 2), QTime(0, 0)));
    revokeDepartment(db(), QStringLiteral("D"), when, QStringLiteral("合并"), true);

    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 岗位信息new WHERE 工号 = 'E1'")), 0);
    // Both rows are closed, the main post P1 and the part-time Q2, although Q2's own department
    // goes on. Leaving the company ends all his posts, not just those of the revoked department.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 岗位员工new WHERE 员工代号 = 'E1' AND 离岗日期 = ?"),
                    {when.date()}),
              2);
    EXPECT_EQ(
        Query::toDate(value(QStringLiteral("SELECT 合同中止日期 FROM 员工合同信息 WHERE 合同编号 = 'HT1'"))),
        when.date());
    EXPECT_EQ(value(QStringLiteral("SELECT 中止原因 FROM 员工合同信息 WHERE 合同编号 = 'HT1'")).toString(),
              QStringLiteral("部门撤销"));
    // The category of leaving stays unset; the reason alone says why he left.
    EXPECT_TRUE(value(QStringLiteral("SELECT 离职类别 FROM 员工档案 WHERE 工号 = 'E1'")).isNull());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 员工档案 WHERE 工号 = 'E9' AND 离职日期 IS NULL")),
              1);
}

// Two users at once, on two connections: one deletes or revokes a department while the other adds
// a post or a sub-department under it, or moves a department under it. Whichever comes first, the
// second sees what the first did, and nothing open is ever left under a department that is gone.
TEST_F(DepartmentRulesTest, TwoUsersNeverLeaveAPostOrASubDepartmentUnderADepartmentThatIsGone)
{
    const QDateTime when(QDate(2025, 4, 1), QTime(9, 0));
    // Numbers the rounds, giving each its own department, D1 to D12, from two removers, three
    // adders and two orders. It also sets the day of the parent change.
    int round = 0;
    deptUnder(QStringLiteral("M"), QStringLiteral("被移部门"), QString());
    using Work = std::function<QString(Db&, const QString&)>;
    // Each work returns its refusal, empty when it was carried out, so removers and adders can be
    // compared in the same way below.
    const struct
    {
        const char* what;
        Work work;
    } removers[] = {
        {"delete", [](Db& d, const QString& code) { return deleteDepartment(d, code); }},
        {"revoke",
         [&](Db& d, const QString& code) {
             return revokeDepartment(d, code, when, QStringLiteral("撤"), false);
         }},
    };
    const struct
    {
        const char* what;
        Work work;
        // Tells what the adder leaves behind. A revocation ends open posts by itself but is
        // refused while an active sub-department exists, so the expected result depends on this.
        bool subDepartment;
    } adders[] = {
        {"post",
         [](Db& d, const QString& code) {
             organisation::posts::PostInput in;
             in.categoryCode = QStringLiteral("01");
             in.name = QStringLiteral("新岗");
             in.duties = QStringLiteral("职责");
             in.setupDate = QDate(2025, 1, 1);
             return organisation::posts::addPosts(code, in, 1, false, QStringLiteral("U2"), d).refusal;
         },
         false},
        {"sub-department",
         [](Db& d, const QString& code) {
             DepartmentRecord r;
             r.code = code + QStringLiteral("-1");
             // The name contains the code because insertDepartment refuses a name already in use,
             // and the departments of earlier rounds are still in the table.
             r.name = QStringLiteral("下级") + code;
             r.category = QStringLiteral("C1");
             r.start = QDate(2025, 1, 1);
             return insertDepartment(d, r, code, QStringLiteral("U2"));
         },
         true},
        {"parent change",
         [&](Db& d, const QString& code) {
             // Each move a day later, so that the latest link is the one just made.
             return changeParent(d, {QStringLiteral("M"), code, QStringLiteral("调整"), when.addDays(round), 1},
                                 QStringLiteral("U2"));
         },
         true},
    };
    // Open posts, and active departments by their open link, under a department gone or ended.
    const auto orphans = [&] {
        return count(QStringLiteral("SELECT COUNT(*) FROM 岗位信息new p WHERE p.终止日期 IS NULL AND NOT EXISTS ("
                                    "SELECT 1 FROM 职能部门new d WHERE d.职能部门编号 = p.职能部门代号 "
                                    "AND d.终止日期 IS NULL)")) +
               count(QStringLiteral("SELECT COUNT(*) FROM 上级部门new l JOIN 职能部门new c ON "
                                    "c.职能部门编号 = l.职能部门编号 WHERE l.终止日期 IS NULL AND c.终止日期 IS NULL "
                                    "AND l.上级部门编号 <> '' AND NOT EXISTS (SELECT 1 FROM 职能部门new d WHERE "
                                    "d.职能部门编号 = l.上级部门编号 AND d.终止日期 IS NULL)"));
    };
    for (const auto& remover : removers)
        for (const auto& adder : adders)
            for (bool removerFirst : {true, false}) {
                const QString code = QStringLiteral("D%1").arg(++round);
                SCOPED_TRACE(std::string(remover.what) + " / " + adder.what +
                             (removerFirst ? " / remover first" : " / adder first"));
                deptUnder(code, QStringLiteral("部门") + code, QString());
                QString removed, added;
                const auto remove = [&](Db& d) { removed = remover.work(d, code); };
                const auto add = [&](Db& d) { added = adder.work(d, code); };
                // The first argument is the one that goes first, so swapping the two gives the
                // other order. The returned text must be empty, apart from what the two works
                // report in removed and added.
                EXPECT_EQ(removerFirst ? oneAfterTheOther(remove, add) : oneAfterTheOther(add, remove),
                          QString());
                if (removerFirst) {
                    EXPECT_EQ(removed, QString());
                    EXPECT_NE(added, QString()) << "added under a department that is gone";
                } else {
                    EXPECT_EQ(added, QString());
                    // A revocation ends a post added first; anything else added first refuses the removal.
                    const bool endsIt = QLatin1String(remover.what) == QLatin1String("revoke") &&
                                        !adder.subDepartment;
                    EXPECT_EQ(removed.isEmpty(), endsIt) << removed.toStdString();
                }
                EXPECT_EQ(orphans(), 0);
            }
}

TEST_F(RevocationTest, AFailurePartWayLeavesNothingChanged)
{
    // The failure is placed on the record of E1, a member of the staff.
    failWritesOf(QStringLiteral("员工档案"), QStringLiteral("工号"), QStringLiteral("E1"));
    EXPECT_THROW(revokeDepartment(db(), QStringLiteral("D"), when, QStringLiteral("合并"), true), DbError);
    EXPECT_FALSE(readDepartment(db(), QStringLiteral("D"))->ended.isValid());
    // P1 and Q1 are open as in the fixture; P0 had ended before.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 岗位信息new WHERE 终止日期 IS NULL")), 2);
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM 员工档案 WHERE 岗位编号 IS NULL OR 离职日期 IS NOT NULL")),
        0);
    // The error must not leave a transaction open, or later writes on this connection would end up
    // inside it.
    EXPECT_EQ(db().transactionDepth(), 0);
}

// ---------------------------------------------------------------- display order

TEST_F(DepartmentRulesTest, MoveBeforeOrAfterASibling)
{
    struct Case
    {
        int sibling;
        bool after;
        std::vector<int> expected; // positions of X, S1, S2, S3, O (O under another parent)
    };
    // X starts at 9, S1 and S2 share 3, S3 has 5 and O has 6. Before 3, X takes 3 and all others
    // from 3 upwards go up by one: 4, 4, 6, 7. After 3, X takes 4 and just those above 3 go up, so
    // S1 and S2 stay. The sibling is given by its position, and O shifts too, because positions
    // are counted across all parents.
    const Case cases[] = {
        {3, false, {3, 4, 4, 6, 7}},
        {3, true, {4, 3, 3, 6, 7}},
        {5, true, {6, 3, 3, 5, 7}},
        {1, false, {1, 4, 4, 6, 7}},
    };
    for (const Case& c : cases) {
        // Each case needs the starting positions again, as a move changes other rows too.
        sql(QStringLiteral("DELETE FROM 职能部门new"));
        dept(QStringLiteral("X"), QStringLiteral("移"), 9);
        dept(QStringLiteral("S1"), QStringLiteral("一"), 3);
        dept(QStringLiteral("S2"), QStringLiteral("二"), 3);
        dept(QStringLiteral("S3"), QStringLiteral("三"), 5);
        dept(QStringLiteral("O"), QStringLiteral("他"), 6);
        moveDepartment(db(), QStringLiteral("X"), c.sibling, c.after);
        std::vector<int> got;
        for (const char* code : {"X", "S1", "S2", "S3", "O"})
            got.push_back(position(QString::fromLatin1(code)));
        EXPECT_EQ(got, c.expected) << c.sibling << " " << c.after;
    }
}

TEST_F(DepartmentRulesTest, MoveIsAtomic)
{
    dept(QStringLiteral("A"), QStringLiteral("甲"), 1);
    dept(QStringLiteral("C"), QStringLiteral("丙"), 3);
    failWritesOf(QStringLiteral("职能部门new"), QStringLiteral("职能部门编号"), QStringLiteral("A"));
    // Moving A before position 3 would push C to 4. As the write of A fails, C must be back at 3.
    EXPECT_THROW(moveDepartment(db(), QStringLiteral("A"), 3, false), DbError);
    EXPECT_EQ(position(QStringLiteral("C")), 3);
    EXPECT_EQ(position(QStringLiteral("A")), 1);
}

// ---------------------------------------------------------------- management offices

TEST_F(DepartmentRulesTest, OfficeLinkTakesTheChosenState)
{
    const QString d = QStringLiteral("D");
    const QString o = QStringLiteral("G1");
    const QDate day(2025, 1, 2);
    const auto openLinks = [&] {
        return count(QStringLiteral("SELECT COUNT(*) FROM 职能部门对应管理项目设置 WHERE 终止日期 IS NULL"));
    };
    const auto rows = [&] { return count(QStringLiteral("SELECT COUNT(*) FROM 职能部门对应管理项目设置")); };

    setOfficeLink(db(), d, o, false, day); // not linked, unticked: nothing
    EXPECT_EQ(rows(), 0);
    setOfficeLink(db(), d, o, true, day);
    setOfficeLink(db(), d, o, true, day); // ticked again: still one link, not ended
    EXPECT_EQ(openLinks(), 1);
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(openOfficeLinks(db(), d), QStringList{o});
    setOfficeLink(db(), d, o, false, day);
    // Ticking again after an end adds a second row and does not reopen the first, so the earlier
    // period keeps its end date.
    setOfficeLink(db(), d, o, true, day.addDays(1));
    EXPECT_EQ(openLinks(), 1);
    EXPECT_EQ(rows(), 2);
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM 职能部门对应管理项目设置 WHERE 终止日期 = ?"), {day}), 1);
}

TEST_F(DepartmentRulesTest, CurrentOfficesByCodeLength)
{
    // Sorted as text, "10" would come before "9"; the shorter code must come first. The office
    // entered next has an end date and is left out.
    sql(QStringLiteral("INSERT INTO 设置管理处 (GYD_DH, GYD_Name) VALUES ('10', '十'), ('9', '九')"));
    sql(QStringLiteral("INSERT INTO 设置管理处 (GYD_DH, GYD_Name, 终止日期) VALUES ('1', '旧', ?)"),
        {QDate(2020, 1, 1)});
    const auto offices = currentOffices(db());
    ASSERT_EQ(offices.size(), 2u);
    EXPECT_EQ(offices[0].text(), QStringLiteral("9 九"));
    EXPECT_EQ(offices[1].code, QStringLiteral("10"));
}

// A revocation that marks its staff departed leaves each as the leaving does, asking the
// attendance memberships first: when they refuse a leaver's leaving on the day, the revocation is
// refused with their words and nothing is changed.
TEST_F(RevocationTest, AStaffLeavingTheMembershipsRefuseRefusesTheRevocation)
{
    QStringList asked;
    // The check is set for the whole program, not for one call, and this one writes to the local
    // list. It has to be taken out again before the test ends.
    q::organisation::setLeavingDaysCheck([&](q::Db&, const QString& staffNo, const QDate& day) {
        // Notes whom it was asked about and for which day; 15:20 is dropped, giving
        // "E1@2025-04-01". Just E1 is refused.
        asked << staffNo + "@" + day.toString(Qt::ISODate);
        return staffNo == QLatin1String("E1") ? QStringLiteral("考勤表已提交审批") : QString();
    });
    const QString refused = revokeDepartment(db(), QStringLiteral("D"), when, QStringLiteral("合并"), true);
    q::organisation::setLeavingDaysCheck({});
    EXPECT_EQ(refused, QStringLiteral("考勤表已提交审批"));
    EXPECT_TRUE(asked.contains(QStringLiteral("E1@2025-04-01")));
    EXPECT_EQ(count(QStringLiteral(
                  "SELECT COUNT(*) FROM 职能部门new WHERE 职能部门编号 = 'D' AND 终止日期 IS NULL")),
              1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 员工档案 WHERE 离职日期 IS NOT NULL")), 0);
    EXPECT_EQ(
        count(QStringLiteral("SELECT COUNT(*) FROM 岗位员工new WHERE 员工代号 = 'E1' AND 离岗日期 IS NULL")),
        1);
}

} // namespace
