#pragma once
// The data a pay formula is evaluated over. The pay-sheet calculation and the pay overview
// fill it from the database; the formula engine (FormulaEngine.h) only reads it, with one
// exception: it writes the resolved statement of an if-formula into PayItemEntry::resolvedFormula.
// Nothing here touches a database or a widget.
//
// Two contexts use it:
// - the pay sheet: payRecords (one per member of the sheet), personnelParams, attendance and
//   payMonth;
// - the pay overview: overviewItems (one per column of the overview) and, per member row, an
//   OverviewRow with the member's cells and parameters.

#include "core/Money.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <optional>
#include <vector>

namespace q::payroll::formula {

// One pay item of an employee for this sheet.
struct PayItemEntry
{
    QString code;            // 项目编号
    QString name;            // 项目名称
    QString formula;         // 公式, stored form ("[" code "]" references); empty: the item has none
    QString precision;       // 精度: "元", "角", "分" (the loader gives "分" for Null)
    Money amount;            // the item's current amount: read from the pay standards, replaced by the
                             // attendance-mapped value or the formula's value as the calculation proceeds
    QString resolvedFormula; // the applicable statement of an if-formula, once resolved; written
                             // by the engine, empty until then and for other items
};

// One member of the pay sheet being computed. Items keep the order of 工资福利待遇.顺序; a
// reference finds the first item with its code.
struct PayRecord
{
    QString staffNo;   // 员工编号
    qint64 membershipId = 0; // 对应ID: the key of his parameters (0: by staff number)
    QString structure; // the membership's 工资结构 text ("code name"; its second word is the
                       // structure code the attendance mapping rows are matched by, unless
                       // structureCode is given)
    QString structureCode; // the code mapping rows are matched by, when the caller knows it
    std::vector<PayItemEntry> items;
};

// The personal values a formula reads through "{" name "}". Numbers are exact; a Null column
// is no value, which reads as the empty text (0 as a number), like every missing parameter.
// The filler gives 工龄, 年龄 and 司龄 as 0 when the date they count from is empty;
// calendarYears() and calendarMonths() count them.
struct PersonParams
{
    QString staffNo;                  // 员工编号 (pay sheet only; the overview has one member at a time)
    qint64 membershipId = 0;          // 对应ID: the membership they were read for (pay sheet only)
    QString postCategory;             // 岗位类别: the post category code
    QString employeeCategory;         // 员工类别: the employee category code
    QString minimumWage;              // 最低工资, as text (empty in the overview)
    std::optional<Decimal> workYears; // 工龄, calendar years
    std::optional<Decimal> seniorityMonths;   // 司龄, calendar months
    std::optional<Decimal> age;               // 年龄, calendar years
    QString title;                            // 职称
    QString education;                        // 学历
    QString householdType;                    // 户口类型
    std::optional<Money> dailyWage;           // 日工资; 小时工资 is this divided by 8, exactly
    std::optional<Money> lastYearAverageWage; // 去年平均工资
};

// One approved attendance record of the month, joined with one mapping row of its attendance
// item (or with none: the mapping fields are then empty). A record belongs to one line of an
// attendance sheet, that is to one post of one person, and is paid on one pay record: `row`.
struct AttendanceQuantity
{
    QString staffNo;            // 员工编号, trimmed
    QString postCode;           // 岗位编号 of the sheet line the record stands on
    int row = -1;               // the pay record it is paid on (index into payRecords); -1: none
    QString attendanceItemCode; // 考勤项目编号, as stored, without brackets
    Decimal quantity;           // 数量
    QString formula;            // 设定公式 (attendance-mapping dialect), empty when none
    QString payItemCode;        // 工资项目编号 the row maps into
    QString precision;          // 精度 of the mapping row
    QString structureCode;      // 结构编号 of the mapping row
};

// One column of the pay overview. The fixed columns (the first three) have empty entries.
struct OverviewColumn
{
    QString code;    // the item code of the column (the grid's row 0)
    QString formula; // 公式, trimmed, empty when none
};

// One member row of the pay overview: a cell per column (as the grid shows it) and the
// member's parameters (MemberParams). A cell is its text or, while its text is null, the amount
// read for it, shown to the 分: an overview of thousands of members makes the texts of its
// amounts only when they are shown or a formula puts them in.
struct OverviewRow
{
    QString staffNo;
    std::vector<QString> cells;                // by column, like overviewItems
    std::vector<std::optional<Money>> amounts; // by column, or none
    PersonParams params;

    QString cellText(size_t column) const;
    std::vector<QString> cellTexts() const;
    // The amount of a cell that has no text: null for a cell of text or an empty one.
    const Money* amountOf(size_t column) const
    {
        if (column >= amounts.size() || !amounts[column] || (column < cells.size() && !cells[column].isNull()))
            return nullptr;
        return &*amounts[column];
    }
};

struct FormulaContext
{
    std::vector<PayRecord> payRecords;
    std::vector<PersonParams> personnelParams;  // one per membership: each pay record reads its own
    std::vector<AttendanceQuantity> attendance; // in reading order
    int payMonth = 0; // 月份: the month of the pay sheet set up last, 0 before any
    std::vector<OverviewColumn> overviewItems;

    // The engine looks parameters up by the pay record's membership and attendance records by
    // the pay record they are paid on, through indexes (the attendance one keeps reading order
    // per record).
    // They are made when an evaluator is made and again by themselves when records were added
    // or removed; after replacing records by as many others, or placing them on other rows,
    // call reindex().
    void reindex() const;

    // The parameters of a staff number: those of his last membership read.
    const PersonParams* paramsOf(const QString& staffNo) const;
    // The parameters pay record `row` reads: those of its own membership; a record without a
    // membership (or whose membership has none) reads those of its staff number (paramsOf).
    const PersonParams* paramsOfRecord(int row) const;
    // The attendance records paid on pay record `row`, or null when it has none.
    const std::vector<int>* attendanceOf(int row) const;

private:
    void reindexIfResized() const;
    mutable QHash<QString, int> paramsIndex_;
    mutable QHash<qint64, int> membershipParamsIndex_;
    mutable QHash<int, std::vector<int>> attendanceIndex_;
    mutable size_t indexedParams_ = 0, indexedAttendance_ = 0;
};

// 月份 outside the pay sheet being computed: the month of the pay sheet set up last in this
// program, 0 before any. The pay-sheet rules set it whenever they load a month's personnel
// parameters (a sheet built or opened); the pay overview reads it. Safe from any thread.
int lastPayMonth();
void setLastPayMonth(int month);

// The calendar differences the parameters are made of: whole years (year minus year) and
// whole months (days ignored) from `from` to `to`; an invalid `from` gives 0.
int calendarYears(const QDate& from, const QDate& to);
int calendarMonths(const QDate& from, const QDate& to);

} // namespace q::payroll::formula
