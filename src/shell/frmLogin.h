#pragma once
// The login window: the program's start-up window, and the operator switch of logout.

#include "shell/Login.h"

#include <QDialog>
#include <QPointer>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace q::shell {

class frmLogin : public QDialog
{
public:
    explicit frmLogin(QWidget* parent = nullptr);

    // The window's mode: empty at start-up, "切换" when logout shows it.
    QString tag() const { return tag_; }
    void setTag(const QString& t) { tag_ = t; }

    // The start-up: logs in from a usable host command line and opens the main window
    // (true, the window is never shown); otherwise shows the window for a login by hand.
    bool startUp(const QString& commandLine);

    // Makes the window ready for the operator switch of logout: mode "切换", no password,
    // no post list.
    void prepareOperatorSwitch();
    // Closes the window (ends a modal show) and releases it.
    void unload();

    // The posts offered after the password was accepted, in List1's order.
    const std::vector<PostEntry>& postChoices() const { return postChoices_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;
    // The window's background picture: a banner with the caption, the field labels and a border.
    void paintEvent(QPaintEvent* event) override;

private:
    // Handlers, named after the control and event. Controls are found by their object names.
    void cmdOk_Click();
    void cmdCancel_Click();
    // Logs in with the selected entry of List1.
    void List1_DblClick();

    void finishLogin();

    QLineEdit* TxtUser;
    QLineEdit* txtPassword;
    QPushButton* cmdOk;
    QPushButton* cmdCancel;
    QLabel* Label1;
    QLabel* Label2;
    QListWidget* List1;

    QString tag_;
    std::vector<PostEntry> postChoices_;
};

// The login window, created when first needed (and again after it was unloaded).
frmLogin* LoginWindow();
// The login window if one exists.
frmLogin* existingLoginWindow();

} // namespace q::shell
