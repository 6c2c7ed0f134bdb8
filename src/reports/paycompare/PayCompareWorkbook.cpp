// The comparison workbook: the comparison grid with its marks as fills, written as a new .xlsx.

#include "core/FileReplacement.h"
#include "output/XlsxPackage.h"
#include "reports/paycompare/PayCompareRules.h"
#include "shell/FileToWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <xlsxwriter.h>

namespace q::reports::paycompare {

namespace {

const char* const kFont = "微软雅黑";

QString nativePath(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Whether an amount cell takes its mark as fill: item columns only (never gross, net or the
// reminder subtotal) and never the grid's last row, the total the run ends with.
bool filled(const PayComparison& g, int r, int c)
{
    const ColumnKind kind = g.columns[static_cast<size_t>(c)].kind;
    const bool itemColumn =
        kind == ColumnKind::Item || kind == ColumnKind::AppendedReminder || kind == ColumnKind::RemovedItem;
    // Marks are looked up by grid column. The row test leaves out the last row: with 5 rows, r = 4
    // gives 5 < 5, so it stays unfilled whatever its marks say.
    return itemColumn && r + 1 < g.rowCount() &&
           g.rows[static_cast<size_t>(r)].marks[static_cast<size_t>(c)] != Mark::None;
}

// Builds one workbook in memory and is used for a single write(). The library calls report through
// check(), which keeps the first error, so the layout code runs straight through and the outcome
// is judged once at the end. Formats belong to the workbook and go with it.
class Writer
{
public:
    Writer(const PayComparison& g, const QString& title, const QString& period)
        : g_(g), title_(title), period_(period)
    {
    }
    // Frees a workbook that write() gave up before closing. After a close attempt wb_ is already
    // null, since workbook_close releases the workbook itself, and a second free here would
    // corrupt memory.
    ~Writer()
    {
        if (wb_)
            lxw_workbook_free(wb_);
    }

    // Returns an empty string on success, otherwise the message for the user. The caller must pass
    // at least four columns, because the merges below address columns 0 to 3 as well as the last
    // one.
    QString write(const QString& file, const std::function<void(int)>& progress)
    {
        wb_ = workbook_new(QFile::encodeName(file).constData());
        if (!wb_ || !(ws_ = workbook_add_worksheet(wb_, nullptr)))
            return QStringLiteral("不能写入文件");
        const int n = g_.columnCount();
        const auto last = static_cast<lxw_col_t>(n - 1);

        // Row 1: the title across the columns; row 3: the month and the legend.
        lxw_format* title = format();
        format_set_align(title, LXW_ALIGN_CENTER);
        format_set_bold(title);
        lxw_format* right = format(9);
        format_set_align(right, LXW_ALIGN_RIGHT);
        check(worksheet_merge_range(ws_, 0, 0, 0, last, title_.toUtf8().constData(), title));
        check(worksheet_merge_range(ws_, 2, 0, 2, 1,
                                    (QStringLiteral(" 工资表年月: ") + period_).toUtf8().constData(), right));
        check(worksheet_merge_range(ws_, 2, 2, 2, 3, " 图例: ", right));
        // The legend starts in the fifth column, right after the two merged pairs 0-1 and 2-3, and
        // takes one cell per entry.
        lxw_col_t legendColumn = 4;
        for (const LegendEntry& entry : legend())
            check(worksheet_write_string(ws_, 2, legendColumn++, entry.caption.toUtf8().constData(),
                                         cellFormat(Cell::Legend, entry.mark)));

        // Row 4: the headings with their colours; the widths follow the grid's.
        for (int c = 0; c < n; ++c) {
            const CompareColumn& column = g_.columns[static_cast<size_t>(c)];
            // Turns the grid's twips into the character units of a sheet column: 1100 twips become
            // a width of 10.
            worksheet_set_column(ws_, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                                 column.widthTwips / 110.0, nullptr);
            check(worksheet_write_string(ws_, 3, static_cast<lxw_col_t>(c),
                                         column.heading.toUtf8().constData(),
                                         cellFormat(Cell::Heading, column.mark)));
        }
        // Then every row: texts as shown, the staff number as text (its leading zeros stay),
        // amounts as numbers.
        for (int r = 0; r < g_.rowCount(); ++r) {
            // Reports the row about to be written, counted from 1; an empty function means nobody
            // is listening.
            if (progress)
                progress(r + 1);
            // Sheet rows count from 0 and the headings occupy index 3, so grid row 0 lands on
            // index 4, the fifth row of the sheet.
            const auto row = static_cast<lxw_row_t>(r + 4);
            for (int c = 0; c < n; ++c) {
                const auto col = static_cast<lxw_col_t>(c);
                if (c < kFixedColumnCount) {
                    const QString text = g_.text(r, c);
                    lxw_format* f = cellFormat(Cell::Text, Mark::None);
                    // An empty text is still written as a blank cell, because the border is
                    // carried by the cell's format.
                    check(text.isEmpty()
                              ? worksheet_write_blank(ws_, row, col, f)
                              : worksheet_write_string(ws_, row, col, text.toUtf8().constData(), f));
                    continue;
                }
                lxw_format* f = cellFormat(Cell::Amount,
                                           filled(g_, r, c)
                                               ? g_.rows[static_cast<size_t>(r)].marks[static_cast<size_t>(c)]
                                               : Mark::None);
                // Amounts are stored without the fixed columns while marks cover every column,
                // hence the two different indexes: c = kFixedColumnCount reads amounts[0] but
                // marks[kFixedColumnCount].
                const std::optional<Money>& v =
                    g_.rows[static_cast<size_t>(r)].amounts[static_cast<size_t>(c - kFixedColumnCount)];
                // Going through the two-decimal text stores the same figure the cell shows, not
                // hidden further digits. A missing amount stays a bordered blank, distinct from
                // 0.00.
                check(v ? worksheet_write_number(ws_, row, col, v->toString(2).toDouble(), f)
                        : worksheet_write_blank(ws_, row, col, f));
            }
        }
        // Leaving before the close keeps wb_ set, so the destructor frees the workbook and no
        // sheet content is saved.
        if (!error_.isEmpty())
            return error_;
        // Ownership is dropped before the close, as workbook_close frees the workbook even when it
        // fails. The package is put together on disk only in that call, so the file can be
        // examined only after it.
        lxw_workbook* wb = wb_;
        wb_ = nullptr;
        if (workbook_close(wb) != LXW_NO_ERROR || !output::xlsx::partsComplete(file))
            return QStringLiteral("不能写入文件");
        return {};
    }

private:
    enum class Cell { Legend, Heading, Text, Amount };

    // A size of 0 keeps the library's default font size, which the title uses. Needs wb_ to be
    // set.
    lxw_format* format(double size = 0)
    {
        lxw_format* f = workbook_add_format(wb_);
        format_set_font_name(f, kFont);
        if (size > 0)
            format_set_font_size(f, size);
        return f;
    }
    // One format per kind of cell and fill, made on first use.
    lxw_format* cellFormat(Cell kind, Mark fill)
    {
        // Kind and mark share one integer key: Amount (3) with a mark of value 2 gives 3 * 16 + 2
        // = 50. Keys stay distinct as long as mark values are below 16.
        const int key = static_cast<int>(kind) * 16 + static_cast<int>(fill);
        if (lxw_format* f = formats_.value(key))
            return f;
        lxw_format* f = format(9);
        switch (kind) {
        case Cell::Legend:
            format_set_align(f, LXW_ALIGN_CENTER);
            format_set_bg_color(f, markRgb(fill));
            break;
        case Cell::Heading:
            format_set_align(f, LXW_ALIGN_CENTER);
            format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
            format_set_text_wrap(f);
            format_set_border(f, LXW_BORDER_THIN);
            format_set_bg_color(f, markRgb(fill));
            break;
        case Cell::Text:
            format_set_border(f, LXW_BORDER_THIN);
            format_set_num_format_index(f, 49); // text: a staff number keeps its leading zeros
            break;
        case Cell::Amount:
            format_set_border(f, LXW_BORDER_THIN);
            format_set_align(f, LXW_ALIGN_RIGHT);
            format_set_num_format(f, "#0.00");
            // Unmarked amounts get no background at all, whereas legend and heading cells take
            // whatever colour markRgb gives for their mark.
            if (fill != Mark::None)
                format_set_bg_color(f, markRgb(fill));
            break;
        }
        formats_.insert(key, f);
        return f;
    }
    // Later errors do not replace the first, which is the one nearest the cause; writing goes on
    // and write() returns the text after the last row.
    void check(lxw_error e)
    {
        if (e != LXW_NO_ERROR && error_.isEmpty())
            error_ = QStringLiteral("写入工作簿失败（%1）").arg(QString::fromUtf8(lxw_strerror(e)));
    }

    // Held by reference, so the grid must outlive the writer.
    const PayComparison& g_;
    QString title_, period_;
    lxw_workbook* wb_ = nullptr;
    lxw_worksheet* ws_ = nullptr;
    QHash<int, lxw_format*> formats_;
    QString error_;
};

} // namespace

// Replaces the ending of the file name, or adds one: "D:/out/pay.xls" and "D:/out/pay" both give
// "D:/out/pay.xlsx". Only the part after the last "/" is searched for a dot, so dots in folder
// names survive. Without a slash lastIndexOf gives -1 and the whole text counts as the name.
QString comparisonWorkbookPath(const QString& chosen)
{
    const qsizetype slash = chosen.lastIndexOf(QLatin1Char('/'));
    QString file = chosen.mid(slash + 1);
    if (const qsizetype dot = file.lastIndexOf(QLatin1Char('.')); dot >= 0)
        file.truncate(dot);
    return chosen.left(slash + 1) + file + QStringLiteral(".xlsx");
}

// Returns an empty string once the workbook stands at its place, otherwise the message to show.
// The checks run from cheap to costly, and no cell is written until the target has passed them
// all.
QString writeComparisonWorkbook(const QString& target, const PayComparison& grid, const QString& title,
                                const QString& currentPeriod, const std::function<void(int)>& progress)
{
    if (grid.columnCount() < 9)
        return QStringLiteral("没有可以导出的比较结果");
    QString refusal;
    // The path may differ from the target asked for, so everything below uses the returned one; an
    // empty path means refused, with the reason in refusal.
    const QString path = shell::fileToWrite(target, &refusal);
    if (path.isEmpty())
        return refusal;
    const QFileInfo fi(path);
    if (!QFileInfo(fi.absolutePath()).isDir())
        return QStringLiteral("找不到文件夹：%1").arg(nativePath(fi.absolutePath()));
    // A folder or other non-file of that name is refused here, before any work is spent on the
    // workbook.
    const bool exists = fi.exists();
    if (exists && !fi.isFile())
        return QStringLiteral("不是文件：%1").arg(nativePath(path));

    // The workbook is made whole beside the user's file and then takes its place in one step,
    // so a failure leaves no file, and an existing one as it was.
    FileReplacement result(path);
    if (!result.open())
        return QStringLiteral("不能在文件夹中写入文件：%1").arg(nativePath(fi.absolutePath()));
    if (QString err = Writer(grid, title, currentPeriod).write(result.path(), progress); !err.isEmpty())
        return err;
    // Only a failure at the final placing names the user's path; any other kind gets the general
    // message.
    if (!result.commit())
        return result.failure() == FileReplacement::Failure::Place
                   ? QStringLiteral("不能保存文件：%1").arg(nativePath(path))
                   : QStringLiteral("不能写入文件");
    return {};
}

} // namespace q::reports::paycompare
