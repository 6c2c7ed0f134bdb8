// The paper orientation dialog: what it shows, what it sets on the program's printer and what
// it answers in the Tag of the caller's print button.

#include "output/GridPrint.h"
#include "output/PaperOrientationDialog.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The cases build the dialog around a caller's button, drive it by direct handler calls or through
// the event loop, and compare what it leaves in the button's Tag and on the printer. The printer,
// the message log and the orientation setter are shared by the whole program, so SetUp puts them
// in a known state before each case, and TearDown puts back the setter and a portrait printer. The
// button belongs to the fixture, so it outlives the dialogs that the cases create locally.
class PaperOrientation : public ::testing::Test
{
protected:
    void SetUp() override
    {
        q::Messages::clearLog();
        q::output::frm纸张方向设置::setOrientationSetter(nullptr);
        // Starting in landscape makes a switch to portrait visible: ProgramPrinterOrientation()
        // reads 2 before it and 1 after.
        q::output::ProgramPrinter().setPageOrientation(QPageLayout::Landscape);
        button.setProperty("Tag", QString());
    }
    void TearDown() override
    {
        q::output::frm纸张方向设置::setOrientationSetter(nullptr);
        q::output::ProgramPrinter().setPageOrientation(QPageLayout::Portrait);
    }
    // Index 0 is portrait and 1 is landscape. The callers use the result without a null check, so
    // the object names must match exactly.
    static QRadioButton* option(QDialog& d, int i)
    {
        return d.findChild<QRadioButton*>(QStringLiteral("Option1(%1)").arg(i));
    }
    QString answer() const { return button.property("Tag").toString(); }

    QPushButton button{QStringLiteral("打印工资条")};
};

} // namespace

TEST_F(PaperOrientation, ShowsThePrinterAndItsOrientation)
{
    q::output::frm纸张方向设置 d(&button);
    EXPECT_EQ(d.windowTitle(), "纸张方向设置");
    EXPECT_EQ(d.findChild<QLabel*>("Label1")->text(), "当前打印机是：\n" + q::output::ProgramPrinter().printerName());
    EXPECT_TRUE(option(d, 1)->isChecked()); // landscape

    q::output::ProgramPrinter().setPageOrientation(QPageLayout::Portrait);
    q::output::frm纸张方向设置 portrait(&button);
    EXPECT_TRUE(option(portrait, 0)->isChecked());
}

TEST_F(PaperOrientation, ConfirmSetsThePrinterAndAnswersOne)
{
    q::output::frm纸张方向设置 d(&button);
    option(d, 0)->setChecked(true);
    d.OKButton_Click();
    EXPECT_EQ(answer(), "1");
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(q::output::ProgramPrinterOrientation(), 1);
    EXPECT_EQ(q::output::ProgramPrinter().pageLayout().orientation(), QPageLayout::Portrait);
}

TEST_F(PaperOrientation, CancelAndCloseBoxAnswerZeroAndKeepTheOrientation)
{
    // With a leftover "1", a dialog that wrote nothing on cancel would still read as confirmed.
    button.setProperty("Tag", "1"); // the previous answer
    {
        q::output::frm纸张方向设置 d(&button);
        option(d, 0)->setChecked(true);
        d.CancelButton_Click();
        EXPECT_EQ(answer(), "0");
        EXPECT_EQ(q::output::ProgramPrinterOrientation(), 2);
    }
    button.setProperty("Tag", "1");
    {
        q::output::frm纸张方向设置 d(&button);
        d.show();
        // QDialog's own close handling rejects a dialog only while it is visible, hence the show()
        // before it.
        d.close(); // the close box
        EXPECT_EQ(answer(), "0");
        EXPECT_EQ(q::output::ProgramPrinterOrientation(), 2);
    }
}

TEST_F(PaperOrientation, RefusedOrientationKeepsTheDialogOpenWithoutAnswer)
{
    q::output::frm纸张方向设置::setOrientationSetter([](int) { return false; });
    for (int choice : {0, 1}) {
        // Cleared on each pass, so that the text checked below comes from this choice and not from
        // the previous one.
        q::Messages::clearLog();
        q::output::frm纸张方向设置 d(&button);
        d.show();
        option(d, choice)->setChecked(true);
        d.OKButton_Click();
        EXPECT_EQ(q::Messages::lastText(),
                  choice == 0 ? "不能把打印机纸张设置成纵向" : "不能把打印机纸张设置成横向");
        EXPECT_EQ(q::Messages::log().back().buttons, q::MsgButtons::Ok);
        EXPECT_TRUE(d.isVisible());
        EXPECT_TRUE(option(d, choice)->isChecked());
        EXPECT_EQ(answer(), "");
    }
}

TEST_F(PaperOrientation, CallingProtocolPrintsOnlyOnConfirm)
{
    // The dialog is modal: answer it from the event loop once it is up.
    auto press = [](const char* buttonName) {
        // The timer must be queued before AskPaperOrientation blocks; it then fires inside the
        // dialog's own event loop. Capturing the bare pointer is enough because the names passed
        // in are string literals.
        QTimer::singleShot(0, [buttonName] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            d->findChild<QPushButton*>(buttonName)->click();
        });
    };
    press("OKButton");
    EXPECT_TRUE(q::output::AskPaperOrientation(&button));
    EXPECT_EQ(answer(), "1");
    press("CancelButton");
    EXPECT_FALSE(q::output::AskPaperOrientation(&button));
    EXPECT_EQ(answer(), "0");
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    // The cancel before this left "0", so the Tag goes back to "1" to show that closing is not
    // taken for the old consent.
    button.setProperty("Tag", "1");
    EXPECT_FALSE(q::output::AskPaperOrientation(&button));
}

TEST_F(PaperOrientation, ConfirmComesFirstInTheTabOrderAndHasTheFocus)
{
    q::output::frm纸张方向设置 d(&button);
    QStringList chain;
    // The focus chain is a ring, so arriving back at the dialog ends the walk. Widgets that Tab
    // does not reach are left out of the list.
    for (QWidget* w = d.nextInFocusChain(); w != &d; w = w->nextInFocusChain())
        if (w->focusPolicy() & Qt::TabFocus)
            chain << w->objectName();
    ASSERT_GE(chain.size(), 2);
    EXPECT_EQ(chain.mid(0, 2), QStringList({"OKButton", "CancelButton"}));

    d.show();
    d.activateWindow();
    QApplication::processEvents();
    EXPECT_EQ(d.focusWidget(), d.findChild<QPushButton*>("OKButton"));
}
