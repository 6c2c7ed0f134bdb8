#pragma once
// A sheet in approval: department D1 (head post H0) keeps type 1; the approvers' posts A1..A3
// sit in D2. Sheet 00000001 of June 2024 holds E1 (on P1) and E2 (on P2), members of type 1 all
// year, with one item each.

#include "SheetFixture.h"

#include "attendance/approval/SheetApprovalRules.h"

namespace qt_test {

class ApprovalTest : public SheetTest
{
protected:
    qint64 sheet = 0;
    const QString number = QStringLiteral("00000001");
    std::vector<qint64> members; // of E1 and E2, on the stored sheet

    void SetUp() override
    {
        SheetTest::SetUp();
        topDept("D2", "审核部");
        addPost(db(), {.code = "H0", .dept = "D1", .name = "岗位H0", .category = "C1", .head = true});
        giveHolder(db(), "H0", "E0");
        for (const char* p : {"A1", "A2", "A3"})
            catPost(p, "D2", "C1", "E10");
        // The sheet's lines hold their members' days of the period.
        members = {memberFrom("E1", "P1", {2024, 1, 1}), memberFrom("E2", "P2", {2024, 1, 1})};
        sheet = storedSheet(number, "202406", {"E1", "E2"});
    }
    // For tests that make their own sheets and members: the stored sheet goes, and its members
    // are removed as the membership window removes them.
    void withoutTheStoredSheet()
    {
        sql("DELETE FROM 考勤表详细");
        sql("DELETE FROM 考勤表审批");
        sql("DELETE FROM 考勤表");
        for (const qint64 id : members)
            ASSERT_EQ(q::attendance::deleteMembership(db(), id), QString());
        members.clear();
    }

    qint64 storedSheet(const QString& no, const QString& month, const QStringList& staff,
                       bool byHours = false)
    {
        const qint64 id = db().insertReturningId(
            "INSERT INTO 考勤表 (考勤表编号, 考勤ID, 考勤部门编号, 考勤年月, 提交日期, 流水号, 按小时) "
            "VALUES (?, ?, 'D1', ?, ?, ?, ?)",
            {no, group, month, QDateTime(QDate(2024, 6, 26), QTime(9, 0)), no.toInt(), byHours ? 1 : 0},
            "考勤表ID");
        for (const QString& s : staff) {
            const qint64 row = db().insertReturningId(
                "INSERT INTO 考勤表详细 (考勤表编号, 员工编号, 部门编号, 岗位编号, 工作日天数, 出勤天数) "
                "VALUES (?, ?, 'D1', ?, ?, ?)",
                {no, s, QStringLiteral("P") + s.mid(1), decv(20), decv(19)}, "详细ID");
            sql("INSERT INTO 考勤记录 (详细ID, 考勤项目编号, 考勤项目, 数量) VALUES (?, '01', '事假', ?)",
                {row, decv(8)});
        }
        return id;
    }
    void path(int step, const QString& post)
    {
        sql("INSERT INTO 考勤表审批路径设置 (考勤ID, 序号, 部门编号, 岗位编号) VALUES (?, ?, 'D2', ?)",
            {group, step, post});
    }
    qint64 waitingStep(int step, const QString& dept, const QString& post, const QString& sheetNo = {})
    {
        return db().insertReturningId(
            "INSERT INTO 考勤表审批 (考勤表编号, 审批环节序号, 部门代号, 岗位代号) VALUES (?, ?, ?, ?)",
            {sheetNo.isEmpty() ? number : sheetNo, step, dept, post});
    }
    // By SQL: the day the type's sheets already stored were made with (or an older version's change,
    // which kept no month its day); the editor's save would keep those months the day they had.
    void cutOff(int day) { sql("UPDATE 考勤部门设置 SET 考勤截止日期 = ? WHERE 考勤ID = ?", {day, group}); }
    q::attendance::Decision decision(qint64 step, const QString& dept, const QString& post,
                              const QString& opinion = {})
    {
        return {sheet, step, opinion, dept, post, QStringLiteral("李审批"), QDate(2024, 6, 28)};
    }
    QVariant approved() { return value("SELECT 审批通过 FROM 考勤表 WHERE 考勤表ID = ?", {sheet}); }
};

} // namespace qt_test
