// What the golden cases cannot say in one line: the evaluator's dealings with the context it
// is given, exact numbers beyond machine words, and the editor's helpers.

#include "payroll/formula/FormulaEngine.h"
#include "payroll/formula/FormulaAuthoring.h"
#include "payroll/formula/Conditions.h"

#include <gtest/gtest.h>

using namespace q;
using namespace q::payroll::formula;

namespace {

// Runs the formula code on hand-built data, with no window or database. A test fills a
// FormulaContext and gives it to a PaySheetEvaluator, which computes one pay record's formula
// items and writes the amounts back into the context, or to an OverviewEvaluator, which computes
// one column of a row it is passed. Both keep working on that context, so changes made between
// calls count, and both collect user messages until takeMessages() is called. The remaining tests
// call the exact numbers, the date differences, the editor's text helpers and the condition reader
// directly.
PayItemEntry item(const QString& code, const QString& amount, const QString& formula = {})
{
    return {code, code, formula, QStringLiteral("分"), *Money::parse(amount), {}};
}

Exact exact(const char* text)
{
    // The parsed value is dereferenced unchecked, so the text must be a readable number; the same
    // holds for the amount given to item().
    return *Exact::parse(QString::fromLatin1(text));
}

TEST(FormulaEngineTest, AnEmployeeMayHaveMoreItemsThanTheOldRecordHeld)
{
    FormulaContext ctx;
    PayRecord r;
    r.staffNo = QStringLiteral("001");
    for (int i = 0; i < 250; ++i)
        r.items.push_back(item(QStringLiteral("I%1").arg(i), QStringLiteral("%1").arg(i)));
    // The two references lie near the end of the list: 240 + 249 = 489, shown with two decimals.
    r.items.push_back(item(QStringLiteral("SUM"), QStringLiteral("0"), QStringLiteral("[I240]+[I249]")));
    ctx.payRecords.push_back(r);
    PaySheetEvaluator evaluator(ctx);
    const std::vector<ItemOutcome> out = evaluator.computeFormulaItems(0);
    // Only SUM has a formula, so the 251 items give a single outcome.
    ASSERT_EQ(out.size(), 1u);
    EXPECT_FALSE(out[0].failed);
    EXPECT_EQ(out[0].shown, QStringLiteral("489.00"));
}

TEST(FormulaEngineTest, TheCalculationStoresAmountsAndStatementsAndReadsChangesOnTheNextCall)
{
    FormulaContext ctx;
    PayRecord r;
    r.staffNo = QStringLiteral("001");
    // B's initial 7 must not be used: B becomes 100/3 = 33.33 first, and C, whose condition
    // 100>150 is false, takes the else branch and reads that new B.
    r.items = {item(QStringLiteral("A"), QStringLiteral("100")),
               item(QStringLiteral("B"), QStringLiteral("7"), QStringLiteral("[A]/3")),
               item(QStringLiteral("C"), QStringLiteral("0"),
                    QStringLiteral("if [A]>150 then\r\n[B]*2\r\nelse\r\n[B]\r\nend"))};
    ctx.payRecords.push_back(r);
    PaySheetEvaluator evaluator(ctx);
    evaluator.computeFormulaItems(0);
    // A reference into the context, not a copy: it shows what the evaluator stored, also after the
    // second call. It stays valid because no record is added meanwhile.
    const auto& items = ctx.payRecords[0].items;
    EXPECT_EQ(items[1].amount, *Money::parse(QStringLiteral("33.33")));
    EXPECT_EQ(items[2].amount, *Money::parse(QStringLiteral("33.33")));
    EXPECT_EQ(items[2].resolvedFormula, QStringLiteral("[B]"));

    ctx.payRecords[0].items[0].amount = *Money::parse(QStringLiteral("300")); // a corrected cell
    // The same evaluator is called again without a reset. Now B is 300/3 = 100, and 300>150 picks
    // the first branch, so C is 100*2 = 200 and its resolved statement changes with it.
    evaluator.computeFormulaItems(0);
    EXPECT_EQ(items[1].amount, *Money::parse(QStringLiteral("100")));
    EXPECT_EQ(items[2].amount, *Money::parse(QStringLiteral("200")));
    EXPECT_EQ(items[2].resolvedFormula, QStringLiteral("[B]*2"));
    EXPECT_TRUE(evaluator.takeMessages().isEmpty());
}

TEST(FormulaEngineTest, AValueBeyondTheAmountsRangeFailsTheItem)
{
    FormulaContext ctx;
    PayRecord r;
    // B would be 8.1 x 10^23, more than an amount can hold. Its former 5 does not survive the
    // failure: zero is stored, so a stale amount cannot pass for a result.
    r.items = {item(QStringLiteral("A"), QStringLiteral("900000000000"), {}),
               item(QStringLiteral("B"), QStringLiteral("5"), QStringLiteral("[A]*[A]"))};
    ctx.payRecords.push_back(r);
    PaySheetEvaluator evaluator(ctx);
    const std::vector<ItemOutcome> out = evaluator.computeFormulaItems(0);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_TRUE(out[0].failed);
    EXPECT_TRUE(out[0].value.isZero());
    EXPECT_TRUE(ctx.payRecords[0].items[1].amount.isZero());
}

TEST(FormulaEngineTest, ExactNumbersBeyondMachineWords)
{
    const Exact big = exact("123456789.123456789");
    const Exact square = big * big; // terms of 117 and 120 bits
    EXPECT_EQ(square.toPlainText(), QStringLiteral("15241578780673678.515622620750190521"));
    EXPECT_EQ((square / big).toPlainText(), QStringLiteral("123456789.123456789"));
    EXPECT_EQ((square / exact("7")).rounded(2).toPlainText(), QStringLiteral("2177368397239096.93"));
    // The two sides differ by one in the eighteenth decimal of a number with 17 digits before the
    // point, far finer than a double can tell apart.
    EXPECT_LT(square, square + exact("0.000000000000000001"));
    EXPECT_GT(square / exact("3"), square / exact("3.000000000000000001"));
    // Multiplying and dividing by 3 must cancel without a trace, which holds only if quotients are
    // kept as fractions and not as rounded decimals.
    EXPECT_EQ(square, (square * exact("3")) / exact("3"));
    EXPECT_EQ((exact("-1") / exact("3")).toFractionText(), QStringLiteral("-1/3"));
    EXPECT_EQ((exact("0.5") * exact("4")).toFractionText(), QStringLiteral("2"));
    EXPECT_EQ(exact("2.5"), exact("5") / exact("2"));
    // Every digit, also where the value times 10^18 passes 128 bits.
    EXPECT_EQ(exact("10000000000000000000000.5").toFixedText(18),
              QStringLiteral("10000000000000000000000.500000000000000000"));
    // The exact product has 33 digits before the point and 36 after it. It throws instead of
    // wrapping round or dropping digits.
    EXPECT_THROW(square * square, std::overflow_error);
    // A default Exact is zero, so this is the division by zero.
    EXPECT_THROW(big / Exact(), std::domain_error);
}

TEST(FormulaEngineTest, AValueRoundedStraightToAnAmountIsTheRoundedValueAsAnAmount)
{
    // Halves away from zero, endless decimals, a sign, a whole number; beyond an amount's range
    // both ways fail alike.
    const Exact third = exact("1") / exact("3");
    // The halves fall at different places: 2.345 is one at two places and becomes 2.35, 123.45675
    // is one at four and becomes 123.4568. The negative twins check that the sign does not change
    // the direction away from zero.
    for (const Exact& v : {exact("2.345"), exact("-2.345"), exact("0.005"), exact("-0.005"), third, -third,
                           exact("2") / exact("3"), exact("123.45675"), exact("-7"), Exact()}) {
        SCOPED_TRACE(v.toPlainText().toStdString());
        for (int places : {0, 1, 2, 4})
            EXPECT_EQ(v.roundedMoney(places), v.rounded(places).toMoney());
    }
    // 10^18 is a valid Exact; it is the step to an amount that overflows, whichever way it is
    // taken.
    const Exact huge = exact("1000000000000000000");
    EXPECT_THROW(huge.roundedMoney(2), std::overflow_error);
    EXPECT_THROW(huge.rounded(2).toMoney(), std::overflow_error);
}

TEST(FormulaEngineTest, TextsBuiltToExhaustTheEvaluatorFailInstead)
{
    // Code that recursed once per parenthesis or sign without a limit would use up the stack here.
    // Both texts are valid arithmetic, so it is their depth or length that fails them.
    EXPECT_TRUE(evaluateArithmetic(QString(100000, u'(') + u'1' + QString(100000, u')')).failed);
    EXPECT_TRUE(evaluateArithmetic(QString(100000, u'-') + u'1').failed);
    // Ordinary nesting must stay allowed: fifty levels still give the value.
    EXPECT_EQ(evaluateArithmetic(QString(50, u'(') + u'1' + QString(50, u')')).value.toPlainText(),
              QStringLiteral("1"));

    // In the overview every column puts its text in twice: thirty levels would be 2^30 copies.
    FormulaContext ctx;
    // C0 has no formula, so its value is the row's cell; the columns after it each refer to the
    // one before.
    ctx.overviewItems.push_back({QStringLiteral("C0"), {}});
    for (int i = 1; i <= 30; ++i)
        ctx.overviewItems.push_back({QStringLiteral("C%1").arg(i), QStringLiteral("[C%1]+[C%1]").arg(i - 1)});
    OverviewRow row;
    row.cells.assign(ctx.overviewItems.size(), QStringLiteral("1"));
    OverviewEvaluator evaluator(ctx);
    // 2^10 = 1024. The cells of C1 to C9 also hold 1, yet they are not read: a referenced column
    // that has a formula counts by its formula, otherwise this would be 2.
    EXPECT_EQ(evaluator.evaluateColumn(row, 10).value.toPlainText(), QStringLiteral("1024"));
    const Outcome deep = evaluator.evaluateColumn(row, 30);
    EXPECT_TRUE(deep.failed);
    EXPECT_EQ(deep.reason, kOutOfRange);
}

TEST(FormulaEngineTest, AnOverviewAmountCountsAsTheTextItShows)
{
    // A cell read as an amount and one holding its shown text give every formula the same
    // outcome: its value, and where the texts put in grow too long, its failure.
    FormulaContext ctx;
    ctx.overviewItems = {{"A", {}},
                         {"B", "[A]*2"},
                         {"C", "([A]+[B])/3"},
                         {"D", "if [A]>100 then\r\n[A]\r\nelse\r\n-1\r\nend"},
                         {"E0", "[A]"}};
    // Every level doubles the text, so E16 stands for 65,536 copies of [A], while the lower levels
    // remain short enough to compare values.
    for (int i = 1; i <= 16; ++i)
        ctx.overviewItems.push_back({QStringLiteral("E%1").arg(i), QStringLiteral("[E%1]+[E%1]").arg(i - 1)});
    // 12,000 references to [A]: the text put in is just short enough for a 7-character amount
    // and too long for an 8-character one.
    ctx.overviewItems.push_back({"F", QStringLiteral("0") + QStringLiteral("*[A]").repeated(12000)});
    const size_t n = ctx.overviewItems.size();
    // 1234.5 shows as 1234.50, seven characters, and F's text comes to 1 + 12000 x 8 = 96,001;
    // 12345.50 has eight and makes 108,001. 100.004 shows as 100.00, so D's test for more than 100
    // is false and gives -1 although the amount itself is larger.
    for (const char* amount : {"0", "0.005", "1234.5", "12345.5", "-5.25", "99999999.9949", "100.004"}) {
        SCOPED_TRACE(amount);
        const Money value = Money::parse(QString::fromLatin1(amount)).value();
        // One row holds only the shown text, the other only the amount with its cell left empty,
        // so neither can fall back on the other's source.
        OverviewRow shown, read;
        shown.cells.assign(n, QString());
        shown.cells[0] = value.toString(2);
        read.cells.assign(n, QString());
        read.amounts.assign(n, std::nullopt);
        read.amounts[0] = value;
        EXPECT_EQ(read.cellText(0), shown.cells[0]);
        // Each row gets its own evaluator, so no result computed for one can answer for the other.
        OverviewEvaluator fromText(ctx), fromAmount(ctx);
        for (int c = 1; c < static_cast<int>(n); ++c) {
            SCOPED_TRACE(c);
            const Outcome a = fromText.evaluateColumn(shown, c), b = fromAmount.evaluateColumn(read, c);
            EXPECT_EQ(a.failed, b.failed);
            EXPECT_EQ(a.reason, b.reason);
            // Compared on failure too: the value left in a failed outcome must not depend on how
            // the cell was read.
            EXPECT_EQ(a.value.toPlainText(), b.value.toPlainText());
        }
    }
}

TEST(FormulaEngineTest, AFormulaNestedTooDeeplyIsRefusedWithAMessage)
{
    const QString crlf = QStringLiteral("\r\n");
    // Three ways of nesting: parentheses inside a condition, if blocks inside each other, and
    // parentheses in a plain statement. All three are properly closed, so depth is the only ground
    // for refusing them.
    const QString deepCondition = QStringLiteral("if ") + QString(50000, u'(') + QStringLiteral("1>0") +
                                  QString(50000, u')') + QStringLiteral(" then") + crlf + u'5' + crlf +
                                  QStringLiteral("else") + crlf + u'7' + crlf + QStringLiteral("end");
    QString deepBlocks;
    for (int i = 0; i < 1000; ++i)
        deepBlocks += QStringLiteral("if 1>0 then") + crlf;
    deepBlocks += u'5';
    for (int i = 0; i < 1000; ++i)
        deepBlocks += crlf + QStringLiteral("end");
    const QString deepStatement = QString(300, u'(') + u'1' + QString(300, u')');
    const QStringList formulas{deepCondition, deepBlocks, deepStatement};

    FormulaContext ctx;
    PayRecord r;
    // The code comes from the number of items so far, giving F0, F1 and F2; the overview columns
    // below are named the same way from the same formulas.
    for (const QString& f : formulas)
        r.items.push_back(item(QStringLiteral("F%1").arg(r.items.size()), QStringLiteral("9"), f));
    ctx.payRecords.push_back(r);
    for (const QString& f : formulas)
        ctx.overviewItems.push_back({QStringLiteral("F%1").arg(ctx.overviewItems.size()), f});

    PaySheetEvaluator sheet(ctx);
    const std::vector<ItemOutcome> out = sheet.computeFormulaItems(0);
    ASSERT_EQ(out.size(), formulas.size());
    // The limit is an outcome of the single item and not an exception, so one formula that is too
    // deep does not keep the others from being reported.
    for (const ItemOutcome& o : out) {
        EXPECT_TRUE(o.failed) << o.item;
        EXPECT_EQ(o.reason, kTooDeep) << o.item;
    }
    // The if-formulas say so to the user; a statement's failure is its reason.
    EXPECT_EQ(sheet.takeMessages(), QStringList({kTooDeep, kTooDeep}));

    OverviewEvaluator overview(ctx);
    OverviewRow row;
    row.cells.assign(formulas.size(), QString());
    for (int c = 0; c < static_cast<int>(formulas.size()); ++c) {
        const Outcome o = overview.evaluateColumn(row, c);
        EXPECT_TRUE(o.failed) << c;
        EXPECT_EQ(o.reason, kTooDeep) << c;
    }
    EXPECT_EQ(overview.takeMessages(), QStringList({kTooDeep, kTooDeep}));

    // The check is stricter in what it tells: here the plain statement's depth is a message as
    // well, followed by the general one that the formula has errors.
    EXPECT_EQ(checkPayFormula(deepStatement).messages, QStringList({kTooDeep, kFormulaHasErrors}));
}

// The overview computes a formula over plain references without putting the texts into each
// other where that gives the same value; where the text it would build is nested too deeply it
// fails as the text does.
TEST(FormulaEngineTest, AnOverviewChainNestedTooDeeplyFailsAsItsTextDoes)
{
    // C<i> is (…(1+1)+1…)+1: its text has i-1 parentheses, one nesting level each.
    FormulaContext ctx;
    ctx.overviewItems.push_back({QStringLiteral("C0"), {}});
    for (int i = 1; i <= 201; ++i)
        ctx.overviewItems.push_back({QStringLiteral("C%1").arg(i), QStringLiteral("[C%1]+1").arg(i - 1)});
    OverviewRow row;
    row.cells.assign(ctx.overviewItems.size(), QString());
    // Only C0 has a cell value; the other cells are empty, so the results can come from nothing
    // but the chain of formulas.
    row.cells[0] = QStringLiteral("1");
    OverviewEvaluator evaluator(ctx);
    struct Case
    {
        int column;
        QString value; // empty: fails with kTooDeep
    };
    // C200 has 199 parentheses and gives 1 + 200 = 201; C201 adds one more and fails. One
    // evaluator takes the columns in rising order, so having just computed C200 must not let C201
    // through.
    for (const Case& c : {Case{1, QStringLiteral("2")}, Case{100, QStringLiteral("101")},
                          Case{200, QStringLiteral("201")}, Case{201, QString()}}) {
        const Outcome o = evaluator.evaluateColumn(row, c.column);
        EXPECT_EQ(o.failed, c.value.isEmpty()) << c.column;
        // One comparison serves both kinds of case: the reason where the column fails, the value
        // where it does not.
        EXPECT_EQ(o.failed ? o.reason : o.value.toPlainText(), c.value.isEmpty() ? kTooDeep : c.value)
            << c.column;
    }
}

TEST(FormulaEngineTest, OverviewColumnsChangedBetweenCallsAreReadAfresh)
{
    FormulaContext ctx;
    ctx.overviewItems = {{QStringLiteral("A"), {}},
                         {QStringLiteral("B"), {}},
                         {QStringLiteral("F"), QStringLiteral("[A]*10")}};
    OverviewRow row;
    // Cells belong to positions, and codes are looked up in overviewItems: [A] is position 0 at
    // first, so F is 1*10.
    row.cells = {QStringLiteral("1"), QStringLiteral("2"), QString()};
    OverviewEvaluator evaluator(ctx);
    EXPECT_EQ(evaluator.evaluateColumn(row, 2).value.toPlainText(), QStringLiteral("10"));
    // The same formula, its code now naming the other column.
    std::swap(ctx.overviewItems[0].code, ctx.overviewItems[1].code);
    // [A] now stands for position 1, whose cell holds 2. A code position remembered from the first
    // call would still give 10.
    EXPECT_EQ(evaluator.evaluateColumn(row, 2).value.toPlainText(), QStringLiteral("20"));
    // After the swap [B] is position 0, so the new formula gives 1*10; keeping the old formula
    // would give 20.
    ctx.overviewItems[2].formula = QStringLiteral("[B]*10");
    EXPECT_EQ(evaluator.evaluateColumn(row, 2).value.toPlainText(), QStringLiteral("10"));
}

TEST(FormulaEngineTest, CalendarDifferencesIgnoreTheSmallerParts)
{
    struct Case
    {
        QDate from, to;
        int years, months;
    };
    // Years are the difference of the year numbers, and months are twelve times that plus the
    // difference of the month numbers. One day from 2010-12-31 to 2011-1-1 therefore counts as 1
    // year and 12 + 1 - 12 = 1 month, and the missing day in June 2024 takes nothing off. Without
    // a start date both are 0.
    const Case cases[] = {
        {{2010, 12, 31}, {2011, 1, 1}, 1, 1},
        {{2010, 1, 1}, {2010, 12, 31}, 0, 11},
        {{2000, 6, 15}, {2024, 6, 14}, 24, 288},
        {{}, {2024, 6, 14}, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(calendarYears(c.from, c.to), c.years) << c.from.toString().toStdString();
        EXPECT_EQ(calendarMonths(c.from, c.to), c.months) << c.from.toString().toStdString();
    }
}

TEST(FormulaAuthoringTest, AClickSelectsTheReferenceOrParameterLeftOfIt)
{
    const QString text = QStringLiteral("[001]*{工龄}+【基本】]x");
    struct Case
    {
        int caret;
        std::optional<std::pair<int, int>> selection;
    };
    // A selection is a start and a length: {6, 4} covers {工龄}, its braces included. The scan
    // begins at the character right of the caret and goes left; an opening bracket starts the
    // selection, while a closing one met first means there is none.
    const Case cases[] = {
        {0, std::pair{0, 5}}, // just before "[": the character right of the caret is "["
        {3, std::pair{0, 5}}, // inside the code
        {5, std::nullopt},    // right of "]": the scan meets the "]" first
        {8, std::pair{6, 4}}, // inside {工龄}
        {12, std::nullopt},   // inside 【基本】: a "}" is met first
        {17, std::nullopt},   // right of a stray "]"
        {99, std::nullopt},   // past the end: from the last character
    };
    for (const Case& c : cases)
        EXPECT_EQ(tokenSelectionAt(text, c.caret), c.selection) << c.caret;
    EXPECT_EQ(tokenSelectionAt(QStringLiteral("1+[002"), 5), std::nullopt); // no "]" after it
    EXPECT_EQ(tokenSelectionAt(QString(), 0), std::nullopt);
}

TEST(FormulaAuthoringTest, TheTwoFormsConvertIntoEachOther)
{
    const std::vector<CodeName> items{{QStringLiteral("001"), QStringLiteral("基本工资")},
                                      {QStringLiteral("002"), QStringLiteral("岗位 工资")}};
    // [003] is not among the items, so it keeps its code in the display form and still survives
    // the way back. The name 岗位 工资 has a blank and must be matched whole.
    const QString stored = QStringLiteral("if {工龄}>5 then\r\n[001]+[002]*2\r\nend\r\n[003]");
    const QString display = toDisplayForm(stored, items);
    EXPECT_EQ(display, QStringLiteral("if {工龄}>5 then\r\n【基本工资】+【岗位 工资】*2\r\nend\r\n[003]"));
    EXPECT_EQ(toStoredForm(display, items), stored);
}

} // namespace

namespace {

// Items by their lower-cased references, as a condition reads them.
class ItemReader : public ConditionReader
{
public:
    explicit ItemReader(QHash<QString, QString> items) : items_(std::move(items)) {}
    // The lookup does not fold case itself: the reference arrives in lower case, so the formula's
    // [BAND] needs the key [band].
    SideValue itemSide(const QString& side) override { return number(items_.value(side.trimmed())); }
    SideValue parameterSide(const QString&) override { return {}; }
    // Reads a plain number only, which is enough because the conditions here compare items with
    // literals.
    std::optional<SideValue> arithmetic(const QString& term) override { return number(term.trimmed()); }
    bool trimsRightValue() const override { return true; }
    // Both kinds of error go into one count, so a test can demand that none occurred.
    void syntaxError() override { ++errors; }
    void tooDeep() override { ++errors; }
    int errors = 0;

private:
    static SideValue number(const QString& text)
    {
        const auto n = Exact::parse(text);
        // A text that is no number is passed on as a text side without a number, not reported as
        // an error.
        return n ? SideValue::ofNumber(*n) : SideValue{text, std::nullopt};
    }
    QHash<QString, QString> items_;
};

} // namespace

// A code that begins with a keyword, or holds "and"/"or", is a code wherever it stands: the line
// kind and the joining words are read outside item references only.
TEST(FormulaConditionsTest, KeywordsInsideCodesAreNeitherLineKindsNorJoiningWords)
{
    // The line ends are mixed on purpose: \r\n once and then bare \n, and both must separate
    // lines.
    const LineTable lines = buildLineTable(
        QStringLiteral("if [BAND]>1 or [ORX]<2 then\r\n[IF1]*2\nelse\n[ELSE1]+[END2]\nend if"));
    std::vector<LineKind> kinds;
    for (const FormulaLine& l : lines)
        kinds.push_back(l.kind);
    EXPECT_EQ(kinds, (std::vector<LineKind>{LineKind::Opening, LineKind::Statement, LineKind::Else,
                                            LineKind::Statement, LineKind::End}));
    // A keyword inside [ ], { } or ! ! does not decide the kind, also when it follows a real else:
    // "else [if1]" is an else line, whereas "else if ... then" opens a condition.
    const std::pair<const char*, LineKind> kindsOfLines[] = {
        {"[if1]", LineKind::Statement},
        {"[else1]+1", LineKind::Statement},
        {"[end2]", LineKind::Statement},
        {"[endif]*3", LineKind::Statement},
        {"{else}", LineKind::Statement},
        {"!end!", LineKind::Statement},
        {"else [if1]", LineKind::Else},
        {"else {if}", LineKind::Else},
        {"else !if!", LineKind::Else},
        {"else [end2]+1", LineKind::Else},
        {"else if [a]>1 then", LineKind::Opening},
    };
    for (const auto& [line, kind] : kindsOfLines)
        EXPECT_EQ(lineKind(QString::fromUtf8(line)), kind) << line;

    struct Case
    {
        const char* band;
        const char* orx;
        const char* chosen;
    };
    // "or" joins the two comparisons; the "and" of [band] and the "or" of [orx] join nothing.
    for (const Case& c : {Case{"5", "9", "[IF1]*2"}, Case{"0", "1", "[IF1]*2"}, Case{"0", "9", "[ELSE1]+[END2]"}}) {
        // 5>1 picks the first branch. With 0 the second comparison decides: 1<2 still picks it,
        // 9<2 does not and leaves the else statement.
        ItemReader reader({{QStringLiteral("[band]"), QString::fromLatin1(c.band)},
                           {QStringLiteral("[orx]"), QString::fromLatin1(c.orx)}});
        // New for each case, since the lines stay the same while the item values change.
        ConditionCache cache;
        EXPECT_EQ(pickBranch(lines, 0, reader, cache), QString::fromLatin1(c.chosen)) << c.band << " " << c.orx;
        EXPECT_EQ(reader.errors, 0);
    }
    // These codes contain both joining words, and only the free-standing "and" may split the
    // condition: 3>2 holds in both tests, so 0=0 makes it true and 0=1 makes it false.
    ItemReader both({{QStringLiteral("[orband]"), QStringLiteral("3")}, {QStringLiteral("[andor]"), QStringLiteral("0")}});
    EXPECT_EQ(testCondition(QStringLiteral("if [orband]>2 and [andor]=0 then"), both), ConditionResult::True);
    EXPECT_EQ(testCondition(QStringLiteral("if [orband]>2 and [andor]=1 then"), both), ConditionResult::False);
}
