#include "reports/payroll/PayReportRules.h"

#include "core/ColumnBatch.h"
#include "core/Db.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace q::reports {

namespace {

QString boundMarks(const QStringList& values, std::vector<QVariant>& params)
{
    QString out;
    for (const QString& v : values) {
        out += out.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?");
        params.push_back(v);
    }
    return out;
}

// Staff numbers and item codes of different lengths come in their numeric order.
bool codeBefore(const QString& a, const QString& b)
{
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

enum class Key { Department, Employee, Month, EmployeeMonth };

struct Line
{
    QString dept, deptName, staff, name, month;
    std::vector<Money> items;
    std::optional<Money> gross, net;
};

QString lineKey(const QString& dept, const QString& staff, const QString& month)
{
    return dept + QChar(0x1f) + staff + QChar(0x1f) + month;
}

// Adds the sum in column i to `to`; a sum of nothing (NULL) adds nothing.
void addSum(std::optional<Money>& to, const Query& q, int i)
{
    if (!q.isNull(i))
        to = to.value_or(Money()) + q.money(i);
}

// What a report covers: the ticked departments that exist, with their names, and the sheets of
// the months, each with its month (few rows, so that the item rows and lines are found by their
// own sheet numbers and need no join to learn their month or department name); and the item
// rows' and pay lines' filter on both, its values bound.
struct PivotScope
{
    Key key;
    QStringList departments; // in the order ticked
    QHash<QString, QString> names;
    QStringList sheets; // sorted
    QHash<QString, QString> monthOfSheet;
    QHash<QString, size_t> itemColumn;
    size_t items = 0;
    QString departmentMarks, sheetMarks, where; // " WHERE i.部门编号 IN (…) AND i.工资单编号 IN (…)"
    std::vector<QVariant> params;

    bool byStaff() const { return key == Key::Employee || key == Key::EmployeeMonth; }
    bool byMonth() const { return key == Key::Month || key == Key::EmployeeMonth; }
};

// The scope of a request; none when there is nothing to report.
std::optional<PivotScope> pivotScope(Db& db, const PayPivotRequest& r, Key key)
{
    if (r.departments.isEmpty() || r.items.empty())
        return std::nullopt;
    PivotScope s;
    s.key = key;
    {
        std::vector<QVariant> params;
        Query q(
            db,
            QStringLiteral("SELECT 职能部门编号, 职能部门名称 FROM 职能部门new WHERE 职能部门编号 IN (%1)")
                .arg(boundMarks(r.departments, params)),
            params);
        while (q.next())
            s.names.insert(q.str(0), q.str(1));
    }
    for (const QString& d : r.departments)
        if (s.names.contains(d) && !s.departments.contains(d))
            s.departments << d;
    if (s.departments.isEmpty())
        return std::nullopt;
    {
        // Money paid: a draft, a sheet waiting for approval and a rejected one (whose replacement
        // is another sheet of the month) count nothing.
        Query q(
            db,
            QStringLiteral("SELECT 工资单编号, 年月 FROM 工资单 WHERE 年月 BETWEEN ? AND ? AND 审批通过 = ?"),
            {r.firstMonth.toString(QStringLiteral("yyyyMM")), r.lastMonth.toString(QStringLiteral("yyyyMM")),
             1});
        while (q.next()) {
            s.monthOfSheet.insert(q.str(0), q.str(1));
            s.sheets << q.str(0);
        }
    }
    if (s.sheets.isEmpty())
        return std::nullopt;
    s.sheets.sort();
    for (size_t k = 0; k < r.items.size(); ++k)
        s.itemColumn.insert(r.items[k].code, k);
    s.items = r.items.size();
    s.departmentMarks = boundMarks(s.departments, s.params);
    s.sheetMarks = boundMarks(s.sheets, s.params);
    s.where = QStringLiteral(" WHERE i.部门编号 IN (%1) AND i.工资单编号 IN (%2)").arg(s.departmentMarks, s.sheetMarks);
    return s;
}

// The report's lines by department, staff number and month (each empty where the report does
// not tell by it).
class PivotLines
{
public:
    explicit PivotLines(const PivotScope& s) : scope_(s) {}

    Line& of(const QString& dept, const QString& staff, const QString& name, const QString& month)
    {
        auto it = lines_.find(lineKey(dept, staff, month));
        if (it == lines_.end()) {
            Line l;
            l.dept = dept;
            l.deptName = scope_.names.value(dept);
            l.staff = staff;
            l.name = name;
            l.month = month;
            l.items.assign(scope_.items, Money());
            it = lines_.insert(lineKey(dept, staff, month), l);
        }
        return *it;
    }
    Line* find(const QString& dept, const QString& staff, const QString& month)
    {
        const auto it = lines_.find(lineKey(dept, staff, month));
        return it == lines_.end() ? nullptr : &*it;
    }
    void add(Line& line, const QString& item, Money amount) const
    {
        if (const auto col = scope_.itemColumn.constFind(item); col != scope_.itemColumn.cend())
            line.items[*col] += amount;
    }
    const QHash<QString, Line>& all() const { return lines_; }

private:
    const PivotScope& scope_;
    QHash<QString, Line> lines_;
};

// The employee reports: the item rows of employees that have a record, summed first by
// department, sheet and item and staff number, so that the months and the employees' names are
// joined to the few sums, not to every item row.
void addStaffSums(Db& db, const PivotScope& s, PivotLines& lines)
{
    const bool byMonth = s.byMonth();
    const QString keys = byMonth ? QStringLiteral("i.部门编号, i.员工编号, i.工资单编号, i.工资项目编号")
                                 : QStringLiteral("i.部门编号, i.员工编号, i.工资项目编号");
    Query q(db,
            QStringLiteral("SELECT k.部门编号, k.员工编号, e.姓名, %1, k.工资项目编号, k.金额 FROM ("
                           "SELECT %2, SUM(i.金额) AS 金额 FROM 工资单项目明细 i")
                    .arg(byMonth ? QStringLiteral("k.工资单编号") : QStringLiteral("NULL"), keys) +
                s.where + QStringLiteral(" GROUP BY %1) k JOIN 员工档案 e ON e.工号 = k.员工编号").arg(keys),
            s.params);
    while (q.next()) {
        Line& line = lines.of(q.str(0), q.str(1), q.str(2), byMonth ? s.monthOfSheet.value(q.str(3)) : QString());
        lines.add(line, q.str(4), q.money(5));
    }
}

// The department summary takes the item rows of the department's own lines; the month summary
// those of employees that have a record.
QString summaryRows(Key key)
{
    return key == Key::Department ? QStringLiteral(" FROM 工资单项目明细 i JOIN 工资单明细 d ON d.明细ID = i.明细ID"
                                                   " AND d.部门编号 = i.部门编号")
                                  : QStringLiteral(" FROM 工资单项目明细 i");
}
QString summaryEmployees(Key key)
{
    return key == Key::Department ? QString() : QStringLiteral(" AND i.员工编号 IN (SELECT 工号 FROM 员工档案)");
}

// The summaries where the database would sort every row to group them: instead each sheet's
// item rows of the ticked departments are read as they lie (found by the sheet's index) and
// summed here by line (the department, or the sheet's month) and item column. Their filters
// are looked up here too rather than once per row in the database: the department summary
// keeps the item rows of the department's own lines (the sheet's lines read first, by number),
// the month summary those of employees that have a record (their staff numbers read first).
void addSummarySumsBySheet(Db& db, const PivotScope& s, PivotLines& lines)
{
    const bool byDept = s.key == Key::Department;
    QHash<QString, int> deptNumber;
    for (int i = 0; i < s.departments.size(); ++i)
        deptNumber.insert(s.departments[i], i);
    QSet<QString> recorded;
    if (!byDept) {
        Query q(db, QStringLiteral("SELECT 工号 FROM 员工档案"));
        while (q.next())
            if (!q.isNull(0))
                recorded.insert(q.str(0));
    }
    QStringList lineKeys = byDept ? s.departments : QStringList(); // by number: the department, or the month
    // Sums by line number and item column; a line counts once any row of it was read.
    std::vector<std::vector<qint64>> sumsOf(static_cast<size_t>(lineKeys.size()), std::vector<qint64>(s.items, 0));
    std::vector<char> seen(sumsOf.size(), 0);
    std::vector<QVariant> params;
    const QString marks = boundMarks(s.departments, params);
    params.emplace_back();
    for (const QString& sheet : s.sheets) {
        params.back() = sheet;
        int monthLine = -1;
        if (!byDept) {
            const QString month = s.monthOfSheet.value(sheet);
            monthLine = static_cast<int>(lineKeys.indexOf(month));
            if (monthLine < 0) {
                monthLine = static_cast<int>(lineKeys.size());
                lineKeys << month;
                sumsOf.emplace_back(s.items, 0);
                seen.push_back(0);
            }
        }
        // The department number of each line of the sheet, by its key.
        QHash<qint64, int> deptOfLine;
        if (byDept) {
            ColumnBatch own({{QStringLiteral("明细ID"), ColumnBatch::Integer}, {QStringLiteral("部门编号"), ColumnBatch::Text}});
            db.readBatch(QStringLiteral("SELECT 明细ID, 部门编号 FROM 工资单明细 WHERE 部门编号 IN (%1) AND 工资单编号 = ?")
                             .arg(marks),
                         params, own);
            deptOfLine.reserve(static_cast<qsizetype>(own.rows()));
            for (size_t k = 0; k < own.rows(); ++k)
                if (!own.isNull(0, k) && !own.isNull(1, k))
                    deptOfLine.insert(own.number(0, k), deptNumber.value(own.text(1, k), -1));
        }
        // Every item row of the sheet: the sheet's index finds them all, and a department not
        // ticked is left out here (by the database, it costs a look-up per row).
        ColumnBatch rows({{QStringLiteral("key"), byDept ? ColumnBatch::Integer : ColumnBatch::Text},
                          {QStringLiteral("部门编号"), ColumnBatch::Text},
                          {QStringLiteral("工资项目编号"), ColumnBatch::Text},
                          {QStringLiteral("金额"), ColumnBatch::Amount}});
        db.readBatch(QStringLiteral("SELECT %1, i.部门编号, i.工资项目编号, i.金额 FROM 工资单项目明细 i"
                                    " WHERE i.工资单编号 = ?")
                         .arg(byDept ? QStringLiteral("i.明细ID") : QStringLiteral("i.员工编号")),
                     {sheet}, rows);
        // A line's item rows come one after another with the same department and staff number,
        // read into one shared text: each is looked up once per line.
        const QChar* lastDept = nullptr;
        int dept = -1;
        const QChar* lastStaff = nullptr;
        bool hasRecord = false;
        for (size_t k = 0; k < rows.rows(); ++k) {
            if (rows.isNull(0, k) || rows.isNull(1, k))
                continue;
            if (rows.text(1, k).constData() != lastDept) {
                lastDept = rows.text(1, k).constData();
                dept = deptNumber.value(rows.text(1, k), -1);
            }
            if (dept < 0)
                continue;
            int line = monthLine;
            if (byDept) {
                if (deptOfLine.value(rows.number(0, k), -1) != dept)
                    continue;
                line = dept;
            } else {
                if (rows.text(0, k).constData() != lastStaff) {
                    lastStaff = rows.text(0, k).constData();
                    hasRecord = recorded.contains(rows.text(0, k));
                }
                if (!hasRecord)
                    continue;
            }
            seen[static_cast<size_t>(line)] = 1;
            if (rows.isNull(2, k) || rows.isNull(3, k))
                continue;
            if (const auto col = s.itemColumn.constFind(rows.text(2, k)); col != s.itemColumn.cend())
                sumsOf[static_cast<size_t>(line)][*col] += rows.number(3, k);
        }
    }
    for (size_t n = 0; n < seen.size(); ++n) {
        if (!seen[n])
            continue;
        const QString& k = lineKeys[static_cast<qsizetype>(n)];
        Line& line = lines.of(byDept ? k : QString(), QString(), QString(), byDept ? QString() : k);
        for (size_t c = 0; c < s.items; ++c)
            line.items[c] += Money::fromUnits(sumsOf[n][c]);
    }
}

// The department and month summaries: summed by department (or sheet) and item.
void addSummarySums(Db& db, const PivotScope& s, PivotLines& lines)
{
    if (db.dialect().groupsBySorting())
        return addSummarySumsBySheet(db, s, lines);
    const bool byDept = s.key == Key::Department;
    const QString sums = byDept ? QStringLiteral("SELECT i.部门编号, i.工资单编号, i.工资项目编号, SUM(i.金额)")
                                : QStringLiteral("SELECT NULL, i.工资单编号, i.工资项目编号, SUM(i.金额)");
    const QString group = byDept ? QStringLiteral(" GROUP BY i.部门编号, i.工资单编号, i.工资项目编号")
                                 : QStringLiteral(" GROUP BY i.工资单编号, i.工资项目编号");
    Query q(db, sums + summaryRows(s.key) + s.where + summaryEmployees(s.key) + group, s.params);
    while (q.next()) {
        Line& line = lines.of(q.str(0), QString(), QString(), s.byMonth() ? s.monthOfSheet.value(q.str(1)) : QString());
        lines.add(line, q.str(2), q.money(3));
    }
}

// Gross and net: each pay line once, so that a line's pay is not multiplied by its items;
// summed by sheet where the report is by month. Pay without item rows of the report gives no
// line.
void addGrossAndNet(Db& db, const PivotScope& s, PivotLines& lines)
{
    const Key key = s.key;
    QString grossSql;
    if (key == Key::Department || key == Key::Month) {
        const QString group = key == Key::Department ? QStringLiteral("d.部门编号") : QStringLiteral("d.工资单编号");
        grossSql = QStringLiteral("SELECT %1, SUM(d.应发金额), SUM(d.实发金额) FROM 工资单明细 d"
                                  " WHERE d.部门编号 IN (%2) AND d.工资单编号 IN (%3) GROUP BY %1")
                       .arg(group, s.departmentMarks, s.sheetMarks);
    } else {
        // The lines that have item rows of the report: of an employee with a record, in a ticked
        // department, on a sheet of the months.
        const QString keys = s.byMonth() ? QStringLiteral("k.部门编号, k.员工编号, k.工资单编号")
                                         : QStringLiteral("k.部门编号, k.员工编号");
        grossSql = QStringLiteral("SELECT %1, SUM(d.应发金额), SUM(d.实发金额) FROM (SELECT DISTINCT i.明细ID,"
                                  " i.部门编号, i.员工编号, i.工资单编号 FROM 工资单项目明细 i"
                                  " JOIN 员工档案 e ON e.工号 = i.员工编号")
                       .arg(keys) +
                   s.where + QStringLiteral(") k JOIN 工资单明细 d ON d.明细ID = k.明细ID GROUP BY %1").arg(keys);
    }
    Query q(db, grossSql, s.params);
    const int n = key == Key::EmployeeMonth ? 3 : key == Key::Employee ? 2 : 1;
    while (q.next()) {
        QString dept, staff, month;
        if (key == Key::Month)
            month = s.monthOfSheet.value(q.str(0));
        else
            dept = q.str(0);
        if (s.byStaff())
            staff = q.str(1);
        if (key == Key::EmployeeMonth)
            month = s.monthOfSheet.value(q.str(2));
        if (Line* line = lines.find(dept, staff, month)) {
            addSum(line->gross, q, n);
            addSum(line->net, q, n + 1);
        }
    }
}

// The rows in the order of the ticked departments, then staff numbers, then months, and the
// total of every column.
PayPivot pivotRows(const PivotScope& s, const PayPivotRequest& r, const PivotLines& lines)
{
    PayPivot out;
    QHash<QString, int> deptOrder;
    for (int i = 0; i < s.departments.size(); ++i)
        deptOrder.insert(s.departments[i], i);
    const bool byMonth = s.byMonth();
    const QStringList months = byMonth ? monthKeys(r.firstMonth, r.lastMonth) : QStringList();
    QHash<QString, int> monthOrder;
    for (int i = 0; i < months.size(); ++i)
        monthOrder.insert(months[i], i);
    std::vector<const Line*> ordered;
    for (const Line& l : lines.all())
        if (!byMonth || monthOrder.contains(l.month))
            ordered.push_back(&l);
    std::sort(ordered.begin(), ordered.end(), [&](const Line* a, const Line* b) {
        if (a->dept != b->dept)
            return deptOrder.value(a->dept) < deptOrder.value(b->dept);
        if (a->staff != b->staff)
            return codeBefore(a->staff, b->staff);
        return monthOrder.value(a->month) < monthOrder.value(b->month);
    });

    const size_t columns = s.items + 2;
    out.totals.assign(columns, Money());
    for (const Line* l : ordered) {
        PayPivotRow row;
        if (s.key != Key::Month)
            row.texts << l->deptName;
        if (s.byStaff())
            row.texts << l->staff << l->name;
        if (byMonth)
            row.texts << l->month;
        for (const Money& m : l->items)
            row.amounts.emplace_back(m);
        row.amounts.push_back(l->gross);
        row.amounts.push_back(l->net);
        for (size_t c = 0; c < columns; ++c)
            if (row.amounts[c])
                out.totals[c] += row.amounts[c]->rounded(2);
        out.rows.push_back(std::move(row));
    }
    if (out.rows.empty())
        out.totals.clear();
    return out;
}

PayPivot pivot(Db& db, const PayPivotRequest& r, Key key)
{
    const std::optional<PivotScope> scope = pivotScope(db, r, key);
    if (!scope)
        return {};
    PivotLines lines(*scope);
    if (scope->byStaff())
        addStaffSums(db, *scope, lines);
    else
        addSummarySums(db, *scope, lines);
    addGrossAndNet(db, *scope, lines);
    return pivotRows(*scope, r, lines);
}

PayPivot refused(const QString& text, const QString& title = {})
{
    PayPivot out;
    out.refusal = text;
    out.refusalTitle = title;
    return out;
}

// The checks of the month reports, in their order.
std::optional<PayPivot> monthChecks(const PayPivotRequest& r)
{
    if (r.departments.isEmpty())
        return refused(kNoDepartmentChosen, kNoDepartmentChosenTitle);
    if (r.items.empty())
        return refused(kNoItemTicked, kNoItemTickedTitle);
    if (monthKeys(r.firstMonth, r.lastMonth).isEmpty())
        return refused(kMonthRangeWrong);
    return std::nullopt;
}

} // namespace

std::vector<PayItemNode> payItemTree(Db& db, PayItemTreeOrder order)
{
    struct Item
    {
        bool categorised;
        QString category, categoryName, code, name;
    };
    std::vector<Item> items;
    Query q(db,
            QStringLiteral("SELECT 工资分类.分类编号, 工资分类.分类名称, 工资项目.项目编号, 工资项目.项目名称"
                           " FROM 工资项目 LEFT JOIN 工资分类 ON 工资分类.分类编号 = 工资项目.分类编号"));
    while (q.next())
        items.push_back(
            {!q.isNull(0), q.str(0).trimmed(), q.str(1).trimmed(), q.str(2).trimmed(), q.str(3).trimmed()});
    std::stable_sort(items.begin(), items.end(), [order](const Item& a, const Item& b) {
        if (order == PayItemTreeOrder::ByCategory) {
            if (a.categorised != b.categorised)
                return !a.categorised; // the group of items without a category first
            if (a.category != b.category)
                return a.category < b.category;
        }
        return codeBefore(a.code, b.code);
    });
    std::vector<PayItemNode> out;
    QSet<QString> parents;
    for (const Item& i : items) {
        const QString parent = i.categorised ? QStringLiteral("F") + i.category : kIncomeTaxGroupKey;
        if (!parents.contains(parent)) {
            parents.insert(parent);
            out.push_back(
                {QString(), parent,
                 i.categorised ? i.category + QLatin1Char(' ') + i.categoryName : kIncomeTaxGroupText});
        }
        out.push_back({parent, QStringLiteral("X") + i.code, i.code + QLatin1Char(' ') + i.name});
    }
    return out;
}

PayItemChoice payItemOfNodeText(const QString& text)
{
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    if (blank < 0)
        return {text, QString()};
    return {text.left(blank), text.mid(blank + 1)};
}

QStringList monthKeys(const QDate& from, const QDate& to)
{
    QStringList out;
    if (!from.isValid() || !to.isValid())
        return out;
    for (QDate m(from.year(), from.month(), 1); m <= QDate(to.year(), to.month(), 1); m = m.addMonths(1))
        out << m.toString(QStringLiteral("yyyyMM"));
    return out;
}

QString amountCell(const std::optional<Money>& amount)
{
    return amount ? amount->toString(2) : QString();
}

PayPivot departmentPaySummary(Db& db, const PayPivotRequest& r)
{
    if (r.items.empty())
        return refused(kNoItemTicked, kNoItemTickedTitle);
    return pivot(db, r, Key::Department);
}

PayPivot employeePayDetail(Db& db, const PayPivotRequest& r)
{
    if (r.items.empty())
        return refused(kNoItemTicked, kNoItemTickedTitle);
    return pivot(db, r, Key::Employee);
}

PayPivot monthPaySummary(Db& db, const PayPivotRequest& r)
{
    if (auto refusal = monthChecks(r))
        return *refusal;
    return pivot(db, r, Key::Month);
}

PayPivot employeeMonthPay(Db& db, const PayPivotRequest& r)
{
    if (auto refusal = monthChecks(r))
        return *refusal;
    return pivot(db, r, Key::EmployeeMonth);
}

} // namespace q::reports
