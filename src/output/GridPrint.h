#pragma once
// Grid printing: any grid printed on the program's printer as a ruled, paginated table, every
// page with the standard header (heading line, title, optional subtitle, the grid's heading
// row) and footer (rule, print date, optional sign-off line, "第n页 共m页").

#include "core/FileReplacement.h"

#include <QFont>
#include <QPainter>
#include <QString>
#include <functional>
#include <memory>
#include <stdexcept>

class QPrinter;

namespace q {
class FlexGrid;
}

namespace q::output {

// The one printer of the program: all printing goes through it, and what is set on it (the
// paper orientation above all) holds for every later printout until it is set again. Take it
// anew for each use: a failed print run puts a fresh printer with the same settings in its place.
QPrinter& ProgramPrinter();

// A printer failure (what() is UTF-8 text for the user). The print run that met it has been cancelled.
class PrintError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Coordinate units of the printer canvas.
enum PrintScaleMode {
    printScaleUser = 0, // taken as twips
    printScaleTwips = 1,
    printScalePoints = 2,
    printScalePixels = 3,
    printScaleCharacters = 4,
    printScaleInches = 5,
    printScaleMillimeters = 6,
    printScaleCentimeters = 7,
};

// The printer as a drawing surface: coordinates in the scale unit from the top-left corner of
// the printable area, a current font and a current position at which print() writes a line of
// text. The document begins with the first drawing and is sent by endDoc(); a canvas that goes
// away before endDoc() cancels its document, so a failed run is never left open.
//
// Printed to a file, the document is written as every user file is (core/FileReplacement): beside
// the file, taking its place only when complete, so that a failure leaves the file the user had.
// `mode` is the file's mode: pay statements print to a file their owner alone may read.
class PrinterCanvas
{
public:
    explicit PrinterCanvas(QPrinter& printer, FileMode mode = FileMode::Usual);
    ~PrinterCanvas();
    PrinterCanvas(const PrinterCanvas&) = delete;
    PrinterCanvas& operator=(const PrinterCanvas&) = delete;

    void setScaleMode(int mode);
    int scaleMode() const { return mode_; }
    // The printable width and height in the scale unit.
    double scaleWidth() const;
    double scaleHeight() const;

    void setFontName(const QString& name);
    QString fontName() const { return font_.family(); }
    void setFontSize(double points);
    double fontSize() const { return font_.pointSizeF(); }
    void setFontBold(bool bold);
    bool fontBold() const { return font_.bold(); }
    double textWidth(const QString& text) const;
    // The height of one line of text in the current font.
    double textHeight() const;

    double currentX = 0;
    double currentY = 0;
    // Writes text with its top-left corner at the current position, then moves the position
    // to the left edge one line lower.
    void print(const QString& text);
    void line(double x1, double y1, double x2, double y2);
    void newPage();
    void endDoc();
    // Cancels the document begun so far; nothing of it is printed.
    void abort();
    bool begun() const { return painter_.isActive(); }

private:
    QPainter& painter();
    double unitsPerInchX() const;
    double unitsPerInchY() const;
    double toDeviceX(double x) const;
    double toDeviceY(double y) const;

    // Points the printer back at the user's file; the temporary goes with `file_` unless placed.
    void restoreTarget();
    // Ends a document that did not come out whole: the painter ended, the user's file as it was,
    // and a printer for the next run (see ProgramPrinter).
    void endFailed();

    QPrinter& printer_;
    FileMode fileMode_;
    std::unique_ptr<FileReplacement> file_; // while a document printed to a file is open
    QString target_;                        // the user's file, while the printer writes `file_`
    QPainter painter_;
    QFont font_;
    int mode_ = printScaleTwips;
};

// The constant heading line at the top of every printed page.
QString PrintHeadingLine();

// Estimated height of the page header: 1.5 heading-line heights, one title line, and two grid
// lines when there is a subtitle. Leaves the grid's font set when there is a subtitle.
double PrintHeaderHeight(PrinterCanvas& p, bool hasSubtitle, const QString& fontName, double fontSize);
// Estimated height of the page footer: two grid-font lines, three with the sign-off line.
double PrintFooterHeight(PrinterCanvas& p, bool signOff, const QString& fontName, double fontSize);
// Prints the header of a page and returns the y where the first body row starts. The table's
// left edge is `left`; the rightmost `leftOut` columns of the grid are not printed. Leaves the
// grid's font set, regular weight.
double PrintPageHeader(PrinterCanvas& p, const QString& title, const QString& subtitle,
                       const QString& fontName, double fontSize, FlexGrid* grid, int leftOut, double left);
// Prints the footer of a page under the table (y: bottom of the page's last body row) and the
// page line at the bottom of the printable height.
void PrintPageFooter(PrinterCanvas& p, double tableWidth, double left, bool signOff, int page, int pages,
                     double y);

// Where a print to a file goes. The program's printer keeps a file as its target once a print
// dialog chose one; a grid printed to it would silently write over that file, so each grid
// printed to a file asks anew. The chooser gets the file proposed (the last file's folder and
// the report's title) and returns the file to write, empty when the user cancels. The program
// asks with the save dialog; tests set their own chooser.
using PrintFileChooser = std::function<QString(const QString& proposed)>;
void setPrintFileChooser(PrintFileChooser chooser);
// The file proposed for a grid titled `title` printed while the printer's target is `lastFile`.
QString proposedPrintFile(const QString& lastFile, const QString& title);

// Prints the grid on the program's printer (see above). When the table is wider than the
// paper the user is asked whether to change the print settings instead (Yes prints nothing).
// When the printer's target is a file, the file is asked for first (none chosen prints nothing).
// Throws PrintError when the printer fails; the run is then cancelled.
void PrintGrid(FlexGrid* grid, int scaleMode, const QString& title, const QString& subtitle, bool signOff,
               int leftOut);

} // namespace q::output
