#include "ui/Desktop.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace q {

namespace {
bool g_recording = false;
bool g_opens = true;
QStringList g_opened;

// Whether the desktop names an application for the file's type. The opener starts detached
// and reports nothing, so the question is asked first; without the tool to ask, yes.
bool hasApplicationFor(const QString& file)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (tool.isEmpty())
        return true;
    QProcess p;
    p.start(tool, {QStringLiteral("query"), QStringLiteral("default"),
                   QMimeDatabase().mimeTypeForFile(file).name()});
    if (!p.waitForFinished(5000)) {
        p.kill();
        p.waitForFinished();
        return true;
    }
    return p.exitCode() == 0 && !p.readAllStandardOutput().trimmed().isEmpty();
}
} // namespace

bool Desktop::open(const QString& fileOrUrl)
{
    if (g_recording) {
        g_opened << fileOrUrl;
        return g_opens;
    }
    const bool local = QFileInfo::exists(fileOrUrl);
    if (local && !hasApplicationFor(fileOrUrl))
        return false;
    const QUrl url = local ? QUrl::fromLocalFile(QFileInfo(fileOrUrl).absoluteFilePath()) : QUrl(fileOrUrl);
    return url.isValid() && QDesktopServices::openUrl(url);
}

void Desktop::setRecording(bool on, bool opens)
{
    g_recording = on;
    g_opens = opens;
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
