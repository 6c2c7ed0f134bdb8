/*
 * Turns the sheet kept by the window into grid cells: one model lists the members with their
 * figures, the other has a column per day of the period. Both read the same SheetModel by
 * reference and keep no copy, so whoever changes the sheet must then call reload, rowChanged or
 * dayChanged for the views to read it again. The functions at the end build the panel grids'
 * columns, each a function from a typed row to what its cell shows.
 */
#include "attendance/daysheet/AttendanceSheetGrids.h"

namespace q::attendance {

namespace g = attendance::gridmap;

namespace {

// A sheet cell's number: empty for 0.
QString cellNumber(Decimal v)
{
    return v.isZero() ? QString() : plainNumber(v);
}

QString isoDay(const QDate& d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

const QString kTick = QStringLiteral("√");

} // namespace

// ---------------------------------------------------------------- sheet rows

int SheetRowsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : sheet_.rowCount();
}

int SheetRowsModel::columnCount(const QModelIndex& parent) const
{
    // The width follows the sheet's item columns, so a change in their number needs reload, not
    // rowChanged.
    return parent.isValid() ? 0 : g::sheetColumnCount(int(sheet_.items.size()));
}

QString SheetRowsModel::text(const SheetRow& r, int row, int column) const
{
    switch (column) {
    case 0:
        return QString::number(row + 1);
    case 1:
        return r.deptCode + QLatin1Char(' ') + r.deptName;
    case 2:
        // The line break puts the post's name under its code within one cell.
        return r.postCode + QStringLiteral(" \n") + r.postName;
    case 3:
        return r.staffNo;
    case 4:
        return r.name;
    case 5:
        return r.regularDayShift ? QStringLiteral("是") : QString();
    case 6:
        return r.byHours ? QStringLiteral("是") : QString();
    case 7:
        return plainNumber(r.scheduled);
    case 8:
        return plainNumber(r.attended);
    case 9:
        return cellNumber(r.nightShifts);
    default:
        break;
    }
    // Columns 0 to 9 returned above, so this one is an item, the card number or the detail ID.
    // With three items, columns 10 to 12 are items, 13 is the card number and 14 the ID.
    const int item = g::itemOfSheetColumn(column);
    // A row may hold fewer item values than the sheet has item columns, for instance before its
    // totals are computed; the missing ones show as empty cells.
    if (item < int(sheet_.items.size()))
        return size_t(item) < r.items.size() ? cellNumber(r.items[size_t(item)]) : QString();
    if (column == columnCount() - 2)
        return r.cardNo;
    return r.detailId ? QString::number(r.detailId) : QString();
}

QVariant SheetRowsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    // With highlighted_ at -1 no valid index matches, so no row is lit.
    const bool lit = index.row() == highlighted_ && index.column() >= kFirstHighlighted;
    switch (role) {
    case Qt::DisplayRole:
        return text(sheet_.rows[size_t(index.row())], index.row(), index.column());
    case Qt::BackgroundRole:
        return lit ? QVariant(back_) : QVariant();
    case Qt::ForegroundRole:
        return lit ? QVariant(fore_) : QVariant();
    default:
        return {};
    }
}

void SheetRowsModel::reload()
{
    beginResetModel();
    // Cleared inside the reset because the old row number could now point at another member.
    highlighted_ = -1;
    endResetModel();
}

void SheetRowsModel::rowChanged(int row)
{
    // The check lets highlight pass -1 for "no row" and keeps the range valid on an empty sheet.
    if (row >= 0 && row < rowCount() && columnCount() > 0)
        Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void SheetRowsModel::highlight(int row, const QColor& back, const QColor& fore)
{
    // The new row and colours are stored before either signal goes out, since a view may ask for
    // data as soon as it is told. The old row is announced so that it loses its colours, the new
    // one so that it gains them; choosing the same row again announces it once.
    const int before = highlighted_;
    highlighted_ = row;
    back_ = back;
    fore_ = fore;
    rowChanged(before);
    if (row != before)
        rowChanged(row);
}

// ---------------------------------------------------------------- match days

int MatchDaysModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : sheet_.rowCount();
}

int MatchDaysModel::columnCount(const QModelIndex& parent) const
{
    // Days count from 0, so the column of day number days() is one past the last and equals the
    // column count. A 31-day period has days 0 to 30 after five fixed columns, which gives 36.
    return parent.isValid() ? 0 : g::matchColumnOfDay(sheet_.period.days());
}

const attendance::DayRecord* MatchDaysModel::dayAt(int row, int day) const
{
    // Negative values are refused before the casts to size_t, which would turn them into huge
    // indexes. A row whose day list is shorter than the period yields nullptr for the days it
    // lacks.
    if (row < 0 || row >= sheet_.rowCount() || day < 0)
        return nullptr;
    const auto& days = sheet_.rows[size_t(row)].days;
    return size_t(day) < days.size() ? &days[size_t(day)] : nullptr;
}

DayPaint MatchDaysModel::paint(int row, int day) const
{
    const attendance::DayRecord* d = dayAt(row, day);
    // resultId 0 means no result is stored, so such a day stays unpainted even if its dayState is
    // set.
    return d && d->resultId != 0 ? paintOf(*d, matchOnly_) : DayPaint::None;
}

QString MatchDaysModel::text(int row, int day) const
{
    const attendance::DayRecord* d = dayAt(row, day);
    // Punches normally come in pairs, in and out, so only an odd count is worth showing: 3 shows
    // "3", while 4 or 0 leaves the cell empty.
    return d && d->resultId != 0 && d->punchCount % 2 == 1 ? QString::number(d->punchCount) : QString();
}

QVariant MatchDaysModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const int row = index.row(), day = g::dayOfMatchColumn(index.column());
    // A column before the first day gives a negative day and falls through to the member's details
    // below.
    if (day >= 0) {
        if (role == Qt::DisplayRole)
            return text(row, day);
        if (role == Qt::BackgroundRole) {
            // An invalid colour becomes an empty QVariant, which leaves the cell its default
            // background.
            const QColor c = colours_(paint(row, day));
            return c.isValid() ? QVariant(c) : QVariant();
        }
        return {};
    }
    if (role != Qt::DisplayRole)
        return {};
    const SheetRow& r = sheet_.rows[size_t(row)];
    switch (index.column()) {
    case 0:
        return QString::number(g::matchRowOf(row));
    case 1:
        return r.deptCode + QLatin1Char(' ') + r.deptName;
    case 2:
        return r.postCode + QLatin1Char(' ') + r.postName;
    case 3:
        return r.staffNo;
    default:
        return r.name;
    }
}

void MatchDaysModel::showMatchOnly(bool on)
{
    matchOnly_ = on;
    // The fixed columns do not depend on the flag, so just the day columns are announced. An empty
    // grid has no valid range to announce.
    if (rowCount() > 0 && columnCount() > g::kMatchFirstDayColumn)
        Q_EMIT dataChanged(index(0, g::kMatchFirstDayColumn), index(rowCount() - 1, columnCount() - 1));
}

void MatchDaysModel::reload()
{
    beginResetModel();
    endResetModel();
}

void MatchDaysModel::dayChanged(int row, int day)
{
    const QModelIndex i = index(row, g::matchColumnOfDay(day));
    Q_EMIT dataChanged(i, i);
}

void MatchDaysModel::rowChanged(int row)
{
    if (row >= 0 && row < rowCount() && columnCount() > g::kMatchFirstDayColumn)
        Q_EMIT dataChanged(index(row, g::kMatchFirstDayColumn), index(row, columnCount() - 1));
}

// ---------------------------------------------------------------- panel lists

std::vector<GridRows<ItemLine>::Column> itemLineColumns()
{
    using R = GridRows<ItemLine>;
    // Wraps a getter for a stored item so that the entry line, which has no item, shows an empty
    // cell instead of dereferencing an empty optional. The getter is moved into the inner lambda
    // because the column outlives this call.
    auto of = [](std::function<QString(const DayItem&)> f) {
        return R::text([f = std::move(f)](const ItemLine& l) { return l.item ? f(*l.item) : QString(); });
    };
    return {R::number(),
            R::text([](const ItemLine& l) { return l.entry; }),
            of(quantityText),
            of([](const DayItem& i) { return i.remark; }),
            of([](const DayItem& i) { return i.unit; }),
            of([](const DayItem& i) { return i.voucherIssued ? QStringLiteral("1") : QStringLiteral("0"); }),
            of([](const DayItem& i) { return i.reference(); }),
            of([](const DayItem& i) { return QString::number(i.id); })};
}

QString quantityText(const DayItem& item)
{
    return item.quantity.toString(2);
}

std::vector<GridRows<OffsetTick>::Column> offsetLineColumns()
{
    using R = GridRows<OffsetTick>;
    return {R::number(),
            R::text([](const OffsetTick& l) { return l.ticked ? kTick : QString(); }),
            R::text([](const OffsetTick& l) { return l.voucher.number; }),
            R::text([](const OffsetTick& l) { return isoDay(l.voucher.issued.date()); }),
            R::text([](const OffsetTick& l) { return l.voucher.hours.toString(2); }),
            R::text([](const OffsetTick& l) { return QString::number(l.voucher.id); })};
}

Decimal tickedHours(const std::vector<OffsetTick>& lines)
{
    Decimal total;
    // Ticks on 4 and 3.5 hours give 7.5 whatever the unticked lines hold; with no tick the total
    // is zero.
    for (const OffsetTick& l : lines)
        if (l.ticked)
            total += l.voucher.hours;
    return total;
}

std::vector<GridRows<LeaveLine>::Column> leaveLineColumns()
{
    using R = GridRows<LeaveLine>;
    // The tick and the ID both depend on booked, so the day about to be booked shows neither,
    // while its date and typed days are visible.
    return {R::number(), R::text([](const LeaveLine& l) { return l.booked ? kTick : QString(); }),
            R::text([](const LeaveLine& l) { return isoDay(l.day); }),
            R::text([](const LeaveLine& l) { return l.days; }),
            R::text([](const LeaveLine& l) { return l.booked ? QString::number(l.id) : QString(); })};
}

std::vector<GridRows<Attachment>::Column> attachmentColumns()
{
    using R = GridRows<Attachment>;
    // The second column is written out instead of using R::text because it answers two roles: the
    // link text and its blue foreground. Other roles get an empty QVariant.
    return {R::text([](const Attachment& a) { return a.name; }),
            [](const Attachment&, int, int role) {
                if (role == Qt::ForegroundRole)
                    return QVariant(QColor(0, 0, 255));
                return role == Qt::DisplayRole ? QVariant(QStringLiteral("查看")) : QVariant();
            },
            R::text([](const Attachment& a) { return QString::number(a.id); })};
}

std::vector<GridRows<QString>::Column> punchColumns()
{
    using R = GridRows<QString>;
    return {R::number(), R::text([](const QString& p) { return p; })};
}

std::vector<GridRows<TrailRow>::Column> trailColumns()
{
    using R = GridRows<TrailRow>;
    // The number comes from the stored step, not from the line's position as R::number() is used
    // for in the other lists.
    return {R::text([](const TrailRow& t) { return QString::number(t.step); }),
            R::text([](const TrailRow& t) { return t.dept; }),
            R::text([](const TrailRow& t) { return t.approver; }),
            R::text([](const TrailRow& t) { return t.date; }),
            R::text([](const TrailRow& t) { return t.result; }),
            R::text([](const TrailRow& t) { return t.opinion; })};
}

} // namespace q::attendance
