/*
 * Declares a window whose button and tree handlers work on state kept between clicks: the active
 * editor, a right flag, the row stamps of a category and a team, and the loaded team. Category and
 * team have separate stamps. A new window starts with editor 1, no right and no team loaded.
 */
#pragma once
// The team window (frm班组设置, "班组设置"): a department's team categories and teams,
// created, changed, ended and deleted. Rules and SQL live in scheduling/shifts/TeamRules.

#include "core/RowCheck.h"
#include "ui/MdiChild.h"

#include <optional>

class QDateEdit;
class QFrame;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace q {
class KeyedTree;
}

namespace q::organisation {
class DepartmentTreeList;
}
namespace q::scheduling {

class frm班组设置 : public MdiChild
{
public:
    explicit frm班组设置(QWidget* parent = nullptr);
    ~frm班组设置() override;

    void onLoad() override;
    void LoadTeamCategoryTree();

    void TreeView1_NodeClick(const QString& key);
    void Command6_Click();
    void TreeView2_DblClick();
    void Command7_Click();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command8_Click();

    int activeEditor() const { return activeEditor_; }

private:
    void 保存类别();
    void 保存组();
    void refuse(const QString& text, const QString& focus = {});
    void clearTeamEditors();
    QString selectedCategoryCode() const;

    // The raw widget pointers have no initialisers, so none may be read before it is assigned.
    KeyedTree *TreeView1, *TreeView2;
    QFrame *Picture1, *Picture2;
    QLineEdit *Text9, *Text1, *Text2, *Text4, *Text5, *Text6, *Text7;
    QPlainTextEdit *Text3, *Text8;
    QPushButton *Command6, *Command7, *Command1, *Command2, *Command3, *Command8, *Command4;
    QDateEdit* DTPicker1;
    QRadioButton* Option1[9];

    int activeEditor_ = 1;
    bool hasRight_ = false;
    RowStamp categoryStamp_;
    RowStamp teamStamp_;
    // Empty means no team is loaded, so no number is reserved for that; test it before reading the
    // value.
    std::optional<int> loadedTeam_;
    organisation::DepartmentTreeList* departments_;
};

} // namespace q::scheduling
