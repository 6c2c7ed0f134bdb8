#pragma once
// The field map of the employee record form: which control shows and edits which column of
// 员工档案, under which caption, how a stored value is shown, and how the control's text is
// converted when each of the three save modes writes it. The form, the saves and the tests
// all read this one table; nothing here knows a widget or the database.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <vector>

namespace q::personnel {

// The three ways the form saves; None for a caption that names no mode.
enum class RecordMode { None, New, ChangeNow, ChangeByApproval };

inline const QString kModeNewCaption = QStringLiteral("您输入的新的员工信息，将立即生效");
inline const QString kModeChangeNowCaption = QStringLiteral("你修改的数据保存后立即生效");
inline const QString kModeApprovalCaption = QStringLiteral("你修改的数据保存后，需经审核后才能生效");
RecordMode recordModeFromCaption(const QString& caption);

// ---- opening the form

// What the records browser knows when its 新增 or 修改/查看 button opens the form.
struct RecordOpening
{
    bool newRecord = false;
    QString recordId;    // a change: the text of the chosen row's ID cell
    QString staffNumber; // a change: the chosen row's 工号
    QString browserNode; // the text of the browser's selected tree node; empty when none
    int accessLevel = 0; // the browser's access level: 2 enters new records and changes at once
};
// What the opening places on the form: its tag (the row's ID, "0" for a new record), the
// staff number to load, the mode caption and the tag of the mode label ("修改", "未入岗" or
// empty). open false: the form is not shown, and refusal (when not empty) is shown instead.
struct RecordFormSetup
{
    bool open = false;
    QString refusal;
    QString tag, txtNumberTag, caption, label2Tag;
};
inline const QString kChooseDepartment = QStringLiteral("请选择对应部门");
RecordFormSetup recordFormSetup(const RecordOpening& o);

// ---- pending copies as the browser's review list shows them

// The state of a pending copy (员工档案Temp), read from 提交时间, 审批日期, 退回管理处 and
// 审批结果 in that order.
enum class PendingState { Unsubmitted, InApproval, Returned, Approved, Rejected };
PendingState pendingState(const QVariant& submitted, const QVariant& decided, const QVariant& returned,
                          const QVariant& result);
// The review list's cells 提交审批 and 审批结果 of a state.
struct PendingStateCells
{
    QString submission, result;
};
PendingStateCells pendingStateCells(PendingState s);

// How a control's text becomes the written value.
enum class Conv {
    Skip,      // not written in this mode
    AsTyped,   // the text; Null when empty
    Trimmed,   // without leading and trailing blanks; Null when nothing remains
    NoBlanks,  // every blank and line break removed; Null when nothing remains
    Number,    // the number the text starts with (blanks ignored); 0, never Null
    Check,     // "1" ticked gives 1, anything else 0
    Unchanged, // the text as it is, the empty text included
    Sex,       // "男" stays "男"; anything else, nothing chosen included, is "女"
    PostCode,  // the text before the first blank of a code-name entry; not written when empty
};

enum class ColumnKind { Text, Date, Amount, Flag, Bool };
enum class ControlKind { Line, Combo, Check, Sex };
// How a stored value is shown.
enum class Display {
    Text,        // its text; Null empty; dates as YYYY-MM-DD
    TwoDecimals, // "0.00"; Null "0"
    PickByText,  // the combo entry equal to the trimmed value
    PickExact,   // the combo entry equal to the value as it is
    YesNo,       // ticked when the value is yes
    Sex,         // "男" selects 男, anything else 女
    DocType,     // the document type's name; unknown or Null shows "身份证"
    Post,        // the code-name entry whose code is the holder's post
};
enum class FieldGroup { Personal, Entry, Agency, Emergency, NotRequired };

struct RecordField
{
    QString column;
    QString control; // the control's object name
    QString caption; // the label beside it
    ControlKind controlKind;
    ColumnKind kind;
    Display display;
    Conv onNew, onChange, onApproval;
    QString pickList; // the key of 编辑列表信息 the combo lists; empty for none
    FieldGroup group;

    Conv conv(RecordMode m) const;
};

// Every field of the form, in the order of its first tab.
const std::vector<RecordField>& recordFields();
const RecordField* recordField(const QString& control);

// Whether the hiring form carries the field: every field but the card, bank and departure
// ones.
bool onHiringForm(const RecordField& f);

// The fixed entries of the marital-status combo.
const QStringList& maritalStatusEntries();

// The controls' texts, by object name: text boxes and combos their text, check boxes "1"
// or "0", the sex options "男", "女" or "" (neither chosen).
using RecordValues = QHash<QString, QString>;

// A value converted for writing: write false = the column is left out. An amount is a Money,
// exactly as typed.
struct SaveValue
{
    bool write = false;
    QVariant value;
    QString refusal; // the text does not fit the column: a date or amount that is none, a
                     // negative amount, or one its column cannot hold
};
SaveValue convertForSave(const RecordField& f, RecordMode mode, const QString& text);

// The text conversions themselves.
QString removeBlanks(const QString& text);        // blanks and CR/LF removed
QString numberAtStart(const QString& text);       // its digits, blanks ignored; "0" when none
QString trimBlanks(const QString& text);          // U+0020 only, both ends
QString postCodeOf(const QString& codeNameEntry); // before the first blank
QString postNameOf(const QString& codeNameEntry); // after the first blank

// Whether a column of 员工档案 (and of its pending copies in 员工档案Temp) holds an amount:
// read it with Query::money, hold it as a Money in a QVariant, write it as a Money.
bool isAmountColumn(const QString& column);

// The shown text of one stored value by the field's display; a stored amount is a Money.
QString displayText(const RecordField& f, const QVariant& stored);
// The controls' texts for a stored row (column name → value).
RecordValues displayValues(const QVariantMap& row);

// Picking a stored value in a combo's entries; -1 for none.
int pickByText(const QStringList& entries, const QString& value);
int pickExact(const QStringList& entries, const QString& value);
int pickPost(const QStringList& entries, const QString& code);

// The document type a record without one is shown and checked as.
inline const QString kDefaultDocType = QStringLiteral("身份证");
// The document type shown for a stored 证件名: its name and its position in the list (-1 when
// it is not listed), or kDefaultDocType and -1 when it is Null or empty.
struct DocTypeShown
{
    QString text;
    int index = -1;
};
DocTypeShown docTypeShown(const QStringList& names, const QVariant& stored);

} // namespace q::personnel
