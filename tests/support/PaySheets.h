#pragma once
// A saved pay sheet taken along its life as its users take it: submitted by its handler and each
// step of its type's approval path agreed by the post the step names, through the pay sheet's
// approval flow (the engine the pay approval window calls, with the flow's own checks: no net below
// 0, the month's attendance final), and marked paid by the disbursement's payment confirmation.
// The month's attendance of its members is approved first where it is not, as the attendance
// clerk and approver take it (the type's day sheet built, saved, submitted and agreed), and the
// pay sheet is then fetched again, as the flow asks of a sheet built before it: built anew from
// what is stored and saved over itself.
// A state written by SQL in its place could stand where the flow refuses it (a sheet approved over
// an open attendance month, paid before it was approved) and leaves no step rows behind. For the
// test programs that link payroll.

#include "core/Db.h"
#include "approval/ApprovalStepEngine.h"
#include "attendance/approval/ApprovedMonth.h"
#include "attendance/approval/SheetApprovalRules.h"
#include "attendance/daysheet/AttendanceSheetRules.h"
#include "attendance/setup/ApprovalStepRules.h"
#include "core/Dates.h"
#include "payroll/disbursement/DisbursementRules.h"
#include "payroll/paysheet/PayApprovalRules.h"
#include "payroll/paysheet/PaySheetRules.h"
#include "payroll/sheettypes/PayPathRules.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QSet>
#include <QString>

namespace qt_test {

// Rejected: disagreed to at its open step (a sheet no longer live, beside which a new one of its
// batch may be saved).
enum class PaySheetStage { Saved, InApproval, Approved, Paid, Rejected };

// The post that approves a type's sheets when its path has no step in force yet: the helper adds
// one step naming it, as the type window's path editor adds a step.
struct PayApprover
{
    QString dept, post;
    // As the path editor's boxes show them ("code name"); the rules take the code before the blank.
    QString deptBox() const { return dept + QLatin1Char(' ') + dept; }
    QString postBox() const { return post + QLatin1Char(' ') + post; }
};

// The month's day sheet of every attendance type that holds a day of the pay sheet's members and
// has none approved: built from the memberships, saved, submitted and each step agreed (a type
// without a path gets one step of the approver's post). A month whose sheet was made already, or
// an hour sheet's, is not taken on: the test fails naming it. The refusal, or empty; `approved`
// counts the sheets approved.
inline QString approvedAttendanceOf(q::Db& db, const QString& payNumber, const QDateTime& at,
                                    const PayApprover& approver, int* approved)
{
    const QString month =
        db.scalar(QStringLiteral("SELECT 年月 FROM 工资单 WHERE 工资单编号 = ?"), {payNumber}).toString();
    QSet<QString> staff;
    for (q::Query q(db, QStringLiteral("SELECT 员工编号 FROM 工资单明细 WHERE 工资单编号 = ?"), {payNumber}); q.next();)
        staff.insert(q.str(0).trimmed());
    for (const q::attendance::MonthSheet& p : q::attendance::pendingMonthSheets(db, month, staff)) {
        const auto fail = [&](const QString& why) {
            ADD_FAILURE() << qPrintable(p.name()) << ": " << qPrintable(why);
            return why;
        };
        if (!p.number.isEmpty() || p.byHours)
            return fail(QStringLiteral("made already, or by hours"));
        q::Query type(db,
                      QStringLiteral("SELECT 考勤ID, 考勤部门编号, 考勤截止日期 FROM 考勤部门设置 "
                                     "WHERE 考勤类型名称 = ? AND 终止日期 IS NULL"),
                      {p.typeName});
        if (!type.next())
            return fail(QStringLiteral("no current attendance type of the name"));
        const qint64 typeId = type.value(0).toLongLong();
        const QString dept = type.str(1);
        if (q::attendance::loadApprovalSteps(db, typeId).empty())
            if (QString r = q::attendance::addApprovalStep(db, typeId, approver.deptBox(), approver.postBox()).refusal;
                !r.isEmpty())
                return fail(r);
        q::attendance::SheetModel m =
            q::attendance::buildSheet(db, {typeId, q::fromMonthKey(p.monthKey), type.integer(2), 0}).model;
        if (QString r = q::attendance::saveSheet(db, m, {dept, QStringLiteral("考勤员")}, {}).refusal; !r.isEmpty())
            return fail(r);
        if (QString r = q::attendance::submitSheet(db, m.sheetId, {typeId, false, dept, m.period}, at); !r.isEmpty())
            return fail(r);
        for (;;) {
            q::Query open(db,
                          QStringLiteral("SELECT ID, 部门代号, 岗位代号 FROM 考勤表审批 WHERE 考勤表编号 = ? AND "
                                         "审批日期 IS NULL ORDER BY 审批环节序号 DESC"),
                          {m.sheetNumber});
            if (!open.next())
                break;
            const q::attendance::DecisionResult d = q::attendance::agreeSheet(
                db, {m.sheetId, open.value(0).toLongLong(), QStringLiteral("同意"), open.str(1), open.str(2),
                     QStringLiteral("审批人"), at.date()});
            if (d.outcome == q::attendance::Outcome::Refused)
                return fail(d.refusal);
        }
        ++*approved;
    }
    return {};
}

// The stored sheet built anew and saved over itself, as the pay-sheet window's 重新取数 does.
inline QString fetchedAgain(q::Db& db, const QString& number)
{
    q::Query head(db, QStringLiteral("SELECT 工资单类别编号, 年月, 发放日期, 说明 FROM 工资单 WHERE 工资单编号 = ?"),
                  {number});
    if (!head.next())
        return QStringLiteral("no pay sheet ") + number;
    q::payroll::paysheet::PaySheet s =
        q::payroll::paysheet::buildPaySheet(db, {head.str(0), head.str(1), head.integer(2)});
    q::payroll::paysheet::computeSheet(s);
    const QString refusal =
        q::payroll::paysheet::savePaySheet(db, s,
                                           {q::payroll::paysheet::SaveMode::Refresh, number, head.str(3), {},
                                            q::payroll::paysheet::stampPaySheet(db, number)})
            .refusal;
    EXPECT_EQ(refusal, QString()) << qPrintable(number) << " fetched again";
    return refusal;
}

// Takes the saved sheet `number` on to `stage`, each move at `at`: submitted unless it is in
// approval already, its steps decided up to `stage`. A refusal fails the test and is returned
// (empty: the sheet is at `stage`).
inline QString paySheetTo(q::Db& db, const QString& number, PaySheetStage stage, const QDateTime& at,
                          const PayApprover& approver = {})
{
    if (stage == PaySheetStage::Saved)
        return {};
    const QString type =
        db.scalar(QStringLiteral("SELECT 工资单类别编号 FROM 工资单 WHERE 工资单编号 = ?"), {number}).toString();
    if (q::payroll::listedPathSteps(db, type).empty()) {
        const QString added = q::payroll::addPathStep(db, type, approver.deptBox(), approver.postBox(), at.date()).refusal;
        EXPECT_EQ(added, QString()) << "the approval step of " << qPrintable(type);
        if (!added.isEmpty())
            return added;
    }
    q::approval::AgreeingAsker asker;
    const auto engine = [&](const QString& dept, const QString& post) {
        return q::approval::ApprovalStepEngine(db, q::payroll::paysheet::paySheetApprovalFlow(),
                                               {QStringLiteral("经办人"), dept, dept, post}, asker, at);
    };
    if (q::payroll::paysheet::storedSheetState(db, number) == q::payroll::paysheet::kUnsubmitted) {
        int approved = 0;
        if (QString r = approvedAttendanceOf(db, number, at, approver, &approved); !r.isEmpty())
            return r;
        if (approved > 0)
            if (QString r = fetchedAgain(db, number); !r.isEmpty())
                return r;
        const q::approval::EngineResult submitted = engine(approver.dept, approver.post).submit({number});
        EXPECT_EQ(submitted.outcome, q::approval::Outcome::Submitted) << qPrintable(submitted.message);
        if (!submitted.done())
            return submitted.message;
    }
    while (stage != PaySheetStage::InApproval) {
        q::Query open(db, QStringLiteral("SELECT ID, 部门编号, 岗位编号 FROM 工资单审批 WHERE 工资单编号 = ? AND "
                                         "审批日期 IS NULL ORDER BY 审批环节 DESC"),
                      {number});
        if (!open.next())
            break;
        const bool agree = stage != PaySheetStage::Rejected;
        const q::approval::EngineResult decided = engine(open.str(1), open.str(2))
                                                      .decide({open.value(0).toLongLong(), number}, agree,
                                                              agree ? QStringLiteral("同意") : QStringLiteral("不同意"));
        EXPECT_TRUE(decided.done()) << qPrintable(decided.message);
        if (!decided.done())
            return decided.message;
        if (!agree)
            break;
    }
    if (stage != PaySheetStage::Paid)
        return {};
    const QString paid = q::payroll::disbursement::confirmPayment(db, number, at).refusal;
    EXPECT_EQ(paid, QString()) << qPrintable(number);
    return paid;
}

} // namespace qt_test
