#pragma once
// The post register (frm部门岗位设置) and its post editor (frm部门岗位编辑): the posts
// of the department chosen in the tree, their statistics, and adding, changing,
// deleting and revoking posts. Rules and SQL live in organisation/PostRules.

#include "core/RowCheck.h"
#include "organisation/DepartmentTree.h"
#include "organisation/PostRules.h"
#include "ui/MdiChild.h"

#include <QDate>
#include <QDialog>
#include <QPointer>
#include <array>

class QCheckBox;
class QDateEdit;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QToolButton;

namespace q {
class FlexGrid;
class KeyedTree;
}

namespace q::organisation {

class frm部门岗位编辑;

class frm部门岗位设置 : public MdiChild
{
public:
    explicit frm部门岗位设置(QWidget* parent = nullptr);

    void onLoad() override;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    // The post editor reads the hand-over and refreshes the grids after a save.
    friend class frm部门岗位编辑;

    // Hand-over to the post editor and between the handlers.
    QString PostEditMode, SelectedDeptCode, SelectedDeptName, SelectedPostCode, SelectedPostName;

    // Rebuilds the post grid and the category grid for the selected department.
    void MSFlexGridReLoad();
    // Ends the post at that moment and closes its open holder periods; the refusal, or
    // "部门岗位撤销失败!" when the database refuses (nothing changed), empty when revoked.
    QString CancelInformation(const QString& postCode, const QDateTime& when, const QString& reason,
                              const QString& shown);
    // The posts the grid lists, in its order; the grid's rows keep their ids (岗位ID).
    const std::vector<posts::PostRow>& listedPosts() const { return posts_; }
    // The post of a grid row, or none.
    const posts::PostRow* postOfRow(int row) const;

    // Handlers, named after the control and event. Controls are found by their object names.
    void TreeView1_NodeClick(const QString& key);
    void MSFlexGrid1_Click(int row);
    void MSFlexGrid1_Scroll();
    void Command1_Click();
    void Command2_Click();
    void MSFlexGrid2_Click(int row, int col);
    void cmdAdd_Click();
    void cmdEdit_Click();
    void cmdDel_Click();
    void cmdCancel_Click();
    void comCancel_Save_Click();
    void ImageBM_Close_Click();

    KeyedTree* TreeView1;
    FlexGrid* MSFlexGrid1;
    FlexGrid* MSFlexGrid2;
    FlexGrid* MSFlexGrid3;
    QWidget *Picture1, *Picture2, *Picture3, *Picture4, *Picture5;
    QLabel* Label3;
    QPushButton *Command1, *Command2, *cmdAdd, *cmdEdit, *cmdDel, *cmdCancel, *cmdExit, *comCancel_Save;
    QDateTimeEdit* DTPicker2;
    QLineEdit* txtCancel_Meno;
    QToolButton* ImageBM_Close;
    QStatusBar* StatusBar1;

    void openPostEditor();
    void setRevocationMode(bool on);
    void layoutControls();
    void selectWholeRow(int row);
    bool hasPostRow() const;

    DepartmentTreeList departments_;
    std::vector<posts::PostRow> posts_;
    QPointer<frm部门岗位编辑> editor_;
};

class frm部门岗位编辑 : public QDialog
{
public:
    explicit frm部门岗位编辑(frm部门岗位设置* owner);

    // The load step: reads the register's hand-over and fills the boxes.
    void load();

private:
    void LoadCategoryList();

    // Handlers, named after the control and event. Controls are found by their object names.
    void Command2_Click();
    void List1_Click(int index);
    void Check1_Click();
    void cmdOk_Click();

    QLabel* Label2;
    QLineEdit *Text0, *Text1, *Text4, *Text2, *Text5;
    QPlainTextEdit* Text3;
    QPushButton *Command2, *cmdOk, *cmdExit;
    QListWidget* List1;
    QDateEdit* DTPicker1;
    QCheckBox *Check1, *Check2;
    std::array<QRadioButton*, 3> Option1;

    QString selectedLevel() const;
    posts::PostInput input() const;
    bool editing() const;
    bool addPosts();
    bool savePostChanges();

    frm部门岗位设置* owner_;
    RowStamp loaded_;          // the post being edited, as it was read
    QString categoryCode_;     // the category shown in Text1 (empty: none chosen)
    QStringList CategoryNotes; // the notes of List1's categories, by row
};

} // namespace q::organisation
