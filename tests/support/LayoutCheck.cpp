/*
 * Measures a window's placed controls and returns one line of text for each fault found: text
 * larger than its label or button, a control reaching out of its parent, siblings overlapping. The
 * walk goes down recursively through containers without a layout and adds to a single list, so
 * faults come in the order of the widget tree. Sizes are read as they stand at the call, so the
 * window must already have its final size and fonts.
 */
#include "LayoutCheck.h"

#include "ui/FormKit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextDocument>

namespace qt_test {

namespace {

QString nameOf(const QWidget* w)
{
    if (!w->objectName().isEmpty())
        return w->objectName();
    if (const auto* l = qobject_cast<const QLabel*>(w))
        return QStringLiteral("label \"%1\"").arg(l->text());
    if (const auto* b = qobject_cast<const QAbstractButton*>(w))
        return QStringLiteral("button \"%1\"").arg(b->text());
    return QString::fromLatin1(w->metaObject()->className());
}

// Qt gives helper widgets of its own, such as a scroll area's viewport, names with this prefix.
bool isInternal(const QWidget* w)
{
    return w->objectName().startsWith(QLatin1String("qt_"));
}

// Plain containers whose children the design places one by one.
bool isPlainContainer(const QWidget* w)
{
    // The class name is compared exactly because QLabel and QScrollArea also derive from QFrame,
    // and a cast would take them for containers.
    const QString cls = QString::fromLatin1(w->metaObject()->className());
    if (w->layout())
        return false;
    return qobject_cast<const QGroupBox*>(w) || cls == QLatin1String("QWidget") ||
           cls == QLatin1String("QFrame");
}

int textWidth(const QWidget* w, const QString& text)
{
    // The widest line counts, not the sum of the lines.
    int px = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        px = std::max(px, w->fontMetrics().horizontalAdvance(line));
    return px;
}

void checkText(const QWidget* w, QStringList& out)
{
    if (const auto* l = qobject_cast<const QLabel*>(w)) {
        if (l->text().isEmpty() || !l->pixmap().isNull())
            return;
        const QRect r = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
        // Wrapped text adapts to the width, so only the height it needs at the present width is
        // compared.
        if (l->wordWrap()) {
            if (l->heightForWidth(l->width()) > l->height())
                out << QStringLiteral("%1: wrapped text is cut off at the bottom").arg(nameOf(w));
            return;
        }
        int need = 0;
        int lines = 1;
        // Rich text is measured as a laid-out document, since its tags would otherwise count as
        // visible characters.
        if (Qt::mightBeRichText(l->text())) {
            QTextDocument doc;
            doc.setDefaultFont(l->font());
            doc.setDocumentMargin(0);
            doc.setHtml(l->text());
            need = static_cast<int>(std::ceil(doc.idealWidth()));
        } else {
            need = textWidth(l, l->text());
            lines = static_cast<int>(l->text().count(QLatin1Char('\n'))) + 1;
        }
        // One pixel of height is forgiven: two lines of 16 px need 32, so 31 passes and 30 is
        // reported. Height is looked at only when the width suffices.
        if (need > r.width())
            out << QStringLiteral("%1: text needs %2 px, has %3").arg(nameOf(w)).arg(need).arg(r.width());
        else if (l->fontMetrics().height() * lines > r.height() + 1)
            out << QStringLiteral("%1: text needs %2 px high, has %3")
                       .arg(nameOf(w))
                       .arg(l->fontMetrics().height() * lines)
                       .arg(r.height());
        return;
    }
    if (const auto* b = qobject_cast<const QAbstractButton*>(w)) {
        if (b->text().isEmpty())
            return;
        // Six pixels are added for the button's edges: a 50 px caption needs 56. Check boxes and
        // radio buttons use their size hint instead, which includes the indicator.
        int need = textWidth(b, b->text()) + 6;
        if (qobject_cast<const QCheckBox*>(b) || qobject_cast<const QRadioButton*>(b))
            need = b->sizeHint().width();
        if (need > b->width())
            out << QStringLiteral("%1: caption needs %2 px, has %3").arg(nameOf(w)).arg(need).arg(b->width());
        else if (b->fontMetrics().height() > b->height())
            out << QStringLiteral("%1: caption needs %2 px high, has %3")
                       .arg(nameOf(w))
                       .arg(b->fontMetrics().height())
                       .arg(b->height());
    }
}

void walk(QWidget* container, QWidget* window, QStringList& out)
{
    QList<QWidget*> kids;
    for (QObject* o : container->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        // Visibility is asked relative to the window, so controls hidden on purpose are skipped
        // even if the window itself is not shown.
        if (!w || w->isWindow() || isInternal(w) || !w->isVisibleTo(window))
            continue;
        kids << w;
    }
    const QRect inside(QPoint(0, 0), container->size());
    for (int i = 0; i < kids.size(); ++i) {
        QWidget* a = kids[i];
        checkText(a, out);
        if (!inside.contains(a->geometry()))
            out << QStringLiteral("%1: reaches out of %2").arg(nameOf(a), nameOf(container));
        // Starting after i reports each pair once. Overlays are exempt from this comparison only;
        // their text and bounds are still checked.
        for (int j = i + 1; j < kids.size(); ++j) {
            QWidget* b = kids[j];
            if (q::kit::isOverlay(a) || q::kit::isOverlay(b))
                continue;
            if (a->geometry().intersects(b->geometry()))
                out << QStringLiteral("%1 and %2 overlap").arg(nameOf(a), nameOf(b));
        }
        if (isPlainContainer(a))
            walk(a, window, out);
        else if (auto* tabs = qobject_cast<QTabWidget*>(a)) {
            // Only the current tab page is walked.
            if (QWidget* page = tabs->currentWidget(); page && !page->layout())
                walk(page, window, out);
        } else if (auto* scroll = qobject_cast<QScrollArea*>(a)) {
            // The inner widget is measured against its own size, so content scrolled out of view
            // is no fault.
            if (QWidget* inner = scroll->widget(); inner && !inner->layout())
                walk(inner, window, out);
        }
    }
}

} // namespace

QStringList layoutFaults(QWidget* window)
{
    QStringList out;
    // A layout on the window places its children itself, so the result is empty without any check.
    if (window->layout())
        return out;
    walk(window, window, out);
    return out;
}

} // namespace qt_test
