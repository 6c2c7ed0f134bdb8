#pragma once
// The custom report window (frm人事统计自定义报表): the scheme panel keeps the user's column
// schemes (reports/builder/ReportSchemes.h) and runs one; the result grid lists one row per
// post assignment of the operator's departments, narrowed by "筛选" (one condition on the
// scheme's result) and "再筛选" (one more on what the grid shows), sorted by a press on a
// heading; a double-click opens the row's employee. The run is reports/builder/CustomReport.h.

#include "reports/builder/CustomReport.h"
#include "ui/MdiChild.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStatusBar;

namespace q {
class FlexGrid;
}

namespace q::reports {

class frm人事统计自定义报表 : public MdiChild
{
public:
    explicit frm人事统计自定义报表(QWidget* parent = nullptr);
    void onLoad() override;

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // The scheme panel
    void Command1_Click(); // 统计条件
    void List1_Click();
    void Command5_Click(); // 增 / 取
    void Command7_Click(); // 存
    void Command6_Click(); // 删
    void Command9_Click(); // 存盘
    void Check3_Click();   // 全选
    void MSFlexGrid2_Click(int row, int col);
    void Text1_Enter();
    void Command10_Click(); // 确定
    // The result
    void Command4_Click();  // 筛选
    void Command11_Click(); // 再筛选
    void MSFlexGrid1_HeadingPress(int col);
    void MSFlexGrid1_DblClick(int row);
    void Command2_Click(); // 输出至Excel

    void LoadSchemeList();
    void LoadColumnCatalogue();
    qint64 selectedScheme() const;
    bool ticked(int row) const;
    void setTicked(int row, bool on);
    void filter(bool onCurrent);
    bool runAndFill(const reports::ReportRequest& request, bool countLabel);
    void fillResultGrid();
    void layoutControls();
    void layoutPanel();

    QGroupBox* Frame3;
    QComboBox *Combo2, *Combo3;
    QLineEdit* Text2;
    QFrame* Picture2;
    QPushButton *Command4, *Command11;
    FlexGrid* MSFlexGrid1;
    QFrame* Picture1;
    QLabel* Label4;
    QPushButton *Command1, *Command2, *Command3;
    QStatusBar* StatusBar1;

    QFrame* Picture3;
    QGroupBox *Frame1, *Frame2;
    QPushButton *Command5, *Command6, *Command7, *Command8, *Command9, *Command10;
    QComboBox* Combo1;
    QLineEdit *txtFA, *Text1;
    QListWidget* List1;
    QCheckBox *Check1, *Check2, *Check3, *Check4;
    FlexGrid* MSFlexGrid2;

    // The request of the last scheme run from the panel, and the one the grid shows; no
    // columns while none was run.
    reports::ReportRequest base_, current_;
    reports::ReportRows shown_;
    int sortColumn_ = -1;
    bool sortDescending_ = false;
};

} // namespace q::reports
