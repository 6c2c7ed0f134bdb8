#pragma once
// The organisation a pay-sheet type is set up against: a department with a sub-department, a
// closed department, posts with and without holders, categories, and a type "T1".
//
//   D1 人事部            P1 人事经理 (E1 张三)
//     D2 薪资科          P2 薪资主管 (E2 李四), P3 薪资专员 (vacant)
//     D4 考勤科          P4 考勤员 (E3 王五)
//   D3 旧部门 (closed)   P9 旧岗位

#include "Categories.h"
#include "OrgUnits.h"
#include "OwnedRows.h"
#include "PayTypes.h"
#include "PostHolders.h"
#include "core/Db.h"

#include <QDate>
#include <QString>

namespace qt_test {

template <class Base> class PaySheetTypeSeeds : public Base
{
protected:
    void SetUp() override
    {
        Base::SetUp();
        addDepartment(this->db(), {"D1", "人事部"});
        addDepartment(this->db(), {"D2", "薪资科", "D1"});
        addDepartment(this->db(), {"D4", "考勤科", "D1"});
        addDepartment(this->db(), {"D3", "旧部门"});
        post("P1", "人事经理", "D1", "E1");
        post("P2", "薪资主管", "D2", "E2");
        post("P3", "薪资专员", "D2", "");
        post("P4", "考勤员", "D4", "E3");
        post("P9", "旧岗位", "D3", "");
        revokeDepartmentOn(this->db(), "D3", QDate(2022, 1, 1)); // P9 ends with it
        person("E1", "张三");
        person("E2", "李四");
        person("E3", "王五");
        addCategory(this->db(), "Y1", "正式工");
        addCategory(this->db(), "Y2", "临时工");
        this->sql(
            "INSERT INTO 岗位类别 (岗位类别编号, 岗位类别名称) VALUES ('G1', '管理岗'), ('G2', '操作岗')");
    }
    void post(const QString& code, const QString& name, const QString& dept, const QString& holder)
    {
        addPost(this->db(), {.code = code, .dept = dept, .name = name});
        if (!holder.isEmpty())
            giveHolder(this->db(), code, holder);
    }
    void person(const QString& no, const QString& name)
    {
        newRecord(this->db(), no, {QStringLiteral("姓名")}, {name});
    }
    void payType(const QString& code, const QString& name, bool ended = false)
    {
        qt_test::payType(this->db(), code, name, {}, QDate(2024, 1, 1));
        if (ended)
            qt_test::endPayTypeOn(this->db(), code, QDate(2024, 6, 1));
    }
    // A step stored as it stands, number and all.
    qint64 step(const QString& type, int number, const QString& dept, const QString& post)
    {
        return this->db().insertReturningId(
            "INSERT INTO 工资审批路径 (工资单类别编号, 审批环节序号, 部门代号, 岗位代号, 起始日期) "
            "VALUES (?, ?, ?, ?, ?)",
            {type, number, dept, post, QDate(2024, 1, 1)});
    }
    // The departments of a type's path in step order, and whether its numbers are 1..n.
    QStringList pathDepartments(const QString& type)
    {
        QStringList out;
        q::Query r(
            this->db(),
            "SELECT 部门代号, 审批环节序号 FROM 工资审批路径 WHERE 工资单类别编号 = ? ORDER BY 审批环节序号",
            {type});
        int expected = 1;
        while (r.next()) {
            out << r.str(0);
            if (r.integer(1) != expected++)
                out << QStringLiteral("<number %1>").arg(r.integer(1));
        }
        return out;
    }
};

} // namespace qt_test
