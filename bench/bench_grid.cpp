// Filling a large grid the way the windows do: Redraw off, Rows grown row by row, every cell
// set through TextMatrix, Redraw on. The goal is well under a second for 15,000 x 20.

#include "ui/Dressing.h"
#include "ui/FlexGrid.h"
#include "ui/WindowHelpers.h"

#include "BenchMain.h"
#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 15000;
constexpr int kCols = 20;

// Leaves the grid with kRows + 1 rows, since row 0 holds the column captions and the data runs
// from row 1 to row kRows.
void fill(q::FlexGrid& g)
{
    g.setRedraw(false);
    g.setCols(kCols);
    g.setRows(1);
    for (int c = 0; c < kCols; ++c) {
        g.setTextMatrix(0, c, QStringLiteral("列%1").arg(c));
        g.setColWidth(c, 1200);
    }
    for (int r = 1; r <= kRows; ++r) {
        // Row r exists only once the count is r + 1, so the grid grows before the row is written;
        // the last pass, r = 15000, makes it 15,001 rows.
        g.setRows(r + 1);
        g.setRowData(r, r);
        for (int c = 0; c < kCols; ++c)
            g.setTextMatrix(r, c, QString::number(r * kCols + c));
    }
    g.setRedraw(true);
}

void BM_FillGridRedrawOff(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto* g = new q::FlexGrid;
        g->resize(800, 600);
        g->show();
        QApplication::processEvents();
        state.ResumeTiming();
        fill(*g);
        QApplication::processEvents(); // the first paint of the filled grid
        state.PauseTiming();
        // Destroyed while the timer is paused, so teardown stays out of the result.
        delete g;
        state.ResumeTiming();
    }
    // Counts data cells only, 15,000 x 20 = 300,000 per iteration; the 20 caption cells are left
    // out.
    state.SetItemsProcessed(state.iterations() * kRows * kCols);
}
BENCHMARK(BM_FillGridRedrawOff)->Unit(benchmark::kMillisecond);

void BM_FillFitAndStripeGrid(benchmark::State& state)
{
    QWidget form;
    for (auto _ : state) {
        state.PauseTiming();
        auto* g = new q::FlexGrid(&form);
        g->resize(800, 600);
        form.show();
        QApplication::processEvents();
        state.ResumeTiming();
        fill(*g);
        q::AutoFitAndStripe(g, &form);
        QApplication::processEvents();
        state.PauseTiming();
        // Deleting the child also takes it off the form, which lives on to parent the next
        // iteration's grid.
        delete g;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FillFitAndStripeGrid)->Unit(benchmark::kMillisecond);

void BM_AutoFitFilledGrid(benchmark::State& state)
{
    QWidget form;
    // Declared after its parent so that it is destroyed first; in the other order the form would
    // delete a stack object.
    q::FlexGrid g(&form);
    fill(g);
    for (auto _ : state)
        q::AutoFitColumns(&g, &form);
}
BENCHMARK(BM_AutoFitFilledGrid)->Unit(benchmark::kMillisecond);

void BM_StripeFilledGrid(benchmark::State& state)
{
    QWidget form;
    auto* g = new q::FlexGrid(&form);
    g->resize(800, 600);
    form.show();
    fill(*g);
    // Handles the events left by showing and filling, so the first timed pass does not pay for
    // them.
    QApplication::processEvents();
    for (auto _ : state) {
        q::StripeGridRows(g);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_StripeFilledGrid)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return runBenchmarks(argc, argv);
}
