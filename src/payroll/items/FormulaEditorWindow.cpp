/*
 * Builds the formula dialog and keeps two texts in step: Text2, where the user writes item names
 * in 【】, and stored_, the converted form that Text1 shows. Keys, list picks, Combo1 picks and the
 * two delete buttons edit Text2, and its textChanged signal runs 公式转换, so stored_ follows each
 * edit. cmdSave_0_Click checks stored_ and only then copies it to result_, which edit() returns
 * after the modal loop ends. setFormula has to run before exec(), because it fills the listed_
 * that the conversion uses.
 */
#include "payroll/items/FormulaEditorWindow.h"

#include "payroll/formula/FormulaAuthoring.h"
#include "payroll/items/FormulaEditorRules.h"
#include "payroll/items/FormulaKeypad.h"
#include "ui/FormKit.h"
#include "ui/Guard.h"
#include "ui/Messages.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

namespace q::payroll {

namespace {

// The order sets both the layout and the button names: the dialog puts 7 keys in a row and the
// keypad numbers them from 0. The 28 keys make 4 rows, 4 * 380 + 30 = 1550 twips high, so from top
// 3750 the pad ends at 5300, just above Command1 at 5400.
std::vector<FormulaKey> editorKeys()
{
    std::vector<FormulaKey> keys;
    for (const char* c :
         {"(", ")", "+", "-", "*", "/", "9", "8", "7", "6", "5", "4", "3", "2", "1", ".", "0"})
        keys.push_back({QString::fromLatin1(c), QString::fromLatin1(c)});
    keys.push_back({QStringLiteral("if"), QStringLiteral("if ")});
    keys.push_back({QStringLiteral("elseif"), QStringLiteral("elseif ")});
    keys.push_back({QStringLiteral("then "), QStringLiteral("then \n")});
    keys.push_back({QStringLiteral("else"), QStringLiteral("else\n")});
    keys.push_back({QStringLiteral("end"), QStringLiteral("end\n")});
    keys.push_back({QStringLiteral("and"), QStringLiteral("and ")});
    keys.push_back({QStringLiteral("空格"), QStringLiteral(" ")});
    for (const char* c : {"=", "<", ">"})
        keys.push_back({QString::fromLatin1(c), QString::fromLatin1(c)});
    keys.push_back({QStringLiteral("or"), QStringLiteral("or ")});
    return keys;
}

// The boxes work with LF; a stored formula has CR LF between its lines.
QString withCrLf(const QString& box)
{
    // replace() changes the string it is called on, so it works on a copy of the const argument.
    // The input must hold bare LF, as the boxes give it; a CR LF in it would become CR CR LF.
    return QString(box).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

QString withLf(const QString& stored)
{
    return QString(stored).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace

frm设置工资公式::frm设置工资公式(QWidget* parent) : QDialog(parent)
{
    using namespace kit;
    setObjectName(QStringLiteral("frm设置工资公式"));
    setWindowTitle(QStringLiteral("设置工资公式"));
    setModal(true);
    setFailureTitle(this, QStringLiteral("提示"));
    resizeTwips(this, 9800, 7000);

    Label1_0 = label(this, QStringLiteral("当前编辑项目："), 120, 120, 6000, "Label1_0");
    Text2 = memoBox(this, "Text2", 120, 480, 6100, 2100);
    Text2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text2->setTabChangesFocus(true);
    Text1 = memoBox(this, "Text1", 120, 2700, 6100, 900);
    Text1->setReadOnly(true);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    keypad_ = new FormulaKeypad(this, "Keypad", "CmdFormula", editorKeys(), 120, 3750, 7, 860, 380);
    keypad_->setTarget(Text2);
    Command1 = button(this, "Command1", QStringLiteral("←"), 120, 5400, 860, 380);
    Command2 = button(this, "Command2", QStringLiteral("Del"), 1040, 5400, 860, 380);

    label(this, QStringLiteral("可用于编辑的工资项目："), 6400, 120, 0, "Label1_1");
    List1 = placed<QListWidget>(this, "List1", 6400, 480, 3250, 2700);
    label(this, QStringLiteral("可用于编辑的人事参数："), 6400, 3300, 0, "Label1_2");
    List2 = placed<QListWidget>(this, "List2", 6400, 3660, 3250, 1500);
    List2->addItems(kFormulaParameters);
    Combo1 = combo(this, "Combo1", 6400, 5260, 3250);
    Combo1->setEnabled(false);

    cmdSave_0 = button(this, "cmdSave_0", QStringLiteral("确定(&S)"), 5700, 6300, 1200);
    cmdSave_2 = button(this, "cmdSave_2", QStringLiteral("清空(&C)"), 7030, 6300, 1200);
    cmdSave_3 = button(this, "cmdSave_3", QStringLiteral("关闭(&E)"), 8360, 6300, 1200);

    // A text box's mouse events arrive at its viewport, so the filter sits there. It goes in after
    // both boxes exist, because eventFilter reads both pointers.
    Text1->viewport()->installEventFilter(this);
    Text2->viewport()->installEventFilter(this);
    connect(Text2, &QPlainTextEdit::textChanged, this, [this] { 公式转换(); });
    on(List1, &QListWidget::itemDoubleClicked, this, &frm设置工资公式::List1_DblClick);
    on(List2, &QListWidget::itemClicked, this, &frm设置工资公式::List2_Click);
    on(List2, &QListWidget::itemDoubleClicked, this, &frm设置工资公式::List2_DblClick);
    // activated fires only on a user's choice, so refilling Combo1 in List2_Click inserts nothing,
    // and choosing the same entry again inserts it again.
    on(Combo1, &QComboBox::activated, this, &frm设置工资公式::Combo1_Click);
    on(Command1, &QPushButton::clicked, this, &frm设置工资公式::Command1_Click);
    on(Command2, &QPushButton::clicked, this, &frm设置工资公式::Command2_Click);
    on(cmdSave_0, &QPushButton::clicked, this, &frm设置工资公式::cmdSave_0_Click);
    on(cmdSave_2, &QPushButton::clicked, this, &frm设置工资公式::cmdSave_2_Click);
    connect(cmdSave_3, &QPushButton::clicked, this, &QDialog::reject);

    guard(this, [&] { values_ = formulaParameterValues(Db::shared()); });
}

void frm设置工资公式::setFormula(const CodeName& item, const std::vector<CodeName>& structureItems,
                                 const QString& stored)
{
    result_.reset();
    listed_.clear();
    List1->clear();
    for (const CodeName& it : structureItems)
        if (it.code != item.code) { // the formula may name every other item of the structure
            listed_.push_back(it);
            List1->addItem(it.text());
        }
    Label1_0->setText(QStringLiteral("当前编辑公式项目：") + item.text());
    // listed_ must be complete by now: setPlainText fires textChanged, and 公式转换 converts with
    // listed_. The display form is built from the full structureItems, the edited item included.
    Text2->setPlainText(withLf(formula::toDisplayForm(stored, structureItems)));
    公式转换();
}

// Recomputes stored_ from the whole of Text2 instead of patching it, so the result depends on
// nothing but the current text and listed_. An empty box gives a null string without a conversion.
// Text1 gets an LF copy, and stored_ itself is left as converted.
void frm设置工资公式::公式转换()
{
    stored_ = Text2->toPlainText().isEmpty() ? QString()
                                             : formula::toStoredForm(withCrLf(Text2->toPlainText()), listed_);
    Text1->setPlainText(withLf(stored_));
}

void frm设置工资公式::List1_DblClick()
{
    if (QListWidgetItem* it = List1->currentItem())
        insertIntoFormula(Text2, QStringLiteral("【") + nameOf(it->text()) + QStringLiteral("】"));
}

void frm设置工资公式::List2_Click()
{
    QListWidgetItem* it = List2->currentItem();
    if (!it)
        return;
    const auto found = values_.find(it->text());
    if (found == values_.end()) { // a parameter without a list of values
        Combo1->setEnabled(false);
        return;
    }
    Combo1->setEnabled(true);
    Combo1->clear();
    for (const CodeName& v : found->second) // written by code where there is one, else by name
        Combo1->addItem(v.code.isEmpty() ? v.name : v.text(), v.code.isEmpty() ? v.name : v.code);
    // Adding to an empty combo box makes the first entry current; -1 shows none, so the user has
    // to choose one.
    Combo1->setCurrentIndex(-1);
}

void frm设置工资公式::List2_DblClick()
{
    if (QListWidgetItem* it = List2->currentItem())
        insertIntoFormula(Text2, QLatin1Char('{') + it->text() + QLatin1Char('}'));
}

void frm设置工资公式::Combo1_Click()
{
    // The entry's data goes in, not its caption: the code, or the name when the code is empty. A
    // value with code 02 is written as !02!.
    if (Combo1->currentIndex() >= 0)
        insertIntoFormula(Text2, QLatin1Char('!') + Combo1->currentData().toString() + QLatin1Char('!'));
}

void frm设置工资公式::Command1_Click()
{
    deleteBesideCaret(QTextCursor::PreviousCharacter);
}

void frm设置工资公式::Command2_Click()
{
    deleteBesideCaret(QTextCursor::NextCharacter);
}

void frm设置工资公式::deleteBesideCaret(int direction)
{
    QTextCursor c = Text2->textCursor();
    if (!c.hasSelection()) // at either end of the text there is nothing to take
        c.movePosition(QTextCursor::MoveOperation(direction), QTextCursor::KeepAnchor);
    c.removeSelectedText();
    Text2->setTextCursor(c);
    Text2->setFocus();
}

void frm设置工资公式::cmdSave_0_Click()
{
    const formula::AuthoringCheck check = formula::checkPayFormula(stored_);
    if (!check.passed) {
        for (const QString& m : check.messages)
            Messages::show(m);
        return;
    }
    result_ = stored_;
    accept();
}

void frm设置工资公式::cmdSave_2_Click()
{
    Text2->clear();
    公式转换();
}

bool frm设置工资公式::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == Text1->viewport() && e->type() == QEvent::MouseButtonPress) {
        Text2->setFocus(); // the stored form is only shown
        return true;
    }
    // A drag that selected text is left as it is; a plain click has no selection and picks the
    // whole token. The event is passed on, so the box still ends its own mouse handling.
    if (watched == Text2->viewport() && e->type() == QEvent::MouseButtonRelease &&
        !Text2->textCursor().hasSelection()) {
        selectFormulaToken(Text2); // the press has put the caret where the user clicked
        return false;
    }
    return QDialog::eventFilter(watched, e);
}

std::optional<QString> frm设置工资公式::edit(QWidget* parent, const CodeName& item,
                                             const std::vector<CodeName>& structureItems,
                                             const QString& stored)
{
    frm设置工资公式 dialog(parent);
    dialog.setFormula(item, structureItems, stored);
    // The result code of exec() is not needed, since result_ is filled only right before accept().
    // An optional holding an empty string is still a result and differs from no value.
    dialog.exec();
    return dialog.formula();
}

} // namespace q::payroll
