#pragma once
// The pay and benefit change comparison window (frm工资福利变动比较): the user picks a pay-sheet
// type (from its list or by typing part of its name), the current pay sheet and an earlier one
// of the type; "开始比较" (or a click on an option while both sheets are chosen) shows the
// current sheet with every change marked in the legend's colours, the employees and items that
// only the earlier sheet has listed after it; a double click on a changed amount opens its note;
// "导出Excel" saves the coloured result as a workbook. Read only; the comparison is
// reports/paycompare/PayCompareRules.
//
// Batch approval opens it with its Tag set to kBatchApprovalTag ("批量审批调用"): the approval
// window creates it through WindowRegistry::create, sets the Tag, calls ensureLoaded() and shows
// it. Its load does not read the Tag. "退出" in that mode sets the dynamic property "tag" (the
// batch marker) of the approval window's button Command4 to kBatchReturnTag ("调用返回"),
// applies the menu rights of the main window again (权限设置) and empties its own Tag; in every
// mode it then closes. No other way of closing touches the approval window's button.

#include "reports/paycompare/PayCompareRules.h"
#include "ui/GridModel.h"
#include "ui/MdiChild.h"

#include <functional>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QToolButton;

namespace q {
class FlexGrid;
}

namespace q::reports {

class frm工资福利变动比较 : public MdiChild
{
public:
    explicit frm工资福利变动比较(QWidget* parent = nullptr);
    void onLoad() override;

    // The comparison the grid shows (its rows are the grid's rows below the heading).
    const paycompare::PayComparison& comparison() const { return comparison_; }

    // The save dialog of the export: gets the window, the proposed name and the filter, returns
    // the chosen path (empty when cancelled). Tests put their own in; null restores the dialog.
    using FileChooser =
        std::function<QString(QWidget* parent, const QString& proposed, const QString& filter)>;
    static void setFileChooser(FileChooser chooser);

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildSelectionBand();
    void buildResultArea();
    void buildBottomBar();
    void buildStatusBar();
    void buildTypeList();
    void buildSheetChooser();
    void buildChangeNote();

    void Command3_Click(); // the full type list
    void Text1_Change();
    void List1_DblClick();
    void Command5_Click(); // the chooser for the current sheet
    void Command6_Click(); // the chooser for the earlier sheet
    void List2_DblClick();
    void Option_Click();
    void MSFlexGrid1_DblClick(int row, int col);
    void Command2_Click(); // 导出Excel
    void Command1_Click(); // 退出

    void LoadPaySheetTypeList();
    void SearchPaySheetTypes();
    void LoadYearSheetList();
    void RunComparison();
    void showComparison(paycompare::PayComparison grid);
    void showTypes(const std::vector<paycompare::SheetType>& types);
    void showSheetChooser(QLineEdit* under, const QString& tag);
    void placeUnder(QWidget* floating, QLineEdit* box);
    void setSheet(bool current, const std::optional<paycompare::SheetEntry>& entry);
    void ShowCellNote(const paycompare::CellNote& note);
    paycompare::ComparisonRequest request() const;
    void layoutControls();

    QFrame *Picture1, *Picture2, *Picture3, *Picture4, *Picture5, *Picture6, *Picture7, *Picture8;
    QLabel* Label1[9] = {};
    QLabel *Label2[10] = {}, *Label3, *Label4, *Label5, *Label6, *Label8;
    QLabel* Label7[2] = {};
    QLineEdit *Text1, *Text2, *Text3;
    QLineEdit* Text4[7] = {};
    QPlainTextEdit* Text4_7;
    QToolButton *Command3, *Command5, *Command6, *Image1, *Image2;
    QPushButton *Command1, *Command2, *Command4, *Command7;
    QRadioButton *Option1[2] = {}, *Option2[2] = {};
    QListWidget *List1, *List2;
    QComboBox* Combo1;
    FlexGrid* MSFlexGrid1;
    QProgressBar* ProgressBar1;
    QStatusBar* StatusBar1;

    GridRows<paycompare::CompareRow>* rows_ = nullptr;
    paycompare::PayComparison comparison_;
    paycompare::ComparisonRequest shownRequest_; // the choice the grid was built from
    QString typeCode_, typeName_;                // Text1.Tag, Command3.Tag
    std::optional<paycompare::SheetEntry> current_, earlier_;
    QString chooserTag_; // "5": the chooser serves the current sheet, "6" the earlier one
    bool noteDragging_ = false;
    QPoint noteDrag_;
};

} // namespace q::reports
