#pragma once
// The vacancy report window (frm审批环节变动统计表): the user ticks approval kinds, "开始统计"
// lists every configured approval step whose approver post has no holder, with the date and
// note of the post's last holder leaving it, and "导出Excel" writes the list into a new
// workbook. Read only; the report is workflow/approval_paths/VacancyRules.

#include "ui/GridModel.h"
#include "ui/MdiChild.h"
#include "workflow/approval_paths/VacancyRules.h"

#include <functional>

class QCheckBox;
class QFrame;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QStatusBar;

namespace q {
class FlexGrid;
}

namespace q::workflow {

class frm审批环节变动统计表 : public MdiChild
{
public:
    explicit frm审批环节变动统计表(QWidget* parent = nullptr);
    void onLoad() override;

    // The grid row last highlighted by a click (0: none).
    int highlightedRow() const { return highlighted_; }
    // The report's rows as read.
    const GridRows<vacancy::VacantStep>& reportRows() const { return *rows_; }

    // The save dialog of the export: gets the window, the proposed name and the filter, returns
    // the chosen path (empty when cancelled). Tests put their own in; null restores the dialog.
    using FileChooser =
        std::function<QString(QWidget* parent, const QString& proposed, const QString& filter)>;
    static void setFileChooser(FileChooser chooser);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void Check1_Click();
    void Command2_Click(); // 开始统计
    void Command3_Click(); // 导出Excel
    void MSFlexGrid1_Click(int row);
    void exportWorkbook(const QString& path);
    void showButtons(bool shown);
    void layoutControls();

    QFrame *Picture1, *Picture2, *Picture3, *Picture4;
    QLabel *Label1, *Label2, *Label3, *Label4;
    QCheckBox* Check1;
    QListWidget* List1;
    FlexGrid* MSFlexGrid1;
    QPushButton *Command1, *Command2, *Command3;
    QProgressBar* ProgressBar1;
    QStatusBar* StatusBar1;

    GridRows<vacancy::VacantStep>* rows_;
    int highlighted_ = 0;
};

} // namespace q::workflow
