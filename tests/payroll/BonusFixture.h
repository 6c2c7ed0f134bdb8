#pragma once
// A small organisation for the bonus sheets: department D1 (人事部) with posts P1 (category K1,
// attribute A1) held by E1 and P22 (category K2, no attribute) held by E2, department D2 (财务部)
// with post P3 held by E3; bonus-class item B01; and builders for sheets, lines and flows.

#include "OrgUnits.h"
#include "OwnedRows.h"
#include "PayItems.h"
#include "PayrollFixture.h"

#include "core/Money.h"
#include "payroll/bonus/BonusApproval.h"
#include "payroll/bonus/BonusSheetRules.h"

#include <QStandardPaths>

namespace qt_test {

// Records what the engine was handed.
class RecordingApproval : public q::payroll::BonusApproval
{
public:
    QString submit(q::Db&, const QString& number, const QString& deptText, const QDate&) override
    {
        calls << "submit " + number + " " + deptText;
        return {};
    }
    QString agree(q::Db&, const QString& n, qint64 step, const QString& who, const QString& opinion,
                  const QDate&) override
    {
        calls << QString("agree %1 %2 %3 %4").arg(n).arg(step).arg(who, opinion);
        return {};
    }
    QString reject(q::Db&, const QString& n, qint64 step, const QString& who, const QString& opinion,
                   const QDate&) override
    {
        calls << QString("reject %1 %2 %3 %4").arg(n).arg(step).arg(who, opinion);
        return {};
    }
    QString returnToMaker(q::Db&, const QString& n, qint64 step, const QString& reason, const QDate&) override
    {
        calls << QString("return %1 %2 %3").arg(n).arg(step).arg(reason);
        return {};
    }
    QStringList calls;
};

template <class Base> class BonusSeeds : public Base
{
protected:
    void SetUp() override
    {
        // Each test program keeps its data in a directory of its own (the test main sets it);
        // the shared test location of Qt would let test programs running at once meet there.
        Base::SetUp();
        addDepartment(this->db(), {"D1", "人事部"});
        addDepartment(this->db(), {"D2", "财务部"});
        this->sql("INSERT INTO 岗位属性 (岗位属性, 岗位属性名称) VALUES ('A1', '管理')");
        this->sql(
            "INSERT INTO 岗位类别 (岗位类别编号, 岗位类别名称, 岗位属性) VALUES ('K1', '管理岗', 'A1')");
        this->sql(
            "INSERT INTO 岗位类别 (岗位类别编号, 岗位类别名称, 岗位属性) VALUES ('K2', '工勤岗', NULL)");
        holder("P1", "岗位一", "D1", "K1", "E1", "张三", "在编");
        holder("P22", "岗位二", "D1", "K2", "E2", "李四", "聘用");
        holder("P3", "岗位三", "D2", "K1", "E3", "王五", "在编");
        this->sql("INSERT INTO 工资分类 (分类编号, 分类名称, 奖金类) VALUES ('C1', '奖金', 1)");
        payItem(this->db(), QStringLiteral("B01"), QStringLiteral("年终奖"), QStringLiteral("C1"));
    }
    void holder(const QString& post, const QString& postName, const QString& dept, const QString& category,
                const QString& staffNo, const QString& name, const QString& employeeCategory)
    {
        addPost(this->db(), {.code = post, .dept = dept, .name = postName, .category = category});
        newRecord(this->db(), staffNo, {QStringLiteral("姓名"), QStringLiteral("员工类别")},
                  {name, employeeCategory});
        holdPost(this->db(), post, staffNo, true, QDate(2020, 1, 1));
    }
    // A saved sheet of D1 with the given cost source; returns its number.
    QString sheet(q::payroll::BonusCostSource source = q::payroll::BonusCostSource::OwnDept, const QString& quota = "0",
                  const QString& taxKind = QString())
    {
        q::payroll::BonusHeader h;
        h.title = "年终奖";
        h.itemName = "年终奖";
        h.itemCode = "B01";
        h.source = source;
        h.budgetDept = "D2";
        h.account = "5501";
        h.quota = q::Money::parse(quota).value();
        h.date = QDate(2026, 12, 1);
        h.taxKind = taxKind;
        const q::payroll::BonusHeaderSave s = q::payroll::saveBonusHeader(this->db(), h, "D1", "制单员", QDate(2026, 12, 1));
        EXPECT_EQ(s.refusal, QString());
        return s.number;
    }
    qint64 idOf(const QString& number) { return q::payroll::bonusSheetIdOf(this->db(), number).value_or(0); }
    void line(const QString& number, const QString& staffNo, const QString& name, const QString& category,
              const QString& base, const QString& amount)
    {
        this->sql("INSERT INTO 奖金单详细 (奖金单编号, 部门编号, 部门名称, 岗位编号, 岗位名称, 岗位类别, "
                  "员工类别, 员工编号, "
                  "姓名, 基数, 金额) VALUES (?, 'D1', '人事部', 'P1', '岗位一', ?, '在编', ?, ?, ?, ?)",
                  {number, category, staffNo, name, QVariant::fromValue(q::Money::parse(base).value()),
                   QVariant::fromValue(q::Money::parse(amount).value())});
    }
    // Sets the state columns the approval would have written.
    void approve(const QString& number)
    {
        this->sql("UPDATE 奖金单 SET 提交日期 = ?, 审批日期 = ?, 同意 = 1, "
                  "总金额 = (SELECT SUM(金额) FROM 奖金单详细 WHERE 奖金单编号 = ?), "
                  "总人数 = (SELECT COUNT(*) FROM 奖金单详细 WHERE 奖金单编号 = ?) WHERE 编号 = ?",
                  {QDate(2026, 12, 2), QDate(2026, 12, 3), number, number, number});
    }
    void submitted(const QString& number)
    {
        this->sql("UPDATE 奖金单 SET 提交日期 = ? WHERE 编号 = ?", {QDate(2026, 12, 2), number});
    }
    void mapping(const QString& item, const QString& category, const QString& attribute,
                 const QString& account)
    {
        const QString key = QString::number(++mappings_);
        this->sql("INSERT INTO 工资项目对应财务科目索引 (编号, 财务科目编号, 岗位属性) VALUES (?, ?, ?)",
                  {key, account, attribute});
        this->sql("INSERT INTO 工资项目对应财务科目 (编号, 工资项目编号) VALUES (?, ?)", {key, item});
        this->sql("INSERT INTO 工资项目对应员工 (编号, 员工类别) VALUES (?, ?)", {key, category});
    }
    static q::Money money(const char* text) { return q::Money::parse(QString::fromUtf8(text)).value(); }

private:
    int mappings_ = 0;
};

} // namespace qt_test
