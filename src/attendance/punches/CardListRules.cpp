/*
 * Builds the list of card holders for chosen departments and writes such a list to a punch
 * terminal. Reading joins posts, staff and departments for one day and takes the card numbers from
 * the card holdings. Sending opens the port, clears the terminal, writes the entries by position
 * and closes the list with an end entry, stopping at the first call that returns non-zero.
 */
#include "attendance/punches/CardListRules.h"

#include "attendance/punches/TerminalRecords.h"
#include "core/Codes.h"
#include "organisation/PostHoldings.h"
#include "personnel/record/CardHoldings.h"

#include <algorithm>

namespace q::attendance {

std::vector<CardListRow> readCardHolders(Db& db, const QStringList& deptCodes, const QDate& day)
{
    // Without departments the IN list would be empty, which is no valid SQL, so the answer is an
    // empty list.
    std::vector<CardListRow> out;
    if (deptCodes.isEmpty())
        return out;
    // The day the clocks punch for: a post is its holder's up to a move or leaving dated ahead,
    // and a card its holder's up to the day it passes on (the card holdings' owner says whose).
    const QDate on = day.isValid() ? day : QDate::currentDate();
    // The values must follow the order of the placeholders in the text: the department codes for
    // %1 first, then those of the held-in condition for %3.
    std::vector<QVariant> params(deptCodes.begin(), deptCodes.end());
    for (QVariant& v : q::organisation::heldInValues(on, on))
        params.push_back(std::move(v));
    const QHash<QString, QString> cards = personnel::CardHolders::read(db, on, on).cardsHeldOn(on);
    Query r(db,
            QStringLiteral("SELECT A.ID, A.工号, A.姓名, D.职能部门名称, D.职能部门编号, C.岗位代号, C.岗位名称 "
                           "FROM 岗位信息new C INNER JOIN %2 B ON B.岗位代号 = C.岗位代号"
                           " INNER JOIN 员工档案 A ON B.员工代号 = A.工号"
                           " INNER JOIN 职能部门new D ON C.职能部门代号 = D.职能部门编号"
                           " WHERE C.职能部门代号 IN (%1) AND %3")
                .arg(QStringList(deptCodes.size(), QStringLiteral("?")).join(QLatin1Char(',')),
                     q::organisation::postHoldings(), q::organisation::heldInCondition(QStringLiteral("B"))),
            params);
    while (r.next()) {
        // Staff with no card on that day give an empty text here and are left out.
        const QString card = cards.value(r.str(1)).trimmed();
        if (card.isEmpty())
            continue;
        CardListRow row;
        row.id = r.value(0).toLongLong();
        row.staffNo = r.str(1);
        row.name = r.str(2).trimmed();
        row.card = card;
        row.dept = r.str(4).trimmed() + QLatin1Char(' ') + r.str(3).trimmed();
        row.post = r.str(5).trimmed() + QLatin1Char(' ') + r.str(6).trimmed();
        out.push_back(row);
    }
    // Ties on the card fall to the staff ID and then to the post code, which keeps the order
    // steady for someone listed under several posts.
    std::sort(out.begin(), out.end(), [](const CardListRow& a, const CardListRow& b) {
        if (a.card != b.card)
            return storedTextLess(a.card, b.card);
        if (a.id != b.id)
            return a.id < b.id;
        return storedTextLess(codeOf(a.post), codeOf(b.post));
    });
    return out;
}

CardListSending sendCardList(TerminalLibrary& lib, int port, int terminal,
                             const std::vector<CardListRow>& rows, const std::function<void()>& cleared)
{
    CardListSending s;
    const int n = static_cast<int>(rows.size());
    // Encoded before the terminal is touched, so a list that is too long is refused while the old
    // one is still in place.
    const std::optional<QByteArray> end = encodeCardListEnd(n);
    if (!end) {
        s.refusal = kCardListTooLong;
        return s;
    }
    lib.SD_Close();
    s.openResult = lib.SD_Open(port);
    if (s.openResult != 0)
        return s;
    // From here on the terminal's former list is gone, and a later failure leaves it with only the
    // entries written so far.
    s.clearResult = lib.SD_ClearUser(terminal);
    if (s.clearResult != 0)
        return s;
    if (cleared)
        cleared();
    for (int i = 0; i < n; ++i) {
        // A skipped row leaves its index unused: with three rows and no card in the second,
        // entries go to 0 and 2 and the end entry to 3.
        if (rows[static_cast<size_t>(i)].card.isEmpty())
            continue;
        s.writeResult = lib.SD_WriteUser(
            terminal, i,
            encodeCardListEntry(rows[static_cast<size_t>(i)].card, rows[static_cast<size_t>(i)].staffNo));
        if (s.writeResult != 0)
            return s;
    }
    // The end entry takes the index after the last row. An empty list writes just this one at
    // index 0, and sent becomes true only when it is accepted.
    s.writeResult = lib.SD_WriteUser(terminal, n, *end);
    s.sent = s.writeResult == 0;
    return s;
}

} // namespace q::attendance
