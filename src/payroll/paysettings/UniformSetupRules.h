#pragma once
// The uniform set-up: members of a pay-sheet type who have no pay structure yet get one
// structure and, for each of its item lines, one open pay standard. No widgets; one
// transaction for the whole run (see AdjustmentRules.h).

#include "payroll/paysettings/AdjustmentRules.h"
#include "payroll/structures/PayAssignmentRules.h" // kChooseStructure

namespace q::payroll {

// The members offered: those without a structure whose trimmed post and category are both
// among the selected ones, in the members' order.
std::vector<PayMemberRef> uniformSetupMembers(const std::vector<PayMemberRef>& members,
                                              const QStringList& posts, const QStringList& categories);

inline const QString kSetupMonthInvalid = QStringLiteral("执行年月非法");
inline const QString kUniformSetupDone = QStringLiteral("统一设置员工福利待遇处理完成!");

struct UniformSetupInput
{
    QString payTypeCode;
    qint64 structureId = 0;
    QString structureText; // "code name"
    QString month;         // 执行年月, "YYYYMM"
    std::vector<MembershipSeen> memberships; // as the panel listed them
    QDate today = QDate::currentDate();
};
// Gives every membership of the type still without a structure the structure and one open
// standard per item line (ended lines too; 顺序 = the line's position, 1, 2, ...), in force from
// the month, each opened through its owner (AdjustmentRules.h). A standard of the same item that
// the member already has ends on the month's first day (endStandardsFrom). A line without a pay
// day refuses the run, naming it (kPayDayMissing): its standard would be paid on no sheet.
// Memberships that meanwhile got a structure are left out. *treated: the memberships set up.
QString applyUniformSetup(Db& db, const UniformSetupInput& in, std::vector<qint64>* treated = nullptr);

} // namespace q::payroll
