#pragma once
// The department window (frm部门设置): the department tree, the details of the selected
// department, its management offices, adding and changing departments, the parent-change
// and revocation panels, deletion and the display order. Rules and SQL live in
// organisation/DepartmentRules.

#include "core/RowCheck.h"
#include "organisation/DepartmentTree.h"
#include "ui/MdiChild.h"

#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QDateTimeEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;
class QToolButton;
class QTreeWidgetItem;

namespace q {
class DbError;
class KeyedTree;
}

namespace q::organisation {

class frm部门设置 : public MdiChild
{
public:
    explicit frm部门设置(QWidget* parent = nullptr);

    void onLoad() override;

private:
    void LoadManagementOffices();
    void FillDepartmentCategories();

    // Handlers, named after the control and event. Controls are found by their object names.
    void TreeView1_NodeClick(const QString& key); // shows the department of the node
    void TreeView2_NodeCheck(QTreeWidgetItem* item);
    void cmdAdd_Click();
    void cmdOk_Click();
    void cmdDel_Click();
    void cmdCancel_Click();      // opens the revocation panel
    void comCancel_Save_Click(); // revokes
    void Command3_Click();       // closes the revocation panel (also ImageBM_Close)
    void cmdBM_Change_Click();   // opens or closes the parent-change panel
    void Command1_Click();       // changes the parent
    void Command2_Click();       // closes the parent-change panel
    void Command4_Click();       // moves in the display order
    void cobBM_Header_Click();   // level under the chosen parent
    void Combo1_Click();         // level under the chosen new parent

    QGroupBox *Frame1, *Frame2, *Frame3, *Frame4;
    KeyedTree* TreeView1;
    KeyedTree* TreeView2;
    QLineEdit *txtBM_Number, *txtBM_Name, *txtBM_Count, *txtBM_Phone, *txtBM_Address;
    QPlainTextEdit *txtBM_Prower, *txtBM_Meno;
    QComboBox *cobBM_Type, *cobBM_Header, *Combo2, *Combo3;
    QLabel* laJB;
    QDateEdit* DTPicker1;
    QCheckBox* Check1;
    QPushButton *cmdAdd, *cmdOk, *cmdDel, *cmdCancel, *cmdExit, *cmdBM_Change, *Command4;
    // Revocation panel.
    QWidget* Picture2;
    QDateTimeEdit* DTPicker2;
    QLineEdit* txtCancel_Meno;
    QPushButton *comCancel_Save, *Command3;
    QToolButton* ImageBM_Close;
    // Parent-change panel.
    QWidget* Picture3;
    QLineEdit *Text3, *Text2;
    QComboBox* Combo1;
    QLabel* lblLevel;
    QDateTimeEdit* DTPicker3;
    QPushButton *Command1, *Command2;
    QStatusBar* StatusBar2;

    bool adding() const;
    QString selectedNodeText() const;
    void clearDetails();
    void clearForAdding();
    bool confirm(const QString& text);
    void fillParentBox(bool orderByCode);
    void showFirstDepartment();
    void setPanelButtonsEnabled(bool on);
    void centre(QWidget* panel);
    void reloadTree();
    void setLevel(std::optional<int> level);
    void setNewLevel(std::optional<int> level);

    DepartmentTreeList departments_;
    bool fillingOffices_ = false;
    RowStamp loaded_;             // the department shown, as it was read
    std::optional<int> level_;    // the level shown in laJB
    std::optional<int> newLevel_; // the level under the new parent, shown in lblLevel
};

} // namespace q::organisation
