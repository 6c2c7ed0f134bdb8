#include "ui/Guard.h"

#include "core/Db.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QVariant>
#include <QWidget>
#include <stdexcept>

namespace q {

namespace {

const char* const kReportProperty = "quillonFailureReport";

// `text` with the error's number and description put in, in one pass: a description
// that happens to hold "{number}" is shown as it is.
QString fillIn(const QString& text, const DbError& e)
{
    static const QString number = QStringLiteral("{number}");
    static const QString description = QStringLiteral("{description}");
    QString out;
    for (qsizetype i = 0; i < text.size();) {
        const QStringView rest = QStringView(text).sliced(i);
        if (rest.startsWith(number)) {
            out += QString::number(e.number());
            i += number.size();
        } else if (rest.startsWith(description)) {
            out += e.description();
            i += description.size();
        } else {
            out += text[i++];
        }
    }
    return out;
}

void reportDbError(const DbError& e, const FailureReport& r)
{
    const QString title = r.title.isEmpty() ? QStringLiteral("提示") : r.title;
    if (e.connectionLost()) {
        // The description is already the plain words the database layer chose.
        Messages::show(e.description(), MsgButtons::Ok, MsgIcon::Exclamation, title, e.detail());
        return;
    }
    QString detail = e.statement();
    if (!e.detail().isEmpty())
        detail += (detail.isEmpty() ? QString() : QStringLiteral("\n")) + e.detail();
    const QString text = r.unnumberedAlone && e.number() == -1 ? e.description()
                         : r.text.isEmpty()                    ? dbErrorText(e)
                                                               : fillIn(r.text, e);
    Messages::show(text, MsgButtons::Ok, r.icon, title, detail);
}

FailureReport windowReport(QWidget* window)
{
    return window ? window->property(kReportProperty).value<FailureReport>() : FailureReport{};
}

} // namespace

QString dbErrorText(const DbError& e)
{
    return QStringLiteral("错误号：") + QString::number(e.number()) + QStringLiteral("\r\n错误描述：") +
           e.description();
}

void reportDbError(const DbError& e, const QString& title)
{
    FailureReport r;
    r.title = title;
    reportDbError(e, r);
}

void setFailureReport(QWidget* window, const FailureReport& report)
{
    window->setProperty(kReportProperty, QVariant::fromValue(report));
}

void setFailureTitle(QWidget* window, const QString& title)
{
    FailureReport r = windowReport(window);
    r.title = title;
    setFailureReport(window, r);
}

void reportCurrentFailure(const QString& title)
{
    FailureReport r;
    r.title = title;
    reportCurrentFailure(r);
}

void reportCurrentFailure(const FailureReport& r)
{
    if (r.restore) {
        try {
            r.restore();
        } catch (const std::exception&) {
            // The failure being reported is the one the user has to hear of.
        }
    }
    const QString boxTitle = r.title.isEmpty() ? Messages::executableName() : r.title;
    try {
        throw;
    } catch (const DbError& e) {
        reportDbError(e, r);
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
    return guard(window, windowReport(window), body);
}

bool guard(QWidget*, const FailureReport& report, const std::function<void()>& body)
{
    // A wait cursor the handler set goes away with the failure.
    const bool hadCursor = QApplication::overrideCursor() != nullptr;
    try {
        body();
        return true;
    } catch (const std::exception&) {
        if (!hadCursor)
            while (QApplication::overrideCursor())
                QApplication::restoreOverrideCursor();
        reportCurrentFailure(report);
    }
    return false;
}

} // namespace q
