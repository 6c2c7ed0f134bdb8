#pragma once
// The three summary windows on one frame: a title over the result grid, the button strip
// (统计条件, 输出EXCEL, 退出) and the conditions panel with the department tree (the whole
// organisation for an operator with the personnel right of his post, else his own department
// alone; a tick spreads to every department below), the window's own conditions and
// 确定 / 关闭. A double-click opens the row's employee. The runs are
// reports/summaries/SummaryRules.h.

#include "organisation/DepartmentTreeList.h"
#include "reports/summaries/SummaryRules.h"
#include "ui/MdiChild.h"

class QCheckBox;
class QDateEdit;
class QFrame;
class QLabel;
class QListWidget;
class QPushButton;
class QStatusBar;
class QTreeWidgetItem;

namespace q {
class FlexGrid;
class KeyedTree;
}

namespace q::reports {

class SummaryFrame : public MdiChild
{
public:
    void onLoad() override;

protected:
    struct Texts
    {
        QString caption, title, exportTitle;
        QString gridFormat;
        int staffNoColumn;
    };
    SummaryFrame(const QString& id, const Texts& texts, QWidget* parent);
    // The window's own run over the ticked departments.
    virtual reports::SummaryRows runSummary(const QStringList& departments) = 0;
    // The subtitle of the export.
    virtual QString exportSubtitle() const = 0;
    virtual void loadConditions() {}
    // Fills the grid: 序, the rows, the totals row when there is one.
    virtual void fillGrid(const reports::SummaryRows& rows);
    void resizeEvent(QResizeEvent* e) override;

    QFrame* Picture1; // the conditions panel; the window's own conditions go right of the tree
    FlexGrid* MSFlexGrid1;
    QLabel* Label5;

private:
    void Command1_Click(); // 确定
    void Command4_Click(); // 统计条件
    void Command5_Click(); // 输出EXCEL
    void Check1_Click();   // 全选
    void TreeView1_NodeCheck(QTreeWidgetItem* item);
    void MSFlexGrid1_DblClick();
    void layoutControls();

    Texts texts_;
    QLabel* Label1;
    KeyedTree* TreeView1;
    QCheckBox* Check1;
    QPushButton *Command1, *Command3, *Command4, *Command5, *Command6;
    QFrame* Picture2;
    QStatusBar* StatusBar1;
    organisation::DepartmentTreeList departments_;
};

class frmRPT人事新进人员汇总表 : public SummaryFrame
{
public:
    explicit frmRPT人事新进人员汇总表(QWidget* parent = nullptr);

protected:
    reports::SummaryRows runSummary(const QStringList& departments) override;
    QString exportSubtitle() const override;
    void loadConditions() override;
    void fillGrid(const reports::SummaryRows& rows) override;

private:
    QCheckBox *Check2, *Check3;
    QDateEdit *DTPicker1, *DTPicker2, *DTPicker3, *DTPicker4;
    QListWidget* TreeView3; // the pay items, a flat list with ticks
    std::vector<reports::PayItemChoice> items_;
};

class frmRPT人事离职人员汇总表 : public SummaryFrame
{
public:
    explicit frmRPT人事离职人员汇总表(QWidget* parent = nullptr);

protected:
    reports::SummaryRows runSummary(const QStringList& departments) override;
    QString exportSubtitle() const override;

private:
    QCheckBox *Check2, *Check3;
    QDateEdit *DTPicker1, *DTPicker2, *DTPicker3, *DTPicker4;
};

class frmRpt岗位变动汇总表 : public SummaryFrame
{
public:
    explicit frmRpt岗位变动汇总表(QWidget* parent = nullptr);

protected:
    reports::SummaryRows runSummary(const QStringList& departments) override;
    QString exportSubtitle() const override;

private:
    QListWidget* List1;
    QCheckBox* Check3;
    QDateEdit *DTPicker1, *DTPicker2;
};

} // namespace q::reports
