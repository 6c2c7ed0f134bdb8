#pragma once
// A post's holder as a fixture gives it, through the post holdings' owner: the holder is the
// person of the post's open holding, never the holder column alone.

#include "organisation/PostHoldings.h"

#include <QDate>
#include <QString>

namespace qt_test {

// `staffNo` holds `post` from `day` on; whoever held it before leaves it that day.
inline void giveHolder(q::Db& db, const QString& post, const QString& staffNo,
                       const QDate& day = QDate(2020, 1, 1))
{
    for (const q::organisation::PostHolding& h : q::organisation::holdingsOfPost(db, post))
        if (!h.left.isValid())
            q::organisation::endHolding(db, h.id, day, QStringLiteral("调换岗位"));
    q::organisation::enterPost(db, {post, staffNo, true, day});
}

} // namespace qt_test
