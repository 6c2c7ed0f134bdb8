#pragma once
// A small company for the report tests: 总部 (D1) with 生产部 (D2) below it and 销售部 (D3)
// beside it, one post category, and these people:
//   E001 张三  D1 post P1 (main, current) and part-time P4 in D2 (left); a current contract
//   E002 O'Neil  D2 post P2 (main, current); name holds a quote
//   E003 王_五  D2 post P3 (main, left); name holds an underscore
//   E004 100%李  D3 post P5 (main, current)
// The operator acts in post P1 of D1.

#include "DbFixture.h"
#include "OrgUnits.h"
#include "OwnedRows.h"
#include "core/LoginContext.h"

#include <QDate>

namespace qt_test {

class ReportTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        for (const auto& [code, name, parent] : std::vector<std::tuple<QString, QString, QString>>{
                 {"D1", "总部", ""}, {"D2", "生产部", "D1"}, {"D3", "销售部", ""}})
            addDepartment(db(), {code, name, parent});
        sql("INSERT INTO 岗位类别 (岗位类别编号, 岗位类别名称) VALUES ('C1', '管理岗')");
        for (const auto& [post, dept, holder] :
             std::vector<std::tuple<QString, QString, QString>>{{"P1", "D1", "E001"},
                                                                {"P2", "D2", "E002"},
                                                                {"P3", "D2", ""},
                                                                {"P4", "D2", ""},
                                                                {"P5", "D3", "E004"}})
            // The holder column follows the holdings entered below.
            addPost(db(),
                    {.code = post, .dept = dept, .name = QStringLiteral("岗位") + post, .category = "C1"});
        person("E001", "张三", "男", QDate(1980, 5, 1), "P1");
        person("E002", "O'Neil", "女", QDate(1990, 1, 2), "P2");
        person("E003", "王_五", "男", QDate(1985, 3, 3), QString());
        person("E004", "100%李", "女", QDate(1975, 7, 7), "P5");
        assign("P1", "E001", true, QDate());
        assign("P4", "E001", false, QDate(2023, 6, 30));
        assign("P2", "E002", true, QDate());
        assign("P3", "E003", true, QDate(2022, 12, 31));
        assign("P5", "E004", true, QDate());
        enterContract(db(), "HT1", "E001", {QDate(2024, 1, 1), QDate(2026, 12, 31), {}, {}, {}, {}, {}},
                      QDate(2024, 1, 2), QDateTime(QDate(2024, 1, 2), QTime(9, 0)));
        q::login().OperatorNo = "E001";
        q::login().OperatorDeptCode = "D1";
        q::login().OperatorPostCode = "P1";
    }
    void person(const QString& no, const QString& name, const QString& sex, const QDate& born,
                const QString& post)
    {
        newRecord(db(), no, {"姓名", "性别", "出生日期", "岗位编号", "兵役"},
                  {name, sex, born, post.isEmpty() ? QVariant() : QVariant(post), no == "E001" ? 1 : 0});
    }
    void assign(const QString& post, const QString& no, bool main, const QDate& left)
    {
        holdPost(db(), post, no, main, QDate(2020, 1, 1), left);
    }
    void grantPersonnelRight()
    {
        sql("INSERT INTO 专项审核权限表 (类型, 部门代号, 岗位代号) VALUES ('人事', 'D1', 'P1')");
    }
};

} // namespace qt_test
