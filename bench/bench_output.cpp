// Spreadsheet export of a 15,000 x 20 grid through the export window (goal: under a second,
// with memory that does not grow with the rows, and within 1.5 times the floor: the same cells
// written by bare library calls), into a new workbook and into an existing one
// (goal: within 1.5 times the new workbook's time), with two heading rows at 15,000 and 60,000
// rows, and printing a 5,000-row grid to PDF on the program's printer.
//
// The counter extra_MB is how far the process's peak resident memory rose above its resident
// memory at the start of the run.

#include "output/GridPrint.h"
#include "output/ToExcelWindow.h"
#include "ui/Desktop.h"
#include "ui/FlexGrid.h"
#include "ui/Messages.h"

#include "BenchMain.h"
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPrinter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <fstream>
#include <memory>
#include <string>
#include <vector>
#include <xlsxwriter.h>

namespace {

constexpr int kExportRows = 15000;
constexpr int kExportCols = 20;
constexpr int kPrintRows = 5000;

// VmRSS or VmHWM of this process in kB.
long statusKb(const char* key)
{
    std::ifstream f("/proc/self/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind(key, 0) == 0)
            return std::stol(line.substr(std::string(key).size()));
    return 0;
}

// Starts a new peak of resident memory; returns the resident memory now.
long startPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
    return statusKb("VmRSS:");
}

std::unique_ptr<q::FlexGrid> makeGrid(int rows, int cols, int fixedRows = 1)
{
    auto g = std::make_unique<q::FlexGrid>();
    g->setRedraw(false);
    g->setCols(cols);
    g->setRows(rows + fixedRows);
    g->setFixedRows(fixedRows);
    g->setFixedCols(0);
    for (int c = 0; c < cols; ++c) {
        for (int h = 0; h < fixedRows; ++h)
            g->setTextMatrix(h, c, QStringLiteral("列%1").arg(c / (fixedRows == 2 ? 2 : 1)));
        g->setColWidth(c, 1200);
        g->setColAlignment(c, c % 2 ? q::flexAlignRightCenter : q::flexAlignLeftCenter);
    }
    for (int r = fixedRows; r < rows + fixedRows; ++r)
        for (int c = 0; c < cols; ++c)
            g->setTextMatrix(r, c,
                             c % 2 ? QString::number(r * 1.25, 'f', 2) : QStringLiteral("员工%1").arg(r));
    g->setRedraw(true);
    return g;
}

// One export through the window as the user runs it, without closing it.
void exportOnce(q::output::frmToExcel* w, q::FlexGrid* grid, const QString& path, const QString& sheet)
{
    w->Config(grid, sheet, QStringLiteral("员工工资明细表"));
    w->findChild<QLineEdit*>(QStringLiteral("Text1(0)"))->setText(path);
    w->findChild<QCheckBox*>(QStringLiteral("Check1"))->setChecked(false);
    if (!w->To_Execl(grid, QStringLiteral("员工工资明细表"), sheet))
        throw std::runtime_error(w->lastError().toStdString());
}

void runExport(benchmark::State& state, int fixedRows, bool intoExisting, int rows = kExportRows)
{
    QTemporaryDir dir;
    auto grid = makeGrid(rows, kExportCols, fixedRows);
    q::output::frmToExcel* w = q::output::frmToExcel::instance();
    w->setTag(QStringLiteral("考勤年月：2024年03月"));
    const QString path = dir.filePath(QStringLiteral("export.xlsx"));
    if (intoExisting)
        exportOnce(w, grid.get(), path, QStringLiteral("上月"));
    long extraKb = 0;
    for (auto _ : state) {
        if (!intoExisting) {
            state.PauseTiming();
            QFile::remove(path);
            state.ResumeTiming();
        }
        const long before = startPeak();
        exportOnce(w, grid.get(), path, QStringLiteral("明细"));
        extraKb = std::max(extraKb, statusKb("VmHWM:") - before);
    }
    state.counters["extra_MB"] = static_cast<double>(extraKb) / 1024.0;
    state.counters["file_MB"] = static_cast<double>(QFile(path).size()) / (1024.0 * 1024.0);
    state.SetItemsProcessed(state.iterations() * rows * kExportCols);
    w->close();
}

void BM_ExportGridNewWorkbook(benchmark::State& state)
{
    runExport(state, 1, false);
}
BENCHMARK(BM_ExportGridNewWorkbook)->Unit(benchmark::kMillisecond);

// The floor of the new workbook: the same cells, formats and column widths written by bare
// library calls, every value ready before the timing starts (numbers as numbers, texts in UTF-8).
void BM_ExportGridFloor(benchmark::State& state)
{
    QTemporaryDir dir;
    const std::string path = QFile::encodeName(dir.filePath(QStringLiteral("floor.xlsx"))).toStdString();
    struct Cell
    {
        double number = 0;
        std::string text;
    };
    std::vector<Cell> cells;
    cells.reserve(static_cast<size_t>((kExportRows + 1) * kExportCols));
    for (int r = 0; r <= kExportRows; ++r)
        for (int c = 0; c < kExportCols; ++c) {
            if (r == 0)
                cells.push_back({0, QStringLiteral("列%1").arg(c).toStdString()});
            else if (c % 2)
                cells.push_back({r * 1.25, {}});
            else
                cells.push_back({0, QStringLiteral("员工%1").arg(r).toStdString()});
        }
    const std::string title = "员工工资明细表", subtitle = "考勤年月：2024年03月",
                      date = "打印日期：2024年03月01日";
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(QFile::decodeName(path.c_str()));
        state.ResumeTiming();
        lxw_workbook_options options{};
        options.constant_memory = 1;
        lxw_workbook* wb = workbook_new_opt(path.c_str(), &options);
        workbook_add_worksheet(wb, "Sheet1");
        lxw_worksheet* ws = workbook_add_worksheet(wb, "明细");
        worksheet_activate(ws);
        auto format = [wb](double size, bool center, bool border, bool number) {
            lxw_format* f = workbook_add_format(wb);
            format_set_font_name(f, "宋体");
            format_set_font_size(f, size);
            if (center) {
                format_set_align(f, LXW_ALIGN_CENTER);
                format_set_align(f, LXW_ALIGN_VERTICAL_DISTRIBUTED);
            }
            if (border)
                format_set_border(f, LXW_BORDER_THIN);
            if (border && number)
                format_set_num_format(f, "0.00_ ");
            else if (border)
                format_set_num_format_index(f, 49);
            return f;
        };
        lxw_format* titleFormat = format(18, true, false, false);
        lxw_format* subtitleFormat = format(12, true, false, false);
        lxw_format* dateFormat = format(10, true, false, false);
        lxw_format* headingRow = format(11, true, false, false);
        lxw_format* heading[2] = {format(10.5, true, true, false), format(10.5, true, true, true)};
        lxw_format* body[2] = {format(10.5, false, true, false), format(10.5, false, true, true)};
        for (lxw_col_t c = 0; c < kExportCols; ++c)
            worksheet_set_column(ws, c, c, 12, nullptr);
        const lxw_col_t last = kExportCols - 1;
        worksheet_set_row(ws, 0, LXW_DEF_ROW_HEIGHT, titleFormat);
        worksheet_merge_range(ws, 0, 0, 0, last, title.c_str(), titleFormat);
        worksheet_set_row(ws, 1, LXW_DEF_ROW_HEIGHT, subtitleFormat);
        worksheet_merge_range(ws, 1, 0, 1, last, subtitle.c_str(), subtitleFormat);
        worksheet_set_row(ws, 2, LXW_DEF_ROW_HEIGHT, dateFormat);
        worksheet_merge_range(ws, 2, 0, 2, last, date.c_str(), dateFormat);
        worksheet_set_row(ws, 3, LXW_DEF_ROW_HEIGHT, headingRow);
        const Cell* cell = cells.data();
        for (int r = 0; r <= kExportRows; ++r)
            for (int c = 0; c < kExportCols; ++c, ++cell) {
                lxw_format* f = (r == 0 ? heading : body)[c % 2];
                const auto row = static_cast<lxw_row_t>(r + 3);
                if (r > 0 && c % 2)
                    worksheet_write_number(ws, row, static_cast<lxw_col_t>(c), cell->number, f);
                else
                    worksheet_write_string(ws, row, static_cast<lxw_col_t>(c), cell->text.c_str(), f);
            }
        if (workbook_close(wb) != LXW_NO_ERROR)
            throw std::runtime_error("the floor's workbook was not written");
    }
    state.SetItemsProcessed(state.iterations() * kExportRows * kExportCols);
}
BENCHMARK(BM_ExportGridFloor)->Unit(benchmark::kMillisecond);

// The sheet replaces its namesake in a workbook that also holds last month's export.
void BM_ExportGridIntoExistingWorkbook(benchmark::State& state)
{
    runExport(state, 1, true);
}
BENCHMARK(BM_ExportGridIntoExistingWorkbook)->Unit(benchmark::kMillisecond);

// Two heading rows merge across and down; the sheet still goes to disk row by row, so extra_MB
// stays the same from 15,000 to 60,000 rows.
void BM_ExportGridTwoHeadingRows(benchmark::State& state)
{
    runExport(state, 2, false, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_ExportGridTwoHeadingRows)->Arg(kExportRows)->Arg(4 * kExportRows)->Unit(benchmark::kMillisecond);

void BM_PrintGridToPdf(benchmark::State& state)
{
    QTemporaryDir dir;
    auto grid = makeGrid(kPrintRows, 6);
    grid->setMergeCol(0, true);
    grid->setFont(QFont(QStringLiteral("宋体"), 9));
    QPrinter& printer = q::output::ProgramPrinter();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("print.pdf")));
    printer.setPageSize(QPageSize(QPageSize::A4));
    // A print to a file asks for its file each time: the user's answer is the same file.
    const QString pdf = dir.filePath(QStringLiteral("print.pdf"));
    q::output::setPrintFileChooser([pdf](const QString&) { return pdf; });
    long extraKb = 0;
    for (auto _ : state) {
        const long before = startPeak();
        q::output::PrintGrid(grid.get(), q::output::printScaleTwips, QStringLiteral("员工工资福利一览表"),
                     QStringLiteral("2024年3月"), true, 0);
        extraKb = std::max(extraKb, statusKb("VmHWM:") - before);
    }
    q::output::setPrintFileChooser({});
    if (!QFile::exists(pdf))
        state.SkipWithError("nothing was printed");
    state.counters["extra_MB"] = static_cast<double>(extraKb) / 1024.0;
    state.SetItemsProcessed(state.iterations() * kPrintRows);
}
BENCHMARK(BM_PrintGridToPdf)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return runBenchmarks(argc, argv);
}
