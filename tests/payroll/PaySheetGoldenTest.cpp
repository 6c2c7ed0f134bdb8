// Runs every case file of golden/paysheets against the pay-sheet calculation. One file is one
// sheet built up line by line, with actions and checks in between ("#" starts a comment, "\n" in
// a formula stands for a line break):
//
//   period 202406                               the sheet's month ({月份} is its month number)
//   tax <item code> <allowance> <foreign allowance>
//   bracket resident|foreign <from> <to> <rate %> <quick deduction>
//   member <staff no> <structure code> [post=<post>] [foreign] [taxed] [allcard] [card=<amount>]
//          [transfer=<amount>] [cardno=<text>] [payee=<text>] [account=<text>]
//   item <code> <精度> <amount> <flags> [:= <formula>]   flags: g 应发 d 扣项 t 计税 p 参数 s 显示,
//                                                       "-" for none; the item goes to the last member
//   params <staff no> 工龄=<n> 日工资=<amount> ...      personnel parameters (a later line of the
//                                                       same staff number is the one that counts)
//   attendance <staff no>[@<post>] <code> <quantity> [-> <pay item> <structure code> <精度> := <F>]
//                                                       a record of the attendance line of that post
//   elsewhere <staff no> <post> <对应ID> [taxed]        his pay row on a sheet of another type
//                      (member rows are 对应ID 1, 2, ... in order; before the first action
//                      that computes, the records are placed on the rows they are paid on)
//   bonus <staff no> <amount>                           untaxed bonuses in the tax base
//   keep-item <staff no> <item> <amount> [by-staff-no|replaced|replaced-by=<staff no>]
//                                                       a kept item correction of the member row
//   keep-card <staff no> card=.. transfer=.. cardno=.. payee=.. account=..
//             [by-staff-no|replaced|replaced-by=<staff no>]
//                                                       a kept bank correction of the member row;
//                                                       by-staff-no: one kept before corrections
//                                                       named their row (no membership); replaced:
//                                                       kept for a membership the sheet no longer
//                                                       holds and nothing replaced; replaced-by:
//                                                       one a post move replaced by that row's
//   apply                                               applies the kept corrections
//   lost <staff no>/<item>|<staff no>/bank ...          the kept corrections that found no place
//   compute                                             computes every row
//   estimate [=> <message>]                             the income-tax estimate
//   correct <staff no> <item> <typed> => ok | <message> a hand correction of an item cell
//   correct-card|correct-transfer <staff no> <typed> => ok | <message>
//   correct-text <staff no> cardno|payee|account <typed>   a card number, payee or account
//   expect <staff no> <item> <shown>                    the item's amount in its precision format
//   row <staff no> gross=<a> net=<a> card=<a> [transfer=<a>] [cardno=<t>] [payee=<t>] [account=<t>]
//   subtotal <first> <last> gross=<a> net=<a> [<item>=<a> ...]   the structure blocks, in order
//   bar <first> <item> ...                              the item columns of the block from <first>
//   blocks <n>                                          the number of structure blocks
//   negative [<staff no> ...]                           the members whose net is below 0
//   columns <n>                                         the item columns the grid needs
//
// A staff number names his first member row, "<staff no>/<k>" his k-th (an employee on two posts);
// an item code names his first item of it, "<code>/<k>" the k-th.

#include "payroll/paysheet/PayCalc.h"

#include <QDir>
#include <QFile>
#include <QTextStream>
#include <gtest/gtest.h>

using namespace q;
using namespace q::payroll::paysheet;
using namespace q::payroll;

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << s.toStdString();
}
QT_END_NAMESPACE

namespace {

Money money(const QString& s)
{
    const auto m = Money::parse(s);
    EXPECT_TRUE(m.has_value()) << "not an amount: " << s.toStdString();
    return m.value_or(Money());
}

// "name=value" words of a line.
QHash<QString, QString> pairsOf(const QStringList& words)
{
    QHash<QString, QString> out;
    for (const QString& w : words) {
        const qsizetype eq = w.indexOf(u'=');
        if (eq > 0)
            out.insert(w.left(eq), w.mid(eq + 1));
        else
            out.insert(w, QString());
    }
    return out;
}

class PaySheetGoldenTest : public ::testing::TestWithParam<QString>
{
};

TEST_P(PaySheetGoldenTest, CaseFile)
{
    QFile file(QStringLiteral(GOLDEN_PAYSHEETS_DIR) + u'/' + GetParam());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QTextStream in(&file);

    PaySheet sheet;
    TaxSettings tax;
    QHash<QString, Money> bonuses;
    std::vector<ItemCorrection> keptItems;
    std::vector<CardCorrection> keptCards;
    std::vector<PayRowElsewhere> elsewhere;
    bool placed = true; // the attendance records are placed on the rows as they stand
    QStringList lost; // by the last apply
    // A membership no member row of the sheet holds.
    constexpr qint64 kReplacedMembership = 9999;

    // "<name>/<k>": the name and k (1 without it).
    auto nth = [](const QString& ref) {
        const qsizetype slash = ref.indexOf(u'/');
        return slash < 0 ? std::pair{ref, 1} : std::pair{ref.left(slash), ref.mid(slash + 1).toInt()};
    };
    auto memberOf = [&](const QString& ref) {
        auto [staffNo, k] = nth(ref);
        for (int m = 0; m < sheet.size(); ++m)
            if (sheet.members[static_cast<size_t>(m)].staffNo == staffNo && --k == 0)
                return m;
        ADD_FAILURE() << "no member " << ref.toStdString();
        return 0;
    };
    auto slotOf = [&](int m, const QString& ref) {
        auto [code, k] = nth(ref);
        const auto& items = sheet.record(m).items;
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].code == code && --k == 0)
                return static_cast<int>(i);
        ADD_FAILURE() << "no item " << ref.toStdString();
        return 0;
    };
    auto expectRefusal = [&](const QString& got, const QString& expected) {
        EXPECT_EQ(got.toStdString(),
                  expected == QStringLiteral("ok") ? std::string() : expected.toStdString());
    };

    int lineNo = 0;
    while (!in.atEnd()) {
        QString line = in.readLine();
        ++lineNo;
        SCOPED_TRACE((GetParam() + u':' + QString::number(lineNo)).toStdString());
        if (const qsizetype hash = line.indexOf(QStringLiteral("  #")); hash >= 0)
            line = line.left(hash);
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        QString formulaText;
        if (const qsizetype at = line.indexOf(QStringLiteral(" := ")); at >= 0) {
            formulaText = line.mid(at + 4).replace(QStringLiteral("\\n"), QStringLiteral("\r\n"));
            line = line.left(at);
        }
        QString expected;
        if (const qsizetype at = line.indexOf(QStringLiteral(" => ")); at >= 0) {
            expected = line.mid(at + 4).trimmed();
            line = line.left(at);
        }
        const QStringList w = line.split(u' ', Qt::SkipEmptyParts);
        const QString& word = w[0];
        // As the loader does once the members and the month's attendance are read.
        const bool computes = word.startsWith(QStringLiteral("correct")) || word == QStringLiteral("compute") ||
                              word == QStringLiteral("estimate") || word == QStringLiteral("apply");
        if (computes && !placed) {
            placeAttendance(sheet, elsewhere);
            placed = true;
        }
        if (word == QStringLiteral("member") || word == QStringLiteral("attendance") ||
            word == QStringLiteral("elsewhere"))
            placed = false;

        if (word == QStringLiteral("period")) {
            sheet.period = w[1];
            sheet.context.payMonth = PaySheet::monthOf(w[1]);
        } else if (word == QStringLiteral("tax")) {
            tax.itemCode = w[1];
            tax.allowance = money(w[2]);
            tax.foreignAllowance = money(w[3]);
        } else if (word == QStringLiteral("bracket")) {
            TaxBracket b;
            b.from = money(w[2]);
            b.to = money(w[3]);
            b.rate = Decimal::parse(w[4]).value_or(Decimal());
            b.deduction = money(w[5]);
            (w[1] == QStringLiteral("foreign") ? tax.foreigners : tax.residents).push_back(b);
        } else if (word == QStringLiteral("member")) {
            Member m;
            m.staffNo = w[1];
            m.structure = w[2] + QStringLiteral(" 结构") + w[2];
            const auto p = pairsOf(w.mid(3));
            m.foreign = p.contains(QStringLiteral("foreign"));
            m.taxed = p.contains(QStringLiteral("taxed"));
            m.allToCard = p.contains(QStringLiteral("allcard"));
            m.cardAmount = money(p.value(QStringLiteral("card"), QStringLiteral("0")));
            m.actualCard = m.cardAmount;
            m.transferSet = m.transferAmount =
                money(p.value(QStringLiteral("transfer"), QStringLiteral("0")));
            m.cardNo = p.value(QStringLiteral("cardno"));
            m.payee = p.value(QStringLiteral("payee"));
            m.account = p.value(QStringLiteral("account"));
            m.postCode = p.value(QStringLiteral("post"));
            m.membershipId = sheet.size() + 1;
            sheet.addMember(m, {});
        } else if (word == QStringLiteral("item")) {
            payroll::formula::PayItemEntry e;
            e.code = w[1];
            e.precision = w[2];
            e.amount = money(w[3]);
            e.formula = formulaText;
            ItemInfo info;
            info.base = e.amount;
            const QString flags = w[4];
            info.gross = flags.contains(u'g');
            info.deduction = flags.contains(u'd');
            info.taxable = flags.contains(u't');
            info.parameter = flags.contains(u'p');
            info.shown = flags.contains(u's');
            sheet.context.payRecords.back().items.push_back(e);
            sheet.members.back().items.push_back(info);
        } else if (word == QStringLiteral("params")) {
            payroll::formula::PersonParams p;
            p.staffNo = w[1];
            const auto v = pairsOf(w.mid(2));
            if (v.contains(QStringLiteral("工龄")))
                p.workYears = Decimal::parse(v.value(QStringLiteral("工龄")));
            if (v.contains(QStringLiteral("日工资")))
                p.dailyWage = Money::parse(v.value(QStringLiteral("日工资")));
            p.title = v.value(QStringLiteral("职称"));
            sheet.context.personnelParams.push_back(p);
        } else if (word == QStringLiteral("attendance")) {
            payroll::formula::AttendanceQuantity a;
            const qsizetype at = w[1].indexOf(u'@');
            a.staffNo = at < 0 ? w[1] : w[1].left(at);
            a.postCode = at < 0 ? QString() : w[1].mid(at + 1);
            a.attendanceItemCode = w[2];
            a.quantity = Decimal::parse(w[3]).value_or(Decimal());
            if (w.size() >= 8 && w[4] == QStringLiteral("->")) {
                a.payItemCode = w[5];
                a.structureCode = w[6];
                a.precision = w[7];
                a.formula = formulaText;
            }
            sheet.context.attendance.push_back(a);
        } else if (word == QStringLiteral("elsewhere")) {
            elsewhere.push_back({w[1], w[2], w[3].toLongLong(), w.contains(QStringLiteral("taxed"))});
        } else if (word == QStringLiteral("bonus")) {
            bonuses.insert(w[1], money(w[2]));
        } else if (word == QStringLiteral("keep-item")) {
            const qint64 membership = w.contains(QStringLiteral("by-staff-no")) ? 0
                                      : w.contains(QStringLiteral("replaced"))
                                          ? kReplacedMembership
                                          : sheet.members[static_cast<size_t>(memberOf(w[1]))].membershipId;
            ItemCorrection c{nth(w[1]).first, w[2], money(w[3]), membership};
            for (const QString& word : w)
                if (word.startsWith(QStringLiteral("replaced-by="))) {
                    c.membershipId = kReplacedMembership;
                    c.successorId = sheet.members[static_cast<size_t>(memberOf(word.mid(12)))].membershipId;
                }
            keptItems.push_back(c);
        } else if (word == QStringLiteral("keep-card")) {
            CardCorrection c;
            c.staffNo = nth(w[1]).first;
            const auto p = pairsOf(w.mid(2));
            if (p.contains(QStringLiteral("replaced")))
                c.membershipId = kReplacedMembership;
            else if (p.contains(QStringLiteral("replaced-by"))) {
                c.membershipId = kReplacedMembership;
                c.successorId =
                    sheet.members[static_cast<size_t>(memberOf(p.value(QStringLiteral("replaced-by"))))].membershipId;
            }
            else if (!p.contains(QStringLiteral("by-staff-no")))
                c.membershipId = sheet.members[static_cast<size_t>(memberOf(w[1]))].membershipId;
            if (p.contains(QStringLiteral("card")))
                c.cardAmount = money(p.value(QStringLiteral("card")));
            if (p.contains(QStringLiteral("transfer")))
                c.transferAmount = money(p.value(QStringLiteral("transfer")));
            if (p.contains(QStringLiteral("cardno")))
                c.cardNo = p.value(QStringLiteral("cardno"));
            if (p.contains(QStringLiteral("payee")))
                c.payee = p.value(QStringLiteral("payee"));
            if (p.contains(QStringLiteral("account")))
                c.account = p.value(QStringLiteral("account"));
            keptCards.push_back(c);
        } else if (word == QStringLiteral("apply")) {
            lost.clear();
            for (const ItemCorrection& c : applyItemCorrections(sheet, keptItems))
                lost << c.staffNo + u'/' + c.itemCode;
            for (const CardCorrection& c : applyCardCorrections(sheet, keptCards))
                lost << c.staffNo + QStringLiteral("/bank");
        } else if (word == QStringLiteral("lost")) {
            EXPECT_EQ(lost.join(u' ').toStdString(), w.mid(1).join(u' ').toStdString());
        } else if (word == QStringLiteral("compute")) {
            computeSheet(sheet);
        } else if (word == QStringLiteral("estimate")) {
            expectRefusal(estimateTax(sheet, tax, bonuses),
                          expected.isEmpty() ? QStringLiteral("ok") : expected);
        } else if (word == QStringLiteral("correct")) {
            const int m = memberOf(w[1]);
            expectRefusal(correctItem(sheet, m, slotOf(m, w[2]), w[3]), expected);
        } else if (word == QStringLiteral("correct-card")) {
            expectRefusal(correctCardAmount(sheet, memberOf(w[1]), w[2]), expected);
        } else if (word == QStringLiteral("correct-transfer")) {
            expectRefusal(correctTransferAmount(sheet, memberOf(w[1]), w[2]), expected);
        } else if (word == QStringLiteral("correct-text")) {
            const CardField field = w[2] == QStringLiteral("cardno")  ? CardField::CardNo
                                    : w[2] == QStringLiteral("payee") ? CardField::Payee
                                                                      : CardField::Account;
            correctBankText(sheet, memberOf(w[1]), field, w.mid(3).join(u' '));
        } else if (word == QStringLiteral("expect")) {
            const int m = memberOf(w[1]);
            const payroll::formula::PayItemEntry& e = sheet.record(m).items[static_cast<size_t>(slotOf(m, w[2]))];
            EXPECT_EQ(precisionText(e.amount, e.precision).toStdString(), w[3].toStdString())
                << w[2].toStdString();
        } else if (word == QStringLiteral("row")) {
            const Member& m = sheet.members[static_cast<size_t>(memberOf(w[1]))];
            const auto p = pairsOf(w.mid(2));
            const std::pair<const char*, QString> shown[] = {
                {"gross", precisionText(m.gross, QStringLiteral("分"))},
                {"net", precisionText(m.net, QStringLiteral("分"))},
                {"card", plainText(m.actualCard)},
                {"transfer", plainText(m.transferAmount)},
                {"cardno", m.cardNo},
                {"payee", m.payee},
                {"account", m.account},
            };
            for (const auto& [name, value] : shown)
                if (p.contains(QLatin1String(name))) {
                    EXPECT_EQ(value.toStdString(), p.value(QLatin1String(name)).toStdString()) << name;
                }
        } else if (word == QStringLiteral("negative")) {
            QStringList staff;
            for (const int m : negativeNetMembers(sheet))
                staff << sheet.members[static_cast<size_t>(m)].staffNo;
            EXPECT_EQ(staff.join(u' ').toStdString(), w.mid(1).join(u' ').toStdString());
        } else if (word == QStringLiteral("blocks")) {
            EXPECT_EQ(static_cast<int>(structureSubtotals(sheet).size()), w[1].toInt());
        } else if (word == QStringLiteral("bar")) {
            const std::vector<Subtotal> blocks = structureSubtotals(sheet);
            const auto it = std::find_if(blocks.begin(), blocks.end(),
                                         [&](const Subtotal& s) { return s.first == w[1].toInt(); });
            ASSERT_NE(it, blocks.end()) << "no block from " << w[1].toStdString();
            EXPECT_EQ(it->columns.codes.join(u' ').toStdString(), w.mid(2).join(u' ').toStdString());
        } else if (word == QStringLiteral("columns")) {
            EXPECT_EQ(itemColumns(sheet), w[1].toInt());
        } else if (word == QStringLiteral("subtotal")) {
            const std::vector<Subtotal> blocks = structureSubtotals(sheet);
            const auto it = std::find_if(blocks.begin(), blocks.end(), [&](const Subtotal& s) {
                return s.first == w[1].toInt() && s.last == w[2].toInt();
            });
            ASSERT_NE(it, blocks.end()) << "no block " << w[1].toStdString() << "-" << w[2].toStdString();
            const auto p = pairsOf(w.mid(3));
            for (auto v = p.begin(); v != p.end(); ++v) {
                Money got;
                if (v.key() == QStringLiteral("gross"))
                    got = it->sums.gross;
                else if (v.key() == QStringLiteral("net"))
                    got = it->sums.net;
                else {
                    auto [code, k] = nth(v.key());
                    const auto column = std::find_if(it->columns.codes.begin(), it->columns.codes.end(),
                                                     [&](const QString& c) { return c == code && --k == 0; });
                    ASSERT_NE(column, it->columns.codes.end()) << "no column " << v.key().toStdString();
                    got = it->sums.items.at(static_cast<size_t>(column - it->columns.codes.begin()));
                }
                EXPECT_EQ(precisionText(got, QStringLiteral("分")).toStdString(), v.value().toStdString())
                    << v.key().toStdString();
            }
        } else {
            ADD_FAILURE() << "unknown line: " << line.toStdString();
        }
    }
}

// The editor's way after an item entry: item columns 5 to 8, member rows up to 10.
TEST(PaySheetEntry, NextCellAcrossOrDown)
{
    struct Case
    {
        Cell at;
        bool across;
        Cell next;
    } cases[] = {
        {{3, 6}, true, {3, 7}},  {{3, 8}, true, {4, 5}},     {{10, 8}, true, {-1, -1}},
        {{3, 6}, false, {4, 6}}, {{10, 6}, false, {-1, -1}},
    };
    for (const Case& c : cases) {
        const Cell n = nextEntryCell(c.at, 5, 8, 10, c.across);
        EXPECT_EQ(n.row, c.next.row) << c.at.row << "," << c.at.column;
        EXPECT_EQ(n.column, c.next.column) << c.at.row << "," << c.at.column;
    }
}

// An item cell takes a correction only without a formula and when its item allows one.
TEST(PaySheetEntry, CorrectableItems)
{
    PaySheet sheet;
    Member m;
    m.staffNo = QStringLiteral("001");
    m.items.resize(3);
    std::vector<payroll::formula::PayItemEntry> entries(3);
    entries[0].code = QStringLiteral("A01");
    entries[1].code = QStringLiteral("A02");
    entries[2].code = QStringLiteral("F01");
    entries[2].formula = QStringLiteral("[A01]*2");
    sheet.addMember(m, entries);
    const QSet<QString> allowed{QStringLiteral("A01"), QStringLiteral("F01")};
    EXPECT_TRUE(mayCorrectItem(sheet, 0, 0, allowed));
    EXPECT_FALSE(mayCorrectItem(sheet, 0, 1, allowed)); // the item allows none
    EXPECT_FALSE(mayCorrectItem(sheet, 0, 2, allowed)); // a formula item
    EXPECT_FALSE(mayCorrectItem(sheet, 0, 3, allowed)); // no such slot
    EXPECT_FALSE(mayCorrectItem(sheet, 1, 0, allowed)); // no such member
}

// A sheet large enough to be shared by threads: three structures of other items and formulas,
// personnel parameters and attendance mappings. Worked out as a whole it is the sheet worked out
// row by row with one evaluator; a row whose gross overflows fails the whole, and still every
// other row is worked out.
PaySheet largeSheet(int members, int overflowing)
{
    PaySheet sheet;
    for (int k = 0; k < members; ++k) {
        const QString staff = QStringLiteral("E%1").arg(k, 5, 10, QLatin1Char('0'));
        const int structure = k % 3;
        Member m;
        m.staffNo = staff;
        m.structure = QStringLiteral("S%1 结构").arg(structure);
        m.cardAmount = Money::whole(1000 + k);
        std::vector<payroll::formula::PayItemEntry> entries;
        const auto add = [&](const QString& code, const QString& precision, Money amount, bool gross,
                             bool deduction, const QString& f = {}) {
            payroll::formula::PayItemEntry e;
            e.code = code;
            e.precision = precision;
            e.amount = amount;
            e.formula = f;
            entries.push_back(e);
            ItemInfo info;
            info.base = amount;
            info.gross = gross;
            info.deduction = deduction;
            m.items.push_back(info);
        };
        const Money huge = Money::whole(k == overflowing ? 500000000000000 : 1);
        add(QStringLiteral("A%1").arg(structure), QStringLiteral("分"), Money::whole(3000 + k % 97), true,
            false);
        add(QStringLiteral("B%1").arg(structure), QStringLiteral("元"), Money::whole(200), true, false);
        add(QStringLiteral("C%1").arg(structure), QStringLiteral("分"), huge, true, false);
        add(QStringLiteral("H"), QStringLiteral("分"), huge, true, false);
        add(QStringLiteral("D"), QStringLiteral("分"), Money::whole(k % 13), false, true);
        add(QStringLiteral("F%1").arg(structure), QStringLiteral("角"), Money(), true, false,
            QStringLiteral("[A%1]/7+[B%1]*%2").arg(structure).arg(structure + 1));
        add(QStringLiteral("G"), QStringLiteral("分"), Money(), false, true,
            QStringLiteral("if {工龄}>5 then\n[F%1]*0.05\nelse\n[D]+1\nend").arg(structure));
        sheet.addMember(m, entries);
        payroll::formula::PersonParams p;
        p.staffNo = staff;
        p.dailyWage = Money::whole(100 + k % 50);
        p.workYears = Decimal::parse(QString::number(k % 10));
        sheet.context.personnelParams.push_back(p);
        payroll::formula::AttendanceQuantity a;
        a.staffNo = staff;
        a.attendanceItemCode = QStringLiteral("0001");
        a.quantity = *Decimal::parse(QString::number(k % 5));
        a.payItemCode = QStringLiteral("B%1").arg(structure);
        a.structureCode = QStringLiteral("S%1").arg(structure);
        a.precision = QStringLiteral("元");
        a.formula = QStringLiteral("{日工资}");
        sheet.context.attendance.push_back(a);
    }
    placeAttendance(sheet);
    return sheet;
}

// Each row's amounts, gross, net and card amount as text.
std::vector<QString> rowsOf(const PaySheet& sheet)
{
    std::vector<QString> out;
    for (int m = 0; m < sheet.size(); ++m) {
        const Member& member = sheet.members[static_cast<size_t>(m)];
        QString row =
            member.gross.toString() + u' ' + member.net.toString() + u' ' + member.actualCard.toString();
        for (const payroll::formula::PayItemEntry& e : sheet.record(m).items)
            row += u' ' + e.amount.toString();
        out.push_back(row);
    }
    return out;
}

TEST(PaySheetCalculation, ALargeSheetIsWorkedOutAsRowByRow)
{
    for (const int overflowing : {-1, 1234}) {
        PaySheet byRows = largeSheet(3000, overflowing);
        payroll::formula::PaySheetEvaluator evaluator(byRows.context);
        int failures = 0;
        for (int m = 0; m < byRows.size(); ++m) {
            try {
                computeMember(byRows, evaluator, m);
            } catch (const std::overflow_error&) {
                ++failures;
            }
        }
        EXPECT_EQ(failures, overflowing < 0 ? 0 : 1);

        PaySheet whole = largeSheet(3000, overflowing);
        if (overflowing < 0)
            computeSheet(whole);
        else
            EXPECT_THROW(computeSheet(whole), std::overflow_error);
        const std::vector<QString> got = rowsOf(whole), want = rowsOf(byRows);
        for (size_t m = 0; m < want.size(); ++m)
            EXPECT_EQ(got[m].toStdString(), want[m].toStdString()) << "row " << m;
        EXPECT_NE(rowsOf(whole), rowsOf(largeSheet(3000, overflowing))) << "nothing was worked out";
    }
}

std::vector<QString> caseFiles()
{
    std::vector<QString> out;
    for (const QString& f : QDir(QStringLiteral(GOLDEN_PAYSHEETS_DIR))
                                .entryList({QStringLiteral("*.case")}, QDir::Files, QDir::Name))
        out.push_back(f);
    return out;
}

INSTANTIATE_TEST_SUITE_P(Cases, PaySheetGoldenTest, ::testing::ValuesIn(caseFiles()),
                         [](const ::testing::TestParamInfo<QString>& info) {
                             return info.param.chopped(5).toStdString();
                         });

} // namespace
