#pragma once
// The department category window (frm部门类别, "职能部门类别设置"): the list of categories,
// adding, changing and deleting them. Rules and SQL live in organisation/DepartmentCategoryRules.

#include "core/RowCheck.h"
#include "ui/MdiChild.h"

class QDateEdit;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;

namespace q {

class DbError;

class frm部门类别 : public MdiChild
{
public:
    explicit frm部门类别(QWidget* parent = nullptr);

    void onLoad() override;
    // Refills List1 from the table.
    void LoadDepartmentCategoryList();

    // Handlers.
    void List1_Click(QListWidgetItem* item);
    void cmdAdd_Click();
    void cmdOk_Click();
    void cmdDel_Click();

    // The title of this window's message boxes.
    static QString messageTitle();

    QGroupBox* Frame1;
    QListWidget* List1;
    QLineEdit *txtNumber, *txtName;
    QDateEdit* DTPicker1;
    QPlainTextEdit* txtMemo;
    QPushButton *cmdAdd, *cmdOk, *cmdDel, *cmdExit;
    QStatusBar* StatusBar2;

private:
    bool adding() const;
    void say(const QString& text);
    void leaveAddMode();
    void reselect(const QString& code);
    void reloadCategory(const QString& code);
    RowStamp loaded_; // the category shown, as it was read
};

} // namespace q
