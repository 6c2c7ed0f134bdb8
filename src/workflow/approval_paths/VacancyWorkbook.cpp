#include "workflow/approval_paths/VacancyWorkbook.h"

#include "core/Dates.h"
#include "core/FileReplacement.h"
#include "shell/FileToWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

namespace q::vacancy {

QString proposedWorkbookName(const QDate& today)
{
    return QStringLiteral("审批环节变动统计表_") + dayKey(today);
}

QString vacancyWorkbookPath(const QString& chosen)
{
    const qsizetype slash = chosen.lastIndexOf(QLatin1Char('/'));
    const QString folder = chosen.left(slash + 1);
    QString file = chosen.mid(slash + 1);
    if (const qsizetype dot = file.indexOf(QLatin1Char('.')); dot >= 0)
        file.truncate(dot);
    if (file.isEmpty())
        return {};
    return folder + file + QStringLiteral(".xlsx");
}

QString writeNewWorkbook(const ExportTarget& target, const ExportTable& table)
{
    QString refusal;
    const QString path = fileToWrite(target.path, &refusal);
    if (path.isEmpty())
        return refusal;
    const QFileInfo fi(path);
    const QString native = QDir::toNativeSeparators(target.path);
    if (!QFileInfo(fi.absolutePath()).isDir())
        return QStringLiteral("找不到文件夹：%1").arg(QDir::toNativeSeparators(fi.absolutePath()));
    const bool exists = fi.exists();
    if (exists && !fi.isFile())
        return QStringLiteral("不是文件：%1").arg(native);
    if (exists && !fi.isWritable())
        return QStringLiteral("文件是只读的：%1").arg(native);

    // The new workbook is made whole beside the old file, then takes its place in one step.
    FileReplacement result(path);
    if (!result.open())
        return QStringLiteral("不能在文件夹中写入文件：%1").arg(QDir::toNativeSeparators(fi.absolutePath()));
    // The export puts a sheet into a workbook that is there; this one is made new, in a folder
    // of its own beside the target, and moved into the writer's file.
    QTemporaryDir work(fi.absolutePath() + QStringLiteral("/.~workbook-XXXXXX"));
    if (!work.isValid())
        return QStringLiteral("不能在文件夹中写入文件：%1").arg(QDir::toNativeSeparators(fi.absolutePath()));
    ExportTarget fresh = target;
    fresh.path = work.filePath(QStringLiteral("book.xlsx"));
    if (QString err = writeGridWorksheet(fresh, table); !err.isEmpty())
        return err;
    if (std::rename(QFile::encodeName(fresh.path).constData(), QFile::encodeName(result.path()).constData()) != 0)
        return QStringLiteral("不能写入文件");
    if (!result.commit())
        return result.failure() == FileReplacement::Failure::Place ? QStringLiteral("不能保存文件：%1").arg(native)
                                                                   : QStringLiteral("不能写入文件");
    return {};
}

} // namespace q::vacancy
