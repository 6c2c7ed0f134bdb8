// Paying the sheets handed over to finance, the stored payment tables, the bank files on disk
// and the mapping of pay items to finance accounts.

#include "PayFinanceFixture.h"

#include "core/LoginContext.h"
#include "payroll/finance/AccountMappingRules.h"
#include "payroll/finance/BankLayoutRules.h"
#include "payroll/finance/PaymentRules.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace q;
using namespace q::payroll;
using namespace qt_test;

namespace {

// Checks how sheets handed over to finance are paid and how pay items are mapped to finance
// accounts, on a test database and on real files in temporary folders. The lines stored by
// twoSheets are split into card, cash and transfer lists; these feed either a bank file or a
// payment table, which is stored under a new number and marks its sheets as paid. The mapping
// tests save, change and delete a mapping and look at the rows left behind. Both areas hand out
// running numbers, so each has a test with two users at work at once.
const QString kSheet1 = QStringLiteral("202612-00000001");
// The fixture's sheet() takes the last two digits as serial and pay day, so this sheet is paid on
// the 2nd and kSheet1 on the 1st.
const QString kSheet2 = QStringLiteral("202612-00000002");
// Later than the hand-over on the 10th that sheet() stores; its year and month begin the numbers
// of new payment tables.
const QDate kDay(2026, 12, 15);

class PaymentRules : public PayFinanceTest
{
protected:
    // One text per row in the order of the list, so a comparison checks the order too. A row
    // without an identity number ends in a blank, which the expected texts have to keep.
    static QStringList cardTexts(const PaymentLists& l)
    {
        QStringList out;
        for (const CardRow& c : l.cards)
            out << c.staffNo + ' ' + c.name + ' ' + c.cardNo + ' ' + money(c.amount) + ' ' + c.idNumber;
        return out;
    }
    static QStringList cashTexts(const PaymentLists& l)
    {
        QStringList out;
        for (const CashRow& c : l.cash)
            out << c.staffNo + ' ' + money(c.amount);
        return out;
    }
    static QStringList transferTexts(const PaymentLists& l)
    {
        QStringList out;
        for (const TransferRow& c : l.transfers)
            out << c.staffNo + ' ' + c.unit + ' ' + c.account + ' ' + money(c.amount);
        return out;
    }
};

} // namespace

// E1 has 1000.00 with 800.00 to the card, leaving 200.00 cash, and 500.50 wholly to the card:
// 1300.50 in all. E2 has 900.00 less a transfer of 100.00, so 800.00 cash. E3's 150.00 for the
// card is cut to his net of 100.00.
TEST_F(PaymentRules, TheListsSplitEachLineIntoCardCashAndTransfer)
{
    twoSheets();
    sql(QStringLiteral("INSERT INTO 工资单明细 (工资单编号, 员工编号, 实发金额, 入卡金额, 卡号) VALUES (?, "
                       "'E9', 50, 50, 'x')"),
        {kSheet1}); // no employee record: left out
    // The 50 of E9 would show as a further card row and raise the bank total to 1450.50 if it were
    // let in.
    const PaymentLists l = buildPaymentLists(db(), {kSheet1, kSheet2});
    // 张三's two lines to one card add up; his second line leaves no cash.
    // 王五's line was stored with more to his card than his net: the card is paid his net and no
    // cash line is negative.
    EXPECT_EQ(cardTexts(l),
              (QStringList{"E1 张三 6222001 1300.50 110101199001011234", "E3 王五 6222003 100.00 "}));
    // 李四's card amount has no card number: cash.
    EXPECT_EQ(cashTexts(l), (QStringList{"E1 200.00", "E2 800.00"}));
    EXPECT_EQ(transferTexts(l), (QStringList{"E2 劳务公司 9558001 100.00"}));
    const CardList bank = bankCardList(l);
    // 1300.50 + 100.00. The bank list carries its amounts as finished texts, not as Money.
    EXPECT_EQ(bank.total, QStringLiteral("1400.50"));
    EXPECT_EQ(bank.rows[0].amount, QStringLiteral("1300.50"));
    EXPECT_EQ(money(l.cashTotal()), QStringLiteral("1000.00"));
}

TEST_F(PaymentRules, ANameGbkCannotWriteStopsTheBankFileAndNamesTheEmployeeAndTheCharacter)
{
    twoSheets();
    const qint64 bank = addBank(db(), QStringLiteral("工商银行"));
    BankLayout l;
    l.dataFormat = QStringLiteral("卡号,姓名,金额");
    l.dataSeparator = QStringLiteral(",");
    l.dataKeepsDecimals = true;
    l.dataSuffix = QStringLiteral(".txt");
    ASSERT_EQ(saveBankLayout(db(), bank, l, stampBank(db(), bank)), QString());
    struct Case
    {
        const char* name;
        const char* character;
    };
    // a character of CJK extension A, one outside the basic plane (a surrogate pair), and "€",
    // which GBK proper lacks though Microsoft's table gives it a byte
    for (const Case& c : {Case{"刘䶮", "䶮"}, Case{"王𠮷", "𠮷"}, Case{"欧€", "€"}}) {
        // E3 is on the card list with 100.00, so his name is bound to reach the bank file.
        const QString name = QString::fromUtf8(c.name);
        sql(QStringLiteral("UPDATE 员工档案 SET 姓名 = ? WHERE 工号 = 'E3'"), {name});
        // A new folder for each case, so a file found in it can only come from this run. The
        // callback answers Yes throughout, so a refusal cannot stem from the question about
        // replacing a file.
        QTemporaryDir out;
        const BankFileWrite w =
            writeBankFile(db(), bank, bankCardList(buildPaymentLists(db(), {kSheet1, kSheet2})), kDay,
                          out.filePath(QStringLiteral("pay")), [](const QString&) { return true; });
        EXPECT_FALSE(w.written) << c.name;
        // The message quotes the whole name and the one character at fault. For a character
        // outside the basic plane that means both halves of its surrogate pair; half of it would
        // not match the text expected here.
        EXPECT_EQ(w.failure,
                  QStringLiteral("员工E3 %1的姓名“%1”中的“%2”不能用银行文件的GBK编码写入，文件没有生成。"
                                 "请改用银行能读的字后再生成。")
                      .arg(name, QString::fromUtf8(c.character)));
        // Hidden files are listed as well, so that a leftover temporary file whose name starts
        // with a dot would be noticed.
        EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList()) << c.name;
    }
    // a name GBK writes goes through as before
    sql(QStringLiteral("UPDATE 员工档案 SET 姓名 = '王五' WHERE 工号 = 'E3'"));
    QTemporaryDir out;
    const BankFileWrite w =
        writeBankFile(db(), bank, bankCardList(buildPaymentLists(db(), {kSheet1, kSheet2})), kDay,
                      out.filePath(QStringLiteral("pay")), [](const QString&) { return true; });
    EXPECT_TRUE(w.written) << w.failure.toStdString();
}

// The second sheet is stored without a 提交财务日期, which is what keeps it out of the list. The month,
// when given, narrows the list further.
TEST_F(PaymentRules, UnpaidSheetsAreThoseHandedOverAndNotPaid)
{
    sheet(kSheet1);
    sheet(kSheet2, false);
    const auto sheets = unpaidSheets(db());
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(unpaidSheetText(sheets[0]), QStringLiteral("月薪 202612-00000001(年月：202612 发放日期：1日)"));
    EXPECT_EQ(unpaidSheets(db(), QStringLiteral("202612")).size(), 1u);
    EXPECT_TRUE(unpaidSheets(db(), QStringLiteral("202611")).empty());
}

TEST_F(PaymentRules, AConfirmationStoresANumberedTableAndMarksExactlyTheListedSheets)
{
    twoSheets();
    // 流水号 runs on across months and years; a number in use is skipped.
    sql(QStringLiteral("INSERT INTO 工资支付表 (编号, 生成日期, 流水号) VALUES ('202605-00000007', ?, 11)"),
        {QDate(2026, 5, 3)});
    // The highest 流水号 is 11, so 12 comes next; but this row, whose own 流水号 is only 3, already
    // bears the number ending in 12. The new table therefore gets 13, in its number and in its
    // serial.
    sql(QStringLiteral("INSERT INTO 工资支付表 (编号, 生成日期, 流水号) VALUES ('202612-00000012', ?, 3)"),
        {QDate(2025, 12, 3)});
    const PaymentConfirmation c = confirmPayment(db(), {kSheet1}, QStringLiteral("出纳"), kDay);
    ASSERT_EQ(c.refusal, QString());
    EXPECT_EQ(c.number, QStringLiteral("202612-00000013"));
    EXPECT_EQ(c.serial, 13);
    Query total(db(), QStringLiteral("SELECT 总金额 FROM 工资支付表 WHERE 编号 = ?"), {c.number});
    // The lists of the same table come to the same sum: cards 800.00 + 100.00 and cash 200.00 +
    // 800.00.
    ASSERT_TRUE(total.next());
    // card 800 + 150, cash 200 + 800 - 50; the transfer is not in it
    EXPECT_EQ(money(total.money(0)), QStringLiteral("1900.00"));
    // Number and date are asked for together, so a sheet marked with only one of them would not be
    // counted.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 工资单 WHERE 财务处理 = 1 AND 支付表编号 = ? AND "
                                   "财务处理日期 = ?"),
                    {c.number, kDay}),
              1);
    EXPECT_EQ(count(QStringLiteral("SELECT 财务处理 FROM 工资单 WHERE 工资单编号 = ?"), {kSheet2}), 0);
    ASSERT_EQ(c.lists.cards.size(), 2u);
    // The confirmation fills in the ids of the rows it stored, so the lists it returns can be
    // matched with those read back later.
    EXPECT_NE(c.lists.cards[0].id, 0);

    // Read back: the same rows, without identity numbers.
    const PaymentLists back = loadPaymentTable(db(), c.number);
    // E1 has 800.00 here and not 1300.50, because only the first sheet was paid; his text now ends
    // in a blank, as his identity number is not read back.
    EXPECT_EQ(cardTexts(back), (QStringList{"E1 张三 6222001 800.00 ", "E3 王五 6222003 100.00 "}));
    EXPECT_EQ(cashTexts(back), cashTexts(c.lists));
    EXPECT_EQ(transferTexts(back), (QStringList{"E2 劳务公司 9558001 100.00"}));
    EXPECT_EQ(back.cards[0].id, c.lists.cards[0].id);

    // The paid sheet is refused a second time; nothing more is stored.
    const PaymentConfirmation again = confirmPayment(db(), {kSheet2, kSheet1}, QStringLiteral("出纳"), kDay);
    EXPECT_EQ(again.refusal, sheetPaidMeanwhile(kSheet1));
    // The two rows inserted above and the one confirmed table.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 工资支付表")), 3);
    EXPECT_EQ(count(QStringLiteral("SELECT 财务处理 FROM 工资单 WHERE 工资单编号 = ?"), {kSheet2}), 0);

    const auto year = paymentTablesOfYear(db(), 2026);
    // The year goes by 生成日期: the table left out has a number beginning with 202612 but was made in
    // December 2025.
    ASSERT_EQ(year.size(), 2u); // the 2025 table is not of this year
    EXPECT_EQ(paymentTableText(year[1]),
              QStringLiteral("202612-00000013  (生成日期：2026-12-15 支付日期：2026-12-15"));
    EXPECT_EQ(paymentTableText(year[0]),
              QStringLiteral("202605-00000007  (生成日期：2026-05-03 支付日期：未支付"));
}

// The sheet has no lines at all. It can still be paid and takes a number, while the card table
// stays empty.
TEST_F(PaymentRules, AnEmptyTableGivesTheFirstNumberAndEmptyListsStoreNoRows)
{
    sheet(kSheet1);
    const PaymentConfirmation c = confirmPayment(db(), {kSheet1}, QString(), kDay);
    EXPECT_EQ(c.number, QStringLiteral("202612-00000001"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 工资支付入卡表")), 0);
    // Eight digits are the least a serial is padded to, not a limit: one of nine digits is written
    // in full.
    EXPECT_EQ(paymentTableNumber(kDay, 123456789), QStringLiteral("202612-123456789"));
    EXPECT_EQ(confirmPayment(db(), {}, QString(), kDay).refusal, kNoSheetChosen);
}

TEST_F(PaymentRules, AConfirmationThatFailsPartWayLeavesNothing)
{
    twoSheets();
    // Makes the database refuse the write to the second sheet's row, so the failure comes from
    // within the confirmation.
    failWritesOf(QStringLiteral("工资单"), QStringLiteral("工资单编号"), kSheet2);
    // A database failure arrives as an exception; a refusal text is kept for cases such as a sheet
    // already paid or none chosen. The three counts below show that the table, its card rows and
    // the marks on the sheets stand or fall together.
    EXPECT_THROW(confirmPayment(db(), {kSheet1, kSheet2}, QString(), kDay), DbError);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 工资支付表")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 工资支付入卡表")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 工资单 WHERE 财务处理 = 1")), 0);
}

TEST_F(PaymentRules, TwoClerksConfirmingAtOnceNeverPayASheetTwice)
{
    twoSheets();
    // What one clerk asks for and what he gets. Each thread writes to its own Run, so the two need
    // no lock between them.
    struct Run
    {
        QStringList sheets;
        PaymentConfirmation result;
    };
    // Both clerks pay sheet 1; one of them also sheet 2.
    const auto race = [&](Run& mine, Run& theirs) {
        return atOnce(
            [&](Db& d) { mine.result = confirmPayment(d, mine.sheets, QStringLiteral("甲"), kDay); },
            [&](Db& d) { theirs.result = confirmPayment(d, theirs.sheets, QStringLiteral("乙"), kDay); });
    };
    // The lists overlap in sheet 1 only, and the longer one names it second, so the two clerks do
    // not begin with the same sheet.
    Run a{{kSheet1}}, b{{kSheet2, kSheet1}};
    // An empty text means that neither side met a database failure: the loser has to be refused in
    // the ordinary way, not thrown out by a lock.
    EXPECT_EQ(race(a, b), QString());
    // Exactly one of them paid; the other was told and wrote nothing.
    EXPECT_NE(a.result.refusal.isEmpty(), b.result.refusal.isEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 工资支付表")), 1);
    // Which clerk wins is left open, so the number is taken from the one without a refusal.
    const QString paid = a.result.refusal.isEmpty() ? a.result.number : b.result.number;
    EXPECT_EQ(
        value(QStringLiteral("SELECT 支付表编号 FROM 工资单 WHERE 工资单编号 = ?"), {kSheet1}).toString(),
        paid);

    // Two clerks paying different sheets both succeed, under distinct numbers.
    sql(QStringLiteral("UPDATE 工资单 SET 财务处理 = 0, 支付表编号 = NULL"));
    Run c{{kSheet1}}, d{{kSheet2}};
    EXPECT_EQ(race(c, d), QString());
    // Joined, the two texts are empty only if both are. The table from the first race is still
    // stored, so the numbers here run on from it.
    EXPECT_EQ(c.result.refusal + d.result.refusal, QString());
    EXPECT_NE(c.result.number, d.result.number);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(DISTINCT 支付表编号) FROM 工资单")), 2);
}

// ---- bank files on disk

TEST(BankFileWrite, AnExistingFileIsReplacedOnlyAfterYesAndTheFolderMustExist)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pay.txt"));
    {
        // The block ends the life of f, which flushes and closes the file before writeBankFiles
        // deals with it.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old\r\n");
    }
    const std::vector<BankFileOut> files{{path, "new\r\n"}};
    QStringList asked;
    // Notes every path asked about and answers No, so the test sees both the question and its
    // effect.
    BankFileWrite w = writeBankFiles(files, [&](const QString& p) {
        asked << p;
        return false;
    });
    EXPECT_FALSE(w.written);
    // A No is the user's choice and not a failure: nothing is written and there is no message to
    // show.
    EXPECT_EQ(w.failure, QString());
    EXPECT_EQ(asked, QStringList{path});
    const auto bytes = [](const QString& p) {
        QFile f(p);
        // A text of its own for a file that cannot be opened, so that it is not mistaken for an
        // empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing");
    };
    EXPECT_EQ(bytes(path), QByteArray("old\r\n")) << "No keeps the user's file";
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"pay.txt"}) << "no temporary file is left";

    w = writeBankFiles(files, [](const QString&) { return true; });
    EXPECT_TRUE(w.written);
    EXPECT_EQ(bytes(path), QByteArray("new\r\n"));

    // Two files: the header's Yes does not remove it when the data file's answer is No.
    const std::vector<BankFileOut> two{{dir.filePath(QStringLiteral("Dpay.hdr")), "h\r\n"}, {path, "d\r\n"}};
    // Written beforehand so that both files exist and both are asked about below.
    writeBankFiles({two[0]}, [](const QString&) { return true; });
    int answers = 0;
    // Yes to the first question and No to the second. The answers belong together: one No leaves
    // the data file with its former content and the header in its place.
    w = writeBankFiles(two, [&](const QString&) { return ++answers == 1; });
    EXPECT_FALSE(w.written);
    EXPECT_EQ(bytes(two[0].path), QByteArray("h\r\n"));
    EXPECT_EQ(bytes(path), QByteArray("new\r\n"));

    const QString missing = dir.filePath(QStringLiteral("nowhere/pay.txt"));
    w = writeBankFiles({{missing, "x"}}, [](const QString&) { return true; });
    // The message names the folder, not the file, with the separators of the platform. The folder
    // is not made on the way, so no file appears either.
    EXPECT_EQ(w.failure, folderMissing(QDir::toNativeSeparators(dir.filePath(QStringLiteral("nowhere")))));
    EXPECT_FALSE(QFile::exists(missing));
}

// ---- the mapping of pay items to finance accounts

namespace {

class AccountMappingRules : public PayFinanceTest
{
protected:
    // A mapping that can be saved as it stands, from which the tests blank or change single parts.
    // The note holds a quote and the second item a blank inside its name, the two texts most
    // easily spoiled on their way to the database.
    AccountMapping mapping()
    {
        AccountMapping m;
        m.note = QStringLiteral("工资'含引号");
        m.account = {QStringLiteral("5501"), QStringLiteral("管理费用")};
        m.postAttribute = {QStringLiteral("01"), QStringLiteral("管理")};
        m.items = {QStringLiteral("A01 基本工资"), QStringLiteral("A02 岗位 津贴")};
        m.categories = {QStringLiteral("正式工"), QStringLiteral("合同工")};
        return m;
    }
    // The row ids in rising order. Comparing them before and after a save shows whether a line
    // kept its row or was written anew, which the texts alone would not tell.
    std::vector<qint64> ids(const char* table)
    {
        std::vector<qint64> out;
        // A table name cannot be bound as a parameter, so it is put into the text; the callers
        // pass fixed names.
        Query r(db(), QStringLiteral("SELECT ID FROM %1 ORDER BY ID").arg(QString::fromUtf8(table)));
        while (r.next())
            out.push_back(r.value(0).toLongLong());
        return out;
    }
};

} // namespace

TEST_F(AccountMappingRules, ANewMappingTakesTheNextFreeNumberAndIsReadBack)
{
    // 流水号 2 spells a number in use: the next one is skipped too.
    sql(QStringLiteral(
        "INSERT INTO 工资项目对应财务科目索引 (编号, 流水号) VALUES ('000001', 1), ('000003', 2)"));
    // The highest 流水号 is 2, so 3 is tried first; 000003 is taken by the row with 流水号 2, so the
    // mapping gets 000004 and, as checked below, 4 as its 流水号.
    const MappingSaved s = saveAccountMapping(db(), mapping());
    ASSERT_EQ(s.refusal, QString());
    EXPECT_EQ(s.mapping.number, QStringLiteral("000004"));
    EXPECT_EQ(
        value(QStringLiteral("SELECT 流水号 FROM 工资项目对应财务科目索引 WHERE ID = ?"), {s.mapping.id})
            .toInt(),
        4);
    const auto all = loadAccountMappings(db());
    ASSERT_EQ(all.size(), 3u);
    const AccountMapping& m = all[2];
    EXPECT_EQ(m.note, QStringLiteral("工资'含引号")) << "a quote is bound, not cut";
    EXPECT_EQ(m.account.text(), QStringLiteral("5501 管理费用"));
    // Code and name are parted at the first blank only: A02 is the code, and the rest, with its
    // own blank, is the name.
    EXPECT_EQ(m.items, (QStringList{"A01 基本工资", "A02 岗位 津贴"})) << "a name keeps its blanks";
    EXPECT_EQ(m.categories, (QStringList{"正式工", "合同工"}));
    // The cost postings read it.
    EXPECT_EQ(value(QStringLiteral("SELECT 工资项目 FROM 工资项目对应财务科目 WHERE 工资项目编号 = 'A02'"))
                  .toString(),
              QStringLiteral("岗位 津贴"));
}

TEST_F(AccountMappingRules, ASecondSaveChangesOnlyTheLinesThatChanged)
{
    MappingSaved s = saveAccountMapping(db(), mapping());
    // Read before the second save, as the rows to compare with.
    const std::vector<qint64> items = ids("工资项目对应财务科目");
    const std::vector<qint64> categories = ids("工资项目对应员工");
    AccountMapping m = s.mapping;
    m.items = {QStringLiteral("A01 基本工资"), QStringLiteral("A03 奖金")};
    m.categories = {QStringLiteral("合同工"), QStringLiteral("合同工")}; // a line twice: stored twice
    m.number = QStringLiteral("999999");                                 // a stored mapping keeps its number
    s = saveAccountMapping(db(), m);
    ASSERT_EQ(s.refusal, QString());
    EXPECT_EQ(s.mapping.number, QStringLiteral("000001"));
    const std::vector<qint64> items2 = ids("工资项目对应财务科目");
    ASSERT_EQ(items2.size(), 2u);
    EXPECT_EQ(items2[0], items[0]) << "the unchanged item keeps its row";
    // A03 has a row of its own with a higher id; A02's row was not written over.
    EXPECT_GT(items2[1], items[1]);
    const std::vector<qint64> categories2 = ids("工资项目对应员工");
    ASSERT_EQ(categories2.size(), 2u);
    // 合同工 was the second category. With the row of 正式工 gone its row moves up to first place, and
    // the repeated line gets a new row behind it.
    EXPECT_EQ(categories2[0], categories[1]);
    EXPECT_EQ(loadAccountMappings(db())[0].items, (QStringList{"A01 基本工资", "A03 奖金"}));

    // Deleting the mapping takes its items and categories along: the sum is 0 only if all three
    // tables are empty.
    deleteAccountMapping(db(), s.mapping.id);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 工资项目对应财务科目")) +
                  count(QStringLiteral("SELECT COUNT(*) FROM 工资项目对应员工")) +
                  count(QStringLiteral("SELECT COUNT(*) FROM 工资项目对应财务科目索引")),
              0);
    // A mapping deleted by another user meanwhile is not brought back.
    EXPECT_EQ(saveAccountMapping(db(), s.mapping).refusal, kMappingGone);
}

TEST_F(AccountMappingRules, AMappingNeedsItsAccountItemsAttributeAndCategoriesInThatOrder)
{
    struct Case
    {
        // A plain function pointer is enough because the lambdas capture nothing; each one spoils
        // a mapping that is otherwise complete.
        void (*blank)(AccountMapping&);
        QString refusal;
    };
    const Case cases[] = {
        {[](AccountMapping& m) {
             // Account and items are blanked together, so the answer shows that the account is
             // asked for first.
             m.account = {};
             m.items.clear();
         },
         kEnterAccount},
        {[](AccountMapping& m) { m.items.clear(); }, kEnterItems},
        {[](AccountMapping& m) { m.postAttribute = {}; }, kEnterPostAttribute},
        {[](AccountMapping& m) { m.categories.clear(); }, kEnterCategories},
        {[](AccountMapping& m) { m.note = QString(256, QLatin1Char('x')); },
         QStringLiteral("说明不能超过255个字符")},
    };
    for (const Case& c : cases) {
        // Built anew for each case, so what one case blanks does not carry over into the next.
        AccountMapping m = mapping();
        c.blank(m);
        EXPECT_EQ(saveAccountMapping(db(), m).refusal, c.refusal);
    }
    // None of the refused saves left an index row behind.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 工资项目对应财务科目索引")), 0);
}

TEST_F(AccountMappingRules, TwoUsersAddingMappingsAtOnceGetDistinctNumbers)
{
    QStringList mine, theirs;
    // Makes the work for one user: ten saves on the connection given to it, with the numbers put
    // into that user's own list.
    const auto add = [&](QStringList& out) {
        return [&](Db& d) {
            for (int i = 0; i < 10; ++i)
                out << saveAccountMapping(d, mapping()).mapping.number;
        };
    };
    EXPECT_EQ(atOnce(add(mine), add(theirs)), QString());
    QStringList all = mine + theirs;
    all.removeDuplicates();
    // Ten from each user, with no number given twice.
    EXPECT_EQ(all.size(), 20);
    // The table started empty, so twenty mappings with 20 as the highest 流水号 means that the
    // numbers run without a gap.
    EXPECT_EQ(value(QStringLiteral("SELECT MAX(流水号) FROM 工资项目对应财务科目索引")).toInt(), 20);
    // Twenty mappings with two items each: no save lost its lines to the other user's.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM 工资项目对应财务科目")), 40);
}
