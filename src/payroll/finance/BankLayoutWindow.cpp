/*
 * Shows one bank's file layout in boxes and saves what the user typed. Choosing a bank fills the
 * boxes from its row and keeps a stamp of that row; the confirm button gathers the boxes into a
 * layout, puts the checks to the user, saves against the stamp and takes a new one. A panel laid
 * over the window asks for a new bank's name, and opens by itself while the list is empty.
 */
#include "payroll/finance/BankLayoutWindow.h"

#include "ui/FormKit.h"
#include "ui/Guard.h"
#include "ui/Messages.h"
#include "ui/WindowIds.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>

namespace q::payroll {

frm银行入卡文件格式设置::frm银行入卡文件格式设置() : MdiChild(ids::frm银行入卡文件格式设置)
{
    using namespace kit;
    setWindowTitle(QStringLiteral("银行入卡文件格式设置"));
    resizeTwips(this, 10200, 6200);

    Combo1 = combo(this, "Combo1", 0, 240, 3600);
    Command1 = button(this, "Command1", QStringLiteral("设置新银行"), 0, 200, 1400);
    flow(this, 240, 240, {QStringLiteral("银行"), Combo1, Command1}, 120);

    Text1 = textBox(this, "Text1", 0, 780, 5400);
    Text2 = textBox(this, "Text2", 0, 780, 900);
    flow(this, 240, 780, {QStringLiteral("头文件格式"), Text1, QStringLiteral("分隔符"), Text2}, 120);

    Check1 = checkBox(this, "Check1", QStringLiteral("合并成一个文件"), 240, 1300);
    // The two radio buttons get a frame of their own as parent, since Qt makes buttons of one
    // parent exclude each other.
    auto* order = placed<QFrame>(this, "Frame1", 2400, 1260, 2000, 400);
    Option1_0 = option(order, "Option1_0", QStringLiteral("置顶"), 0, 40);
    Option1_1 = option(order, "Option1_1", QStringLiteral("置末"), 1000, 40);
    // Until a bank is loaded the header line goes last, matching headerFirst being false in a new
    // BankLayout.
    Option1_1->setChecked(true);
    Check2 = checkBox(this, "Check2", QStringLiteral("保留小数点"), 0, 1300);
    Text8 = textBox(this, "Text8", 0, 1300, 1400);
    flow(this, 4500, 1300, {QStringLiteral("金额格式："), Check2, QStringLiteral("金额位数"), Text8}, 100);

    Text10 = textBox(this, "Text10", 0, 1820, 1800);
    Text11 = textBox(this, "Text11", 0, 1820, 1400);
    Text6 = textBox(this, "Text6", 0, 1820, 1200);
    flow(this, 240, 1820,
         {QStringLiteral("日期格式"), Text10, QStringLiteral("总数格式"), Text11,
          QStringLiteral("文件后缀名"), Text6},
         120);

    Text3 = textBox(this, "Text3", 0, 2500, 5400);
    Text4 = textBox(this, "Text4", 0, 2500, 900);
    flow(this, 240, 2500, {QStringLiteral("数据格式"), Text3, QStringLiteral("分隔符"), Text4}, 120);

    Check3 = checkBox(this, "Check3", QStringLiteral("保留小数点"), 0, 3020);
    Text9 = textBox(this, "Text9", 0, 3020, 1400);
    Text7 = textBox(this, "Text7", 0, 3020, 1200);
    flow(this, 240, 3020,
         {QStringLiteral("金额格式："), Check3, QStringLiteral("金额位数"), Text9,
          QStringLiteral("文件后缀名"), Text7},
         120);

    note(
        this,
        QStringLiteral(
            "格式输入说明：\n"
            "1、格式组成 卡号 金额 姓名 （表示分隔符为“ ”空格)\n"
            "2、头文件中可以输入的字段名为 银行代号、金额、日期、总数。如输入其他字符，将会在文件中直接保留\n"
            "3、数据文件中可输入的字段为 卡号、金额、姓名。如输入其他字符将会直接保留"),
        240, 3700, 9700, 1300, "Label_help");

    Command2 = button(this, "Command2", QStringLiteral("确定"), 6900, 5400, 1300);
    Command3 = button(this, "Command3", QStringLiteral("退出"), 8500, 5400, 1300);

    // Before a bank is loaded the separators hold one blank, the usual separator.
    Text2->setText(QStringLiteral(" "));
    Text4->setText(QStringLiteral(" "));

    // The name box and its two buttons are children of the panel, so they show and hide with it.
    Picture1 = overPanel(this, "Picture1", QString(), 240, 120, 9700, 1100, true);
    Text5 = textBox(Picture1, "Text5", 0, 360, 4000);
    Command4 = button(Picture1, "Command4", QStringLiteral("确定"), 0, 320, 1100);
    Command5 = button(Picture1, "Command5", QStringLiteral("取消"), 0, 320, 1100);
    flow(Picture1, 240, 360, {QStringLiteral("银行名称"), Text5, Command4, Command5}, 120);

    // The activated signal comes from the user's choice alone, not from setCurrentIndex, so code
    // that selects a bank must call Combo1_Click itself.
    on(Combo1, &QComboBox::activated, this, [this](int) { Combo1_Click(); });
    on(Command1, &QPushButton::clicked, this, &frm银行入卡文件格式设置::Command1_Click);
    on(Command2, &QPushButton::clicked, this, &frm银行入卡文件格式设置::Command2_Click);
    on(Command4, &QPushButton::clicked, this, &frm银行入卡文件格式设置::Command4_Click);
    // Cancelling only hides the panel: no bank is added, and the text left in the box is cleared
    // at the next opening.
    connect(Command5, &QPushButton::clicked, Picture1, &QWidget::hide);
    connect(Command3, &QPushButton::clicked, this, [this] { unload(); });
}

void frm银行入卡文件格式设置::onLoad()
{
    guard(this, [&] { fillBanks(); });
    if (QMdiArea* area = WindowRegistry::instance().host()) {
        on(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
            // Qt passes null when the last active window is deactivated, and the signal comes for
            // every window of the area, so only this window's own frame counts.
            if (sub && sub == frame())
                Form_Activate();
        });
    }
    Form_Activate();
}

// Runs at load and at each later activation, so a user who cancelled the name panel with no bank
// in the list meets it again on coming back.
void frm银行入卡文件格式设置::Form_Activate()
{
    if (Combo1->count() == 0)
        Command1_Click();
}

void frm银行入卡文件格式设置::fillBanks()
{
    Combo1->clear();
    for (const BankEntry& b : bankEntries(Db::shared()))
        Combo1->addItem(b.name, b.id);
    // Qt selects the first item added to an empty combo box. Clearing that choice keeps a bank
    // from appearing selected while the boxes do not show its layout.
    Combo1->setCurrentIndex(-1);
}

// Zero stands for no selection; both loading and saving stop on it.
qint64 frm银行入卡文件格式设置::selectedBank() const
{
    return Combo1->currentIndex() < 0 ? 0 : Combo1->currentData().toLongLong();
}

void frm银行入卡文件格式设置::Combo1_Click()
{
    const qint64 id = selectedBank();
    if (id == 0)
        return;
    Db& db = Db::shared();
    const BankLayout l = readBankLayout(db, id);
    // The stamp belongs to the bank now shown and is what the next save is compared with, so it
    // must be renewed whenever another bank fills the boxes.
    loaded_ = stampBank(db, id);
    Text1->setText(l.headerFormat);
    Text2->setText(l.headerSeparator);
    Check1->setChecked(l.oneFile);
    (l.headerFirst ? Option1_0 : Option1_1)->setChecked(true);
    Check2->setChecked(l.headerKeepsDecimals);
    Text8->setText(l.headerAmountPicture);
    Text10->setText(l.datePicture);
    Text6->setText(l.headerSuffix);
    Text3->setText(l.dataFormat);
    Text4->setText(l.dataSeparator);
    Text9->setText(l.amountPicture);
    Check3->setChecked(l.dataKeepsDecimals);
    Text7->setText(l.dataSuffix);
    Text11->setText(l.countPicture);
    // Picking a bank also calls off a name entry still open.
    Picture1->hide();
}

void frm银行入卡文件格式设置::Command1_Click()
{
    Picture1->show();
    Picture1->raise();
    Text5->clear();
    Text5->setFocus();
}

// The insert comes first because the new ID is stored as the combo item's data. Selecting the item
// must precede Combo1_Click, which reads the current selection; it then loads the new row and
// takes its stamp, so the layout can be saved at once.
void frm银行入卡文件格式设置::Command4_Click()
{
    const qint64 id = addBank(Db::shared(), Text5->text());
    Combo1->addItem(Text5->text(), id);
    Combo1->setCurrentIndex(Combo1->count() - 1);
    Combo1_Click();
    Picture1->hide();
}

// The texts are taken untrimmed, so a separator of one blank survives. The bank's name stays
// empty, as neither the checks nor the save reads it.
BankLayout frm银行入卡文件格式设置::typedLayout() const
{
    BankLayout l;
    l.headerFormat = Text1->text();
    l.headerSeparator = Text2->text();
    l.oneFile = Check1->isChecked();
    l.headerFirst = Option1_0->isChecked();
    l.headerKeepsDecimals = Check2->isChecked();
    l.headerAmountPicture = Text8->text();
    l.datePicture = Text10->text();
    l.headerSuffix = Text6->text();
    l.dataFormat = Text3->text();
    l.dataSeparator = Text4->text();
    l.amountPicture = Text9->text();
    l.dataKeepsDecimals = Check3->isChecked();
    l.dataSuffix = Text7->text();
    l.countPicture = Text11->text();
    return l;
}

// Every check is answered before the database is touched: a message or a declined question leaves
// the row as it was and the boxes as typed.
void frm银行入卡文件格式设置::Command2_Click()
{
    const qint64 id = selectedBank();
    if (id == 0)
        return;
    const BankLayout l = typedLayout();
    for (const LayoutCheck& c : layoutChecks(l)) {
        if (!c.question) {
            Messages::plain(c.text);
            return;
        }
        if (!Messages::ask(c.text, {}, MsgIcon::None))
            return;
    }
    Db& db = Db::shared();
    // On a refusal the old stamp is kept, so pressing the button again does not overwrite another
    // user's change; choosing the bank again loads the current row with a new stamp.
    if (const QString refused = saveBankLayout(db, id, l, loaded_); !refused.isEmpty()) {
        Messages::info(refused);
        return;
    }
    // The save itself changed the row. With the old stamp a second save in the same window would
    // be taken for another user's change.
    loaded_ = stampBank(db, id);
}

} // namespace q::payroll
