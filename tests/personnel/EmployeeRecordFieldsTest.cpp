// The field map, its conversions per save mode, the identity-number rules, the derived
// captions and the side-tab cycle: pure tables of cases.

#include "personnel/record/EmployeeRecordFields.h"
#include "core/Money.h"
#include "personnel/record/RecordDerivations.h"
#include "personnel/record/SideRecords.h"

#include <QDateTime>
#include <QSet>
#include <gtest/gtest.h>
#include <ostream>

using namespace q;
using namespace q::personnel;

namespace {

// A marker that tells a column left out of the save from a column set to Null, which a case
// expects as an invalid QVariant. It has to be compared before the other checks, as it is itself a
// valid text.
const QVariant kSkip = QVariant(QStringLiteral("<not written>"));

// An amount as the conversions write it.
QVariant yuan(const char* text)
{
    // The parsed amount is used without a check, so the text must be a plain number. The QVariant
    // holds a Money, which lets a case tell an amount from an int or a text.
    return QVariant::fromValue(*Money::parse(QString::fromUtf8(text)));
}

// One typed text in one control and save mode, with the value that should reach the column.
struct ConvCase
{
    const char* control;
    RecordMode mode;
    const char* typed;
    QVariant expected; // kSkip = the column is left out; an invalid QVariant = Null
};

// GoogleTest finds this function by the type of its argument, so it must stay in the namespace of
// ConvCase. Without it a failing case would be shown as raw bytes.
void PrintTo(const ConvCase& c, std::ostream* os)
{
    *os << c.control << " [" << static_cast<int>(c.mode) << "] '" << c.typed << "'";
}

class FieldConversion : public ::testing::TestWithParam<ConvCase>
{
};

TEST_P(FieldConversion, WritesWhatTheModeAsks)
{
    const ConvCase c = GetParam();
    // The field is looked up by the name of its control. A name missing from the map gives null,
    // and the assertion stops the case before the pointer is used.
    const RecordField* f = recordField(QString::fromUtf8(c.control));
    ASSERT_NE(f, nullptr);
    const SaveValue v = convertForSave(*f, c.mode, QString::fromUtf8(c.typed));
    EXPECT_TRUE(v.refusal.isEmpty()) << v.refusal.toStdString();
    // A skipped column has no value to compare, so the case ends here.
    if (c.expected == kSkip) {
        EXPECT_FALSE(v.write);
        return;
    }
    ASSERT_TRUE(v.write);
    // Null is told by isNull() and not by ==, since the converted value may be a Null that still
    // carries a type.
    if (!c.expected.isValid()) {
        EXPECT_TRUE(v.value.isNull()) << v.value.toString().toStdString();
        return;
    }
    // The types are compared on their own because QVariant's == converts between numbers: 1 and
    // true would count as equal, and a flag stored in the wrong type would go unnoticed.
    EXPECT_EQ(v.value.typeId(), c.expected.typeId());
    EXPECT_EQ(v.value, c.expected);
}

// Short names that keep each case below on one line.
const RecordMode N = RecordMode::New, C = RecordMode::ChangeNow, A = RecordMode::ChangeByApproval;

// In a new record or a change at once, Text5 and Text6 are read up to the first character that is
// no part of a number, and blanks are skipped: "1,234" stops at the comma and gives 1, " 12 5x"
// gives 125. The change by approval keeps the amount as typed, so there an empty box is Null and
// not 0.
INSTANTIATE_TEST_SUITE_P(
    PerMode, FieldConversion,
    ::testing::Values(
        // the name: without blanks when new, as typed in the changes
        ConvCase{"txtName", N, " 张 三\r\n", QStringLiteral("张三")},
        ConvCase{"txtName", C, " 张 三 ", QStringLiteral(" 张 三 ")},
        ConvCase{"txtName", A, " 张 三 ", QStringLiteral(" 张 三 ")},
        // as typed: blanks stay, empty is Null
        ConvCase{"txtEName", N, "  ", QStringLiteral("  ")}, ConvCase{"txtEName", C, "", QVariant()},
        // trimmed: nothing left is Null
        ConvCase{"cobMZ", N, " 汉族 ", QStringLiteral("汉族")}, ConvCase{"cobMZ", A, "   ", QVariant()},
        // the document type: the empty text when new, Null in the change, left out for approval
        ConvCase{"Text36", N, "", QStringLiteral("")}, ConvCase{"Text36", C, "", QVariant()},
        ConvCase{"Text36", A, "护照", kSkip},
        // numbers: 0 for nothing, the leading number, blanks ignored; as typed for approval
        ConvCase{"Text5", N, "", yuan("0")}, ConvCase{"Text5", N, "1,234", yuan("1")},
        ConvCase{"Text6", C, " 12 5x", yuan("125")}, ConvCase{"Text33", N, "abc", yuan("0")},
        ConvCase{"Text5", A, "", QVariant()}, ConvCase{"Text5", A, "56.5", yuan("56.5")},
        // sex: only 男 is 男
        ConvCase{"optMan", N, "", QStringLiteral("女")}, ConvCase{"optMan", C, "男", QStringLiteral("男")},
        // flags: 0/1, the training agreement true/false
        ConvCase{"Check1", N, "1", 1}, ConvCase{"Check7", C, "0", 0}, ConvCase{"Check9", N, "1", true},
        ConvCase{"Check9", A, "0", false}, ConvCase{"Check11", A, "1", kSkip},
        // the post: the code of the entry; never rewritten by the change at once
        ConvCase{"Combo1", N, "P01 装配工", QStringLiteral("P01")},
        ConvCase{"Combo1", C, "P01 装配工", kSkip}, ConvCase{"Combo1", A, "", kSkip},
        // the card, the remarks and the departure
        ConvCase{"txtCard", N, "C1", QStringLiteral("C1")}, ConvCase{"txtCard", C, "C1", kSkip},
        ConvCase{"Text38", N, "备注", kSkip}, ConvCase{"Text38", A, " 备注 ", QStringLiteral("备注")},
        ConvCase{"Text26", C, "2020-01-01", kSkip}, ConvCase{"Combo4", N, "辞职", kSkip},
        // the emergency contact is trimmed in every mode
        ConvCase{"Text1", C, " 李四 ", QStringLiteral("李四")},
        // dates become dates; a disabled panel's box is still written
        ConvCase{"txtBirth", N, "1980/05/01", QDate(1980, 5, 1)}, ConvCase{"txtBirth", C, "", QVariant()},
        ConvCase{"Text19", N, "海军", QStringLiteral("海军")}));

TEST(FieldMap, HoldsAboutOneHundredDistinctControlsAndColumns)
{
    QSet<QString> controls, columns;
    for (const RecordField& f : recordFields()) {
        // recordField finds a field by its control alone, so a second entry with the same control
        // could not be told from the first. Two entries for one column would have two boxes
        // compete for it.
        EXPECT_FALSE(controls.contains(f.control)) << f.control.toStdString();
        EXPECT_FALSE(columns.contains(f.column)) << f.column.toStdString();
        controls << f.control;
        columns << f.column;
    }
    // A lower bound only: fields may be added without touching this test, while losing a large
    // part of the map is noticed.
    EXPECT_GE(recordFields().size(), 90u);
}

TEST(FieldMap, ATextThatIsNoDateOrAmountIsRefusedWithItsCaption)
{
    // Month 13 does not exist. The refusal begins with the caption of the field, so the user can
    // tell which of the many boxes is meant.
    EXPECT_EQ(convertForSave(*recordField("txtBirth"), N, "1980-13-01").refusal,
              QStringLiteral("出生日期：请输入日期格式！"));
    EXPECT_EQ(convertForSave(*recordField("txtGWXZ"), C, "三千").refusal,
              QStringLiteral("基本工资：请输入数字！"));
    // In this box commas between the digits are accepted and dropped, unlike in Text5, where the
    // number ends at the comma.
    EXPECT_TRUE(convertForSave(*recordField("txtGWXZ"), C, "3,500.5").refusal.isEmpty());
}

TEST(FieldMap, AnAmountIsWrittenExactlyAsTyped)
{
    // Returns the amount as text, which shows each decimal place. Comparing as floating-point
    // numbers could hide a small difference.
    const auto written = [](const char* control, RecordMode m, const char* typed) {
        const SaveValue v = convertForSave(*recordField(control), m, QString::fromUtf8(typed));
        EXPECT_TRUE(v.refusal.isEmpty()) << typed;
        return v.value.value<q::Money>().toString();
    };
    EXPECT_EQ(written("txtGWXZ", C, " 3,500.05 "), "3500.05");
    // The blank is skipped and the reading stops at 元, which leaves all four decimals. With 元
    // alone there is no number, so the next line expects 0.
    EXPECT_EQ(written("Text6", N, " 1 234.5678元"), "1234.5678"); // the number at the start
    EXPECT_EQ(written("Text6", N, "元"), "0");
    // Near 10^14 neighbouring doubles are about 0.016 apart, so .99 would not survive exactly in a
    // double.
    EXPECT_EQ(written("Text33", A, "99999999999999.99"), "99999999999999.99");
}

TEST(FieldMap, AnAmountIsANumberFromZeroToWhatItsColumnHolds)
{
    struct Case
    {
        const char* control;
        RecordMode mode;
        const char* typed;
        const char* refusal;
    };
    // Two ways of reading meet here. The basic salary must be a number as a whole, so "NaN" is
    // refused, while Text6 takes the number at the start, finds none and stores 0. Text33 in a
    // change by approval is judged as typed and refuses "NaN" as well. On the upper side
    // 900000000000000.9999 still passes and 1000000000000000 is out of range. "1e16" is refused
    // for its form before its size matters.
    const Case cases[] = {
        {"txtGWXZ", C, "NaN", "基本工资：请输入数字！"},
        {"txtGWXZ", C, "inf", "基本工资：请输入数字！"},
        {"txtGWXZ", N, "-1", "基本工资：不能为负数！"},
        {"txtGWXZ", N, "1e16", "基本工资：请输入数字！"},     // plain decimals only
        {"txtGWXZ", N, "12.34567", "基本工资：请输入数字！"}, // more than four places
        {"txtGWXZ", N, "1000000000000000", "基本工资：数值超出范围！"},
        {"txtGWXZ", N, "9999999999999998", "基本工资：数值超出范围！"},
        {"txtGWXZ", N, "900000000000000.9999", ""},
        {"txtGWXZ", N, "0", ""},
        {"Text6", N, "-300", "社保基数：不能为负数！"},                // the number at the start
        {"Text6", C, "99999999999999999", "社保基数：数值超出范围！"}, // likewise
        {"Text6", N, "NaN", ""},                                       // starts with no number: 0
        {"Text33", A, "NaN", "劳务代理划账金额：请输入数字！"},        // as typed in a copy
    };
    for (const Case& c : cases)
        EXPECT_EQ(convertForSave(*recordField(c.control), c.mode, c.typed).refusal,
                  QString::fromUtf8(c.refusal))
            << c.control << " " << c.typed;
}

TEST(FieldMap, ModesAreToldByTheExactCaption)
{
    EXPECT_EQ(recordModeFromCaption(kModeNewCaption), RecordMode::New);
    EXPECT_EQ(recordModeFromCaption(kModeChangeNowCaption), RecordMode::ChangeNow);
    EXPECT_EQ(recordModeFromCaption(kModeApprovalCaption), RecordMode::ChangeByApproval);
    // One blank more and the caption means no mode at all, so the captions have to be set from
    // these constants and not typed again elsewhere.
    EXPECT_EQ(recordModeFromCaption(kModeNewCaption + " "), RecordMode::None);
}

TEST(FieldMap, StoredValuesShowAsTheFormShowsThem)
{
    // The row is keyed by column name, the result by control name; the field map translates
    // between them.
    QVariantMap row;
    row.insert("公积金基数", QVariant::fromValue(*q::Money::parse(QStringLiteral("56.5"))));
    row.insert("社保缴费基数", QVariant());
    row.insert("性别", QVariant());
    row.insert("兵役", 1);
    row.insert("培训协议", QVariant());
    row.insert("入职日期", QDate(2024, 3, 1));
    row.insert("岗位薪金", QVariant::fromValue(q::Money::whole(3500)));
    row.insert("姓名", QStringLiteral(" 张三"));
    const RecordValues v = displayValues(row);
    // Amounts are not all shown alike: this base gets two decimals, 56.5 becoming "56.50", while
    // the basic salary of 3500 is shown without any.
    EXPECT_EQ(v["Text5"], "56.50");
    // A Null becomes what an untouched form would show: 0 for the amount, 女 for the sex and an
    // unticked box for the agreement.
    EXPECT_EQ(v["Text6"], "0");
    EXPECT_EQ(v["optMan"], "女");
    EXPECT_EQ(v["Check4"], "1");
    EXPECT_EQ(v["Check9"], "0");
    EXPECT_EQ(v["txtRZDate"], "2024-03-01");
    EXPECT_EQ(v["txtGWXZ"], "3500");
    EXPECT_EQ(v["txtName"], " 张三");
    // The English name was never put into the row. A column that is absent gives an empty text,
    // not a missing entry.
    EXPECT_EQ(v["txtEName"], "");
}

TEST(FieldMap, CombosPickTheStoredValue)
{
    const QStringList nations{"汉族", "回族"};
    // pickByText ignores blanks around the stored value; pickExact below does not, so " 已婚" finds
    // nothing. -1 means that no entry is picked.
    EXPECT_EQ(pickByText(nations, " 回族"), 1);
    EXPECT_EQ(pickByText(nations, "藏族"), -1);
    EXPECT_EQ(pickExact(maritalStatusEntries(), " 已婚"), -1);
    EXPECT_EQ(pickExact(maritalStatusEntries(), "已婚"), 1);
    // A post is stored by its code alone, which is matched with the part of the entry before the
    // blank. An empty code picks nothing.
    EXPECT_EQ(pickPost({"P1 装配工", "P2 质检员"}, "P2"), 1);
    EXPECT_EQ(pickPost({"P1 装配工"}, ""), -1);
    const QStringList types{"身份证", "护照"};
    // A listed type is found by its place in the list. One that is no longer listed has index -1
    // but keeps its text, so showing a record does not change it. Null and empty both fall back to
    // the first type of the list.
    EXPECT_EQ(docTypeShown(types, "护照").index, 1);
    EXPECT_EQ(docTypeShown(types, "军官证").text, "军官证"); // no longer listed: as stored
    EXPECT_EQ(docTypeShown(types, "军官证").index, -1);
    EXPECT_EQ(docTypeShown(types, QVariant()).text, "身份证");
    EXPECT_EQ(docTypeShown(types, "").text, "身份证");
}

// ---------------------------------------------------------------- identity numbers

struct IdCase
{
    // The exact number of characters required; 0 accepts any length.
    int length;
    const char* birthRule;
    const char* number;
    bool invalid;
};

void PrintTo(const IdCase& c, std::ostream* os)
{
    *os << c.length << " " << c.birthRule << " " << c.number;
}

class IdNumberCheck : public ::testing::TestWithParam<IdCase>
{
};

// Only whether the number is accepted is checked here. What is derived from it is tested
// separately below.
TEST_P(IdNumberCheck, FollowsTheDocumentTypesRule)
{
    const IdCase c = GetParam();
    EXPECT_EQ(idNumberInvalid(IdRule{c.length, QString::fromUtf8(c.birthRule)}, QString::fromUtf8(c.number)),
              c.invalid);
}

// The start counts from 1: in "110101198002291234" the rule "7|8" takes characters 7 to 14, which
// are 19800229, and 1980 was a leap year. A count other than 6 or 8, or a start of 0, checks no
// date, so these numbers are judged by their length alone. A rule without the separator, however,
// makes the number invalid.
INSTANTIATE_TEST_SUITE_P(
    PerType, IdNumberCheck,
    ::testing::Values(IdCase{18, "7|8", "110101198002291234", false}, // the default rule, a leap day
                      IdCase{18, "7|8", "110101198002301234", true},  // 30 February
                      IdCase{18, "7|8", "110101800229123", true},     // 15 characters for 18
                      IdCase{0, "0|0", "X", false},                   // any length, no birth date
                      IdCase{0, "1|8", "19991231abc", false},         // any length, the date checked
                      IdCase{0, "1|8", "19991331abc", true},          //
                      IdCase{8, "78", "12345678", true},              // a rule without "|"
                      IdCase{9, "2|6", "A800229BC", false},           // six digits: YYMMDD
                      IdCase{9, "2|6", "A800230BC", true},            //
                      IdCase{10, "1|5", "ABCDEFGHIJ", false},         // another count: no check
                      IdCase{5, "abc|8", "12345", false}));           // a start reading as 0

TEST(IdNumberDerivation, GivesBirthDateAgeAndSex)
{
    const QDate today(2026, 6, 1);
    // A rule built without arguments reads the birth date from an 18-character number, from
    // position 7 on.
    const IdRule def;
    IdDerived d = deriveFromIdNumber(def, "110101198002291234", today);
    EXPECT_EQ(d.birth, IdDerived::Birth::Set);
    EXPECT_EQ(d.birthText, "1980-02-29");
    EXPECT_EQ(d.ageCaption, "年龄： 46 岁");
    // An odd digit stands for a man and an even one for a woman. It is the 17th of 18 characters,
    // or the last of 15.
    EXPECT_EQ(d.sex, IdDerived::Sex::Man); // 17th character 3
    // The sex is found even though the default rule asks for 18 characters: it depends on the
    // length of the number itself and not on the rule.
    EXPECT_EQ(deriveFromIdNumber(def, "110101800229124", today).sex, IdDerived::Sex::Woman); // 15th: 4
    // a leading blank: no birth date while it is there, the sex from the trimmed number
    d = deriveFromIdNumber(def, " 110101198002291234", today);
    // With the blank there are 19 characters instead of 18, so no date is read. Keep leaves the
    // date that is already in the form alone.
    EXPECT_EQ(d.birth, IdDerived::Birth::Keep);
    EXPECT_EQ(d.sex, IdDerived::Sex::Man);
    // a type of any length derives no birth date
    EXPECT_EQ(deriveFromIdNumber(IdRule{0, "7|8"}, "110101198002291234", today).birth,
              IdDerived::Birth::Keep);
    d = deriveFromIdNumber(def, "  ", today);
    // An empty number clears the birth date, and the age loses its value with it. This differs
    // from a number that merely cannot be read, which keeps both.
    EXPECT_EQ(d.birth, IdDerived::Birth::Clear);
    EXPECT_EQ(d.ageCaption, "年龄：");
    // The 17th character is an X and tells neither sex, so what was chosen in the form stays.
    EXPECT_EQ(deriveFromIdNumber(def, "1101011980022912X4", today).sex, IdDerived::Sex::Keep);
}

TEST(IdNumberDerivation, SixDigitYearsFrom30AreInThe1900s)
{
    const struct
    {
        const char* number;
        const char* birth;
    } cases[] = {
        {"110101300101123", "1930-01-01"}, // the first year read in the 1900s
        {"110101991231123", "1999-12-31"},
        {"110101291231123", "2029-12-31"}, // the last year read in the 2000s
        {"110101000101123", "2000-01-01"},
    };
    for (const auto& c : cases) {
        // "7|6" takes characters 7 to 12 as YYMMDD: 300101 becomes 1930-01-01 and 291231 becomes
        // 2029-12-31. The century depends on the two digits alone and not on today, so a birth
        // date in the future is still set.
        const IdDerived d = deriveFromIdNumber(IdRule{15, "7|6"}, c.number, QDate(2026, 6, 1));
        EXPECT_EQ(d.birth, IdDerived::Birth::Set) << c.number;
        EXPECT_EQ(d.birthText, c.birth) << c.number;
    }
}

TEST(DerivedCaptions, CountCalendarMonthsAndYears)
{
    const QDate today(2026, 6, 15);
    // The working time counts the month it began in, the time in the company does not. Starting on
    // 2026-06-01 with today in the same month gives 1 and 0.
    EXPECT_EQ(workingYearsCaption("2026-06-01", today), "工龄： 1 月");
    EXPECT_EQ(companyYearsCaption("2026-06-01", today), "司龄： 0 月");
    // Only the months of the two dates count, not the days: 31 May to 15 June is just 15 days but
    // gives 1 month. A start in August is 6 - 8 = -2.
    EXPECT_EQ(companyYearsCaption("2026-05-31", today), "司龄： 1 月");
    EXPECT_EQ(companyYearsCaption("2026-05-01", today), "司龄： 1 月");
    EXPECT_EQ(companyYearsCaption("2026-08-01", today), "司龄： -2 月");
    EXPECT_EQ(ageCaption("2026-01-01", today), "年龄： 0");
    // The age is the difference of the years, 2026 - 2025 = 1, even though the birthday is less
    // than six months ago.
    EXPECT_EQ(ageCaption("2025-12-31", today), "年龄： 1");
    EXPECT_EQ(ageCaption("", today), "年龄：");
    // A date that cannot be read gives the bare caption, as an empty one does.
    EXPECT_EQ(workingYearsCaption("2026-13-01", today), "工龄：");
}

// ---------------------------------------------------------------- side tabs

TEST(SidePeriods, SplitAtTheFirstSeparator)
{
    // The separator is written even between two empty parts, so the text can be split again later.
    EXPECT_EQ(periodText("", ""), " - ");
    PeriodParts p = splitPeriod(" - ");
    EXPECT_TRUE(p.ok);
    EXPECT_TRUE(p.start.isEmpty() && p.end.isEmpty());
    p = splitPeriod("2001-09 - ");
    // The hyphen in 2001-09 has no blanks around it and does not split the text.
    EXPECT_EQ(p.start, "2001-09");
    EXPECT_EQ(p.end, "");
    p = splitPeriod(" - 2005");
    EXPECT_EQ(p.start, "");
    EXPECT_EQ(p.end, "2005");
    // Everything after the first " - " belongs to the end, further separators included, so nothing
    // that was typed is lost.
    p = splitPeriod("2001 - 03 - 2005");
    EXPECT_EQ(p.start, "2001");
    EXPECT_EQ(p.end, "03 - 2005");
    // Without a separator the text is no period, and ok tells this apart from a period with two
    // empty parts.
    EXPECT_FALSE(splitPeriod("2001").ok);
}

// A click on one of the browser's buttons and the form it should open. The caption and the tag are
// compared only for cases with `open` set.
struct OpeningCase
{
    bool newRecord;
    const char* id;
    const char* node;
    // 2 stands for personnel, whose changes take effect at once. The levels 0 and 1 must go
    // through approval.
    int level;
    bool open;
    const char* caption; // "" none
    const char* labelTag;
    const char* refusal;
};

TEST(RecordOpening, TheBrowsersButtonsSetTheModeByAccessLevelAndNode)
{
    // An addition at level 1 is turned down without a message, while a missing department at level
    // 2 is explained to the user. The label tag 未入岗 needs both the node of the unplaced staff and
    // level 2: at level 0 the same node gives 修改. An id that is empty or just the heading "ID"
    // means that the list has no record to open.
    const OpeningCase cases[] = {
        // 新增: personnel only, under a department or the unplaced staff
        {true, "", "D1 生产部", 2, true, "您输入的新的员工信息，将立即生效", "", ""},
        {true, "", "未入岗人员", 2, true, "您输入的新的员工信息，将立即生效", "未入岗", ""},
        {true, "", "D1 生产部", 1, false, "", "", ""},
        {true, "", "", 2, false, "", "", "请选择对应部门"},
        // 修改/查看: at once for personnel, through approval for everyone else
        {false, "7", "D1 生产部", 2, true, "你修改的数据保存后立即生效", "修改", ""},
        {false, "7", "未入岗人员", 2, true, "你修改的数据保存后立即生效", "未入岗", ""},
        {false, "7", "离职人员", 2, true, "你修改的数据保存后立即生效", "修改", ""},
        {false, "7", "D1 生产部", 1, true, "你修改的数据保存后，需经审核后才能生效", "修改", ""},
        {false, "7", "未入岗人员", 0, true, "你修改的数据保存后，需经审核后才能生效", "修改", ""},
        {false, "", "D1 生产部", 2, false, "", "", ""}, // only the heading row in the list
        {false, "ID", "D1 生产部", 2, false, "", "", ""},
    };
    for (const OpeningCase& c : cases) {
        const RecordFormSetup s =
            recordFormSetup({c.newRecord, QString::fromUtf8(c.id), QStringLiteral("E001"),
                             QString::fromUtf8(c.node), c.level});
        // Names the case in a failure message, since the loop runs all of them through the same
        // checks.
        const std::string what = std::string(c.newRecord ? "new " : "change ") + c.id + " " + c.node + " " +
                                 std::to_string(c.level);
        EXPECT_EQ(s.open, c.open) << what;
        EXPECT_EQ(s.refusal, QString::fromUtf8(c.refusal)) << what;
        // A form that is not opened has no caption or tags worth comparing.
        if (!c.open)
            continue;
        EXPECT_EQ(s.caption, QString::fromUtf8(c.caption)) << what;
        EXPECT_EQ(s.label2Tag, QString::fromUtf8(c.labelTag)) << what;
        // The form's tag carries the record to save: "0" for a new one and otherwise the id, which
        // is 7 in the change cases that open.
        EXPECT_EQ(s.tag, c.newRecord ? QStringLiteral("0") : QStringLiteral("7")) << what;
        // The staff number E001 is passed in for each case, but a new record must not take over
        // the number of the row that happens to be selected.
        EXPECT_EQ(s.txtNumberTag, c.newRecord ? QString() : QStringLiteral("E001")) << what;
    }
}

TEST(PendingCopies, TheStateIsReadFromSubmissionDecisionReturnAndResult)
{
    const QVariant null, when(QDateTime(QDate(2024, 5, 1), QTime(9, 30))), one(1), zero(0);
    struct Case
    {
        QVariant submitted, decided, returned, result;
        const char* submission;
        const char* outcome;
    };
    // The four values are looked at in this order: submission, decision, then the return or the
    // result. A result of 1 counts for nothing before a decision, and a return mark for nothing
    // after one: submitted, decided and returned with result 1 is still 同意. A decision without a
    // result reads as 不同意, so an approval needs the 1 itself.
    const Case cases[] = {
        {null, null, null, null, "未提交", ""},
        {null, when, one, one, "未提交", ""}, // nothing counts before the submission
        {when, null, null, null, "提交", "审批中"},
        {when, null, zero, one, "提交", "审批中"},
        {when, null, one, null, "提交", "退回修改"},
        {when, when, one, one, "提交", "同意"},
        {when, when, null, zero, "提交", "不同意"},
        {when, when, null, null, "提交", "不同意"},
    };
    for (const Case& c : cases) {
        // The state is worked out first and then turned into the two cells, so each case tests
        // both steps together.
        const PendingStateCells cells =
            pendingStateCells(pendingState(c.submitted, c.decided, c.returned, c.result));
        EXPECT_EQ(cells.submission, QString::fromUtf8(c.submission)) << c.outcome;
        EXPECT_EQ(cells.result, QString::fromUtf8(c.outcome)) << c.submission;
    }
}

} // namespace
