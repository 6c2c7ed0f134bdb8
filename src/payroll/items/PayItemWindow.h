#pragma once
// The pay item window (frm工资项目, "工资项目"): the tree of categories and items with the fixed
// income-tax category last, the category and item panels, and the items' display order.
// Rules: PayItemRules.h.

#include "core/RowCheck.h"
#include "ui/MdiChild.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;

namespace q {
class FlexGrid;
class KeyedTree;
}

namespace q::payroll {

struct PayItem;

class frm工资项目 : public MdiChild
{
public:
    frm工资项目();
    void onLoad() override;
    bool queryUnload() override;

private:
    void LoadPayItemTree();
    void LoadDisplayOrderList();
    void ShowDisplayOrderGrid();
    void TreeView1_NodeClick(const QString& key);
    void showCategory(const QString& code);
    void showItem(const QString& code);
    void Command1_0_Click(); // add a category / cancel
    void Command1_1_Click(); // modify the category / cancel
    void Command1_2_Click(); // save the category
    void Command1_3_Click(); // delete the category
    void Command1_6_Click(); // add an item / cancel
    void Command1_4_Click(); // save the item
    void Command1_7_Click(); // delete the item
    void Command4_Click();   // put the selected item into the display order
    void Command5_Click();   // take the chosen entry out of it
    void Command2_Click();   // save the display order
    void endCategoryAdding();
    void endCategoryModifying();
    void endItemAdding();
    void clearItemBoxes();
    // Empty boxes fail the check: the message, the focus to the box, true.
    bool emptyBox(QLineEdit* box);
    PayItem itemBoxes() const;
    // A change reminder saved has a display order (the rules give one when it had none): the
    // list shows it without losing the order being edited.
    void listReminder(const PayItem& it);
    void enable(std::initializer_list<int> on, std::initializer_list<int> off);
    // Shows another user's change and offers to read the node again.
    void refuse(const QString& refusal, const QString& nodeKey);

    KeyedTree* TreeView1;
    QListWidget* List1;
    QPushButton *Command4, *Command5, *Command2;
    QGroupBox *Frame2, *Frame3;
    QLineEdit *Text1_0, *Text1_1, *Text1_3, *Text1_4;
    QPlainTextEdit *Text1_2, *Text1_5;
    QCheckBox *Check1, *Check2, *Check3, *Check4, *Check5, *Check6;
    QPushButton* Command1[8];
    FlexGrid* MSFlexGrid1;
    QStatusBar* StatusBar1;
    QString SelectedNodeKey;
    RowStamp category_; // the category shown, as loaded
    RowStamp item_;     // the item shown
};

} // namespace q::payroll
