#pragma once
// The disbursement window (frm工资发放, "工资发放"): the approved pay sheets of the handler's
// types that are not yet handed over to finance, one sheet in the pay grid, its final income
// tax, the card and transfer data typed into the grid, the pay statements with their print
// preview, the export to a workbook and the payment confirmation. The rules are
// DisbursementRules.h; this class turns controls into values and shows the answers.

#include "payroll/disbursement/DisbursementRules.h"
#include "ui/MdiChild.h"

#include <QImage>
#include <functional>
#include <optional>

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStatusBar;

namespace q {
class FlexGrid;
class KeyedTree;
}

namespace q::payroll {

// A page of statements is drawn on the preview canvas or the printer, in twips.
class StatementSurface
{
public:
    virtual ~StatementSurface() = default;
    virtual double textWidth(const QString& text) const = 0;
    virtual void line(double x1, double y1, double x2, double y2) = 0;
    virtual void text(double x, double y, const QString& text) = 0;
};

class frm工资发放 : public MdiChild
{
public:
    frm工资发放();
    void onLoad() override;

    // Rebuilds the pay grid from the loaded records.
    void 工资单列表();
    // The page range the print dialog gives for pages 1..pages; none when it is cancelled.
    // Tests put their own in; null restores the system's print dialog.
    using PrintRangeAsker = std::function<std::optional<std::pair<int, int>>(int pages)>;
    static void setPrintRangeAsker(PrintRangeAsker asker);

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void Combo1_Click();
    void TreeView1_NodeClick(const QString& key);
    void LoadSheetRecords(const QString& number);
    void MSFlexGrid1_Click(int row, int col);
    void Text2_Enter();
    void Command1_Click();
    void Command10_Click();
    void Command3_Click();
    void Command4_Click();
    void Command6_Click();
    void Command2_Click();
    void Command7_Click();
    void Command8_Click();
    void Command9_Click(int index);
    void Command28_Click();
    void Command29_Click();

    // The trailing eight cells of an employee row from its record and edits.
    void fillTrailingCells(int row);
    // The first of the trailing columns (the seven money and bank columns and the hidden 对应ID).
    int firstTrailingColumn() const;
    void moveEditorOn(int row, int col);
    void placeEditor(int row, int col);
    void showTaxResult(const disbursement::FinalTax& t);
    void taxSaved();
    void setActionsEnabled(bool on);
    // Draws a page of statements on the preview canvas, or on another surface from x0 on.
    void drawPreviewPage(int page);
    void drawStatements(StatementSurface& target, int page, double x0) const;
    void placePreviewPage();
    QString selectedNumber() const;

    // Window state.
    QString selectedType_;
    QStringList sheetPeriods_;
    disbursement::SheetRecords records_;
    // What the grid's editable cells hold for each record, as typed values.
    std::vector<disbursement::CardEntry> edits_;
    int editRow_ = -1, editCol_ = -1;
    // Print state, taken from the printer when the preview opens.
    double cellWidth_ = 0, areaWidth_ = 0, areaHeight_ = 0, lineHeight_ = 0, rowHeight_ = 0;
    int columns_ = 1;
    std::vector<std::pair<int, int>> pages_;
    int currentPage_ = 0;
    QImage pageImage_;
    bool dragging_ = false;
    QPoint dragFrom_;

    QComboBox* Combo1;
    KeyedTree* TreeView1;
    QLabel *Label1_0, *Label1_1, *Label1_2, *Label1_3, *Label2;
    FlexGrid* MSFlexGrid1;
    QLineEdit* Text2;
    QPlainTextEdit* Text1;
    QGroupBox* Frame1;
    QProgressBar* ProgressBar1;
    QPushButton *Command1, *Command10, *Command3, *Command2, *Command4, *Command6, *Command5;
    QFrame* Picture6;
    QPushButton *Command28, *Command29;
    QFrame *Picture1, *Picture3;
    QLabel* Picture2;
    QPushButton* Command9[4];
    QPushButton *Command7, *Command8;
    QStatusBar* StatusBar1;
};

} // namespace q::payroll
