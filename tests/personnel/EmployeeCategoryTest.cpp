/*
 * Checks adding, changing and deleting employee categories directly on the database, without the
 * window. Each operation returns a refusal text, empty on success. Employee records hold their
 * category by name and not by code, so a rename has to carry the records along, and much of the
 * checking is about when it may do so. A change needs the row as read before, which the fixture's
 * change() fetches just ahead of the call.
 */
#include "PersonnelFixture.h"

#include "core/LoginContext.h"
#include "personnel/settings/EmployeeCategories.h"

namespace {

class EmployeeCategories : public qt_test::PersonnelTest
{
protected:
    // Reads the category with `code` as the window does, then saves c over it.
    QString change(const QString& code, const q::personnel::EmployeeCategory& c)
    {
        // An unknown code gives no row, and the null pointer passed on then is refused as nothing
        // selected, as the case of "99" below shows.
        const auto loaded = q::personnel::readEmployeeCategory(db(), code);
        return q::personnel::changeEmployeeCategory(db(), loaded ? &*loaded : nullptr, c);
    }
};

q::personnel::EmployeeCategory cat(const QString& code, const QString& name, const QString& memo = {},
                                   bool only = false)
{
    return {code, name, memo, only};
}

TEST_F(EmployeeCategories, AddRefusesEmptyFieldsAndDuplicateCodes)
{
    // The operator logged in here is the one expected in CzyDH of the saved row further down.
    q::login().OperatorNo = "A001";
    EXPECT_EQ(q::personnel::addEmployeeCategory(db(), cat("", "正式工")), "员工类别编号不能为空!");
    EXPECT_EQ(q::personnel::addEmployeeCategory(db(), cat("01", "")), "员工类别名称不能为空!");
    ASSERT_EQ(q::personnel::addEmployeeCategory(db(), cat("01", "正式工", {}, true)), "");
    EXPECT_EQ(q::personnel::addEmployeeCategory(db(), cat("01", "合同工")), "员工类别编号已经存在,不能新增!");
    // A code of blanks is none; a name is one category's, however it is typed, and is stored
    // without the blanks around it (as the records that name it store it).
    EXPECT_EQ(q::personnel::addEmployeeCategory(db(), cat(" ", "正式工")), "员工类别编号不能为空!");
    EXPECT_EQ(q::personnel::addEmployeeCategory(db(), cat("02", " ")), "员工类别名称不能为空!");
    // The last text ends with U+3000, the full-width blank of Chinese input, which has to be
    // trimmed like an ordinary one.
    for (const char* taken : {"正式工", " 正式工 ", "正式工\u3000"})
        EXPECT_EQ(q::personnel::addEmployeeCategory(db(), cat("02", taken)),
                  q::personnel::kEmployeeCategoryNameTaken)
            << taken;
    ASSERT_EQ(q::personnel::addEmployeeCategory(db(), cat("03", "派遣工 ")), "");
    EXPECT_EQ(db().scalar("SELECT 类别名称 FROM 员工类别 WHERE 类别编号 = '03'").toString(), "派遣工");
    ASSERT_EQ(change("03", cat("03", " 外包工 ")), "");
    EXPECT_EQ(db().scalar("SELECT 类别名称 FROM 员工类别 WHERE 类别编号 = '03'").toString(), "外包工");

    q::Query r(db(),
               "SELECT 备注, 人事部门修改, CzyDH, Updatedate, 类别码 FROM 员工类别 WHERE 类别编号 = '01'");
    ASSERT_TRUE(r.next());
    EXPECT_FALSE(r.isNull(0)); // an empty remark is empty text, not Null
    EXPECT_EQ(r.str(0), "");
    EXPECT_TRUE(r.boolean(1));
    EXPECT_EQ(r.str(2), "A001");
    // Nineteen characters is the length of a date with its time to the second, as in 2026-06-01
    // 09:30:00.
    EXPECT_EQ(r.str(3).size(), 19);
    // A newly added category is not yet linked to a staff-number rule.
    EXPECT_TRUE(r.isNull(4));
}

TEST_F(EmployeeCategories, RenameCarriesTheEmployeeRecordsAlong)
{
    category("01", "正式工", "18");
    category("02", "临时工");
    employee("1001", "正式工");
    employee("1002", "临时工");

    // Only the record that held the old name follows; 1002 belongs to another category and keeps
    // its own.
    ASSERT_EQ(change("01", cat("01", "正式员工", "备注")), "");
    EXPECT_EQ(db().scalar("SELECT 员工类别 FROM 员工档案 WHERE 工号 = '1001'").toString(), "正式员工");
    EXPECT_EQ(db().scalar("SELECT 员工类别 FROM 员工档案 WHERE 工号 = '1002'").toString(), "临时工");
    // The link to the staff-number rule is not touched.
    EXPECT_EQ(db().scalar("SELECT 类别码 FROM 员工类别 WHERE 类别编号 = '01'").toString(), "18");
    EXPECT_EQ(change("99", cat("99", "无")), "请选择一条需要修改的数据！");
}

TEST_F(EmployeeCategories, RenameLeavesRecordsAloneWhileAnotherCategoryHasTheOldName)
{
    // The two rows are put in by the fixture, since addEmployeeCategory would refuse the second
    // 工人. The record says only 工人 and cannot tell which of the two it means, so renaming one must
    // not move it.
    category("01", "工人");
    category("02", "工人");
    employee("1001", "工人");
    ASSERT_EQ(change("01", cat("01", "技工")), "");
    EXPECT_EQ(db().scalar("SELECT 员工类别 FROM 员工档案 WHERE 工号 = '1001'").toString(), "工人");
}

TEST_F(EmployeeCategories, RenameOntoAnotherCategorysNameIsRefusedAndMovesNobody)
{
    category("01", "正式工");
    category("02", "临时工");
    employee("1001", "正式工");
    employee("1002", "临时工");
    // The second text differs only by its blanks and must count as the same name.
    for (const char* taken : {"临时工", " 临时工 "})
        EXPECT_EQ(change("01", cat("01", taken)), q::personnel::kEmployeeCategoryNameTaken) << taken;
    // Both counts are 1, so the refusal left the record and the category names as they were.
    // Merging the two would have put 1001 among the 临时工 for good.
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工档案 WHERE 员工类别 = '正式工'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工类别 WHERE 类别名称 = '临时工'"), 1);
    EXPECT_EQ(change("01", cat("01", "正式工", "只改备注")), ""); // its own name is its own
}

TEST_F(EmployeeCategories, CategoryInUseIsNotDeleted)
{
    category("01", "正式工");
    category("02", "临时工");
    employee("1001", "正式工");
    // Any refusal text will do here; what counts is that category 01 can still be read afterwards,
    // while the unused 02 is gone.
    EXPECT_FALSE(q::personnel::deleteEmployeeCategory(db(), "01").isEmpty());
    EXPECT_TRUE(q::personnel::readEmployeeCategory(db(), "01").has_value());
    EXPECT_EQ(q::personnel::deleteEmployeeCategory(db(), "02"), "");
    EXPECT_FALSE(q::personnel::readEmployeeCategory(db(), "02").has_value());
}

} // namespace
