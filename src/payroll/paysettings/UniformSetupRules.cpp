/*
 * Picks the members who can be set up and carries out the set-up in one transaction. The input is
 * checked first, then the structure's lines are read, the memberships opened for change, their old
 * standards ended, and the new ones stored along with the structure. An empty result means
 * success; any other text is the refusal, returned before the commit.
 */
#include "payroll/paysettings/UniformSetupRules.h"

#include "core/Dates.h"

namespace q::payroll {

std::vector<PayMemberRef> uniformSetupMembers(const std::vector<PayMemberRef>& members,
                                              const QStringList& posts, const QStringList& categories)
{
    std::vector<PayMemberRef> out;
    for (const PayMemberRef& m : members)
        if (m.structureText.isEmpty() && posts.contains(m.postName.trimmed()) &&
            categories.contains(m.categoryName.trimmed()))
            out.push_back(m);
    return out;
}

QString applyUniformSetup(Db& db, const UniformSetupInput& in, std::vector<qint64>* treated)
{
    if (in.structureId == 0 || in.structureText.trimmed().isEmpty())
        return kChooseStructure;
    if (!isPayMonth(in.month))
        return kSetupMonthInvalid;
    if (in.memberships.empty())
        return {};
    Transaction t(db);
    std::vector<StandardLine> lines = structureStandardLines(db, in.structureId, false);
    for (size_t j = 0; j < lines.size(); ++j)
        lines[j].order = static_cast<int>(j) + 1;
    std::vector<PayChange> members;
    if (QString r = openPayChanges(db, in.payTypeCode, in.memberships, in.month, false, &members); !r.isEmpty())
        return r;
    // Tested on the memberships as opened inside the transaction, since the panel's list may be
    // out of date by now.
    std::erase_if(members, [](const PayChange& m) { return !m.membership().structure.isEmpty(); });
    if (members.empty())
        return kNoMemberTreated;
    QStringList codes;
    for (const StandardLine& l : lines)
        codes << l.code;
    const QDate start = fromMonthKey(in.month);
    // Collected for all members and handed over in one call: 3 members and 12 lines make 36 rows.
    std::vector<PayStandard> rows;
    for (const PayChange& m : members) {
        // A standard the member still has of a line's item gives way to the line's from the month.
        endStandardsFrom(db, m, start, codes);
        for (const StandardLine& l : lines)
            rows.push_back(standardRow(m, l, in.month, in.today));
    }
    std::vector<qint64> moved;
    if (QString r = moveToStructure(db, members, in.structureText, in.month, rows, &moved); !r.isEmpty())
        return r;
    t.commit();
    // Filled only after the commit, so a refused run leaves the caller's list untouched.
    if (treated)
        *treated = moved;
    return {};
}

} // namespace q::payroll
