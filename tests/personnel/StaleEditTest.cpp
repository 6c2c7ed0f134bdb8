/*
 * Checks that the settings forms do not overwrite what another user has changed or deleted in the
 * meantime. A form reads a row together with a stamp of its state, the test writes or deletes that
 * row with plain SQL, and the form's save then compares the stamp with the table. A mismatch gives
 * the message for a changed row, and a missing row gives the one for a deleted row; an empty text
 * means saved. The read must come before the other user's write, because a stamp taken afterwards
 * would already include it.
 */
#include "PersonnelFixture.h"

#include "personnel/settings/DocumentTypes.h"
#include "personnel/settings/EmployeeCategories.h"
#include "personnel/settings/PickLists.h"
#include "personnel/settings/StaffNumberRules.h"

#include <functional>
#include <ostream>

namespace p = q::personnel;

namespace {

// Each edit form reads a row, another user writes it, then the form saves: the save is refused
// and the other user's value stays.
struct StaleCase
{
    // Printed as the parameter, so a failure says which form it was.
    const char* name;
    // Reads the row as the form does and returns the form's save.
    std::function<std::function<QString()>(q::Db&)> read;
    const char* otherWrite; // the other user's statement
    const char* probe;      // reads the column both wrote
    const char* kept;       // what the probe must still give
};

// The struct holds a std::function, which has no readable printed form, so only the name is shown.
void PrintTo(const StaleCase& c, std::ostream* os)
{
    *os << c.name;
}

// The IDs of 1 rely on the rows that SetUp puts into new tables. Each saved lambda keeps its own
// copy of the row and stamp as read, while the database is captured by reference and must outlive
// it.
const StaleCase kCases[] = {
    {"pick list entry",
     [](q::Db& db) {
         auto e = p::readPickListEntry(db, 1);
         return [&db, e] { return p::changePickListEntry(db, &*e, "民族", "汉族"); };
     },
     "UPDATE 编辑列表信息 SET NewAdd_Text = '满族' WHERE ID = 1",
     "SELECT NewAdd_Text FROM 编辑列表信息 WHERE ID = 1", "满族"},
    {"employee category",
     [](q::Db& db) {
         auto c = p::readEmployeeCategory(db, "01");
         return [&db, c] { return p::changeEmployeeCategory(db, &*c, {"01", "正式员工", "", false}); };
     },
     "UPDATE 员工类别 SET 类别名称 = '合同工' WHERE 类别编号 = '01'",
     "SELECT 类别名称 FROM 员工类别 WHERE 类别编号 = '01'", "合同工"},
    {"document type",
     [](q::Db& db) {
         // The edit starts from a copy of the type as read and changes only the length to 15. The
         // other user writes 9 to the same column, and 9 must survive.
         auto t = p::readDocumentType(db, 1);
         return [&db, t] {
             p::DocumentType changed = t->type;
             changed.length = 15;
             return p::saveDocumentType(db, &*t, changed);
         };
     },
     "UPDATE 证件类型 SET 长度 = 9 WHERE ID = 1", "SELECT 长度 FROM 证件类型 WHERE ID = 1", "9"},
    {"rule category mask",
     [](q::Db& db) {
         auto r = p::readRuleCategory(db, 1);
         return [&db, r] { return p::saveRuleCategory(db, *r, 3, "00000"); };
     },
     "UPDATE 员工工号编码规则名称 SET 流水号位数 = '0' WHERE ID = 1",
     "SELECT 流水号位数 FROM 员工工号编码规则名称 WHERE ID = 1", "0"},
    {"rule category option",
     [](q::Db& db) {
         auto r = p::readRuleCategory(db, 1);
         return [&db, r] { return p::changeRuleOption(db, *r, 4, true); };
     },
     "UPDATE 员工工号编码规则名称 SET 编码规则 = 6 WHERE ID = 1",
     "SELECT 编码规则 FROM 员工工号编码规则名称 WHERE ID = 1", "6"},
    {"counter row",
     [](q::Db& db) {
         // The stamp travels beside the row and is passed to the save separately. The changed row
         // must go with the stamp taken when it was loaded.
         auto rows = p::loadCounterRows(db, "18");
         return [&db, rows] {
             p::CounterRow changed = rows.at(0).row;
             changed.deptText = "69";
             return p::saveCounterRow(db, "18", 3, changed, rows.at(0).stamp);
         };
     },
     "UPDATE 员工工号编码规则 SET 部门代码 = '70' WHERE ID = 1",
     "SELECT 部门代码 FROM 员工工号编码规则 WHERE ID = 1", "70"},
};

class StaleEdit : public qt_test::PersonnelTest, public ::testing::WithParamInterface<StaleCase>
{
protected:
    // The base class sets up the database first. The rows after it are the first in their tables,
    // which is why the cases can ask for ID 1.
    void SetUp() override
    {
        PersonnelTest::SetUp();
        sql("INSERT INTO 编辑列表信息 (NewAdd_Text, Index_Text) VALUES ('回族', '民族')");
        category("01", "正式工"); // and a new database's document types: 身份证 first
        rule("18", 3);
        counter("18", "D1", "68", "", "");
    }
};

TEST_P(StaleEdit, SaveOverAnotherUsersChangeIsRefused)
{
    const StaleCase& c = GetParam();
    // Runs only the reading half. The save it returns is called after the other user's statement,
    // which puts the steps in the order of a real conflict.
    const std::function<QString()> save = c.read(db());
    sql(QString::fromUtf8(c.otherWrite));
    EXPECT_EQ(save(), q::kRowChangedByOtherUser);
    // The refusal alone is not enough: the column must still hold the other user's value, so a
    // save that wrote first and complained later would fail here.
    EXPECT_EQ(db().scalar(QString::fromUtf8(c.probe)).toString(), QString::fromUtf8(c.kept));
    // Read again, the same save goes through.
    EXPECT_EQ(c.read(db())(), "");
}

INSTANTIATE_TEST_SUITE_P(Forms, StaleEdit, ::testing::ValuesIn(kCases));

// TEST_F on a parameterized fixture runs once and has no parameter, so GetParam must not be called
// here or in SetUp.
TEST_F(StaleEdit, SaveOfARowAnotherUserDeletedIsRefused)
{
    auto t = p::readDocumentType(db(), 1);
    sql("DELETE FROM 证件类型");
    EXPECT_EQ(p::saveDocumentType(db(), &*t, t->type), q::kRowDeletedByOtherUser);
    // A refused save must not bring the deleted row back by inserting it.
    EXPECT_EQ(count("SELECT COUNT(*) FROM 证件类型"), 0);
}

TEST_F(StaleEdit, AnEditOfARowGoneBeforeItWasStampedIsRefusedAsDeleted)
{
    // The form found the row, then another user deleted it before the form's stamp was taken:
    // the stamp says there was no row.
    const auto goneBefore = [this](const char* deletion, const q::RowStamp& found) {
        // Deletes first and stamps afterwards, using the table and keys of the stamp that was
        // found. The result describes an absent row. A save that only compared stamps would see
        // absent equal to absent and go ahead, so absence has to be refused for itself.
        sql(QString::fromUtf8(deletion));
        return q::stampRow(db(), found.table, found.keyColumns, found.keyValues);
    };
    // The cases share one database and run in the order written. Each deletion empties a whole
    // table, so a later case on the same table has to insert its own row first.
    struct Case
    {
        const char* name;
        std::function<QString()> edit;
    } cases[] = {
        {"pick list entry changed",
         [&] {
             auto e = p::readPickListEntry(db(), 1).value();
             e.stamp = goneBefore("DELETE FROM 编辑列表信息", e.stamp);
             return p::changePickListEntry(db(), &e, "民族", "汉族");
         }},
        {"pick list entry deleted",
         [&] {
             sql("INSERT INTO 编辑列表信息 (NewAdd_Text, Index_Text) VALUES ('回族', '民族')");
             // The row was inserted just before, so the highest ID is its own; its value is not
             // assumed to be 1 again.
             const qint64 id = db().scalar("SELECT MAX(ID) FROM 编辑列表信息").toLongLong();
             auto e = p::readPickListEntry(db(), id).value();
             e.stamp = goneBefore("DELETE FROM 编辑列表信息", e.stamp);
             return p::deletePickListEntry(db(), e);
         }},
        {"employee category",
         [&] {
             auto c = p::readEmployeeCategory(db(), "01").value();
             c.stamp = goneBefore("DELETE FROM 员工类别", c.stamp);
             return p::changeEmployeeCategory(db(), &c, {"01", "正式员工", "", false});
         }},
        {"document type changed",
         [&] {
             auto t = p::readDocumentType(db(), 1).value();
             t.stamp = goneBefore("DELETE FROM 证件类型", t.stamp);
             return p::saveDocumentType(db(), &t, t.type);
         }},
        {"document type deleted",
         [&] {
             sql("INSERT INTO 证件类型 (名称, 长度, 生日验证, 外籍) VALUES ('护照', 9, '', ?)", {true});
             const qint64 id = db().scalar("SELECT MAX(ID) FROM 证件类型").toLongLong();
             auto t = p::readDocumentType(db(), id).value();
             t.stamp = goneBefore("DELETE FROM 证件类型", t.stamp);
             return p::deleteDocumentType(db(), t);
         }},
        {"counter row",
         [&] {
             auto row = p::loadCounterRows(db(), "18").at(0);
             row.stamp = goneBefore("DELETE FROM 员工工号编码规则", row.stamp);
             return p::saveCounterRow(db(), "18", 3, row.row, row.stamp);
         }},
        {"rule category mask",
         [&] {
             auto r = p::readRuleCategory(db(), 1).value();
             r.stamp = goneBefore("DELETE FROM 员工工号编码规则名称", r.stamp);
             return p::saveRuleCategory(db(), r, 3, "00000");
         }},
        {"rule category option",
         [&] {
             // The case before deleted every rule, so a new one is made here and the ID returned
             // for it is read.
             auto r = p::readRuleCategory(db(), rule("19", 3)).value();
             r.stamp = goneBefore("DELETE FROM 员工工号编码规则名称", r.stamp);
             return p::changeRuleOption(db(), r, 1, false);
         }},
    };
    // Each edit runs its own setup, deletion and save when it is called, so leaving one out or
    // changing the order can alter what the later ones find.
    for (const Case& c : cases)
        EXPECT_EQ(c.edit(), q::kRowDeletedByOtherUser) << c.name;
    // The counter row case emptied this table, so a row found now could only have been written by
    // the rule edits that ran after it.
    EXPECT_EQ(count("SELECT COUNT(*) FROM 员工工号编码规则"), 0) << "no counter made for a rule that is gone";
}

} // namespace
