#pragma once

#include <QDate>
#include <QString>
#include <QtGlobal>

#include <vector>

namespace q::payroll {

// One member of a pay-sheet type as the member list shows it. The bulk panels of the pay
// settings window (uniform set-up, adjustments, single-item changes) act on the members listed
// at the moment they are opened; the window hands them over as these plain values.
struct PayMemberRef {
    qint64 membershipId = 0; // 工资单类型对应员工.对应ID
    QString employeeCode;    // staff number
    QString name;
    QString categoryName;    // employee category, by name as the records hold it
    QString structureText;   // 工资结构 as stored: code, one blank, name (empty when none)
    QString postCode;
    QString postName;
    QString postCategoryCode;
    QString departmentCode;  // department of the post
    QString departmentName;
    QDate end;               // the membership's 终止日期 as listed; invalid: open
};

// What the window hands to a bulk panel when it opens: the chosen pay-sheet type and the
// members listed in the member grid, in the grid's order.
struct PaySettingsScope {
    QString payTypeCode;
    std::vector<PayMemberRef> members;
};

} // namespace q::payroll
