/*
 * Checks the rules for department categories: the form check, then adding, changing, reading and
 * deleting against the fixture's database. The rule functions return an empty string on success
 * and a message for the user when they refuse, so the tests compare texts. A change also needs the
 * row stamp taken when the row was loaded, and a delete is preceded by its own check, which looks
 * at the departments that carry the category.
 */
#include "OrgFixture.h"

#include "organisation/DepartmentCategoryRules.h"

using namespace q;
using namespace q::organisation;

namespace {

class DepartmentCategoryRulesTest : public qt_test::OrgTest
{
};

TEST_F(DepartmentCategoryRulesTest, ChecksRunInOrder)
{
    const DepartmentCategory ok{QStringLiteral("C1"), QStringLiteral("职能"), QDate(2024, 1, 1), QString()};
    struct Case
    {
        DepartmentCategory c;
        bool adding, selected;
        const char* message;
    };
    // The first three rows fill one more field each, which shows the order code, name, start date.
    // The fifth has no code either but gets the name message, because a change does not check the
    // code. It also shows that the name is checked before the selection.
    const Case cases[] = {
        {{QString(), QString(), {}, {}}, true, false, "部门类别编号不能为空!"},
        {{QStringLiteral("C1"), QString(), {}, {}}, true, false, "部门类别名称不能为空!"},
        {{QStringLiteral("C1"), QStringLiteral("n"), {}, {}}, true, false, "起始日期不能为空!"},
        {ok, true, false, ""},
        {{QString(), QString(), {}, {}}, false, false, "部门类别名称不能为空!"},
        {ok, false, false, "请选择一条需要修改的数据！"},
        {ok, false, true, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(checkDepartmentCategory(c.c, c.adding, c.selected), QString::fromUtf8(c.message));
}

TEST_F(DepartmentCategoryRulesTest, AddChangeAndRead)
{
    DepartmentCategory c{QStringLiteral("C1"), QStringLiteral("职能"), QDate(2024, 1, 1), QString()};
    ASSERT_EQ(addDepartmentCategory(db(), c, QStringLiteral("A001")), QString());
    c.name = QStringLiteral("职能"); // the same name under another code is allowed
    c.code = QStringLiteral("C2");
    ASSERT_EQ(addDepartmentCategory(db(), c, QStringLiteral("A001")), QString());
    EXPECT_EQ(addDepartmentCategory(db(), c, QStringLiteral("A001")),
              QStringLiteral("部门类别编号已经存在,不能新增!"));

    c.name = QStringLiteral("生产");
    c.notes = QStringLiteral("备注");
    c.start = QDate(2024, 2, 2);
    // Taken before the first change and used again for the second one below. By then the row has
    // moved on, so the same stamp must be refused.
    const RowStamp loaded = stampDepartmentCategory(db(), c.code);
    EXPECT_EQ(changeDepartmentCategory(db(), c, QStringLiteral("A002"), loaded), QString());
    const auto back = readDepartmentCategory(db(), QStringLiteral("C2"));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->name, QStringLiteral("生产"));
    EXPECT_EQ(back->start, QDate(2024, 2, 2));
    EXPECT_EQ(back->notes, QStringLiteral("备注"));
    EXPECT_EQ(departmentCategories(db()).size(), 2u);
    // Counts C1 alone: its null notes were stored as an empty string, while C2 now has notes.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 职能部门类别 WHERE 备注 = '' AND CzyDH = 'A001'")),
              1);

    c.name = QStringLiteral("又改");
    EXPECT_EQ(changeDepartmentCategory(db(), c, QStringLiteral("A003"), loaded), kRowChangedByOtherUser)
        << "the row changed since it was loaded";
    EXPECT_EQ(readDepartmentCategory(db(), QStringLiteral("C2"))->name, QStringLiteral("生产"));

    // No row has this code, so even a stamp taken just now leads to the deleted message, not the
    // changed one.
    c.code = QStringLiteral("GONE");
    EXPECT_EQ(changeDepartmentCategory(db(), c, QString(), stampDepartmentCategory(db(), c.code)),
              kRowDeletedByOtherUser);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 职能部门类别")), 2);
}

TEST_F(DepartmentCategoryRulesTest, CategoryInUseIsNotDeleted)
{
    sql(QStringLiteral(
        "INSERT INTO 职能部门类别 (部门类别代号, 部门类别名称) VALUES ('C1', '职能'), ('C2', '生产')"));
    dept(QStringLiteral("D"), QStringLiteral("部门"));
    // Has no WHERE clause, so it must run before R is entered; otherwise R would carry C1 as well.
    sql(QStringLiteral("UPDATE 职能部门new SET 职能部门类别代号 = 'C1'"));
    dept(QStringLiteral("R"), QStringLiteral("撤销的"), 0, QDate(2023, 1, 1));
    sql(QStringLiteral("UPDATE 职能部门new SET 职能部门类别代号 = 'C2' WHERE 职能部门编号 = 'R'"));

    const QString refusal = checkDeleteDepartmentCategory(db(), QStringLiteral("C1"));
    EXPECT_TRUE(refusal.contains(QStringLiteral("使用"))) << refusal.toStdString();
    EXPECT_TRUE(refusal.contains(QStringLiteral("C1")));
    // Only revoked departments carry C2: it may go.
    EXPECT_EQ(checkDeleteDepartmentCategory(db(), QStringLiteral("C2")), QString());
    deleteDepartmentCategory(db(), QStringLiteral("C2"));
    EXPECT_FALSE(readDepartmentCategory(db(), QStringLiteral("C2")));
}

} // namespace
