#pragma once
// The clerk's monthly hour sheet: the month, the tree of the type's hour sheets of a year, the
// sheet grid with its hour and item columns, and below a splitter the day grid of the lines
// with irregular days. New sheet, rebuild, schedules and punches of the period, the hour
// matching, saving and submitting; a day's item and its compensatory-leave voucher in the day
// panel over the day grid. Rules: HourSheetRules.h, HourDayItemRules.h, HourVoucherRules.h;
// engine: HourMatching.h.

#include "attendance/hoursheet/HourSheetRules.h"
#include "core/RowCheck.h"
#include "ui/MdiChild.h"

#include <QColor>
#include <QSet>
#include <map>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace q {
class FlexGrid;
class KeyedTree;
template <class Row> class GridRows;
}

namespace q::attendance {

class HourSheetRows;

// A row of the day grid: an employee line with some marked day, and the mark of each day of the
// period.
struct HourDayRow
{
    QString dept, post, staffNo, name;
    std::vector<HourDayMark> marks;
    // Per day: the leave another type's sheet booked for him then (HourLineMatch), shown on the
    // day's cell.
    std::vector<QString> otherSheetLeave;
    HourDayMark mark(int day) const
    {
        return day >= 0 && day < int(marks.size()) ? marks[size_t(day)] : HourDayMark::None;
    }
};

class Frm月工时考勤表 : public MdiChild
{
public:
    Frm月工时考勤表();
    void onLoad() override;

    const attendance::HourSheet& sheet() const { return sheet_; }
    // Takes a reopened day's earlier item quantity off the month total of the sheet row before
    // the day is entered again: `earlierItem` is "code name" (or empty), `earlierQuantity` the
    // day's quantity; 出勤天数 is then recomputed.
    void 扣减考勤数量(int row, const QString& earlierItem, const QString& earlierQuantity);
    static QColor colourOf(HourDayMark m);

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildGrids();
    void buildDayPanel();
    void buildVoucherForm();
    void buildColumnChooser();
    void buildApprovalTrail();
    void buildButtonBar();
    void connectControls();
    bool 获取考勤ID();
    void 考勤表列表();
    void TreeView1_NodeClick(const QString& key);
    void showSheet(qint64 sheetId);
    void showNoSheet();
    void fillSheetGrid();
    void setStoredButtons();
    void Command4_Click();
    void buildNew();
    void Command2_Click();
    void Command17_Click();
    void Command3_Click();
    void Command11_Click();
    void Command10_Click();
    void MSFlexGrid1_Click(int row, int col);
    void Text1_Change(const QString& text);
    void Text1_Enter();
    void Text1_Commit();
    void setCell(int row, int col, const QString& text);
    void RecomputeAttendanceDays(int row);
    void highlightRow(int row);
    void Command13_Click();
    void Command28_Click();
    void Command29_Click();
    void Command9_Click();
    void 审批情况列表();
    void FillColumnChooser();
    void Grid1_Click(int row, int col);
    void Grid1_DblClick(int row, int col);
    void placeControls();
    // The day panel and the day's voucher.
    void MSFlexGrid2_Click(int row, int col);
    void 考勤记录列表();
    void placeDayPanel();
    void Combo1_Click();
    void Command7_Click();
    void closeDayPanel();
    void Command1_Click();
    void Command8_Click();
    void placeVoucherPane();
    bool Picture2_Drag(QEvent* event);
    const HourDay* openDay() const;
    QDate month() const;
    int lineOfRow(int row) const { return row - 2; }

    KeyedTree* TreeView1 = nullptr;
    QDateEdit* DTPicker1 = nullptr;
    FlexGrid* MSFlexGrid1 = nullptr;
    FlexGrid* MSFlexGrid2 = nullptr;
    QFrame* Picture1 = nullptr; // button bar
    QFrame* Picture2 = nullptr; // legend bar over the day grid; dragging it moves the split
    QFrame* Picture8 = nullptr; // column chooser
    FlexGrid* Grid1 = nullptr;
    QFrame* Picture7 = nullptr; // approval trail
    FlexGrid* MSFlexGrid3 = nullptr;
    QLineEdit* Text1 = nullptr;
    QFrame* Picture5 = nullptr; // the day panel
    QFrame* Picture3 = nullptr; // the frame over the open day cell
    QLabel *Label1_10 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label6_1 = nullptr;
    FlexGrid* MSFlexGrid4 = nullptr;
    QComboBox* Combo1 = nullptr;
    QLineEdit *Text3 = nullptr, *Text4 = nullptr;
    QCheckBox* Check1 = nullptr;
    QPushButton *Command1 = nullptr, *Command7 = nullptr, *Command5 = nullptr;
    QFrame* Picture4 = nullptr; // the voucher form
    QLabel *Label1_15 = nullptr, *Label1_19 = nullptr, *Label1_18 = nullptr, *Label1_21 = nullptr,
           *Label1_23 = nullptr, *Label1_31 = nullptr, *Label1_29 = nullptr, *Label1_27 = nullptr,
           *Label1_28 = nullptr;
    QLineEdit* Text2 = nullptr;
    QPushButton *Command8 = nullptr, *Command12 = nullptr;
    QPushButton *Command4 = nullptr, *Command2 = nullptr, *Command17 = nullptr, *Command3 = nullptr,
                *Command11 = nullptr, *Command10 = nullptr, *Command6 = nullptr, *Command13 = nullptr,
                *Command9 = nullptr, *Command14 = nullptr;
    QPushButton *Command28 = nullptr, *Command29 = nullptr; // show and hide the sheet tree

    attendance::HourClerk clerk_;
    int cutOffDay_ = 0;
    attendance::HourSheet sheet_;
    RowStamp stamp_;
    HourSheetPeriod period_;
    std::vector<HourLineDays> days_; // one per line, after the punches are read
    // The sheet grid shows sheet_'s lines; the day grid shows the lines with a marked day, one
    // column per day key.
    HourSheetRows* sheetRows_ = nullptr;
    GridRows<HourDayRow>* dayRows_ = nullptr;
    QStringList dayKeys_;
    int editRow_ = -1, editCol_ = -1;
    std::vector<int> columnWidths_; // twips, as the sheet grid's columns were laid out
    double split_ = 0.5;            // the sheet grid's share of the grids' height
    int dragFrom_ = -1;             // the pointer's y where a drag of the splitter began

    // The day items saved in the panel since the day table was built: what each put into the
    // month totals, by line and day slot.
    struct DayChoice
    {
        QString item; // "code name"
        QString quantity;
    };
    std::map<std::pair<int, int>, DayChoice> dayChoices_;
    QSet<QString> voucherItems_; // item codes whose category issues vouchers
    // The open day: its day-grid cell, day row and day, sheet line and slot, and what its save
    // takes off first.
    struct OpenDay
    {
        int gridRow = -1, gridCol = -1;
        int dayRow = -1, dayIndex = -1;
        int line = -1, slot = -1;
        QString staffNo, name;
        QDate day;
        bool processed = false;
        RowStamp stamp; // of the day's stored row, null when it had none
        DayChoice earlier;
    } open_;
    QString voucherStaffNo_;
};

} // namespace q::attendance
