#include "ui/Guard.h"

#include "core/Db.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QWidget>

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

bool guard(QWidget* window, const std::function<void()>& body)
{
    // A wait cursor the handler set goes away with the failure.
    const bool hadCursor = QApplication::overrideCursor() != nullptr;
    const QString title = window ? window->property("quillonFailureTitle").toString() : QString();
    try {
        body();
        return true;
    } catch (const DbError& e) {
        if (!hadCursor)
            while (QApplication::overrideCursor())
                QApplication::restoreOverrideCursor();
        reportDbError(e, title);
    } catch (const std::exception& e) {
        if (!hadCursor)
            while (QApplication::overrideCursor())
                QApplication::restoreOverrideCursor();
        Messages::info(QString::fromUtf8(e.what()), title.isEmpty() ? Messages::executableName() : title);
    }
    return false;
}

} // namespace q
