/*
 * Swallows paste events aimed at editable multi-line boxes while the clipboard they would read
 * offers no format. One filter on the application sees events before their targets do, so boxes
 * need no setup of their own.
 */
#include "ui/PasteGuard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>

namespace q {

namespace {

// The editable multi-line box an event for `o` goes to: the box itself for keys, its viewport
// for the mouse.
bool isEditableMultiLine(QObject* o)
{
    if (auto* p = qobject_cast<QPlainTextEdit*>(o))
        return !p->isReadOnly();
    if (auto* t = qobject_cast<QTextEdit*>(o))
        return !t->isReadOnly();
    return false;
}

class EmptyPasteFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(e)->matches(QKeySequence::Paste) && isEditableMultiLine(o) &&
                !clipboardHoldsData(QClipboard::Clipboard))
                return true;
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
            // Mouse events reach the viewport, whose parent is the box. Press and release are both
            // dropped, so the box never gets half a click.
            if (static_cast<QMouseEvent*>(e)->button() == Qt::MiddleButton && o->isWidgetType() &&
                isEditableMultiLine(o->parent()) && QApplication::clipboard()->supportsSelection() &&
                !clipboardHoldsData(QClipboard::Selection))
                return true;
            break;
        default:
            break;
        }
        return QObject::eventFilter(o, e);
    }
};

QPointer<EmptyPasteFilter> g_filter;

} // namespace

bool clipboardHoldsData(QClipboard::Mode mode)
{
    const QMimeData* data = QApplication::clipboard()->mimeData(mode);
    // Formats count, not content: an empty text offered as text/plain is still data.
    return data && !data->formats().isEmpty();
}

void guardEmptyPastes()
{
    // Without an application nothing is recorded, so a later call can still install the filter.
    // g_filter turns null when the application deletes it.
    if (g_filter || !qApp)
        return;
    g_filter = new EmptyPasteFilter(qApp);
    qApp->installEventFilter(g_filter);
}

} // namespace q
