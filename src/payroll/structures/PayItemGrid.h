#pragma once
// The pay-item grid of the structure window and the pay-assignment window: one column per pay
// item, one row per setting, the five marks shown as ticked or unticked boxes.

#include "ui/FormKit.h"

#include <QString>
#include <QStringList>

namespace q::payroll::item_grid {

// The settings rows; rows 2 to 6 are the five marks.
enum Row {
    rCode,
    rName,
    rShown,
    rGross,
    rTaxable,
    rDeduction,
    rParameter,
    rAmount,
    rPayDay,
    rFormula,
    rPrecision
};
inline const QStringList kRowLabels{"项目编号", "工资项目", "打印显示", "应发项", "计税项", "减项",
                                    "参数项",   "标准",     "发放日期", "公式",   "精度"};

// A mark's cell text.
inline QString mark(bool on)
{
    return on ? kit::kTicked : kit::kUnticked;
}

} // namespace q::payroll::item_grid
