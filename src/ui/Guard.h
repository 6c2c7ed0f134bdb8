#pragma once
// The one guard around a window's handlers. A handler body runs inside guard(); a database
// failure it throws is reported the same way in every window:
//   title (the window's failure title, "提示" unless given), "错误号：" number CR LF
//   "错误描述：" description; the statement and the database's own text stay out of the box
// (they are the box's details);
// a lost connection (DbError::connectionLost) is told in plain words, without an error
// number: the action did not happen and should be repeated. A fault of the program itself
// (std::logic_error: an index out of range, a division by zero) is told as kInternalFaultText,
// its own text under the details: no internal number reaches a user. Any other exception is
// reported with its text, which is written for the user.
//
//   on(cmdOK, &QPushButton::clicked, this, &frmX::cmdOK_Click);     // the usual way
//   on(TreeView1, &KeyedTree::nodeClicked, this, [this](const QString& key) { showDepartment(key); });
//   guard(this, [&] { ... });                                        // a body run from elsewhere
//
// A window whose failures are told in a form of its own states that form once as its
// FailureReport (setFailureReport), or for one body (guard(window, report, body)); it writes its
// own catch only where it does something other than report the failure (shows a message of its
// own besides), and can rethrow to let the guard report.

#include "ui/Kit.h"
#include "ui/Messages.h"

#include <QObject>
#include <QString>
#include <functional>
#include <type_traits>
#include <utility>

class QWidget;

namespace q {

class DbError;

inline const QString kInternalFaultText =
    QStringLiteral("程序内部出错，刚才的操作没有完成。请重新操作；若仍不行，请与系统管理员联系。");

// How a failure is told; the defaults give the house form above.
struct FailureReport
{
    // The box's title; empty: "提示" for a database failure, the program's name otherwise.
    QString title;
    // The box's text for a database failure, "{number}" and "{description}" standing for the
    // error's own; empty: the house form (dbErrorText). A text without them is told as it is
    // (a window's fixed "the action failed" message). A lost connection and a fault of the
    // program are told as above whatever the text.
    QString text;
    MsgIcon icon = MsgIcon::Information;
    // A failure the program raised itself with words written for the user (number -1) is told
    // by those words alone.
    bool unnumberedAlone = false;
    // Runs before the box: puts back what the failed action left half done (a list shown
    // again, a connection closed), so the user reads the message over a sound window.
    std::function<void()> restore;
};

// Reports a database failure as described above, titled `title` ("提示" when empty).
void reportDbError(const DbError& e, const QString& title = {});
// "错误号：" n CR LF "错误描述：" description: the text of the box for a database failure.
QString dbErrorText(const DbError& e);

// Inside a catch block: reports the exception being handled as described above (titled
// `title`, or the program's name for other than database failures when empty).
void reportCurrentFailure(const QString& title = {});
// The same, told the way `report` says (its restore runs first).
void reportCurrentFailure(const FailureReport& report);
// Runs body; reports what it throws and returns false, true when it ran through. The failure is
// told the window's way (setFailureReport), else the house way.
bool guard(QWidget* window, const std::function<void()>& body);
// Runs body, telling a failure the way `report` says instead of the window's way.
bool guard(QWidget* window, const FailureReport& report, const std::function<void()>& body);
// The way the guard tells this window's failures from now on.
void setFailureReport(QWidget* window, const FailureReport& report);
// A window whose failures are only titled other than "提示" (e.g. the program's name).
void setFailureTitle(QWidget* window, const QString& title);

// Connects a signal to a handler that runs inside the guard of `window`. The handler is a
// member function of the window or any callable; it takes the signal's arguments or none.
template <class Sender, class Signal, class Window, class Handler>
QMetaObject::Connection on(Sender* sender, Signal signal, Window* window, Handler handler)
{
    return QObject::connect(sender, signal, window, [window, handler](auto&&... args) {
        guard(window, [&] {
            if constexpr (std::is_member_function_pointer_v<Handler>) {
                if constexpr (std::is_invocable_v<Handler, Window*, decltype(args)...>)
                    (window->*handler)(std::forward<decltype(args)>(args)...);
                else
                    (window->*handler)();
            } else if constexpr (std::is_invocable_v<Handler, decltype(args)...>) {
                handler(std::forward<decltype(args)>(args)...);
            } else {
                handler();
            }
        });
    });
}

} // namespace q
