#include "organisation/PostEnquiry.h"

#include "core/Codes.h"
#include "core/ColumnBatch.h"
#include "core/Dates.h"
#include "organisation/PostHoldings.h"
#include "organisation/PostRules.h"
#include "shell/SpecialRights.h"

#include <algorithm>
#include <numeric>

namespace q::organisation::enquiry {

namespace {

// Every active post with a post category in a department with a department category, joined
// to its holdings held on the day and to their holders' records, with the holder the post's
// column names last (departmentListing keeps his row where an older database left two holdings
// open); binds listingValues(day) where it stands. A post held by nobody that day shows the
// holder its column names only where he never held it from a known day (a holder named without
// a period, as an older database keeps him): a holder the column names for a move or a leaving
// dated ahead is not shown before its day, nor after it. The holdings are joined by the post
// alone, so that both backends find the posts nobody holds by one pass over each table.
QString listing()
{
    return QStringLiteral(
               "SELECT 职能部门new.职能部门名称, 职能部门new.职能部门编号, 岗位信息new.岗位代号, "
               "岗位信息new.岗位名称,"
               " 职能部门类别.部门类别代号, 职能部门类别.部门类别名称, 岗位类别.岗位类别名称, 员工档案.工号, "
               "员工档案.姓名,"
               " H.主要岗位, H.入岗日期, 岗位信息new.主要职责, 岗位类别.岗位类别编号, 岗位信息new.工号"
               " FROM 岗位信息new"
               " INNER JOIN 岗位类别 ON 岗位类别.岗位类别编号 = 岗位信息new.岗位类别代号"
               " INNER JOIN 职能部门new ON 岗位信息new.职能部门代号 = 职能部门new.职能部门编号"
               " INNER JOIN 职能部门类别 ON 职能部门类别.部门类别代号 = 职能部门new.职能部门类别代号"
               " LEFT JOIN %1 H ON H.岗位代号 = 岗位信息new.岗位代号"
               " LEFT JOIN 员工档案 ON 员工档案.工号 = COALESCE(H.员工代号, CASE WHEN 岗位信息new.工号 IS NOT"
               " NULL AND NOT EXISTS (SELECT 1 FROM %2 K WHERE K.岗位代号 = 岗位信息new.岗位代号 AND"
               " K.员工代号 = 岗位信息new.工号 AND K.入岗日期 IS NOT NULL) THEN 岗位信息new.工号 END)")
        .arg(q::organisation::postHoldingsOn(), q::organisation::postHoldings());
}

std::vector<QVariant> listingValues(const QDate& day)
{
    return q::organisation::heldOnValues(day);
}

QStringList listingRow(const Query& r)
{
    const bool holderKnown = !r.isNull(7);
    QString mainPost = QStringLiteral("未知");
    if (holderKnown)
        mainPost = r.boolean(9) ? QStringLiteral("主要") : QStringLiteral("兼职");
    return {r.str(5),
            r.str(0),
            r.str(6),
            r.str(3),
            r.isNull(8) ? kNoHolder : r.str(8),
            organisation::posts::chineseDate(r.date(10)),
            r.str(11),
            mainPost,
            r.str(1),
            r.str(2),
            r.str(7)};
}

// The listing's columns read as a batch, for the lists of thousands of posts.
ColumnBatch listingBatch()
{
    using C = ColumnBatch;
    auto text = [](const char* name) { return C::Column{QString::fromUtf8(name), C::Text}; };
    return C({text("职能部门名称"),
              text("职能部门编号"),
              text("岗位代号"),
              text("岗位名称"),
              text("部门类别代号"),
              text("部门类别名称"),
              text("岗位类别名称"),
              text("工号"),
              text("姓名"),
              {QStringLiteral("主要岗位"), C::Flag},
              {QStringLiteral("入岗日期"), C::Day},
              text("主要职责"),
              text("岗位类别编号"),
              text("工号")});
}

// listingRow of a batch's row, its texts taken out of the batch: the thousands of rows of a
// company's list are made without touching each text's shared count again.
QStringList takeListingRow(ColumnBatch& b, size_t i)
{
    QString mainPost = QStringLiteral("未知");
    if (!b.isNull(7, i))
        mainPost = b.number(9, i) != 0 ? QStringLiteral("主要") : QStringLiteral("兼职");
    QStringList row;
    row.reserve(11);
    for (const int c : {5, 0, 6, 3})
        row.append(b.takeText(c, i));
    row.append(b.isNull(8, i) ? kNoHolder : b.takeText(8, i));
    row.append(organisation::posts::chineseDate(b.isNull(10, i) ? QDate() : b.date(10, i)));
    row.append(b.takeText(11, i));
    row.append(std::move(mainPost));
    for (const int c : {1, 2, 7})
        row.append(b.takeText(c, i));
    return row;
}

// The rows of a listing in order, one a post: of two holdings an older database left open on one
// post, the row of the holder its column names, or both where it names neither.
std::vector<QStringList> readListing(Query& r)
{
    struct Read
    {
        QStringList row;
        QString post;
        bool named;
    };
    std::vector<Read> read;
    while (r.next())
        read.push_back({listingRow(r), r.str(2), !r.isNull(7) && r.str(7) == r.str(13)});
    std::vector<QStringList> out;
    for (size_t i = 0; i < read.size(); ++i) {
        const bool namedBeside = std::any_of(
            read.begin(), read.end(), [&](const Read& x) { return x.post == read[i].post && x.named; });
        if (read[i].named || !namedBeside)
            out.push_back(std::move(read[i].row));
    }
    return out;
}

QString plainDate(const QDate& d)
{
    return d.isValid() ? isoDate(d) : QString();
}

} // namespace

std::vector<QStringList> departmentListing(const QString& deptCode, Db& db)
{
    const Dialect d = db.dialect();
    std::vector<QVariant> values = listingValues(QDate::currentDate());
    values.push_back(deptCode);
    Query r(db,
            listing() +
                QStringLiteral(" WHERE 岗位信息new.终止日期 IS NULL"
                               " AND 职能部门new.职能部门编号 = ? ORDER BY ") +
                d.length(QStringLiteral("岗位类别.岗位类别编号")) +
                QStringLiteral(", 岗位类别.岗位类别编号, ") +
                d.orderNullsFirst(QStringLiteral("岗位信息new.岗位名称")) + QStringLiteral(", ") +
                d.length(QStringLiteral("岗位信息new.岗位代号")) + QStringLiteral(", 岗位信息new.岗位代号"),
            values);
    return readListing(r);
}

std::vector<QStringList> companyVacancies(Db& db)
{
    // The rows are put in order here rather than by the server: sorting every vacant post of
    // the company on nine keys cost PostgreSQL more than finding them (it compares texts
    // through the locale), while both backends return them unsorted at the same speed.
    // A vacant post is one nobody holds today, or one whose holding lacks an entry date (as an
    // older database keeps some). Asked as one condition on the outer join, PostgreSQL took the
    // share of missing entry dates among the periods (none) for the share of vacant posts and
    // joined the thousands of rows one by one; asked in two parts both backends plan each part
    // well (the second is found from the few periods without an entry date).
    std::vector<QVariant> values = listingValues(QDate::currentDate());
    const std::vector<QVariant> again = values;
    values.insert(values.end(), again.begin(), again.end());
    ColumnBatch b = listingBatch();
    db.readBatch(
        listing() +
            QStringLiteral(" WHERE 岗位信息new.终止日期 IS NULL AND H.岗位代号 IS NULL"
                           " UNION ALL ") +
            listing() +
            QStringLiteral(
                " WHERE 岗位信息new.岗位代号 IN (SELECT U.岗位代号 FROM %1 U WHERE U.入岗日期 IS NULL)"
                " AND 岗位信息new.终止日期 IS NULL AND H.ID IS NOT NULL"
                " AND H.入岗日期 IS NULL")
                .arg(q::organisation::postHoldings()),
        values, b);
    // The rows are put in order by their place in the batch, read where they are kept: no key
    // of its own is made for each of thousands of rows, nor moved about by the sort.
    std::vector<size_t> order(b.rows());
    std::iota(order.begin(), order.end(), size_t{0});
    // Codes by length, then text; names as text with Null first.
    std::stable_sort(order.begin(), order.end(), [&](size_t x, size_t y) {
        for (const int code : {4, 1, 12})
            if (const QString &a = b.text(code, x), &c = b.text(code, y); a != c)
                return codeLess(a, c);
        if (b.isNull(3, x) != b.isNull(3, y))
            return b.isNull(3, x);
        if (const QString &a = b.text(3, x), &c = b.text(3, y); !b.isNull(3, x) && a != c)
            return a < c;
        return codeLess(b.text(2, x), b.text(2, y));
    });
    std::vector<QStringList> out;
    out.reserve(order.size());
    for (const size_t i : order)
        out.push_back(takeListingRow(b, i));
    return out;
}

std::vector<QStringList> vacantRows(const std::vector<QStringList>& listing)
{
    std::vector<QStringList> out;
    for (const QStringList& row : listing)
        if (!row.isEmpty() && row.last().isEmpty())
            out.push_back(row);
    return out;
}

std::vector<QStringList> holderHistory(const QString& postCode, Db& db)
{
    const Dialect d = db.dialect();
    Query r(
        db,
        QStringLiteral("SELECT 职能部门new.职能部门名称, 岗位信息new.岗位名称, 员工档案.工号, 员工档案.姓名,"
                       " H.入岗日期, H.主要岗位, H.离岗日期, H.离岗说明"
                       " FROM 岗位信息new"
                       " INNER JOIN 职能部门new ON 岗位信息new.职能部门代号 = 职能部门new.职能部门编号"
                       " INNER JOIN %1 H ON 岗位信息new.岗位代号 = H.岗位代号"
                       " INNER JOIN 员工档案 ON H.员工代号 = 员工档案.工号"
                       " WHERE H.岗位代号 = ? ORDER BY ")
                .arg(q::organisation::postHoldings()) +
            d.orderNullsFirst(QStringLiteral("H.入岗日期")) + QStringLiteral(", H.ID"),
        {postCode});
    std::vector<QStringList> out;
    while (r.next()) {
        // Only a part-time mark reads as part-time; anything else is the main post.
        const bool partTime = !r.isNull(5) && !r.boolean(5);
        out.push_back({r.str(0), r.str(1), r.str(2), r.str(3), plainDate(r.date(4)),
                       partTime ? QStringLiteral("兼职") : QStringLiteral("主要"), plainDate(r.date(6)),
                       r.str(7)});
    }
    return out;
}

bool hasFullScope(Db& db, const LoginContext& who)
{
    return shell::holdsSpecialRight(db, who, QStringLiteral("人事"), shell::SpecialRightScope::DepartmentOnly);
}

bool inOwnBranch(const QString& nodeKey, const QString& operatorDeptCode,
                 const std::function<QString(const QString&)>& parentKeyOf)
{
    const QString own = QLatin1Char('$') + operatorDeptCode;
    QString key = nodeKey;
    // A tree has no cycles; the bound only guards against a faulty parent function.
    for (int guard = 0; !key.isEmpty() && guard < 100000; ++guard) {
        if (key == own)
            return true;
        key = parentKeyOf(key);
    }
    return false;
}

void sortRows(std::vector<QStringList>& rows, int column, bool descending)
{
    struct Key
    {
        bool numeric;
        double number;
        QString text;
    };
    auto keyOf = [column](const QStringList& row) {
        Key k{false, 0.0, column < row.size() ? row.at(column) : QString()};
        const QString t = k.text.trimmed();
        if (!t.isEmpty())
            k.number = t.toDouble(&k.numeric);
        return k;
    };
    // Numbers compare as numbers, texts as texts; numbers come before texts.
    auto less = [](const Key& a, const Key& b) {
        if (a.numeric != b.numeric)
            return a.numeric;
        if (a.numeric)
            return a.number < b.number;
        return QString::compare(a.text, b.text) < 0;
    };
    std::vector<std::pair<Key, QStringList>> keyed;
    keyed.reserve(rows.size());
    for (QStringList& r : rows)
        keyed.emplace_back(keyOf(r), std::move(r));
    std::stable_sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) {
        return descending ? less(b.first, a.first) : less(a.first, b.first);
    });
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i] = std::move(keyed[i].second);
}

QString withoutSortMarker(const QString& heading)
{
    if (heading.startsWith(kSortedAscending) || heading.startsWith(kSortedDescending))
        return heading.mid(1);
    return heading;
}

} // namespace q::organisation::enquiry
