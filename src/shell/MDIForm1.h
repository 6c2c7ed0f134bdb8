#pragma once
// The main window: the frame of every child window, its banner and its menu tree,
// the menu rights of the operator's post, logout and exit.

#include <QMainWindow>
#include <QMdiArea>
#include <QPixmap>
#include <functional>
#include <map>
#include <vector>

class QAction;
class QMenu;

namespace q::shell {

class frmLogin;

// The background of the child-window area: "MDI.BMP" of the data directory, stretched
// over the whole area after every size change; nothing when the picture is missing.
class MdiClientArea : public QMdiArea
{
public:
    explicit MdiClientArea(QWidget* parent = nullptr);
    // Paints the background for the current size; true when a picture was painted.
    bool paintBackground();
    bool hasBackgroundPicture() const { return painted_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    bool painted_ = false;
};

// The banner across the top: its left part as drawn, a strip of it repeated across the
// middle and its right part closing it at the right edge, whatever the width.
class BannerPicture : public QWidget
{
public:
    explicit BannerPicture(QWidget* parent = nullptr);
    struct Piece
    {
        int sourceX, sourceWidth; // twips in the picture
        int destX, destWidth;     // twips in the banner
    };
    // The pieces drawn over the picture's own left part for a banner W twips wide.
    static std::vector<Piece> layout(int widthTwips, int pictureWidthTwips);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QPixmap picture_;
};

class MDIForm1 : public QMainWindow
{
public:
    explicit MDIForm1(QWidget* parent = nullptr);
    ~MDIForm1() override;

    // The load: menu rights (not for the super user), the special-rights flag, and
    // the login window is released.
    void onLoad();

    // Enables exactly the menu controls the operator's post may use.
    void 权限设置();

    // Runs the command of that Name as the menu does.
    void runCommand(const QString& name);
    void 注销();
    void 退出系统();

    QMdiArea* mdiArea() const { return area_; }
    // The menu control (top-level menu or entry, separators included) of that Name.
    QAction* menuControl(const QString& name) const;
    // The control's Enabled as the rights set it (a hidden control keeps its own).
    bool menuEnabled(const QString& name) const;
    // Sets a menu control's Enabled as the rights do (a window may take menus away for a while).
    static void setMenuEnabled(QAction* a, bool enabled);
    // Enabled, visible, and its top-level menu enabled and visible.
    bool reachable(const QString& name) const;
    // Rebuilds the window list below the 关于 menu's commands; returns its entries.
    QList<QAction*> refreshWindowList();

    // How logout shows the login window modally; tests replace it.
    using LoginRunner = std::function<void(frmLogin&)>;
    static void setLoginRunner(LoginRunner runner);

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void buildMenus();
    void openWindowOf(const QString& commandName);
    // Closes every child window; with askOnce, a refusal stops it (false).
    bool closeChildren(bool askOnce);
    static bool isMenuEnabled(const QAction* a);

    MdiClientArea* area_;
    QMenu* aboutMenu_ = nullptr;
    std::map<QString, QAction*> controls_;
    std::map<QAction*, QAction*> topOf_;
    QList<QAction*> windowList_;
};

// The main window, or nullptr before the login opened it.
MDIForm1* MainWindow();
// Creates the main window if needed (running its load), shows it maximized and brings it forward.
MDIForm1* ShowMainWindow();

} // namespace q::shell
