#pragma once
// The approvers' desk for attendance sheets: the inbox of the operator's department and post
// for a year, the read-only sheet with its period and approval trail, the drill-down behind an
// item total, the day match view with its day panel, the voucher, public-leave and attachment
// views, and the agree and disagree buttons. Rules: SheetApprovalRules.h.

#include "attendance/approval/SheetApprovalRules.h"
#include "attendance/daysheet/Attachments.h"
#include "ui/MdiChild.h"

#include <optional>
#include <vector>

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace q {
class FlexGrid;
class KeyedTree;
template <class Row> class GridRows;
}

namespace q::attendance {

class frm考勤表审批 : public MdiChild
{
public:
    frm考勤表审批();
    void onLoad() override;

    void LoadApprovalTree();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    // A line of the sheet grid: the stored line, and whether it is the first of its department
    // (its 常日班 cell then stays empty instead of "否").
    struct SheetLine
    {
        attendance::ApprovalRow row;
        bool firstOfDept = false;
    };
    // A line of the day match view: the employee of the sheet line at the same index, and his
    // days in the period's order (a day without a stored result keeps the defaults).
    struct MatchLine
    {
        QString dept, post, staffNo, name;
        std::vector<attendance::DayCell> days;
    };

    void buildTopBar();
    void buildSheetGrid();
    void buildMatchView();
    void buildApprovalPanel();
    void buildDrillDown();
    void buildDayPanel();
    void buildSidePanes();
    void buildVoucherPane();
    void connectControls();
    void layoutWindow();
    void TreeView1_NodeClick(const QString& key);
    attendance::Decision pendingDecision() const;
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command7_Click();
    void List1_Click();
    void MSFlexGrid1_Click();
    void MSFlexGrid2_Click();
    void MSFlexGrid3_Click();
    void MSFlexGrid6_Click();
    void openAttachmentOf(FlexGrid* grid, int viewCol, qint64 id);
    void Image3_Click(int i);
    void Label7_Click(int i);

    void 读取考勤表(qint64 sheetId);
    void 审批情况列表(const QString& sheetNumber);
    void 考勤数据匹配情况();
    void 考勤情况(const QString& staffNo, const QDate& day);
    QString itemText(const QString& code) const;
    void 考勤记录列表();
    void 附件();
    void 附件列表();
    void 调休单签发情况();
    void 调休单核销情况();
    void 查看核销的调休单(const QString& list);
    void 读取调休单信息(const QString& number);
    void 公休情况列表();
    void markSheetLine(int line);
    void clearSheet();
    void tidyAfterDecision();
    QString currentStaff() const; // of the marked sheet row
    void placeBeside(QWidget* box, const QRect& cell);
    QRect cellRect(FlexGrid* g, int row, int col) const;
    void laySnugOver(QWidget* box, FlexGrid* g, int row, int col);

    QFrame* Picture1_0 = nullptr;
    QLineEdit* Text5 = nullptr;
    QPushButton *Command1 = nullptr, *Command2 = nullptr, *Command3 = nullptr, *Command4 = nullptr,
                *Command7 = nullptr, *Command8 = nullptr;
    QListWidget* List1 = nullptr;
    KeyedTree* TreeView1 = nullptr;
    FlexGrid* MSFlexGrid1 = nullptr;
    FlexGrid* MSFlexGrid2 = nullptr;
    // The box over the sheet cell whose drill-down is open, repeating its text, and the
    // marker over the day cell whose day panel is open; each follows its cell as the grid
    // scrolls.
    QFrame* Picture2 = nullptr;
    QLabel* Label11 = nullptr;
    QLabel* Picture3 = nullptr;
    int overlayRow_ = -1, overlayCol_ = -1, markerRow_ = -1, markerCol_ = -1;
    QFrame* Picture6 = nullptr;
    QWidget* StatusBar1 = nullptr;
    // approval panel
    QFrame* Picture9 = nullptr;
    FlexGrid* MSFlexGrid3 = nullptr;
    QPlainTextEdit* Text1 = nullptr;
    QLabel *Label1_0 = nullptr, *Label1_1 = nullptr;
    // drill-down box
    QFrame* Picture4 = nullptr;
    FlexGrid* MSFlexGrid5 = nullptr;
    // day panel
    QFrame* Picture5 = nullptr;
    QLabel *Label1_10 = nullptr, *Label1_19 = nullptr, *Label1_20 = nullptr, *Label1_21 = nullptr,
           *Label1_22 = nullptr;
    FlexGrid* MSFlexGrid6 = nullptr;
    QPlainTextEdit* Text2 = nullptr;
    FlexGrid* MSFlexGrid4 = nullptr;
    FlexGrid* MSFlexGrid9 = nullptr;
    QPushButton* Label7[7] = {};
    // side panes
    QFrame *Picture7 = nullptr, *Picture8 = nullptr, *Picture10 = nullptr, *Picture11 = nullptr,
           *Picture12 = nullptr, *Picture14 = nullptr;
    FlexGrid *MSFlexGrid7 = nullptr, *MSFlexGrid8 = nullptr, *MSFlexGrid10 = nullptr, *MSFlexGrid11 = nullptr,
             *MSFlexGrid12 = nullptr;
    QLabel *Label1_9 = nullptr, *Label1_27 = nullptr, *Label1_23 = nullptr, *Label1_45 = nullptr,
           *Label1_46 = nullptr, *Label1_47 = nullptr;
    QLabel* Label8[16] = {};
    QPlainTextEdit* Text7 = nullptr;

    std::optional<attendance::ApprovalSheet> sheet_;
    // What the grids show, as the values they are; ids, staff numbers and decisions are read
    // from these, never from the cells.
    GridRows<SheetLine>* sheetRows_ = nullptr;               // MSFlexGrid1, its item columns per sheet
    GridRows<MatchLine>* matchRows_ = nullptr;               // MSFlexGrid2, its day columns per sheet
    GridRows<attendance::TrailStep>* trailRows_ = nullptr;          // MSFlexGrid3
    GridRows<attendance::DayDetail::Item>* dayItemRows_ = nullptr;  // MSFlexGrid6
    GridRows<attendance::Attachment>* dayFiles_ = nullptr;          // MSFlexGrid9
    GridRows<attendance::PeriodAttachment>* periodFiles_ = nullptr; // MSFlexGrid10
    int marked_ = -1;       // the marked sheet line, shown in the mark colour
    QStringList itemCodes_; // per sheet-grid column from 10
    QStringList itemNames_;
    bool waiting_ = false;
    bool matchView_ = false;
    qint64 dayResultId_ = 0;
    QString dayStaff_;
    QDate day_;
};

} // namespace q::attendance
