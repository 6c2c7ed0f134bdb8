/*
 * Reads and writes the attendance items, their categories and the single cut-off day. A caller
 * stamps a row when showing it and hands that stamp back on saving. Changes to items and
 * categories compare the typed code with the stamp, then check the row inside the transaction
 * before updating. Adds take a table lock before looking for a duplicate, so check and insert
 * belong together. A refusal returns its message before commit() is reached.
 */
#include "attendance/items/AttendanceItemRules.h"

#include "attendance/setup/SheetDays.h"
#include "core/Codes.h"

namespace q::attendance {

namespace {

const QString kItemTable = QStringLiteral("考勤项目");
const QString kCategoryTable = QStringLiteral("考勤类别");
const QString kCutOffTable = QStringLiteral("考勤截止日期设置");

// Fields are taken by position, so this order has to match both kItemColumns and the member order
// of AttendanceItem. Moving a column in one place alone would silently swap values, since all five
// are strings.
AttendanceItem itemOf(const Query& q)
{
    return {q.str(0), q.str(1), q.str(2), q.str(3), q.str(4)};
}

// Positions follow kCategoryColumns. The last two columns are numbers in the database: 0 reads as
// false, any other value as true, and saves write 1 or 0.
AttendanceCategory categoryOf(const Query& q)
{
    return {q.str(0), q.str(1), q.str(2), q.integer(3) != 0, q.integer(4) != 0};
}

const QString kItemColumns = QStringLiteral("考勤项目编号, 考勤项目, 考勤方式, 考勤类别, 备注");
const QString kCategoryColumns = QStringLiteral("考勤类别编号, 类别, 备注, 扣减, 调休单");

// True only when the stamp belongs to the code now in the box. With A1 loaded and A2 typed the
// result is false, and the change functions then write nothing.
bool sameKey(const RowStamp& loaded, const QString& code)
{
    // A stamp of the code that found no row is a row shown and then deleted: the change goes
    // on to be refused as deleted, not skipped as if nothing were shown.
    return !loaded.isNull() && !loaded.keyValues.empty() && loaded.keyValues.front().toString() == code;
}

} // namespace

std::vector<AttendanceCategory> attendanceCategories(Db& db)
{
    std::vector<AttendanceCategory> out;
    Query q(db, QStringLiteral("SELECT %1 FROM 考勤类别 ORDER BY 考勤类别编号").arg(kCategoryColumns));
    while (q.next())
        out.push_back(categoryOf(q));
    return out;
}

std::vector<AttendanceItem> attendanceItems(Db& db)
{
    std::vector<AttendanceItem> out;
    Query q(db, QStringLiteral("SELECT %1 FROM 考勤项目 ORDER BY 考勤项目编号").arg(kItemColumns));
    while (q.next())
        out.push_back(itemOf(q));
    return out;
}

std::optional<AttendanceItem> readAttendanceItem(Db& db, const QString& code)
{
    Query q(db, QStringLiteral("SELECT %1 FROM 考勤项目 WHERE 考勤项目编号 = ?").arg(kItemColumns), {code});
    if (!q.next())
        return std::nullopt;
    return itemOf(q);
}

std::optional<AttendanceCategory> readAttendanceCategory(Db& db, const QString& code)
{
    Query q(db, QStringLiteral("SELECT %1 FROM 考勤类别 WHERE 考勤类别编号 = ?").arg(kCategoryColumns),
            {code});
    if (!q.next())
        return std::nullopt;
    return categoryOf(q);
}

RowStamp stampAttendanceItem(Db& db, const QString& code)
{
    return stampRow(db, kItemTable, {QStringLiteral("考勤项目编号")}, {code});
}

RowStamp stampAttendanceCategory(Db& db, const QString& code)
{
    return stampRow(db, kCategoryTable, {QStringLiteral("考勤类别编号")}, {code});
}

// The first failing check decides the message. Only the code is trimmed, so a code of blanks
// counts as empty while a name of blanks passes.
QString checkAttendanceItem(const AttendanceItem& item)
{
    if (item.code.trimmed().isEmpty())
        return kItemCodeEmpty;
    if (item.name.isEmpty())
        return kItemNameEmpty;
    if (item.unit.isEmpty())
        return kItemUnitEmpty;
    if (item.category.isEmpty())
        return kItemCategoryEmpty;
    return {};
}

// The cheap checks and typedCode() come before the transaction, so the table lock is held only for
// the duplicate check and the insert. The code stored is the one typedCode() returned.
ItemSave addAttendanceItem(Db& db, const AttendanceItem& item)
{
    if (QString r = checkAttendanceItem(item); !r.isEmpty())
        return {r};
    const TypedCode code = typedCode(
        db, item.code, {QStringLiteral("考勤项目编号"), kItemTable, QStringLiteral("考勤项目编号")});
    if (!code.ok())
        return {code.refusal};
    Transaction t(db);
    lockTableForNewCodes(db, kItemTable); // two users adding the same code: the second is told
    if (db.exists(QStringLiteral("SELECT 1 FROM 考勤项目 WHERE 考勤项目编号 = ?"), {code.code}))
        return {kItemCodeTaken};
    db.exec(QStringLiteral("INSERT INTO 考勤项目 (考勤项目编号, 考勤项目, 考勤方式, 考勤类别, 备注) "
                           "VALUES (?, ?, ?, ?, ?)"),
            {code.code, item.name, item.unit, item.category, nullIfEmpty(item.notes)});
    t.commit();
    return {{}, true};
}

// There are three outcomes: a refusal text, an empty refusal with stored false when nothing was
// there to change, and stored true after the update.
ItemSave changeAttendanceItem(Db& db, const AttendanceItem& item, const RowStamp& loaded)
{
    if (QString r = checkAttendanceItem(item); !r.isEmpty())
        return {r};
    if (!sameKey(loaded, item.code))
        return {}; // no row shown: nothing to change
    Transaction t(db);
    // Checked within the same transaction as the update, so that the comparison and the write
    // belong to one unit of work.
    if (QString r = checkEditedRowUnchanged(db, loaded); !r.isEmpty())
        return {r};
    db.exec(QStringLiteral("UPDATE 考勤项目 SET 考勤项目 = ?, 考勤方式 = ?, 考勤类别 = ?, 备注 = ? "
                           "WHERE 考勤项目编号 = ?"),
            {item.name, item.unit, item.category, nullIfEmpty(item.notes), item.code});
    t.commit();
    return {{}, true};
}

int deleteAttendanceItem(Db& db, const QString& code)
{
    return db.exec(QStringLiteral("DELETE FROM 考勤项目 WHERE 考勤项目编号 = ?"), {code});
}

// A missing code and a missing name share one message, unlike the separate texts for items.
ItemSave addAttendanceCategory(Db& db, const AttendanceCategory& c)
{
    if (c.code.trimmed().isEmpty() || c.name.isEmpty())
        return {kCategoryEmpty};
    const TypedCode code = typedCode(
        db, c.code, {QStringLiteral("考勤类别编号"), kCategoryTable, QStringLiteral("考勤类别编号")});
    if (!code.ok())
        return {code.refusal};
    Transaction t(db);
    lockTableForNewCodes(db, kCategoryTable);
    if (db.exists(QStringLiteral("SELECT 1 FROM 考勤类别 WHERE 考勤类别编号 = ?"), {code.code}))
        return {categoryCodeTaken(code.code)};
    db.exec(QStringLiteral(
                "INSERT INTO 考勤类别 (考勤类别编号, 类别, 备注, 扣减, 调休单) VALUES (?, ?, ?, ?, ?)"),
            {code.code, c.name, nullIfEmpty(c.notes), c.deduct ? 1 : 0, c.voucher ? 1 : 0});
    t.commit();
    return {{}, true};
}

// Follows the same steps as changeAttendanceItem(). The code only selects the row and is not among
// the columns updated, so items that name this category keep their link.
ItemSave changeAttendanceCategory(Db& db, const AttendanceCategory& c, const RowStamp& loaded)
{
    if (c.code.isEmpty() || c.name.isEmpty())
        return {kCategoryEmpty};
    if (!sameKey(loaded, c.code))
        return {};
    Transaction t(db);
    if (QString r = checkEditedRowUnchanged(db, loaded); !r.isEmpty())
        return {r};
    db.exec(
        QStringLiteral("UPDATE 考勤类别 SET 类别 = ?, 备注 = ?, 扣减 = ?, 调休单 = ? WHERE 考勤类别编号 = ?"),
        {c.name, nullIfEmpty(c.notes), c.deduct ? 1 : 0, c.voucher ? 1 : 0, c.code});
    t.commit();
    return {{}, true};
}

// Items refer to a category by its code, so the code drives the check and the delete; the name
// serves only for the refusal text.
QString deleteAttendanceCategory(Db& db, const QString& code, const QString& name)
{
    Transaction t(db);
    // Items are added under the same lock, so none can slip in between the count and the delete.
    lockTableForNewCodes(db, kItemTable);
    if (db.exists(QStringLiteral("SELECT 1 FROM 考勤项目 WHERE 考勤类别 = ?"), {code}))
        return categoryInUse(name);
    db.exec(QStringLiteral("DELETE FROM 考勤类别 WHERE 考勤类别编号 = ?"), {code});
    t.commit();
    return {};
}

// Takes the row with the lowest ID, the same one that stampCutOffDay() and saveCutOffDay() pick
// with MIN(ID). A missing row or a Null becomes 0 through toInt().
int readCutOffDay(Db& db)
{
    return db.scalar(QStringLiteral("SELECT 日期 FROM 考勤截止日期设置 ORDER BY ID")).toInt();
}

RowStamp stampCutOffDay(Db& db)
{
    const QVariant id = db.scalar(QStringLiteral("SELECT MIN(ID) FROM 考勤截止日期设置"));
    // With an empty table the stamp is taken for ID 0, so it records that no row was there.
    // saveCutOffDay() relies on this to tell a first save from a change.
    return stampRow(db, kCutOffTable, {QStringLiteral("ID")}, {id.isNull() ? QVariant(0) : id});
}

QString saveCutOffDay(Db& db, int day, const RowStamp& loaded, const QDate& today)
{
    // Both ends are allowed: 0 and 31 pass, -1 and 32 are refused.
    if (day < 0 || day > 31)
        return kCutOffOutOfRange;
    Transaction t(db);
    lockTableForNewCodes(db, kCutOffTable); // the first save of two users adds one row only
    if (QString r = checkRowUnchanged(db, loaded); !r.isEmpty())
        return r;
    std::vector<qint64> types;
    for (Query q(db, QStringLiteral("SELECT 考勤ID FROM 考勤部门设置 ORDER BY 考勤ID")); q.next();)
        types.push_back(q.value(0).toLongLong());
    // Has to run before the new day is written below, while the table still holds the old one.
    keepCutOffDaysBeforeChange(db, types, true, day, today);
    const QVariant id = db.scalar(QStringLiteral("SELECT MIN(ID) FROM 考勤截止日期设置"));
    // The ID is read again under the lock. No row means this is the first save; a row that exists
    // although the stamp saw none came from somebody else.
    if (id.isNull()) {
        db.exec(QStringLiteral("INSERT INTO 考勤截止日期设置 (日期) VALUES (?)"), {day});
    } else {
        if (!loaded.existed)
            return kRowChangedByOtherUser; // added by another user since the form was loaded
        db.exec(QStringLiteral("UPDATE 考勤截止日期设置 SET 日期 = ? WHERE ID = ?"), {day, id});
    }
    t.commit();
    return {};
}

} // namespace q::attendance
