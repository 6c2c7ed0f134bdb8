#pragma once
// What the day sheet window's grids show, as models for FlexGrid::setSourceModel. The sheet and
// match grids read the attendance::SheetModel that the window and its rules keep (the models hold no
// copy of it: the window tells them what changed); the panels' lists are GridRows of typed rows.
// The window takes ids, totals and what a click opens from these rows, never from the cells.

#include "attendance/daysheet/Attachments.h"
#include "attendance/daysheet/AttendanceSheetModel.h"
#include "attendance/daysheet/AttendanceSheetRules.h"
#include "attendance/daysheet/DayItemRules.h"
#include "attendance/vouchers/VoucherRules.h"
#include "core/Money.h"
#include "ui/GridModel.h"

#include <QAbstractTableModel>
#include <QColor>
#include <optional>

namespace q::attendance {

// The sheet grid's member rows: 序, 部门, 岗位, 员工编号, 姓名, 常日班, 按工时, 排班天数, 出勤天数,
// 夜班数, one column per item column of the sheet, then the card number and 详细ID (hidden by the
// grid). The clerk's row is highlighted from column 7 on.
class SheetRowsModel : public QAbstractTableModel
{
public:
    static constexpr int kFirstHighlighted = 7;

    SheetRowsModel(const attendance::SheetModel& sheet, QObject* parent) : QAbstractTableModel(parent), sheet_(sheet)
    {
    }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // The sheet's rows or item columns were replaced; no row stays highlighted.
    void reload();
    // A row's values changed (its totals were computed again).
    void rowChanged(int row);
    // Highlights row (-1: none) in the given colours.
    void highlight(int row, const QColor& back, const QColor& fore);
    int highlighted() const { return highlighted_; }

private:
    QString text(const attendance::SheetRow& r, int row, int column) const;

    const attendance::SheetModel& sheet_;
    int highlighted_ = -1;
    QColor back_, fore_;
};

// The match grid's rows: 序, 部门, 岗位, 工号, 姓名 and one column per day of the period. A day
// with a stored result shows the colour of its paint and, when an odd number of punches was
// read, that number; a day without one shows neither, whatever its schedule says.
class MatchDaysModel : public QAbstractTableModel
{
public:
    using Colours = QColor (*)(attendance::DayPaint);

    MatchDaysModel(const attendance::SheetModel& sheet, Colours colours, QObject* parent)
        : QAbstractTableModel(parent), sheet_(sheet), colours_(colours)
    {
    }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // Processed days show their state instead of "processed" (只显示匹配情况).
    void showMatchOnly(bool on);
    bool matchOnly() const { return matchOnly_; }
    // The paint and the text of a day as its cell shows them.
    attendance::DayPaint paint(int row, int day) const;
    QString text(int row, int day) const;

    void reload();
    void dayChanged(int row, int day);
    // Every day of a row changed.
    void rowChanged(int row);

private:
    const attendance::DayRecord* dayAt(int row, int day) const; // nullptr out of range

    const attendance::SheetModel& sheet_;
    Colours colours_;
    bool matchOnly_ = false;
};

// One line of the day panel's item list: a stored item, or the empty line at the end where a
// new item is entered.
struct ItemLine
{
    std::optional<attendance::DayItem> item;
    QString entry; // the item as the item box lists it ("01 事假")
};
// 序, 考勤项目, 数量, 情况说明, 单位, issued flag, reference, ID.
std::vector<GridRows<ItemLine>::Column> itemLineColumns();
// An item's quantity as the list and the quantity box show it.
QString quantityText(const attendance::DayItem& item);

// One voucher of the offset panel and whether the clerk ticked it.
struct OffsetTick
{
    attendance::Voucher voucher;
    bool ticked = false;
};
// 序, tick, 编号, 签发日期, 加班时数, ID.
std::vector<GridRows<OffsetTick>::Column> offsetLineColumns();
// The hours of the ticked vouchers, summed exactly.
Decimal tickedHours(const std::vector<OffsetTick>& lines);

// One line of the public-leave panel: a booked day, or the day about to be booked with the
// days as typed.
struct LeaveLine
{
    QDate day;
    QString days;
    qint64 id = 0;
    bool booked = false;
};
// 序, tick, 休假日期, 天数, ID.
std::vector<GridRows<LeaveLine>::Column> leaveLineColumns();

// 附件文件名, 浏览 (in blue), ID.
std::vector<GridRows<attendance::Attachment>::Column> attachmentColumns();
// 序, 考勤记录.
std::vector<GridRows<QString>::Column> punchColumns();
// 序, 部门, 审批人, 审批日期, 结果, 审批意见.
std::vector<GridRows<attendance::TrailRow>::Column> trailColumns();

} // namespace q::attendance
