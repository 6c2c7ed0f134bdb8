/*
 * Lets the user list, add, change and delete employee categories, leaving the rules and the SQL to
 * the functions of EmployeeCategories.h. The constructor lays out the controls and hands a
 * ListEditor callbacks that read the list, fill the boxes and save or delete through the shared
 * database. showCategory keeps the category it read, with its stamp, in shown_; a later change
 * goes through chosenCategory, which takes that same copy, so that the save is checked against
 * what the user saw. Reading the list again empties shown_.
 */
#include "personnel/settings/EmployeeCategoryWindow.h"

#include "core/Db.h"
#include "personnel/settings/EmployeeCategories.h"
#include "ui/FormKit.h"
#include "ui/Guard.h"
#include "ui/Messages.h"
#include "ui/Twips.h"
#include "ui/WindowHelpers.h"
#include "ui/WindowIds.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>

namespace q::personnel {

namespace {

const QString kOldTitle = QStringLiteral("Tessaline2008版");
// One limit for all three text boxes, taken from the rules, so that the boxes accept no more than
// the table keeps.
constexpr int kMaxChars = personnel::kEmployeeCategoryTextLength;

} // namespace

frm员工类别::frm员工类别() : MdiChild(ids::frm员工类别)
{
    setWindowTitle(QStringLiteral("员工类别"));
    resizeTwips(this, 8280, 5400);

    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    placeTwips(List1, 120, 120, 2895, 4620);

    Frame1 = new QGroupBox(QStringLiteral("类别信息"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    // The labels and boxes that follow are children of Frame1, so their positions count from its
    // corner: txtNumber at 1020 in the frame stands at 3135 + 1020 = 4155 in the window.
    placeTwips(Frame1, 3135, 60, 5025, 3720);
    kit::label(Frame1, QStringLiteral("类别编号"), 120, 375, 840);
    kit::label(Frame1, QStringLiteral("类别名称"), 120, 855, 840);
    kit::label(Frame1, QStringLiteral("备注信息"), 120, 1335, 840);
    txtNumber = new QLineEdit(Frame1);
    txtNumber->setObjectName(QStringLiteral("txtNumber"));
    txtNumber->setMaxLength(kMaxChars);
    placeTwips(txtNumber, 1020, 330, 1800, 330);
    txtName = new QLineEdit(Frame1);
    txtName->setObjectName(QStringLiteral("txtName"));
    txtName->setMaxLength(kMaxChars);
    placeTwips(txtName, 1020, 810, 1800, 330);
    txtMemo = new QPlainTextEdit(Frame1);
    txtMemo->setObjectName(QStringLiteral("txtMemo"));
    txtMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    placeTwips(txtMemo, 1020, 1290, 3840, 1260);
    // QPlainTextEdit has no maximum length of its own as QLineEdit has, hence the helper.
    limitPlainText(txtMemo, kMaxChars);
    kit::redLabel(Frame1, QStringLiteral("*"), 2880, 375, 120);
    kit::redLabel(Frame1, QStringLiteral("*"), 2880, 855, 120);
    kit::redLabel(Frame1, QStringLiteral("类别编号不能重复"), 3060, 375, 1800);
    kit::redLabel(Frame1, QStringLiteral("类别名称不能重复"), 3060, 855, 1800);
    kit::redLabel(Frame1, QStringLiteral("*为必填字段"), 1020, 3300, 1800);
    Check1 = new QCheckBox(QStringLiteral("人事部修改权限"), Frame1);
    Check1->setObjectName(QStringLiteral("Check1"));
    placeTwips(Check1, 1020, 2760, 2400, 300);

    cmdAdd = kit::button(this, "cmdAdd", QStringLiteral("新增"), 3135, 4020);
    cmdOk = kit::button(this, "cmdOk", QStringLiteral("确定"), 4380, 4020);
    cmdDel = kit::button(this, "cmdDel", QStringLiteral("删除"), 5625, 4020);
    cmdExit = kit::button(this, "cmdExit", QStringLiteral("退出"), 6870, 4020);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    // The bar fills the bottom edge: 5040 + 360 = 5400, the height given to resizeTwips. A change
    // to the window's height has to move the bar too.
    placeTwips(StatusBar1, 0, 5040, 8280, 360);

    ListEditor::Options options;
    options.title = kOldTitle;
    options.staleIcon = MsgIcon::Exclamation;
    options.removed = QStringLiteral("删除成功!");
    options.goOnQuestion = QStringLiteral("员工类别信息已经保存完毕,是否继续新增!");
    options.onCancel = ListEditor::Options::OnCancel::First;
    editor_ =
        new ListEditor(this, List1, {cmdAdd, cmdOk, cmdDel},
                       {.rows = [this] { return categoryRows(); },
                        .show = [this](const QVariant& code) { return showCategory(code.toString()); },
                        .clear = [this] { clearBoxes(); },
                        .startNew = [this] { Check1->setChecked(false); },
                        .add = [this] { return personnel::addEmployeeCategory(Db::shared(), boxes()); },
                        .change = [this](const QVariant& code) { return changeCategory(code.toString()); },
                        .checkRemove =
                            [](const QVariant& code) {
                                // This check runs outside the deletion's transaction, so a record
                                // may still take the category afterwards; deleteEmployeeCategory
                                // therefore checks again.
                                return personnel::checkDeleteEmployeeCategory(Db::shared(), code.toString());
                            },
                        .removeQuestion =
                            [](const QVariant& code) {
                                return QStringLiteral("是否要删除  员工类别编号为") + code.toString() +
                                       QStringLiteral("的信息?");
                            },
                        .remove =
                            [](const QVariant& code) {
                                return personnel::deleteEmployeeCategory(Db::shared(), code.toString());
                            }},
                       options);
    editor_->setKeyBox(txtNumber);
    on(cmdExit, &QPushButton::clicked, this, &frm员工类别::cmdExit_Click);
}

void frm员工类别::onLoad()
{
    CenterInMdi(this);
    // Reading the categories can throw DbError, so the reload runs inside guard.
    guard(this, [this] { editor_->reload(); });
    // Comes after the reload, so that the text boxes open empty even if filling the list put a
    // category in them.
    clearBoxes();
    txtNumber->setEnabled(true);
}

std::vector<ListRow> frm员工类别::categoryRows()
{
    // A stamp taken before the list is read again may be out of date, for instance after this
    // window's own save. Without the reset the next change could be checked against it and
    // refused.
    shown_.reset();
    std::vector<ListRow> rows;
    // The code itself is the row's key, so that a code with a blank in it is still found.
    for (const CodeName& c : personnel::employeeCategories(Db::shared()))
        rows.push_back({c.code, {c.code, c.name}});
    return rows;
}

personnel::EmployeeCategory frm员工类别::boxes() const
{
    // The values follow the field order of EmployeeCategory. The first three are all strings, so
    // swapping two would still compile and store them in the wrong fields. The text goes out as
    // typed, without trimming.
    return {txtNumber->text(), txtName->text(), txtMemo->toPlainText(), Check1->isChecked()};
}

void frm员工类别::clearBoxes()
{
    // Check1 is left as it is; the startNew callback unticks it for a new category.
    txtNumber->clear();
    txtName->clear();
    txtMemo->clear();
}

bool frm员工类别::showCategory(const QString& code)
{
    // The result replaces shown_ even when the category is gone, so no earlier category stays
    // behind as the one shown. In that case the boxes are not touched.
    shown_ = personnel::readEmployeeCategory(Db::shared(), code);
    if (!shown_)
        return false;
    const personnel::EmployeeCategory& c = shown_->category;
    txtNumber->setText(c.code);
    txtName->setText(c.name);
    txtMemo->setPlainText(c.memo);
    Check1->setChecked(c.personnelOnly);
    return true;
}

const personnel::LoadedEmployeeCategory* frm员工类别::chosenCategory(const QString& code)
{
    // An empty code means that nothing is chosen; changeEmployeeCategory turns the null into its
    // refusal.
    if (code.isEmpty())
        return nullptr;
    // The copy read at showing is reused while the code matches, because a fresh read would bring
    // a fresh stamp and hide a change another user made in between. With A1 in shown_, saving A1
    // keeps its old stamp, while saving B2 reads B2 now.
    if (!shown_ || shown_->category.code != code)
        shown_ = personnel::readEmployeeCategory(Db::shared(), code);
    // The pointer leads into shown_, so it holds only until shown_ is next reset or assigned; use
    // it at once and do not store it.
    return shown_ ? &*shown_ : nullptr;
}

QString frm员工类别::changeCategory(const QString& code)
{
    // The change goes to the category chosen in the list, whatever the code box holds.
    return personnel::changeEmployeeCategory(Db::shared(), chosenCategory(code), boxes());
}

void frm员工类别::cmdExit_Click()
{
    unload();
}

} // namespace q::personnel
