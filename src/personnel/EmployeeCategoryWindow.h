#pragma once
// Employee categories: listed, added, changed and deleted. The caption of cmdAdd is
// the mode: "新增" = change mode (the boxes show a listed category), "取消" = add mode.

#include "personnel/EmployeeCategories.h"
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

class frm员工类别 : public MdiChild
{
public:
    frm员工类别();
    void onLoad() override;

private:
    void cmdAdd_Click();
    void cmdOk_Click();
    void cmdDel_Click();
    void cmdExit_Click();
    void List1_Click();
    bool addMode() const;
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
    void loadList();
    // The code of the selected list entry; empty when none is selected.
    QString selectedCode() const;
    void clearBoxes();
    // Reads the selected category and shows it in the boxes.
    void showSelected();
    // The selected category as read when it was shown (read now when it was selected another
    // way); nullopt when none is selected or it is gone.
    const personnel::LoadedEmployeeCategory* selectedCategory();

    std::optional<personnel::LoadedEmployeeCategory> shown_;
};

} // namespace q
