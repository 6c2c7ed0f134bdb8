// The pick lists' readers: the entries a window shows and the check of a value already held.

#include "PersonnelFixture.h"

#include "core/Db.h"
#include "personnel/settings/EmployeeCategories.h"
#include "personnel/settings/PickLists.h"

#include <gtest/gtest.h>

using namespace q;
using namespace q::personnel;

namespace {

class PickListReaders : public qt_test::PersonnelTest
{
protected:
    void SetUp() override
    {
        PersonnelTest::SetUp();
        const char* const rows[][2] = {
            {"汉族", "民族"}, {"北京", "籍贯"}, {"回族", "民族"}, {"O'Neil", "民族"}};
        for (const auto& row : rows)
            ASSERT_EQ(addPickListEntry(db(), QString::fromUtf8(row[1]), QString::fromUtf8(row[0])),
                      QString());
    }
    qint64 idOf(const QString& value)
    {
        return db().scalar("SELECT ID FROM 编辑列表信息 WHERE NewAdd_Text = ?", {value}).toLongLong();
    }
    std::vector<std::pair<qint64, QString>> entries(const QString& key)
    {
        std::vector<std::pair<qint64, QString>> out;
        FillPickList(db(), key,
                             [&](qint64 id, const QString& value) { out.emplace_back(id, value); });
        return out;
    }
};

TEST_F(PickListReaders, EntriesOfOneListInIdOrderWithTheirIds)
{
    const std::vector<std::pair<qint64, QString>> expected{
        {idOf("汉族"), "汉族"}, {idOf("回族"), "回族"}, {idOf("O'Neil"), "O'Neil"}};
    EXPECT_EQ(entries("民族"), expected);
    EXPECT_TRUE(entries("民族' OR '1'='1").empty());
}

TEST_F(PickListReaders, AnEntryWithoutValueFailsAfterTheEntriesBeforeIt)
{
    sql("INSERT INTO 编辑列表信息 (NewAdd_Text, Index_Text) VALUES (NULL, '民族')");
    ASSERT_EQ(addPickListEntry(db(), "民族", "满族"), QString());
    std::vector<QString> seen;
    EXPECT_THROW(FillPickList(db(), "民族", [&](qint64, const QString& v) { seen.push_back(v); }),
                 DbError);
    EXPECT_EQ(seen, (std::vector<QString>{"汉族", "回族", "O'Neil"}));
}

// The lists the record form and the other windows fill from a table: one list of the pick-list
// table, or every row of a table without a list name, in ID order either way.
TEST_F(PickListReaders, ListFromTableReadsOneListOrTheWholeTableInIdOrder)
{
    EXPECT_EQ(FillListFromTable(db(), kPickListTable, kPickListText, "民族"),
              (QStringList{"汉族", "回族", "O'Neil"}));
    EXPECT_EQ(FillListFromTable(db(), kPickListTable, kPickListText, "民族' OR '1'='1"), QStringList());
    // every list, the usual entries the schema brings first
    const QStringList all = FillListFromTable(db(), kPickListTable, kPickListText, {});
    EXPECT_EQ(all.mid(all.size() - 4), (QStringList{"汉族", "北京", "回族", "O'Neil"}));
    sql("DELETE FROM 员工类别");
    ASSERT_EQ(addEmployeeCategory(db(), {"Y9", "正式工"}), QString());
    ASSERT_EQ(addEmployeeCategory(db(), {"Y1", "临时工"}), QString());
    EXPECT_EQ(FillListFromTable(db(), "员工类别", "类别名称", {}), (QStringList{"正式工", "临时工"}));

    // a row without a value stops the reading after the rows before it
    sql("INSERT INTO 编辑列表信息 (NewAdd_Text, Index_Text) VALUES (NULL, '民族')");
    ASSERT_EQ(addPickListEntry(db(), "民族", "满族"), QString());
    QStringList seen;
    EXPECT_THROW(
        FillListFromTable(db(), kPickListTable, kPickListText, "民族", [&](const QString& v) { seen << v; }),
        DbError);
    EXPECT_EQ(seen, (QStringList{"汉族", "回族", "O'Neil"}));
}

TEST_F(PickListReaders, HoldsFindsAnyEntryOrAnyButTheOneExcepted)
{
    const qint64 own = idOf("回族");
    struct Case
    {
        const char* value;
        const char* key;
        qint64 except;
        bool held;
    };
    const Case cases[] = {
        {"回族", "民族", 0, true},  {"回族", "民族", own, false}, {"汉族", "民族", own, true},
        {"回族", "籍贯", 0, false}, {"O'Neil", "民族", 0, true},  {"x' OR '1'='1", "民族", 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pickListHolds(db(), QString::fromUtf8(c.key), QString::fromUtf8(c.value), c.except), c.held)
            << c.value << " in " << c.key << " except " << c.except;
}

} // namespace
