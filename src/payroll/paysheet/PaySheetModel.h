#pragma once
// The rows a pay-sheet grid shows, over the sheet's members with their typed amounts: an item
// bar before each further pay structure (the first structure's bar is the grid's heading row),
// one row per member, a 小计 row closing each structure's block while subtotals are on, and the
// "合计：" row last. Sums are worked out from the members whenever the rows are made, so after
// any recomputation call rebuild() and the subtotals and totals follow.
//
// Three layouts: the full grid (columns 0-4 序 部门 岗位 员工编号 姓名, the item columns, then 应发
// 实发 入卡金额 卡号 劳务代理公司 银行账号 划账金额 and a hidden 对应ID), the compact grid (only the
// items marked 显示项, from column 5, then the seven trailing columns without the hidden one) and
// the review grid of a stored sheet for its approvers (the full columns; with setShownItemsOnly
// the items without 显示项 take no column; 应发 实发 入卡金额 划账金额 as plain numbers, 入卡金额 the
// configured one; the "合计：" row totals 入卡金额 too). The item columns are laid out for each
// block of one structure by item code (itemColumnsOf): its bar names them, each item's amounts
// stand in its column, a member lacking an item leaves its cell empty, and the block's 小计 sums
// each item's column; the "合计：" row sums each column as shown. The item area is as wide as the
// widest block, so no item ever lands in the money columns.
//
// How the amounts of the full and compact grids read depends on what drew the rows (Drawing) and
// on which rows were worked out again since; the model keeps the typed values, only the texts
// follow the window's rules. "By precision" is the item's 精度 ("0" 元, "0.0" 角, else "0.00"),
// "plain" the amount with as many decimals as it has (5500, 22.5, 2650.5):
//  - Built (a sheet built or fetched anew and worked out here): items by precision, parameter
//    items without a formula plain; 应发 and 实发 with two places; 入卡金额 (what the sheet pays to
//    the card) and 划账金额 plain. The totals row reads "合计：" under 部门 and totals the items,
//    应发 and 实发 with two places.
//  - Loaded (a stored sheet as read): items by precision; 应发 实发 入卡金额 划账金额 plain; totals
//    as Built.
//  - Filtered (the department filter): every amount plain, 序 a running number, the item columns
//    as many as the shown members need; the totals row, there even when nobody is shown, reads
//    "合计" before the money columns and totals 应发 and 实发 only.
//  - Returned (the whole sheet again after the filter): items by precision, money plain; the
//    totals row reads "合计：" before the money columns and totals 应发 and 实发 only.
// A member row worked out again since (a hand correction, the income-tax estimate) reads as the
// row computation writes it: its formula items by precision, 应发 and 实发 with two places, 入卡金额
// plain; its other items keep how the drawing wrote them. A cell corrected by hand (an item,
// 入卡金额, 划账金额) shows its amount with two places until the row computation writes it again.
// The compact grid shows the item texts of the full grid, its money columns plain, and closes
// with a totals row of its own: "合计：" before the money columns, 应发 as a blank and the sum with
// two places (right-aligned), 实发 with two places, a blank in every other cell.

#include "payroll/paysheet/PayCalc.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QStringList>
#include <set>
#include <utility>
#include <vector>

namespace q {
class FlexGrid;
}

namespace q::payroll::paysheet {

// What last drew a grid's rows; see above for how each reads.
enum class Drawing { Built, Loaded, Filtered, Returned };

struct SheetRow
{
    enum Kind { Bar, Member, Subtotal, Total };
    Kind kind = Member;
    int member = -1; // Member: the member; Bar: the first member below it
    int number = 0;  // 序 of a member row
    Sums sums;       // Subtotal, Total
};

class PaySheetModel : public QAbstractTableModel
{
public:
    enum class Layout { Full, Compact, Review };
    explicit PaySheetModel(Layout layout, QObject* parent = nullptr);

    // Names shown in the 部门 and 岗位 columns, by code.
    void setNames(QHash<QString, QString> departments, QHash<QString, QString> posts);
    void setBarColor(const QColor& c) { barColor_ = c; }
    // Shows the members in `shown` order (indices into the sheet) as `drawing` draws them, 序 being
    // the member's position in the sheet + 1, or a running number when Filtered. minItemColumns
    // widens the item area to the type's widest structure. A null sheet shows nothing. No row
    // counts as worked out again.
    void show(const PaySheet* sheet, std::vector<int> shown, Drawing drawing, int minItemColumns);
    // The row computation wrote a member's row again (after a hand correction), or every row (the
    // income-tax estimate, also the one a save runs). Call rebuild() afterwards.
    void markRecomputed(int member);
    void markAllRecomputed();
    // A hand correction was typed into a member's cell: an item slot, or kCardCell (入卡金额) or
    // kTransferCell (划账金额). Mark it before the recomputation an item's correction brings.
    static constexpr int kCardCell = -1, kTransferCell = -2;
    void markTyped(int member, int slot);
    void setSubtotals(bool on);
    // Review layout: only the items marked 显示项 (on), or all of them.
    void setShownItemsOnly(bool on);
    bool subtotals() const { return subtotals_; }
    // Makes the rows again from the members (after a recomputation); no row stays marked.
    void rebuild();
    // Marks the clicked row (its cells from column 5 on); -1 marks none.
    void mark(int row, const QColor& back);
    int marked() const { return marked_; }

    int itemColumns() const { return items_; }
    int firstTrailingColumn() const { return 5 + items_; }
    int grossColumn() const { return 5 + items_; }
    int netColumn() const { return 6 + items_; }
    int cardAmountColumn() const { return firstTrailingColumn() + trailingColumn(CardField::CardAmount); }
    int transferColumn() const { return firstTrailingColumn() + trailingColumn(CardField::TransferAmount); }
    bool isItemColumn(int c) const { return c >= 5 && c < 5 + items_; }
    // The member's item slot a column shows, or -1.
    int slotAt(int member, int column) const;

    const std::vector<SheetRow>& rows() const { return rows_; }
    const SheetRow* rowAt(int r) const
    {
        return r >= 0 && r < static_cast<int>(rows_.size()) ? &rows_[r] : nullptr;
    }
    // The model row of a member, or -1 when it is not shown.
    int rowOfMember(int member) const;
    // The whole heading row (row 0 of the grid): the first shown member's structure.
    QStringList headings() const;
    // The item names a bar row (or, for -1, the heading row) puts over the item columns.
    QStringList itemNames(int barRow) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QString text(const SheetRow& row, int c) const;
    QString itemText(int member, int slot) const;
    QString totalText(const SheetRow& row, int c) const;
    bool recomputed(int member) const;
    bool typed(int member, int slot) const { return typed_.count({member, slot}) > 0; }
    // The item names of the member's block, by column.
    QStringList namesOfMember(int m) const;
    bool shownItemsOnly() const;
    // The member's block, and his cells of its item columns: his slot, or -1.
    const ItemColumns* blockOf(int m) const;
    const std::vector<int>& cellsOf(int m) const;
    void addTo(Sums& sums, int m) const;

    Layout layout_;
    const PaySheet* sheet_ = nullptr;
    std::vector<int> shown_;
    Drawing drawing_ = Drawing::Built;
    std::vector<bool> recomputed_;        // by member: worked out again since drawn
    std::set<std::pair<int, int>> typed_; // (member, item slot or kCardCell, kTransferCell)
    int minItems_ = 0;
    int items_ = 0;
    bool subtotals_ = false;
    bool shownOnly_ = false;
    Money cardTotal_; // Review layout: the 入卡金额 of the shown members
    std::vector<SheetRow> rows_;
    std::vector<ItemColumns> blocks_;       // the item columns of each block of one structure
    QHash<int, std::pair<int, int>> place_; // member -> his block and his place in it
    QHash<QString, QString> departments_, posts_;
    QColor barColor_ = QColor(192, 192, 192);
    int marked_ = -1;
    QColor markColor_;
};

// How a grid shows a pay-sheet model: the heading row taken from the model, bar rows high and
// merged, 小计 and total rows merged, the 部门 and 岗位 columns hidden on request, and the
// designed widths of the leading and trailing columns. Run again after every rebuild: row heights
// stay with the grid's rows, not the model's.
struct GridDressing
{
    bool hideDeptPost = false;
    int firstColumnTwips = 600;
    int barRowTwips = 650;
};
void dressPaySheetGrid(FlexGrid* g, const PaySheetModel* m, const GridDressing& d);

} // namespace q::payroll::paysheet
