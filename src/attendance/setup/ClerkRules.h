#pragma once
// The clerk posts of an attendance type (考勤人员设置). A clerk row names a post; whoever
// holds it keeps the type's attendance. The row keeps the plain name of the holder at the
// time the post was chosen; the list shows beside it whether the holder has changed since.
//
// Refusals come back as the message text to show (empty = done); database failures are
// thrown as DbError.

#include "core/Db.h"
#include "core/RowCheck.h"

#include <QDate>
#include <QString>
#include <vector>

namespace q::attendance {

struct ClerkRow
{
    qint64 id = 0;
    QString postCode, postName;
    bool postEnded = false;
    QString storedName;  // 姓名 as stored: a plain name
    QString currentName; // the post's holder now; empty when vacant
    QDate start, ended;  // ended invalid: current

    // "code name", with "(已终止)" when the post itself has been ended.
    QString postText() const;
    // The stored name, or "当前：holder 原：stored" / "当前无员工 原：stored" when the holder changed.
    QString shownName() const;
};

// The clerk rows of a type whose post still exists, by start date and post; ended rows only
// when showEnded. The holder is the one who holds the post on `day`.
std::vector<ClerkRow> loadClerks(Db& db, qint64 typeId, bool showEnded, const QDate& day = QDate::currentDate());
RowStamp stampClerk(Db& db, qint64 id);

// What the clerk editor holds. holderName is a plain name: the holder picked with the post,
// or the stored name of the row shown.
struct ClerkForm
{
    qint64 typeId = 0;
    qint64 id = 0;    // 0: a new clerk row
    RowStamp stamp;   // of the row shown
    QString postText; // "code name"
    QString holderName;
    QDate start;
};

struct ClerkResult
{
    QString refusal;
    qint64 id = 0;
};
ClerkResult saveClerk(Db& db, const ClerkForm& f);
// Ends a clerk row (终止日期 = day).
void endClerk(Db& db, qint64 id, const QDate& day);
void deleteClerk(Db& db, qint64 id);

} // namespace q::attendance
