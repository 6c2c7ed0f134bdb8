/*
 * Loading reads the heads first and then fills each one from the two child tables as lines of
 * text. Saving checks the input, settles the head and its number inside a transaction, then reads
 * the child lines afresh and writes only the differences that compareLines finds. The text of a
 * line decides whether a child row stays, so reading, comparing and inserting have to agree on its
 * form. Deleting looks up the number before the head goes, because the child rows carry the number
 * and not the head's ID.
 */
#include "payroll/finance/AccountMappingRules.h"

#include "core/RowCheck.h"

namespace q::payroll {

namespace {

// Takes CR LF pairs out of stored names, since the window shows one row as one line and joins the
// lines with line breaks.
QString withoutLineBreaks(QString s)
{
    return s.remove(QStringLiteral("\r\n"));
}

struct StoredLine
{
    qint64 id;
    QString line;
};

// The ID settles the order of rows with the same code: of two equal lines the one with the lower
// ID comes first and is the one compareLines keeps.
std::vector<StoredLine> storedItems(Db& db, const QString& number)
{
    Query r(db,
            QStringLiteral("SELECT ID, 工资项目编号, 工资项目 FROM 工资项目对应财务科目 WHERE 编号 = ? "
                           "ORDER BY 工资项目编号, ID"),
            {number});
    std::vector<StoredLine> out;
    while (r.next())
        out.push_back(
            {r.value(0).toLongLong(), codeAndName(withoutLineBreaks(r.str(1)), withoutLineBreaks(r.str(2)))});
    return out;
}

std::vector<StoredLine> storedCategories(Db& db, const QString& number)
{
    Query r(db, QStringLiteral("SELECT ID, 员工类别 FROM 工资项目对应员工 WHERE 编号 = ? ORDER BY ID"),
            {number});
    std::vector<StoredLine> out;
    while (r.next())
        out.push_back({r.value(0).toLongLong(), withoutLineBreaks(r.str(1))});
    return out;
}

// Each listed line keeps the first stored row of the same text; stored rows kept by no line
// are returned to be deleted, lines without a row to be added.
void compareLines(const std::vector<StoredLine>& stored, const QStringList& lines, std::vector<qint64>& gone,
                  QStringList& added)
{
    // With stored A (ID 1), B (2), A (3) and the lines A, C: A keeps row 1, C is added, and 2 and
    // 3 are gone. If A were listed twice, row 3 would be kept too, because a row already kept
    // cannot match again.
    std::vector<bool> kept(stored.size(), false);
    for (const QString& line : lines) {
        bool found = false;
        for (size_t i = 0; i < stored.size() && !found; ++i) {
            if (!kept[i] && stored[i].line == line) {
                kept[i] = true;
                found = true;
            }
        }
        if (!found)
            added << line;
    }
    for (size_t i = 0; i < stored.size(); ++i)
        if (!kept[i])
            gone.push_back(stored[i].id);
}

QString tooLong(const QString& what, int n)
{
    return QStringLiteral("%1不能超过%2个字符").arg(what).arg(n);
}

} // namespace

QString mappingNumber(int serial)
{
    return QStringLiteral("%1").arg(serial, 6, 10, QLatin1Char('0'));
}

std::vector<AccountMapping> loadAccountMappings(Db& db)
{
    std::vector<AccountMapping> out;
    {
        // The inner block ends the head query before the queries for the child rows start.
        Query r(db, QStringLiteral("SELECT ID, 编号, 说明, 财务科目编号, 财务科目, 岗位属性, 岗位属性名称"
                                   " FROM 工资项目对应财务科目索引 ORDER BY 编号"));
        while (r.next()) {
            AccountMapping m;
            m.id = r.value(0).toLongLong();
            m.number = r.str(1);
            m.note = r.str(2);
            m.account = {r.str(3), r.str(4)};
            m.postAttribute = {r.str(5), r.str(6)};
            out.push_back(m);
        }
    }
    for (AccountMapping& m : out) {
        for (const StoredLine& l : storedItems(db, m.number))
            m.items << l.line;
        for (const StoredLine& l : storedCategories(db, m.number))
            m.categories << l.line;
    }
    return out;
}

MappingSaved saveAccountMapping(Db& db, const AccountMapping& m)
{
    MappingSaved out;
    out.mapping = m;
    // The first failed check decides the refusal, and all of them run before the transaction
    // opens, so a refused input touches no table.
    if (m.account.code.isEmpty())
        out.refusal = kEnterAccount;
    else if (m.items.isEmpty())
        out.refusal = kEnterItems;
    else if (m.postAttribute.code.isEmpty())
        out.refusal = kEnterPostAttribute;
    else if (m.categories.isEmpty())
        out.refusal = kEnterCategories;
    else if (m.note.size() > 255)
        out.refusal = tooLong(QStringLiteral("说明"), 255);
    if (!out.refusal.isEmpty())
        return out;

    Transaction t(db);
    const QString head = QStringLiteral("工资项目对应财务科目索引");
    if (m.id == 0) {
        lockTableForNewCodes(db, head);
        // On an empty table MAX is null, which toInt turns into 0, so the first serial is 1. The
        // maximum is read after the lock call, since two saves that read the same maximum would
        // arrive at the same number.
        int serial =
            db.scalar(QStringLiteral("SELECT MAX(流水号) FROM 工资项目对应财务科目索引")).toInt() + 1;
        // A number can be taken although no row has its serial: with a maximum of 7 and "000008"
        // in use, the new head gets "000009" and serial 9.
        while (db.exists(QStringLiteral("SELECT 1 FROM 工资项目对应财务科目索引 WHERE 编号 = ?"),
                         {mappingNumber(serial)}))
            ++serial;
        out.mapping.number = mappingNumber(serial);
        out.mapping.id = db.insertReturningId(
            QStringLiteral(
                "INSERT INTO 工资项目对应财务科目索引 (编号, 说明, 财务科目编号, 财务科目, 岗位属性,"
                " 岗位属性名称, 流水号) VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {out.mapping.number, m.note, m.account.code, m.account.name, m.postAttribute.code,
             m.postAttribute.name, serial});
    } else {
        Query r(db,
                QStringLiteral("SELECT 编号 FROM 工资项目对应财务科目索引 WHERE ID = ?") +
                    db.dialect().forUpdate(),
                {m.id});
        if (!r.next()) {
            out.refusal = kMappingGone;
            return out;
        }
        out.mapping.number = r.str(0); // a stored head keeps its number for life
        db.exec(QStringLiteral("UPDATE 工资项目对应财务科目索引 SET 说明 = ?, 财务科目编号 = ?, 财务科目 = ?,"
                               " 岗位属性 = ?, 岗位属性名称 = ? WHERE ID = ?"),
                {m.note, m.account.code, m.account.name, m.postAttribute.code, m.postAttribute.name, m.id});
    }
    // Both branches above have set this number; the one in m is not used, so a caller may leave it
    // empty.
    const QString& number = out.mapping.number;
    // The rows are compared with what the database holds now, not with what the window loaded.
    std::vector<qint64> gone;
    QStringList added;
    compareLines(storedCategories(db, number), m.categories, gone, added);
    for (qint64 id : gone)
        db.exec(QStringLiteral("DELETE FROM 工资项目对应员工 WHERE ID = ?"), {id});
    for (const QString& c : added)
        db.exec(QStringLiteral("INSERT INTO 工资项目对应员工 (编号, 员工类别) VALUES (?, ?)"), {number, c});
    // compareLines only appends. Without clearing, the category IDs would be deleted from the item
    // table as well, and the new categories inserted as items.
    gone.clear();
    added.clear();
    compareLines(storedItems(db, number), m.items, gone, added);
    for (qint64 id : gone)
        db.exec(QStringLiteral("DELETE FROM 工资项目对应财务科目 WHERE ID = ?"), {id});
    // storedItems joins the two columns again with codeAndName. The result must equal the line
    // listed here, or the next save would delete the row and insert it anew.
    for (const QString& line : added)
        db.exec(QStringLiteral(
                    "INSERT INTO 工资项目对应财务科目 (编号, 工资项目编号, 工资项目) VALUES (?, ?, ?)"),
                {number, codeOf(line), nameOf(line)});
    t.commit();
    return out;
}

void deleteAccountMapping(Db& db, qint64 id)
{
    Transaction t(db);
    // An unknown ID gives an empty number. The child deletes are then skipped, as they would
    // otherwise address rows whose number is empty.
    const QString number =
        db.scalar(QStringLiteral("SELECT 编号 FROM 工资项目对应财务科目索引 WHERE ID = ?"), {id}).toString();
    db.exec(QStringLiteral("DELETE FROM 工资项目对应财务科目索引 WHERE ID = ?"), {id});
    if (!number.isEmpty()) {
        db.exec(QStringLiteral("DELETE FROM 工资项目对应财务科目 WHERE 编号 = ?"), {number});
        db.exec(QStringLiteral("DELETE FROM 工资项目对应员工 WHERE 编号 = ?"), {number});
    }
    t.commit();
}

} // namespace q::payroll
