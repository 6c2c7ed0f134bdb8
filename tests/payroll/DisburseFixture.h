#pragma once
// Approved pay sheets written straight into the tables, with the tax settings, items,
// departments, posts, employees and memberships they need, for the disbursement tests.
//
// Tax: allowance 5000; brackets [0, 3000) 3 %, [3000, 12000) 10 % − 210, [12000, 25000) 20 % − 1410;
// the tax item is "TAX". Items: "BASE" and "BONUS" gross and taxable, "PENSION" a taxable
// deduction, "MEAL" gross but not taxable, "TAX" the tax (a deduction), "DAYS" a parameter.

#include "OrgUnits.h"
#include "OwnedRows.h"
#include "PayItems.h"
#include "PayMembers.h"
#include "PaySheets.h"
#include "PayTypes.h"
#include "PayrollFixture.h"
#include "TaxSettings.h"

#include "core/Money.h"

#include <QDate>
#include <QString>
#include <utility>
#include <vector>

namespace qt_test {

template <class Base> class DisburseSeeds : public Base
{
protected:
    using Base::sql;
    void SetUp() override
    {
        Base::SetUp();
        taxAllowance(Base::db(), q::payroll::kTaxAllowanceSetting, QStringLiteral("5000"));
        taxItem(Base::db(), QStringLiteral("TAX"));
        bracket("0", "3000", "3", "0");
        bracket("3000", "12000", "10", "210");
        bracket("12000", "25000", "20", "1410");
        for (const char* d : {"D1", "D2"})
            addDepartment(Base::db(),
                          {QString::fromLatin1(d), QStringLiteral("部门") + QString::fromLatin1(d)});
        sql(QStringLiteral(
            "INSERT INTO 岗位类别 (岗位类别编号, 岗位类别名称, 岗位属性) VALUES ('K1', '管理', 'A1')"));
        for (const char* p : {"P1", "P2"})
            addPost(Base::db(), {.code = QString::fromLatin1(p),
                                 .dept = "D1",
                                 .name = QStringLiteral("岗位") + QString::fromLatin1(p),
                                 .category = "K1"});
        // P9 has no category.
        addPost(Base::db(), {.code = "P9", .dept = "D1", .name = "岗位P9"});
        for (const char* code : {"BASE", "BONUS", "PENSION", "MEAL", "TAX", "DAYS"}) {
            q::payroll::PayItem item;
            item.code = QString::fromLatin1(code);
            item.name = QStringLiteral("项目") + item.code;
            item.personnelCost = item.code == QStringLiteral("BASE") || item.code == QStringLiteral("BONUS");
            payItem(Base::db(), item);
        }
    }

    void bracket(const char* from, const char* to, const char* rate, const char* deduction)
    {
        taxBracket(Base::db(), q::payroll::TaxGroup::Residents, QString::fromLatin1(from), QString::fromLatin1(to),
                   QString::fromLatin1(rate), QString::fromLatin1(deduction));
    }
    static q::Money money(const char* text) { return *q::Money::parse(QString::fromLatin1(text)); }

    // An employee of category "在编" (once).
    void employee(const QString& staffNo)
    {
        if (Base::db().exists(QStringLiteral("SELECT 1 FROM 员工档案 WHERE 工号 = ?"), {staffNo}))
            return;
        newRecord(Base::db(), staffNo, {QStringLiteral("姓名"), QStringLiteral("员工类别")},
                  {QStringLiteral("姓名") + staffNo, QStringLiteral("在编")});
    }
    // The employee's membership of the type (made once), taxed or not.
    qint64 membership(const QString& type, const QString& staffNo, bool taxed, const QString& post = "P1")
    {
        employee(staffNo);
        const QVariant id = Base::db().scalar(
            QStringLiteral("SELECT 对应ID FROM 工资单类型对应员工 WHERE 工资单类型编号 = ? AND 员工编号 = ?"),
            {type, staffNo});
        if (id.isValid())
            return id.toLongLong();
        if (!Base::db().exists(QStringLiteral("SELECT 1 FROM 工资单类型 WHERE 类型编号 = ?"), {type}))
            qt_test::payType(Base::db(), type, type);
        // The sheets here are written before the memberships their rows name; a membership is made
        // as if before them, which would otherwise hold its months (the sheets are set aside
        // meanwhile, under a voiding day no test uses).
        const QDate setAside(1901, 1, 1);
        sql(QStringLiteral("UPDATE 工资单 SET 作废日期 = ? WHERE 作废日期 IS NULL"), {setAside});
        const qint64 made = joinPayType(Base::db(), {.type = type,
                                                     .staffNo = staffNo,
                                                     .department = "D1",
                                                     .post = post,
                                                     .category = {},
                                                     .start = QDate(2026, 1, 1),
                                                     .structure = "S1 结构一",
                                                     .tax = taxed});
        sql(QStringLiteral("UPDATE 工资单 SET 作废日期 = NULL WHERE 作废日期 = ?"), {setAside});
        return made;
    }
    // An approved sheet (or one not submitted yet, for approve()).
    QString paySheet(const QString& number, const QString& period, int payDay = 1, bool approved = true,
                     const QString& type = "T1")
    {
        sql(QStringLiteral(
                "INSERT INTO 工资单 (工资单编号, 工资单类别编号, 年月, 发放日期, 流水号, 提交审批日期, "
                "审批通过, 审批日期, 说明) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {number, type, period, payDay, number.right(2).toInt(), approved ? QVariant(QDate(2026, 1, 1)) : QVariant(),
             approved ? 1 : QVariant(),
             approved ? QVariant(QDateTime(QDate(2026, 1, 2), QTime(9, 0))) : QVariant(),
             QStringLiteral("说明") + number});
        return number;
    }
    // The sheet taken on to `stage` at `at` through its approval flow (a type without a path gets
    // one step at D1's P1) and, for paid, the payment confirmation.
    void takeTo(const QString& number, qt_test::PaySheetStage stage, const QDateTime& at)
    {
        EXPECT_EQ(qt_test::paySheetTo(Base::db(), number, stage, at, {"D1", "P1"}), QString()) << qPrintable(number);
    }
    // A member row of the sheet with items given as (code, amount); flags follow the code.
    qint64 member(const QString& sheet, const QString& staffNo,
                  std::vector<std::pair<QString, const char*>> items, bool taxed = true,
                  const QString& post = "P1", const QString& dept = "D1", const QString& type = "T1")
    {
        const qint64 m = membership(type, staffNo, taxed, post);
        // The row keeps the membership's tax flag, as a sheet's save stores it.
        const qint64 row = Base::db().insertReturningId(
            QStringLiteral(
                "INSERT INTO 工资单明细 (工资单编号, 工资结构, 对应ID, 部门编号, 岗位编号, 员工编号, 姓名, "
                "应发金额, 实发金额, 入卡金额, 卡号, 计税) VALUES (?, 'S1 结构一', ?, ?, ?, ?, ?, 0, 0, ?, ?, ?)"),
            {sheet, m, dept, post, staffNo, QStringLiteral("姓名") + staffNo,
             QVariant::fromValue(money("100")), QStringLiteral("6222") + staffNo,
             q::payroll::payMembership(Base::db(), m)->tax ? 1 : 0},
            QStringLiteral("明细ID"));
        int slot = 0;
        for (const auto& [code, amount] : items) {
            const bool taxable = code == "BASE" || code == "BONUS" || code == "PENSION";
            const bool deduction = code == "PENSION" || code == "TAX";
            const bool gross = code == "BASE" || code == "BONUS" || code == "MEAL";
            sql(QStringLiteral("INSERT INTO 工资单项目明细 (明细ID, 工资单编号, 部门编号, 岗位编号, "
                               "员工编号, 工资项目编号, "
                               "工资项目名称, 金额, 计税项, 扣项, 显示项, 应发项, 参数项, 精度, 序) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?, '分', ?)"),
                {row, sheet, dept, post, staffNo, code, QStringLiteral("项目") + code,
                 QVariant::fromValue(money(amount)), taxable ? 1 : 0, deduction ? 1 : 0, gross ? 1 : 0,
                 code == "DAYS" ? 1 : 0, slot++});
        }
        return row;
    }
    // A paid bonus line of the employee, counted with the monthly pay.
    void paidBonus(const QString& staffNo, const char* amount, const QDate& paid, const QString& sheet = "J1")
    {
        employee(staffNo);
        sql(QStringLiteral("INSERT INTO 奖金单详细 (奖金单编号, 员工编号, 金额, 日期, 计算所得税, 全年分摊) "
                           "VALUES (?, ?, ?, ?, 1, 0)"),
            {sheet, staffNo, QVariant::fromValue(money(amount)), paid});
    }
    q::Money moneyOf(const QString& select, const std::vector<QVariant>& params = {})
    {
        q::Query r(Base::db(), select, params);
        return r.next() ? r.money(0) : q::Money();
    }
};

} // namespace qt_test
