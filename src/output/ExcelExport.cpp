#include "output/ExcelExport.h"

#include "core/FileReplacement.h"
#include "output/XlsxPackage.h"
#include "shell/FileToWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QTemporaryDir>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <xlsxwriter.h>

namespace q::output {

namespace {

const char* const kSheetFont = "宋体";
// Excel holds at most this many cell formats in a workbook.
constexpr int kMaxCellFormats = 64000 - 16;
const QString kInitialSheet = QStringLiteral("Sheet1");

QString diskFullText()
{
    return QStringLiteral("不能写入文件，磁盘空间可能不足");
}

QString describe(lxw_error e, const QString& sheetName)
{
    switch (e) {
    case LXW_ERROR_SHEETNAME_LENGTH_EXCEEDED:
        return QStringLiteral("工作表名称不能超过31个字符");
    case LXW_ERROR_INVALID_SHEETNAME_CHARACTER:
        return QStringLiteral("工作表名称不能含有这些字符：[ ] : * ? / \\");
    case LXW_ERROR_SHEETNAME_START_END_APOSTROPHE:
        return QStringLiteral("工作表名称不能以单引号开头或结尾");
    case LXW_ERROR_SHEETNAME_ALREADY_USED:
        return QStringLiteral("工作簿中已有同名的工作表：%1").arg(sheetName);
    case LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED:
        return QStringLiteral("单元格的文字超过了32767个字符");
    case LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE:
        return QStringLiteral("超出了工作表的范围");
    case LXW_ERROR_CREATING_XLSX_FILE:
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE:
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
        return QStringLiteral("不能写入文件");
    default:
        return QStringLiteral("写入工作簿失败（%1）").arg(QString::fromUtf8(lxw_strerror(e)));
    }
}

// A new workbook's sheet: added after an empty first sheet "Sheet1" when `withInitialSheet`
// (a workbook of its own), else alone (a sheet to be put into the user's workbook). Null, with
// *err set, when the name or the workbook cannot take it.
lxw_worksheet* addSheet(lxw_workbook* wb, const QString& sheetName, bool withInitialSheet, int firstFormat,
                        QString* err)
{
    if (!wb) {
        *err = QStringLiteral("不能写入文件");
        return nullptr;
    }
    const QByteArray name = sheetName.toUtf8();
    lxw_error e = workbook_validate_sheet_name(wb, name.constData());
    if (e == LXW_NO_ERROR && withInitialSheet && sheetName != kInitialSheet &&
        !workbook_add_worksheet(wb, kInitialSheet.toUtf8().constData()))
        e = LXW_ERROR_PARAMETER_VALIDATION;
    if (e == LXW_NO_ERROR)
        e = workbook_validate_sheet_name(wb, name.constData());
    lxw_worksheet* ws = e == LXW_NO_ERROR ? workbook_add_worksheet(wb, name.constData()) : nullptr;
    if (!ws) {
        *err = describe(e == LXW_NO_ERROR ? LXW_ERROR_PARAMETER_VALIDATION : e, sheetName);
        return nullptr;
    }
    worksheet_activate(ws);
    if (firstFormat > kMaxCellFormats) {
        *err = QStringLiteral("工作簿中的单元格格式太多，不能再添加工作表");
        return nullptr;
    }
    return ws;
}

// Formats that hold the indices below `firstFormat`, so that the sheet's own formats follow
// the styles of the workbook it goes into.
void addPlaceholderFormats(lxw_workbook* wb, int firstFormat)
{
    for (int i = 1; i < firstFormat; ++i) {
        // Distinct, or they would share one index.
        lxw_format* f = workbook_add_format(wb);
        format_set_num_format_index(f, static_cast<uint8_t>(i % 256));
        format_set_indent(f, static_cast<uint8_t>(i / 256));
        lxw_format_get_xf_index(f);
    }
}

// Closes the workbook (and releases it) and checks that all of it reached the file.
QString closeWorkbook(lxw_workbook*& workbook, lxw_worksheet* ws, const QString& path,
                      const QString& sheetName)
{
    // The rows of a constant-memory sheet wait in a temporary file whose write errors the library
    // does not check: a full disk there would cut the sheet short unseen.
    if (FILE* rows = ws->optimize_tmpfile; rows && (std::fflush(rows) != 0 || std::ferror(rows)))
        return diskFullText();
    lxw_workbook* wb = workbook;
    workbook = nullptr;
    if (lxw_error e = workbook_close(wb); e != LXW_NO_ERROR)
        return describe(e, sheetName);
    // Nor does it check the temporary files it assembles the parts in.
    if (!xlsx::partsComplete(path))
        return diskFullText();
    return {};
}

// A cell value as Excel compares values: a number, a text, or nothing.
struct CellValue
{
    enum Kind { Empty, Number, Text } kind = Empty;
    double number = 0;
    QString text;

    static CellValue of(const QString& s, bool numberColumn)
    {
        CellValue v;
        if (s.isEmpty())
            return v;
        if (numberColumn && exportNumber(s, &v.number)) {
            v.kind = Number;
            return v;
        }
        v.kind = Text;
        v.text = s;
        return v;
    }
    bool operator==(const CellValue& o) const
    {
        return kind == o.kind && (kind == Empty || (kind == Number ? number == o.number : text == o.text));
    }
};

struct Merge
{
    int row1, col1, row2, col2;
};

// The heading merge of two heading rows (sheet rows 4 and 5, here 3 and 4 from 0): equal
// neighbours in the first heading row merge across, and a column whose two heading cells are
// equal merges down. Emptied cells are cleared in `first` and `second`.
std::vector<Merge> headingMerges(std::vector<CellValue>& first, std::vector<CellValue>& second)
{
    std::vector<Merge> out;
    const int k = static_cast<int>(first.size());
    int i = 0;
    while (i < k) {
        const int start = i;
        int last = -1;
        for (int j = i + 1; j < k && first[j] == first[i]; ++j)
            last = j;
        if (last >= 0) {
            for (int c = last; c > start; --c)
                first[c] = CellValue{};
            out.push_back({3, start, 3, last});
            i = last;
        }
        if (first[i] == second[i]) {
            second[i] = CellValue{};
            if (last < 0) {
                out.push_back({3, i, 4, i});
            } else {
                // The run's last column lies inside the run's merged block: the block grows
                // down only when every second-row cell under it is empty.
                bool allEmpty = true;
                for (int c = start; c <= last; ++c)
                    allEmpty = allEmpty && second[c].kind == CellValue::Empty;
                if (allEmpty)
                    out.back().row2 = 4;
            }
        }
        ++i;
    }
    return out;
}

class Writer
{
public:
    Writer(const ExportTarget& t, const ExportTable& table) : t_(t), table_(table) {}
    ~Writer()
    {
        if (wb_)
            lxw_workbook_free(wb_);
    }

    // `firstFormat`: the index the sheet's first cell format is to get, so that the sheet fits
    // the styles of the workbook it goes into (the indices below it are placeholders).
    QString write(const QString& path, bool withInitialSheet, int firstFormat = 0)
    {
        const bool twoHeadings = table_.fixedRows == 2 && table_.rows >= 2;
        lxw_workbook_options options{};
        // Rows go to disk as they are finished: memory stays flat whatever the number of rows.
        options.constant_memory = 1;
        const QByteArray file = QFile::encodeName(path);
        wb_ = workbook_new_opt(file.constData(), &options);
        QString err;
        if (!(ws_ = addSheet(wb_, t_.sheetName, withInitialSheet, firstFormat, &err)))
            return err;
        if (!makeFormats(firstFormat))
            return QStringLiteral("写入工作簿失败");
        if (err = writeCells(twoHeadings); !err.isEmpty())
            return err;
        return closeWorkbook(wb_, ws_, path, t_.sheetName);
    }

private:
    lxw_format* format(double size, lxw_format_alignments h, bool vertical, bool border,
                       const char* numFormat)
    {
        lxw_format* f = workbook_add_format(wb_);
        format_set_font_name(f, kSheetFont);
        format_set_font_size(f, size);
        if (h != LXW_ALIGN_NONE)
            format_set_align(f, h);
        if (vertical)
            format_set_align(f, LXW_ALIGN_VERTICAL_DISTRIBUTED);
        if (border)
            format_set_border(f, LXW_BORDER_THIN);
        if (numFormat && QByteArray(numFormat) == kExportTextFormat)
            format_set_num_format_index(f, 49); // the built-in text format "@"
        else if (numFormat)
            format_set_num_format(f, numFormat);
        return f;
    }

    // Rows 1 to 4 are aligned as whole rows (vertical alignment 5 of the sheet: distributed);
    // the block from row 4 on has borders, size 10.5 and the number format of its column.
    // Cell formats get their indices in the order they are first used: placeholders take the
    // indices below `firstFormat`, then the sheet's own formats follow. False when they do not
    // land from there on.
    bool makeFormats(int firstFormat)
    {
        addPlaceholderFormats(wb_, firstFormat);
        title_ = format(18, LXW_ALIGN_CENTER, true, false, nullptr);
        subtitle_ = format(12, LXW_ALIGN_CENTER, true, false, nullptr);
        date_ = format(10, LXW_ALIGN_RIGHT, true, false, nullptr);
        headingRow_ = format(11, LXW_ALIGN_CENTER, true, false, nullptr);
        for (int n = 0; n < 2; ++n) {
            const char* code = n ? kExportNumberFormat : kExportTextFormat;
            heading_[n] = format(10.5, LXW_ALIGN_CENTER, true, true, code);
            body_[n] = format(10.5, LXW_ALIGN_NONE, false, true, code);
        }
        bool ok = true;
        for (lxw_format* f :
             {title_, subtitle_, date_, headingRow_, heading_[0], heading_[1], body_[0], body_[1]})
            ok = ok && lxw_format_get_xf_index(f) >= std::max(firstFormat, 1);
        return ok;
    }

    bool numberColumn(int j) const { return table_.columns[static_cast<size_t>(j)].alignment >= 6; }
    lxw_format* cellFormat(int sourceRow, int j) const
    {
        return (sourceRow == 0 ? heading_ : body_)[numberColumn(j)];
    }

    lxw_error writeValue(int sheetRow, int j, const CellValue& v, lxw_format* f)
    {
        const auto row = static_cast<lxw_row_t>(sheetRow);
        const auto col = static_cast<lxw_col_t>(j);
        switch (v.kind) {
        case CellValue::Number:
            return worksheet_write_number(ws_, row, col, v.number, f);
        case CellValue::Text:
            return worksheet_write_string(ws_, row, col, v.text.toUtf8().constData(), f);
        case CellValue::Empty:
            break;
        }
        return worksheet_write_blank(ws_, row, col, f);
    }

    // A heading's trailing blanks only make room for it in the grid; the sheet gets its words.
    QString cellText(int r, int j) const
    {
        QString s = table_.text(r, j);
        if (r < table_.fixedRows) {
            qsizetype n = s.size();
            while (n > 0 && s.at(n - 1).isSpace())
                --n;
            s.truncate(n);
        }
        return s;
    }

    lxw_error headingLine(int row, const QString& text, lxw_format* f, int k)
    {
        worksheet_set_row(ws_, static_cast<lxw_row_t>(row), LXW_DEF_ROW_HEIGHT, f);
        const QByteArray utf8 = text.toUtf8();
        if (k > 1)
            return worksheet_merge_range(ws_, static_cast<lxw_row_t>(row), 0, static_cast<lxw_row_t>(row),
                                         static_cast<lxw_col_t>(k - 1), utf8.constData(), f);
        return worksheet_write_string(ws_, static_cast<lxw_row_t>(row), 0, utf8.constData(), f);
    }

    QString writeCells(bool twoHeadings)
    {
        const int k = static_cast<int>(table_.columns.size());
        for (int j = 0; j < k; ++j) {
            // Widths are in characters: twips / 100. A column of width 0 is hidden, as in Excel.
            const double width = table_.columns[static_cast<size_t>(j)].widthTwips / 100.0;
            lxw_row_col_options hidden{};
            hidden.hidden = width <= 0 ? 1 : 0;
            worksheet_set_column_opt(ws_, static_cast<lxw_col_t>(j), static_cast<lxw_col_t>(j), width,
                                     nullptr, &hidden);
        }
        lxw_error e = headingLine(0, t_.title, title_, k);
        if (e == LXW_NO_ERROR)
            e = headingLine(1, t_.subtitle, subtitle_, k);
        if (e == LXW_NO_ERROR)
            e = headingLine(2, exportDateText(t_.date), date_, k);
        if (e != LXW_NO_ERROR)
            return describe(e, t_.sheetName);

        std::vector<CellValue> first, second;
        std::vector<Merge> merges;
        if (twoHeadings) {
            for (int j = 0; j < k; ++j) {
                first.push_back(CellValue::of(cellText(0, j), numberColumn(j)));
                second.push_back(CellValue::of(cellText(1, j), numberColumn(j)));
            }
            merges = headingMerges(first, second);
        }
        for (int r = 0; r < table_.rows; ++r) {
            const int sheetRow = r + 3;
            if (r == 0)
                worksheet_set_row(ws_, 3, LXW_DEF_ROW_HEIGHT, headingRow_);
            const bool heading = twoHeadings && r < 2;
            for (int j = 0; j < k; ++j) {
                const CellValue v = heading ? (r == 0 ? first : second)[static_cast<size_t>(j)]
                                            : CellValue::of(cellText(r, j), numberColumn(j));
                if ((e = writeValue(sheetRow, j, v, cellFormat(r, j))) != LXW_NO_ERROR)
                    return describe(e, t_.sheetName);
            }
            if (!heading)
                continue;
            // A row goes to disk when a later one is begun, so a merge is declared while the
            // row it ends in is the one being written. merge_range fills the block with the
            // first cell's format and value (its writes into a finished row are dropped); the
            // current row's cells get their own back.
            for (const Merge& m : merges) {
                if (m.row2 != sheetRow)
                    continue;
                e = worksheet_merge_range(ws_, static_cast<lxw_row_t>(m.row1), static_cast<lxw_col_t>(m.col1),
                                          static_cast<lxw_row_t>(m.row2), static_cast<lxw_col_t>(m.col2), "",
                                          cellFormat(m.row1 - 3, m.col1));
                for (int c = m.col1; c <= m.col2 && e == LXW_NO_ERROR; ++c)
                    e = writeValue(sheetRow, c, (r == 0 ? first : second)[static_cast<size_t>(c)],
                                   cellFormat(r, c));
                if (e != LXW_NO_ERROR)
                    return describe(e, t_.sheetName);
            }
        }
        return {};
    }

    const ExportTarget& t_;
    const ExportTable& table_;
    lxw_workbook* wb_ = nullptr;
    lxw_worksheet* ws_ = nullptr;
    lxw_format* title_ = nullptr;
    lxw_format* subtitle_ = nullptr;
    lxw_format* date_ = nullptr;
    lxw_format* headingRow_ = nullptr;
    lxw_format* heading_[2] = {nullptr, nullptr};
    lxw_format* body_[2] = {nullptr, nullptr};
};

// Writes a SheetLayout: cells, merged blocks and column widths, in any order.
class CellWriter
{
public:
    explicit CellWriter(const SheetLayout& l) : l_(l) {}
    ~CellWriter()
    {
        if (wb_)
            lxw_workbook_free(wb_);
    }

    QString write(const QString& path, bool withInitialSheet, int firstFormat = 0)
    {
        const QByteArray file = QFile::encodeName(path);
        wb_ = workbook_new(file.constData());
        QString err;
        if (!(ws_ = addSheet(wb_, l_.sheetName, withInitialSheet, firstFormat, &err)))
            return err;
        addPlaceholderFormats(wb_, firstFormat);
        for (const SheetStyle& s : l_.styles) {
            lxw_format* f = workbook_add_format(wb_);
            const QByteArray font = s.font.toUtf8();
            format_set_font_name(f, font.constData());
            format_set_font_size(f, s.size);
            static const lxw_format_alignments horizontal[] = {LXW_ALIGN_NONE, LXW_ALIGN_LEFT,
                                                               LXW_ALIGN_CENTER, LXW_ALIGN_RIGHT};
            if (s.horizontal != SheetStyle::General)
                format_set_align(f, horizontal[s.horizontal]);
            if (s.verticalCenter)
                format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
            if (s.border)
                format_set_border(f, LXW_BORDER_THIN);
            if (s.bold)
                format_set_bold(f);
            if (s.fill >= 0) {
                format_set_pattern(f, LXW_PATTERN_SOLID);
                format_set_bg_color(f, static_cast<lxw_color_t>(s.fill));
            }
            if (s.numberFormat == QLatin1String(kExportTextFormat))
                format_set_num_format_index(f, 49); // the built-in text format "@"
            else if (!s.numberFormat.isEmpty())
                format_set_num_format(f, s.numberFormat.toUtf8().constData());
            if (lxw_format_get_xf_index(f) < std::max(firstFormat, 1))
                return QStringLiteral("写入工作簿失败");
            formats_.push_back(f);
        }
        for (const auto& [col, width] : l_.columnWidths)
            worksheet_set_column(ws_, static_cast<lxw_col_t>(col), static_cast<lxw_col_t>(col), width,
                                 nullptr);
        // A merge fills its block with blanks of the first cell's style; the cells written after
        // it take their places.
        QHash<std::pair<int, int>, int> styleAt;
        for (const SheetCell& c : l_.cells)
            styleAt.insert({c.row, c.col}, c.style);
        for (const SheetRange& m : l_.merges) {
            lxw_format* f = format(styleAt.value({m.row1, m.col1}, -1));
            if (lxw_error e = worksheet_merge_range(
                    ws_, static_cast<lxw_row_t>(m.row1), static_cast<lxw_col_t>(m.col1),
                    static_cast<lxw_row_t>(m.row2), static_cast<lxw_col_t>(m.col2), "", f);
                e != LXW_NO_ERROR)
                return describe(e, l_.sheetName);
        }
        for (const SheetCell& c : l_.cells)
            if (lxw_error e = writeCell(c); e != LXW_NO_ERROR)
                return describe(e, l_.sheetName);
        return closeWorkbook(wb_, ws_, path, l_.sheetName);
    }

private:
    lxw_format* format(int style) const
    {
        return style >= 0 && static_cast<size_t>(style) < formats_.size()
                   ? formats_[static_cast<size_t>(style)]
                   : nullptr;
    }
    lxw_error writeCell(const SheetCell& c)
    {
        const auto row = static_cast<lxw_row_t>(c.row);
        const auto col = static_cast<lxw_col_t>(c.col);
        lxw_format* f = format(c.style);
        switch (c.value.typeId()) {
        case QMetaType::QString:
            return worksheet_write_string(ws_, row, col, c.value.toString().toUtf8().constData(), f);
        case QMetaType::Double:
            return worksheet_write_number(ws_, row, col, c.value.toDouble(), f);
        case QMetaType::QDate: {
            const QDate d = c.value.toDate();
            lxw_datetime when{d.year(), d.month(), d.day(), 0, 0, 0};
            return worksheet_write_datetime(ws_, row, col, &when, f);
        }
        default:
            return worksheet_write_blank(ws_, row, col, f);
        }
    }

    const SheetLayout& l_;
    lxw_workbook* wb_ = nullptr;
    lxw_worksheet* ws_ = nullptr;
    std::vector<lxw_format*> formats_;
};

QString nativePath(const QString& p)
{
    return QDir::toNativeSeparators(p);
}

// The failure of a commit in the user's words, with its cause.
QString commitFailure(const FileReplacement& f, const QString& targetPath)
{
    return (f.failure() == FileReplacement::Failure::Place
                ? QStringLiteral("不能保存文件：%1").arg(nativePath(targetPath))
                : QStringLiteral("不能写入文件")) +
           QStringLiteral("（%1）").arg(shell::systemErrorText(f.error()));
}

// The failure to begin the file beside the target: the folder's, or the name's or the disk's.
QString openFailure(const FileReplacement& f, const QString& dir, const QString& targetPath)
{
    if (f.error() == EACCES || f.error() == EPERM)
        return QStringLiteral("不能在文件夹中写入文件：%1").arg(nativePath(dir));
    return QStringLiteral("不能写入文件：%1（%2）").arg(nativePath(targetPath), shell::systemErrorText(f.error()));
}

} // namespace

QString RangeNom(int col, int row)
{
    if (col < 0 || col >= kMaxExportColumns)
        return {};
    QString name;
    if (col >= 26)
        name += QChar(u'A' + (col / 26 - 1));
    name += QChar(u'A' + col % 26);
    return name + QString::number(row);
}

QString exportDateText(const QDate& date)
{
    return QStringLiteral("打印日期：") + date.toString(QStringLiteral("yyyy年MM月dd日"));
}

// Read by hand rather than by a regular expression: an export tries every cell of a number
// column, and matching a pattern cost a third of the whole export. The form is: blanks
// (space, tab, line feed, vertical tab, form feed, carriage return), an optional sign, digits
// (either plain or in groups of three after a first group of one to three, joined by commas)
// with an optional point and fraction, or a point and at least one digit; then an optional
// exponent and blanks.
bool exportNumber(const QString& text, double* value)
{
    const QChar* s = text.constData();
    const qsizetype size = text.size();
    auto blank = [](QChar c) {
        return c == QLatin1Char(' ') || (c.unicode() >= 0x09 && c.unicode() <= 0x0d);
    };
    auto digit = [](QChar c) { return c.unicode() >= '0' && c.unicode() <= '9'; };
    qsizetype i = 0;
    while (i < size && blank(s[i]))
        ++i;
    // The number as the C locale reads it: sign, mantissa without its commas, exponent.
    char plain[64];
    int length = 0;
    bool tooLong = false;
    auto keep = [&](QChar c) {
        if (length < static_cast<int>(sizeof plain))
            plain[length++] = static_cast<char>(c.unicode());
        else
            tooLong = true;
    };
    if (i < size && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
        keep(s[i++]);
    // Significant digits: from the first non-zero one to the last non-zero one.
    int significant = 0, pendingZeros = 0;
    bool seenNonZero = false;
    auto count = [&](QChar c) {
        if (c != QLatin1Char('0')) {
            significant += (seenNonZero ? pendingZeros : 0) + 1;
            pendingZeros = 0;
            seenNonZero = true;
        } else if (seenNonZero) {
            ++pendingZeros;
        }
    };
    auto digits = [&] {
        qsizetype n = 0;
        while (i < size && digit(s[i])) {
            count(s[i]);
            keep(s[i++]);
            ++n;
        }
        return n;
    };
    const qsizetype whole = digits();
    if (whole > 0) {
        if (whole <= 3 && i < size && s[i] == QLatin1Char(',')) {
            while (i < size && s[i] == QLatin1Char(',')) {
                ++i;
                if (digits() != 3)
                    return false;
            }
        }
        if (i < size && s[i] == QLatin1Char('.')) {
            keep(s[i++]);
            digits();
        }
    } else {
        if (i >= size || s[i] != QLatin1Char('.'))
            return false;
        keep(s[i++]);
        if (digits() == 0)
            return false;
    }
    bool exponent = false;
    if (i < size && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E'))) {
        exponent = true;
        keep(s[i++]);
        if (i < size && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
            keep(s[i++]);
        qsizetype n = 0;
        while (i < size && digit(s[i])) {
            keep(s[i++]);
            ++n;
        }
        if (n == 0)
            return false;
    }
    while (i < size && blank(s[i]))
        ++i;
    if (i != size || significant > 15)
        return false;
    // Without an exponent and within 64 characters the value is far inside the range of
    // doubles, where both readings round correctly to the same one; anything else is read
    // by the locale.
    const char* begin = plain[0] == '+' ? plain + 1 : plain;
    double v = 0;
    if (!exponent && !tooLong) {
        const auto [end, error] = std::from_chars(begin, plain + length, v);
        if (error != std::errc() || end != plain + length)
            return false;
    } else {
        bool ok = false;
        QString number = text.trimmed();
        number.remove(QLatin1Char(','));
        v = QLocale::c().toDouble(number, &ok);
        if (!ok)
            return false;
    }
    *value = v;
    return true;
}

QString exportWorkbookPath(const QString& typed)
{
    const QFileInfo fi(typed);
    const QString suffix = fi.suffix();
    if (suffix.compare(QLatin1String("xls"), Qt::CaseInsensitive) == 0)
        return typed.left(typed.size() - suffix.size()) + QStringLiteral("xlsx");
    if (suffix.isEmpty() && !fi.fileName().isEmpty() && !fi.exists())
        return typed + QStringLiteral(".xlsx");
    return typed;
}

namespace {

// Writes a sheet into the workbook at targetPath through `write` (which writes a workbook file:
// with the initial sheet of a new workbook or not, its cell formats from the index given on):
// a new workbook, or the sheet put into the user's workbook, which is only ever replaced by a
// complete new file.
using SheetFileWriter = std::function<QString(const QString& file, bool withInitialSheet, int firstFormat)>;
QString placeWorksheet(const QString& targetPath, const QString& sheetName, const SheetFileWriter& write)
{
    // Through a symbolic link the workbook is the file it points to; the link stays.
    QString refusal;
    const QString path = shell::fileToWrite(targetPath, &refusal);
    if (path.isEmpty())
        return refusal;
    const QFileInfo fi(path);
    const QString dir = fi.absolutePath();
    if (!QFileInfo(dir).isDir())
        return QStringLiteral("找不到文件夹：%1").arg(nativePath(dir));
    const bool exists = fi.exists();
    int cellFormats = 0;
    if (exists) {
        QString err = xlsx::notWorkbookText();
        if (fi.isFile())
            cellFormats = xlsx::cellFormatCount(path, &err);
        if (!fi.isFile() || cellFormats < 0)
            return err == xlsx::notWorkbookText() ? err + QStringLiteral("：") + nativePath(targetPath) : err;
        if (!fi.isWritable())
            return QStringLiteral("文件是只读的：%1").arg(nativePath(targetPath));
    }

    // The result is written beside the user's file and takes its place only when complete.
    FileReplacement result(path);
    if (!result.open())
        return openFailure(result, dir, targetPath);

    if (!exists) {
        if (QString err = write(result.path(), true, 0); !err.isEmpty())
            return err;
        return result.commit() ? QString() : commitFailure(result, targetPath);
    }

    QTemporaryDir work;
    if (!work.isValid())
        return QStringLiteral("不能写入临时文件");
    const QString sheetFile = work.filePath(QStringLiteral("sheet.xlsx"));
    // The sheet's cell formats are numbered to follow the workbook's own, so that it goes in
    // as it was written.
    if (QString err = write(sheetFile, false, cellFormats); !err.isEmpty())
        return err;
    if (QString err = xlsx::putWorksheet(path, sheetFile, sheetName, result.path(), cellFormats); !err.isEmpty())
        return err;
    return result.commit() ? QString() : commitFailure(result, targetPath);
}

} // namespace

QString writeGridWorksheet(const ExportTarget& t, const ExportTable& table)
{
    const int k = static_cast<int>(table.columns.size());
    if (k == 0)
        return QStringLiteral("没有选择要输出的列");
    if (RangeNom(k - 1, 4).isEmpty())
        return QStringLiteral("输出的列太多，最多只能输出%1列").arg(kMaxExportColumns);
    if (t.sheetName.isEmpty())
        return QStringLiteral("工作表名称不能为空");
    if (table.rows + 3 > LXW_ROW_MAX)
        return QStringLiteral("行数超过了工作表的最大行数");

    return placeWorksheet(t.path, t.sheetName, [&](const QString& file, bool initial, int firstFormat) {
        return Writer(t, table).write(file, initial, firstFormat);
    });
}

QString writeCellWorksheet(const SheetLayout& layout)
{
    if (layout.sheetName.isEmpty())
        return QStringLiteral("工作表名称不能为空");
    return placeWorksheet(layout.path, layout.sheetName,
                          [&](const QString& file, bool initial, int firstFormat) {
                              return CellWriter(layout).write(file, initial, firstFormat);
                          });
}

} // namespace q::output
