#pragma once
// The departure approval paths: the current path of each employee category (code, name,
// category, the "平行会签" flag, remark) and, in the step pane, its steps.

#include "ui/MdiChild.h"
#include "workflow/approval_paths/DeparturePathRules.h"

#include "core/Codes.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;

namespace q {
class FlexGrid;
template <class Row> class GridRows;
}

namespace q::workflow {

class StepPane;

class frm员工离职审批路径设置 : public MdiChild
{
public:
    frm员工离职审批路径设置();
    void onLoad() override;

private:
    void LoadDepartureCategories();
    void LoadDeparturePaths();
    void MSFlexGrid1_Click();
    void comAdd_Click();
    void comSave_Click();
    void comDel_Click();
    bool adding() const;
    const DeparturePath* currentPath() const;
    void clearFields();
    void widenColumns();

    std::vector<CodeName> categories_;

    FlexGrid* MSFlexGrid1;
    GridRows<DeparturePath>* paths_;
    QLineEdit *Text1_0, *Text1_1;
    QComboBox* cobLB;
    QPlainTextEdit* Text1_2;
    QCheckBox* Check1;
    QPushButton *comAdd, *comSave, *comDel;
    StepPane* Frame2;
    QStatusBar* StatusBar1;
};

} // namespace q::workflow
