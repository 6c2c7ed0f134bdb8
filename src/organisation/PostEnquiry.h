#pragma once
// The enquiry of posts and their holders: the listing of a department's active posts
// with their holder today, the vacancy lists, the holder history of a post, the
// operator's scope and the heading sort. No widgets here; nothing is written.

#include "core/Db.h"
#include "core/LoginContext.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace q::organisation::enquiry {

// Data columns of a listing row (grid columns 1 to 11; column 0 is the running number).
enum ListingColumn {
    ColDeptCategory = 1,
    ColDeptName,
    ColPostCategory,
    ColPostName,
    ColHolderName,
    ColEntryDate,
    ColDuties,
    ColMainPost,
    ColDeptCode,
    ColPostCode,
    ColStaffNo,
    ListingColumns // 12
};

inline const QString kNoHolder = QStringLiteral("无入岗员工");

// The 11 data cells of each active post of the department (held or vacant), with its holder
// today: a move or a leaving dated ahead leaves it its holder's until its day, a post entered
// ahead is vacant until its first day.
std::vector<QStringList> departmentListing(const QString& deptCode, Db& db = Db::shared());
// The 11 data cells of every active post of the company that nobody holds today, or whose
// holder's period has no entry date: the company-wide vacancies.
std::vector<QStringList> companyVacancies(Db& db = Db::shared());
// Rows of a listing whose staff-number cell is empty (the department's vacancies).
std::vector<QStringList> vacantRows(const std::vector<QStringList>& listing);

// The 8 data cells of every period in which somebody held the post, oldest first.
std::vector<QStringList> holderHistory(const QString& postCode, Db& db = Db::shared());

// True when the operator may list every department: the operator's department holds the 人事
// special right, or the operator is the super user (who holds every right).
bool hasFullScope(Db& db, const LoginContext& who);
// True when the node or one of its ancestors is the operator's department node.
bool inOwnBranch(const QString& nodeKey, const QString& operatorDeptCode,
                 const std::function<QString(const QString&)>& parentKeyOf);

// Sort of the listing by one column: numbers as numbers, other texts as texts.
void sortRows(std::vector<QStringList>& rows, int column, bool descending);
// The heading sort markers.
inline const QString kSortedAscending = QStringLiteral("▼");
inline const QString kSortedDescending = QStringLiteral("▲");
QString withoutSortMarker(const QString& heading);

} // namespace q::organisation::enquiry
