#include "reports/builder/CustomReport.h"

#include "core/Codes.h"
#include "core/Dates.h"
#include "core/Db.h"
#include "core/Money.h"
#include "organisation/PostHoldings.h"
#include "reports/builder/ReportCatalogue.h"

#include <QHash>
#include <QLocale>
#include <QSet>

#include <algorithm>
#include <deque>
#include <string_view>

namespace q::reports {

namespace {

const QString kAnd = QStringLiteral(" AND ");

QString sqlOperator(FilterOp op)
{
    switch (op) {
    case FilterOp::Equal:
        return QStringLiteral("=");
    case FilterOp::Greater:
        return QStringLiteral(">");
    case FilterOp::Less:
        return QStringLiteral("<");
    case FilterOp::GreaterEqual:
        return QStringLiteral(">=");
    case FilterOp::LessEqual:
        return QStringLiteral("<=");
    case FilterOp::NotEqual:
        return QStringLiteral("<>");
    case FilterOp::Contains:
        break;
    }
    return QStringLiteral("LIKE");
}

// The LIKE pattern of "holds the text anywhere", the text's own wildcards escaped with "\".
QString containsPattern(const QString& text)
{
    QString escaped;
    for (const QChar c : text) {
        if (c == u'\\' || c == u'%' || c == u'_')
            escaped += u'\\';
        escaped += c;
    }
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

QDate filterDate(const QString& text)
{
    if (const QDate d = q::parseDate(text); d.isValid())
        return d;
    return QLocale::system().toDate(text, QLocale::ShortFormat);
}

// Appends one filter's condition and bound value; the refusal text when the value does not
// suit the column.
QString addFilter(const Dialect& dialect, const ReportFilter& f, QString& where,
                  std::vector<QVariant>& params)
{
    const CatalogueColumn* c = catalogueColumn(f.column);
    if (!c)
        return QStringLiteral("没有“%1”这一列！").arg(f.column);
    const QString v = f.value.trimmed();
    const bool contains = f.op == FilterOp::Contains;
    auto cannot = [&](const QString& hint) {
        return QStringLiteral("“%1”列无法与“%2”比较，请输入%3！").arg(c->name, v, hint);
    };
    auto compare = [&](const QString& expr, const QVariant& value) {
        where += kAnd + expr + QLatin1Char(' ') + sqlOperator(f.op) + QStringLiteral(" ?");
        if (contains)
            where += QStringLiteral(" ESCAPE '\\'");
        params.push_back(value);
    };
    switch (c->kind) {
    case ColumnKind::Text:
        compare(c->expression, contains ? containsPattern(v) : v);
        return {};
    case ColumnKind::Number: {
        if (contains) {
            compare(dialect.toText(c->expression), containsPattern(v));
            return {};
        }
        bool ok = false;
        const qlonglong n = v.toLongLong(&ok);
        if (!ok)
            return cannot(QStringLiteral("整数"));
        compare(c->expression, n);
        return {};
    }
    case ColumnKind::Date: {
        if (contains) {
            compare(dialect.dateText(c->expression), containsPattern(v));
            return {};
        }
        const QDate d = filterDate(v);
        if (!d.isValid())
            return cannot(QStringLiteral("日期，例如 2024-05-31"));
        compare(c->expression, d);
        return {};
    }
    case ColumnKind::Money: {
        const std::optional<Money> m = Money::parse(v);
        if (contains || !m)
            return cannot(QStringLiteral("金额，例如 3500.50，并用“等于”“大于”等比较"));
        compare(c->expression, QVariant::fromValue(*m));
        return {};
    }
    case ColumnKind::Flag:
    case ColumnKind::Bool: {
        const bool yes = v == QStringLiteral("是") || v == QStringLiteral("1");
        const bool no = v == QStringLiteral("否") || v == QStringLiteral("0");
        if (contains || (!yes && !no))
            return cannot(QStringLiteral("“是”或“否”，并用“等于”或“不等于”比较"));
        if (c->kind == ColumnKind::Bool)
            compare(c->expression, yes);
        else
            compare(c->expression, yes ? 1 : 0);
        return {};
    }
    }
    return {};
}

// The day a text starts with when it starts "yyyy-MM-dd", else an invalid date.
QDate isoDay(const QString& t)
{
    if (t.size() < 10 || t.at(4) != u'-' || t.at(7) != u'-')
        return {};
    int parts[3] = {0, 0, 0};
    const int from[3] = {0, 5, 8}, length[3] = {4, 2, 2};
    for (int k = 0; k < 3; ++k)
        for (int c = from[k]; c < from[k] + length[k]; ++c) {
            const char16_t ch = t.at(c).unicode();
            if (ch < u'0' || ch > u'9')
                return {};
            parts[k] = parts[k] * 10 + (ch - u'0');
        }
    return QDate(parts[0], parts[1], parts[2]);
}

QString cellText(ReadRow& r, int i, ColumnKind kind)
{
    // A NULL's text is the null text ownText gives: only the typed readers ask first.
    const bool typed = kind == ColumnKind::Money || kind == ColumnKind::Flag || kind == ColumnKind::Bool;
    if (typed && r.isNull(i))
        return {};
    switch (kind) {
    case ColumnKind::Date: {
        // Dates are stored as "yyyy-MM-dd" (with a time after it for a few columns): such a text
        // is shown by its first ten characters, without parsing and formatting every cell.
        const QString& stored = r.ownText(i);
        if (const QDate d = isoDay(stored); d.isValid())
            return stored.size() == 10 ? stored : stored.left(10);
        return stored;
    }
    case ColumnKind::Money:
        return Money::fromUnits(r.units(i)).toString();
    case ColumnKind::Flag:
    case ColumnKind::Bool:
        return r.flag(i) ? QStringLiteral("是") : QStringLiteral("否");
    case ColumnKind::Text:
    case ColumnKind::Number:
        break;
    }
    return r.ownText(i);
}

// The operator a typed condition starts with, and the rest.
std::pair<FilterOp, QString> splitCondition(const QString& typed)
{
    static const std::vector<std::pair<QString, FilterOp>> marks = {
        {QStringLiteral(">="), FilterOp::GreaterEqual},
        {QStringLiteral("<="), FilterOp::LessEqual},
        {QStringLiteral("<>"), FilterOp::NotEqual},
        {QStringLiteral("="), FilterOp::Equal},
        {QStringLiteral(">"), FilterOp::Greater},
        {QStringLiteral("<"), FilterOp::Less},
        {QStringLiteral("大于等于"), FilterOp::GreaterEqual},
        {QStringLiteral("小于等于"), FilterOp::LessEqual},
        {QStringLiteral("不等于"), FilterOp::NotEqual},
        {QStringLiteral("等于"), FilterOp::Equal},
        {QStringLiteral("大于"), FilterOp::Greater},
        {QStringLiteral("小于"), FilterOp::Less},
        {QStringLiteral("包含"), FilterOp::Contains},
    };
    const QString t = typed.trimmed();
    for (const auto& [mark, op] : marks)
        if (t.startsWith(mark))
            return {op, t.mid(mark.size()).trimmed()};
    return {FilterOp::Equal, t};
}

} // namespace

const QStringList& filterOperatorNames()
{
    static const QStringList names = {QStringLiteral("等于"),     QStringLiteral("大于"),
                                      QStringLiteral("小于"),     QStringLiteral("大于等于"),
                                      QStringLiteral("小于等于"), QStringLiteral("不等于"),
                                      QStringLiteral("包含")};
    return names;
}

ReportOutcome runCustomReport(Db& db, const ReportRequest& request, const ReportScope& scope)
{
    ReportOutcome out;
    std::vector<const CatalogueColumn*> shown;
    QString select = QStringLiteral("SELECT ");
    for (const QString& name : request.columns)
        if (const CatalogueColumn* c = catalogueColumn(name)) {
            shown.push_back(c);
            out.rows.columns << c->name;
            select += c->expression + QStringLiteral(", ");
        }
    select += QStringLiteral("员工档案.工号");
    const Dialect dialect = db.dialect();
    QString where = QStringLiteral(" WHERE 1 = 1");
    // The source's current contracts, and the posts held, are today's.
    const QDate today = QDate::currentDate();
    std::vector<QVariant> params{today};
    if (request.mainPostsOnly) {
        where += QStringLiteral(" AND H.主要岗位 = ?");
        params.push_back(true);
    }
    if (request.currentPostsOnly) {
        where += QStringLiteral(" AND ") + q::organisation::heldOnCondition(QStringLiteral("H"));
        for (QVariant& v : q::organisation::heldOnValues(today))
            params.push_back(std::move(v));
    }
    where += scopeCondition(scope, QStringLiteral("岗位信息new.职能部门代号"), params);
    for (const ReportFilter& f : request.filters)
        if (QString refusal = addFilter(dialect, f, where, params); !refusal.isEmpty()) {
            out.refusal = refusal;
            return out;
        }
    // The rows are read in the database's order and put in the report's here, by department,
    // staff number and post: to sort them itself the database copies every shown value of
    // every row, which cost a report of thousands of rows more than reading them; three short
    // keys are sorted in a fraction of that. Each value is read as the cell shows it, typed,
    // without a QVariant: dates as their stored text ("yyyy-MM-dd" when they read as one),
    // amounts exactly, yes/no columns as flags.
    select += QStringLiteral(", 职能部门new.职能部门编号, 岗位信息new.岗位代号");
    const int n = static_cast<int>(shown.size());
    // A shown staff number is the row's own: its text is taken rather than read twice.
    const auto staffNoShown = std::find_if(shown.begin(), shown.end(), [](const CatalogueColumn* c) {
        return c->expression == QStringLiteral("员工档案.工号");
    });
    const int staffNoColumn =
        staffNoShown == shown.end() ? n : static_cast<int>(staffNoShown - shown.begin());
    // The heads of the staff number and post are taken as each row is read, while its texts are
    // at hand. A post code of fewer than kUnits ASCII characters is decided by its head alone
    // (two equal heads of such codes are equal codes, and differ from the head of any longer
    // code), so it is kept as no text of its own: only the head is built, from its bytes.
    struct Read
    {
        QStringList cells;
        QString staffNo, dept, post;
        StoredTextHead noHead, postHead;
    };
    std::deque<Read> read; // grows without moving the rows read
    db.readEach(select + reportSource(dialect.boolLiteral(true)) + where, params, n + 3, [&](ReadRow& r) {
        Read& row = read.emplace_back();
        row.cells.reserve(n);
        for (int i = 0; i < n; ++i)
            row.cells << cellText(r, i, shown[static_cast<size_t>(i)]->kind);
        row.staffNo = staffNoColumn < n ? row.cells.at(staffNoColumn) : r.ownText(n);
        row.noHead = storedTextHead(row.staffNo);
        row.dept = r.text(n + 1);
        const std::string_view post = r.bytes(n + 2);
        if (post.size() < size_t(StoredTextHead::kUnits) &&
            std::all_of(post.begin(), post.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
            char16_t units[StoredTextHead::kUnits];
            std::copy(post.begin(), post.end(), units);
            row.postHead = storedTextHead(QStringView(units, static_cast<qsizetype>(post.size())));
        } else {
            row.post = r.ownText(n + 2);
            row.postHead = storedTextHead(row.post);
        }
    });
    // Each department's place among those read, then each row's key.
    const QHash<QString, int> place = textPlaces(
        read, [](const Read& r) -> const QString& { return r.dept; },
        [](const QString& a, const QString& b) { return storedTextLess(a, b); });
    struct Key
    {
        int dept;
        StoredTextHead no, post;
        size_t row;
    };
    std::vector<Key> order;
    order.reserve(read.size());
    for (size_t k = 0; k < read.size(); ++k)
        order.push_back({place.value(read[k].dept), read[k].noHead, read[k].postHead, k});
    // Heads decide unless they are equal and a text is longer than they are.
    const auto less = [](const StoredTextHead& hx, const StoredTextHead& hy, const QString& x,
                         const QString& y, const auto& tie) {
        if (hx != hy)
            return hx < hy;
        if (std::max(x.size(), y.size()) > StoredTextHead::kUnits && x != y)
            return storedTextLess(x, y);
        return tie();
    };
    std::sort(order.begin(), order.end(), [&](const Key& a, const Key& b) {
        if (a.dept != b.dept)
            return a.dept < b.dept;
        return less(a.no, b.no, read[a.row].staffNo, read[b.row].staffNo, [&] {
            return less(a.post, b.post, read[a.row].post, read[b.row].post, [&] { return a.row < b.row; });
        });
    });
    out.rows.rows.reserve(order.size());
    out.rows.staffNos.reserve(static_cast<qsizetype>(order.size()));
    for (const Key& k : order) {
        out.rows.rows.push_back(std::move(read[k.row].cells));
        out.rows.staffNos << std::move(read[k.row].staffNo);
    }
    return out;
}

int peopleCount(const ReportRows& rows)
{
    QSet<QString> people;
    people.reserve(rows.staffNos.size());
    for (const QString& no : rows.staffNos)
        people.insert(no);
    return static_cast<int>(people.size());
}

QString storedConditionText(const std::vector<std::pair<QString, QString>>& cells)
{
    QString text;
    for (const auto& [column, typed] : cells)
        if (!typed.trimmed().isEmpty())
            text += kAnd + column + QLatin1Char(' ') + typed;
    return text.mid(4); // without the first " AND"; a leading blank stays
}

std::vector<std::pair<QString, QString>> storedConditionCells(const QString& stored)
{
    std::vector<std::pair<QString, QString>> cells;
    if (stored.trimmed().isEmpty())
        return cells;
    // " AND " may stand inside a typed text too: a chunk that does not start with a catalogue
    // name followed by a blank belongs to the chunk before it.
    const QString body = stored.startsWith(QLatin1Char(' ')) ? stored.mid(1) : stored;
    const QStringList chunks = (kAnd + body).split(kAnd);
    for (const QString& chunk : chunks) {
        const qsizetype blank = chunk.indexOf(QLatin1Char(' '));
        const QString name = blank < 0 ? QString() : chunk.left(blank);
        if (!name.isEmpty() && catalogueColumn(name))
            cells.emplace_back(name, chunk.mid(blank + 1));
        else if (!cells.empty())
            cells.back().second += kAnd + chunk;
    }
    return cells;
}

std::vector<ReportFilter> storedConditionFilters(const QString& stored)
{
    std::vector<ReportFilter> filters;
    for (const auto& [column, typed] : storedConditionCells(stored)) {
        const auto [op, value] = splitCondition(typed);
        filters.push_back({column, op, value});
    }
    return filters;
}

} // namespace q::reports
