/*
 * Builds the status bar, band colour and band layout for a window made of a title strip, a list
 * pane, a main pane and a button bar. The layout computes in twips and converts to pixels when
 * placing widgets.
 */
#include "workflow/approval_paths/VacancyWindowBits.h"

#include "core/LoginContext.h"
#include "ui/FormKit.h"
#include "ui/Twips.h"

#include <QLabel>
#include <QPalette>
#include <QStatusBar>

namespace q::workflow::vacancy {

QStatusBar* operatorNameStatusBar(QWidget* parent)
{
    QStatusBar* bar = kit::operatorStatusBar(parent);
    // Inserted at 0 and 1, the caption and name come before the panels the bar already has.
    bar->insertWidget(0, kit::named(new QLabel(QStringLiteral("操作员"), bar), "PanelOperatorCaption"));
    bar->insertWidget(1,
                      kit::named(new QLabel(login().OperatorName + QLatin1Char(' '), bar), "PanelOperator"));
    return bar;
}

void paintBand(QWidget* panel)
{
    QPalette p = panel->palette();
    p.setColor(QPalette::Window, kBandColor);
    panel->setPalette(p);
    // Without this a child widget does not paint its palette's window colour.
    panel->setAutoFillBackground(true);
}

void layoutBands(QWidget* window, const QStatusBar* statusBar, const Bands& b)
{
    const int w = pxToTwips(window->width());
    const int h = pxToTwips(window->height());
    const int bar = pxToTwips(statusBar->sizeHint().height());
    b.title->setGeometry(0, 0, window->width(), twipsToPx(kTitleBandTwips));
    if (h - kTitleBandTwips - bar > 0)
        placeTwips(b.listPane, 0, kTitleBandTwips, b.listPaneTwips, h - kTitleBandTwips - bar);
    if (const int listH = h - kTitleBandTwips - bar - pxToTwips(b.list->y()) - 45; listH > 0)
        b.list->resize(b.list->width(), twipsToPx(listH));
    // The 45 twips stay free above the button bar: with h 9000, bar 330 and a button bar of 600,
    // the pane ends at 570 + 7455 = 8025 and the button bar starts at 8070.
    const int paneH = h - kTitleBandTwips - b.buttonBarTwips - bar - 45;
    const int paneW = w - b.listPaneTwips - 30;
    if (paneH > 0 && paneW > 0)
        placeTwips(b.mainPane, b.listPaneTwips, kTitleBandTwips, paneW, paneH);
    if (paneW > 0)
        placeTwips(b.buttonBar, b.listPaneTwips, h - bar - b.buttonBarTwips, paneW, b.buttonBarTwips);
}

} // namespace q::workflow::vacancy
