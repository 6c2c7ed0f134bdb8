#pragma once
// The attendance item window (Frm考勤项目, "考勤项目设置"): the item list and editor, the
// category panel and the global monthly cut-off day. Rules: AttendanceItemRules.h.

#include "core/RowCheck.h"
#include "ui/MdiChild.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace q {

class FlexGrid;

class Frm考勤项目 : public MdiChild
{
public:
    Frm考勤项目();
    void onLoad() override;

private:
    void MSFlexGrid1_Click();
    void cmdAdd_Click();
    void cmdOk_Click();
    void cmdDel_Click();
    void Command5_Click();
    void Command4_Click();
    void MSFlexGrid2_Click();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command6_Click();

    void loadCategories();
    void loadItems();
    void showItemRow();
    void showCategoryRow();
    void itemAddMode();
    void categoryAddMode();
    void fillItemRow(int r, const QString& code);
    void fillCategoryRow(int r, const QString& code);
    bool itemAdding() const;
    bool categoryAdding() const;
    // Shows a refusal; after another user's change offers to read the row again.
    void refuse(const QString& refusal, const std::function<void()>& reload);
    QString categoryCell(const QString& code) const;

    QFrame *Picture1, *Picture2;
    FlexGrid *MSFlexGrid1, *MSFlexGrid2;
    QLineEdit *Text1, *Text2, *Text3, *Text4, *Text5, *Text6, *Text7;
    QComboBox *Combo1, *Combo2;
    QCheckBox *Check1, *Check2;
    QGroupBox* Frame1;
    QPushButton *cmdAdd, *cmdOk, *cmdDel, *cmdExit, *Command1, *Command2, *Command3, *Command4, *Command5,
        *Command6;
    RowStamp item_;     // the item shown, as loaded (null: none shown)
    RowStamp category_; // the category shown
    RowStamp cutOff_;   // the cut-off row as loaded
};

} // namespace q
