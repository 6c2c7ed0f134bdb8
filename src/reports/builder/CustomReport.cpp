#include "reports/builder/CustomReport.h"

#include "core/ColumnBatch.h"
#include "core/Dates.h"
#include "core/Db.h"
#include "core/Money.h"
#include "reports/builder/ReportCatalogue.h"

#include <QLocale>
#include <QSet>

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

QString cellText(const ColumnBatch& rows, size_t row, int i, ColumnKind kind)
{
    if (rows.isNull(i, row))
        return {};
    switch (kind) {
    case ColumnKind::Date: {
        // Dates are stored as "yyyy-MM-dd" (with a time after it for a few columns): such a text
        // is shown by its first ten characters, without parsing and formatting every cell.
        const QString& stored = rows.text(i, row);
        if (const QDate d = isoDay(stored); d.isValid())
            return stored.size() == 10 ? stored : stored.left(10);
        return stored;
    }
    case ColumnKind::Money:
        return Money::fromUnits(rows.number(i, row)).toString();
    case ColumnKind::Flag:
    case ColumnKind::Bool:
        return rows.number(i, row) ? QStringLiteral("是") : QStringLiteral("否");
    case ColumnKind::Text:
    case ColumnKind::Number:
        break;
    }
    return rows.text(i, row);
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
    std::vector<QVariant> params;
    if (request.mainPostsOnly) {
        where += QStringLiteral(" AND H.主要岗位 = ?");
        params.push_back(true);
    }
    if (request.currentPostsOnly)
        where += QStringLiteral(" AND H.离岗日期 IS NULL");
    where += scopeCondition(scope, QStringLiteral("岗位信息new.职能部门代号"), params);
    for (const ReportFilter& f : request.filters)
        if (QString refusal = addFilter(dialect, f, where, params); !refusal.isEmpty()) {
            out.refusal = refusal;
            return out;
        }
    // Thousands of rows of up to dozens of columns: read typed, column by column, without a
    // QVariant per value. Dates come as their stored text and are shown as "yyyy-MM-dd" when
    // they read as one; amounts exactly; yes/no columns as flags.
    std::vector<ColumnBatch::Column> types;
    for (const CatalogueColumn* c : shown) {
        ColumnBatch::Type t = ColumnBatch::Text;
        if (c->kind == ColumnKind::Money)
            t = ColumnBatch::Amount;
        else if (c->kind == ColumnKind::Flag || c->kind == ColumnKind::Bool)
            t = ColumnBatch::Flag;
        types.push_back({c->name, t});
    }
    types.push_back({QStringLiteral("工号"), ColumnBatch::Text});
    ColumnBatch rows(types);
    db.readBatch(
        select + reportSource(dialect.boolLiteral(true)) + where +
            QStringLiteral(" ORDER BY 职能部门new.职能部门编号, 员工档案.工号, 岗位信息new.岗位代号"),
        params, rows);
    const int n = static_cast<int>(shown.size());
    out.rows.rows.reserve(rows.rows());
    for (size_t row = 0; row < rows.rows(); ++row) {
        QStringList cells;
        cells.reserve(n);
        for (int i = 0; i < n; ++i)
            cells << cellText(rows, row, i, shown[static_cast<size_t>(i)]->kind);
        out.rows.rows.push_back(std::move(cells));
        out.rows.staffNos << rows.text(n, row);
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
