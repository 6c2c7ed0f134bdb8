#pragma once
// The side records of an employee (relations, education, work history, operating
// certificates, rewards and penalties). The tables are described once; reading and writing go
// through the few functions below. Refusals come back as texts, database failures as DbError.

#include "core/RowCheck.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace q {
class Db;
}

namespace q::personnel {

enum class SideTab { Relations, Education, WorkHistory, Certificates, Rewards };

// How a table stamps its writes.
enum class SideStamp {
    Text, // CzyDH and Updatedate "YYYY/MM/DD HH:mm:SS"
    Date, // CzyDH and Updatedate as today's date
    None,
};

struct SideTableDef
{
    QString table;
    QString owner;       // the staff-number column
    QStringList columns; // the entry columns, in the order the values are given
    SideStamp stamp;
    QString orderBy; // empty: the rows in the order the database keeps them (by ID)
};
const SideTableDef& sideTable(SideTab tab);

// The text boxes of the side tabs by object name, and the column each one feeds (so that no
// box takes more than its column holds).
struct SideBox
{
    QString box;
    SideTab tab;
    QString column;
};
const std::vector<SideBox>& sideBoxes();

struct SideRow
{
    qint64 id = 0;
    std::vector<QVariant> values; // one per entry column
    RowStamp stamp;               // of the row as it was read
};
std::vector<SideRow> loadSideRows(Db& db, SideTab tab, const QString& staffNo);
// The rows of a side table whose `key` column holds `value`, by `orderBy` then ID (by ID when
// empty), each with the values of `columns` and its stamp: the one reader of side rows, for the
// record's side lists and the hiring form's. Names are the callers' constants.
std::vector<SideRow> readSideRows(Db& db, const QString& table, const QStringList& columns, const QString& key,
                                  const QVariant& value, const QString& orderBy = {});
// Inserts a row of the staff number; returns its ID. `stamp`, when given, receives the stamp of
// the row as written, read before the commit (a stamp taken after it could hold another user's
// change made in between).
qint64 insertSideRow(Db& db, SideTab tab, const QString& staffNo, const std::vector<QVariant>& values,
                     const QString& operatorNo, RowStamp* stamp = nullptr);
// The stamp of a row as it is stored now.
RowStamp sideRowStamp(Db& db, SideTab tab, qint64 id);
// Rewrites the entry columns of the row, unless another user changed or deleted it since
// `loaded` was taken: then nothing is written and the refusal comes back.
struct SideRowUpdate
{
    QString refusal;
    RowStamp stamp; // of the row as written, read before the commit
};
SideRowUpdate updateSideRow(Db& db, SideTab tab, qint64 id, const std::vector<QVariant>& values,
                            const QString& operatorNo, const RowStamp& loaded);
void deleteSideRow(Db& db, SideTab tab, qint64 id);

// A period cell: start, " - ", end (an empty text for a missing date).
QString periodText(const QString& start, const QString& end);
// The two dates back from a period cell: split at the first " - "; " - " alone gives two
// empty texts; a cell without it leaves both unknown (ok false).
struct PeriodParts
{
    bool ok = false;
    QString start, end;
};
PeriodParts splitPeriod(const QString& cell);

// The person's stays in posts, latest entry first: the current ones (those he holds today), or all
// with ended ones.
struct PostStay
{
    QString entered, left, department, category, post, level;
    bool main = false;
    QString postCode, note;
};
std::vector<PostStay> postHistory(Db& db, const QString& staffNo, bool withEnded);

inline const QString kChooseRowFirst = QStringLiteral("请先在列表中选择要修改的记录！");

} // namespace q::personnel
