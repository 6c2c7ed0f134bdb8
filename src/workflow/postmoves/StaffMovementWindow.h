#pragma once
// Frm员工变动情况: per department and period the post holdings at the start and at the end, the
// entries and the exits, with the newcomers and leavers of one department and three exports.
// An operator whose department holds the 人事 special right ticks any departments; any other
// operator reports on one department of his own branch at a time.

#include "ui/MdiChild.h"

class QCheckBox;
class QDateEdit;
class QFrame;
class QLabel;
class QPushButton;
class QStatusBar;

namespace q {
class FlexGrid;
class KeyedTree;
}

namespace q::workflow {

class Frm员工变动情况 : public MdiChild
{
public:
    Frm员工变动情况();
    void onLoad() override;
    void Form_Activate();

    void Command1_Click(); // 统计
    void Command2_Click(); // 输出至Excel
    void Check1_Click();
    void TreeView2_NodeClick(const QString& key);
    void MSFlexGrid1_Click();
    void exportList(int which); // 0 newcomers, 1 leavers
    void togglePanel();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void 统计(const QStringList& deptCodes);
    void layoutControls();

    QLabel* Label1_0 = nullptr;
    KeyedTree* TreeView1 = nullptr;
    KeyedTree* TreeView2 = nullptr;
    QCheckBox* Check1 = nullptr;
    FlexGrid* MSFlexGrid1 = nullptr;
    QFrame* Picture2 = nullptr;
    QFrame* Picture3 = nullptr;
    QLabel* Label1_3 = nullptr;
    QPushButton* Image1 = nullptr;
    FlexGrid* MSFlexGrid2 = nullptr;
    FlexGrid* MSFlexGrid3 = nullptr;
    QLabel* Label1_4 = nullptr;
    QLabel* Label1_5 = nullptr;
    QPushButton* Label2_0 = nullptr;
    QPushButton* Label2_1 = nullptr;
    QFrame* Picture1 = nullptr;
    QDateEdit* DTPicker1_0 = nullptr;
    QDateEdit* DTPicker1_1 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    bool expanded_ = false;
};

} // namespace q::workflow
