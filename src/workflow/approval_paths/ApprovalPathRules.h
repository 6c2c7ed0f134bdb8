#pragma once
// The step tables of the personnel, contract and departure approval paths (their editing rules
// are the shared step chain of approval/ApprovalStepChain.h), and the posts and employee
// categories the path windows offer. A contract or departure path that has ended (终止日期 set)
// is history: its steps are shown, never added to, changed, deleted or moved.

#include "approval/ApprovalStepChain.h"
#include "core/Codes.h"
#include "core/Db.h"
#include "core/RowCheck.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <vector>

namespace q::workflow {

inline const approval::StepTable kRecordChangeSteps{QStringLiteral("员工信息修改审批路径"), QStringLiteral("岗位类别"),
                                          QStringLiteral("序号"), QStringLiteral("部门编号"),
                                          QStringLiteral("岗位编号")};
inline const approval::StepTable kProbationSteps{QStringLiteral("员工转正审批路径"), QStringLiteral("岗位类别"),
                                       QStringLiteral("序号"), QStringLiteral("部门编号"),
                                       QStringLiteral("岗位编号")};
inline const approval::StepTable kHiringSteps{QStringLiteral("员工录用审批路径"), QStringLiteral("岗位类别"),
                                    QStringLiteral("序号"), QStringLiteral("部门编号"),
                                    QStringLiteral("岗位编号")};
inline const approval::StepTable kContractSteps{QStringLiteral("员工合同信息审批路径"),
                                      QStringLiteral("审批路径代号"),
                                      QStringLiteral("审批环节序号"),
                                      QStringLiteral("部门代号"),
                                      QStringLiteral("岗位代号"),
                                      false,
                                      false,
                                      QStringLiteral("员工合同信息审批路径设置"),
                                      QStringLiteral("审批路径代号"),
                                      true};
inline const approval::StepTable kDepartureSteps{QStringLiteral("员工离职审批路径"),
                                       QStringLiteral("路径设置ID"),
                                       QStringLiteral("审批环节序号"),
                                       QStringLiteral("部门代号"),
                                       QStringLiteral("岗位代号"),
                                       true,
                                       true,
                                       QStringLiteral("员工离职审批路径设置"),
                                       QStringLiteral("ID"),
                                       true};

// An open post of a department and its holder's name (empty when vacant).
struct OpenPost
{
    QString code, name, holder;
};
// The open posts of exactly that department, by post code.
std::vector<OpenPost> openPostsOf(Db& db, const QString& deptCode);

// Every employee category, by code length and code.
std::vector<CodeName> employeeCategoriesByCodeLength(Db& db);

} // namespace q::workflow
