#include "workflow/approval_paths/VacancyWindowBits.h"

#include "core/LoginContext.h"
#include "ui/FormKit.h"

#include <QLabel>
#include <QPalette>
#include <QStatusBar>

namespace q::vacancy {

QStatusBar* operatorNameStatusBar(QWidget* parent)
{
    QStatusBar* bar = kit::operatorStatusBar(parent);
    bar->insertWidget(0, kit::named(new QLabel(QStringLiteral("操作员"), bar), "PanelOperatorCaption"));
    bar->insertWidget(1, kit::named(new QLabel(login().OperatorName + QLatin1Char(' '), bar), "PanelOperator"));
    return bar;
}

void paintBand(QWidget* panel)
{
    QPalette p = panel->palette();
    p.setColor(QPalette::Window, kBandColor);
    panel->setPalette(p);
    panel->setAutoFillBackground(true);
}

} // namespace q::vacancy
