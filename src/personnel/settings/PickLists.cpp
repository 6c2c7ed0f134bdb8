/*
 * Reads and maintains the entries of the pick lists, which share one table and are told apart by
 * Index_Text. The fill functions all go through eachListRow, which hands rows to a callback one at
 * a time. An entry is first read with its stamp by readPickListEntry; change and delete then
 * compare that stamp inside their own transaction before they write. Each refusal returns before
 * any statement that writes, so a refused call leaves the table as it was.
 */
#include "personnel/settings/PickLists.h"

#include "core/Db.h"

namespace q::personnel {

namespace {

RowStamp stampEntry(Db& db, qint64 id)
{
    return stampRow(db, QStringLiteral("编辑列表信息"), {QStringLiteral("ID")}, {id});
}

// The ID and the value of `column` of the rows of `table` in ID order; with a list name, only
// those of that list (Index_Text); a row without a value ends the reading with DbError.
void eachListRow(Db& db, const QString& table, const QString& column, const QString* listName,
                 const std::function<void(qint64 id, const QString& value)>& each)
{
    // Identifiers cannot be bound as parameters, so table and column go into the SQL text and must
    // never come from input; the list name is bound.
    QString sql = QStringLiteral("SELECT ID, %1 FROM %2").arg(column, table);
    std::vector<QVariant> params;
    if (listName) {
        sql += QStringLiteral(" WHERE Index_Text = ?");
        params.emplace_back(*listName);
    }
    Query q(db, sql + QStringLiteral(" ORDER BY ID"), params);
    while (q.next()) {
        if (q.isNull(1))
            throw DbError(94, QStringLiteral("无效使用 Null"));
        each(q.value(0).toLongLong(), q.str(1));
    }
}

// The refusal of a value before it is written, inside the caller's transaction.
QString checkValue(Db& db, const QString& key, const QString& value)
{
    // Expects the value already trimmed: an entry of blanks arrives here as an empty string and is
    // refused.
    if (value.isEmpty())
        return kPickListValueEmpty;
    // No exceptId is passed, so in a change the entry's own text counts as well: saving 汉族 over 汉族
    // is refused as already existing.
    if (pickListHolds(db, key, value))
        return kPickListValueExists;
    return {};
}

} // namespace

const std::vector<PickListTab>& pickLists()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const std::vector<PickListTab> lists = [] {
        // Caption first, then key. They differ for 文化程度, 外语水平 and 证书. Stored entries carry the
        // key, so changing one here would leave its existing entries out of the tab.
        const char* const pairs[][2] = {
            {"籍贯", "籍贯"},         {"民族", "民族"},         {"文化程度", "学历"},
            {"职称", "职称"},         {"政治面貌", "政治面貌"}, {"外语水平", "语言能力"},
            {"技术能级", "技术能级"}, {"工种", "工种"},         {"合同类型", "合同类型"},
            {"证书", "操作证"},       {"血型", "血型"},         {"离职类别", "离职类别"},
            {"宗教信仰", "宗教信仰"}, {"户口类型", "户口类型"},
        };
        std::vector<PickListTab> out;
        // fromUtf8 requires the narrow literals above to be compiled as UTF-8; otherwise captions
        // and keys would come out garbled.
        for (const auto& p : pairs)
            out.push_back({QString::fromUtf8(p[0]), QString::fromUtf8(p[1])});
        return out;
    }();
    return lists;
}

void FillPickList(Db& db, const QString& key, const std::function<void(qint64 id, const QString& value)>& each)
{
    eachListRow(db, kPickListTable, kPickListText, &key, each);
}

void FillListFromTable(Db& db, const QString& table, const QString& column, const QString& listName,
                       const std::function<void(const QString& value)>& each)
{
    // An empty list name becomes a null pointer, which leaves out the WHERE clause and so reads
    // every row.
    eachListRow(db, table, column, listName.isEmpty() ? nullptr : &listName,
                [&](qint64, const QString& value) { each(value); });
}

QStringList FillListFromTable(Db& db, const QString& table, const QString& column, const QString& listName)
{
    QStringList out;
    // If a row without a value throws, the values gathered so far are lost with out; the caller
    // gets the whole list or the exception.
    FillListFromTable(db, table, column, listName, [&](const QString& value) { out << value; });
    return out;
}

bool pickListHolds(Db& db, const QString& key, const QString& value, qint64 exceptId)
{
    QString sql = QStringLiteral("SELECT 1 FROM 编辑列表信息 WHERE Index_Text = ? AND NewAdd_Text = ?");
    std::vector<QVariant> params{key, value};
    // With exceptId 7 the query gains AND ID <> 7, so entry 7 does not count as a duplicate of
    // itself.
    if (exceptId != 0) {
        sql += QStringLiteral(" AND ID <> ?");
        params.emplace_back(QVariant::fromValue<qlonglong>(exceptId));
    }
    return db.exists(sql, params);
}

std::optional<PickListEntry> readPickListEntry(Db& db, qint64 id)
{
    // Stamped before it is read: a change in between makes a later save refuse, never slip by.
    PickListEntry e;
    e.id = id;
    e.stamp = stampEntry(db, id);
    const QVariant v = db.scalar(QStringLiteral("SELECT NewAdd_Text FROM 编辑列表信息 WHERE ID = ?"), {id});
    if (!v.isValid())
        return std::nullopt;
    e.value = v.toString();
    return e;
}

QString addPickListEntry(Db& db, const QString& key, const QString& value)
{
    // Trimmed before the check, so that the text compared is the text stored: 汉族 with blanks
    // around it counts as 汉族.
    const QString v = value.trimmed();
    Transaction t(db);
    if (QString refusal = checkValue(db, key, v); !refusal.isEmpty())
        return refusal;
    db.exec(QStringLiteral("INSERT INTO 编辑列表信息 (NewAdd_Text, Index_Text) VALUES (?, ?)"), {v, key});
    t.commit();
    return {};
}

QString changePickListEntry(Db& db, const PickListEntry* loaded, const QString& key, const QString& value)
{
    const QString v = value.trimmed();
    Transaction t(db);
    if (QString refusal = checkValue(db, key, v); !refusal.isEmpty())
        return refusal;
    // Must stay ahead of the stamp check, which reads through loaded.
    if (!loaded)
        return kPickListNothingSelected;
    if (QString refusal = checkEditedRowUnchanged(db, loaded->stamp); !refusal.isEmpty())
        return refusal;
    db.exec(QStringLiteral("UPDATE 编辑列表信息 SET NewAdd_Text = ?, Index_Text = ? WHERE ID = ?"),
            {v, key, loaded->id});
    t.commit();
    return {};
}

QString deletePickListEntry(Db& db, const PickListEntry& loaded)
{
    Transaction t(db);
    // Checked in the same transaction as the DELETE, with the stamp taken when the entry was read,
    // so that an entry someone has since rewritten is not removed unseen.
    if (QString refusal = checkEditedRowUnchanged(db, loaded.stamp); !refusal.isEmpty())
        return refusal;
    db.exec(QStringLiteral("DELETE FROM 编辑列表信息 WHERE ID = ?"), {loaded.id});
    t.commit();
    return {};
}

} // namespace q::personnel
