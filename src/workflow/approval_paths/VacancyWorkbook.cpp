/*
 * Turns a copy of the report grid into a sheet description and writes it as a new workbook. The
 * chosen path is first brought to an .xlsx name, reportSheet then lays out title, date line and
 * table with typed cells, and writeNewWorkbook creates the file. The workbook is finished in a
 * temporary folder before it takes the target's place, so a failure while writing it leaves an
 * existing file as it was.
 */
#include "workflow/approval_paths/VacancyWorkbook.h"

#include "core/Dates.h"
#include "core/FileReplacement.h"
#include "shell/FileToWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

namespace q::workflow::vacancy {

QString proposedWorkbookName(const QDate& today)
{
    return QStringLiteral("审批环节变动统计表_") + dayKey(today);
}

QString vacancyWorkbookPath(const QString& chosen)
{
    const qsizetype slash = chosen.lastIndexOf(QLatin1Char('/'));
    const QString folder = chosen.left(slash + 1);
    QString file = chosen.mid(slash + 1);
    // Cuts at the first dot of the file name, so report.v2.xls becomes report.xlsx; dots in folder
    // names are not touched. A name that starts with a dot ends up empty, and so does the result.
    if (const qsizetype dot = file.indexOf(QLatin1Char('.')); dot >= 0)
        file.truncate(dot);
    if (file.isEmpty())
        return {};
    return folder + file + QStringLiteral(".xlsx");
}

output::SheetLayout reportSheet(const QString& path, const QString& title, const QDate& today, const GridCopy& grid)
{
    const QString font = QStringLiteral("微软雅黑");
    output::SheetLayout l;
    l.path = path;
    l.sheetName = QStringLiteral("Sheet1");
    // These are indexes into l.styles, so both lists must keep the same order.
    enum { Title, Plain, Date, Heading, Body, BodyCentred, BodyDay, BodyDayCentred };
    output::SheetStyle title_{font, 11, output::SheetStyle::Center};
    title_.bold = true;
    output::SheetStyle heading{font, 9, output::SheetStyle::Center, false, true};
    heading.fill = 0xC0C0FF; // red 192, green 192, blue 255
    output::SheetStyle day{font, 9, output::SheetStyle::General, false, true, QStringLiteral("yyyy-mm-dd")};
    output::SheetStyle dayCentred = day;
    dayCentred.horizontal = output::SheetStyle::Center;
    l.styles = {title_,
                {font, 9},
                {font, 9, output::SheetStyle::Left},
                heading,
                {font, 9, output::SheetStyle::General, false, true},
                {font, 9, output::SheetStyle::Center, false, true},
                day,
                dayCentred};

    const int m = static_cast<int>(grid.widthsTwips.size());
    const int n = static_cast<int>(grid.rows.size());
    // Without columns the merges below would end at column -1, so the layout is returned with no
    // cells.
    if (m == 0)
        return l;
    // A column of 1650 twips becomes 15 units wide.
    for (int j = 0; j < m; ++j)
        l.columnWidths.push_back({j, grid.widthsTwips[static_cast<size_t>(j)] / 110.0});

    l.merges.push_back({0, 0, 0, m - 1});
    l.cells.push_back({0, 0, title, Title});
    // Row 1 lies between title and date line, row n + 3 directly below the table: with n = 5 the
    // grid fills sheet rows 3 to 7 and the plain row is 8.
    for (int j = 0; j < m; ++j) {
        l.cells.push_back({1, j, QVariant(), Plain});
        l.cells.push_back({n + 3, j, QVariant(), Plain});
    }
    // With a single column the merge stays within column 0.
    l.merges.push_back({2, 0, 2, std::min(1, m - 1)});
    l.cells.push_back({2, 0, QStringLiteral(" 报表日期") + dayKey(today), Date});

    // The step number (column 3) and the leave date (column 7) are centred.
    const auto centred = [](int j) { return j == 3 || j == 7; };
    for (int r = 0; r < n; ++r) {
        const QStringList& row = grid.rows[static_cast<size_t>(r)];
        for (int j = 0; j < m; ++j) {
            // A row shorter than the column list is filled up with empty cells, so the borders
            // stay complete.
            const QString text = j < row.size() ? row[j] : QString();
            if (r == 0) {
                l.cells.push_back({3, j, text, Heading});
                continue;
            }
            QVariant value = text;
            int style = centred(j) ? BodyCentred : Body;
            double number = 0;
            // A date as the spreadsheet reads a typed one: year, month and day apart.
            const bool apart = text.contains(QLatin1Char('-')) || text.contains(QLatin1Char('/'));
            // The date test comes before the number test, and only for text with a separator:
            // 2024-03-31 becomes a date cell, while 20240331 goes on to the number test. Text that
            // is neither stays text.
            if (const QDate d = apart ? parseDate(text) : QDate(); d.isValid()) {
                value = d;
                style = centred(j) ? BodyDayCentred : BodyDay;
            } else if (output::exportNumber(text, &number)) {
                value = number;
            }
            l.cells.push_back({r + 3, j, value, style});
        }
    }
    return l;
}

QString writeNewWorkbook(const output::SheetLayout& layout)
{
    QString refusal;
    // An empty path means refusal, and the reason is passed on to the caller. The checks below use
    // the returned path, while most file messages name the one the user chose.
    const QString path = shell::fileToWrite(layout.path, &refusal);
    if (path.isEmpty())
        return refusal;
    const QFileInfo fi(path);
    const QString native = QDir::toNativeSeparators(layout.path);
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
    // Only the path differs from the caller's layout. The working folder lies beside the target so
    // that the later rename stays on one file system, and QTemporaryDir removes it on every
    // return.
    output::SheetLayout fresh = layout;
    fresh.path = work.filePath(QStringLiteral("book.xlsx"));
    if (QString err = output::writeCellWorksheet(fresh); !err.isEmpty())
        return err;
    // Puts the finished workbook in place of the replacement's own file; it has to happen before
    // commit, which moves that file to the target.
    if (std::rename(QFile::encodeName(fresh.path).constData(), QFile::encodeName(result.path()).constData()) != 0)
        return QStringLiteral("不能写入文件");
    // Failure to take the target's place is reported with its path, other failures as a plain
    // write error.
    if (!result.commit())
        return result.failure() == FileReplacement::Failure::Place ? QStringLiteral("不能保存文件：%1").arg(native)
                                                                   : QStringLiteral("不能写入文件");
    return {};
}

} // namespace q::workflow::vacancy
