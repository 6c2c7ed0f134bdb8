#pragma once
// The payroll payment window (frm工资财务处理, "工资财务处理（支付）"): the sheets handed over to
// finance, the card, cash and transfer lists of the chosen ones, their printing and export, the
// payment confirmation, the stored payment tables of the year, and the bank file of the card
// list. Rules: PaymentRules.h, BankFile.h.

#include "payroll/finance/PaymentRules.h"
#include "ui/MdiChild.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTreeWidgetItem;

namespace q {
class FlexGrid;
class KeyedTree;
}

namespace q::payroll {

class frm工资财务处理 : public MdiChild
{
public:
    frm工资财务处理();
    void onLoad() override;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    // The lists: empty, built from the chosen sheets, stored by the confirmation, or a stored
    // payment table shown again.
    enum class Lists { Empty, Built, Stored, Shown };

    void Check1_Click();
    void Command1_Click(); // builds the lists
    void showList(int which);
    void fillBanks(); // the banks of the bank-file formats, none chosen
    void Command4_Click();  // print
    void Command5_Click();  // export
    void Command6_Click();  // confirms the payment
    void Command9_Click();  // opens the file panel
    void Command10_Click(); // writes the bank file
    void Command12_Click(); // chooses the file
    void TreeView1_NodeCheck();
    void TreeView2_NodeClick(const QString& key);

    void emptyLists();
    void fillGrids();
    void enableListButtons(bool lists, bool confirm);
    FlexGrid* shownGrid() const;
    QStringList tickedSheets() const;

    QLabel *Label1_0, *Label1_1, *Label1_2;
    QCheckBox* Check1;
    KeyedTree *TreeView1, *TreeView2;
    FlexGrid *MSFlexGrid1, *MSFlexGrid2, *MSFlexGrid3;
    QFrame *Frame1, *Frame2;
    QPushButton *Command1, *Command2, *Command3, *Command4, *Command5, *Command6, *Command7, *Command8,
        *Command9, *Command10, *Command11, *Command12;
    QComboBox* Combo1;
    QLineEdit* Text1;
    QStatusBar* StatusBar1;

    Lists state_ = Lists::Empty;
    PaymentLists lists_;
    QStringList builtFrom_; // the sheets the lists were built from: the ones a confirmation pays
    QString tableNo_;       // the payment table the lists show; empty while not stored
    bool filling_ = false;
};

} // namespace q::payroll
