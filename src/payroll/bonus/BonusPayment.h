#pragma once
// The payment of an approved bonus sheet: every line is dated with the payment day, its income
// tax flags are set from the sheet's tax kind, one cost row per person is posted to 人事费用 by
// the sheet's cost source, and the sheet gets its 发放日期, all in one transaction and only while
// the sheet, read under its lock, is 未发放.
//
// The tax flags: "免税" counts the line in no income tax (计算所得税 0); "全年分摊" taxes it by
// apportioning over the year (计算所得税 1, 全年分摊 1, so the monthly sum leaves it out);
// "一般计税" and a sheet without a tax kind count it with the monthly pay (计算所得税 1,
// 全年分摊 0).

#include "core/Db.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace q::payroll {

inline const QString kNoBudgetAccountMapping =
    QStringLiteral("奖金补贴项目对应预算科目未设置，暂时无法进行发放确认处理");
inline const QString kBonusNotPayable = QStringLiteral("只有审批通过、尚未发放的奖金及补贴单才能发放！");
inline const QString kBonusNothingToPay = QStringLiteral("本奖金及补贴单的人员清单未建立，不能发放");
inline const QString kBonusUnpostableHead =
    QStringLiteral("以下人员的岗位类别没有岗位属性，其费用无法记入人事费用，暂时无法发放：");

struct BonusTaxFlags
{
    bool counted = true;      // 计算所得税
    bool apportioned = false; // 全年分摊
};
BonusTaxFlags bonusTaxFlags(const QString& taxKind);

struct BonusPaymentResult
{
    QString refusal;
    int posted = 0;
};
BonusPaymentResult payBonusSheet(Db& db, const QString& sheetNumber, const QDate& day);

} // namespace q::payroll
