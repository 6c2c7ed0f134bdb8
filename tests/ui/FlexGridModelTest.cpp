// A grid showing a model: the body rows are the model's rows, read from it as shown, while the
// headings, fixed columns, merging and cell reads stay the grid's; texts written over a cell
// change what is shown, never the model.

#include "ui/FlexGrid.h"
#include "ui/GridModel.h"

#include <QApplication>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <gtest/gtest.h>

using q::FlexGrid;

namespace {

struct Pay
{
    int id = 0;
    QString name;
    qint64 cents = 0;
    bool late = false;
};

using PayRows = q::GridRows<Pay>;

std::vector<PayRows::Column> payColumns()
{
    return {PayRows::text([](const Pay& p) { return QString::number(p.id); }),
            PayRows::text([](const Pay& p) { return p.name; }), [](const Pay& p, int, int role) -> QVariant {
                if (role == Qt::DisplayRole)
                    return QString::number(p.cents / 100.0, 'f', 2);
                if (role == Qt::BackgroundRole && p.late)
                    return QColor(Qt::red);
                return {};
            }};
}

// Two heading rows, the model below them.
struct PayGrid
{
    PayRows rows{payColumns()};
    FlexGrid grid;
    PayGrid()
    {
        grid.setCols(3);
        grid.setFixedRows(2);
        grid.setRows(2);
        grid.setTextMatrix(0, 2, QStringLiteral("金额"));
        rows.reset({{7, QStringLiteral("甲"), 1050, false}, {9, QStringLiteral("乙"), 200, true}});
        grid.setSourceModel(&rows);
    }
};

} // namespace

TEST(FlexGridModel, BodyRowsShowTheModelBelowTheGridsOwnHeadings)
{
    PayGrid p;
    FlexGrid& g = p.grid;
    EXPECT_EQ(g.rows(), 4);
    EXPECT_EQ(g.cols(), 3);
    EXPECT_EQ(g.textMatrix(0, 2), QStringLiteral("金额"));
    EXPECT_EQ(g.rowTexts(2),
              (QStringList{QStringLiteral("7"), QStringLiteral("甲"), QStringLiteral("10.50")}));
    EXPECT_EQ(g.cellBackColor(3, 2), QColor(Qt::red));
    EXPECT_EQ(g.cellBackColor(2, 2), QColor(Qt::white)); // nothing from the model: the grid's own
    EXPECT_EQ(g.cellBackColor(2, 0), g.backColorFixed());
    EXPECT_EQ(g.sourceRow(1), -1);
    EXPECT_EQ(g.sourceRow(3), 1);
    EXPECT_EQ(g.gridRow(1), 3);
    EXPECT_EQ(g.gridRow(2), -1);
    g.setRow(3);
    EXPECT_EQ(g.currentSourceRow(), 1);
    EXPECT_THROW(g.setRows(9), std::logic_error);
    EXPECT_THROW(g.addItem(QStringLiteral("x")), std::logic_error);
    EXPECT_THROW(g.setCols(5), std::logic_error);
}

TEST(FlexGridModel, ModelChangesShowAtOnceAndRowsFollowIt)
{
    PayGrid p;
    FlexGrid& g = p.grid;
    g.setRowHeight(0, 400);
    QSignalSpy changed(g.flexModel(), &QAbstractItemModel::dataChanged);
    p.rows.change(0, [](Pay& x) { x.cents = 99; });
    EXPECT_EQ(g.textMatrix(2, 2), QStringLiteral("0.99"));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<QModelIndex>(), g.flexModel()->index(2, 0));
    p.rows.append({11, QStringLiteral("丙"), 5, false});
    EXPECT_EQ(g.rows(), 5);
    EXPECT_EQ(g.textMatrix(4, 1), QStringLiteral("丙"));
    p.rows.remove(0);
    EXPECT_EQ(g.rows(), 4);
    EXPECT_EQ(g.textMatrix(2, 1), QStringLiteral("乙"));
    p.rows.reset({});
    EXPECT_EQ(g.rows(), 2);
    // Headings and their sizes are the grid's and survive every change of the model.
    EXPECT_EQ(g.textMatrix(0, 2), QStringLiteral("金额"));
    EXPECT_EQ(g.rowHeight(0), 400);
    g.setSourceModel(nullptr);
    EXPECT_EQ(g.rows(), 2);
    g.setRows(3); // its own rows again
    EXPECT_EQ(g.textMatrix(2, 1), QString());
}

TEST(FlexGridModel, TextsAndColoursSetOnACellShowOverTheModelAndNeverReachIt)
{
    PayGrid p;
    FlexGrid& g = p.grid;
    g.setTextMatrix(2, 2, QStringLiteral("999.00"));
    g.setCellBackColor(2, 2, Qt::green);
    EXPECT_EQ(g.textMatrix(2, 2), QStringLiteral("999.00"));
    EXPECT_EQ(g.cellBackColor(2, 2), QColor(Qt::green));
    EXPECT_EQ(p.rows.at(0).cents, 1050);
    EXPECT_EQ(p.rows.data(p.rows.index(0, 2), Qt::DisplayRole).toString(), QStringLiteral("10.50"));
    // A change of the model's rows makes the body anew from the model.
    p.rows.append({});
    EXPECT_EQ(g.textMatrix(2, 2), QStringLiteral("10.50"));
    EXPECT_EQ(g.cellBackColor(2, 2), QColor(Qt::white));
}

TEST(FlexGridModel, ColumnMapsLetTwoGridsShowPartsOfOneModelWithFixedColumnsAndMerges)
{
    PayRows rows(payColumns());
    rows.reset({{1, QStringLiteral("甲"), 100, false}, {1, QStringLiteral("乙"), 100, true}});
    FlexGrid g;
    g.setCols(2);
    g.setFixedCols(1);
    g.setSourceModel(&rows, {0, 2});
    EXPECT_EQ(g.cols(), 2);
    EXPECT_EQ(g.rowTexts(1), (QStringList{QStringLiteral("1"), QStringLiteral("1.00")}));
    EXPECT_EQ(g.sourceColumn(1), 2);
    EXPECT_EQ(g.cellBackColor(2, 1), QColor(Qt::red));
    // Equal texts from the model merge as the grid's own do.
    g.setMergeCells(q::FlexMerge::Free);
    g.setMergeCol(0, true);
    EXPECT_EQ(g.mergedRange(1, 0), QRect(0, 1, 1, 2));
    // The fixed columns' view shows the model's cells in place while the body scrolls.
    g.resize(200, 120);
    g.show();
    QApplication::processEvents();
    ASSERT_TRUE(g.fixedColsView()->isVisible());
    EXPECT_EQ(g.fixedColsView()->model()->index(2, 0).data().toString(), QStringLiteral("1"));
    EXPECT_FALSE(g.cellRect(2, 0).isEmpty());
}

TEST(FlexGridModel, WithoutAColumnMapTheColumnsFollowTheModel)
{
    QStandardItemModel m(1, 2);
    FlexGrid g;
    g.setSourceModel(&m);
    EXPECT_EQ(g.cols(), 2);
    m.insertColumns(2, 3);
    m.setItem(0, 4, new QStandardItem(QStringLiteral("末")));
    EXPECT_EQ(g.cols(), 5);
    EXPECT_EQ(g.textMatrix(1, 4), QStringLiteral("末"));
    m.setColumnCount(1);
    EXPECT_EQ(g.cols(), 1);
}

TEST(FlexGridModel, ChangesWhileRedrawIsOffShowWhenItComesBack)
{
    PayGrid p;
    FlexGrid& g = p.grid;
    g.setRedraw(false);
    p.rows.append({12, QStringLiteral("丁"), 1, false});
    p.rows.change(0, [](Pay& x) { x.name = QStringLiteral("戊"); });
    g.setRedraw(true);
    EXPECT_EQ(g.rows(), 5);
    EXPECT_EQ(g.textMatrix(2, 1), QStringLiteral("戊"));
    EXPECT_EQ(g.flexModel()->rowCount(), 5);
}
