#pragma once
// Identity-document types with the length of their numbers and the place of the
// birth date. The caption of Command1 is the mode: "取消新增" = add mode, "新增" =
// change mode on the current grid row.

#include "personnel/DocumentTypes.h"
#include "ui/MdiChild.h"

#include <optional>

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

private:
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
    void fillRow(int r, const personnel::DocumentType& t);
    void clearBoxes();
    int typeRows() const;
    // Reloads the grid and shows the type with this ID again when it is still there.
    void reloadShowing(qint64 id);

    // The type of the current row as it was read when the row was shown.
    std::optional<personnel::LoadedDocumentType> shown_;
};

} // namespace q
