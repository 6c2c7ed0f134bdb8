#pragma once
// Stored pay sheets of two months on the company of ReportFixture.h, for the payroll reports:
//   items A1 岗位工资 and A2 奖金 (category C1 基本工资), B'1 补'贴 (category C2, a quote in code
//   and name), T1 个税 (category GDS, no 工资分类 row); A2 and A1 have a display order.
//   202405, sheet S1 (type T1): L1 D1 E001 gross 5000 net 4000: A1 3000, A2 1000.005, B'1 50, T1 -200
//                               L2 D2 E002 gross 2000 net 1800: A1 1500, A2 500
//           sheet S2 (type T2): L3 D2 E002 gross  300 net  300: A2 300
//                               L4 D2 E999 (no record) gross 100 net 100: A1 100
//   202406, sheet S3 (type T1): L5 D1 E001 gross 5100 net 4100: A1 3100, A2 1000.005
//                               L6 D2 E002 gross 2000 net 1800: A1 1500, A2 500
// Memberships (agency units): E001 "甲劳务"; E002 on T1 none (Null), on T2 "乙劳务" with a CR LF;
// E999 all blanks. Every sheet is approved unless a test adds one in another state.

#include "PayItems.h"
#include "PayMembers.h"
#include "PayTypes.h"
#include "ReportFixture.h"
#include "core/Db.h"
#include "core/Money.h"

namespace qt_test {

class PayReportTest : public ReportTest
{
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        sql("INSERT INTO 工资分类 (分类编号, 分类名称) VALUES ('C1', '基本工资'), ('C2', '补贴'), ('C9', "
            "'空类')");
        payItem(db(), "A1", "岗位工资", "C1");
        payItem(db(), "A2", "奖金", "C1");
        payItem(db(), "B'1", "补'贴", "C2");
        payItem(db(), "T1", "个税", "GDS");
        payDisplayOrder(db(), {"A2", "A1"});
        const qint64 m1 = member("T1", "E001", "甲劳务");
        const qint64 m2 = member("T1", "E002", QVariant());
        const qint64 m3 = member("T2", "E002", QStringLiteral("乙劳务\r\n"));
        const qint64 m4 = member("T2", "E999", QStringLiteral("  "));
        sheet("S1", "T1", "202405");
        sheet("S2", "T2", "202405");
        sheet("S3", "T1", "202406");
        line("S1", m1, "D1", "P1", "E001", "5000", "4000",
             {{"A1", "3000"}, {"A2", "1000.005"}, {"B'1", "50"}, {"T1", "-200"}});
        line("S1", m2, "D2", "P2", "E002", "2000", "1800", {{"A1", "1500"}, {"A2", "500"}});
        line("S2", m3, "D2", "P2", "E002", "300", "300", {{"A2", "300"}});
        line("S2", m4, "D2", "P3", "E999", "100", "100", {{"A1", "100"}});
        line("S3", m1, "D1", "P1", "E001", "5100", "4100", {{"A1", "3100"}, {"A2", "1000.005"}});
        line("S3", m2, "D2", "P2", "E002", "2000", "1800", {{"A1", "1500"}, {"A2", "500"}});
    }

    static QVariant money(const QString& text) { return QVariant::fromValue(*q::Money::parse(text)); }

    qint64 member(const QString& type, const QString& staffNo, const QVariant& unit)
    {
        if (!db().exists("SELECT 1 FROM 工资单类型 WHERE 类型编号 = ?", {type}))
            qt_test::payType(db(), type, type);
        return qt_test::joinPayType(
            db(), {.type = type, .staffNo = staffNo, .category = {}, .agency = unit.toString()});
    }
    // approved: 1 approved, 0 rejected (both with 审批日期), Null a draft or a sheet waiting.
    void sheet(const QString& no, const QString& type, const QString& month, const QVariant& approved = 1,
               int payDay = 1)
    {
        sql("INSERT INTO 工资单 (工资单编号, 工资单类别编号, 年月, 发放日期, 流水号, 审批通过, 审批日期) "
            "VALUES (?, "
            "?, ?, ?, 1, ?, ?)",
            {no, type, month, payDay, approved,
             approved.isNull() ? QVariant() : QVariant(QDate(2024, 7, 1))});
    }
    // A member row stores the unit its membership names when the sheet is made, as the pay sheet
    // does.
    void line(const QString& sheetNo, qint64 membership, const QString& dept, const QString& post,
              const QString& staffNo, const QString& gross, const QString& net,
              const std::vector<std::pair<QString, QString>>& items)
    {
        const QVariant unit = db().scalar("SELECT 单位名称 FROM 工资单类型对应员工 WHERE 对应ID = ?", {membership});
        const qint64 id = db().insertReturningId(
            "INSERT INTO 工资单明细 (工资单编号, 对应ID, 部门编号, 岗位编号, 员工编号, 应发金额, 实发金额, "
            "单位名称) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
            {sheetNo, membership, dept, post, staffNo, money(gross), money(net), unit}, QStringLiteral("明细ID"));
        int slot = 0;
        for (const auto& [code, amount] : items)
            sql("INSERT INTO 工资单项目明细 (明细ID, 工资单编号, 部门编号, 岗位编号, 员工编号, 工资项目编号, "
                "金额, 序) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                {id, sheetNo, dept, post, staffNo, code, money(amount), slot++});
    }
};

} // namespace qt_test
