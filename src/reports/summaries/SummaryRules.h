#pragma once
// The three summaries of a date range for ticked departments (no widgets here): new hires,
// leavers and post changes. Each lists main-post assignments (or log entries) of the ticked
// departments only; every value is bound. Refusals come back as the text to show; database
// failures as DbError. Dates in the rows read as 2024-05-31.

#include "core/Money.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

namespace q {
class Db;
}

namespace q::reports {

inline const QString kNoDepartmentTicked = QStringLiteral("尚未选择部门，无法进行统计！");

struct SummaryRows
{
    QString refusal;
    QStringList extraHeadings;     // the new-hire summary's pay-item columns
    std::vector<QStringList> rows; // the cells after 序
    QStringList totals;            // the totals row after 序, empty when there is none
};

struct PayItemChoice
{
    QString code, name;
    QString text() const { return code + QLatin1Char(' ') + name; }
};

// The pay items a new-hire summary offers: those with a display order, in that order.
std::vector<PayItemChoice> offeredPayItems(Db& db);

struct NewHireRequest
{
    QStringList departments;
    bool byEntry = false;
    QDate entryFrom, entryTo;
    bool byPayStart = false; // wins over byEntry
    QDate payFrom, payTo;
    std::vector<PayItemChoice> items; // the ticked pay items, for the pay-start mode
};
// Rows: 部门名称 岗位名称 员工编号 员工姓名 员工类别 入司日期 薪资起始日期 身份证号, then one amount per
// item (pay-start mode) or one empty cell (entry mode).
SummaryRows newHireSummary(Db& db, const NewHireRequest& r);

struct LeaverRequest
{
    QStringList departments;
    bool byLeaving = false; // by month: the months of leaveFrom to leaveTo, both whole
    QDate leaveFrom, leaveTo;
    bool byPayStop = false; // a pay-sheet membership on the post ended in stopFrom to stopTo
    QDate stopFrom, stopTo;
};
// Rows: 部门名称 岗位名称 员工编号 员工姓名 员工类别 离职日期 薪资停止日期 离职原因.
SummaryRows leaverSummary(Db& db, const LeaverRequest& r);

inline const QStringList kPostChangeKinds = {"入岗", "兼职入岗", "调岗", "主职调整", "离岗", "兼职离岗"};

struct PostChangeRequest
{
    QStringList departments;
    QStringList kinds;
    QDate from, to;
};
// Rows: 员工编号 姓名 原部门 原岗位 现部门 现岗位 调动日期 备注. An entry counts when its old or its new
// post lies in a ticked department.
SummaryRows postChangeSummary(Db& db, const PostChangeRequest& r);

} // namespace q::reports
