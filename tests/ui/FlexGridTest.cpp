// The grid's MSFlexGrid behaviour: sizes counted with the fixed rows, twips, alignments,
// colours, merging, rows as items, Redraw, the fixed rows and columns that stay while the body
// scrolls, where a cell is shown, and the wheel rule.

#include "ui/FlexGrid.h"
#include "GridTestSupport.h"
#include "ui/Twips.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

using q::FlexGrid;

using ui_test::ShownGrid;
using ui_test::wheel;

TEST(FlexGrid, RowsAndColsCountTheFixedOnesAndTextMatrixChecksRange)
{
    FlexGrid g;
    EXPECT_EQ(g.rows(), 2);
    EXPECT_EQ(g.cols(), 2);
    EXPECT_EQ(g.fixedRows(), 1);
    EXPECT_EQ(g.fixedCols(), 1);
    g.setRows(4);
    g.setCols(3);
    g.setTextMatrix(0, 2, QStringLiteral("标题"));
    g.setTextMatrix(3, 2, QStringLiteral("末行"));
    EXPECT_EQ(g.textMatrix(0, 2), QStringLiteral("标题"));
    EXPECT_EQ(g.textMatrix(3, 2), QStringLiteral("末行"));
    EXPECT_EQ(g.flexModel()->rowCount(), 4);
    EXPECT_THROW(g.textMatrix(4, 0), std::out_of_range);
    EXPECT_THROW(g.setTextMatrix(0, 3, QString()), std::out_of_range);
    g.setRow(3);
    g.setRows(2); // the current row follows the shrinking grid
    EXPECT_EQ(g.row(), 1);
}

TEST(FlexGrid, WidthsAreTwipsZeroHidesAndTheySurviveRowsColsAndRedraw)
{
    FlexGrid g;
    g.setCols(4);
    g.setColWidth(1, 1500);
    g.setColWidth(2, 0);
    EXPECT_EQ(g.colWidth(1), 1500);
    EXPECT_EQ(g.columnWidth(1), 100);
    EXPECT_EQ(g.colWidth(2), 0);
    EXPECT_TRUE(g.isColumnHidden(2));
    g.setRows(40); // the usual fill: columns first, then rows
    g.setCols(5);
    EXPECT_EQ(g.columnWidth(1), 100);
    EXPECT_TRUE(g.isColumnHidden(2));
    g.setRedraw(false);
    g.setRows(1);
    g.setColWidth(4, 3000);
    g.setRowHeight(0, 450);
    g.setRows(30);
    g.setRowHeight(12, 600);
    g.setRedraw(true);
    EXPECT_EQ(g.columnWidth(1), 100);
    EXPECT_EQ(g.columnWidth(4), 200);
    EXPECT_TRUE(g.isColumnHidden(2));
    EXPECT_EQ(g.rowHeight(12), 600);
    EXPECT_EQ(g.QTableView::rowHeight(12), 40);
    EXPECT_EQ(g.rowHeight(0), 450);
    EXPECT_EQ(g.fixedRowsView()->rowHeight(0), 30);
    g.setColWidth(2, -1); // back to the default width
    EXPECT_FALSE(g.isColumnHidden(2));
    EXPECT_EQ(g.colWidth(2), 975);
}

TEST(FlexGrid, RowsGivenTheirHeightsWhileRedrawIsOffAreLaidOutAsRowsGivenThemOneByOne)
{
    // Two shown grids of 40 rows, most of them twice the default height and one hidden: one
    // gets its heights while it draws, the other while Redraw is off.
    ui_test::ShownGrid oneByOne(40), bulk(40);
    const auto heights = [](q::FlexGrid& g) {
        for (int r = 1; r < 40; ++r)
            g.setRowHeight(r, r == 7 ? 0 : 600);
    };
    heights(oneByOne.grid);
    bulk.grid.setRedraw(false);
    heights(bulk.grid);
    bulk.grid.setRedraw(true);
    QApplication::processEvents();
    EXPECT_EQ(bulk.grid.verticalScrollBar()->maximum(), oneByOne.grid.verticalScrollBar()->maximum());
    for (int r : {1, 5, 6, 8})
        EXPECT_EQ(bulk.grid.cellRect(r, 1), oneByOne.grid.cellRect(r, 1)) << r;
    EXPECT_TRUE(bulk.grid.cellRect(7, 1).isEmpty());
    bulk.grid.setTopRow(39);
    oneByOne.grid.setTopRow(39);
    EXPECT_EQ(bulk.grid.topRow(), oneByOne.grid.topRow());
    EXPECT_TRUE(bulk.grid.rowIsVisible(39));
}

TEST(FlexGrid, AlignmentsGeneralByTextAndFixedCellsByFixedAlignment)
{
    FlexGrid g;
    g.setRows(3);
    g.setCols(3);
    g.setTextMatrix(1, 1, QStringLiteral("123.5"));
    g.setTextMatrix(2, 1, QStringLiteral("张三"));
    g.setTextMatrix(0, 1, QStringLiteral("99"));
    auto align = [&](int r, int c) {
        return g.flexModel()->data(g.flexModel()->index(r, c), Qt::TextAlignmentRole).value<Qt::Alignment>();
    };
    EXPECT_EQ(g.colAlignment(1), q::flexAlignGeneral);
    EXPECT_TRUE(align(1, 1) & Qt::AlignRight);
    EXPECT_TRUE(align(2, 1) & Qt::AlignLeft);
    EXPECT_EQ(g.fixedAlignment(1), q::flexAlignLeftCenter);
    EXPECT_TRUE(align(0, 1) & Qt::AlignLeft); // a heading is not aligned as a number
    g.setFixedAlignment(1, q::flexAlignCenterCenter);
    EXPECT_EQ(align(0, 1), Qt::AlignHCenter | Qt::AlignVCenter);
    EXPECT_EQ(g.cellAlignment(0, 1), q::flexAlignCenterCenter);
    g.setColAlignment(2, q::flexAlignRightBottom);
    EXPECT_EQ(align(1, 2), Qt::AlignRight | Qt::AlignBottom);
    EXPECT_EQ(g.cellAlignment(1, 0), q::flexAlignLeftCenter); // fixed column
    g.setCellAlignment(2, 2, q::flexAlignLeftTop);
    EXPECT_EQ(align(2, 2), Qt::AlignLeft | Qt::AlignTop);
}

TEST(FlexGrid, CellColoursFallBackToGridColours)
{
    FlexGrid g;
    g.setRows(3);
    g.setCols(3);
    EXPECT_EQ(g.cellBackColor(0, 1), g.backColorFixed());
    EXPECT_EQ(g.cellBackColor(1, 0), g.backColorFixed());
    EXPECT_EQ(g.cellBackColor(1, 1), QColor(Qt::white));
    g.setCellBackColor(1, 1, QColor(1, 2, 3));
    g.setCellForeColor(1, 1, QColor(4, 5, 6));
    EXPECT_EQ(g.cellBackColor(1, 1), QColor(1, 2, 3));
    EXPECT_EQ(g.cellForeColor(1, 1), QColor(4, 5, 6));
    EXPECT_EQ(g.flexModel()->data(g.flexModel()->index(1, 1), Qt::BackgroundRole).value<QColor>(),
              QColor(1, 2, 3));
    g.setCellBackColor(1, 1, QColor());
    EXPECT_EQ(g.cellBackColor(1, 1), QColor(Qt::white));
    g.setRow(1);
    g.setCol(1);
    g.setRowSel(2);
    g.setColSel(2);
    g.setSelectionBackColor(QColor(9, 9, 9));
    EXPECT_EQ(g.cellBackColor(2, 2), QColor(9, 9, 9));
    EXPECT_EQ(g.cellBackColor(2, 0), g.backColorFixed());
}

// A row filled by takeRowTexts is as a row just added, whatever it held before; a run of its
// cells takes one background.
TEST(FlexGrid, ARowFilledFromItsTextsStartsAfreshAndARunOfCellsTakesOneColour)
{
    FlexGrid g;
    g.setRows(3);
    g.setCols(4);
    g.setTextMatrix(1, 0, QStringLiteral("旧"));
    g.setTextMatrix(1, 3, QStringLiteral("旧"));
    g.setCellBackColor(1, 3, QColor(1, 2, 3));
    g.setCellForeColor(1, 0, QColor(4, 5, 6));
    g.setRowData(1, 7);
    g.setRowHeight(1, 600);
    std::vector<QString> texts{QStringLiteral("甲"), QStringLiteral("乙")};
    g.takeRowTexts(1, 1, texts);
    EXPECT_EQ(g.rowTexts(1), (QStringList{"", "甲", "乙", ""}));
    EXPECT_EQ(g.cellBackColor(1, 3), QColor(Qt::white));
    EXPECT_EQ(g.cellForeColor(1, 0), QColor(Qt::black));
    EXPECT_EQ(g.rowData(1), 0);
    EXPECT_EQ(g.rowHeight(1), g.rowHeight(2));
    EXPECT_THROW(g.takeRowTexts(3, 0, texts), std::out_of_range);

    g.setRowBackColor(2, 1, 2, QColor(9, 9, 9));
    EXPECT_EQ(g.cellBackColor(2, 0), g.backColorFixed());
    EXPECT_EQ(g.cellBackColor(2, 1), QColor(9, 9, 9));
    EXPECT_EQ(g.cellBackColor(2, 2), QColor(9, 9, 9));
    EXPECT_EQ(g.cellBackColor(2, 3), QColor(Qt::white));
    g.setRowBackColor(2, 1, 2, QColor());
    EXPECT_EQ(g.cellBackColor(2, 2), QColor(Qt::white));
    EXPECT_THROW(g.setRowBackColor(2, 1, 4, QColor()), std::out_of_range);
}

TEST(FlexGrid, RowTextsSetFromAColumnLeaveTheCellsBeforeAndAfterAndTheColours)
{
    FlexGrid g;
    g.setRows(2);
    g.setCols(4);
    g.setTextMatrix(1, 0, QStringLiteral("序"));
    g.setTextMatrix(1, 3, QStringLiteral("旧"));
    g.setCellBackColor(1, 1, QColor(1, 2, 3));
    g.setRowTexts(1, 1, {QStringLiteral("甲")});
    EXPECT_EQ(g.rowTexts(1), (QStringList{"序", "甲", "", "旧"}));
    EXPECT_EQ(g.cellBackColor(1, 1), QColor(1, 2, 3));
    g.setRowTexts(1, 2, {QStringLiteral("乙"), QStringLiteral("丙"), QStringLiteral("过了最后一列")});
    EXPECT_EQ(g.rowTexts(1), (QStringList{"序", "甲", "乙", "丙"}));
    EXPECT_THROW(g.setRowTexts(2, 1, {QStringLiteral("甲")}), std::out_of_range);
    EXPECT_THROW(g.setRowTexts(1, -1, {QStringLiteral("甲")}), std::out_of_range);
}

TEST(FlexGrid, MergesEqualTextsInMergedRowsAndColumnsOnly)
{
    FlexGrid g;
    g.setCols(4);
    g.setRows(5);
    g.setRowTexts(
        0, {QStringLiteral("序号"), QStringLiteral("应发"), QStringLiteral("应发"), QStringLiteral("扣款")});
    g.setRowTexts(1, {QStringLiteral("序号"), QStringLiteral("甲"), QStringLiteral("甲"), QString()});
    g.setRowTexts(2, {QString(), QStringLiteral("甲"), QStringLiteral("乙"), QString()});
    g.setRowTexts(3, {QString(), QStringLiteral("甲"), QStringLiteral("乙"), QString()});
    g.setFixedCols(0);
    g.setMergeCells(q::FlexMerge::Free);
    g.setMergeRow(0, true);
    g.setMergeCol(0, true);
    g.setMergeCol(1, true);
    EXPECT_EQ(g.mergedRange(0, 2), QRect(1, 0, 2, 1));
    EXPECT_EQ(g.mergedRange(0, 3), QRect(3, 0, 1, 1));
    EXPECT_EQ(g.mergedRange(2, 1), QRect(1, 1, 1, 3)); // down column 1, rows 1 to 3
    EXPECT_EQ(g.mergedRange(1, 2), QRect(2, 1, 1, 1)); // row 1 is not a merged row
    EXPECT_EQ(g.mergedRange(1, 0), QRect(0, 1, 1, 1)); // heading and body never merge
    EXPECT_EQ(g.mergedRange(3, 3), QRect(3, 3, 1, 1)); // empty texts do not merge
    g.setTextMatrix(2, 1, QStringLiteral("丙"));       // a changed text splits the block
    EXPECT_EQ(g.mergedRange(1, 1), QRect(1, 1, 1, 1));
    EXPECT_EQ(g.mergedRange(3, 1), QRect(1, 3, 1, 1));
    g.setMergeCells(q::FlexMerge::Never);
    EXPECT_EQ(g.mergedRange(0, 2), QRect(2, 0, 1, 1));
}

TEST(FlexGrid, AddItemAndRemoveItemMoveRowsWithTheirData)
{
    FlexGrid g;
    g.setCols(3);
    g.setRows(1);
    g.addItem(QStringLiteral("1\t张三\t男"));
    g.addItem(QStringLiteral("2\t李四"));
    g.setRowData(1, 101);
    g.setRowData(2, 102);
    g.addItem(QStringLiteral("0\t王五\t女\t多余"), 1);
    ASSERT_EQ(g.rows(), 4);
    EXPECT_EQ(g.rowTexts(1),
              (QStringList{QStringLiteral("0"), QStringLiteral("王五"), QStringLiteral("女")}));
    EXPECT_EQ(g.textMatrix(3, 2), QString());
    EXPECT_EQ(g.rowData(2), 101);
    EXPECT_EQ(g.rowData(3), 102);
    g.removeItem(2);
    EXPECT_EQ(g.rows(), 3);
    EXPECT_EQ(g.textMatrix(2, 1), QStringLiteral("李四"));
    EXPECT_EQ(g.rowData(2), 102);
    EXPECT_THROW(g.removeItem(3), std::out_of_range);
}

TEST(FlexGrid, RedrawOffThenOnKeepsTextsFormatsAndPosition)
{
    ShownGrid s(60);
    FlexGrid& g = s.grid;
    g.setTopRow(20);
    g.setRow(25);
    g.setCol(2);
    ASSERT_EQ(g.topRow(), 20);
    g.setRedraw(false);
    for (int r = 1; r < 60; ++r)
        g.setTextMatrix(r, 2, QStringLiteral("行%1").arg(r));
    g.setCellBackColor(30, 2, QColor(7, 8, 9));
    g.setCellFontBold(31, 2, true);
    g.setRedraw(true);
    EXPECT_EQ(g.textMatrix(59, 2), QStringLiteral("行59"));
    EXPECT_EQ(g.cellBackColor(30, 2), QColor(7, 8, 9));
    EXPECT_TRUE(g.cellFontBold(31, 2));
    EXPECT_EQ(g.topRow(), 20);
    EXPECT_EQ(g.row(), 25);
    EXPECT_EQ(g.col(), 2);
    EXPECT_EQ(g.currentIndex(), g.flexModel()->index(25, 2));
    EXPECT_EQ(g.flexModel()->data(g.flexModel()->index(59, 2), Qt::DisplayRole).toString(),
              QStringLiteral("行59"));
}

TEST(FlexGrid, FixedRowsStayShownWhileTheBodyScrolls)
{
    ShownGrid s(100);
    FlexGrid& g = s.grid;
    g.setTextMatrix(0, 1, QStringLiteral("编号"));
    QTableView* fixed = g.fixedRowsView();
    EXPECT_TRUE(fixed->isVisible());
    EXPECT_EQ(fixed->height(), 20);
    EXPECT_EQ(g.topRow(), 1);
    g.setTopRow(50);
    QApplication::processEvents();
    EXPECT_EQ(g.topRow(), 50);
    EXPECT_TRUE(g.rowIsVisible(0));
    EXPECT_FALSE(g.rowIsVisible(49));
    EXPECT_EQ(fixed->rowAt(0), 0);
    EXPECT_EQ(fixed->indexAt(QPoint(fixed->columnViewportPosition(1) + 2, 5)).data().toString(),
              QStringLiteral("编号"));
    g.setFixedRows(0);
    EXPECT_FALSE(fixed->isVisible());
    EXPECT_FALSE(g.isRowHidden(0));
    EXPECT_TRUE(g.rowIsVisible(50) || g.topRow() != 50);
}

TEST(FlexGrid, FixedRowsFollowInsertsRemovalsAndHeights)
{
    ShownGrid s(30);
    FlexGrid& g = s.grid;
    g.setFixedRows(2);
    EXPECT_EQ(g.fixedRowsView()->height(), 40);
    EXPECT_EQ(g.topRow(), 2);
    g.addItem(QStringLiteral("x\t新"), 1); // a row inserted among the fixed rows
    EXPECT_TRUE(g.isRowHidden(0));
    EXPECT_TRUE(g.isRowHidden(1));
    EXPECT_FALSE(g.isRowHidden(2));
    EXPECT_EQ(g.textMatrix(2, 1), QStringLiteral("1"));
    g.removeItem(0);
    EXPECT_TRUE(g.isRowHidden(1));
    EXPECT_FALSE(g.isRowHidden(2));
    g.setRowHeight(1, 600);
    EXPECT_EQ(g.fixedRowsView()->height(), 60);
    g.setRowHeight(0, 0); // a hidden fixed row takes no room
    EXPECT_EQ(g.fixedRowsView()->height(), 40);
    EXPECT_FALSE(g.rowIsVisible(0));
    EXPECT_TRUE(g.rowIsVisible(1));
}

namespace {

// A sheet like the attendance sheet: one fixed row, 3 fixed columns (序, 工号, 姓名) of 60 px,
// then 31 day columns of 40 px; 20 px rows. Cell (r, c) reads "r,c".
struct Sheet
{
    FlexGrid grid;
    Sheet()
    {
        grid.setCols(34);
        grid.setRows(60);
        grid.setFixedCols(3);
        grid.setDefaultRowHeight(300);
        for (int c = 0; c < 34; ++c)
            grid.setColWidth(c, c < 3 ? 900 : 600);
        for (int r = 0; r < 60; ++r)
            for (int c = 0; c < 34; ++c)
                grid.setTextMatrix(r, c, QStringLiteral("%1,%2").arg(r).arg(c));
        grid.resize(500, 300);
        grid.show();
        QApplication::processEvents();
    }
    // The text shown at a point of the grid, whichever of its views lies there.
    QString textAt(QPoint inGrid)
    {
        QWidget* w = grid.childAt(inGrid);
        for (QTableView* v : {static_cast<QTableView*>(&grid), grid.fixedRowsView(), grid.fixedColsView(),
                              grid.fixedCornerView()})
            if (w == v->viewport())
                return v->indexAt(v->viewport()->mapFrom(&grid, inGrid)).data().toString();
        return {};
    }
    QPoint inGrid(const QRect& cell) const { return grid.viewport()->mapTo(&grid, cell.center()); }
};

} // namespace

TEST(FlexGrid, FixedColumnsStayInPlaceWhileTheBodyScrollsSideways)
{
    Sheet s;
    FlexGrid& g = s.grid;
    EXPECT_EQ(g.fixedColsView()->width(), 180);
    EXPECT_TRUE(g.fixedCornerView()->isVisible());
    const QRect name = g.cellRect(5, 2);
    ASSERT_FALSE(name.isEmpty());
    EXPECT_EQ(name, QRect(-60, 80, 59, 19)); // left of the body's viewport; less the grid line
    EXPECT_EQ(g.cellRect(5, 3).left(), 0);   // the first day starts the body
    g.horizontalScrollBar()->setValue(10);
    QApplication::processEvents();
    EXPECT_EQ(g.cellRect(5, 2), name);
    EXPECT_EQ(s.textAt(s.inGrid(name)), QStringLiteral("5,2"));
    EXPECT_EQ(s.textAt(s.inGrid(g.cellRect(0, 1))), QStringLiteral("0,1")); // the corner
    EXPECT_EQ(g.columnAt(0), 13); // the first column shown after the fixed ones
    EXPECT_EQ(g.cellRect(5, 13).left(), 0);
    EXPECT_TRUE(g.cellRect(5, 12).isEmpty()); // scrolled under the fixed columns
    EXPECT_TRUE(g.colIsVisible(2));
    EXPECT_FALSE(g.colIsVisible(12));
    // Down: the fixed columns go with the body's rows; the fixed row stays.
    g.setTopRow(30);
    QApplication::processEvents();
    EXPECT_EQ(g.cellRect(30, 2).top(), 0);
    EXPECT_EQ(g.cellRect(30, 2).top(), g.cellRect(30, 13).top());
    EXPECT_EQ(s.textAt(s.inGrid(g.cellRect(30, 0))), QStringLiteral("30,0"));
    EXPECT_TRUE(g.cellRect(5, 2).isEmpty());
    EXPECT_EQ(g.cellRect(0, 2), QRect(-60, -20, 59, 19));
}

TEST(FlexGrid, CellRectIsThePartInViewAndEmptyForCellsOutOfSight)
{
    Sheet s;
    FlexGrid& g = s.grid;
    const int right = g.viewport()->width();
    const int lastCol = g.columnAt(right - 1); // cut by the right edge
    ASSERT_GT(lastCol, 3);
    const QRect cut = g.cellRect(5, lastCol);
    EXPECT_EQ(cut.right(), right - 1);
    EXPECT_LT(cut.width(), 40);
    EXPECT_TRUE(g.cellRect(5, lastCol + 1).isEmpty());
    EXPECT_TRUE(g.cellRect(59, 5).isEmpty()); // below the view
    EXPECT_TRUE(g.cellRect(60, 5).isEmpty()); // no such row
    EXPECT_TRUE(g.cellRect(5, -1).isEmpty());
    g.setColWidth(4, 0);
    EXPECT_TRUE(g.cellRect(5, 4).isEmpty());
}

TEST(FlexGrid, MouseOnAFixedColumnActsAsOnTheBody)
{
    Sheet s;
    FlexGrid& g = s.grid;
    g.setRow(21);
    g.setCol(15);
    g.horizontalScrollBar()->setValue(10);
    g.setTopRow(20);
    QApplication::processEvents();
    QSignalSpy clicked(&g, &FlexGrid::cellClicked);
    QSignalSpy doubled(&g, &FlexGrid::cellDoubleClicked);
    QWidget* fixed = g.fixedColsView()->viewport();
    const QPoint at = fixed->mapFrom(&g, s.inGrid(g.cellRect(25, 1)));
    QTest::mouseClick(fixed, Qt::LeftButton, {}, at);
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.at(0), (QList<QVariant>{25, 1}));
    EXPECT_EQ(g.row(), 25);
    EXPECT_EQ(g.col(), 1);
    EXPECT_EQ(g.currentIndex(), g.flexModel()->index(25, 1));
    EXPECT_TRUE(g.selectionModel()->isSelected(g.flexModel()->index(25, 1)));
    EXPECT_EQ(g.columnAt(0), 13); // nothing scrolled
    EXPECT_EQ(g.topRow(), 20);
    EXPECT_EQ(QApplication::focusWidget(), &g); // the keys stay with the body
    QTest::mouseDClick(fixed, Qt::LeftButton, {}, at);
    ASSERT_EQ(doubled.count(), 1);
    EXPECT_EQ(doubled.at(0), (QList<QVariant>{25, 1}));
    // Clicks placed by the body's own geometry reach the same cell.
    clicked.clear();
    const QRect byBody = g.visualRect(g.flexModel()->index(26, 2));
    EXPECT_EQ(byBody, g.cellRect(26, 2));
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, byBody.center());
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.at(0), (QList<QVariant>{26, 2}));
    EXPECT_EQ(g.col(), 2);
    // The corner signals as the fixed rows do.
    clicked.clear();
    QWidget* corner = g.fixedCornerView()->viewport();
    QTest::mouseClick(corner, Qt::LeftButton, {}, corner->mapFrom(&g, s.inGrid(g.cellRect(0, 1))));
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.at(0), (QList<QVariant>{0, 1}));
    // The wheel over the fixed columns scrolls the body.
    wheel(fixed, -120);
    EXPECT_EQ(g.topRow(), 21);
    EXPECT_EQ(g.fixedColsView()->rowAt(0), 21);
}

TEST(FlexGrid, FixedColumnsFollowWidthsHiddenRowsMergesAndTheirCount)
{
    Sheet s;
    FlexGrid& g = s.grid;
    g.setColWidth(0, 1500); // widened: the body moves right with it
    EXPECT_EQ(g.fixedColsView()->width(), 220);
    EXPECT_EQ(g.cellRect(5, 3).left(), 0);
    EXPECT_EQ(g.cellRect(5, 0).left(), -220);
    g.setColWidth(1, 0); // hidden
    EXPECT_EQ(g.fixedColsView()->width(), 160);
    EXPECT_TRUE(g.cellRect(5, 1).isEmpty());
    EXPECT_EQ(g.cellRect(5, 2).left(), -60);
    g.setRowHeight(6, 600);
    g.setRowHeight(7, 0);
    EXPECT_EQ(g.cellRect(6, 2).height(), 39);
    EXPECT_TRUE(g.cellRect(7, 2).isEmpty());
    EXPECT_EQ(g.cellRect(8, 2).top(), g.cellRect(8, 5).top());
    // Merged fixed cells are shown, and laid over, as one.
    for (int r = 10; r < 13; ++r)
        g.setTextMatrix(r, 2, QStringLiteral("张三"));
    g.setMergeCells(q::FlexMerge::Free);
    g.setMergeCol(2, true);
    QApplication::processEvents();
    EXPECT_EQ(g.fixedColsView()->rowSpan(10, 2), 3);
    EXPECT_EQ(g.cellRect(11, 2), QRect(-60, g.cellRect(10, 5).top(), 59, 59));
    // A grid narrower than its fixed columns shows what fits of them.
    g.resize(120, 300);
    QApplication::processEvents();
    EXPECT_EQ(g.cellRect(5, 0).left(), -g.fixedColsView()->width());
    g.resize(500, 300);
    QApplication::processEvents();
    // Redraw off and on keeps the fixed columns.
    g.setRedraw(false);
    g.setRows(30);
    g.setRedraw(true);
    QApplication::processEvents();
    EXPECT_EQ(g.fixedColsView()->width(), 160);
    EXPECT_EQ(g.cellRect(5, 3).left(), 0);
    // Fewer fixed columns give the columns back to the body; none hides the fixed view.
    g.setFixedCols(1);
    EXPECT_EQ(g.fixedColsView()->width(), 100);
    EXPECT_FALSE(g.isColumnHidden(2));
    EXPECT_EQ(g.cellRect(5, 2).left(), 0);
    g.setFixedCols(0);
    QApplication::processEvents();
    EXPECT_FALSE(g.fixedColsView()->isVisible());
    EXPECT_FALSE(g.fixedCornerView()->isVisible());
    EXPECT_EQ(g.cellRect(5, 0).left(), 0);
}

TEST(FlexGrid, HiddenFirstColumnStillScrolls)
{
    ShownGrid s(100);
    s.grid.setColWidth(0, 0);
    s.grid.setTopRow(40);
    EXPECT_EQ(s.grid.topRow(), 40);
}

// The wheel rule: (TopRow, Rows, delta, first hidden row from TopRow on) -> new TopRow.
struct WheelCase
{
    int top, rows, delta, hidden, expected;
};

void PrintTo(const WheelCase& c, std::ostream* os)
{
    *os << "top" << c.top << "_rows" << c.rows << "_delta" << c.delta << "_hidden" << c.hidden;
}

class WheelRule : public ::testing::TestWithParam<WheelCase>
{
};

TEST_P(WheelRule, NewTopRow)
{
    const WheelCase c = GetParam();
    EXPECT_EQ(FlexGrid::wheelTopRow(c.top, c.rows, c.delta, c.hidden), c.expected);
}

INSTANTIATE_TEST_SUITE_P(FlexGrid, WheelRule,
                         ::testing::Values(WheelCase{1, 100, -120, 12, 2},   // one notch down
                                           WheelCase{1, 100, -360, 12, 4},   // three notches
                                           WheelCase{88, 100, -120, 99, 90}, // last row hidden: two
                                           WheelCase{95, 100, -120, -1, 96}, // all shown: one
                                           WheelCase{0, 100, 120, 12, 0},    // up at the top
                                           WheelCase{5, 100, 240, 12, 3},    // two notches up
                                           WheelCase{5, 100, 60, 12, 5},     // fine wheel: nothing
                                           WheelCase{5, 100, -60, 12, 5},    // fine wheel down
                                           WheelCase{5, 100, 0, 12, 5}));

TEST(FlexGrid, WheelScrollsTheBodyByTheRule)
{
    ShownGrid s(100);
    FlexGrid& g = s.grid;
    ASSERT_EQ(g.topRow(), 1);
    wheel(g.viewport(), -120);
    EXPECT_EQ(g.topRow(), 2);
    g.setTopRow(5);
    wheel(g.viewport(), 240);
    EXPECT_EQ(g.topRow(), 3);
    wheel(g.viewport(), 60);
    EXPECT_EQ(g.topRow(), 3);
    wheel(g.fixedRowsView()->viewport(), -120); // over the headings: the body scrolls
    EXPECT_EQ(g.topRow(), 4);
    g.setTopRow(1);
    wheel(g.viewport(), 120); // a fixed row cannot become TopRow
    EXPECT_EQ(g.topRow(), 1);
}

TEST(FlexGrid, WheelReachesTheLastRow)
{
    ShownGrid s(14); // 13 body rows, about 10 shown
    FlexGrid& g = s.grid;
    for (int i = 0; i < 10; ++i)
        wheel(g.viewport(), -120);
    EXPECT_TRUE(g.rowIsVisible(13));
}

// A name wider than its column goes on to a second line where the row holds two and word wrap
// is on, also in the fixed rows; a row of one line, or word wrap off, cuts it with an ellipsis.
TEST(FlexGrid, WordWrapTakesTheLinesTheRowHolds)
{
    const auto shot = [](bool wrap, int rowTwips) {
        FlexGrid g;
        g.resize(400, 200);
        g.setCols(2);
        g.setRows(3);
        g.setFixedRows(2);
        g.setFixedCols(1);
        g.setColWidth(1, 900);
        g.setRowHeight(1, rowTwips);
        g.setTextMatrix(1, 1, QStringLiteral("岗位（职务）工资"));
        g.setWordWrap(wrap);
        g.show();
        QApplication::processEvents();
        return g.grab().toImage();
    };
    const QImage wrappedTall = shot(true, 600), cutTall = shot(false, 600);
    EXPECT_NE(wrappedTall, cutTall) << "a row of two lines shows the rest of the name";
    EXPECT_EQ(shot(true, 240), shot(false, 240)) << "a row of one line cuts the name either way";
}
