#include "output/PaperOrientationDialog.h"

#include "output/GridPrint.h"
#include "ui/MdiChild.h"
#include "ui/Messages.h"
#include "ui/Twips.h"

#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>

namespace q {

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

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    const QFont buttonFont(QStringLiteral("微软雅黑"), 9);
    OKButton = new QPushButton(QStringLiteral("确定"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setFont(buttonFont);
    OKButton->setDefault(true);
    placeTwips(OKButton, 3930, 120, 1215, 375);
    CancelButton = new QPushButton(QStringLiteral("取消"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setFont(buttonFont);
    placeTwips(CancelButton, 3930, 600, 1215, 375);
    // The buttons are made before the options: "确定" comes first in the tab order, then "取消",
    // and the dialog opens on "确定".
    const char* captions[2] = {"纵向打印", "横向打印"};
    const int left[2] = {420, 1680};
    for (int i = 0; i < 2; ++i) {
        Option1[i] = new QRadioButton(QString::fromUtf8(captions[i]), this);
        Option1[i]->setObjectName(QStringLiteral("Option1(%1)").arg(i));
        placeTwips(Option1[i], left[i], 660, 1065, 180);
    }
    OKButton->setFocus();
    connect(OKButton, &QPushButton::clicked, this, [this] { OKButton_Click(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButton_Click(); });

    // Load: the printer's name and its orientation.
    Label1->setText(QStringLiteral("当前打印机是：\n") + ProgramPrinter().printerName());
    Label1->adjustSize();
    Label1->move(twipsToPx(60), twipsToPx(60));
    Option1[ProgramPrinterOrientation() == 1 ? 0 : 1]->setChecked(true);
}

void frm纸张方向设置::answer(const QString& value)
{
    if (holder_)
        holder_->setProperty("Tag", value);
}

void frm纸张方向设置::OKButton_Click()
{
    const bool portrait = Option1[0]->isChecked();
    const int orientation = portrait ? 1 : 2;
    const bool ok = g_setter ? g_setter(orientation) : setProgramPrinterOrientation(orientation);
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
    return callerPrintButton && callerPrintButton->property("Tag").toString().trimmed().toInt() != 0;
}

} // namespace q
