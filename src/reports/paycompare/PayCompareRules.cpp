#include "reports/paycompare/PayCompareRules.h"

#include "core/Dates.h"
#include "core/Db.h"
#include "payroll/items/PayMemberships.h"
#include "personnel/browser/RecordsBrowserRules.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <string>
#include <string_view>

namespace q::reports::paycompare {

namespace {

const QString kApprovedState = QStringLiteral("通过");
const QString kPendingState = QStringLiteral("审批中");

QString itemsMissingText(const QString& which, const QString& number, const QString& end)
{
    return QStringLiteral("数据库表【工资单项目明细】中\r\n没有") + which + QStringLiteral("工资单编号为【") +
           number + QStringLiteral("】的工资单项目!\r\n不能进行工资福利变动比较!请检查数据表") + end;
}

std::vector<SheetType> readTypes(Db& db, const QString& where, const std::vector<QVariant>& params)
{
    Query r(db,
            QStringLiteral("SELECT 类型编号, 类型名称 FROM 工资单类型 WHERE 终止日期 IS NULL") + where +
                QStringLiteral(" ORDER BY ") + db.dialect().length(QStringLiteral("类型编号")) +
                QStringLiteral(", 类型编号"),
            params);
    std::vector<SheetType> out;
    while (r.next())
        out.push_back({r.str(0), r.str(1)});
    return out;
}

std::vector<SheetEntry> readSheets(Query& r)
{
    std::vector<SheetEntry> out;
    while (r.next())
        out.push_back({r.str(0), r.str(1), r.integer(2) == 1});
    return out;
}

// ---- one stored sheet, as read

// An item column of a sheet: the distinct item code, name, shown flag and position of its rows.
// The earlier sheet's columns leave the shown flag out.
struct ItemColumn
{
    QString code, name;
    std::optional<qint64> shown;
    qint64 seq = 0;
    qint64 itemId = -1;    // the pay item of the code, -1 for none
    bool itemName = false; // the name is the pay item's own
};

// One item row of a sheet: its pay row, the column it belongs to and its amount.
struct ItemLine
{
    qint64 rowId = 0;
    int column = 0;
    Money amount;
};

struct PayLine
{
    qint64 id = 0;
    QString dept, post, postCode, staffNo, name;
    qint64 membership = 0; // 对应ID; 0 when the row names none
    std::optional<Money> gross, net;
    size_t firstItem = 0, itemCount = 0; // its item lines, by position
};

struct StoredSheet
{
    std::vector<PayLine> rows;   // the rows whose department and post are known, by 明细ID
    std::vector<ItemLine> items; // every item line of the sheet, by 明细ID and position
    std::vector<ItemColumn> columns;
};

// A pay item as the item lines find it by their code: its key, and whether it has a name.
struct KnownItem
{
    qint64 id = -1;
    PayItem item;
    bool named = false;
};

// Reads a sheet's rows (inner-joined to departments and posts, as the grid shows only those)
// and all its item lines, and lists its item columns: distinct by code, name, position and, when
// withShown, the shown flag; in order of position.
StoredSheet readSheet(Db& db, const QString& number, bool withShown, const QHash<QString, KnownItem>& payItems)
{
    StoredSheet s;
    QHash<qint64, size_t> rowOf;
    // Departments and posts are few; staff numbers and names are each their own.
    db.readEach(QStringLiteral("SELECT d.明细ID, f.职能部门名称, p.岗位名称, d.岗位编号, d.员工编号, d.姓名,"
                               " d.应发金额, d.实发金额, d.对应ID FROM 工资单明细 d"
                               " INNER JOIN 职能部门new f ON d.部门编号 = f.职能部门编号"
                               " INNER JOIN 岗位信息new p ON d.岗位编号 = p.岗位代号"
                               " WHERE d.工资单编号 = ? ORDER BY d.明细ID"),
                {number}, 9, [&](ReadRow& r) {
                    const auto amount = [&r](int c) {
                        return r.isNull(c) ? std::optional<Money>() : Money::fromUnits(r.units(c));
                    };
                    PayLine line;
                    line.id = r.integer(0);
                    line.dept = r.text(1);
                    line.post = r.text(2);
                    line.postCode = r.ownText(3);
                    line.staffNo = r.ownText(4);
                    line.name = r.ownText(5);
                    line.gross = amount(6);
                    line.net = amount(7);
                    line.membership = r.isNull(8) ? 0 : r.integer(8);
                    rowOf.insert(line.id, s.rows.size());
                    s.rows.push_back(std::move(line));
                });

    // Item rows as stored, their codes and names with them; each code's pay item is found here
    // (codes are unique), which spares the database a lookup per item row. Each row is given
    // its column as it is read: a column is its position, shown flag, code and name (a line
    // bearing its item's own name has its item's code, so that comparing the item is comparing
    // these), whatever the order the rows come in.
    struct Read
    {
        ItemLine line;
        qint64 seq = 0;
    };
    std::vector<Read> read;
    QHash<qint64, std::vector<int>> columnsAt; // the distinct columns by position
    std::vector<std::pair<std::string, std::string>> columnBytes; // each column's code and name in UTF-8
    db.readEach(QStringLiteral("SELECT 明细ID, 工资项目编号, 工资项目名称, 显示项, 序, 金额 FROM 工资单项目明细"
                               " WHERE 工资单编号 = ? AND 序 IS NOT NULL"),
                {number}, 6, [&](ReadRow& r) {
                    if (read.empty())
                        read.reserve(r.rowsInResult());
                    // A missing code or name is as an empty one.
                    const std::string_view code = r.bytes(1), name = r.bytes(2);
                    ItemColumn key;
                    key.seq = r.integer(4);
                    if (withShown && !r.isNull(3))
                        key.shown = r.integer(3);
                    std::vector<int>& same = columnsAt[key.seq];
                    const auto known = std::find_if(same.begin(), same.end(), [&](int k) {
                        const auto& [codeBytes, nameBytes] = columnBytes[static_cast<size_t>(k)];
                        return s.columns[static_cast<size_t>(k)].shown == key.shown && codeBytes == code &&
                               nameBytes == name;
                    });
                    Read one;
                    one.seq = key.seq;
                    one.line.rowId = r.integer(0);
                    one.line.amount = Money::fromUnits(r.units(5));
                    if (known != same.end()) {
                        one.line.column = *known;
                    } else {
                        key.code = r.text(1);
                        key.name = r.text(2);
                        const auto found = r.isNull(1) ? payItems.constEnd() : payItems.constFind(key.code);
                        const PayItem* item = found != payItems.constEnd() ? &found->item : nullptr;
                        key.itemId = item ? found->id : -1;
                        // The line bears its item's own name (neither of them missing).
                        key.itemName = item && found->named && !r.isNull(2) && item->name == key.name;
                        one.line.column = static_cast<int>(s.columns.size());
                        same.push_back(one.line.column);
                        columnBytes.emplace_back(std::string(code), std::string(name));
                        s.columns.push_back(std::move(key));
                    }
                    read.push_back(one);
                });
    // The item rows are taken by 明细ID and position. They are read in no order, so that the
    // database does not sort a sheet's hundred thousand rows; they mostly come in that order
    // already, as they were written, and are sorted here only when they do not.
    const auto before = [](const Read& x, const Read& y) {
        return x.line.rowId != y.line.rowId ? x.line.rowId < y.line.rowId : x.seq < y.seq;
    };
    if (!std::is_sorted(read.begin(), read.end(), before))
        std::sort(read.begin(), read.end(), before);
    s.items.reserve(read.size());
    for (const Read& one : read) {
        // Item lines come by 明细ID, so a row's lines lie together; lines of rows not shown
        // sit between them and are left out of the ranges.
        if (const auto at = rowOf.constFind(one.line.rowId); at != rowOf.constEnd()) {
            PayLine& owner = s.rows[*at];
            if (owner.itemCount == 0)
                owner.firstItem = s.items.size();
            ++owner.itemCount;
        }
        s.items.push_back(one.line);
    }
    // Columns in order of position (then code, name and shown flag); the lines follow them.
    std::vector<int> order(s.columns.size());
    for (size_t k = 0; k < order.size(); ++k)
        order[k] = static_cast<int>(k);
    std::stable_sort(order.begin(), order.end(), [&](int x, int y) {
        const ItemColumn& a = s.columns[static_cast<size_t>(x)];
        const ItemColumn& b = s.columns[static_cast<size_t>(y)];
        if (a.seq != b.seq)
            return a.seq < b.seq;
        if (a.code != b.code)
            return a.code < b.code;
        if (a.name != b.name)
            return a.name < b.name;
        return a.shown.value_or(-1) < b.shown.value_or(-1);
    });
    std::vector<int> placeOf(order.size());
    std::vector<ItemColumn> sorted;
    sorted.reserve(order.size());
    for (size_t k = 0; k < order.size(); ++k) {
        placeOf[static_cast<size_t>(order[k])] = static_cast<int>(k);
        sorted.push_back(std::move(s.columns[static_cast<size_t>(order[k])]));
    }
    s.columns = std::move(sorted);
    for (ItemLine& line : s.items)
        line.column = placeOf[static_cast<size_t>(line.column)];
    return s;
}

// What a cell shows of an item amount: nothing for 0, else the amount to 分.
std::optional<Money> shownItem(Money amount)
{
    if (amount == Money())
        return std::nullopt;
    return amount.rounded(2);
}
std::optional<Money> shownTotal(const std::optional<Money>& amount)
{
    if (!amount)
        return std::nullopt;
    return amount->rounded(2);
}

Money valueOf(const std::optional<Money>& shown)
{
    return shown.value_or(Money());
}

CompareColumn fixedColumn(const QString& heading, int width)
{
    return {heading, ColumnKind::Fixed, Mark::None, width};
}

std::vector<CompareColumn> fixedColumns()
{
    return {fixedColumn(QStringLiteral("序"), 500), fixedColumn(QStringLiteral("部门"), 2500),
            fixedColumn(QStringLiteral("岗位"), 2500), fixedColumn(QStringLiteral("员工编号"), 1000),
            fixedColumn(QStringLiteral("姓名"), 1000)};
}

CompareRow labelRow(RowKind kind, const QString& label, int columns)
{
    CompareRow row;
    row.kind = kind;
    row.dept = label;
    row.amounts.resize(static_cast<size_t>(columns - kFixedColumnCount));
    row.marks.assign(static_cast<size_t>(columns), Mark::None);
    return row;
}

// Sums every amount column over rows [from, to) as shown, into `into`.
void sumColumns(PayComparison& g, int from, int to, CompareRow& into)
{
    for (int c = kFixedColumnCount; c < g.columnCount(); ++c) {
        Money sum;
        for (int r = from; r < to; ++r)
            sum += g.value(r, c);
        into.amounts[static_cast<size_t>(c - kFixedColumnCount)] = sum;
    }
}

void appendColumn(PayComparison& g, const CompareColumn& column)
{
    g.columns.push_back(column);
    for (CompareRow& row : g.rows) {
        row.amounts.emplace_back();
        row.marks.push_back(Mark::None);
    }
}

// The current sheet in the view by sheet items or by reminder items, with its total row.
void fillCurrent(PayComparison& g, const StoredSheet& sheet, const std::vector<PayItem>& reminders,
                 ItemBasis shownBy)
{
    QHash<QString, int> reminderAt; // the first reminder item of a code
    for (size_t k = 0; k < reminders.size(); ++k)
        if (!reminderAt.contains(reminders[k].code))
            reminderAt.insert(reminders[k].code, static_cast<int>(k));

    g.shownBy = shownBy;
    g.columns = fixedColumns();
    if (shownBy == ItemBasis::SheetItems) {
        for (const ItemColumn& c : sheet.columns) {
            g.shownItems.push_back({c.code, c.name});
            g.columns.push_back(
                {c.name, ColumnKind::Item, reminderAt.contains(c.code) ? Mark::Reminder : Mark::None});
        }
        g.columns.push_back({QStringLiteral("应发"), ColumnKind::Gross});
        g.columns.push_back({QStringLiteral("实发"), ColumnKind::Net});
    } else {
        g.shownItems = reminders;
        for (const PayItem& item : reminders)
            g.columns.push_back({item.name, ColumnKind::Item, Mark::Reminder});
        g.columns.push_back({QStringLiteral("提醒项小计"), ColumnKind::ReminderSubtotal});
    }
    const int cols = g.columnCount();
    // The reminder item each of the sheet's columns shows in the view by reminder items, or -1.
    std::vector<int> reminderOfColumn;
    for (const ItemColumn& c : sheet.columns)
        reminderOfColumn.push_back(reminderAt.value(c.code, -1));
    g.rows.reserve(sheet.rows.size() + 1);
    for (const PayLine& line : sheet.rows) {
        CompareRow row = labelRow(RowKind::Pay, line.dept, cols);
        row.number = QString::number(g.rows.size() + 1);
        row.post = line.post;
        row.postCode = line.postCode;
        row.membership = line.membership;
        row.staffNo = line.staffNo;
        row.name = line.name;
        Money subtotal;
        for (size_t i = line.firstItem; i < line.firstItem + line.itemCount; ++i) {
            const ItemLine& item = sheet.items[i];
            if (item.rowId != line.id)
                continue;
            if (shownBy == ItemBasis::SheetItems) {
                row.amounts[static_cast<size_t>(item.column)] = shownItem(item.amount);
            } else if (const int k = reminderOfColumn[static_cast<size_t>(item.column)]; k >= 0) {
                row.amounts[static_cast<size_t>(k)] = shownItem(item.amount);
                subtotal += item.amount;
            }
        }
        if (shownBy == ItemBasis::SheetItems) {
            row.amounts[static_cast<size_t>(cols - 2 - kFixedColumnCount)] = shownTotal(line.gross);
            row.amounts[static_cast<size_t>(cols - 1 - kFixedColumnCount)] = shownTotal(line.net);
        } else {
            row.amounts.back() = subtotal.rounded(2);
        }
        g.rows.push_back(std::move(row));
    }
    if (!sheet.rows.empty())
        g.title = QStringLiteral("【") + sheet.rows.back().dept + QStringLiteral("】") + kDefaultTitle;
    CompareRow total = labelRow(RowKind::Total, QStringLiteral("合计"), cols);
    sumColumns(g, 0, g.rowCount(), total);
    g.rows.push_back(std::move(total));
}

// The earlier sheet laid out by its own items, looked up by employee and by item code.
struct EarlierSheet
{
    struct Row
    {
        const PayLine* line = nullptr;
        std::vector<std::optional<Money>> amounts; // per item column, as shown
        bool matched = false;                      // the earlier row of a row of the current sheet
    };
    std::vector<ItemColumn> columns;
    std::vector<Row> rows;
    QHash<QString, std::vector<int>> byEmployee; // staff number + name
    QHash<qint64, int> rowOfId;                  // by 明细ID
    QHash<QString, std::vector<int>> columnsOfCode;

    static QString employeeKey(const QString& staffNo, const QString& name)
    {
        return staffNo + QChar(0x1F) + name;
    }
};

EarlierSheet layOutEarlier(const StoredSheet& sheet)
{
    EarlierSheet e;
    e.columns = sheet.columns;
    for (size_t k = 0; k < e.columns.size(); ++k)
        e.columnsOfCode[e.columns[k].code].push_back(static_cast<int>(k));
    e.rows.reserve(sheet.rows.size());
    for (const PayLine& line : sheet.rows) {
        EarlierSheet::Row row;
        row.line = &line;
        row.amounts.resize(e.columns.size());
        for (size_t i = line.firstItem; i < line.firstItem + line.itemCount; ++i) {
            const ItemLine& item = sheet.items[i];
            if (item.rowId != line.id)
                continue;
            row.amounts[static_cast<size_t>(item.column)] = shownItem(item.amount);
        }
        const int at = static_cast<int>(e.rows.size());
        e.byEmployee[EarlierSheet::employeeKey(line.staffNo, line.name)].push_back(at);
        e.rowOfId.insert(line.id, at);
        e.rows.push_back(std::move(row));
    }
    return e;
}

// One compared column of the grid: its column and the earlier sheet's columns of its item code
// (none when the earlier sheet lacks the item).
struct ComparedColumn
{
    int column = 0;
    const std::vector<int>* earlier = nullptr;
};

// Compares cell (r, c) of a pay row with the earlier row of the same post.
void markCell(PayComparison& g, const EarlierSheet::Row& earlier, int r, const ComparedColumn& compared)
{
    const int c = compared.column;
    CompareRow& row = g.rows[static_cast<size_t>(r)];
    const Money value = g.value(r, c);
    if (compared.earlier)
        for (int k : *compared.earlier)
            if (valueOf(earlier.amounts[static_cast<size_t>(k)]) != value)
                row.marks[static_cast<size_t>(c)] = Mark::Changed;
    if (!compared.earlier) {
        g.columns[static_cast<size_t>(c)].mark = Mark::NewItem;
        if (value != Money())
            row.marks[static_cast<size_t>(c)] = Mark::NewItem;
    }
}

// The membership each membership of the current sheet's people was carried from by a post
// move (来源对应ID), by 对应ID.
QHash<qint64, qint64> carriedFrom(Db& db, const QString& currentSheet)
{
    QHash<qint64, qint64> out;
    db.readEach(QStringLiteral("SELECT m.对应ID, m.来源对应ID FROM %1 m"
                               " WHERE m.来源对应ID IS NOT NULL AND m.员工编号 IN"
                               " (SELECT d.员工编号 FROM 工资单明细 d WHERE d.工资单编号 = ?)")
                    .arg(q::payroll::payMemberships()),
                {currentSheet}, 2, [&](ReadRow& r) { out.insert(r.integer(0), r.integer(1)); });
    return out;
}

// The earlier row each pay row of the grid is compared with (an index into e.rows), or -1. A
// person paid on several posts has a row per post on each sheet, so a row is compared with his
// earlier row of the same post and never with another post's: first the row of the same
// membership, then the row of a membership it was carried from by post moves (the nearest
// first), then a row of the same post (a membership made anew there). Each earlier row serves
// one row, so a row with none of its own is new on this sheet.
std::vector<int> pairRows(const PayComparison& g, const EarlierSheet& e, int payRows,
                          const QHash<qint64, qint64>& carried)
{
    std::vector<int> earlierOf(static_cast<size_t>(payRows), -1);
    QHash<QString, std::vector<int>> rowsOf; // the pay rows of each employee, in grid order
    for (int r = 0; r < payRows; ++r) {
        const CompareRow& row = g.rows[static_cast<size_t>(r)];
        rowsOf[EarlierSheet::employeeKey(row.staffNo, row.name)].push_back(r);
    }
    const auto sources = [&carried](qint64 membership) {
        std::vector<qint64> out;
        // A chain of moves is short; the bound guards against a loop in stored rows.
        for (qint64 at = carried.value(membership); at != 0 && out.size() < 64; at = carried.value(at))
            out.push_back(at);
        return out;
    };
    for (auto it = rowsOf.cbegin(); it != rowsOf.cend(); ++it) {
        const auto found = e.byEmployee.constFind(it.key());
        if (found == e.byEmployee.constEnd())
            continue;
        std::vector<bool> taken(found->size(), false);
        const auto claim = [&](int r, const auto& fits) {
            if (earlierOf[static_cast<size_t>(r)] >= 0)
                return;
            for (size_t k = 0; k < found->size(); ++k)
                if (!taken[k] && fits(*e.rows[static_cast<size_t>((*found)[k])].line)) {
                    taken[k] = true;
                    earlierOf[static_cast<size_t>(r)] = (*found)[k];
                    return;
                }
        };
        for (int r : *it) {
            const qint64 membership = g.rows[static_cast<size_t>(r)].membership;
            if (membership != 0)
                claim(r, [membership](const PayLine& l) { return l.membership == membership; });
        }
        for (int r : *it)
            for (qint64 source : sources(g.rows[static_cast<size_t>(r)].membership))
                claim(r, [source](const PayLine& l) { return l.membership == source; });
        for (int r : *it) {
            const QString& post = g.rows[static_cast<size_t>(r)].postCode;
            claim(r, [&post](const PayLine& l) { return l.postCode == post; });
        }
    }
    return earlierOf;
}

void markChanges(PayComparison& g, EarlierSheet& e, const std::vector<PayItem>& reminders,
                 ItemBasis compareBy, const QHash<qint64, qint64>& carried)
{
    const int payRows = g.rowCount() - 1; // the total row is never compared
    if (payRows <= 0)
        return;
    // (column, item code) of every compared cell of a row.
    std::vector<std::pair<int, QString>> compared;
    if (g.shownBy == ItemBasis::ReminderItems) {
        for (size_t k = 0; k < reminders.size(); ++k)
            compared.emplace_back(kFixedColumnCount + static_cast<int>(k), reminders[k].code);
    } else if (compareBy == ItemBasis::SheetItems) {
        for (size_t k = 0; k < g.shownItems.size(); ++k)
            compared.emplace_back(kFixedColumnCount + static_cast<int>(k), g.shownItems[k].code);
    } else {
        // Reminder items in the view by sheet items: each in every column of its code; one the
        // current sheet lacks is not compared but gets an empty column of its own.
        for (const PayItem& reminder : reminders) {
            bool shown = false;
            for (size_t k = 0; k < g.shownItems.size(); ++k)
                if (g.shownItems[k].code == reminder.code) {
                    compared.emplace_back(kFixedColumnCount + static_cast<int>(k), reminder.code);
                    shown = true;
                }
            if (!shown)
                appendColumn(g, {reminder.name, ColumnKind::AppendedReminder, Mark::Reminder});
        }
    }
    std::vector<ComparedColumn> columns;
    for (const auto& [c, code] : compared) {
        const auto at = e.columnsOfCode.constFind(code);
        columns.push_back({c, at == e.columnsOfCode.constEnd() ? nullptr : &*at});
    }
    // Whether a row has an earlier row does not depend on the items compared: one paired is
    // never listed as removed, one without is new even when no item is compared.
    const std::vector<int> earlierOf = pairRows(g, e, payRows, carried);
    for (int r = 0; r < payRows; ++r) {
        CompareRow& row = g.rows[static_cast<size_t>(r)];
        const int i = earlierOf[static_cast<size_t>(r)];
        if (i < 0) {
            std::fill(row.marks.begin() + 1, row.marks.end(), Mark::NewEmployee);
            continue;
        }
        EarlierSheet::Row& earlier = e.rows[static_cast<size_t>(i)];
        earlier.matched = true;
        row.earlierRowId = earlier.line->id;
        for (const ComparedColumn& column : columns)
            markCell(g, earlier, r, column);
    }
}

// The rows only the earlier sheet has (an employee who left, or a post he no longer is paid
// on), under "当期减少员工", with their total row.
void appendRemovedEmployees(PayComparison& g, const EarlierSheet& e, const std::vector<PayItem>& reminders)
{
    std::vector<int> removed;
    for (size_t i = 0; i < e.rows.size(); ++i)
        if (!e.rows[i].matched)
            removed.push_back(static_cast<int>(i));
    if (removed.empty())
        return;
    const int cols = g.columnCount();
    g.rows.push_back(labelRow(RowKind::RemovedHeading, QStringLiteral("当期减少员工"), cols));
    const int first = g.rowCount();
    int gross = -1, net = -1; // by kind: reminder columns may have been appended after them
    for (int c = 0; c < cols; ++c) {
        if (g.columns[static_cast<size_t>(c)].kind == ColumnKind::Gross)
            gross = c;
        if (g.columns[static_cast<size_t>(c)].kind == ColumnKind::Net)
            net = c;
    }
    int n = 0;
    for (int i : removed) {
        const EarlierSheet::Row& earlier = e.rows[static_cast<size_t>(i)];
        CompareRow row = labelRow(RowKind::Removed, earlier.line->dept, cols);
        row.number = QString::number(++n);
        row.post = earlier.line->post;
        row.postCode = earlier.line->postCode;
        row.membership = earlier.line->membership;
        row.earlierRowId = earlier.line->id;
        row.staffNo = earlier.line->staffNo;
        row.name = earlier.line->name;
        auto put = [&row](int c, const std::optional<Money>& v) {
            row.amounts[static_cast<size_t>(c - kFixedColumnCount)] = v;
        };
        if (g.shownBy == ItemBasis::SheetItems) {
            for (size_t k = 0; k < e.columns.size(); ++k)
                for (size_t j = 0; j < g.shownItems.size(); ++j)
                    if (e.columns[k].code == g.shownItems[j].code)
                        put(kFixedColumnCount + static_cast<int>(j), earlier.amounts[k]);
            if (gross >= 0)
                put(gross, shownTotal(earlier.line->gross));
            if (net >= 0)
                put(net, shownTotal(earlier.line->net));
        } else {
            Money subtotal;
            for (size_t j = 0; j < reminders.size(); ++j)
                for (size_t k = 0; k < e.columns.size(); ++k)
                    if (e.columns[k].code == reminders[j].code) {
                        put(kFixedColumnCount + static_cast<int>(j), earlier.amounts[k]);
                        subtotal += valueOf(earlier.amounts[k]);
                    }
            put(kFixedColumnCount + static_cast<int>(reminders.size()), subtotal);
        }
        g.rows.push_back(std::move(row));
    }
    CompareRow total = labelRow(RowKind::RemovedTotal, QStringLiteral("减少员工合计"), cols);
    sumColumns(g, first, g.rowCount(), total);
    g.rows.push_back(std::move(total));
}

// The earlier row whose amounts grid row r shows in a removed item's column: a removed row's
// own, a pay row's earlier row of the same post; nullptr when it has none.
const EarlierSheet::Row* earlierRowFor(const EarlierSheet& e, const PayComparison& g, int r)
{
    const CompareRow& row = g.rows[static_cast<size_t>(r)];
    if ((row.kind != RowKind::Removed && row.kind != RowKind::Pay) || row.earlierRowId == 0)
        return nullptr;
    const auto at = e.rowOfId.constFind(row.earlierRowId);
    return at == e.rowOfId.constEnd() ? nullptr : &e.rows[static_cast<size_t>(*at)];
}

// Items only the earlier sheet has (no item of its code on the current sheet): one column each,
// in every view. Each employee row shows its earlier amount once, and the item's total in the
// last row adds each shown amount once.
void appendRemovedItems(PayComparison& g, const EarlierSheet& e, const std::vector<ItemColumn>& currentItems)
{
    QSet<QString> currentCodes;
    for (const ItemColumn& c : currentItems)
        currentCodes.insert(c.code);
    for (size_t k = 0; k < e.columns.size(); ++k) {
        if (currentCodes.contains(e.columns[k].code))
            continue;
        appendColumn(g, {e.columns[k].name, ColumnKind::RemovedItem, Mark::RemovedItem});
        const size_t at = g.columns.size() - 1 - kFixedColumnCount;
        Money total;
        for (int r = 0; r + 1 < g.rowCount(); ++r)
            if (const EarlierSheet::Row* earlier = earlierRowFor(e, g, r)) {
                g.rows[static_cast<size_t>(r)].amounts[at] = earlier->amounts[k];
                total += valueOf(earlier->amounts[k]);
            }
        g.rows.back().amounts[at] = total;
    }
}

std::vector<PayItem> readReminderItems(Db& db)
{
    Query r(db,
            QStringLiteral(
                "SELECT 项目编号, 项目名称 FROM 工资项目 WHERE 工资福利变动提醒 = ? AND 顺序 IS NOT NULL"
                " ORDER BY 项目编号"),
            {1});
    std::vector<PayItem> out;
    while (r.next())
        out.push_back({r.str(0), r.str(1)});
    return out;
}

} // namespace

QString noCurrentItemsText(const QString& sheetNumber)
{
    return itemsMissingText(QStringLiteral("当前"), sheetNumber, QString());
}

QString noEarlierItemsText(const QString& sheetNumber)
{
    return itemsMissingText(QStringLiteral("前期"), sheetNumber, QStringLiteral("!"));
}

std::vector<SheetType> sheetTypesInForce(Db& db)
{
    return readTypes(db, QString(), {});
}

std::vector<SheetType> searchSheetTypes(Db& db, const QString& text)
{
    return readTypes(db, QStringLiteral(" AND 类型名称 LIKE ? ESCAPE '\\'"),
                     {personnel::containsPattern(text)});
}

QString SheetEntry::text() const
{
    return period + QLatin1Char(' ') + number + QLatin1Char('(') +
           (approved ? kApprovedState : kPendingState) + QLatin1Char(')');
}

std::vector<SheetEntry> sheetsOfYear(Db& db, const QString& typeCode, const QString& year)
{
    Query r(db,
            QStringLiteral("SELECT 工资单编号, 年月, 审批通过 FROM 工资单 WHERE 工资单类别编号 = ?"
                           " AND SUBSTR(年月, 1, 4) = ? ORDER BY 年月, 工资单编号"),
            {typeCode, year});
    return readSheets(r);
}

QString previousPeriod(const QString& period)
{
    return monthKey(fromMonthKey(period).addMonths(-1));
}

std::optional<SheetEntry> proposedEarlierSheet(Db& db, const QString& typeCode, const SheetEntry& current)
{
    Query r(
        db,
        QStringLiteral("SELECT 工资单编号, 年月, 审批通过 FROM 工资单 WHERE 工资单类别编号 = ? AND 年月 = ?"
                       " ORDER BY 工资单编号"),
        {typeCode, previousPeriod(current.period)});
    std::vector<SheetEntry> sheets = readSheets(r);
    if (sheets.empty())
        return std::nullopt;
    return sheets.back();
}

quint32 markRgb(Mark m)
{
    switch (m) {
    case Mark::None:
        return kHeadingGreyRgb;
    case Mark::Reminder:
        return 0xC0C0FF;
    case Mark::Changed:
        return 0xFFC0C0;
    case Mark::NewItem:
        return 0xFFE0C0;
    case Mark::NewEmployee:
        return 0xFFC0FF;
    case Mark::RemovedItem:
        return 0xFFC080;
    }
    return kHeadingGreyRgb;
}

const std::vector<LegendEntry>& legend()
{
    static const std::vector<LegendEntry> entries{{QStringLiteral("数据变动"), Mark::Changed},
                                                  {QStringLiteral("提醒项目"), Mark::Reminder},
                                                  {QStringLiteral("增加项目"), Mark::NewItem},
                                                  {QStringLiteral("增加员工"), Mark::NewEmployee},
                                                  {QStringLiteral("减少项目"), Mark::RemovedItem}};
    return entries;
}

ComparisonRun runComparison(Db& db, const ComparisonRequest& request)
{
    ComparisonRun run;
    if (request.typeText.isEmpty())
        run.refusal = kChooseType;
    else if (request.current.number.isEmpty())
        run.refusal = kChooseCurrent;
    else if (request.earlier.number.isEmpty())
        run.refusal = kChooseEarlier;
    else if (request.earlier.period >= request.current.period)
        run.refusal = kEarlierNotBefore;
    if (!run.refusal.isEmpty())
        return run;

    run.grid = emptyComparison();
    const std::vector<PayItem> reminders = readReminderItems(db);
    if (reminders.empty()) {
        run.refusal = kNoReminderItems;
        run.disableRun = true;
        return run;
    }
    QHash<QString, KnownItem> payItems;
    for (Query q(db, QStringLiteral("SELECT ID, 项目编号, 项目名称 FROM 工资项目")); q.next();)
        payItems.insert(q.str(1), {q.value(0).toLongLong(), {q.str(1), q.str(2)}, !q.isNull(2)});
    const StoredSheet current = readSheet(db, request.current.number, true, payItems);
    if (current.columns.empty()) {
        run.refusal = noCurrentItemsText(request.current.number);
        return run;
    }
    PayComparison& g = *run.grid;
    fillCurrent(g, current, reminders, request.shownBy);
    const StoredSheet earlierSheet = readSheet(db, request.earlier.number, false, payItems);
    if (earlierSheet.columns.empty()) {
        run.refusal = noEarlierItemsText(request.earlier.number);
        return run;
    }
    EarlierSheet earlier = layOutEarlier(earlierSheet);
    markChanges(g, earlier, reminders, request.compareBy, carriedFrom(db, request.current.number));
    appendRemovedEmployees(g, earlier, reminders);
    appendRemovedItems(g, earlier, current.columns);
    return run;
}

std::optional<CellNote> cellNote(Db& db, const PayComparison& grid, int r, int c,
                                 const ComparisonRequest& request)
{
    if (r < 0 || r >= grid.rowCount() || c < 0 || c >= grid.columnCount())
        return std::nullopt;
    const CompareRow& row = grid.rows[static_cast<size_t>(r)];
    const PayItem* item = grid.itemOfColumn(c);
    if (!item || row.marks[static_cast<size_t>(c)] != Mark::Changed)
        return std::nullopt;
    CellNote note;
    note.dept = row.dept;
    note.employee = row.name;
    note.itemName = item->name;
    const Money current = grid.value(r, c);
    note.currentAmount = current.toString(2);
    note.currentPeriod = request.current.period;
    note.earlierPeriod = request.earlier.period;
    // The amount of the earlier row the cell was compared with (the same post's), never another
    // post's row of the same person.
    Query q(db,
            QStringLiteral(
                "SELECT 金额 FROM 工资单项目明细 WHERE 工资单编号 = ? AND 明细ID = ? AND 工资项目编号 = ?"
                " ORDER BY 序, ID"),
            {request.earlier.number, row.earlierRowId, item->code});
    Money earlier;
    while (q.next()) {
        earlier = q.money(0).rounded(2);
        note.earlierAmount = earlier.toString(2);
    }
    if (current > earlier)
        note.sentence = QStringLiteral("本月金额大于前期金额,增加额为 ") + (current - earlier).toString(2) +
                        QStringLiteral(" 元");
    else
        note.sentence = QStringLiteral("本月金额小于前期金额,减少额为 ") + (earlier - current).toString(2) +
                        QStringLiteral(" 元");
    return note;
}

QString cellText(const CompareRow& row, int c)
{
    switch (c) {
    case 0:
        return row.number;
    case 1:
        return row.dept;
    case 2:
        return row.post;
    case 3:
        return row.staffNo;
    case 4:
        return row.name;
    default:
        break;
    }
    const std::optional<Money>& v = row.amounts.at(static_cast<size_t>(c - kFixedColumnCount));
    return v ? v->toString(2) : QString();
}

QString PayComparison::text(int r, int c) const
{
    return cellText(rows.at(static_cast<size_t>(r)), c);
}

Money PayComparison::value(int r, int c) const
{
    if (c < kFixedColumnCount)
        return Money();
    return valueOf(rows.at(static_cast<size_t>(r)).amounts.at(static_cast<size_t>(c - kFixedColumnCount)));
}

const PayItem* PayComparison::itemOfColumn(int c) const
{
    if (c < kFixedColumnCount || c >= columnCount() ||
        columns[static_cast<size_t>(c)].kind != ColumnKind::Item)
        return nullptr;
    const size_t k = static_cast<size_t>(c - kFixedColumnCount);
    return k < shownItems.size() ? &shownItems[k] : nullptr;
}

PayComparison emptyComparison()
{
    PayComparison g;
    g.columns = fixedColumns();
    return g;
}

} // namespace q::reports::paycompare
