#include "ui/Desktop.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace q {

namespace {
bool g_recording = false;
QStringList g_opened;
} // namespace

bool Desktop::open(const QString& fileOrUrl)
{
    if (g_recording) {
        g_opened << fileOrUrl;
        return true;
    }
    const QUrl url = QFileInfo::exists(fileOrUrl)
                         ? QUrl::fromLocalFile(QFileInfo(fileOrUrl).absoluteFilePath())
                         : QUrl(fileOrUrl);
    return url.isValid() && QDesktopServices::openUrl(url);
}

void Desktop::setRecording(bool on)
{
    g_recording = on;
}

const QStringList& Desktop::opened()
{
    return g_opened;
}

void Desktop::clearOpened()
{
    g_opened.clear();
}

} // namespace q
