// Runs every case of golden/disbursement: a month of pay sheets and bonus payments written into
// the database, disbursed in the order given, and the stored result compared with the case's
// .expected file. Lines of a case ("#" starts a comment):
//
//   sheet <number> <period> <pay day> [pending]     an approved sheet (pending: not yet submitted)
//   member <staff no> taxed|untaxed [foreign] <item>=<amount> ...   a row of the last sheet; items
//                                                   as in DisburseFixture.h; foreign: 外籍
//   foreign-allowance <amount>                      the foreigners' allowance
//   foreign-bracket <from> <to> <rate %> <quick>    a bracket of the foreigners' table
//   bonus <staff no> <amount> <paid yyyy-mm-dd>     a paid bonus line counted with the monthly pay
//   approve <number>                                submits and approves a pending sheet
//   disburse <number> <yyyy-mm-dd>                  saves the sheet's final tax on that day
//
// The result: every row's 所得税, 实发金额 and tax items (in slot order) by sheet and 明细ID, every
// 员工个人所得税 row, and the bonus lines left untaxed. A member line may give an item twice, and
// a staff number twice on one sheet (two posts).

#include "DisburseFixture.h"

#include "payroll/disbursement/DisbursementRules.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

using namespace q;
using namespace qt_test;

namespace {

// The cases by name, each a test of its own on a database of its own.
std::vector<std::string> goldenCases()
{
    std::vector<std::string> out;
    const QDir dir(QStringLiteral(GOLDEN_DISBURSEMENT_DIR));
    for (const QString& file : dir.entryList({QStringLiteral("*.case")}, QDir::Files, QDir::Name))
        out.push_back(file.chopped(5).toStdString());
    return out;
}

class DisburseGoldenTest : public DisburseSeeds<PayrollTest>, public ::testing::WithParamInterface<std::string>
{
protected:
    // Runs one case; the failure of a step, or empty.
    QString run(const QString& caseFile)
    {
        QFile f(caseFile);
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
            return QStringLiteral("cannot read ") + caseFile;
        QString sheet;
        int bonuses = 0;
        QTextStream in(&f);
        while (!in.atEnd()) {
            const QString line = in.readLine().section(QLatin1Char('#'), 0, 0).trimmed();
            const QStringList w = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (w.isEmpty())
                continue;
            if (w[0] == "sheet" && w.size() >= 4) {
                sheet = paySheet(w[1], w[2], w[3].toInt(), !w.contains(QStringLiteral("pending")));
            } else if (w[0] == "member" && w.size() >= 3) {
                const bool foreign = w.contains(QStringLiteral("foreign"));
                const QStringList given = w.mid(foreign ? 4 : 3);
                std::vector<QByteArray> amounts;
                std::vector<std::pair<QString, const char*>> items;
                amounts.reserve(static_cast<size_t>(given.size()));
                for (const QString& item : given)
                    amounts.push_back(item.section(QLatin1Char('='), 1).toLatin1());
                for (qsizetype i = 0; i < given.size(); ++i)
                    items.push_back({given[i].section(QLatin1Char('='), 0, 0),
                                     amounts[static_cast<size_t>(i)].constData()});
                const qint64 row = member(sheet, w[1], items, w[2] == "taxed");
                if (foreign)
                    sql(QStringLiteral("UPDATE 工资单明细 SET 外籍 = 1 WHERE 明细ID = ?"), {row});
            } else if (w[0] == "foreign-allowance" && w.size() == 2) {
                taxAllowance(db(), payroll::kForeignTaxAllowanceSetting, w[1]);
            } else if (w[0] == "foreign-bracket" && w.size() == 5) {
                taxBracket(db(), payroll::TaxGroup::Foreigners, w[1], w[2], w[3], w[4]);
            } else if (w[0] == "bonus" && w.size() == 4) {
                paidBonus(w[1], w[2].toLatin1().constData(), QDate::fromString(w[3], Qt::ISODate),
                          QStringLiteral("J%1").arg(++bonuses));
            } else if (w[0] == "approve" && w.size() == 2) {
                takeTo(w[1], PaySheetStage::Approved, QDateTime(QDate(2026, 12, 25), QTime(9, 0)));
            } else if (w[0] == "disburse" && w.size() == 3) {
                const QString refusal =
                    payroll::disbursement::saveFinalTax(db(), w[1], QDate::fromString(w[2], Qt::ISODate)).refusal;
                if (!refusal.isEmpty())
                    return line + QStringLiteral(": ") + refusal;
            } else {
                return QStringLiteral("unknown line: ") + line;
            }
        }
        return {};
    }
    QString result()
    {
        QStringList out;
        for (Query r(db(),
                     QStringLiteral("SELECT 工资单编号, 员工编号, 所得税, 实发金额, 明细ID FROM 工资单明细 "
                                    "ORDER BY 工资单编号, 明细ID"));
             r.next();) {
            QStringList taxItems;
            for (Query i(db(),
                         QStringLiteral("SELECT 金额 FROM 工资单项目明细 WHERE 明细ID = ? AND 工资项目编号 = "
                                        "'TAX' ORDER BY 序"),
                         {r.value(4)});
                 i.next();)
                taxItems << i.money(0).toString(2);
            out << QStringLiteral("%1 %2 tax=%3 net=%4 TAX=%5")
                       .arg(r.str(0), r.str(1), r.money(2).toString(2), r.money(3).toString(2),
                            taxItems.join(QLatin1Char(',')));
        }
        for (Query r(db(),
                     QStringLiteral(
                         "SELECT 员工编号, 月份, 收入合计, 应纳税所得额, 税率, 速算扣除数, 金额, 计算日期 "
                         "FROM 员工个人所得税 ORDER BY 员工编号, 月份"));
             r.next();)
            out << QStringLiteral("month %1 %2 income=%3 taxable=%4 rate=%5 deduction=%6 tax=%7 date=%8")
                       .arg(r.str(0), r.str(1), r.money(2).toString(2), r.money(3).toString(2),
                            r.decimal(4).toString(), r.money(5).toString(2), r.money(6).toString(2),
                            r.date(7).toString(Qt::ISODate));
        for (Query r(
                 db(),
                 QStringLiteral(
                     "SELECT 员工编号, 金额 FROM 奖金单详细 WHERE 计税日期 IS NULL ORDER BY 员工编号, ID"));
             r.next();)
            out << QStringLiteral("untaxed bonus %1 %2").arg(r.str(0), r.money(1).toString(2));
        return out.join(QLatin1Char('\n'));
    }
};

} // namespace

TEST_P(DisburseGoldenTest, GivesItsExpectedTaxAndMonthRows)
{
    const QDir dir(QStringLiteral(GOLDEN_DISBURSEMENT_DIR));
    const QString name = QString::fromStdString(GetParam());
    const QString failure = run(dir.filePath(name + QStringLiteral(".case")));
    ASSERT_EQ(failure.toStdString(), "");
    QFile expected(dir.filePath(name + QStringLiteral(".expected")));
    ASSERT_TRUE(expected.open(QIODevice::ReadOnly | QIODevice::Text));
    EXPECT_EQ(result().toStdString(), QString::fromUtf8(expected.readAll()).trimmed().toStdString());
}

// No case found leaves the suite uninstantiated, which the test program reports as a failure.
INSTANTIATE_TEST_SUITE_P(Golden, DisburseGoldenTest, ::testing::ValuesIn(goldenCases()),
                         [](const ::testing::TestParamInfo<std::string>& i) { return i.param; });
