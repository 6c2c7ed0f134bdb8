#pragma once
// The pay and benefit change comparison: a stored pay sheet set beside an earlier sheet of the
// same pay-sheet type, employee by employee and item by item. Everything here only reads the
// database; every value a statement needs is bound.
//
// The result is a model of the comparison grid: its columns (heading, kind, heading mark), its
// rows (kind, texts, amounts as shown) and a mark per cell. The window paints the marks in the
// legend's colours and the workbook export fills its cells from them; neither reads a colour or
// a cell text back. Amounts are kept as the grid shows them, rounded to 分, and every sum adds
// the amounts as shown.
//
// Employees of the two sheets are matched through a hash of (staff number, name), and each pay
// row with its employee's earlier row of the same post (the same membership, the one a post move
// carried it from, or one of the same post); the earlier sheet's item columns through a hash of
// item codes, so a comparison costs one look-up per cell.

#include "core/Money.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace q {
class Db;
}

namespace q::reports::paycompare {

inline const QString kMessageTitle = QStringLiteral("系统提示");
inline const QString kChooseType = QStringLiteral("请选择工资单类型!");
inline const QString kChooseCurrent = QStringLiteral("请选择当前工资表!");
inline const QString kChooseEarlier = QStringLiteral("请选择前期工资表!");
inline const QString kEarlierNotBefore = QStringLiteral("前期工资表年月不能大于或等于当前工资表年月！");
inline const QString kNoReminderItems =
    QStringLiteral("没有设置工资福利变动提醒项目!\r\n请在Quillon的工资项目设置中进行设置!");
inline const QString kDefaultTitle = QStringLiteral("工资福利变动比较");
// The window's Tag while batch approval has opened it, and the Tag its 退出 gives back to the
// batch-approval button of the approval window.
inline const QString kBatchApprovalTag = QStringLiteral("批量审批调用");
inline const QString kBatchReturnTag = QStringLiteral("调用返回");

// The refusal of a run whose current (earlier) sheet has no item rows.
QString noCurrentItemsText(const QString& sheetNumber);
QString noEarlierItemsText(const QString& sheetNumber);

// ---- choosing the type and the sheets

struct SheetType
{
    QString code, name;
    QString text() const { return code + QLatin1Char(' ') + name; } // the list's entry
};
// The types in force (no end date), shorter codes first, then by code.
std::vector<SheetType> sheetTypesInForce(Db& db);
// The same, narrowed to the types whose name contains `text` (as typed: % and _ are letters).
std::vector<SheetType> searchSheetTypes(Db& db, const QString& text);

struct SheetEntry
{
    QString number; // 工资单编号
    QString period; // 年月 "YYYYMM"
    bool approved = false;
    // "年月 编号(通过)" or "年月 编号(审批中)", as the sheet boxes and the chooser show it.
    QString text() const;
};
// The sheets of a type whose month lies in `year` ("YYYY"), by month and number.
std::vector<SheetEntry> sheetsOfYear(Db& db, const QString& typeCode, const QString& year);
// The month before "YYYYMM": the month less one, December of the year before after January.
QString previousPeriod(const QString& period);
// The sheet proposed as the earlier one for `current`: of the same type in the month before;
// the last by number when there are several, none when the month has none.
std::optional<SheetEntry> proposedEarlierSheet(Db& db, const QString& typeCode, const SheetEntry& current);

// ---- the comparison model

// Columns 序, 部门, 岗位, 员工编号 and 姓名 come first in every comparison; amounts follow.
inline constexpr int kFixedColumnCount = 5;

// Which items: those of the pay sheet, or the items flagged for change reminders.
enum class ItemBasis { SheetItems, ReminderItems };

struct PayItem
{
    QString code, name;
};

enum class ColumnKind : quint8 {
    Fixed,            // 序, 部门, 岗位, 员工编号, 姓名
    Item,             // an item of the shown list (sheet items or reminder items)
    Gross,            // 应发
    Net,              // 实发
    ReminderSubtotal, // 提醒项小计
    AppendedReminder, // a reminder item compared but not on the current sheet: stays empty
    RemovedItem,      // an item only the earlier sheet has
};
// The colour of a heading cell, and of a body cell.
enum class Mark : quint8 {
    None,        // the grid's own (grey for a heading)
    Reminder,    // 提醒项目
    Changed,     // 数据变动
    NewItem,     // 增加项目
    NewEmployee, // 增加员工
    RemovedItem, // 减少项目
};
// Colours of the marks as 0xRRGGBB, and the legend's captions in the legend's order.
quint32 markRgb(Mark m); // Mark::None: the heading grey
inline constexpr quint32 kHeadingGreyRgb = 0xE0E0E0;
struct LegendEntry
{
    QString caption;
    Mark mark;
};
const std::vector<LegendEntry>& legend();

struct CompareColumn
{
    QString heading;
    ColumnKind kind = ColumnKind::Fixed;
    Mark mark = Mark::None;
    int widthTwips = 1400;
};

enum class RowKind : quint8 {
    Pay,            // a pay row of the current sheet
    Total,          // 合计
    RemovedHeading, // 当期减少员工
    Removed,        // an employee only the earlier sheet has
    RemovedTotal,   // 减少员工合计
};

struct CompareRow
{
    RowKind kind = RowKind::Pay;
    QString number; // column 0
    QString dept, post, staffNo, name;
    // Not shown: what picks an employee's earlier row of the same post, and that row's 明细ID
    // (a removed row's own; 0: none, the row is new).
    QString postCode;
    qint64 membership = 0; // 对应ID
    qint64 earlierRowId = 0;
    // One per column from column 5 on, as shown: no value is an empty cell.
    std::vector<std::optional<Money>> amounts;
    // One per column.
    std::vector<Mark> marks;
};

// What column c of a row shows: its texts in columns 0 to 4, then its amounts to 分.
QString cellText(const CompareRow& row, int c);

struct PayComparison
{
    ItemBasis shownBy = ItemBasis::SheetItems;
    // The items the item columns show (column 5 + k shows entry k): the current sheet's items,
    // or the reminder items.
    std::vector<PayItem> shownItems;
    std::vector<CompareColumn> columns;
    std::vector<CompareRow> rows;
    // "【部门】工资福利变动比较" of the last pay row; empty: the title stays as it was.
    QString title;

    int columnCount() const { return static_cast<int>(columns.size()); }
    int rowCount() const { return static_cast<int>(rows.size()); }
    // The cell's text as shown (r and c count rows and columns of the model, no heading row).
    QString text(int r, int c) const;
    // The cell's amount as shown; an empty cell counts 0.
    Money value(int r, int c) const;
    // The shown item a column names, or nullptr (a fixed, total or appended column).
    const PayItem* itemOfColumn(int c) const;
};

// The empty grid: its five fixed columns and no rows.
PayComparison emptyComparison();

struct SheetChoice
{
    QString number, period; // empty number: not chosen
};
struct ComparisonRequest
{
    QString typeText; // the type box's text; empty: no type chosen
    SheetChoice current, earlier;
    ItemBasis compareBy = ItemBasis::SheetItems;
    ItemBasis shownBy = ItemBasis::SheetItems;
};
struct ComparisonRun
{
    QString refusal;         // the message to show (title kMessageTitle); empty: compared
    bool disableRun = false; // no reminder items: 开始比较 stays disabled
    // What the grid shows now; no value: it stays as it was (a refused choice).
    std::optional<PayComparison> grid;
};
// Compares the current sheet with the earlier one: checks the choice, reads the reminder items
// and both sheets, marks what changed, then lists the employees and items only the earlier
// sheet has.
ComparisonRun runComparison(Db& db, const ComparisonRequest& request);

// ---- the note on a changed cell

struct CellNote
{
    QString dept, employee, itemName;
    QString currentAmount, currentPeriod; // "0.00"
    QString earlierAmount, earlierPeriod; // empty amount: none found
    QString sentence;
};
// The note on cell (r, c) of the comparison when it is marked as changed; no value otherwise.
// The earlier amount is read again from the earlier row the cell was compared with, by item code
// (the last by position when there are several).
std::optional<CellNote> cellNote(Db& db, const PayComparison& grid, int r, int c,
                                 const ComparisonRequest& request);

// ---- the workbook

// The file a chosen name is saved as: the file name's extension (from its last ".") gives way
// to ".xlsx"; a full stop in a folder's name stays.
QString comparisonWorkbookPath(const QString& chosen);
// Writes the comparison as a new workbook at `path` (comparisonWorkbookPath), replacing a file
// there only once the new one is complete: a title row, the pay month and the legend, the
// heading row and every row, amounts as numbers with two decimals and the marks as fills.
// progress(r) is told each row written. Returns an empty text, or the failure's description
// (no file was written).
QString writeComparisonWorkbook(const QString& path, const PayComparison& grid, const QString& title,
                                const QString& currentPeriod, const std::function<void(int)>& progress = {});

} // namespace q::reports::paycompare
