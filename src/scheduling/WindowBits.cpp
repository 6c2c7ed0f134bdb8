#include "scheduling/WindowBits.h"

#include "ui/FormKit.h"
#include "ui/Messages.h"

#include <QWidget>

namespace q {

QString schedulingTitle()
{
    return Messages::programTitle();
}

void captionPanel(QWidget* panel, const QString& caption)
{
    panel->setProperty("Tag", caption);
    kit::overlay(panel);
}

} // namespace q
