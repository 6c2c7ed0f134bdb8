/*
 * Asks for one staff number and keeps it as a choice that exists only once 确定 has accepted it.
 * Ticking the box draws a number and locks the field; unticking unlocks it for typing, and only a
 * typed number is checked against the database on 确定. The serial last drawn is shared by all
 * dialogs of the session and goes into the choice either way.
 */
#include "workflow/personnel_desk/StaffNumberDialog.h"

#include "ui/FormKit.h"
#include "ui/Guard.h"
#include "ui/Messages.h"
#include "ui/Twips.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace q::workflow {

namespace {

// The serial of the number drawn last in this session: a typed number hands it on as its serial
// (员工档案.序), 0 before any draw.
qint32 lastDrawnSerial = 0;

} // namespace

frm请确定新录用员工工号::frm请确定新录用员工工号(QWidget* parent, const desk::StaffNumberAsk& ask)
    : QDialog(parent), ask_(ask)
{
    using namespace kit;
    setObjectName(QStringLiteral("frm请确定新录用员工工号"));
    setWindowTitle(QStringLiteral("请确定新录用员工工号"));
    // No close box: the dialog ends with 确定.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFailureTitle(this, Messages::programTitle());
    Label2 = redLabel(this, ask.caption(), 120, 90, 0, "Label2");
    Text1 = textBox(this, "Text1", 990, 510, 1335);
    Label1 = label(this, ask.formal ? QStringLiteral("正式工号") : QStringLiteral("员工编号"), 150, 570, 0,
                   "Label1");
    Check1 = checkBox(this, "Check1", QStringLiteral("自动获取"), 2430, 570, 1215);
    Command1 = button(this, "Command1", QStringLiteral("确定"), 2490, 1170, 1185, 345);
    // The width follows the caption: if it ends at 5000 twips the dialog is 5240 wide, and a short
    // one gets the minimum of 4140.
    resizeTwips(this, std::max(4140, pxToTwips(Label2->x() + Label2->width()) + 240), 1695);
    setFixedSize(size());
    on(Check1, &QCheckBox::clicked, this, &frm请确定新录用员工工号::Check1_Click);
    on(Command1, &QPushButton::clicked, this, &frm请确定新录用员工工号::Command1_Click);
}

std::optional<desk::StaffNumberChoice>
frm请确定新录用员工工号::AskStaffNumber(QWidget* parent, const desk::StaffNumberAsk& ask)
{
    frm请确定新录用员工工号 dialog(parent, ask);
    // The result of exec is not needed: Escape can still reject the dialog, and choice_ is then
    // empty because it is set only just before accept.
    dialog.exec();
    return dialog.choice();
}

void frm请确定新录用员工工号::Check1_Click()
{
    // Unticking leaves the drawn number in the field as a starting point for typing.
    if (!Check1->isChecked()) {
        Text1->setReadOnly(false);
        Text1->setFocus();
        return;
    }
    Text1->setReadOnly(true);
    const desk::DrawnNumber d = desk::drawStaffNumber(Db::shared(), ask_);
    if (!d.refusal.isEmpty()) {
        Messages::plain(d.refusal, Messages::programTitle());
        // A refused draw returns to typing. setChecked does not emit clicked, so this handler is
        // not entered again, and the field has to be unlocked here.
        Check1->setChecked(false);
        Text1->setReadOnly(false);
        Text1->setFocus();
        return;
    }
    lastDrawnSerial = d.serial;
    Text1->setText(d.number);
}

void frm请确定新录用员工工号::Command1_Click()
{
    const QString number = Text1->text();
    if (number.trimmed().isEmpty())
        return Messages::plain(desk::kNumberMissing, Messages::programTitle());
    if (Check1->isChecked()) {
        // Drawn again for good when the agreement is written: the counter moves only then.
        choice_ = desk::StaffNumberChoice{number, true, lastDrawnSerial};
    } else {
        const TypedCode typed = desk::checkTypedStaffNumber(Db::shared(), number, ask_.formal);
        if (!typed.ok())
            return Messages::plain(typed.refusal, Messages::programTitle());
        // Takes the code returned by the check rather than the raw text. A refusal returns before
        // this, so the dialog stays open with no choice made.
        choice_ = desk::StaffNumberChoice{typed.code, false, lastDrawnSerial};
    }
    accept();
}

} // namespace q::workflow
