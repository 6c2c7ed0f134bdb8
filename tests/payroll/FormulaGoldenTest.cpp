// Runs every case file of golden/formulas against the formula engine. One file is one
// context built up line by line, with checks in between ("#" starts a comment; "\n" in a
// formula or statement stands for a line break, CR LF):
//
// The pay sheet (the default context):
//   month 7                                the month of the pay sheet (月份)
//   employee 001 [工资结构 text]           a new member of the sheet; the lines below fill him
//   item <code> <精度> <amount> [:= <formula>]
//   amount <code> <amount>                 changes an item's amount
//   params 工龄=6 日工资=200 职称=ABC ...  his personnel parameters (a name with nothing after
//                                          "=" is an empty text; a number field left out is Null)
//   params-again ...                       a second parameters record of the same staff number
//   attendance <code> <quantity> [-> <pay item> <structure code> <精度> := <F>]
//   expect <code> <shown> | fail [reason]  the calculation of his row: the item's shown value
//   resolved <code> => <statement>          the statement the calculation resolved for the item
//   value <statement> => <value> | fail [reason]     the statement's value, not rounded
//   resolve <formula> => <statement>       the if-formula's applicable statement (may be empty)
//   mapped <pay item> => <value> | fail    the attendance-mapped value of a pay item
//   attvalue <statement> => <value> | fail an attendance-mapping statement's value
//   attresolve <F> => <statement>          the applicable statement of F
//   messages <n>                           the "语法错误" messages since the last such line
// The pay overview:
//   overview                               switches to it: the lines below fill one member row
//   column <code> = <cell text>            a column without formula and the member's cell
//   column <code> := <formula>             a column with a formula
//   params ...                             the member's parameters
//   expect <code> <value> | fail [reason]  the column's value for the member, not rounded
//   value / resolve / messages             as above, in the overview
// Anywhere:
//   arith <text> => <value> | fail [reason]   the arithmetic alone
//   number <text> => <value>               the number value of a text
//   format <value> <精度> => <text>         the precision format
//   check <stored form> => pass | fail <message> ...   the editor's authoring check
//   stored <display form> => <stored form> with items given by "items <code>=<name> ..."

#include "payroll/formula/FormulaAuthoring.h"
#include "payroll/formula/FormulaEngine.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>
#include <gtest/gtest.h>
#include <numeric>

using namespace q;
using namespace q::payroll::formula;

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << s.toStdString();
}
QT_END_NAMESPACE

namespace {

QString casesDir()
{
    return QStringLiteral(GOLDEN_FORMULAS_DIR);
}

QString unescape(QString s)
{
    return s.replace(QStringLiteral("\\n"), QStringLiteral("\r\n"));
}

struct Expectation
{
    bool fail = false;
    QString text; // the value, or the reason's start when failing
};

Expectation expectation(const QString& s)
{
    if (s == QStringLiteral("fail") || s.startsWith(QStringLiteral("fail ")))
        return {true, s.mid(5).trimmed()};
    return {false, s};
}

// "left => right": right may be empty.
std::pair<QString, QString> arrow(const QString& rest)
{
    if (rest.startsWith(QStringLiteral("=>")))
        return {QString(), rest.mid(2).trimmed()};
    const qsizetype at = rest.lastIndexOf(QStringLiteral(" =>"));
    if (at < 0)
        return {rest, QString()};
    return {rest.left(at), rest.mid(at + 3).trimmed()};
}

void setParams(PersonParams& p, const QStringList& pairs)
{
    for (const QString& pair : pairs) {
        const qsizetype eq = pair.indexOf(u'=');
        const QString name = pair.left(eq), v = pair.mid(eq + 1);
        auto dec = [&] { return Decimal::parse(v); };
        auto money = [&] { return Money::parse(v); };
        if (name == QStringLiteral("工龄"))
            p.workYears = dec();
        else if (name == QStringLiteral("司龄"))
            p.seniorityMonths = dec();
        else if (name == QStringLiteral("年龄"))
            p.age = dec();
        else if (name == QStringLiteral("日工资"))
            p.dailyWage = money();
        else if (name == QStringLiteral("去年平均工资"))
            p.lastYearAverageWage = money();
        else if (name == QStringLiteral("职称"))
            p.title = v;
        else if (name == QStringLiteral("学历"))
            p.education = v;
        else if (name == QStringLiteral("户口类型"))
            p.householdType = v;
        else if (name == QStringLiteral("岗位类别"))
            p.postCategory = v;
        else if (name == QStringLiteral("员工类别"))
            p.employeeCategory = v;
        else if (name == QStringLiteral("最低工资"))
            p.minimumWage = v;
        else
            ADD_FAILURE() << "unknown parameter " << name.toStdString();
    }
}

class FormulaGoldenTest : public ::testing::TestWithParam<QString>
{
};

void checkOutcome(const Outcome& o, const Expectation& e, const QString& where)
{
    if (e.fail) {
        EXPECT_TRUE(o.failed) << where.toStdString() << " gave " << o.value.toPlainText().toStdString();
        if (o.failed && !e.text.isEmpty()) {
            EXPECT_TRUE(o.reason.startsWith(e.text))
                << where.toStdString() << " failed for " << o.reason.toStdString();
        }
        return;
    }
    EXPECT_FALSE(o.failed) << where.toStdString() << " failed: " << o.reason.toStdString();
    if (!o.failed) {
        EXPECT_EQ(o.value.toPlainText(), e.text) << where.toStdString();
    }
}

TEST_P(FormulaGoldenTest, CaseFile)
{
    QFile file(casesDir() + u'/' + GetParam());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QTextStream in(&file);

    FormulaContext ctx;
    auto paySheet = std::make_unique<PaySheetEvaluator>(ctx);
    auto overview = std::make_unique<OverviewEvaluator>(ctx);
    bool inOverview = false;
    OverviewRow member;
    std::vector<CodeName> editorItems;
    int messagesSeen = 0;
    QStringList messages;

    auto employee = [&]() -> int { return static_cast<int>(ctx.payRecords.size()) - 1; };
    auto itemIndex = [&](const QString& code) {
        const auto& items = ctx.payRecords.back().items;
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].code == code)
                return static_cast<int>(i);
        return -1;
    };
    auto columnIndex = [&](const QString& code) {
        for (size_t i = 0; i < ctx.overviewItems.size(); ++i)
            if (ctx.overviewItems[i].code == code)
                return static_cast<int>(i);
        return -1;
    };
    auto collect = [&] {
        messages += paySheet->takeMessages();
        messages += overview->takeMessages();
    };

    int lineNo = 0;
    while (!in.atEnd()) {
        const QString raw = in.readLine();
        ++lineNo;
        const QString where = GetParam() + u':' + QString::number(lineNo);
        SCOPED_TRACE(where.toStdString());
        QString line = raw;
        if (const qsizetype hash = line.indexOf(QStringLiteral("  #")); hash >= 0)
            line = line.left(hash); // a comment after two blanks
        if (line.trimmed().isEmpty() || line.trimmed().startsWith(u'#'))
            continue;
        const qsizetype space = line.indexOf(u' ');
        const QString word = space < 0 ? line : line.left(space);
        const QString rest = space < 0 ? QString() : line.mid(space + 1);

        if (word == QStringLiteral("month")) {
            ctx.payMonth = rest.toInt();
        } else if (word == QStringLiteral("employee")) {
            PayRecord r;
            const qsizetype sp = rest.indexOf(u' ');
            r.staffNo = sp < 0 ? rest : rest.left(sp);
            r.structure = sp < 0 ? QString() : rest.mid(sp + 1);
            ctx.payRecords.push_back(r);
        } else if (word == QStringLiteral("item")) {
            const qsizetype def = rest.indexOf(QStringLiteral(" := "));
            const QStringList f = (def < 0 ? rest : rest.left(def)).split(u' ', Qt::SkipEmptyParts);
            ASSERT_EQ(f.size(), 3) << "item <code> <精度> <amount> [:= formula]";
            PayItemEntry e;
            e.code = f[0];
            e.precision = f[1];
            e.amount = *Money::parse(f[2]);
            if (def >= 0)
                e.formula = unescape(rest.mid(def + 4));
            ctx.payRecords.back().items.push_back(e);
        } else if (word == QStringLiteral("amount")) {
            const QStringList f = rest.split(u' ');
            ctx.payRecords.back().items[static_cast<size_t>(itemIndex(f[0]))].amount = *Money::parse(f[1]);
        } else if (word == QStringLiteral("params") || word == QStringLiteral("params-again")) {
            const QStringList pairs = rest.split(u' ', Qt::SkipEmptyParts);
            if (inOverview) {
                member.params = {};
                setParams(member.params, pairs);
            } else {
                PersonParams p;
                p.staffNo = ctx.payRecords.back().staffNo;
                setParams(p, pairs);
                ctx.personnelParams.push_back(p);
            }
        } else if (word == QStringLiteral("attendance")) {
            AttendanceQuantity a;
            a.staffNo = ctx.payRecords.back().staffNo;
            a.row = static_cast<int>(ctx.payRecords.size()) - 1; // paid on the employee's row
            const qsizetype map = rest.indexOf(QStringLiteral(" -> "));
            const QStringList f = (map < 0 ? rest : rest.left(map)).split(u' ', Qt::SkipEmptyParts);
            a.attendanceItemCode = f[0];
            a.quantity = *Decimal::parse(f[1]);
            if (map >= 0) {
                const QString m = rest.mid(map + 4);
                const qsizetype def = m.indexOf(QStringLiteral(" := "));
                const QStringList g = m.left(def).split(u' ', Qt::SkipEmptyParts);
                a.payItemCode = g[0];
                a.structureCode = g[1];
                a.precision = g[2];
                a.formula = unescape(m.mid(def + 4));
            }
            ctx.attendance.push_back(a);
        } else if (word == QStringLiteral("overview")) {
            inOverview = true;
        } else if (word == QStringLiteral("column")) {
            OverviewColumn c;
            const qsizetype sp = rest.indexOf(u' ');
            c.code = rest.left(sp);
            const QString def = rest.mid(sp + 1);
            QString cell;
            if (def.startsWith(QStringLiteral(":= ")))
                c.formula = unescape(def.mid(3));
            else if (def.startsWith(QStringLiteral("= ")) || def == u'=')
                cell = def.mid(2);
            ctx.overviewItems.push_back(c);
            member.cells.push_back(cell);
        } else if (word == QStringLiteral("expect")) {
            const qsizetype sp = rest.indexOf(u' ');
            const QString code = rest.left(sp);
            const Expectation e = expectation(rest.mid(sp + 1).trimmed());
            if (inOverview) {
                const int c = columnIndex(code);
                ASSERT_GE(c, 0) << "no column " << code.toStdString();
                // Worked out with every column of the row in one call, it is the same.
                std::vector<int> all(ctx.overviewItems.size());
                std::iota(all.begin(), all.end(), 0);
                std::vector<Outcome> together;
                overview->evaluateColumns(member, all, together);
                overview->takeMessages(); // those of the columns the line does not name
                const Outcome alone = overview->evaluateColumn(member, c);
                checkOutcome(alone, e, where);
                EXPECT_EQ(together[static_cast<size_t>(c)].failed, alone.failed);
                EXPECT_EQ(together[static_cast<size_t>(c)].value, alone.value);
                EXPECT_EQ(together[static_cast<size_t>(c)].reason, alone.reason);
            } else {
                const int i = itemIndex(code);
                ASSERT_GE(i, 0) << "no item " << code.toStdString();
                const std::vector<ItemOutcome> out = paySheet->computeFormulaItems(employee());
                const auto it =
                    std::find_if(out.begin(), out.end(), [&](const ItemOutcome& o) { return o.item == i; });
                ASSERT_NE(it, out.end()) << "item " << code.toStdString() << " has no formula";
                EXPECT_EQ(it->failed, e.fail) << it->reason.toStdString();
                if (e.fail) {
                    EXPECT_TRUE(it->reason.startsWith(e.text)) << it->reason.toStdString();
                    EXPECT_TRUE(it->value.isZero());
                } else {
                    EXPECT_EQ(it->shown, e.text);
                    EXPECT_EQ(Exact::fromMoney(it->value).toFixedText(precisionPlaces(
                                  ctx.payRecords.back().items[static_cast<size_t>(i)].precision)),
                              e.text);
                }
                EXPECT_EQ(ctx.payRecords.back().items[static_cast<size_t>(i)].amount, it->value);
            }
            collect();
        } else if (word == QStringLiteral("resolved")) {
            const auto [code, statement] = arrow(rest);
            EXPECT_EQ(ctx.payRecords.back().items[static_cast<size_t>(itemIndex(code))].resolvedFormula,
                      statement);
        } else if (word == QStringLiteral("value")) {
            const auto [text, expected] = arrow(rest);
            const Outcome o = inOverview ? overview->evaluate(unescape(text), member)
                                         : paySheet->evalPayFormula(unescape(text), employee());
            checkOutcome(o, expectation(expected), where);
            collect();
        } else if (word == QStringLiteral("resolve")) {
            const auto [text, expected] = arrow(rest);
            const QString got = inOverview ? overview->resolvePayIf(unescape(text), member)
                                           : paySheet->resolvePayIf(unescape(text), employee());
            EXPECT_EQ(got, expected);
            collect();
        } else if (word == QStringLiteral("mapped")) {
            const auto [code, expected] = arrow(rest);
            checkOutcome(paySheet->attendanceMappedValue(employee(), code), expectation(expected), where);
            collect();
        } else if (word == QStringLiteral("attvalue")) {
            const auto [text, expected] = arrow(rest);
            checkOutcome(paySheet->evalAttendanceStatement(unescape(text), employee()), expectation(expected),
                         where);
            collect();
        } else if (word == QStringLiteral("attresolve")) {
            const auto [text, expected] = arrow(rest);
            EXPECT_EQ(paySheet->resolveAttendanceIf(unescape(text), employee()), expected);
            collect();
        } else if (word == QStringLiteral("messages")) {
            collect();
            EXPECT_EQ(messages.size() - messagesSeen, rest.toInt()) << messages.join(u',').toStdString();
            for (const QString& m : messages.mid(messagesSeen))
                EXPECT_EQ(m, kSyntaxError);
            messagesSeen = static_cast<int>(messages.size());
        } else if (word == QStringLiteral("arith")) {
            const auto [text, expected] = arrow(rest);
            checkOutcome(evaluateArithmetic(text), expectation(expected), where);
        } else if (word == QStringLiteral("number")) {
            const auto [text, expected] = arrow(rest);
            EXPECT_EQ(numberValue(text).toPlainText(), expected);
        } else if (word == QStringLiteral("format")) {
            const auto [args, expected] = arrow(rest);
            const QStringList f = args.split(u' ');
            EXPECT_EQ(formatByPrecision(*Exact::parse(f[0]), f.value(1)), expected);
        } else if (word == QStringLiteral("items")) {
            editorItems.clear();
            for (const QString& pair : rest.split(u' ', Qt::SkipEmptyParts)) {
                const qsizetype eq = pair.indexOf(u'=');
                editorItems.push_back({pair.left(eq), pair.mid(eq + 1).replace(u'_', u' ')});
            }
        } else if (word == QStringLiteral("stored")) {
            const auto [display, expected] = arrow(rest);
            EXPECT_EQ(toStoredForm(unescape(display), editorItems), unescape(expected));
        } else if (word == QStringLiteral("check")) {
            const auto [text, expected] = arrow(rest);
            const AuthoringCheck c = checkPayFormula(unescape(text));
            const QStringList e = expected.split(u' ', Qt::SkipEmptyParts);
            ASSERT_FALSE(e.isEmpty());
            EXPECT_EQ(c.passed, e[0] == QStringLiteral("pass")) << c.messages.join(u',').toStdString();
            if (e[0] == QStringLiteral("fail")) {
                EXPECT_EQ(c.messages, e.mid(1));
            }
        } else {
            FAIL() << "unknown line: " << raw.toStdString();
        }
    }
}

QStringList caseFiles()
{
    return QDir(casesDir()).entryList({QStringLiteral("*.case")}, QDir::Files, QDir::Name);
}

INSTANTIATE_TEST_SUITE_P(Golden, FormulaGoldenTest, ::testing::ValuesIn(caseFiles()),
                         [](const ::testing::TestParamInfo<QString>& info) {
                             return info.param.chopped(5).replace(u'-', u'_').toStdString();
                         });

} // namespace
