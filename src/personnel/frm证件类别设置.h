#pragma once
// Identity-document types with the length of their numbers and the place of the
// birth date. The caption of Command1 is the mode: "取消新增" = add mode, "新增" =
// change mode on the current grid row.

#include "ui/MdiChild.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace q {

class FlexGrid;

class frm证件类别设置 : public MdiChild
{
public:
    frm证件类别设置();

    void onLoad() override;
    // Loads every type into the grid and returns to change mode with nothing shown.
    void 读取类型();
    // Whether name is a duplicate (mode "ADD" or "EDIT"); tells the user itself.
    bool 重复(const QString& name, const QString& mode);

    void MSFlexGrid1_Click();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();

    FlexGrid* MSFlexGrid1;
    QLineEdit* Text1;
    QCheckBox* Check1;
    QLineEdit* Text4;
    QLineEdit* Text2;
    QLineEdit* Text3;
    QPushButton* Command1;
    QPushButton* Command2;
    QPushButton* Command3;

private:
    void fillRow(int r, qint64 id, const QString& name, int length, const QString& rule, bool foreign);
    void clearBoxes();
    int typeRows() const;
};

} // namespace q
