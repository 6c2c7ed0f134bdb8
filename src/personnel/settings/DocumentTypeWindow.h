#pragma once
// Identity-document types with the length of their numbers and the place of the
// birth date. The caption of Command1 is the mode: "取消新增" = add mode, "新增" =
// change mode on the current grid row.

#include "personnel/settings/DocumentTypes.h"
#include "ui/MdiChild.h"

#include <optional>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace q {
class FlexGrid;
class ListEditor;
struct ListSave;
}

namespace q::personnel {

class frm证件类别设置 : public MdiChild
{
public:
    frm证件类别设置();
    void onLoad() override;
    // Loads every type into the grid and returns to change mode with nothing shown.
    void 读取类型();

private:
    FlexGrid* MSFlexGrid1;
    QLineEdit* Text1;
    QCheckBox* Check1;
    QLineEdit* Text4;
    QLineEdit* Text2;
    QLineEdit* Text3;
    QPushButton* Command1;
    QPushButton* Command2;
    QPushButton* Command3;
    // The grid, the boxes and add / save / delete are one list editor; these are its rules.
    ListEditor* editor_;
    bool showType(qint64 id);
    personnel::DocumentType boxes() const;
    ListSave saveType(bool adding);
    void clearBoxes();

    // The type of the current row as it was read when the row was shown.
    std::optional<personnel::LoadedDocumentType> shown_;
};

} // namespace q::personnel
