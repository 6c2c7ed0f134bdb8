#pragma once
// The department category window (frm部门类别, "职能部门类别设置"): the list of categories,
// adding, changing and deleting them. Rules and SQL live in organisation/DepartmentCategoryRules.

#include "core/RowCheck.h"
#include "ui/MdiChild.h"

class QDateEdit;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QStatusBar;

namespace q {
class ListEditor;
}

namespace q::organisation {

struct DepartmentCategory;

class frm部门类别 : public MdiChild
{
public:
    explicit frm部门类别(QWidget* parent = nullptr);

    void onLoad() override;
    // Refills List1 from the table.
    void LoadDepartmentCategoryList();

    // The title of this window's message boxes.
    static QString messageTitle();

private:
    // The list, the boxes and add / save / delete are one list editor; these are its rules.
    bool showCategory(const QString& code);
    DepartmentCategory boxes() const;
    QString changeCategory(const QString& code);
    QString deleteCategory(const QString& code);

    QGroupBox* Frame1;
    QListWidget* List1;
    QLineEdit *txtNumber, *txtName;
    QDateEdit* DTPicker1;
    QPlainTextEdit* txtMemo;
    QPushButton *cmdAdd, *cmdOk, *cmdDel, *cmdExit;
    QStatusBar* StatusBar2;

    ListEditor* editor_;
    RowStamp loaded_; // the category shown, as it was read
};

} // namespace q::organisation
