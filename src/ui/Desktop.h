#pragma once
// Opening files and web pages with the desktop's default application. Tests switch
// it to recording mode: nothing is started, the requests are kept and answered with `opens`.

#include "ui/Kit.h"

#include <QString>
#include <QStringList>

namespace q {

class Desktop
{
public:
    // Opens a local file or a URL; false when nothing could be started, or when the desktop
    // names no application for a local file's type.
    static bool open(const QString& fileOrUrl);
    static void setRecording(bool on, bool opens = true);
    static const QStringList& opened();
    static void clearOpened();
};

} // namespace q
