/*
 * Signs an operator in, from a host command line or by staff number and password, then opens the
 * main window or, in a tagged operator switch, just closes. For a login by hand, cmdOk_Click
 * checks the password and fills postChoices_, List1_DblClick puts the chosen post into the login
 * context, and finishLogin closes the window. The current window is tracked by g_login; unload
 * drops that pointer and schedules the deletion, so a later LoginWindow() builds a fresh one.
 */
#include "shell/frmLogin.h"

#include "shell/Connection.h"
#include "shell/MDIForm1.h"
#include "shell/Program.h"
#include "ui/FormKit.h"
#include "ui/Guard.h"
#include "ui/Messages.h"
#include "ui/Twips.h"

#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace q::shell {

namespace {

// A QPointer turns null by itself when the window is deleted, so neither accessor below hands out
// a dangling pointer.
QPointer<frmLogin> g_login;

} // namespace

frmLogin* LoginWindow()
{
    if (!g_login)
        g_login = new frmLogin;
    return g_login.data();
}

frmLogin* existingLoginWindow()
{
    return g_login.data();
}

frmLogin::frmLogin(QWidget* parent) : QDialog(parent, Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("Corvane系统"));
    resizeTwips(this, 5115, 3420);
    setFixedSize(size());
    setAutoFillBackground(true);

    using namespace kit;
    // The boxes lie on the painted background, without frames of their own.
    TxtUser = flatTextBox(this, "TxtUser", 2070, 1050, 1755, 254);
    txtPassword = flatTextBox(this, "txtPassword", 2070, 1440, 1755, 254);
    txtPassword->setEchoMode(QLineEdit::Password);
    txtPassword->setStyleSheet(QStringLiteral("lineedit-password-character: 42;")); // shown as "*"
    for (QLineEdit* e : {TxtUser, txtPassword})
        e->installEventFilter(this);

    cmdOk = button(this, "cmdOk", QStringLiteral("确定"), 2130, 1860, 746, 300);
    cmdOk->setAutoDefault(true);
    cmdCancel = button(this, "cmdCancel", QStringLiteral("取消"), 3060, 1860, 746, 300);
    cmdCancel->setAutoDefault(false);

    // Set with the window, so that the logout's showing carries it as the start-up's does.
    Label1 = label(this, QStringLiteral("V%1.%2版").arg(QUILLON_VERSION_MAJOR).arg(QUILLON_VERSION_MINOR),
                   4260, 600, 750, "Label1");
    Label1->setStyleSheet(QStringLiteral("color: #0000ff;"));
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    Label2 = note(this, QStringLiteral("请您选择要登录的岗位"), 1200, 1800, 885, 585, "Label2");
    Label2->setStyleSheet(QStringLiteral("color: #ff8000;"));
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Label2->hide();

    // The list lies over both buttons: it spans 1800 to 2730 down and 2070 to 4965 across, while
    // the buttons sit at 1860 to 2160 within that width. It therefore stays hidden until a post
    // has to be chosen.
    List1 = placed<QListWidget>(this, "List1", 2070, 1800, 2895, 930);
    List1->hide();

    setTabOrder(TxtUser, txtPassword);
    setTabOrder(txtPassword, cmdOk);
    setTabOrder(cmdOk, cmdCancel);

    on(cmdOk, &QPushButton::clicked, this, &frmLogin::cmdOk_Click);
    on(cmdCancel, &QPushButton::clicked, this, &frmLogin::cmdCancel_Click);
    on(List1, &QListWidget::itemDoubleClicked, this, &frmLogin::List1_DblClick);

    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

bool frmLogin::startUp(const QString& commandLine)
{
    if (!commandLine.isEmpty()) {
        const CommandLineLogin cl = parseCommandLine(commandLine);
        // Without a connection string of its own the line signs nobody in: the
        // stored settings never stand in for a password.
        if (cl.usable()) {
            // The context stays filled when the connection then fails; cmdOk_Click calls
            // clearOperator before a login by hand.
            login().setFrom(cl.choice);
            if (LoadSettingsAndConnect(cl.connectionString, cl.companyName)) {
                ShowMainWindow();
                unload();
                return true;
            }
        }
    }
    show();
    // Typing goes to the staff number at once, also where no window manager hands the new
    // window the keyboard.
    activateWindow();
    TxtUser->setFocus();
    return false;
}

void frmLogin::cmdOk_Click()
{
    const QString user = TxtUser->text();
    const QString password = txtPassword->text();
    if (user.isEmpty()) {
        Messages::info(QStringLiteral("用户名不能为空!"));
        return;
    }
    if (password.isEmpty()) {
        Messages::info(QStringLiteral("密码不能为空!"));
        return;
    }
    login().clearOperator();
    if (!LoadSettingsAndConnect({}, {})) {
        // A failed connection ends the program, unlike a refused password, which leaves the window
        // open for another try.
        EndProgram();
        return;
    }
    // The login window tells a failure in its own words: the description, a blank and the
    // number, titled with the program's name.
    const FailureReport failed{.title = Messages::executableName(),
                               .text = QStringLiteral("{description} {number}")};
    // The returns inside leave only this lambda, so nothing that must be skipped after a refusal
    // may follow the guard call.
    guard(this, failed, [&] {
        const LoginKind kind = checkLogin(SharedConnection(), user, password);
        if (kind == LoginKind::SuperUser) {
            noteLoginSuccess();
            // The super user has no post to choose, so the marker is set directly and the post
            // list is passed over.
            login().OperatorNo = kSuperUserMarker;
            finishLogin();
            return;
        }
        if (kind == LoginKind::Refused) {
            noteLoginFailure();
            Messages::info(QStringLiteral("用户名或密码不正确,请重新输入!"));
            return;
        }
        noteLoginSuccess();
        postChoices_ = loadPostChoices(SharedConnection(), user);
        List1->clear();
        // The password has already been noted as a success here, but without a post nobody is
        // signed in and the window stays open.
        if (postChoices_.empty()) {
            Messages::plain(QStringLiteral("对不起，您没有岗位，请选择系统管理员"));
            return;
        }
        // The rows must keep the order of postChoices_, because List1_DblClick uses the row number
        // as the index into it.
        for (const PostEntry& e : postChoices_)
            List1->addItem(e.listText());
        if (postChoices_.size() == 1) {
            // List1_DblClick reads the current row, so a single post is selected first and taken
            // without the list being shown.
            List1->setCurrentRow(0);
            List1_DblClick();
            return;
        }
        Label2->show();
        List1->show();
        List1->raise();
    });
}

void frmLogin::prepareOperatorSwitch()
{
    Label2->hide();
    List1->hide();
    // A tag that is not empty keeps finishLogin from calling ShowMainWindow again. The staff
    // number is left in its box; only the password is cleared.
    setTag(QStringLiteral("切换"));
    txtPassword->clear();
}

void frmLogin::cmdCancel_Click()
{
    EndProgram();
    unload();
}

void frmLogin::reject()
{
    // QDialog turns Escape into reject, which by itself would only close the dialog; going through
    // cancel ends the program as the button does.
    cmdCancel_Click();
}

void frmLogin::List1_DblClick()
{
    const int row = List1->currentRow();
    // The current row is -1 when nothing is selected, and the bounds check also covers an empty
    // postChoices_.
    if (row < 0 || row >= static_cast<int>(postChoices_.size()))
        return;
    login().setFrom(postChoices_[static_cast<size_t>(row)].choice.trimmed());
    finishLogin();
}

void frmLogin::finishLogin()
{
    if (tag_.isEmpty())
        ShowMainWindow();
    unload();
}

void frmLogin::unload()
{
    // Forgotten before the deletion, which happens later in the event loop: a LoginWindow() call
    // in between must build a new window instead of returning this closing one.
    if (g_login == this)
        g_login = nullptr;
    done(QDialog::Accepted);
    hide();
    // Deferred because unload also runs inside click handlers of this window's own controls, which
    // must outlive the signal they are sending.
    deleteLater();
}

void frmLogin::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0xee, 0xf2, 0xf7));
    const QRect banner(0, 0, width(), twipsToPx(540));
    QLinearGradient g(banner.topLeft(), banner.bottomLeft());
    g.setColorAt(0, QColor(0x1f, 0x4e, 0x8c));
    g.setColorAt(1, QColor(0x3a, 0x7b, 0xc8));
    p.fillRect(banner, g);
    p.setPen(Qt::white);
    QFont title = font();
    title.setPixelSize(18);
    title.setBold(true);
    p.setFont(title);
    p.drawText(banner.adjusted(16, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, windowTitle());
    p.setFont(font());
    p.setPen(QColor(0x33, 0x33, 0x33));
    const int labelLeft = twipsToPx(1200), labelWidth = twipsToPx(800);
    // The captions take their position and height from the text boxes, so they stay level with
    // them when a box is moved.
    p.drawText(QRect(labelLeft, TxtUser->y(), labelWidth, TxtUser->height()),
               Qt::AlignVCenter | Qt::AlignRight, QStringLiteral("工号："));
    p.drawText(QRect(labelLeft, txtPassword->y(), labelWidth, txtPassword->height()),
               Qt::AlignVCenter | Qt::AlignRight, QStringLiteral("密码："));
    p.setPen(QColor(0x1f, 0x4e, 0x8c));
    // A one-pixel outline is drawn one pixel beyond the rectangle's width and height; without the
    // adjustment its right and bottom edges would fall outside the window.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

bool frmLogin::eventFilter(QObject* watched, QEvent* event)
{
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (edit && (edit == TxtUser || edit == txtPassword)) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // Enter moves on as Tab does, and returning true keeps the key from the dialog,
                // where it could press a button. From the password box the focus lands on cmdOk,
                // so a second Enter logs in.
                focusNextChild();
                return true;
            }
        } else if (event->type() == QEvent::FocusIn) {
            // Going back to the staff number withdraws the posts offered for the previous one;
            // postChoices_ itself stays until the next accepted password replaces it.
            if (edit == TxtUser) {
                Label2->hide();
                List1->hide();
            }
            // After the focus change has settled, so that a mouse click does not undo it.
            QTimer::singleShot(0, edit, [edit] { edit->selectAll(); });
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace q::shell
