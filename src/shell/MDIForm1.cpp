/*
 * Builds the main window and carries out its menu commands. The menu tree becomes actions kept by
 * name; the rights of the operator's post then enable or disable them, and a triggered action goes
 * through runCommand, which handles a few commands itself and opens a registered window for the
 * rest. Logout closes the children, runs the login window and applies the rights again, while exit
 * goes through closeEvent, where a child can still refuse. The banner and the background of the
 * child area are painted by two small widgets of their own.
 */
#include "shell/MDIForm1.h"

#include "core/LoginContext.h"
#include "core/Settings.h"
#include "shell/Connection.h"
#include "shell/MenuRights.h"
#include "shell/MenuTree.h"
#include "shell/Program.h"
#include "shell/SpecialRights.h"
#include "shell/frmLogin.h"
#include "ui/Desktop.h"
#include "ui/Guard.h"
#include "ui/MdiChild.h"
#include "ui/Messages.h"
#include "ui/Twips.h"
#include "ui/WindowIds.h"

#include <QCloseEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QUrl>
#include <QVBoxLayout>

namespace q::shell {

namespace {

// Turns null by itself when the window is deleted on closing, so MainWindow never returns a
// dangling pointer and ShowMainWindow can create a new one.
QPointer<MDIForm1> g_main;
MDIForm1::LoginRunner g_loginRunner;

const QString kDefaultSupportUrl = QStringLiteral("https://support.quillon.example/");

constexpr int kBannerHeightTwips = 615;
constexpr int kBannerStripX = 8850; // where the repeated strip starts in the picture
constexpr int kBannerStripWidth = 300;
constexpr int kBannerRightWidth = 4000; // the closing right part

QPixmap bannerPicture()
{
    QPixmap pm(1027, 41);
    QPainter p(&pm);
    QLinearGradient g(0, 0, 0, pm.height());
    g.setColorAt(0, QColor(0x1f, 0x4e, 0x8c));
    g.setColorAt(1, QColor(0x3a, 0x7b, 0xc8));
    p.fillRect(pm.rect(), g);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPixelSize(20);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(16, 0, 600, pm.height()), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("Quillon  人力资源管理系统"));
    return pm;
}

} // namespace

// ---------------------------------------------------------------- background

MdiClientArea::MdiClientArea(QWidget* parent) : QMdiArea(parent)
{
    setObjectName(QStringLiteral("MdiClient"));
}

bool MdiClientArea::paintBackground()
{
    // The default brush is the workspace colour; a missing picture leaves just that.
    setBackground(palette().brush(QPalette::Dark));
    // Cleared before the early return, so hasBackgroundPicture tells the result of the latest call
    // and not of an earlier one.
    painted_ = false;
    // Read from the file on every call, so each scaling starts from the full picture and not from
    // an already stretched copy.
    const QImage picture(Settings::dataFile(QStringLiteral("MDI.BMP")));
    const QSize size = viewport()->size();
    if (picture.isNull() || size.isEmpty())
        return false;
    setBackground(
        QBrush(QPixmap::fromImage(picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation))));
    painted_ = true;
    return true;
}

void MdiClientArea::resizeEvent(QResizeEvent* e)
{
    QMdiArea::resizeEvent(e);
    paintBackground();
}

// ---------------------------------------------------------------- banner

BannerPicture::BannerPicture(QWidget* parent) : QWidget(parent), picture_(bannerPicture())
{
    setObjectName(QStringLiteral("Picture1"));
    setFixedHeight(twipsToPx(kBannerHeightTwips));
}

// Works in twips. For a banner 15000 wide the closing part starts at 15000 - 4000 = 11000, and
// strips start at 9150, 9450 and so on up to 10950, seven in all. At a width of 13150 or less
// there is no strip, only the closing part. The upper bound of the loop merely limits the number
// of pieces.
std::vector<BannerPicture::Piece> BannerPicture::layout(int widthTwips, int pictureWidthTwips)
{
    std::vector<Piece> out;
    for (int i = 1; i <= 10000; ++i) {
        const int x = kBannerStripWidth * i + kBannerStripX;
        if (!(widthTwips - kBannerRightWidth > x))
            break;
        out.push_back({kBannerStripX, kBannerStripWidth, x, kBannerStripWidth});
    }
    // Must stay last: the final strip may reach past the start of this part (in the example to
    // 11250, over 11000) and is painted over by it. Its source runs from the strip's start to the
    // picture's right end and is scaled to the fixed width.
    out.push_back({kBannerStripX, pictureWidthTwips - kBannerStripX, widthTwips - kBannerRightWidth,
                   kBannerRightWidth});
    return out;
}

void BannerPicture::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    p.drawPixmap(0, 0, picture_);
    const int h = height();
    for (const Piece& piece : layout(pxToTwips(width()), pxToTwips(picture_.width())))
        p.drawPixmap(QRect(twipsToPx(piece.destX), 0, twipsToPx(piece.destWidth), h), picture_,
                     QRect(twipsToPx(piece.sourceX), 0, twipsToPx(piece.sourceWidth), picture_.height()));
}

// ---------------------------------------------------------------- main window

MDIForm1::MDIForm1(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MDIForm1"));
    setWindowTitle(QStringLiteral("Quillon"));
    setAttribute(Qt::WA_DeleteOnClose);
    resizeTwips(this, 13380, 9435);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new BannerPicture(central));
    area_ = new MdiClientArea(central);
    layout->addWidget(area_, 1);
    setCentralWidget(central);
    // The registry gets its host before the menus exist, so a command that shows a window finds
    // the area in place.
    WindowRegistry::instance().setHost(area_);

    buildMenus();
}

MDIForm1::~MDIForm1() = default;

// Top-level menus and entries share the one map controls_, so a name must be unique across the
// whole tree; a repeated one would replace the earlier action there. Only entries are put into
// topOf_, which is how reachable tells the two apart.
void MDIForm1::buildMenus()
{
    for (const TopMenu& top : menuTree()) {
        QMenu* menu = menuBar()->addMenu(top.name);
        menu->setObjectName(top.name);
        // Otherwise Qt would merge neighbouring separators and hide those at the ends of a menu,
        // such as the one that closes the first menu.
        menu->setSeparatorsCollapsible(false);
        QAction* topAction = menu->menuAction();
        topAction->setObjectName(top.name);
        topAction->setVisible(!top.hidden);
        controls_[top.name] = topAction;
        for (const MenuEntry& e : top.entries) {
            auto* a = new QAction(e.separator ? QString() : e.name, menu);
            a->setObjectName(e.name);
            a->setSeparator(e.separator);
            a->setVisible(!e.hidden);
            menu->addAction(a);
            controls_[e.name] = a;
            topOf_[a] = topAction;
            // The name is captured by value, because the lambda lives on after the loop.
            if (!e.separator)
                connect(a, &QAction::triggered, this, [this, name = e.name] { runCommand(name); });
        }
        if (top.name == QStringLiteral("关于")) {
            aboutMenu_ = menu;
            connect(menu, &QMenu::aboutToShow, this, [this] { refreshWindowList(); });
        }
    }
}

QAction* MDIForm1::menuControl(const QString& name) const
{
    auto it = controls_.find(name);
    return it == controls_.end() ? nullptr : it->second;
}

namespace {
const char* const kEnabledProperty = "menuEnabled";
} // namespace

// A hidden action always reports itself disabled; the rights keep its Enabled beside it.
void MDIForm1::setMenuEnabled(QAction* a, bool enabled)
{
    a->setProperty(kEnabledProperty, enabled);
    a->setEnabled(enabled);
}

bool MDIForm1::isMenuEnabled(const QAction* a)
{
    const QVariant v = a->property(kEnabledProperty);
    // A control whose Enabled was never set counts as enabled, which is the initial state of the
    // menus.
    return v.isValid() ? v.toBool() : true;
}

bool MDIForm1::menuEnabled(const QString& name) const
{
    const QAction* a = menuControl(name);
    return a && isMenuEnabled(a);
}

bool MDIForm1::reachable(const QString& name) const
{
    QAction* a = menuControl(name);
    if (!a || !isMenuEnabled(a) || !a->isVisible())
        return false;
    auto top = topOf_.find(a);
    // A top-level menu has no entry in topOf_, so its own state decides; an entry also needs its
    // menu enabled and visible.
    return top == topOf_.end() || (isMenuEnabled(top->second) && top->second->isVisible());
}

void MDIForm1::onLoad()
{
    // The super user can be skipped here because a new window's menus are still in their initial
    // state. After a logout that no longer holds, and 权限设置 has to enable them again.
    if (!login().isSuperUser())
        权限设置();
    guard(this, [] { LoadSpecialAuditFlag(); });
    if (frmLogin* l = existingLoginWindow())
        l->unload();
}

void MDIForm1::权限设置()
{
    // The built-in super user has no post: every menu keeps its initial state.
    if (login().isSuperUser()) {
        for (auto& [name, a] : controls_)
            setMenuEnabled(a, true);
        return;
    }
    // Everything is disabled first, so a control that no right mentions stays disabled, top-level
    // menus included. The rights are then applied in the order they come, a later row overruling
    // an earlier one for the same control. They are loaded completely before the first is applied:
    // if loading throws, only the always-enabled commands remain.
    for (auto& [name, a] : controls_)
        if (!a->isSeparator() && !isAlwaysEnabledMenu(name))
            setMenuEnabled(a, false);
    guard(this, [this] {
        for (const MenuRight& r : loadMenuRights(SharedConnection(), login().OperatorPostCode))
            if (QAction* a = menuControl(r.formName))
                setMenuEnabled(a, r.popedom);
    });
}

void MDIForm1::runCommand(const QString& name)
{
    if (name == QStringLiteral("退出系统")) {
        退出系统();
    } else if (name == QStringLiteral("注销")) {
        注销();
    } else if (name == QStringLiteral("关于软件")) {
        WindowRegistry::instance().show(ids::frmAbout, false);
    } else if (name == QStringLiteral("联系我们")) {
        QString url = Settings::get(QStringLiteral("Support"), QStringLiteral("Url"), kDefaultSupportUrl);
        const QUrl u(url);
        // Only a web page: the setting never names a program or a local file.
        if (!u.isValid() || (u.scheme() != QStringLiteral("https") && u.scheme() != QStringLiteral("http")))
            url = kDefaultSupportUrl;
        if (!Desktop::open(url))
            Messages::info(QStringLiteral("无法打开支持网页：") + url);
    } else {
        openWindowOf(name);
    }
}

// Commands without a window are passed over silently; one whose window is not registered gives a
// message instead.
void MDIForm1::openWindowOf(const QString& commandName)
{
    const MenuEntry* e = findMenuCommand(commandName);
    if (!e || e->window.isEmpty())
        return;
    if (!WindowRegistry::instance().has(e->window)) {
        Messages::info(QStringLiteral("该功能尚未提供"));
        return;
    }
    WindowRegistry::instance().show(e->window, e->hourglass);
}

bool MDIForm1::closeChildren(bool askOnce)
{
    // The list is taken afresh on each pass, since closing one window may change the others.
    // Hidden windows do not count as open. The active window goes first, or the first in the list
    // when none of the open ones is active.
    for (;;) {
        QList<QMdiSubWindow*> open;
        for (QMdiSubWindow* s : area_->subWindowList())
            if (!s->isHidden())
                open << s;
        if (open.isEmpty())
            return true;
        QMdiSubWindow* s = area_->activeSubWindow();
        if (!open.contains(s))
            s = open.first();
        if (!s->close() && askOnce)
            return false;
    }
}

void MDIForm1::setLoginRunner(LoginRunner runner)
{
    g_loginRunner = std::move(runner);
}

void MDIForm1::注销()
{
    // A child that refuses is asked again until it closes.
    closeChildren(false);
    frmLogin* f = LoginWindow();
    f->prepareOperatorSwitch();
    // The login window may be deleted while it runs, so it is reached through this guarded pointer
    // afterwards.
    QPointer<frmLogin> shown(f);
    if (g_loginRunner)
        g_loginRunner(*f);
    else
        f->exec();
    if (shown && shown->isVisible())
        shown->unload();
    // When the program is ending there is no new operator, and the menus are left alone.
    if (programEnding())
        return;
    // The menus still show the previous operator's rights, so this runs for the super user as
    // well.
    权限设置();
    guard(this, [] { LoadSpecialAuditFlag(); });
}

void MDIForm1::退出系统()
{
    close();
}

void MDIForm1::closeEvent(QCloseEvent* e)
{
    // The first child that refuses to close cancels the exit; children closed before it stay
    // closed.
    if (!closeChildren(true)) {
        e->ignore();
        return;
    }
    e->accept();
}

QList<QAction*> MDIForm1::refreshWindowList()
{
    // The old entries are deleted before new ones are made, so the menu never shows two lists.
    // windowList_ also holds the separator, whereas the returned list has the window entries
    // alone.
    for (QAction* a : std::as_const(windowList_)) {
        aboutMenu_->removeAction(a);
        delete a;
    }
    windowList_.clear();
    QList<QMdiSubWindow*> open;
    for (QMdiSubWindow* s : area_->subWindowList())
        if (!s->isHidden())
            open << s;
    if (open.isEmpty())
        return {};
    auto* separator = aboutMenu_->addSeparator();
    windowList_ << separator;
    QList<QAction*> entries;
    for (int i = 0; i < open.size(); ++i) {
        QMdiSubWindow* s = open.at(i);
        // The title is inserted last, so a percent sign in it is not taken for a place marker.
        QAction* a = aboutMenu_->addAction(QStringLiteral("%1 %2").arg(i + 1).arg(s->windowTitle()));
        a->setCheckable(true);
        a->setChecked(s == area_->activeSubWindow());
        // The window may be gone by the time its entry is chosen; the guarded pointer is then null
        // and nothing happens.
        connect(a, &QAction::triggered, this, [this, sub = QPointer<QMdiSubWindow>(s)] {
            if (sub)
                area_->setActiveSubWindow(sub);
        });
        windowList_ << a;
        entries << a;
    }
    return entries;
}

MDIForm1* MainWindow()
{
    return g_main.data();
}

MDIForm1* ShowMainWindow()
{
    if (!g_main) {
        // Stored before onLoad runs, so MainWindow already returns the new window during the load.
        // A window that exists is only brought forward, without loading the rights again.
        g_main = new MDIForm1;
        g_main->onLoad();
    }
    g_main->showMaximized();
    g_main->raise();
    g_main->activateWindow();
    return g_main.data();
}

} // namespace q::shell
