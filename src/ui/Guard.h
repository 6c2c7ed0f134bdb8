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
// A window writes its own catch only where it does something other than report the failure
// (puts a control back, shows a message of its own); it can rethrow to let the guard report.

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

// Reports a database failure as described above, titled `title` ("提示" when empty).
void reportDbError(const DbError& e, const QString& title = {});
// "错误号：" n CR LF "错误描述：" description: the text of the box for a database failure.
QString dbErrorText(const DbError& e);

// Inside a catch block: reports the exception being handled as described above (titled
// `title`, or the program's name for other than database failures when empty).
void reportCurrentFailure(const QString& title = {});
// Runs body; reports what it throws and returns false, true when it ran through. The title of
// the failure box is the window's failure title (setFailureTitle), else "提示".
bool guard(QWidget* window, const std::function<void()>& body);
// A window whose failures are titled other than "提示" (e.g. the program's name).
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
