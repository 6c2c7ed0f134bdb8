/*
 * Stores, lists and removes report schemes in two tables: a header with name, scope and owner, and
 * a detail row with the columns and conditions. Methods that can refuse return the message to
 * show, and an empty text means success. Each change runs in a transaction that first takes the
 * table lock, then reads the header and checks the post's rights, and only then writes. Reading a
 * scheme to run it goes through schemeToRun, which checks that it still exists and has a known
 * column.
 */
#include "reports/builder/ReportSchemes.h"

#include "core/Db.h"
#include "core/RowCheck.h"
#include "reports/builder/CustomReport.h"
#include "reports/builder/ReportCatalogue.h"

namespace q::reports {

namespace {

// The part of a header that decides who may change the scheme: owner for a personal one, creator
// for a public one.
struct StoredHeader
{
    qint64 id = 0;
    QString scope, owner, creator;
};

// Reads the first header that matches. The condition is fixed text from the callers, and the value
// is bound as a parameter.
std::optional<StoredHeader> readHeader(Db& db, const QString& where, const QVariant& key)
{
    Query r(db, QStringLiteral("SELECT ID, 用户类型, 岗位代号, 创建岗位 FROM 自定义报表信息 WHERE ") + where,
            {key});
    if (!r.next())
        return std::nullopt;
    return StoredHeader{r.value(0).toLongLong(), r.str(1), r.str(2), r.str(3)};
}

// Why the post may not change or delete the scheme; empty when it may.
QString changeRefusal(const StoredHeader& h, const QString& post)
{
    // A public scheme belongs to the post that created it, even if an owner is still stored; any
    // other scope goes by the owner.
    if (h.scope == kPublic)
        return h.creator == post ? QString() : kNotTheCreator;
    return h.owner == post ? QString() : kOtherPostsScheme;
}

} // namespace

// Lists the post's own personal schemes and all public ones, oldest ID first.
std::vector<SchemeListItem> listSchemes(Db& db, const QString& post)
{
    std::vector<SchemeListItem> out;
    Query r(db,
            QStringLiteral("SELECT ID, 报表名称 FROM 自定义报表信息 "
                           "WHERE (用户类型 = ? AND 岗位代号 = ?) OR 用户类型 = ? ORDER BY ID"),
            {kPersonal, post, kPublic});
    while (r.next())
        out.push_back({r.value(0).toLongLong(), r.str(1)});
    return out;
}

std::optional<SchemeHeader> schemeHeader(Db& db, qint64 id)
{
    Query r(db, QStringLiteral("SELECT 用户类型, 默认启动 FROM 自定义报表信息 WHERE ID = ?"), {id});
    if (!r.next())
        return std::nullopt;
    return SchemeHeader{r.str(0), r.boolean(1)};
}

// Returns nothing when no columns were ever saved, which differs from a row with an empty list.
std::optional<SchemeColumns> schemeColumns(Db& db, qint64 id)
{
    Query r(db, QStringLiteral("SELECT 内容, 条件 FROM 自定义报表详细信息 WHERE 自定义报表ID = ?"), {id});
    if (!r.next())
        return std::nullopt;
    // "工号,姓名" gives two names. Skipping empty parts turns an empty text into an empty list instead
    // of one nameless column.
    return SchemeColumns{r.str(0).split(QLatin1Char(','), Qt::SkipEmptyParts), r.str(1)};
}

// Only personal schemes of the post count, so the default flag of a public one has no effect here.
// If several are marked, the one with the lowest ID is taken.
std::optional<SchemeColumns> defaultSchemeColumns(Db& db, const QString& post)
{
    Query r(db,
            QStringLiteral("SELECT d.内容, d.条件 FROM 自定义报表详细信息 d "
                           "INNER JOIN 自定义报表信息 h ON d.自定义报表ID = h.ID "
                           "WHERE h.用户类型 = ? AND h.默认启动 = ? AND h.岗位代号 = ? ORDER BY h.ID"),
            {kPersonal, true, post});
    if (!r.next())
        return std::nullopt;
    return SchemeColumns{r.str(0).split(QLatin1Char(','), Qt::SkipEmptyParts), r.str(1)};
}

// Checks a scheme before it is run, as another user may have deleted it since the list was read.
// The columns are filled only when the refusal is empty.
SchemeToRun schemeToRun(Db& db, qint64 id)
{
    if (!schemeHeader(db, id))
        return {kSchemeGone, {}};
    std::optional<SchemeColumns> columns = schemeColumns(db, id);
    if (!columns || !anyCatalogueColumn(columns->columns))
        return {kSchemeWithoutColumns, {}};
    return {{}, std::move(*columns)};
}

// Adds a scheme or changes the header of the one with the same name. A name not yet in the table
// is inserted whether or not the caller asked to add; `adding` only makes an existing name a
// refusal.
SchemeSaveResult saveSchemeHeader(Db& db, const SchemeSave& s, const QString& post, const QDate& today)
{
    const QString name = s.name.trimmed();
    if (name.isEmpty())
        return {};
    if (s.scope != kPersonal && s.scope != kPublic)
        return {kChooseScope};
    Transaction t(db);
    // Adders of schemes wait for each other, so that the name check below holds until commit.
    lockTableForNewCodes(db, QStringLiteral("自定义报表信息"));
    // The search covers the schemes of all posts, so a name used by another post's personal scheme
    // is taken too, although listSchemes does not show it.
    const std::optional<StoredHeader> found = readHeader(db, QStringLiteral("报表名称 = ?"), name);
    if (found && s.adding)
        return {kNameInUse};
    if (found) {
        if (QString refusal = changeRefusal(*found, post); !refusal.isEmpty())
            return {refusal};
        // A scheme made personal becomes the operator's; one made public keeps its old owner.
        const QString owner = s.scope == kPersonal ? post : found->owner;
        // The creator is not among the updated columns, so the right to change a public scheme
        // stays with the post that first saved it. An empty owner is stored as NULL.
        db.exec(
            QStringLiteral("UPDATE 自定义报表信息 SET 用户类型 = ?, 岗位代号 = ?, 默认启动 = ?, "
                           "Updatedate = ?, PositionNo = ? WHERE ID = ?"),
            {s.scope, owner.isEmpty() ? QVariant() : QVariant(owner), s.isDefault, today, post, found->id});
        t.commit();
        return {};
    }
    // A new public scheme gets no owner, only its creator; a personal one gets the post as both.
    db.exec(
        QStringLiteral("INSERT INTO 自定义报表信息 (报表名称, 用户类型, 岗位代号, 默认启动, Updatedate, "
                       "PositionNo, 创建岗位) VALUES (?, ?, ?, ?, ?, ?, ?)"),
        {name, s.scope, s.scope == kPersonal ? QVariant(post) : QVariant(), s.isDefault, today, post, post});
    t.commit();
    return {{}, true};
}

QString deleteScheme(Db& db, qint64 id, const QString& post)
{
    Transaction t(db);
    lockTableForNewCodes(db, QStringLiteral("自定义报表信息"));
    const std::optional<StoredHeader> found = readHeader(db, QStringLiteral("ID = ?"), id);
    if (!found)
        return kSchemeGone;
    if (QString refusal = changeRefusal(*found, post); !refusal.isEmpty())
        return refusal;
    // Details and header go in one transaction, so no detail row is left without its header.
    db.exec(QStringLiteral("DELETE FROM 自定义报表详细信息 WHERE 自定义报表ID = ?"), {id});
    db.exec(QStringLiteral("DELETE FROM 自定义报表信息 WHERE ID = ?"), {id});
    t.commit();
    return {};
}

QString saveSchemeColumns(Db& db, qint64 id, const QStringList& ticked,
                          const std::vector<std::pair<QString, QString>>& conditions, const QString& post,
                          const QDate& today)
{
    // Going through the catalogue puts the names in its order and drops unknown ones: 姓名, 工号 is
    // stored as "工号,姓名". No catalogue name contains a comma, so the text can be split again when
    // read.
    QStringList columns;
    for (const CatalogueColumn& c : reportCatalogue())
        if (ticked.contains(c.name))
            columns << c.name;
    const QString conditionText = storedConditionText(conditions);
    Transaction t(db);
    lockTableForNewCodes(db, QStringLiteral("自定义报表信息"));
    const std::optional<StoredHeader> found = readHeader(db, QStringLiteral("ID = ?"), id);
    if (!found)
        return kSchemeGone;
    if (QString refusal = changeRefusal(*found, post); !refusal.isEmpty())
        return refusal;
    // Delete and insert keep a single detail row per scheme, whether or not one existed. An empty
    // selection is stored too; schemeToRun then refuses to run the scheme.
    db.exec(QStringLiteral("DELETE FROM 自定义报表详细信息 WHERE 自定义报表ID = ?"), {id});
    db.exec(
        QStringLiteral("INSERT INTO 自定义报表详细信息 (自定义报表ID, 内容, 条件, updatedate, positionNo) "
                       "VALUES (?, ?, ?, ?, ?)"),
        {id, columns.join(QLatin1Char(',')), conditionText, today, post});
    t.commit();
    return {};
}

} // namespace q::reports
