#pragma once
// The personnel approval paths (record changes, probation confirmations, hires): one path per
// post category, '999' being the path of employees without a post. The steps themselves are
// kept by ApprovalPathRules; this holds what the three windows differ in, the category list and
// the probation window's switch '转正工号处理'; the windows' member table is in PersonnelPathWindow. Database
// failures are thrown as DbError.

#include "core/Codes.h"
#include "core/Db.h"
#include "workflow/approval_paths/ApprovalPathRules.h"

#include <QString>
#include <vector>

namespace q::workflow {

// The path of requests whose employee has no post.
inline const CodeName kNoPostPath{QStringLiteral("999"), QStringLiteral("不确定岗位")};

// Every post category by code, then the no-post path. Every window offers '999': a record change
// of an employee without a post is submitted on it as well.
std::vector<CodeName> personnelPathCategories(Db& db);

// '转正工号处理': whether the final approval of a probation confirmation also gives the employee a
// formal staff number. A missing row reads as off; writing creates it.
inline const QString kNumberSwitchName = QStringLiteral("转正工号处理");
bool readNumberSwitch(Db& db);
void writeNumberSwitch(Db& db, bool on);

} // namespace q::workflow
