#pragma once
// The post-category window (frm岗位设置): post categories with their department-head
// approval flags, filed under post attributes, and the attribute editor panel. Rules
// and SQL live in organisation/PostCategoryRules.

#include "core/RowCheck.h"
#include "ui/MdiChild.h"

#include <array>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;

namespace q {
class ListEditor;
}

namespace q::organisation {

class frm岗位设置 : public MdiChild
{
public:
    explicit frm岗位设置(QWidget* parent = nullptr);

    void onLoad() override;

    // The title some boxes of this window carry.
    static const QString kBoxTitle;

private:
    // Reloads both attribute lists (the combo and the pick list); nothing stays selected.
    void 获取性质();
    // The next free attribute code; serial receives its serial number.
    QString 获取性质编号(qint64& serial);

    // Handlers, named after the control and event. Controls are found by their object names.
    void Combo1_Click(int index);
    void Check1_Click();
    void Command6_Click();
    void List2_Click(int index);
    void Command7_Click();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();

    QComboBox* Combo1;
    QPushButton* Command1;
    QCheckBox *Check1, *Check2, *Check3;
    QListWidget *List1, *List2;
    QLineEdit *txtNumber, *txtName, *Text2;
    QPlainTextEdit* txtMemo;
    QPushButton *cmdAdd, *cmdOk, *cmdDel, *cmdExit, *Command6, *Command7;
    QWidget* Picture1;
    std::array<QLineEdit*, 2> Text1;
    QPushButton *Command2, *Command3, *Command4, *Command5;
    QStatusBar* StatusBar1;

    q::RowStamp loaded_;          // the category shown, as it was read
    q::RowStamp attributeLoaded_; // the attribute in the editor panel, as it was read
    // The category list, its boxes and add / save / delete are one list editor; these are its
    // rules.
    ListEditor* editor_;
    bool showCategory(const QString& code);
    QString addCategory();
    QString changeCategory(const QString& code);
    void clearBoxes();
    void openAttributeForNew();
    void openAttributeSelected();
};

} // namespace q::organisation
