// Income-tax brackets and allowances: exact amounts, numbers only, groups kept apart.

#include "PayrollFixture.h"

#include "payroll/items/TaxSettingsRules.h"

using namespace q;
using namespace q::payroll;
using namespace qt_test;

namespace {

// Checks the rules behind the income-tax settings against a real table: texts are parsed into
// brackets, brackets are stored and listed per group, and allowances and the tax item go through
// the settings table. Each change carries a stamp taken when the row was read, and the save
// compares it with the row as it stands. So the tests read first, let another connection write
// where a clash is wanted, and save last.
class TaxSettingsRules : public PayrollTest
{
};

Money money(const char* text)
{
    // The parse result is dereferenced unchecked, so the text must be a valid amount.
    return *Money::parse(QString::fromUtf8(text));
}

} // namespace

TEST_F(TaxSettingsRules, BracketBoxesHoldNumbersOrNothing)
{
    struct Case
    {
        TaxBracketTexts texts;
        bool accepted;
    };
    // Four blank boxes pass, so blank alone is no error. "1e1" is refused although it could be
    // read as 10: exponents are not accepted as typed numbers.
    const std::vector<Case> cases{{{"", "", "", ""}, true},
                                  {{" 1500 ", "4500.5", "12.5", "105"}, true},
                                  {{"12a", "4500", "10", "0"}, false},
                                  {{"0", "1.2.3", "10", "0"}, false},
                                  {{"0", "4500", "1e1", "0"}, false},
                                  {{"0", "4500", "10", "."}, false}};
    for (const Case& k : cases) {
        // Declared inside the loop so that a refusal left by one case cannot satisfy the next.
        QString refusal;
        const auto b = parseTaxBracket(k.texts, &refusal);
        EXPECT_EQ(b.has_value(), k.accepted) << k.texts.from.toStdString() << "|" << k.texts.to.toStdString();
        EXPECT_EQ(refusal, k.accepted ? QString() : kEnterANumber);
    }
    const auto b = parseTaxBracket({" 1500 ", "4500.5", "12.5", ""});
    ASSERT_TRUE(b);
    EXPECT_EQ(b->from, Money::whole(1500));
    EXPECT_EQ(b->to, money("4500.5"));
    EXPECT_EQ(b->rate, *Decimal::parse(u"12.5"));
    EXPECT_TRUE(b->deduction.isZero());
}

TEST_F(TaxSettingsRules, EachGroupListsItsOwnBracketsByStartExactly)
{
    // The bracket starting at 1500 goes in before the one starting at 0, so the order read back
    // below can only come from the start value, not from insertion.
    addTaxBracket(db(), TaxGroup::Residents,
                  {0, money("1500"), money("4500"), *Decimal::parse(u"10"), money("105")});
    addTaxBracket(db(), TaxGroup::Residents,
                  {0, money("0"), money("1500"), *Decimal::parse(u"3"), money("0")});
    addTaxBracket(db(), TaxGroup::Foreigners,
                  {0, money("0.01"), money("99999999.99"), *Decimal::parse(u"2.5"), money("0.05")});
    // A row whose remark names neither group must turn up in neither list; the sizes 2 and 1 below
    // would show it.
    sql("INSERT INTO 所得税设置 (基数开始值, 基数结束值, 适用税率, 速算扣除数, 备注) VALUES (0, 0, 0, 0, "
        "'其他')");

    const auto residents = taxBrackets(db(), TaxGroup::Residents);
    ASSERT_EQ(residents.size(), 2u);
    EXPECT_EQ(residents[0].to, money("1500"));
    EXPECT_EQ(residents[1].deduction, money("105"));
    const auto foreigners = taxBrackets(db(), TaxGroup::Foreigners);
    ASSERT_EQ(foreigners.size(), 1u);
    EXPECT_EQ(foreigners[0].from, money("0.01"));
    EXPECT_EQ(foreigners[0].to, money("99999999.99"));
    EXPECT_EQ(foreigners[0].rate.toString(), "2.5");
    EXPECT_EQ(value("SELECT 备注 FROM 所得税设置 WHERE ID = ?", {foreigners[0].id}).toString(), "外籍");
}

TEST_F(TaxSettingsRules, AnAllowanceIsANumberStoredAsTypedWithoutBlanks)
{
    SettingValue v = readSetting(db(), kTaxAllowanceSetting);
    EXPECT_TRUE(v.exists) << "the row comes with the schema";
    EXPECT_TRUE(v.value.isEmpty());
    // "35OO" holds two letters O. A refused text writes nothing, so the same stamp is still good
    // for the valid save after the loop.
    for (const QString typed : {"", "35OO", "3500元", "1e3"})
        EXPECT_EQ(saveTaxAllowance(db(), kTaxAllowanceSetting, typed, v.stamp), kEnterANumber)
            << typed.toStdString();
    EXPECT_EQ(saveTaxAllowance(db(), kTaxAllowanceSetting, " 3500 ", v.stamp), QString());
    EXPECT_EQ(readSetting(db(), kTaxAllowanceSetting).value, "3500");

    // A row that is missing is added by the first save.
    sql("DELETE FROM 系统设置表 WHERE 名称 = ?", {kTaxItemSetting});
    // Read again after the delete: the stamp must now describe an absent row, or the save could
    // not tell adding from overwriting.
    v = readSetting(db(), kTaxItemSetting);
    EXPECT_FALSE(v.exists);
    EXPECT_EQ(saveSetting(db(), kTaxItemSetting, "T1", v.stamp), QString());
    EXPECT_EQ(readSetting(db(), kTaxItemSetting).value, "T1");
}

TEST_F(TaxSettingsRules, AnotherUsersChangeIsNotOverwritten)
{
    const qint64 id =
        addTaxBracket(db(), TaxGroup::Residents, {0, money("0"), money("1500"), *Decimal::parse(u"3"), {}});
    // Both stamps are taken before the other user writes; taken afterwards, they would match and
    // the saves would go through.
    const RowStamp bracketShown = stampTaxBracket(db(), id);
    const SettingValue allowanceShown = readSetting(db(), kForeignTaxAllowanceSetting);
    otherUser().exec("UPDATE 所得税设置 SET 适用税率 = 5 WHERE ID = ?", {id});
    otherUser().exec("UPDATE 系统设置表 SET 值 = '4800' WHERE 名称 = ?", {kForeignTaxAllowanceSetting});

    TaxBracket mine{id, money("0"), money("1000"), *Decimal::parse(u"3"), {}};
    EXPECT_EQ(changeTaxBracket(db(), mine, bracketShown), kRowChangedByOtherUser);
    EXPECT_EQ(readTaxBracket(db(), id)->to, money("1500"));
    EXPECT_EQ(saveTaxAllowance(db(), kForeignTaxAllowanceSetting, "4000", allowanceShown.stamp),
              kRowChangedByOtherUser);
    EXPECT_EQ(readSetting(db(), kForeignTaxAllowanceSetting).value, "4800");

    // The same values pass with a fresh stamp, which shows the refusal above hung on the stamp
    // alone.
    EXPECT_EQ(changeTaxBracket(db(), mine, stampTaxBracket(db(), id)), QString());
    EXPECT_EQ(readTaxBracket(db(), id)->to, money("1000"));
}
