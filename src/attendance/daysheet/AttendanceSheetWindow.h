#pragma once
// The attendance clerk's monthly sheet window: the type and month, the tree of the type's
// sheets of a year, the sheet grid, the match grid of the employee-days below a splitter, and
// the panels of a day (items, specified times, attachments, vouchers, public leave), the
// matching options and the approval trail. Rules: AttendanceSheetRules.h, DayItemRules.h,
// VoucherRules.h, PublicLeaveRules.h, Attachments.h; the sheet itself is an attendance::SheetModel.
// Every grid shows a model (AttendanceSheetGrids.h): the sheet and match grids read the sheet,
// the panels' lists keep their rows typed, and the window decides from those rows, not from the
// cells. The constructor builds one panel after the other (AttendanceSheetPanels.cpp).

#include "attendance/daysheet/AttendanceSheetGrids.h"
#include "attendance/daysheet/AttendanceSheetModel.h"
#include "attendance/daysheet/AttendanceSheetRules.h"
#include "attendance/daysheet/AutoProcessingSettings.h"
#include "attendance/daysheet/DayItemRules.h"
#include "core/RowCheck.h"
#include "ui/MdiChild.h"

#include <QColor>
#include <QRect>
#include <array>
#include <optional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;

namespace q {
class FlexGrid;
class KeyedTree;
}

namespace q::attendance {

// 输出EXCEL before a sheet with rows is built or opened.
inline const QString kNothingToExport = QStringLiteral("没有可输出的考勤表，请先新建或打开考勤表。");

class frm考勤表 : public MdiChild
{
public:
    frm考勤表();
    void onLoad() override;

    // The sheet shown (tests read it).
    const attendance::SheetModel& sheet() const { return sheet_; }
    // The legend colour of a paint.
    static QColor colourOf(attendance::DayPaint p);

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // The panels, in the order they are laid one over the other; each connects its own controls.
    void buildTopBar();
    void buildSheetGrid();
    void buildLegend();
    void buildMatchGrid();
    void buildButtonBar();
    void buildTrailPanel();
    void buildMatchOptions();
    void buildDayPanel();
    void buildDayHeading();
    void buildItemEditor();
    void buildSpecifiedTimes();
    void buildVoucherForm();
    void buildOffsetPanel();
    void buildPublicLeavePanel();
    void buildSettingsPanel();
    void buildAttachmentsPanel();

    // Type, month, tree
    void Combo2_Click(int index);
    void loadTypeSettings();
    void 考勤表列表();
    void List3_Click();
    void TreeView1_NodeClick(const QString& key);
    void resetWindow();
    void openSheet(qint64 sheetId);
    void applySheetState();
    // Sheet
    void Command4_Click();
    // Asks about the month's sheet that stands in the way of a new one; true when it was
    // replaced (deleted) and the new sheet may go ahead. openOnNo: answering No to the
    // replacement opens the existing sheet, as the new-sheet command does.
    bool settleMonth(const attendance::MonthCheck& check, bool openOnNo);
    void openSheetNode(qint64 sheetId);
    void Command13_Click();
    void buildNewSheet();
    void Command11_Click();
    bool saveCommand();
    void Command10_Click();
    void Command19_Click();
    void fillSheetGrid();
    // Computes the rows' totals again from their day items and shows them.
    void refreshRows(const std::vector<int>& rows);
    void refreshAllRows();
    void MSFlexGrid1_Click();
    void showTrail();
    // Matching
    void Command2_Click();
    void showProcessingView();
    void Command3_Click();
    void runMatchingCommand();
    void Check2_Click();
    // Day panel
    void MSFlexGrid2_Click(int gridRow, int gridCol);
    void openDayPanel(int row, int day);
    // The day panel's arrows: 0 next day, 1 previous day, 2 previous employee, 3 next employee.
    void Image3_Click(int index);
    void closeSidePanels();
    void loadItems();
    // The day's stored items, in the list's order.
    std::vector<attendance::DayItem> dayItems() const;
    // The item list's current line, nullptr when there is none; its stored item's id (0 on the
    // line for a new item).
    const ItemLine* currentLine() const;
    qint64 currentItemId() const;
    void MSFlexGrid5_Click(int gridRow);
    void Combo1_Click(int index);
    void Command14_Click();
    void Command15_Click();
    void Command7_Click();
    void Command1_Click();
    void refreshDayRow();
    // Specified times
    void MSFlexGrid4_Click(int gridRow);
    void Option2_Click(int index);
    void specifyTimesCommand();
    // Vouchers and public leave
    void Command8_Click();
    void MSFlexGrid7_Click(int gridRow);
    void showTickedHours();
    void offsetCommand();
    void Command20_Click();
    // Attachments
    void showAttachments();
    void addAttachmentCommand();
    void deleteAttachmentCommand();
    void MSFlexGrid9_Click(int gridRow, int gridCol);
    // Automatic processing
    void showSettings();
    void settingsToPanel();
    AutoProcessingSettings settingsFromPanel() const;
    void 保存自动处理设置();
    void 全部自动处理();
    // Batch
    void Check1_Click(bool on);
    void Command9_Click();
    void Command18_Click();
    void cancelBatch();
    void Picture9_Click(size_t index);
    void addMarker();
    void unloadLastMarker();
    void unloadMarkers();
    void placeMarkers(size_t from = 1);
    std::vector<attendance::BatchDay> batchDays() const;

    // Where a day cell is: its rectangle in the match grid's viewport, from the grid's own
    // row and column positions; nothing while the cell is scrolled out of view.
    std::optional<QRect> dayCellRect(attendance::CellRef cell) const;
    QRect inWindow(const QRect& viewportRect) const;
    // Lays w exactly over the cell and shows it in front, or hides it while the cell is out
    // of view; returns whether the cell is in view.
    bool placeOverCell(QWidget* w, attendance::CellRef cell);
    // The day panel next to a cell (window coordinates): below it when it fits above the
    // status bar, else ending at its top; from its left edge when it fits in the window's
    // width, else ending at its left edge. It never leaves the window.
    void placeDayPanel(const QRect& cell);
    // The frame, the day panel and the markers follow the match grid's scrolling.
    void MSFlexGrid2_Scroll();
    void drawCurrentFrame();

    void layoutWindow();
    void keepInside(QWidget* panel);
    void fitIntoWorkArea();
    void centreOverDayPanel(QWidget* panel);
    bool cellOpen() const { return curRow_ >= 0 && curDay_ >= 0; }
    attendance::DayRecord& curDay() { return sheet_.rows[size_t(curRow_)].days[size_t(curDay_)]; }
    const attendance::SheetRow& curSheetRow() const { return sheet_.rows[size_t(curRow_)]; }
    QString dayKeyText() const;

    // Window state
    qint64 CurrentGroupId = 0;
    int CutOffDay = 0;
    bool DeptHeadApprovesFirst = false;
    attendance::DeptTolerances tolerances_;
    QString VoucherNumberPrefix;
    attendance::SheetModel sheet_;
    RowStamp stamp_;
    bool matchView_ = false;
    int curRow_ = -1;
    int curDay_ = -1;
    // Cells of the further batch markers 1..n, in marking order (a cell may appear twice).
    std::vector<attendance::CellRef> batch_;
    QStringList offsetListed_;
    int splitterY_ = 0;
    // What the grids show
    SheetRowsModel* sheetRows_ = nullptr;
    MatchDaysModel* matchDays_ = nullptr;
    GridRows<attendance::TrailRow>* trailRows_ = nullptr;
    GridRows<QString>* punchRows_ = nullptr;
    GridRows<ItemLine>* itemLines_ = nullptr;
    GridRows<OffsetTick>* offsetLines_ = nullptr;
    GridRows<LeaveLine>* leaveLines_ = nullptr;
    GridRows<attendance::Attachment>* attachmentRows_ = nullptr;

    // Top bar and tree
    QFrame* Picture11;
    QComboBox* Combo2;
    QLabel* Label9;
    QLineEdit* Text6;
    QPushButton* Command21;
    QPushButton* Command28;
    QPushButton* Command29;
    QListWidget* List3;
    KeyedTree* TreeView1;
    // Grids
    FlexGrid* MSFlexGrid1;
    QFrame* Picture10;
    QFrame* Picture2;
    QCheckBox* Check2;
    // 自动处理设置 and 未处理自动处理 after the legend, or on a line of their own below it where
    // the legend leaves them no room; legendEnd_ is the legend's right edge in twips.
    QPushButton* Image2 = nullptr;
    QPushButton* Label7_3 = nullptr;
    int legendEnd_ = 0;
    std::vector<QLabel*> swatches_;
    FlexGrid* MSFlexGrid2;
    // Over the match grid's cells: the current-cell frame and the batch markers (element 0
    // the start cell, then one per further cell of batch_).
    QLabel* Picture3;
    std::vector<QLabel*> Picture9;
    // Button bar
    QFrame* Picture1;
    QPushButton* Command4;
    QPushButton* Command13;
    QPushButton* Command11;
    QPushButton* Command10;
    QPushButton* Command19;
    QPushButton* Command3;
    QPushButton* Command2;
    QPushButton* Command9;
    QPushButton* Command17;
    QPushButton* Command18;
    QPushButton* Command6;
    QStatusBar* StatusBar1;
    // Approval trail
    QFrame* Picture7;
    FlexGrid* MSFlexGrid3;
    QPushButton* Command16;
    // Matching options
    QFrame* Picture17;
    std::array<QRadioButton*, 3> Option3{};
    // Day panel
    QFrame* Picture5;
    QLabel* Label1_10;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label1_14;
    QLabel* Label1_38;
    QLabel* Label1_39;
    QPlainTextEdit* Text7;
    FlexGrid* MSFlexGrid4;
    FlexGrid* MSFlexGrid5;
    QComboBox* Combo1;
    QLineEdit* Text3;
    QLabel* Label6_1;
    QLineEdit* Text4;
    QLabel* Label1_34;
    QPushButton* Command14;
    QPushButton* Command15;
    QPushButton* Command7;
    QPushButton* Command1;
    QCheckBox* Check1;
    QPushButton* Label7_5;
    // Specified times
    QFrame* Picture16;
    std::array<QRadioButton*, 4> Option2{};
    QComboBox* Combo3;
    QLabel* Label1_50;
    QString clickedPunch_;
    // Voucher form
    QFrame* Picture4;
    QLabel* Label8_2;
    QLabel* Label8_4;
    QLabel* Label8_6;
    QLabel* Label8_8;
    QLabel* Label8_12;
    QLabel* Label8_14;
    QLineEdit* Text5;
    QPlainTextEdit* Text2;
    QPushButton* Command8;
    // Offset panel
    QFrame* Picture12;
    FlexGrid* MSFlexGrid7;
    QLabel* Label1_19;
    // Public leave
    QFrame* Picture14;
    FlexGrid* MSFlexGrid8;
    QLabel* Label1_45;
    QLabel* Label1_46;
    QLabel* Label1_47;
    QPushButton* Command20;
    // Automatic processing settings: per situation its choices and, where it counts, its item
    QFrame* Picture6;
    struct AutoGroup
    {
        AutoRule AutoProcessingSettings::*rule;
        std::vector<std::pair<AutoChoice, QRadioButton*>> options;
        QComboBox* item = nullptr;
    };
    std::vector<AutoGroup> autoGroups_;
    std::array<QCheckBox*, 2> Check3{};
    QListWidget* List2;
    // The rules as the panel holds them (saved or not); the file holds the last saved ones.
    AutoProcessingSettings autoSettings_;
    // Attachments
    QFrame* Picture15;
    FlexGrid* MSFlexGrid9;
    QLabel* Label1_48;
    QPushButton* Label7_7;
};

} // namespace q::attendance
