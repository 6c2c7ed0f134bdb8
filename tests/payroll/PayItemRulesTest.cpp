// Pay item categories, items and the display order: codes kept unique and bound, items in use
// kept, another user's change refused.

#include "OwnedRows.h"
#include "PayMembers.h"
#include "PayTypes.h"
#include "PayrollFixture.h"

#include "core/LoginContext.h"
#include "payroll/items/PayItemRules.h"


using namespace q;
using namespace q::payroll;
using namespace qt_test;

namespace {

// Checks the rules for pay categories, pay items and their display order directly against the
// database, without a window. The add, change and delete calls return an empty string on success
// and otherwise the refusal text, so tests compare that result first and then read the table to
// see that a refusal changed nothing. Items from the helper belong to category C1 unless told
// otherwise, which is why most tests add C1 first. Changes also need a stamp taken when the row
// was read, which is how another user's work in between is noticed.
class PayItemRules : public PayrollTest
{
protected:
    PayItem item(const QString& code, const QString& category = QStringLiteral("C1"))
    {
        PayItem it;
        it.code = code;
        it.category = category;
        it.name = QStringLiteral("名") + code;
        return it;
    }
};

} // namespace

TEST_F(PayItemRules, CodesAreTrimmedUniqueAndTheIncomeTaxCodeIsReserved)
{
    // Blanks around code and name are cut before storing, so the row is found as C1. The empty
    // remark is stored as NULL, not as an empty text.
    EXPECT_EQ(addPayCategory(db(), {" C1 ", " 基本工资 ", "", true}), QString());
    const std::optional<PayCategory> c = readPayCategory(db(), "C1");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->name, "基本工资");
    EXPECT_TRUE(c->bonus);
    EXPECT_TRUE(value("SELECT 备注 FROM 工资分类").isNull());

    struct Case
    {
        PayCategory category;
        QString refusal;
    };
    // GDS is refused as taken although no such row exists, because the code is reserved. A code or
    // name of blanks only counts as empty once trimmed.
    const std::vector<Case> cases{{{"C1", "又一个", "", false}, kPayCategoryTaken},
                                  {{"GDS", "个人所得税", "", false}, kPayCategoryTaken},
                                  {{"   ", "空编号", "", false}, kPayKeyEmpty},
                                  {{"C2", "  ", "", false}, kPayKeyEmpty}};
    for (const Case& k : cases)
        EXPECT_EQ(addPayCategory(db(), k.category), k.refusal) << k.category.code.toStdString();
    // The one row is the C1 added at the start, so none of the four refusals left anything behind.
    EXPECT_EQ(count("SELECT COUNT(*) FROM 工资分类"), 1);

    // A quote in a code is a value like any other.
    EXPECT_EQ(addPayItem(db(), item("A'1;DROP--")), QString());
    EXPECT_EQ(addPayItem(db(), item(" A'1;DROP-- ")), kPayItemTaken);
    EXPECT_TRUE(readPayItem(db(), "A'1;DROP--"));
    // An item may use the reserved category even though nobody can add it. Two flags are set and
    // the one between them in the checks is left alone, so a mix-up of the columns would show.
    PayItem tax = item("T1", kIncomeTaxCategory);
    tax.companyPaid = true;
    tax.contractual = true;
    EXPECT_EQ(addPayItem(db(), tax), QString());
    const std::optional<PayItem> stored = readPayItem(db(), "T1");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->category, "GDS");
    EXPECT_TRUE(stored->companyPaid);
    EXPECT_FALSE(stored->editable);
    EXPECT_TRUE(stored->contractual);
    // A new item has no place in the display order until an order is saved that lists it.
    EXPECT_TRUE(value("SELECT 顺序 FROM 工资项目 WHERE 项目编号 = 'T1'").isNull());
}

TEST_F(PayItemRules, AnItemNamedByAPayStandardOrAStructureLineIsKept)
{
    // The empty name in the middle is the pass without any reference: there the deletion must
    // succeed, which shows that the other two refusals come from the reference.
    addPayCategory(db(), {"C1", "基本工资", "", false});
    // The standard last: nothing of this system removes one again.
    for (const QString& table : {QStringLiteral("工资结构明细"), QString(), QStringLiteral("工资福利待遇")}) {
        // A refused deletion leaves A1 in the table, so it is cleared by plain SQL before the next
        // pass adds it again.
        sql("DELETE FROM 工资项目");
        addPayItem(db(), item("A1"));
        if (table == "工资结构明细") {
            qt_test::payStructure(db(), "S1", "月薪", {qt_test::payLine("A1", "A1", 0)});
        } else if (!table.isEmpty()) {
            // A1 set for a member, as the pay settings set an item.
            qt_test::payType(db(), "T1", "月薪");
            q::payroll::PayStandard s;
            s.membershipId =
                qt_test::joinPayType(db(), {.staffNo = "E1", .post = "P1", .start = QDate(2026, 1, 1)});
            s.staffNo = QStringLiteral("E1");
            s.itemCode = QStringLiteral("A1");
            s.itemName = QStringLiteral("A1");
            s.month = QStringLiteral("202601");
            s.payDay = 1;
            // Asserted, because without a stored standard the refusal expected below would have no
            // ground.
            ASSERT_EQ(q::payroll::setStandardFrom(db(), qt_test::payChange(db(), s.membershipId, s.month), s), QString());
        }
        EXPECT_EQ(deletePayItem(db(), "A1"), table.isEmpty() ? QString() : kPayItemInUse)
            << table.toStdString();
        EXPECT_EQ(count("SELECT COUNT(*) FROM 工资项目"), table.isEmpty() ? 0 : 1);
        // Removes the structure line of the first pass; otherwise the pass without a reference
        // would be refused too.
        sql("DELETE FROM 工资结构明细");
    }
}

TEST_F(PayItemRules, ACategoryIsDeletedOnlyWithoutItems)
{
    addPayCategory(db(), {"C1", "基本工资", "", false});
    addPayItem(db(), item("A1"));
    EXPECT_EQ(deletePayCategory(db(), "C1"), kPayCategoryHasItems);
    deletePayItem(db(), "A1");
    EXPECT_EQ(deletePayCategory(db(), "C1"), QString());
    EXPECT_EQ(count("SELECT COUNT(*) FROM 工资分类"), 0);
}

TEST_F(PayItemRules, AnotherUsersChangeOrDeletionIsNotOverwritten)
{
    addPayCategory(db(), {"C1", "基本工资", "", false});
    addPayItem(db(), item("A1"));
    // Both stamps must be taken before the other user acts. A later stamp would already include
    // the new name, and the change would be accepted.
    const RowStamp itemShown = stampPayItem(db(), "A1");
    const RowStamp categoryShown = stampPayCategory(db(), "C1");
    otherUser().exec("UPDATE 工资项目 SET 项目名称 = '他改' WHERE 项目编号 = 'A1'");
    // Plain SQL gets past the rule that a category with items cannot be deleted, which leaves the
    // stamp without a row.
    otherUser().exec("DELETE FROM 工资分类 WHERE 分类编号 = 'C1'");

    PayItem mine = item("A1");
    mine.name = "我改";
    EXPECT_EQ(changePayItem(db(), mine, itemShown), kRowChangedByOtherUser);
    EXPECT_EQ(readPayItem(db(), "A1")->name, "他改");
    EXPECT_EQ(changePayCategory(db(), {"C1", "我改", "", false}, categoryShown), kRowDeletedByOtherUser);

    // With a fresh stamp the same change goes through, so the refusal was about the stale stamp
    // and not about the values.
    EXPECT_EQ(changePayItem(db(), mine, stampPayItem(db(), "A1")), QString());
    EXPECT_EQ(readPayItem(db(), "A1")->name, "我改");
}

TEST_F(PayItemRules, TheDisplayOrderNumbersTheListedItemsOnly)
{
    addPayCategory(db(), {"C1", "基本工资", "", false});
    for (const QString code : {"A1", "A2", "A3"})
        addPayItem(db(), item(code));
    // The position in the list becomes the order, so A3 comes before A1 against the order of
    // adding. A2 is not listed and therefore is not returned by the ordered read below.
    savePayDisplayOrder(db(), {"A3", "A1"});
    savePayDisplayOrder(db(), {}); // an empty list keeps the order
    std::vector<QString> order;
    for (const PayItem& it : payItemsInDisplayOrder(db()))
        order.push_back(it.code);
    EXPECT_EQ(order, (std::vector<QString>{"A3", "A1"}));
    EXPECT_TRUE(value("SELECT 顺序 FROM 工资项目 WHERE 项目编号 = 'A2'").isNull());
}

TEST_F(PayItemRules, TwoUsersAddingTheSameCodesAtOnceGetEachCodeOnceAndAPlainRefusal)
{
    addPayCategory(db(), {"C1", "基本工资", "", false});
    QStringList mine, theirs;
    // Each user writes to a list of its own, so no lock is needed, and entry i is the answer for
    // code Bi in both lists.
    const auto work = [this](Db& d, QStringList& refusals) {
        for (int i = 0; i < 20; ++i)
            refusals << addPayItem(d, item(QStringLiteral("B%1").arg(i)));
    };
    const QString failure = atOnce([&](int who, Db& on) { work(on, who == 0 ? mine : theirs); });
    EXPECT_EQ(failure, QString()) << "a duplicate code is refused, never a database failure";
    // Forty attempts on twenty codes leave twenty rows.
    EXPECT_EQ(count("SELECT COUNT(*) FROM 工资项目"), 20);
    // An empty answer means added. For B3, one user must have an empty text and the other a
    // refusal; two empty texts or two refusals would make both sides equal and fail.
    for (int i = 0; i < 20; ++i)
        EXPECT_NE(mine[i].isEmpty(), theirs[i].isEmpty()) << "B" << i << " added by exactly one user";
}
