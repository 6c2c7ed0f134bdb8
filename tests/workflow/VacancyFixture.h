/*
 * Seeds an organisation whose posts are held, vacant or ended, and offers helpers that write
 * approval path steps naming them. SetUp lays down the departments, posts and holding periods; a
 * test then calls pathsOfEveryKind for the full mix or single helpers for a smaller one. The step
 * helpers write straight to the tables without checking that the department or post exists, so a
 * path can name something that is not there. Steps point at posts by code alone, so SetUp's codes
 * and dates reappear in the results the tests expect.
 */
#pragma once
// A small organisation with held and vacant posts, and approval paths of every kind this
// system keeps that name them.

#include "AttendanceTypes.h"
#include "PostFixture.h"

namespace qt_test {

class VacancyTest : public PostTest
{
protected:
    void SetUp() override
    {
        PostTest::SetUp();
        department(QStringLiteral("D1"), QStringLiteral("财务部"));
        department(QStringLiteral("D2"), QStringLiteral("人事部"));
        person(QStringLiteral("E1"), QStringLiteral("张三"));
        postRow({.code = QStringLiteral("1"), .dept = QStringLiteral("D1"), .name = QStringLiteral("会计")});
        // No end date is given, so E1 holds post 1 to this day and steps naming it count as held.
        period(QStringLiteral("1"), QStringLiteral("E1"), true, QDate(2020, 1, 1));
        postRow({.code = QStringLiteral("2"), .dept = QStringLiteral("D1"), .name = QStringLiteral("出纳")});
        // An ended post nobody holds still stands in the paths that name it.
        postRow({.code = QStringLiteral("3"),
                 .dept = QStringLiteral("D2"),
                 .name = QStringLiteral("专员"),
                 .ended = QDate(2024, 1, 1)});
        // Post 2 was held twice; the later leave counts.
        period(QStringLiteral("2"), QStringLiteral("E7"), true, QDate(2020, 1, 1), QDate(2023, 1, 1),
               QStringLiteral("调岗"));
        // E8's leave on 2024-05-06 is later than E7's on 2023-01-01, so reports on post 2 show
        // 2024-05-06 and 离职, not 调岗.
        period(QStringLiteral("2"), QStringLiteral("E8"), true, QDate(2023, 2, 1), QDate(2024, 5, 6),
               QStringLiteral("离职"));
        // The trailing spaces are deliberate test data: the report must show 离职路径【普通员工】 without
        // them.
        sql("INSERT INTO 员工类别 (类别编号, 类别名称) VALUES ('C1', '普通员工  ')");
    }

    void payType(const QString& code, const QString& name, const QDate& ended = {})
    {
        // A default QDate is invalid and is stored as NULL, which marks the type as current.
        sql("INSERT INTO 工资单类型 (类型编号, 类型名称, 终止日期) VALUES (?, ?, ?)",
            {code, name, ended.isValid() ? QVariant(ended) : QVariant()});
    }
    void payStep(const QString& type, int step, const QString& dept, const QString& post)
    {
        sql("INSERT INTO 工资审批路径 (工资单类别编号, 审批环节序号, 部门代号, 岗位代号) VALUES (?, ?, ?, ?)",
            {type, step, dept, post});
    }
    // An attendance type with one approval step.
    void attendanceStep(const QString& code, const QVariant& name, const QDate& ended, const QString& dept,
                        const QString& post)
    {
        // Both branches yield the 考勤ID of the new type, which the step below needs because it
        // refers to its type by that ID and not by the code.
        const qint64 id =
            name.isNull()
                // A type without a name, as an older program left it: the editor saves none.
                ? db().insertReturningId("INSERT INTO 考勤部门设置 (考勤类型编号, 考勤类型名称) VALUES (?, NULL)",
                                         {code}, QStringLiteral("考勤ID"))
                : attendanceType(db(), {code, name.toString(), dept + QStringLiteral(" 部门"), QDate(2020, 1, 1),
                                        0, false, ended});
        sql("INSERT INTO 考勤表审批路径设置 (考勤ID, 序号, 部门编号, 岗位编号) VALUES (?, 1, ?, ?)",
            {id, dept, post});
    }
    // A step of a personnel path per post category (员工录用审批路径 and its two siblings).
    void personnelStep(const QString& table, const QString& category, int step, const QString& dept,
                       const QString& post)
    {
        // The table name is joined into the statement because SQL cannot bind an identifier as a
        // value; the row's values are bound.
        sql("INSERT INTO " + table + " (岗位类别, 序号, 部门编号, 岗位编号) VALUES (?, ?, ?, ?)",
            {category, step, dept, post});
    }
    void contractStep(const QString& path, const QString& name, int step, const QString& dept,
                      const QString& post)
    {
        // The path's own row is written on the first call for its code. Further calls add steps to
        // it, and the name they pass is ignored.
        if (!db().exists("SELECT 1 FROM 员工合同信息审批路径设置 WHERE 审批路径代号 = ?", {path}))
            sql("INSERT INTO 员工合同信息审批路径设置 (审批路径代号, 审批路径名称) VALUES (?, ?)",
                {path, name});
        sql("INSERT INTO 员工合同信息审批路径 (审批路径代号, 审批环节序号, 部门代号, 岗位代号) VALUES (?, ?, "
            "?, ?)",
            {path, step, dept, post});
    }
    void departureStep(const QString& path, const QString& name, const QString& category, int step,
                       const QString& dept, const QString& post)
    {
        // Each call creates a path of its own and ties its one step to the new row's ID, unlike
        // contractStep, which goes by the path code.
        const qint64 id = db().insertReturningId(
            "INSERT INTO 员工离职审批路径设置 (审批路径代号, 审批路径名称, 员工类别代号) VALUES (?, ?, ?)",
            {path, name, category});
        sql("INSERT INTO 员工离职审批路径 (路径设置ID, 审批环节序号, 部门代号, 岗位代号) VALUES (?, ?, ?, ?)",
            {id, step, dept, post});
    }

    // Vacant and held steps across the kinds: what is listed, and what is left out and why.
    void pathsOfEveryKind()
    {
        payType(QStringLiteral("T1"), QStringLiteral("月薪"));
        payType(QStringLiteral("T2"), QStringLiteral("旧工资"), QDate(2023, 1, 1));
        payStep(QStringLiteral("T1"), 1, QStringLiteral("D1"), QStringLiteral("1")); // held
        payStep(QStringLiteral("T1"), 2, QStringLiteral("D1"), QStringLiteral("2")); // vacant
        // Still reported, with an empty post name and the text 岗位已删除.
        payStep(QStringLiteral("T1"), 3, QStringLiteral("D1"), QStringLiteral("9")); // no such post
        // Post 2 is vacant, yet the step is left out because its department is unknown.
        payStep(QStringLiteral("T1"), 4, QStringLiteral("DX"), QStringLiteral("2")); // no such department
        // The vacancy report lists this step, while the review of pay steps leaves out ended
        // types.
        payStep(QStringLiteral("T2"), 1, QStringLiteral("D1"), QStringLiteral("2")); // ended type
        attendanceStep(QStringLiteral("A"), QStringLiteral("考勤A"), {}, QStringLiteral("D1"),
                       QStringLiteral("2"));
        attendanceStep(QStringLiteral("B"), QStringLiteral("考勤B"), QDate(2023, 1, 1), QStringLiteral("D1"),
                       QStringLiteral("2"));
        attendanceStep(QStringLiteral("C"), QVariant(), {}, QStringLiteral("D1"), QStringLiteral("2"));
        personnelStep(QStringLiteral("员工录用审批路径"), QStringLiteral("01"), 1, QStringLiteral("D1"),
                      QStringLiteral("2"));
        // Same post as the step above it, so only the category 999 can explain its absence from
        // the report.
        personnelStep(QStringLiteral("员工录用审批路径"), QStringLiteral("999"), 1, QStringLiteral("D1"),
                      QStringLiteral("2"));
        // Post 3 has ended, so this comes out as 岗位已撤销 with no leave date or note.
        personnelStep(QStringLiteral("员工信息修改审批路径"), QStringLiteral("02"), 2, QStringLiteral("D2"),
                      QStringLiteral("3"));
        // The one step of this kind is held, so asking for the kind alone gives an empty report.
        personnelStep(QStringLiteral("员工转正审批路径"), QStringLiteral("01"), 1, QStringLiteral("D1"),
                      QStringLiteral("1"));
        contractStep(QStringLiteral("HT1"), QStringLiteral("合同路径"), 1, QStringLiteral("D1"),
                     QStringLiteral("2"));
        departureStep(QStringLiteral("LZ1"), QStringLiteral("离职路径"), QStringLiteral("C1"), 1,
                      QStringLiteral("D2"), QStringLiteral("3"));
        // No category C9 is seeded, so this path drops out, while LZ1 with the same post is
        // listed.
        departureStep(QStringLiteral("LZ9"), QStringLiteral("无类别"), QStringLiteral("C9"), 1,
                      QStringLiteral("D2"), QStringLiteral("3"));
    }
};

} // namespace qt_test
