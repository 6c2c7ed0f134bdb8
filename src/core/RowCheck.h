#pragma once
// Guarding an edit form against overwriting another user's change unseen.
//
// A form that loads a row for editing keeps the RowStamp of what it loaded. The rule that
// saves the edit takes the stamp back and calls checkEditedRowUnchanged inside its
// transaction, before it writes: the row is read again under a write lock and compared with
// what was loaded. When another user changed or deleted it meanwhile, the rule writes nothing
// and returns the refusal; the window shows it and offers to read the row again. A save that
// adds the row when it is missing (a one-row setting) calls checkRowUnchanged instead, which
// lets a stamp of no row pass while there still is none.
//
//   // loading
//   form.stamp = stampRow(db, QStringLiteral("职能部门类别"), {QStringLiteral("部门类别代号")}, {code});
//   // saving, in the rule
//   Transaction t(db);
//   if (QString r = checkEditedRowUnchanged(db, stamp); !r.isEmpty())
//       return r;
//   ... UPDATE ...
//   t.commit();

#include "core/Db.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace q {

// What a form loaded: the row's key and a digest of its columns. A default-made stamp belongs
// to no row (a form entering a new row); checking it always passes.
struct RowStamp
{
    QString table;
    QStringList keyColumns;
    std::vector<QVariant> keyValues;
    bool existed = false; // the row was there when it was loaded
    QByteArray digest;    // of the columns' values, in column order
    QStringList columns;  // the columns digested; empty: every column of the row

    bool isNull() const { return table.isEmpty(); }
};

// The refusals of checkRowUnchanged.
inline const QString kRowChangedByOtherUser =
    QStringLiteral("该记录已被其他用户修改，本次修改没有保存。请重新读取后再修改。");
inline const QString kRowDeletedByOtherUser =
    QStringLiteral("该记录已被其他用户删除，本次修改没有保存。");
// The question a window asks after such a refusal.
inline const QString kReloadQuestion = QStringLiteral("是否重新读取该记录？");

// Reads the row of `table` whose keyColumns equal keyValues and returns its stamp. Table and
// column names are the program's own identifiers, never user input. A form whose save writes
// only some columns of a row that other actions of the same user write too may stamp only
// `columns`, those its save writes: a change of the others then never refuses its save, and
// never needs the stamp taken again unseen.
RowStamp stampRow(Db& db, const QString& table, const QStringList& keyColumns,
                  const std::vector<QVariant>& keyValues, const QStringList& columns = {});

// Call inside the saving transaction, before writing. Reads the row again, locking it against
// other writers until the transaction ends, and compares it with the stamp. Returns an empty
// text when it is unchanged (or the stamp is null), kRowChangedByOtherUser when it differs,
// kRowDeletedByOtherUser when it is gone.
QString checkRowUnchanged(Db& db, const RowStamp& loaded);

// As checkRowUnchanged, for a change or a delete of a row the form loaded (never for a row yet
// to be entered, nor for a save that adds the row when it is missing): a stamp that found no
// row — another user deleted it before the form stamped it — is refused as deleted, where
// checkRowUnchanged would let it pass as a new row and the write, touching nothing, would be
// reported as done. A null stamp passes, as there.
QString checkEditedRowUnchanged(Db& db, const RowStamp& loaded);

// Call inside a transaction before drawing a new code as MAX()+1 of `table`: concurrent
// writers that draw codes from the same table wait for each other instead of colliding.
void lockTableForNewCodes(Db& db, const QString& table);

// Call inside a transaction before reading what decides the rows to write into `table`: two
// such writers wait for each other (the second reads what the first wrote), while readers go
// on. Unlike a row lock it also covers rows that do not exist yet.
void lockTableAgainstOtherWriters(Db& db, const QString& table);

// Call inside a write transaction: keeps other writers off the rows of `table` whose `keyColumn`
// holds one of `keys` until the transaction ends, taking them in the order of that column, so that
// two writers locking rows they share never wait for each other in a circle (hand a long list
// over in ascending slices). SQLite's write transaction already holds the database's one write
// lock: nothing is read there. Table and column names are the program's own identifiers.
void lockRowsInKeyOrder(Db& db, const QString& table, const QString& keyColumn,
                        const std::vector<QVariant>& keys);

} // namespace q
