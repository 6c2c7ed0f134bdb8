#include "ui/Guard.h"

#include "core/Db.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QWidget>
#include <stdexcept>

namespace q {

QString dbErrorText(const DbError& e)
{
    return QStringLiteral("错误号：") + QString::number(e.number()) + QStringLiteral("\r\n错误描述：") +
           e.description();
}

void reportDbError(const DbError& e, const QString& title0)
{
    const QString title = title0.isEmpty() ? QStringLiteral("提示") : title0;
    if (e.connectionLost()) {
        // The description is already the plain words the database layer chose.
        Messages::show(e.description(), MsgButtons::Ok, MsgIcon::Exclamation, title, e.detail());
        return;
    }
    QString detail = e.statement();
    if (!e.detail().isEmpty())
        detail += (detail.isEmpty() ? QString() : QStringLiteral("\n")) + e.detail();
    Messages::show(dbErrorText(e), MsgButtons::Ok, MsgIcon::Information, title, detail);
}

void setFailureTitle(QWidget* window, const QString& title)
{
    window->setProperty("quillonFailureTitle", title);
}

void reportCurrentFailure(const QString& title)
{
    const QString boxTitle = title.isEmpty() ? Messages::executableName() : title;
    try {
        throw;
    } catch (const DbError& e) {
        reportDbError(e, title);
    } catch (const std::logic_error& e) {
        // A fault of the program itself (an index past a grid's end, a division by zero): the
        // user is told in plain words, and the program's own text goes under the details.
        Messages::show(kInternalFaultText, MsgButtons::Ok, MsgIcon::Exclamation, boxTitle,
                       QString::fromUtf8(e.what()));
    } catch (const std::exception& e) {
        Messages::info(QString::fromUtf8(e.what()), boxTitle);
    }
}

bool guard(QWidget* window, const std::function<void()>& body)
{
    // A wait cursor the handler set goes away with the failure.
    const bool hadCursor = QApplication::overrideCursor() != nullptr;
    const QString title = window ? window->property("quillonFailureTitle").toString() : QString();
    try {
        body();
        return true;
    } catch (const std::exception&) {
        if (!hadCursor)
            while (QApplication::overrideCursor())
                QApplication::restoreOverrideCursor();
        reportCurrentFailure(title);
    }
    return false;
}

} // namespace q
