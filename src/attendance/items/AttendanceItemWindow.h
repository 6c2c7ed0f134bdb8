#pragma once
// The attendance item window (Frm考勤项目, "考勤项目设置"): the item list and editor, the
// category panel and the global monthly cut-off day. Rules: AttendanceItemRules.h.

#include "attendance/items/AttendanceItemRules.h"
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
class ListEditor;
}

namespace q::attendance {

class Frm考勤项目 : public MdiChild
{
public:
    Frm考勤项目();
    void onLoad() override;

private:
    void Command5_Click();
    void Command4_Click();
    void Command6_Click();

    // The two editors over the item grid and the category grid.
    void makeItemEditor();
    void makeCategoryEditor();
    // Combo2 as the category grid lists them: "code name" in grid order, none chosen.
    void categoriesToCombo();
    QString categoryCell(const QString& code) const;
    // The item as the boxes hold it.
    AttendanceItem itemInBoxes() const;
    // Shows a refusal of the item editor and puts the focus where it can be mended.
    void refuseItem(const QString& refusal);

    QFrame *Picture1, *Picture2;
    FlexGrid *MSFlexGrid1, *MSFlexGrid2;
    QLineEdit *Text1, *Text2, *Text3, *Text4, *Text5, *Text6, *Text7;
    QComboBox *Combo1, *Combo2;
    QCheckBox *Check1, *Check2;
    QGroupBox* Frame1;
    QPushButton *cmdAdd, *cmdOk, *cmdDel, *cmdExit, *Command1, *Command2, *Command3, *Command4, *Command5,
        *Command6;
    ListEditor* items_ = nullptr;
    ListEditor* categories_ = nullptr;
    std::vector<AttendanceCategory> categoryList_; // as the category list last read them
    RowStamp item_;     // the item shown, as loaded (null: none shown)
    RowStamp category_; // the category shown
    RowStamp cutOff_;   // the cut-off row as loaded
};

} // namespace q::attendance
