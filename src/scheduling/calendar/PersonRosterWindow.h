#pragma once
// The per-person roster calendar (frm按人员排班调整, "按人员排班"): an attendance clerk
// chooses a department, post categories and a range of up to 365 days; every holder of such
// a post during the range is a row of the calendar, every day a column. A click on a day
// opens the day panel (or, in the uniform mode, the uniform panel) beside it; saves,
// following days, uniform rosters and continuations are written through
// scheduling/calendar/PersonRosterRules, the shifts offered to the department through
// scheduling/calendar/DepartmentShifts.

#include "scheduling/calendar/DepartmentShifts.h"
#include "scheduling/calendar/PersonRosterRules.h"
#include "scheduling/calendar/RosterCalendar.h"
#include "scheduling/calendar/RosterDays.h"

#include "organisation/DepartmentTreeList.h"
#include "ui/MdiChild.h"

#include <array>
#include <vector>

class QCalendarWidget;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace q {
class FlexGrid;
class KeyedTree;
}

namespace q::scheduling {

class frm按人员排班调整 : public MdiChild
{
public:
    explicit frm按人员排班调整(QWidget* parent = nullptr);
    void onLoad() override;

    // The roster as loaded, one entry per calendar row.
    const std::vector<EmployeeRosterDays>& roster() const { return roster_; }
    const ShiftCatalogue& catalogue() const { return catalogue_; }
    RosterCalendarModel* calendar() const { return model_; }
    bool continuationMode() const { return continuationMode_; }

    bool 获取考勤ID();
    void 获取排班信息();
    void 列表();
    void 保存工作时间();
    void 统一排班保存();
    void 延续排班处理();
    void 保存部门班次();
    void LoadDepartmentShifts();
    void 重新列表();

    // Grid click on (row, day column), as a user's click runs it.
    void MSFlexGrid1_Click(int row, int column);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    // The constructor's parts, one a panel: each makes its controls and connects them.
    void buildChoiceLines();
    void buildCalendar();
    void buildPickers();
    void buildCategoryPanel();
    void buildDayPanel();
    void buildUniformPanel();
    void buildShiftPanel();
    void departmentChosen(const QString& key);
    void departmentChanged();
    void 获取部门岗位信息();
    void setRangeText(int index, const QString& text);
    void rangeChanged();
    void BuildCalendarColumns();
    void categoryClicked(int item);
    void Check1_Click();
    void closeCategoryPanel();
    void selectDay(int row, int day);
    void pickContinuationPoint(int day);
    void 排班内容显示();
    void 统一排班内容显示();
    void placeBeside(QWidget* panel, int row, int day);
    void placeMarker(QWidget* marker, int row, int day);
    void onScroll();
    void restDayChanged(bool uniform);
    void shiftChosen(bool uniform, int item);
    // An extra period of the day panel (连班 with Check8, 再连班 with Check9).
    struct ExtraPeriod
    {
        QCheckBox* box = nullptr;
        QLabel* shift = nullptr;
        QPushButton* shiftButton = nullptr; // Image6, Image7
        QLineEdit *onDate = nullptr, *onHour = nullptr, *onMinute = nullptr;
        QLineEdit *offDate = nullptr, *offHour = nullptr, *offMinute = nullptr;
        std::array<QLineEdit*, 6> fields() const
        {
            return {onDate, onHour, onMinute, offDate, offHour, offMinute};
        }
    };
    ExtraPeriod buildExtraPeriod(int index, int top);
    void extraShiftChosen(ExtraPeriod& p, int item);
    void moveDay(int step);
    void Command4_Click();
    void Command1_Click();
    void MSFlexGrid3_Click(int row, int col);
    void refreshEntryDays(int row, int fromDay, int toDay);
    bool confirmSpecialTimes(QLabel* shiftField, const QString& onTime, const QString& offTime);
    void offerReload(const QString& refusal);
    QString department() const;
    int dayCount() const;
    QDate rangeDate(int index) const;
    std::vector<const EmployeeRosterDays*> chosenColleagues() const;

    // top line
    QLineEdit *Text1, *Text3[2];
    QPushButton *Command9, *Command11[2], *Label2_0, *Image3, *Command4, *Command1, *Command8;
    QLabel *Label1_2, *Label1_4, *Label1_3;
    QCheckBox *Check2, *Check3, *Check7, *Check4;
    KeyedTree* TreeView1;
    QCalendarWidget* MonthView1;
    int monthViewFor_ = 0; // MonthView1.Tag
    // calendar
    RosterCalendarView* MSFlexGrid1;
    RosterCalendarModel* model_;
    QLabel *Picture5, *Picture7; // selected day, continuation point
    // post categories
    QFrame* Picture2;
    QListWidget* List7;
    QCheckBox* Check1;
    QPushButton* Label2_1;
    // day panel
    QFrame* Picture4;
    QLabel *Label3_0, *Label3_1, *Label3_2, *Label6_0, *Label6_8, *Label6_9;
    QLineEdit *Label6_1, *Label6_3, *Label6_4, *Label6_5, *Label6_7, *Label6_28;
    QCheckBox* Check5;
    QPushButton *Image2, *Image1_0, *Label2_2, *Label2_3, *Label2_4, *Label2_5;
    QListWidget* List1;
    ExtraPeriod extra_[2];
    int shiftListFor_ = 0; // whom List1 fills: 0 the day's shift (Image2), 1 连班 (Image6), 2 再连班 (Image7)
    // uniform panel
    QFrame* Picture1;
    QLabel *Label1_7, *Label1_8, *Label7_0, *Label7_8;
    QLineEdit *Label7_1, *Label7_2, *Label7_3, *Label7_4, *Label7_5, *Label7_9;
    QCheckBox* Check6;
    QPushButton *Image5, *Image1_2, *Label2_7, *Label2_8, *Label2_9, *Label2_10, *Label2_11, *Label2_12;
    QListWidget *List2, *List3, *List4;
    // department shifts
    QFrame* Picture6;
    FlexGrid* MSFlexGrid3;
    QPushButton *Label2_6, *Image1_1;

    organisation::DepartmentTreeList departments_;
    std::vector<EmployeeRosterDays> roster_;
    ShiftCatalogue catalogue_;
    qint64 ClerkAttendanceId = 0;
    bool CategoryClicksArmed = false;
    bool continuationMode_ = false;
    int continuationRow_ = -1;        // Command1.Tag
    int pointDay_ = -1;               // Picture7.Tag; -1 until a point is chosen
    int selRow_ = -1, selDay_ = -1;   // the current cell (Picture5.Tag)
    int markRow_ = -1, markDay_ = -1; // where the selected-day marker lies
    int uniformRow_ = -1;             // Label1(7).Tag
    bool inert_ = false;              // not a clerk: the window can only be closed
};

} // namespace q::scheduling
