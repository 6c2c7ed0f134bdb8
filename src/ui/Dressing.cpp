/*
 * Gives windows and grids their look from outside, by changing palettes, frames and cell colours
 * without subclassing the widgets. ApplyPanelStyle walks a form's descendants and hangs one
 * PanelPainter on each captioned panel, an event filter that draws strip, outline and caption at
 * each paint from the panel's current Tag. AutoFitAndStripe sets the column widths first, then
 * hands the grid to StripeGridRows, which works with the grid's redraw off.
 */
#include "ui/Dressing.h"

#include "ui/FlexGrid.h"
#include "ui/Messages.h"
#include "ui/Twips.h"
#include "ui/WindowHelpers.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QMdiSubWindow>
#include <QPainter>
#include <QVariant>
#include <exception>

namespace q {

namespace {

const char* const kTagProperty = "Tag";
const char* const kPainterName = "panelPainter";

// Paints the header strip, the lines and the caption of a captioned panel, in twips.
class PanelPainter : public QObject
{
public:
    explicit PanelPainter(QWidget* panel) : QObject(panel) { setObjectName(QLatin1String(kPainterName)); }

    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            paint(static_cast<QWidget*>(watched));
        // The event goes on to the panel, so its own painting still runs, after and on top of what
        // was drawn here.
        return false;
    }

private:
    static void paint(QWidget* panel)
    {
        const QString caption = widgetTag(panel);
        if (caption.isEmpty())
            return;
        const double w = pxToTwips(panel->width());
        const double h = pxToTwips(panel->height());
        const QColor lines = QApplication::palette().color(QPalette::Button);
        QPainter p(panel);
        p.scale(1.0 / kTwipsPerPixel, 1.0 / kTwipsPerPixel);
        QPen pen(lines);
        // A cosmetic pen stays one device pixel wide; otherwise the twip scale would shrink the
        // line too.
        pen.setCosmetic(true);
        p.setPen(pen);
        p.drawLine(QPointF(0, 250), QPointF(w, 250));
        p.fillRect(QRectF(QPointF(10, 10), QPointF(w - 10, 240)), kPanelHeaderColor);
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(QPointF(0, 0), QPointF(w - 10, h - 10)));
        QFont f = panel->font();
        f.setBold(true);
        const QFontMetrics fm(f);
        const double textHeight = pxToTwips(fm.height());
        // Font metrics are in pixels, so the text is drawn unscaled and its twip positions are
        // divided by hand.
        p.resetTransform();
        p.setFont(f);
        p.setPen(kPanelCaptionColor);
        const double y = 10 + (250 - textHeight) / 2;
        p.drawText(QRectF(300.0 / kTwipsPerPixel, y / kTwipsPerPixel, panel->width(), fm.height()),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, caption);
    }
};

void setBack(QWidget* w, const QColor& c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

bool frameless(QWidget* form)
{
    if (form->windowFlags().testFlag(Qt::FramelessWindowHint))
        return true;
    // Inside an MDI area the subwindow carries the frame, so its flags decide, not the form's.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget()))
        return sub->windowFlags().testFlag(Qt::FramelessWindowHint);
    return false;
}

} // namespace

QString widgetTag(const QWidget* w)
{
    return w ? w->property(kTagProperty).toString() : QString();
}

bool isCaptionedPanel(const QWidget* w)
{
    if (!w)
        return false;
    // The class must match exactly: QLabel, for one, derives from QFrame and would pass a
    // qobject_cast.
    const QMetaObject* m = w->metaObject();
    if (m != &QFrame::staticMetaObject && m != &QWidget::staticMetaObject)
        return false;
    return !widgetTag(w).isEmpty();
}

void ApplyPanelStyle(QWidget* form)
{
    if (!form)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (frameless(form)) {
        QWidget* holder = qobject_cast<QMdiSubWindow*>(form->parentWidget());
        (holder ? holder : form)->move(0, 0);
    }
    setBack(form, kWindowBackColor);
    for (QWidget* w : form->findChildren<QWidget*>()) {
        if (!isCaptionedPanel(w))
            continue;
        if (auto* f = qobject_cast<QFrame*>(w))
            f->setFrameShape(QFrame::NoFrame);
        setBack(w, kPanelBackColor);
        // Dressing a form twice must not stack a second painter; the panel owns the first and is
        // found by its name.
        if (!w->findChild<QObject*>(QLatin1String(kPainterName), Qt::FindDirectChildrenOnly))
            w->installEventFilter(new PanelPainter(w));
        w->update();
    }
    QApplication::restoreOverrideCursor();
}

void StripeGridRows(FlexGrid* grid)
{
    if (!grid)
        return;
    // The caller may already have turned redraw off, so the former state is put back on both
    // paths, not simply true.
    const bool redraw = grid->redraw();
    try {
        grid->setRedraw(false);
        const int rows = grid->rows(), cols = grid->cols();
        for (int r = grid->fixedRows(); r < rows; ++r) {
            grid->setRowHeight(r, kStripeRowHeightTwips);
            const QColor& c = (r % 2 == 0) ? kWindowBackColor : kPanelBackColor;
            for (int k = grid->fixedCols(); k < cols; ++k)
                grid->setCellBackColor(r, k, c);
        }
        grid->setRedraw(redraw);
    } catch (const std::exception& e) {
        grid->setRedraw(redraw);
        Messages::plain(QString::fromUtf8(e.what()));
    }
}

void AutoFitAndStripe(FlexGrid* grid, QWidget* measurer)
{
    const QFontMetrics fm = measurer ? measurer->fontMetrics() : grid->fontMetrics();
    const int cols = grid->cols();
    for (int c = 0; c < cols; ++c) {
        const int w = FittedColumnWidth(grid, c, fm);
        // A last column with a heading is set even when the fitted width is 0 (it becomes 100);
        // elsewhere 0 leaves the width as it was.
        if (c == cols - 1 && grid->rows() > 0 && !grid->textMatrix(0, c).isEmpty())
            grid->setColWidth(c, w + 100);
        else if (w != 0)
            grid->setColWidth(c, w);
    }
    StripeGridRows(grid);
}

} // namespace q
