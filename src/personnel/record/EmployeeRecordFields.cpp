/*
 * Turns the fields of an employee record into what the form shows and what a save writes, driven
 * by one table of fields. recordFormSetup decides whether and how the form opens and sets a
 * caption that recordModeFromCaption reads back as the save mode. Stored values reach the controls
 * through displayValues and displayText; typed text returns through convertForSave, which picks a
 * conversion by field and mode and lets typed read dates and amounts. The table is built once and
 * not changed afterwards. The pick functions find a stored value's place in a list of entries.
 */
#include "personnel/record/EmployeeRecordFields.h"

#include "core/Dates.h"
#include "organisation/NumberChecks.h"
#include "personnel/settings/DocumentTypes.h"

#include <QDate>
#include <QDateTime>

namespace q::personnel {

// The caption must equal one of the three constants exactly, the same ones recordFormSetup puts in
// the setup. Any other text gives None, for which RecordField::conv answers Skip, so
// convertForSave then writes no field.
RecordMode recordModeFromCaption(const QString& caption)
{
    if (caption == kModeNewCaption)
        return RecordMode::New;
    if (caption == kModeChangeNowCaption)
        return RecordMode::ChangeNow;
    if (caption == kModeApprovalCaption)
        return RecordMode::ChangeByApproval;
    return RecordMode::None;
}

// Works from the default setup and fills it in only once the opening is allowed, so each early
// return leaves the form as the defaults have it. Only a new record without a chosen node carries
// a refusal text; the other early returns give none.
RecordFormSetup recordFormSetup(const RecordOpening& o)
{
    RecordFormSetup s;
    if (o.newRecord) {
        if (o.browserNode.isEmpty()) {
            s.refusal = kChooseDepartment;
            return s;
        }
        // New records are entered at once by personnel only; everyone else hires through the
        // approval chain.
        if (o.accessLevel != 2)
            return s;
        s.open = true;
        // The tag "0" marks a new record. It cannot be mistaken for an existing one, whose tag is
        // its ID and must be above zero.
        s.tag = QStringLiteral("0");
        s.caption = kModeNewCaption;
        // Only the exact node 未入岗人员 marks the new person as 未入岗; under another node the tag stays
        // empty.
        s.label2Tag = o.browserNode == QStringLiteral("未入岗人员") ? QStringLiteral("未入岗") : QString();
        return s;
    }
    // toLongLong clears the flag for an empty or non-numeric ID, so the test below catches a
    // missing row as well as zero and negative numbers.
    bool number = false;
    const qint64 id = o.recordId.toLongLong(&number);
    if (!number || id <= 0)
        return s; // no employee row chosen
    s.open = true;
    // Written from the parsed number, not the text given: "007" becomes "7".
    s.tag = QString::number(id);
    s.txtNumberTag = o.staffNumber;
    // The default for both kinds of change. Only access level 2 on the node 未入岗人员 replaces it
    // below; a change by approval keeps 修改 on that node too.
    s.label2Tag = QStringLiteral("修改");
    if (o.accessLevel == 2) {
        s.caption = kModeChangeNowCaption;
        if (o.browserNode == QStringLiteral("未入岗人员"))
            s.label2Tag = QStringLiteral("未入岗");
    } else {
        s.caption = kModeApprovalCaption;
    }
    return s;
}

// The values are asked in the order the approval runs: submitted, then decided, and only then a
// flag. `returned` counts only while there is no decision, and `result` only once there is one.
// Submitted, undecided and returned "1" gives Returned; the same row with a decision and an empty
// result gives Rejected.
PendingState pendingState(const QVariant& submitted, const QVariant& decided, const QVariant& returned,
                          const QVariant& result)
{
    // Flags may arrive as numbers, booleans or text, so they are compared as trimmed small-letter
    // text. Null and anything not listed here count as no. displayText accepts the same four texts
    // for its check boxes; keep the two in step.
    const auto yes = [](const QVariant& v) {
        const QString t = v.toString().trimmed().toLower();
        return !v.isNull() && (t == QLatin1String("1") || t == QLatin1String("true") ||
                               t == QLatin1String("t") || t == QLatin1String("-1"));
    };
    if (submitted.isNull() || !submitted.isValid())
        return PendingState::Unsubmitted;
    if (decided.isNull() || !decided.isValid())
        return yes(returned) ? PendingState::Returned : PendingState::InApproval;
    return yes(result) ? PendingState::Approved : PendingState::Rejected;
}

// The first cell says whether the change was submitted, the second how the approval stands. The
// second stays empty for an unsubmitted change, there being no approval to report.
PendingStateCells pendingStateCells(PendingState s)
{
    switch (s) {
    case PendingState::Unsubmitted:
        return {QStringLiteral("未提交"), {}};
    case PendingState::InApproval:
        return {QStringLiteral("提交"), QStringLiteral("审批中")};
    case PendingState::Returned:
        return {QStringLiteral("提交"), QStringLiteral("退回修改")};
    case PendingState::Approved:
        return {QStringLiteral("提交"), QStringLiteral("同意")};
    case PendingState::Rejected:
        return {QStringLiteral("提交"), QStringLiteral("不同意")};
    }
    // Reached only by a value that is none of the states handled above.
    return {};
}

// Each field holds one conversion for each way of saving. Without a mode the answer is Skip, so an
// unrecognised caption writes nothing rather than falling back to one of the others.
Conv RecordField::conv(RecordMode m) const
{
    switch (m) {
    case RecordMode::New:
        return onNew;
    case RecordMode::ChangeNow:
        return onChange;
    case RecordMode::ChangeByApproval:
        return onApproval;
    case RecordMode::None:
        break;
    }
    return Conv::Skip;
}

namespace {

using C = Conv;
using K = ColumnKind;
using D = Display;
using G = FieldGroup;

// n, c and a are the conversions for a new record, a change at once and a change by approval, in
// that order. Left out, all three are AsTyped: the text goes in as it stands, and an empty one as
// null.
RecordField line(G g, const char* col, const char* ctl, const char* cap, K kind = K::Text, C n = C::AsTyped,
                 C c = C::AsTyped, C a = C::AsTyped, D d = D::Text)
{
    return RecordField{QString::fromUtf8(col),
                       QString::fromUtf8(ctl),
                       QString::fromUtf8(cap),
                       ControlKind::Line,
                       kind,
                       d,
                       n,
                       c,
                       a,
                       {},
                       g};
}
// Keeps the AsTyped conversions of line, so an emptied date is saved as null and any other text
// must pass parseDate in typed.
RecordField date(G g, const char* col, const char* ctl, const char* cap)
{
    return line(g, col, ctl, cap, K::Date);
}
// One conversion serves all three modes, so a combo that differs between modes has to be written
// out as a RecordField, as 岗位编号 is. `pick` may be empty, as for 婚姻状况 and 员工类别.
RecordField combo(G g, const char* col, const char* ctl, const char* cap, const char* pick, C conv,
                  D d = D::PickByText)
{
    return RecordField{QString::fromUtf8(col),
                       QString::fromUtf8(ctl),
                       QString::fromUtf8(cap),
                       ControlKind::Combo,
                       K::Text,
                       d,
                       conv,
                       conv,
                       conv,
                       QString::fromUtf8(pick),
                       g};
}
// Only the approval's conversion can be varied; the other two modes use Check. The kind decides
// what is written: Flag gives 1 or 0, Bool gives true or false.
RecordField check(G g, const char* col, const char* ctl, const char* cap, K kind = K::Flag, C a = C::Check)
{
    return RecordField{QString::fromUtf8(col),
                       QString::fromUtf8(ctl),
                       QString::fromUtf8(cap),
                       ControlKind::Check,
                       kind,
                       D::YesNo,
                       C::Check,
                       C::Check,
                       a,
                       {},
                       g};
}

// Control names must stay unique: recordField returns the first match, and displayValues keys its
// result by control, so a repeated name would hide a field. Column names must match the row's
// keys, or the field is shown as if it were null.
std::vector<RecordField> buildFields()
{
    std::vector<RecordField> f;
    const G P = G::Personal, E = G::Entry, A = G::Agency, M = G::Emergency, N = G::NotRequired;
    // Personal data.
    f.push_back(line(P, "工号", "txtNumber", "员工编号", K::Text, C::Skip, C::Skip, C::Skip)); // saved apart
    // A new name loses its blanks inside as well ("张 三" is saved as "张三"), while both kinds of
    // change keep the name as typed.
    f.push_back(line(P, "姓名", "txtName", "员工姓名", K::Text, C::NoBlanks, C::AsTyped, C::AsTyped));
    f.push_back(line(P, "英文名", "txtEName", "英文名"));
    f.push_back(RecordField{QStringLiteral("性别"),
                            QStringLiteral("optMan"),
                            QStringLiteral("性 别"),
                            ControlKind::Sex,
                            K::Text,
                            D::Sex,
                            C::Sex,
                            C::Sex,
                            C::Sex,
                            {},
                            P});
    f.push_back(date(P, "出生日期", "txtBirth", "出生日期"));
    // Unchanged on a new record saves an empty entry as an empty text, not as null as the other
    // conversions of text do. A change by approval leaves the column alone.
    f.push_back(line(P, "证件名", "Text36", "证件", K::Text, C::Unchanged, C::AsTyped, C::Skip, D::DocType));
    f.push_back(line(P, "身份证号码", "txtID", "证号"));
    // The Skip here is for the approval only; a new record and a change at once still write the
    // flag.
    f.push_back(check(P, "外籍", "Check11", "外籍人士", K::Flag, C::Skip));
    f.push_back(combo(P, "籍贯", "cobJG", "籍 贯", "籍贯", C::Trimmed));
    f.push_back(combo(P, "民族", "cobMZ", "民  族", "民族", C::Trimmed));
    f.push_back(combo(P, "婚姻状况", "Combo5", "婚姻状况", "", C::AsTyped, D::PickExact));
    f.push_back(line(P, "户口所在地", "txtHK", "户籍地址"));
    f.push_back(line(P, "户口所在地街道", "txtHjjd", "户籍所属街道"));
    f.push_back(line(P, "户口所在地邮编", "txtHjyb", "户籍地邮编"));
    f.push_back(combo(P, "户口类型", "cobHKLX", "户口类型", "户口类型", C::AsTyped));
    f.push_back(line(P, "家庭地址", "txtAddress", "居住地地址"));
    f.push_back(line(P, "居住所在地街道", "txtJdjd", "居住地所属街道"));
    f.push_back(line(P, "邮政编码", "Text8", "居住地邮编"));
    f.push_back(line(P, "家庭电话", "txtPhone", "居住地电话"));
    f.push_back(line(P, "手机号码", "txtTelPhone", "手机号码"));
    f.push_back(combo(P, "学历", "cobXL", "文化程度", "学历", C::Trimmed));
    f.push_back(line(P, "毕业院校", "txtBYYX", "毕业院校"));
    f.push_back(line(P, "专业", "txtZY", "专    业"));
    f.push_back(combo(P, "政治面貌", "Combo3", "政治面貌", "政治面貌", C::AsTyped));
    f.push_back(date(P, "入党日期", "Text7", "入党年月"));
    f.push_back(combo(P, "语言能力", "cobLanguage", "外语水平", "语言能力", C::Trimmed));
    f.push_back(combo(P, "职称", "cobZC", "职    称", "职称", C::AsTyped));
    f.push_back(combo(P, "技能等级", "cobJSNJ", "技术能级", "技术能级", C::AsTyped));
    f.push_back(combo(P, "工种", "cobGZ", "工    种", "工种", C::Trimmed));
    f.push_back(combo(P, "宗教信仰", "cobZJ", "宗    教", "宗教信仰", C::AsTyped));
    f.push_back(date(P, "参加工作日期", "TxtGZRQ", "参加工作日期"));
    f.push_back(line(P, "累计工龄", "txtLJGL", "累计工龄"));
    f.push_back(line(P, "身高", "txtSG", "身    高"));
    f.push_back(line(P, "体重", "txtTZ", "体  重"));
    f.push_back(line(P, "视力", "txtSL", "视   力"));
    f.push_back(combo(P, "血型", "cobBlood", "血    型", "血型", C::AsTyped));
    f.push_back(line(P, "社保卡号", "txtSBK", "社保卡号"));
    // With Number an empty entry is saved as 0, and only the numeral at the start counts. The
    // approval takes the whole text instead: empty becomes null, and a text that is no amount is
    // refused.
    f.push_back(line(P, "社保缴费基数", "Text6", "社保基数", K::Amount, C::Number, C::Number, C::AsTyped,
                     D::TwoDecimals));
    f.push_back(line(P, "公积金账户", "Text4", "公积金帐号"));
    f.push_back(line(P, "公积金基数", "Text5", "公积金基数", K::Amount, C::Number, C::Number, C::AsTyped,
                     D::TwoDecimals));
    f.push_back(check(P, "兵役", "Check4", "兵役"));
    f.push_back(line(P, "军种", "Text19", "军种："));
    f.push_back(check(P, "残疾人", "Check5", "残疾"));
    f.push_back(line(P, "残疾等级", "Text20", "等级："));
    f.push_back(line(P, "残疾证", "Text21", "残疾证："));
    f.push_back(line(P, "临时居住证", "Text12", "临时居住证、签发日期"));
    f.push_back(line(P, "传染病", "Text10", "传染病史"));
    f.push_back(line(P, "健康证", "Text11", "健康证/体检日期"));
    f.push_back(line(P, "健康状况", "Text17", "健康状况"));
    // Entry data.
    f.push_back(combo(E, "员工类别", "cobLB", "员工类别", "", C::Trimmed));
    f.push_back(combo(E, "合同类型", "cobHTLX", "合同类型", "合同类型", C::Trimmed));
    // A change at once does not write the post; the other two modes save the code alone.
    // Display::Post also makes displayValues leave this control out of its result.
    f.push_back(RecordField{QStringLiteral("岗位编号"),
                            QStringLiteral("Combo1"),
                            QStringLiteral("岗    位"),
                            ControlKind::Combo,
                            K::Text,
                            D::Post,
                            C::PostCode,
                            C::Skip,
                            C::PostCode,
                            {},
                            E});
    f.push_back(date(E, "入职日期", "txtRZDate", "入司日期"));
    f.push_back(date(E, "试用期截止日期", "Text28", "试用截止日期"));
    f.push_back(date(E, "转正日期", "Text14", "转正日期"));
    f.push_back(date(E, "录用日期", "txtLyDate", "录用日期"));
    // AsTyped in all modes, so an empty wage stays null instead of becoming 0 as the two base
    // amounts of social security and housing fund do on a new record.
    f.push_back(line(E, "岗位薪金", "txtGWXZ", "基本工资", K::Amount));
    f.push_back(date(E, "入档日期", "Text15", "入档日期"));
    f.push_back(date(E, "档案保管起始日期", "txtDASDate", "档案保管期限"));
    f.push_back(date(E, "档案保管结束日期", "txtDAEDate", "至"));
    f.push_back(date(E, "社保缴纳日期", "txtSbDate", "社保缴纳日期"));
    f.push_back(date(E, "公积金缴纳日期", "txtGjjdate", "公积金缴纳日期"));
    f.push_back(date(E, "补充公积金缴纳日期", "txtBcgjjDate", "补充公积金缴纳日期"));
    f.push_back(date(E, "退工日期", "txtTgcDate", "退工日期"));
    f.push_back(date(E, "社保转出日期", "txtSbcDate", "社保转出日期"));
    f.push_back(date(E, "公积金转出日期", "txtGjjcdate", "公积金转出日期"));
    f.push_back(date(E, "补充公积金转出日期", "txtBcgjjcDate", "补充公积金转出日期"));
    f.push_back(line(E, "员工登记表", "Text16", "员工登记表"));
    f.push_back(line(E, "面试评价表", "Text13", "面试评价表"));
    f.push_back(line(E, "存档流水号", "Text18", "存档流水号"));
    f.push_back(line(E, "福利待遇", "txtFLDY", "福利待遇"));
    f.push_back(line(E, "工作小时制", "txtGzxss", "小时制"));
    f.push_back(line(E, "年休假天数", "txtNxjts", "年休假"));
    f.push_back(check(E, "试用期", "Check7", "试用期"));
    f.push_back(check(E, "入司培训", "Check1", "入司培训"));
    f.push_back(check(E, "政审", "Check2", "政审"));
    f.push_back(check(E, "劳动手册", "Check3", "劳动手册"));
    // The one check box of kind Bool: it is written as true or false where the others are written
    // as 1 or 0.
    f.push_back(check(E, "培训协议", "Check9", "培训协议", K::Bool));
    f.push_back(line(E, "原单位", "Text9", "原公司"));
    f.push_back(line(E, "职务职位", "Text29", "原职位"));
    // Written by a change by approval alone; the other two modes skip it here.
    f.push_back(line(E, "备注", "Text38", "备  注", K::Text, C::Skip, C::Skip, C::Trimmed));
    // Labour agency.
    f.push_back(line(A, "劳务代理公司", "Text30", "劳务代理公司"));
    f.push_back(line(A, "开户银行L", "Text31", "代理公司开户银行"));
    f.push_back(line(A, "银行账号L", "Text32", "代理公司银行账号"));
    // Converted like the base amounts, but shown with Display::Text: a null appears as an empty
    // text, not as "0".
    f.push_back(
        line(A, "划账金额", "Text33", "劳务代理划账金额", K::Amount, C::Number, C::Number, C::AsTyped));
    // Emergency contact. The change at once trims the contact as the other saves do.
    f.push_back(line(M, "紧急联系人", "Text1", "联系人", K::Text, C::Trimmed, C::Trimmed, C::Trimmed));
    f.push_back(line(M, "紧急联系电话", "Text2", "电话", K::Text, C::Trimmed, C::Trimmed, C::Trimmed));
    f.push_back(line(M, "户籍地址", "Text22", "原籍地址"));
    // Data that need not be entered; the departure is shown only.
    f.push_back(line(N, "员工卡号", "txtCard", "考勤卡号", K::Text, C::AsTyped, C::Skip, C::Skip));
    f.push_back(line(N, "开户银行", "txtBank", "开户银行"));
    f.push_back(line(N, "银行帐号", "txtBankNumber", "银行帐号"));
    // Skipped in every mode, like the two departure fields after it, so a save of the form can
    // never alter the departure. The kind is still Date, because displayText formats by it.
    f.push_back(line(N, "离职日期", "Text26", "离职日期", K::Date, C::Skip, C::Skip, C::Skip));
    f.push_back(combo(N, "离职类别", "Combo4", "离职类型", "离职类别", C::Skip));
    f.push_back(line(N, "离职原因", "Text27", "离职原因", K::Text, C::Skip, C::Skip, C::Skip));
    return f;
}

} // namespace

// Built on the first call and kept for the life of the program. As the list never changes, the
// pointers recordField hands out stay valid.
const std::vector<RecordField>& recordFields()
{
    static const std::vector<RecordField> fields = buildFields();
    return fields;
}

// Returns null for an unknown control, so callers must test the result. The comparison is exact,
// including case.
const RecordField* recordField(const QString& control)
{
    for (const RecordField& f : recordFields())
        if (f.control == control)
            return &f;
    return nullptr;
}

// These six controls are the same as the fields of the NotRequired group, but are listed by name.
// A field added to that group counts as on the hiring form until its control is added here too.
bool onHiringForm(const RecordField& f)
{
    static const QStringList absent{QStringLiteral("txtCard"),       QStringLiteral("txtBank"),
                                    QStringLiteral("txtBankNumber"), QStringLiteral("Text26"),
                                    QStringLiteral("Combo4"),        QStringLiteral("Text27")};
    return !absent.contains(f.control);
}

// Takes the database column, not the control. A column the table does not list is answered with
// false, the same as one of another kind.
bool isAmountColumn(const QString& column)
{
    for (const RecordField& f : recordFields())
        if (f.kind == ColumnKind::Amount && f.column == column)
            return true;
    return false;
}

const QStringList& maritalStatusEntries()
{
    static const QStringList e{QStringLiteral("未婚"), QStringLiteral("已婚"), QStringLiteral("离异"),
                               QStringLiteral("丧偶"), QStringLiteral("未知")};
    return e;
}

// Removes ordinary spaces anywhere in the text and line breaks written as a CR LF pair. A lone
// line feed, a tab or a full-width blank stays.
QString removeBlanks(const QString& text)
{
    QString s = text;
    s.remove(QStringLiteral("\r\n"));
    s.remove(QLatin1Char(' '));
    return s;
}

// Blanks go first, so "1 234" is read as 1234 and not as 1. The result is never empty: where no
// numeral is found it is "0", which typed then reads as an amount.
QString numberAtStart(const QString& text)
{
    QString s = text;
    s.remove(QLatin1Char(' '));
    s.remove(QLatin1Char('\t'));
    const QString numeral = leadingNumeral(s);
    return numeral.isEmpty() ? QStringLiteral("0") : numeral;
}

// Strips only the ordinary space, unlike QString::trimmed, which also takes tabs and line breaks.
// Blanks inside stay: "  a b " gives "a b", and a text of spaces alone gives an empty one.
QString trimBlanks(const QString& text)
{
    qsizetype b = 0, e = text.size();
    while (b < e && text[b] == QLatin1Char(' '))
        ++b;
    while (e > b && text[e - 1] == QLatin1Char(' '))
        --e;
    return text.mid(b, e - b);
}

// An entry is the code, one space, then the name; only the first space divides. "A01 装配 工" has the
// code "A01" and the name "装配 工". Without a space the whole entry is the code.
QString postCodeOf(const QString& entry)
{
    const qsizetype i = entry.indexOf(QLatin1Char(' '));
    return i < 0 ? entry : entry.left(i);
}

// The counterpart of postCodeOf: an entry without a space is all code, so it has no name.
QString postNameOf(const QString& entry)
{
    const qsizetype i = entry.indexOf(QLatin1Char(' '));
    return i < 0 ? QString() : entry.mid(i + 1);
}

namespace {

// Lets an emptied control clear its column to null. Only a truly empty text counts; one of spaces
// is kept unless the caller trimmed it before.
QVariant textOrNull(const QString& s)
{
    return s.isEmpty() ? QVariant() : QVariant(s);
}

// The refusal of a typed amount that is none (no plain decimal, or finer than four places),
// is negative, or is more than an amount holds; otherwise the amount, exactly as typed, goes
// to *amount.
QString amountRefusal(const RecordField& f, const QString& text, Money* amount)
{
    // The second argument is the least amount allowed, which makes a negative one BelowLeast.
    // Captions are trimmed for the messages only at their ends.
    switch (organisation::numberFault(text, Money{}, amount)) {
    case organisation::NumberFault::None:
        return {};
    case organisation::NumberFault::NotANumber:
        return QStringLiteral("%1：请输入数字！").arg(trimBlanks(f.caption));
    case organisation::NumberFault::BelowLeast:
        return QStringLiteral("%1：不能为负数！").arg(trimBlanks(f.caption));
    case organisation::NumberFault::TooLarge:
        return QStringLiteral("%1：数值超出范围！").arg(trimBlanks(f.caption));
    }
    return {};
}

// A written text in the column's kind: dates and amounts are read here, so a text that is
// none is refused with the field's caption instead of failing inside the database.
SaveValue typed(const RecordField& f, const QVariant& v)
{
    SaveValue out;
    out.write = true;
    // A null passes whatever the kind, so clearing a date or an amount is not refused. Kinds other
    // than these two are handed on untouched.
    if (v.isNull() || (f.kind != ColumnKind::Date && f.kind != ColumnKind::Amount)) {
        out.value = v;
        return out;
    }
    const QString text = v.toString().trimmed();
    if (f.kind == ColumnKind::Date) {
        const QDate d = parseDate(text);
        // `write` stays true and the value is an invalid date when the text is refused, so a
        // caller must look at the refusal before using the value.
        if (!d.isValid())
            out.refusal = QStringLiteral("%1：请输入日期格式！").arg(trimBlanks(f.caption));
        out.value = d;
        return out;
    }
    Money amount;
    // Commas are taken out as thousands separators before the check: "1,234.50" is read as
    // 1234.50.
    out.refusal = amountRefusal(f, QString(text).remove(QLatin1Char(',')), &amount);
    out.value = QVariant::fromValue(amount);
    return out;
}

} // namespace

// Three outcomes have to be told apart: nothing to write (the default SaveValue), a value to
// write, which may be null to clear the column, and a refusal. Date and amount checks happen only
// on the paths through typed.
SaveValue convertForSave(const RecordField& f, RecordMode mode, const QString& text)
{
    switch (f.conv(mode)) {
    case Conv::Skip:
        return {};
    case Conv::AsTyped:
        return typed(f, textOrNull(text));
    case Conv::Trimmed:
        return typed(f, textOrNull(trimBlanks(text)));
    case Conv::NoBlanks:
        return typed(f, textOrNull(removeBlanks(text)));
    case Conv::Number:
        return typed(f, numberAtStart(text));
    case Conv::Check: {
        // Only the exact text "1" is on, which is what displayText gives for a set flag, so a
        // value shown and saved again keeps its meaning.
        const bool on = text == QLatin1String("1");
        SaveValue v{true, f.kind == ColumnKind::Bool ? QVariant(on) : QVariant(on ? 1 : 0), {}};
        return v;
    }
    case Conv::Unchanged:
        // A null QString is replaced by an empty one, so the column receives an empty text and
        // never null.
        return {true, QVariant(text.isNull() ? QStringLiteral("") : text), {}};
    case Conv::Sex:
        // Anything but 男 is saved as 女, an empty text included; displayText follows the same rule
        // for a null.
        return {true, text == QStringLiteral("男") ? QStringLiteral("男") : QStringLiteral("女"), {}};
    case Conv::PostCode: {
        const QString code = postCodeOf(text);
        // No post chosen, or an entry beginning with a space, leaves the stored post as it is
        // instead of clearing it.
        if (code.isEmpty())
            return {};
        return {true, code, {}};
    }
    }
    return {};
}

// The displays with an answer of their own for null come first: "0" for two decimals and for a
// flag, 女 for the sex. Everything else shows null as an empty text and is then formatted by the
// column's kind.
QString displayText(const RecordField& f, const QVariant& v)
{
    switch (f.display) {
    case Display::TwoDecimals:
        return v.isNull() ? QStringLiteral("0") : v.value<Money>().toString(2);
    case Display::YesNo: {
        if (v.isNull())
            return QStringLiteral("0");
        const QString s = v.toString().trimmed().toLower();
        const bool yes = s == QLatin1String("1") || s == QLatin1String("true") || s == QLatin1String("t") ||
                         s == QLatin1String("-1");
        return yes ? QStringLiteral("1") : QStringLiteral("0");
    }
    case Display::Sex:
        return v.toString() == QStringLiteral("男") ? QStringLiteral("男") : QStringLiteral("女");
    default:
        break;
    }
    if (v.isNull())
        return {};
    if (f.kind == ColumnKind::Date) {
        // A date may arrive as a date, as a date with time, or as text, depending on the column
        // and the driver. Text that cannot be read as a date is shown as stored, so it stays
        // visible.
        const QDate d = v.typeId() == QMetaType::QDate       ? v.toDate()
                        : v.typeId() == QMetaType::QDateTime ? v.toDateTime().date()
                                                             : parseDate(v.toString());
        return d.isValid() ? isoDate(d) : v.toString();
    }
    if (f.kind == ColumnKind::Amount)
        return v.value<Money>().toString();
    return v.toString();
}

// Looks up by column and returns by control. A column missing from the row reads as null and gets
// the field's display for null.
RecordValues displayValues(const QVariantMap& row)
{
    RecordValues out;
    for (const RecordField& f : recordFields())
        if (f.display != Display::Post)
            out.insert(f.control, displayText(f, row.value(f.column)));
    return out;
}

// Blanks at the ends are ignored on both sides and the first match wins. An empty value gives -1
// even if the list holds a blank entry.
int pickByText(const QStringList& entries, const QString& value)
{
    const QString v = trimBlanks(value);
    if (v.isEmpty())
        return -1;
    for (int i = 0; i < entries.size(); ++i)
        if (trimBlanks(entries[i]) == v)
            return i;
    return -1;
}

// Nothing is trimmed here: "已婚 " does not find "已婚". indexOf gives -1 for a value not in the list.
int pickExact(const QStringList& entries, const QString& value)
{
    if (value.isEmpty())
        return -1;
    return static_cast<int>(entries.indexOf(value));
}

// Compares the part before the entry's first space, so "A01" finds "A01 装配工" but not "A012 装配工".
// The code itself is not trimmed.
int pickPost(const QStringList& entries, const QString& code)
{
    if (code.isEmpty())
        return -1;
    for (int i = 0; i < entries.size(); ++i)
        if (postCodeOf(entries[i]) == code)
            return i;
    return -1;
}

// Returns the name to show and its place in the list. With nothing stored, the default type is
// shown with -1, even when the list contains it, so -1 does not by itself mean an unlisted type.
DocTypeShown docTypeShown(const QStringList& names, const QVariant& stored)
{
    const QString name = stored.isNull() ? QString() : stored.toString();
    if (name.isEmpty())
        return {kDefaultDocType, -1};
    // A name no longer listed (its type was deleted) is shown as stored, so that a save keeps it.
    return {name, static_cast<int>(names.indexOf(name))};
}

} // namespace q::personnel
