#include "ui/Application.h"

#include "core/Db.h"
#include "ui/Guard.h"
#include "ui/Messages.h"
#include "ui/PasteGuard.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

namespace q {

bool runReportingFailures(const std::function<bool()>& handling)
{
    try {
        return handling();
    } catch (const std::exception&) {
        if (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        reportCurrentFailure();
    }
    return false;
}

namespace {

const QLocale& chinese()
{
    static const QLocale l(QLocale::Chinese, QLocale::China);
    return l;
}

} // namespace

// Texts of the file dialog that the toolkit's Chinese catalogue lacks; asked after it.
class MissingQtTexts : public QTranslator
{
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0)
            return {};
        if (qstrcmp(source, "Folder") == 0)
            return QStringLiteral("文件夹");
        if (qstrcmp(source, "Drive") == 0)
            return QStringLiteral("驱动器");
        return {};
    }
};

bool installQtTranslations()
{
    // Installed first, so that the catalogue installed after it is asked first.
    QCoreApplication::installTranslator(new MissingQtTexts(qApp));
    auto* t = new QTranslator(qApp);
    if (!t->load(chinese(), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    return true;
}

void preferChineseEnvironment()
{
    // LC_ALL would override the categories set below: its value moves to LANG, which still
    // covers every category not named.
    if (const QByteArray all = qgetenv("LC_ALL"); !all.isEmpty()) {
        qputenv("LANG", all);
        qunsetenv("LC_ALL");
    }
    qputenv("LC_TIME", "zh_CN.UTF-8");
    qputenv("LC_MESSAGES", "zh_CN.UTF-8");
    qputenv("LANGUAGE", "zh_CN");
}

bool useChineseLocale()
{
    QLocale::setDefault(chinese());
    return installQtTranslations();
}

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    useChineseLocale();
    guardEmptyPastes();
    setWindowIcon(QIcon(QStringLiteral(":/quillon/quillon.png")));
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    return runReportingFailures([&] { return QApplication::notify(receiver, event); });
}

} // namespace q
