/*
 * Pays one bonus sheet in a single transaction: the sheet is locked, its header and people are
 * read, and only then are cost rows, line flags and the payment date written. Each refusal returns
 * before the first write, so a refused sheet stays as it was. The header's cost source decides how
 * each person's row is filled, and its tax kind gives the flags shared by all lines.
 */
#include "payroll/bonus/BonusPayment.h"

#include "core/ColumnBatch.h"
#include "core/Money.h"
#include "core/RowCheck.h"
#include "payroll/bonus/BonusSheetRules.h"
#include "payroll/bonus/BudgetAccounts.h"

#include <vector>

namespace q::payroll {

// Only the two exact texts are told apart; any other text, known or not, ends in the last return.
BonusTaxFlags bonusTaxFlags(const QString& taxKind)
{
    if (taxKind == QStringLiteral("免税"))
        return {false, false};
    if (taxKind == QStringLiteral("全年分摊"))
        return {true, true};
    return {true, false};
}

BonusPaymentResult payBonusSheet(Db& db, const QString& sheetNumber, const QDate& day)
{
    Transaction t(db);
    // The status has to be read under the lock: a second payment of the same sheet then sees the
    // 发放日期 set by the first and is refused.
    const QString status = lockBonusSheet(db, sheetNumber);
    if (status.isEmpty())
        return {kRowDeletedByOtherUser};
    if (status != kBonusUnpaid)
        return {kBonusNotPayable};
    Query s(db,
            QStringLiteral(
                "SELECT 奖金项目, 预算, 所在部门预算, 预算部门, 预算科目, 计税方式, 制单部门 FROM 奖金单 "
                "WHERE 编号 = ?"),
            {sheetNumber});
    s.next();
    const QString item = s.str(0);
    const QString budgetDept = s.str(3);
    const QString account = s.str(4);
    // The chosen department is compared with the sheet's 制单部门, so naming that same department
    // counts as OwnDept and goes through the mapping.
    const BonusCostSource source =
        bonusCostSource(s.integer(1) == 1, s.integer(2) == 1, budgetDept, s.str(6));
    const BonusTaxFlags tax = bonusTaxFlags(s.str(5));
    const bool byMapping = source == BonusCostSource::OwnDept || source == BonusCostSource::EmployeeDept;
    std::vector<AccountMappingRow> mapping;
    if (byMapping) {
        mapping = readAccountMapping(db);
        if (mapping.empty())
            return {kNoBudgetAccountMapping};
    }

    struct Line
    {
        QString staffNo, dept, post, employeeCategory, attribute, name;
        Money amount;
    };
    std::vector<Line> lines;
    QStringList unpostable;
    Query r(db,
            QStringLiteral(
                "SELECT l.员工编号, l.部门编号, l.岗位编号, l.员工类别, a.岗位属性, l.姓名, l.金额 "
                "FROM 奖金单详细 l LEFT JOIN 岗位类别 c ON l.岗位类别 = c.岗位类别编号 "
                "LEFT JOIN 岗位属性 a ON c.岗位属性 = a.岗位属性 WHERE l.奖金单编号 = ? ORDER BY l.ID"),
            {sheetNumber});
    // The LEFT JOINs keep people whose post category has no 岗位属性, so that all of them can be named
    // in one refusal.
    while (r.next()) {
        if (r.isNull(4))
            unpostable << r.str(0) + QLatin1Char(' ') + r.str(5);
        lines.push_back({r.str(0), r.str(1), r.str(2), r.str(3), r.str(4), r.str(5), r.money(6)});
    }
    if (lines.empty())
        return {kBonusNothingToPay};
    if (!unpostable.isEmpty())
        return {kBonusUnpostableHead + QStringLiteral("\r\n") + unpostable.join(QStringLiteral("、"))};

    ColumnBatch postings({{QStringLiteral("部门编号"), ColumnBatch::Text},
                          {QStringLiteral("岗位编号"), ColumnBatch::Text},
                          {QStringLiteral("员工编号"), ColumnBatch::Text},
                          {QStringLiteral("日期"), ColumnBatch::Day},
                          {QStringLiteral("项目"), ColumnBatch::Text},
                          {QStringLiteral("对应科目"), ColumnBatch::Text},
                          {QStringLiteral("预算部门"), ColumnBatch::Text},
                          {QStringLiteral("预算科目"), ColumnBatch::Text},
                          {QStringLiteral("金额"), ColumnBatch::Amount},
                          {QStringLiteral("预算"), ColumnBatch::Integer}});
    postings.reserve(lines.size());
    // The values must follow the column order declared for the batch; each case fills exactly the
    // four columns from 项目 to 预算科目.
    for (const Line& l : lines) {
        ColumnBatch::Row row = postings.add().text(l.dept).text(l.post).text(l.staffNo).date(day);
        switch (source) {
        case BonusCostSource::OwnDept:
        case BonusCostSource::EmployeeDept:
            // The budget department is the one on the person's line, and the account follows from
            // item, employee category and post attribute.
            row.text(item).null().text(l.dept).text(
                budgetAccountFor(mapping, item, l.employeeCategory, l.attribute));
            break;
        case BonusCostSource::ChosenDept:
            row.null().null().text(budgetDept).text(account);
            break;
        case BonusCostSource::NonBudget:
            row.null().text(account).null().null();
            break;
        }
        row.money(l.amount).integer(source == BonusCostSource::NonBudget ? 0 : 1);
    }
    db.insertBatch(QStringLiteral("人事费用"), postings);
    db.exec(
        QStringLiteral("UPDATE 奖金单详细 SET 日期 = ?, 计算所得税 = ?, 全年分摊 = ? WHERE 奖金单编号 = ?"),
        {day, tax.counted ? 1 : 0, tax.apportioned ? 1 : 0, sheetNumber});
    // This date turns the status from unpaid to paid, which bars another payment.
    db.exec(QStringLiteral("UPDATE 奖金单 SET 发放日期 = ? WHERE 编号 = ?"), {day, sheetNumber});
    t.commit();
    return {QString(), static_cast<int>(lines.size())};
}

} // namespace q::payroll
