#pragma once
// Employee categories: listed, added, changed and deleted. The caption of cmdAdd is
// the mode: "新增" = change mode (the boxes show a listed category), "取消" = add mode.

#include "personnel/settings/EmployeeCategories.h"
#include "ui/ListEditor.h"
#include "ui/MdiChild.h"

#include <optional>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;

namespace q {
class ListEditor;
}

namespace q::personnel {

class frm员工类别 : public MdiChild
{
public:
    frm员工类别();
    void onLoad() override;

private:
    void cmdExit_Click();
    QListWidget* List1;
    QGroupBox* Frame1;
    QLineEdit* txtNumber;
    QLineEdit* txtName;
    QPlainTextEdit* txtMemo;
    QCheckBox* Check1;
    QPushButton* cmdAdd;
    QPushButton* cmdOk;
    QPushButton* cmdDel;
    QPushButton* cmdExit;
    QStatusBar* StatusBar1;
    // The list, the boxes and add / save / delete are one list editor; these are its rules.
    std::vector<ListRow> categoryRows();
    bool showCategory(const QString& code);
    void clearBoxes();
    personnel::EmployeeCategory boxes() const;
    QString changeCategory(const QString& code);
    // Category code as read when it was shown (read now when it was chosen another way);
    // nullptr when none is chosen or it is gone.
    const personnel::LoadedEmployeeCategory* chosenCategory(const QString& code);

    ListEditor* editor_;
    std::optional<personnel::LoadedEmployeeCategory> shown_;
};

} // namespace q::personnel
