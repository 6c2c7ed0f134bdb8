#pragma once
// The non-working day calendar window (frm年度假期设置, "年度假期设置"): a month laid out by
// weeks, days marked as working days, weekend rest days or public holidays, and the month
// saved as a whole. Rules: HolidayRules.h.

#include "attendance/items/HolidayRules.h"
#include "ui/MdiChild.h"

#include <array>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace q {
class FlexGrid;
}

namespace q::attendance {

class frm年度假期设置 : public MdiChild
{
public:
    frm年度假期设置();
    void onLoad() override;

private:
    void Command3_Click(int index);
    void List1_Click();
    void mark(DayKind kind);
    void Command1_Click();

    void fillMonths();
    void clearGrid();
    void showMonth();
    // Shows a cell of shown_ in the grid (the week row r and weekday c, from 0).
    void paintCell(int r, int c);
    QColor colourOf(DayKind kind) const;

    QLineEdit* Text1;
    std::array<QPushButton*, 2> Command3;
    QListWidget* List1;
    FlexGrid* MSFlexGrid1;
    QLabel *Label2, *Label4, *Label6, *Label8;
    QPushButton *Command1, *Command2, *Command4, *Command5, *Command6;
    int shownMonth_ = 0;             // yyyymm of the month shown, 0 when none
    std::vector<HolidayRow> loaded_; // its rows as read
    // The month as the grid shows it, with the clerk's marks: what the save stores.
    MonthCalendar shown_{};
};

} // namespace q::attendance
