/*
 * The window for maintaining department categories: a list on the left, the boxes of one category
 * on the right. The constructor builds the controls and hands the list, the three buttons and a
 * set of callbacks to a ListEditor; the callbacks read and fill the boxes and pass the work on to
 * the rules in DepartmentCategoryRules. loaded_ ties showing to saving: it holds the stamp of the
 * row as it was shown, and a change is refused when the row no longer matches it.
 */
#include "organisation/DepartmentCategoryWindow.h"

#include "core/Codes.h"
#include "core/LoginContext.h"
#include "organisation/DepartmentCategoryRules.h"
#include "ui/FormKit.h"
#include "ui/Guard.h"
#include "ui/ListEditor.h"
#include "ui/Twips.h"
#include "ui/WindowHelpers.h"
#include "ui/WindowIds.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>

namespace q::organisation {

frm部门类别::frm部门类别(QWidget* parent) : MdiChild(ids::frm部门类别, parent)
{
    using namespace kit;
    // Needed while the controls are built, since the length limits of the text boxes come from the
    // table's columns.
    Db& db = Db::shared();
    const QString table = QStringLiteral("职能部门类别");
    setWindowTitle(QStringLiteral("职能部门类别设置"));
    setFailureTitle(this, messageTitle());
    resizeTwips(this, 8400, 5200);

    Frame1 = kit::frame(this, "Frame1", QStringLiteral("部门类别"), 60, 60, 3000, 4600);
    List1 = placed<QListWidget>(Frame1, "List1", 90, 270, 2820, 4240);

    // Boxes that feed a column take no more than the column holds.
    const int lx = 3250, fx = 4600, fw = 3400;
    txtNumber =
        textBox(this, "txtNumber", fx, 270, fw, columnLength(db, table, QStringLiteral("部门类别代号")));
    captioned(this, QStringLiteral("部门类别编号"), txtNumber, lx);
    txtName = textBox(this, "txtName", fx, 670, fw, columnLength(db, table, QStringLiteral("部门类别名称")));
    captioned(this, QStringLiteral("部门类别名称"), txtName, lx);
    DTPicker1 = dateBox(this, "DTPicker1", fx, 1070, 1800);
    captioned(this, QStringLiteral("设置日期"), DTPicker1, lx);
    txtMemo = memoBox(this, "txtMemo", fx, 1470, fw, 1000, columnLength(db, table, QStringLiteral("备注")));
    captioned(this, QStringLiteral("备注信息"), txtMemo, lx);
    // The code and the name must be filled: each carries the mark the hint below explains.
    redLabel(this, QStringLiteral("*"), fx + fw + 60, 300, 120);
    redLabel(this, QStringLiteral("*"), fx + fw + 60, 700, 120);
    redLabel(this, QStringLiteral("*为必填字段"), lx, 2600, 3000);
    redLabel(this, QStringLiteral("部门类别编号不能重复"), lx, 2900, 3000);
    redLabel(this, QStringLiteral("部门类别名称不能重复"), lx, 3200, 3000);

    cmdAdd = button(this, "cmdAdd", QStringLiteral("新增"), lx, 4000, 1100, 360);
    cmdOk = button(this, "cmdOk", QStringLiteral("确定"), lx + 1220, 4000, 1100, 360);
    cmdDel = button(this, "cmdDel", QStringLiteral("删除"), lx + 2440, 4000, 1100, 360);
    cmdExit = button(this, "cmdExit", QStringLiteral("退出"), lx + 3660, 4000, 1100, 360);

    StatusBar2 = operatorStatusBar(this, "StatusBar2");
    // The code box starts disabled; it is handed to the editor as its key box below.
    txtNumber->setEnabled(false);

    ListEditor::Options options;
    options.title = messageTitle();
    options.removed = QStringLiteral("删除成功!");
    // The add, change, checkRemove and remove callbacks answer with a refusal to show, or an empty
    // text when all went well. Rows are identified by the category's code, carried as a QVariant.
    editor_ = new ListEditor(
        this, List1, {cmdAdd, cmdOk, cmdDel},
        {.rows =
             [] {
                 // Read from the database at each call, so a reload also brings in what other
                 // users have saved.
                 std::vector<ListRow> rows;
                 for (const CodeName& r : departmentCategories(Db::shared()))
                     rows.push_back({r.code, {r.text()}});
                 return rows;
             },
         .show = [this](const QVariant& code) { return showCategory(code.toString()); },
         .clear =
             [this] {
                 // The date box is left alone and keeps the date it last showed.
                 txtNumber->clear();
                 txtName->clear();
                 txtMemo->clear();
             },
         .add =
             [this] {
                 // The boxes are checked before the database is touched; `selected` is false
                 // because it matters only for a change.
                 const DepartmentCategory c = boxes();
                 if (QString refusal = checkDepartmentCategory(c, true, false); !refusal.isEmpty())
                     return refusal;
                 return addDepartmentCategory(Db::shared(), c, login().OperatorNo);
             },
         .change = [this](const QVariant& code) { return changeCategory(code.toString()); },
         .checkRemove =
             [](const QVariant& code) {
                 // This answer can be out of date by the time of the deletion, as a department may
                 // take the category in between; deleteDepartmentCategory therefore checks again
                 // in its transaction.
                 return checkDeleteDepartmentCategory(Db::shared(), code.toString());
             },
         .removeQuestion =
             [](const QVariant& code) {
                 return QStringLiteral("是否要删除  部门类别编号为") + code.toString() +
                        QStringLiteral("的信息?");
             },
         .remove = [this](const QVariant& code) { return deleteCategory(code.toString()); }},
        options);
    editor_->setKeyBox(txtNumber);
    on(cmdExit, &QPushButton::clicked, this, [this] { unload(); });
}

QString frm部门类别::messageTitle()
{
    return QStringLiteral("Tessaline2008版");
}

void frm部门类别::onLoad()
{
    CenterInMdi(this);
    kit::setStatusPanelText(StatusBar2, 2, login().OperatorDeptName + QLatin1Char(' '));
    kit::setStatusPanelText(StatusBar2, 4, login().OperatorPostName + QLatin1Char(' '));
    // Today is the starting value for a new category; showing a category with a valid date
    // replaces it.
    DTPicker1->setDate(QDate::currentDate());
    DTPicker1->show();
    guard(this, [this] { LoadDepartmentCategoryList(); });
}

void frm部门类别::LoadDepartmentCategoryList()
{
    editor_->reload();
}

// The texts are taken as typed, without trimming, so a name of blanks does not count as empty in
// the check.
DepartmentCategory frm部门类别::boxes() const
{
    return {txtNumber->text(), txtName->text(), DTPicker1->date(), txtMemo->toPlainText()};
}

bool frm部门类别::showCategory(const QString& code)
{
    // The stamp is taken before the row is read. If another user saves between the two, the stamp
    // is the older one and the next save is refused; the other way round, old values on screen
    // would carry a fresh stamp and overwrite that user's change.
    loaded_ = stampDepartmentCategory(Db::shared(), code);
    const std::optional<DepartmentCategory> c = readDepartmentCategory(Db::shared(), code);
    // The category is gone: the boxes stay as they were and the editor is told by false.
    if (!c)
        return false;
    txtNumber->setText(c->code);
    txtName->setText(c->name);
    // A date box has no empty state, so without a valid start date it keeps the date it showed
    // before.
    if (c->start.isValid())
        DTPicker1->setDate(c->start);
    txtMemo->setPlainText(c->notes);
    return true;
}

// `code` only tells whether a list item is chosen; the row to change is the one named in the code
// box.
QString frm部门类别::changeCategory(const QString& code)
{
    const DepartmentCategory c = boxes();
    if (QString refusal = checkDepartmentCategory(c, false, !code.isEmpty()); !refusal.isEmpty())
        return refusal;
    // After a refusal loaded_ stays as it was, so saving again is refused too until the category
    // is shown anew.
    if (QString refused = changeDepartmentCategory(Db::shared(), c, login().OperatorNo, loaded_);
        !refused.isEmpty())
        return refused;
    // The save has changed the row, so the old stamp no longer fits it. Without a new one, a
    // second save of the same category would be refused as if another user had changed it.
    loaded_ = stampDepartmentCategory(Db::shared(), c.code);
    return {};
}

QString frm部门类别::deleteCategory(const QString& code)
{
    return deleteDepartmentCategory(Db::shared(), code);
}

} // namespace q::organisation
