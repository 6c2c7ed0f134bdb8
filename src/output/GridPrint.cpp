/*
 * Prints a grid page by page, with a heading, bordered cells, merged runs of equal text and a
 * footer. PrintGrid measures first, works out the rows per page, then draws everything through a
 * PrinterCanvas, which converts the caller's scale units to device pixels and starts the print job
 * only at the first drawing call. A print to a file goes to a replacement file that takes the
 * chosen file's place in endDoc, once the document is complete. Failures in the canvas are thrown
 * as PrintError, and a run that is abandoned or fails in the printer makes the shared program
 * printer be replaced by a fresh one.
 */
#include "output/GridPrint.h"
#include "shell/FileToWrite.h"

#include "ui/FlexGrid.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPrinter>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <vector>

namespace q::output {

namespace {

const QString kHeadingFont = QStringLiteral("宋体");
constexpr double kHeadingSize = 16;
// Gap between a cell's border and its text, in the scale unit.
constexpr double kCellPadding = 45;

// A font set by pixel size reports no positive point size, so pixels are converted at 96 per inch:
// 12 px gives 9 points. With neither size set, 9 is used.
double gridFontSize(const QFont& f)
{
    if (f.pointSizeF() > 0)
        return f.pointSizeF();
    return f.pixelSize() > 0 ? f.pixelSize() * 72.0 / 96.0 : 9.0;
}

// The width is measured with the canvas's current font, so the font has to be set before the call.
void printCentred(PrinterCanvas& p, const QString& text, double y)
{
    p.currentX = (p.scaleWidth() - p.textWidth(text)) / 2;
    p.currentY = y;
    p.print(text);
}

// The printer gives no words of its own when it cannot start; what the clerk can act on is
// whether a printer is there at all, and for a file target why the file cannot be written.
// Without an installed printer Qt falls back to a PDF target that names no file.
bool printsToFile(const QPrinter& printer)
{
    return printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
}

bool hasTarget(const QPrinter& printer)
{
    return !printer.printerName().isEmpty() || printsToFile(printer);
}

QString whyPrintingCannotStart(const QPrinter& printer)
{
    const QString name = printer.printerName();
    const QString file = printer.outputFileName();
    if (!hasTarget(printer))
        return QStringLiteral("没有安装打印机");
    if (printer.outputFormat() == QPrinter::PdfFormat && !file.isEmpty()) {
        // Opening for append leaves an existing file's content alone but creates a file that was
        // not there, hence the removal below. The probe serves only to get the system's reason;
        // when it succeeds, the message goes without one.
        QFile probe(file);
        const bool existed = probe.exists();
        if (!probe.open(QIODevice::Append))
            return QStringLiteral("不能写入文件%1（%2）").arg(file, probe.errorString());
        probe.close();
        if (!existed)
            probe.remove();
        return QStringLiteral("不能写入文件%1").arg(file);
    }
    return QStringLiteral("打印机%1不可用").arg(name);
}

// Whether the file ends as a complete PDF does: its last bytes hold the end-of-file mark.
bool endsAsPdf(const QString& path)
{
    QFile f(path);
    // Five bytes is the length of the mark itself, so a shorter file cannot hold it.
    if (!f.open(QIODevice::ReadOnly) || f.size() < 5)
        return false;
    f.seek(std::max<qint64>(0, f.size() - 32));
    return f.readAll().contains("%%EOF");
}

PrintFileChooser& printFileChooser()
{
    // Empty until setPrintFileChooser stores a chooser; while it is empty PrintGrid falls back to
    // the file dialog.
    static PrintFileChooser chooser;
    return chooser;
}

QString chooseWithDialog(const QString& proposed)
{
    QString chosen = QFileDialog::getSaveFileName(QApplication::activeWindow(), QStringLiteral("打印到文件"),
                                                  proposed, QStringLiteral("PDF 文件 (*.pdf)"));
    // Only a name without any suffix gets ".pdf". A cancelled dialog gives an empty text, which
    // must stay empty because PrintGrid takes it as the cancel.
    if (!chosen.isEmpty() && QFileInfo(chosen).suffix().isEmpty())
        chosen += QStringLiteral(".pdf");
    return chosen;
}

} // namespace

void setPrintFileChooser(PrintFileChooser chooser)
{
    printFileChooser() = std::move(chooser);
}

// Proposes the title as file name in the folder of the last file. Characters that file systems
// refuse become underscores, so "a/b:c" gives "a_b_c.pdf" and a slash in a title cannot turn into
// a folder; a blank title gets a fixed name.
QString proposedPrintFile(const QString& lastFile, const QString& title)
{
    QString name = title.trimmed();
    for (const QChar c : QStringLiteral("/\\:*?\"<>|"))
        name.replace(c, QLatin1Char('_'));
    if (name.isEmpty())
        name = QStringLiteral("打印");
    return QFileInfo(lastFile).dir().filePath(name + QStringLiteral(".pdf"));
}

namespace {

// Lives until the process ends: destroying it after the application object, whose print
// support it uses, is not safe.
QPrinter*& programPrinter()
{
    // Handed out as a reference to the pointer, so that renewProgramPrinter can put another
    // printer in its place.
    static QPrinter* printer = new QPrinter(QPrinter::HighResolution);
    return printer;
}

// Qt's PDF writer, which every print to a file and every print through CUPS goes through, keeps
// a failed write for good: every later document of that printer comes out empty. After a run
// that failed, the program's printer is replaced by a fresh one with the same settings.
void renewProgramPrinter(const QPrinter& failed)
{
    // A canvas may also draw on a printer of the caller's own; that one is left as it is.
    if (&failed != programPrinter())
        return;
    auto* fresh = new QPrinter(QPrinter::HighResolution);
    // A native target is identified by its printer name, any other by its output format.
    if (failed.outputFormat() == QPrinter::NativeFormat)
        fresh->setPrinterName(failed.printerName());
    else
        fresh->setOutputFormat(failed.outputFormat());
    fresh->setOutputFileName(failed.outputFileName());
    fresh->setPageLayout(failed.pageLayout());
    fresh->setFullPage(failed.fullPage());
    fresh->setCopyCount(failed.copyCount());
    fresh->setCollateCopies(failed.collateCopies());
    fresh->setColorMode(failed.colorMode());
    fresh->setDuplex(failed.duplex());
    fresh->setPageOrder(failed.pageOrder());
    fresh->setPaperSource(failed.paperSource());
    fresh->setFontEmbeddingEnabled(failed.fontEmbeddingEnabled());
    fresh->setPdfVersion(failed.pdfVersion());
    fresh->setDocName(failed.docName());
    fresh->setCreator(failed.creator());
    fresh->setPrintRange(failed.printRange());
    // fromPage() is 0 when no page range was set, and then there is nothing to carry over.
    if (failed.fromPage() > 0)
        fresh->setFromTo(failed.fromPage(), failed.toPage());
    // The failed printer is kept, not destroyed: the canvas of the failed run still refers to it,
    // and so may whoever took it for that run.
    programPrinter() = fresh;
}

} // namespace

// After a failed or aborted run this gives a different object than before, so callers should ask
// again for each run and not keep the reference; a kept one still points to the failed printer.
QPrinter& ProgramPrinter()
{
    return *programPrinter();
}

// ---------------------------------------------------------------- canvas

PrinterCanvas::PrinterCanvas(QPrinter& printer, FileMode mode) : printer_(printer), fileMode_(mode)
{
    // Only a default font is set here. Measuring and changing the scale start no print job, which
    // lets PrintGrid return after its measurements without having printed anything.
    font_.setFamily(kHeadingFont);
    font_.setPointSizeF(9);
}

// Covers a run left without endDoc, for instance when an exception passes through PrintGrid: the
// job is cancelled and the printer gets its file name back.
PrinterCanvas::~PrinterCanvas()
{
    if (painter_.isActive())
        abort();
}

// currentX and currentY are not converted, so a position set before the change means another place
// after it.
void PrinterCanvas::setScaleMode(int mode)
{
    mode_ = mode;
}

double PrinterCanvas::unitsPerInchX() const
{
    switch (mode_) {
    case printScalePoints:
        return 72;
    case printScalePixels:
        return printer_.resolution();
    case printScaleCharacters:
        return 12;
    case printScaleInches:
        return 1;
    case printScaleMillimeters:
        return 25.4;
    case printScaleCentimeters:
        return 2.54;
    default:
        // Twips, 1440 to the inch, also for mode values not listed above.
        return 1440;
    }
}

double PrinterCanvas::unitsPerInchY() const
{
    // The character scale is the one with different units by direction: 12 to the inch across, 6
    // lines to the inch down.
    return mode_ == printScaleCharacters ? 6 : unitsPerInchX();
}

double PrinterCanvas::toDeviceX(double x) const
{
    // At 600 dots per inch, 720 twips give 720 * 600 / 1440 = 300 pixels.
    return x * printer_.resolution() / unitsPerInchX();
}

double PrinterCanvas::toDeviceY(double y) const
{
    return y * printer_.resolution() / unitsPerInchY();
}

// Width of the printable area, not of the paper, in scale units: 4800 pixels at 600 dots per inch
// are 11520 twips.
double PrinterCanvas::scaleWidth() const
{
    return printer_.pageLayout().paintRectPixels(printer_.resolution()).width() * unitsPerInchX() /
           printer_.resolution();
}

double PrinterCanvas::scaleHeight() const
{
    return printer_.pageLayout().paintRectPixels(printer_.resolution()).height() * unitsPerInchY() /
           printer_.resolution();
}

void PrinterCanvas::setFontName(const QString& name)
{
    font_.setFamily(name);
}

void PrinterCanvas::setFontSize(double points)
{
    // Qt refuses point sizes of zero or less, so those become the canvas's default of 9.
    font_.setPointSizeF(points > 0 ? points : 9);
}

void PrinterCanvas::setFontBold(bool bold)
{
    font_.setBold(bold);
}

double PrinterCanvas::textWidth(const QString& text) const
{
    // Metrics are taken for the printer and not the screen, so measured widths match what print
    // draws.
    return QFontMetricsF(font_, &printer_).horizontalAdvance(text) * unitsPerInchX() / printer_.resolution();
}

double PrinterCanvas::textHeight() const
{
    return QFontMetricsF(font_, &printer_).height() * unitsPerInchY() / printer_.resolution();
}

// Starts the job on first use: check for a target, redirect a file target to its replacement file,
// begin painting, set the pen. If a step fails, the printer's file name is as it was before and
// the painter stays inactive, so a later drawing call tries again from the start.
QPainter& PrinterCanvas::painter()
{
    if (!painter_.isActive()) {
        // Without a printer nothing is begun: a PDF target without a file would stay busy
        // after its failed start and refuse every later setting of the program's printer.
        if (!hasTarget(printer_))
            throw PrintError(QStringLiteral("不能开始打印：%1").arg(whyPrintingCannotStart(printer_)).toStdString());
        if (printsToFile(printer_)) {
            // Through a link the document goes to the file it points to; the link stays.
            const QString chosen = printer_.outputFileName();
            QString refusal;
            const QString path = shell::fileToWrite(chosen, &refusal);
            if (path.isEmpty())
                throw PrintError(QStringLiteral("不能开始打印：%1").arg(refusal).toStdString());
            file_ = std::make_unique<FileReplacement>(path, fileMode_);
            if (!file_->open()) {
                // The error has to be read before reset() destroys the object that holds it.
                const int error = file_->error();
                file_.reset();
                throw PrintError(QStringLiteral("不能开始打印：不能写入文件%1（%2）")
                                     .arg(chosen, shell::systemErrorText(error))
                                     .toStdString());
            }
            // From here until restoreTarget the printer names the replacement file, so the user's
            // choice is kept here for messages and for putting back.
            target_ = chosen;
            printer_.setOutputFileName(file_->path());
        }
        if (!painter_.begin(&printer_)) {
            // Must come before the message is built: whyPrintingCannotStart reads the printer's
            // file name and would otherwise name the replacement file.
            restoreTarget();
            throw PrintError(QStringLiteral("不能开始打印：%1").arg(whyPrintingCannotStart(printer_)).toStdString());
        }
        // Width 0 is a cosmetic pen, one device pixel wide whatever the resolution.
        painter_.setPen(QPen(Qt::black, 0));
    }
    return painter_;
}

void PrinterCanvas::restoreTarget()
{
    // Without a replacement file the printer's name was never changed, so repeated calls do
    // nothing.
    if (!file_)
        return;
    printer_.setOutputFileName(target_);
    file_.reset();
}

void PrinterCanvas::print(const QString& text)
{
    QPainter& p = painter();
    p.setFont(font_);
    const QFontMetricsF fm(font_, &printer_);
    // currentY is the top of the line while drawText wants the baseline, hence the added ascent.
    // Afterwards the position is the start of the next line, so a caller that wants several texts
    // on one line sets currentX and currentY again before each.
    p.drawText(QPointF(toDeviceX(currentX), toDeviceY(currentY) + fm.ascent()), text);
    currentX = 0;
    currentY += textHeight();
}

void PrinterCanvas::line(double x1, double y1, double x2, double y2)
{
    painter().drawLine(QLineF(toDeviceX(x1), toDeviceY(y1), toDeviceX(x2), toDeviceY(y2)));
}

void PrinterCanvas::newPage()
{
    // Begins the job if nothing has been drawn yet; a page can only be added to a running one.
    painter();
    if (!printer_.newPage() || printer_.printerState() == QPrinter::Error) {
        endFailed();
        throw PrintError("打印机不能开始新的一页");
    }
}

// The order matters: the painter ends first so that the document is written out, then the
// printer's state and the file's end are checked, and only then does the replacement take the
// user's file's place. When nothing was drawn there is no job and the call does nothing.
void PrinterCanvas::endDoc()
{
    if (!painter_.isActive())
        return;
    const bool ok = painter_.end() && printer_.printerState() != QPrinter::Error;
    if (!ok) {
        endFailed();
        throw PrintError("打印失败");
    }
    if (!file_)
        return;
    // The PDF writer does not report a write that fell short (a full disk): a document that does
    // not end as every PDF ends never takes the user's file's place.
    if (!endsAsPdf(file_->path())) {
        endFailed();
        throw PrintError(
            QStringLiteral("打印失败：不能写入文件%1（%2）").arg(target_, shell::systemErrorText(ENOSPC)).toStdString());
    }
    // Result and error are fetched before restoreTarget, which destroys file_. A failure here
    // concerns the file and not the printer, so the program's printer is not renewed.
    const bool placed = file_->commit();
    const int error = file_->error();
    restoreTarget();
    if (!placed)
        throw PrintError(
            QStringLiteral("打印失败：不能写入文件%1（%2）").arg(target_, shell::systemErrorText(error)).toStdString());
}

void PrinterCanvas::endFailed()
{
    // newPage arrives here with the painter still active, and abort() then does the whole cleanup.
    // After endDoc has ended the painter, abort() would return at once, so the same two steps are
    // done directly.
    if (painter_.isActive()) {
        abort();
        return;
    }
    restoreTarget();
    renewProgramPrinter(printer_);
}

void PrinterCanvas::abort()
{
    if (!painter_.isActive())
        return;
    // The printer is told to cancel before the painter ends, since ending first would complete the
    // job.
    const bool aborted = printer_.abort();
    painter_.end();
    // A file target cannot take the cancel back: the incomplete document is removed, and the
    // user's file stays as it was.
    if (!aborted && !file_ && printer_.outputFormat() == QPrinter::PdfFormat && !printer_.outputFileName().isEmpty())
        QFile::remove(printer_.outputFileName());
    // The user's file name has to be back before the renewal, which copies the name to the fresh
    // printer.
    restoreTarget();
    renewProgramPrinter(printer_);
}

// ---------------------------------------------------------------- header and footer

QString PrintHeadingLine()
{
    return QStringLiteral("Quillon人力资源管理系统");
}

// Adds one and a half bold heading lines, one plain line and, with a subtitle, two lines in the
// grid's font. PrintGrid uses the sum only to find the rows per page; where the table starts comes
// from what PrintPageHeader returns. The canvas is left with another font than before.
double PrintHeaderHeight(PrinterCanvas& p, bool hasSubtitle, const QString& fontName, double fontSize)
{
    p.setFontName(kHeadingFont);
    p.setFontSize(kHeadingSize);
    p.setFontBold(true);
    double h = 1.5 * p.textHeight();
    p.setFontBold(false);
    h += p.textHeight();
    if (hasSubtitle) {
        p.setFontName(fontName);
        p.setFontSize(fontSize);
        h += 2 * p.textHeight();
    }
    return h;
}

double PrintFooterHeight(PrinterCanvas& p, bool signOff, const QString& fontName, double fontSize)
{
    p.setFontName(fontName);
    p.setFontSize(fontSize);
    // Allows two lines, or three with the sign-off; the fonts set here stay on the canvas.
    return (signOff ? 3 : 2) * p.textHeight();
}

// Draws the headings and grid row 0 and returns the y of that row's lower edge, from which the
// caller places the body rows. The canvas keeps the grid's font, not bold, which the cells and the
// footer rely on. The last leftOut columns are not drawn.
double PrintPageHeader(PrinterCanvas& p, const QString& title, const QString& subtitle,
                       const QString& fontName, double fontSize, FlexGrid* grid, int leftOut, double left)
{
    p.setFontSize(kHeadingSize);
    p.setFontName(kHeadingFont);
    p.setFontBold(true);
    const double hb = p.textHeight();
    printCentred(p, PrintHeadingLine(), 0);

    p.setFontBold(false);
    const double h16 = p.textHeight();
    const double y1 = hb + h16 / 2;
    printCentred(p, title, y1);
    const double y2 = y1 + 2 * h16;

    p.setFontSize(fontSize);
    p.setFontName(fontName);
    const double hg = p.textHeight();
    const double rh = grid->rowHeight(0);
    if (!subtitle.isEmpty())
        printCentred(p, subtitle, y2);
    // With heading lines of 400 and grid lines of 200, y1 is 600 and y2 is 1400; the table then
    // starts at 1600, or at 1800 with a subtitle.
    const double top = (subtitle.isEmpty() ? y2 : y2 + hg) + hg;

    const int printed = grid->cols() - leftOut;
    double x = left;
    for (int c = 0; c < printed; ++c) {
        const double w = grid->colWidth(c);
        // Each cell draws its top and left edge and the last column also the right one. The lower
        // edge comes from the top of the first body row, or from the footer's line when there is
        // none.
        p.line(x, top, x + w, top);
        if (c == printed - 1)
            p.line(x + w, top, x + w, top + rh);
        p.line(x, top, x, top + rh);
        const QString text = grid->textMatrix(0, c);
        p.currentX = x + (w - p.textWidth(text)) / 2;
        p.currentY = top + (rh - hg) / 2;
        p.print(text);
        x += w;
    }
    return top + rh;
}

void PrintPageFooter(PrinterCanvas& p, double tableWidth, double left, bool signOff, int page, int pages,
                     double y)
{
    // This line is the lower edge of the table's last row, so y must be exactly where the rows
    // end.
    p.line(left, y, left + tableWidth, y);

    const QString date =
        QStringLiteral("打印日期 ") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    p.currentX = left + tableWidth - p.textWidth(date);
    p.currentY = y + p.textHeight();
    p.print(date);

    if (signOff) {
        const QString sign = QStringLiteral("审核") + QString(16, QLatin1Char(' ')) + QStringLiteral("制单") +
                             QString(14, QLatin1Char(' '));
        // Dividing by 2.5 instead of 2 puts the text left of the centre: with a page of 10000 and
        // a text of 2000 it starts at 3200, not 4000.
        p.currentX = (p.scaleWidth() - p.textWidth(sign)) / 2.5;
        p.currentY = y + p.textHeight();
        p.print(sign);
    }

    const QString pageLine = QStringLiteral("第%1页 共%2页").arg(page).arg(pages);
    p.currentX = (p.scaleWidth() - p.textWidth(pageLine)) / 2;
    // Tied to the bottom of the page, not to y, so the page number stands at the same height on
    // short pages.
    p.currentY = p.scaleHeight() - p.textHeight();
    p.print(pageLine);
}

// ---------------------------------------------------------------- the grid

void PrintGrid(FlexGrid* grid, int scaleMode, const QString& title, const QString& subtitle, bool signOff,
               int leftOut)
{
    // The name is asked for before any drawing, because the canvas reads it when the job starts.
    // Cancelling leaves the printer's settings unchanged; a chosen name stays on the printer and
    // gives the next proposal its folder.
    if (printsToFile(ProgramPrinter())) {
        const QString proposed = proposedPrintFile(ProgramPrinter().outputFileName(), title);
        const QString chosen = printFileChooser() ? printFileChooser()(proposed) : chooseWithDialog(proposed);
        if (chosen.isEmpty())
            return;
        ProgramPrinter().setOutputFileName(chosen);
    }
    PrinterCanvas p(ProgramPrinter());
    p.setScaleMode(scaleMode);
    const double sh = p.scaleHeight();
    const double sw = p.scaleWidth();

    const int printed = grid->cols() - leftOut;
    std::vector<double> width;
    double tableWidth = 0;
    for (int c = 0; c < printed; ++c) {
        // Column widths and row heights go to the canvas unconverted, so scaleMode has to be the
        // unit the grid measures in.
        width.push_back(grid->colWidth(c));
        tableWidth += width.back();
    }
    // Negative when the table is wider than the page. If the user prints anyway, it runs over both
    // edges by the same amount.
    const double left = (sw - tableWidth) / 2;
    if (left < 0 &&
        Messages::ask(
            QStringLiteral("纸张宽度不够，请设置更宽的纸张或把纸张改成横向打印\n是否要修改打印设置？"), {},
            MsgIcon::None))
        return;

    const double rh = grid->rowHeight(0);
    const QString fontName = grid->font().family();
    const double fontSize = static_cast<float>(gridFontSize(grid->font()));
    const double headerHeight = PrintHeaderHeight(p, !subtitle.isEmpty(), fontName, fontSize);
    const double footerHeight = PrintFooterHeight(p, signOff, fontName, fontSize);
    // The two height functions change the canvas font, so the grid's font is set before hg is
    // measured.
    p.setFontName(fontName);
    p.setFontSize(fontSize);
    const double hg = p.textHeight();

    // Rows per page: a page holds rowsPerPage - 1 body rows (the halves of A and B go to the even neighbour).
    const long long a = std::llrint(sh - headerHeight - footerHeight - 4 * hg);
    const long long b = std::llrint(rh + 45);
    // The count includes the heading row. With a = 12100 and b = 345 it is 35, which leaves 34
    // body rows per page.
    const long long rowsPerPage = b > 0 ? a / b : 0;
    // Below 2 no body row fits, and the page count below would divide by zero.
    if (rowsPerPage < 2) {
        Messages::info(QStringLiteral("纸张高度不够，不能打印"));
        return;
    }
    const int n = grid->rows() - 1;
    // Rounds up: 70 rows at 34 per page give (70 + 33) / 34 = 3 pages, 68 rows give 2.
    const int pages = n <= 0 ? 1 : static_cast<int>((n + rowsPerPage - 2) / (rowsPerPage - 1));

    const int cols = grid->cols();
    // For each column, whether a run of equal texts is open and the page row it began in. Page
    // rows count from 1 below the heading, and r is the row being filled.
    std::vector<bool> pending(static_cast<size_t>(std::max(cols, 0)) + 1, false);
    std::vector<long long> runStart(pending.size(), 0);
    int page = 0;
    long long r = 0;
    double y0 = 0;

    if (n <= 0) {
        // No body rows: one page with the header and the footer.
        y0 = PrintPageHeader(p, title, subtitle, fontName, fontSize, grid, leftOut, left);
        PrintPageFooter(p, tableWidth, left, signOff, 1, 1, y0);
        p.endDoc();
        return;
    }

    for (int i = 1; i <= n; ++i) {
        // r reaches rowsPerPage when the page before is full; its footer and the page change were
        // done at the end of that row.
        if (i == 1 || r == rowsPerPage) {
            y0 = PrintPageHeader(p, title, subtitle, fontName, fontSize, grid, leftOut, left);
            ++page;
            r = 1;
            std::fill(pending.begin(), pending.end(), false);
        }
        double x = 0;
        for (int c = 0; c < printed; ++c) {
            const QString text = grid->textMatrix(i, c);
            const double w = width[static_cast<size_t>(c)];
            // Draws the block of page rows first..last of this column.
            auto block = [&](long long first, long long last) {
                const double bx = left + x;
                // With y0 = 2000 and rh = 300, rows 3 to 5 span from 2600 to 3500. No lower edge
                // is drawn: the next block's top or the footer's line closes it.
                const double top = y0 + rh * static_cast<double>(first - 1);
                const double bottom = y0 + rh * static_cast<double>(last);
                p.line(bx, top, bx + w, top);
                p.line(bx, top, bx, bottom);
                if (c == printed - 1)
                    p.line(bx + w, top, bx + w, bottom);
                p.currentY = top + (rh * static_cast<double>(last - first + 1) - hg) / 2;
                // Right-centred columns are set against the right border; every other alignment
                // prints from the left.
                p.currentX = grid->colAlignment(c) == flexAlignRightCenter
                                 ? bx + w - p.textWidth(text) - kCellPadding
                                 : bx + kCellPadding;
                p.print(text);
            };
            const auto k = static_cast<size_t>(c);
            if (!grid->mergeCol(c)) {
                block(r, r);
            } else if (i < n) {
                // A row is compared with the one after it, and a run is drawn only at its last
                // row: equal texts in page rows 3 to 5 open a run at 3 and draw block(3, 5) at row
                // 5. Empty texts never merge.
                const bool nextEqual = !text.isEmpty() && grid->textMatrix(i + 1, c) == text;
                if (nextEqual) {
                    if (!pending[k]) {
                        runStart[k] = r;
                        pending[k] = true;
                    }
                    // r + 1 equals rowsPerPage in the page's last row. What remains of the run
                    // starts anew on the next page, with its text printed again.
                    if (r + 1 >= rowsPerPage) { // the run is cut at the page end
                        block(runStart[k], r);
                        pending[k] = false;
                    }
                } else if (pending[k]) {
                    block(runStart[k], r);
                    pending[k] = false;
                } else {
                    block(r, r);
                }
            } else if (pending[k]) {
                // The grid's last row has no row after it to compare with, so it closes a run that
                // is still open.
                block(runStart[k], r);
                pending[k] = false;
            } else {
                block(r, r);
            }
            x += w;
        }
        ++r;
        if (r == rowsPerPage) {
            PrintPageFooter(p, tableWidth, left, signOff, page, pages, y0 + rh * static_cast<double>(r - 1));
            // Only when rows remain, or a full last page would be followed by an empty one.
            if (i < n)
                p.newPage();
        }
    }
    // A last page that was filled exactly already has its footer from the loop.
    if (r != rowsPerPage)
        PrintPageFooter(p, tableWidth, left, signOff, page, pages, y0 + rh * static_cast<double>(r - 1));
    p.endDoc();
    if (printed > 0) {
        // Reached only after a successful print: the grid's current cell becomes the last one
        // printed.
        grid->setRow(n);
        grid->setCol(printed - 1);
    }
}

} // namespace q::output
