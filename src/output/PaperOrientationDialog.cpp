/*
 * Asks for the paper direction before a printout and hands the answer back through the "Tag"
 * property of the button that asked. AskPaperOrientation runs the dialog modally and reads that
 * property once exec() returns, so the answer has to be written before the dialog ends. Confirming
 * changes the orientation on the printer itself, through g_setter when one is set, and the change
 * therefore outlasts the dialog; cancelling goes through reject() and leaves the printer as it
 * was.
 */
#include "output/PaperOrientationDialog.h"

#include "output/GridPrint.h"
#include "ui/FormKit.h"
#include "ui/Guard.h"
#include "ui/MdiChild.h"
#include "ui/Messages.h"
#include "ui/Twips.h"

#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>

namespace q::output {

namespace {

frm纸张方向设置::OrientationSetter g_setter;

bool setProgramPrinterOrientation(int orientation)
{
    return ProgramPrinter().setPageOrientation(orientation == 1 ? QPageLayout::Portrait
                                                                : QPageLayout::Landscape);
}

} // namespace

int ProgramPrinterOrientation()
{
    return ProgramPrinter().pageLayout().orientation() == QPageLayout::Portrait ? 1 : 2;
}

void frm纸张方向设置::setOrientationSetter(OrientationSetter setter)
{
    g_setter = std::move(setter);
}

frm纸张方向设置::frm纸张方向设置(QWidget* answerHolder, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint |
                          Qt::WindowTitleHint | Qt::CustomizeWindowHint),
      holder_(answerHolder)
{
    setObjectName(QStringLiteral("frm纸张方向设置"));
    setWindowTitle(QStringLiteral("纸张方向设置"));
    setModal(true);
    resizeTwips(this, 5250, 1200);
    setFixedSize(size());

    using namespace kit;
    const QFont buttonFont(QStringLiteral("微软雅黑"), 9);
    // The buttons are made before the options: "确定" comes first in the tab order, then "取消",
    // and the dialog opens on "确定".
    OKButton = button(this, "OKButton", QStringLiteral("确定"), 3930, 120, 1215, 375);
    OKButton->setFont(buttonFont);
    OKButton->setDefault(true);
    CancelButton = button(this, "CancelButton", QStringLiteral("取消"), 3930, 600, 1215, 375);
    CancelButton->setFont(buttonFont);
    Option1[0] = option(this, "Option1(0)", QStringLiteral("纵向打印"), 420, 660, 1065);
    Option1[1] = option(this, "Option1(1)", QStringLiteral("横向打印"), 1680, 660, 1065);
    OKButton->setFocus();
    on(OKButton, &QPushButton::clicked, this, &frm纸张方向设置::OKButton_Click);
    on(CancelButton, &QPushButton::clicked, this, &frm纸张方向设置::CancelButton_Click);

    // Load: the printer's name and its orientation.
    Label1 =
        label(this, QStringLiteral("当前打印机是：\n") + ProgramPrinter().printerName(), 60, 60, 0, "Label1");
    // Orientation 1 checks Option1[0] and 2 checks Option1[1]. OKButton_Click looks at Option1[0]
    // alone, so an unchecked pair would count as landscape.
    Option1[ProgramPrinterOrientation() == 1 ? 0 : 1]->setChecked(true);
}

void frm纸张方向设置::answer(const QString& value)
{
    // Without a caller button the answer is dropped, and AskPaperOrientation then returns false.
    if (holder_)
        holder_->setProperty("Tag", value);
}

void frm纸张方向设置::OKButton_Click()
{
    const bool portrait = Option1[0]->isChecked();
    const int orientation = portrait ? 1 : 2;
    const bool ok = g_setter ? g_setter(orientation) : setProgramPrinterOrientation(orientation);
    // A refused orientation writes no answer and keeps the dialog open, so the user can pick the
    // other direction or cancel.
    if (!ok) {
        Messages::plain(portrait ? QStringLiteral("不能把打印机纸张设置成纵向")
                                 : QStringLiteral("不能把打印机纸张设置成横向"));
        return;
    }
    answer(QStringLiteral("1"));
    accept();
}

void frm纸张方向设置::CancelButton_Click()
{
    reject();
}

void frm纸张方向设置::reject()
{
    answer(QStringLiteral("0"));
    QDialog::reject();
}

bool AskPaperOrientation(QWidget* callerPrintButton)
{
    QMdiArea* host = WindowRegistry::instance().host();
    frm纸张方向设置 dialog(callerPrintButton, host ? host->window() : callerPrintButton);
    dialog.exec();
    // toInt() gives 0 for empty or non-numeric text, so only a number such as the "1" from
    // OKButton_Click lets the printout go on.
    return callerPrintButton && callerPrintButton->property("Tag").toString().trimmed().toInt() != 0;
}

} // namespace q::output
