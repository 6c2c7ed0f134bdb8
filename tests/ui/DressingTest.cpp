// Panel dressing by Tag, row stripes and fitting with the last column's extra width.

#include "ui/Dressing.h"
#include "ui/FlexGrid.h"
#include "ui/WindowHelpers.h"

#include <QApplication>
#include <QFrame>
#include <QImage>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <gtest/gtest.h>

using namespace q;

TEST(ApplyPanelStyle, DressesTaggedPanelsOnlyAndPaintsTheirHeader)
{
    QWidget form;
    form.resize(400, 300);
    auto* panel = new QFrame(&form);
    panel->setObjectName(QStringLiteral("Picture1"));
    panel->setProperty("Tag", QStringLiteral("基本信息"));
    panel->setGeometry(10, 10, 300, 120);
    auto* plain = new QFrame(&form);
    plain->setProperty("Tag", QString());
    auto* box = new QLineEdit(&form);
    box->setProperty("Tag", QStringLiteral("参数"));
    // Read before dressing, so the later comparison holds under whatever palette the application
    // runs with.
    const QColor boxBase = box->palette().color(QPalette::Base);

    // A captioned panel needs both a frame and a non-empty Tag: the second widget fails on its
    // empty Tag, the line edit on its type although its Tag has text.
    EXPECT_TRUE(isCaptionedPanel(panel));
    EXPECT_FALSE(isCaptionedPanel(plain));
    EXPECT_FALSE(isCaptionedPanel(box));
    ApplyPanelStyle(&form);
    EXPECT_EQ(form.palette().color(QPalette::Window), QColor(255, 254, 249));
    EXPECT_EQ(panel->palette().color(QPalette::Window), QColor(247, 247, 239));
    EXPECT_FALSE(plain->autoFillBackground());
    EXPECT_EQ(plain->findChild<QObject*>(QStringLiteral("panelPainter")), nullptr);
    EXPECT_EQ(box->palette().color(QPalette::Base), boxBase);
    EXPECT_EQ(box->findChild<QObject*>(QStringLiteral("panelPainter")), nullptr);

    // The panel is rendered into an image, so the form need not be shown. Black matches neither
    // expected colour, so a pixel left unpainted fails the checks.
    QImage img(panel->size(), QImage::Format_RGB32);
    img.fill(Qt::black);
    panel->render(&img);
    EXPECT_EQ(QColor(img.pixel(200, 8)), QColor(192, 203, 190));  // header strip
    EXPECT_EQ(QColor(img.pixel(200, 60)), QColor(247, 247, 239)); // panel body
    // One pixel in x 21 to 119, y 1 to 15 that differs from the strip's colour is enough, which
    // keeps the check independent of the font's glyph shapes.
    bool captionInk = false;                                      // the caption is written in the strip
    for (int x = 21; x < 120 && !captionInk; ++x)
        for (int y = 1; y < 16 && !captionInk; ++y)
            captionInk = QColor(img.pixel(x, y)) != QColor(192, 203, 190);
    EXPECT_TRUE(captionInk);
}

TEST(ApplyPanelStyle, MovesOnlyABorderlessWindowToTheCorner)
{
    QMdiArea area;
    area.resize(800, 600);
    // Both subwindows start away from (0, 0), so staying put and being moved give different
    // positions. The styling call receives the inner widget, while the position checked is its
    // subwindow's.
    auto* bordered = new QWidget;
    QMdiSubWindow* sub1 = area.addSubWindow(bordered);
    sub1->move(50, 40);
    auto* borderless = new QWidget;
    QMdiSubWindow* sub2 = area.addSubWindow(borderless, Qt::FramelessWindowHint);
    sub2->move(70, 60);
    ApplyPanelStyle(bordered);
    ApplyPanelStyle(borderless);
    EXPECT_EQ(sub1->pos(), QPoint(50, 40));
    EXPECT_EQ(sub2->pos(), QPoint(0, 0));
}

TEST(StripeGridRows, StripesBodyRowsByNumberAndKeepsFixedCellsAndCurrentCell)
{
    FlexGrid g;
    g.setCols(3);
    g.setRows(5);
    // The current cell is put inside the rows to be striped, so striping that moves it without
    // restoring it fails the row and column checks at the end.
    g.setRow(3);
    g.setCol(2);
    const QColor fixedBack = g.backColorFixed();
    const int fixedHeight = g.rowHeight(0);
    StripeGridRows(&g);
    // Row 0 is the heading, so of the five rows 1 and 3 take the odd colour, 2 and 4 the even one;
    // column 0 is fixed and keeps its own.
    for (int r : {1, 3}) {
        EXPECT_EQ(g.cellBackColor(r, 1), QColor(247, 247, 239)) << r;
        EXPECT_EQ(g.cellBackColor(r, 2), QColor(247, 247, 239)) << r;
    }
    for (int r : {2, 4})
        EXPECT_EQ(g.cellBackColor(r, 2), QColor(255, 254, 249)) << r;
    for (int r = 1; r < 5; ++r) {
        EXPECT_EQ(g.rowHeight(r), 250);
        EXPECT_EQ(g.cellBackColor(r, 0), fixedBack); // fixed column
    }
    EXPECT_EQ(g.cellBackColor(0, 1), fixedBack);
    EXPECT_EQ(g.rowHeight(0), fixedHeight);
    EXPECT_EQ(g.row(), 3);
    EXPECT_EQ(g.col(), 2);
    EXPECT_TRUE(g.redraw());
}

TEST(AutoFitAndStripe, LastColumnGetsMoreOnlyWithAHeading)
{
    QWidget form;
    const QFontMetrics fm = form.fontMetrics();
    FlexGrid g;
    g.setCols(3);
    g.setRows(3);
    g.setTextMatrix(0, 1, QStringLiteral("姓名"));
    g.setTextMatrix(0, 2, QStringLiteral("备注"));
    g.setTextMatrix(1, 2, QStringLiteral("较长的备注文字"));
    AutoFitAndStripe(&g, &form);
    // Width is the widest text in the form's font times 15, plus 90; a headed last column gets 100
    // more. A text 40 pixels wide gives 690, or 790 in that last column.
    EXPECT_EQ(g.colWidth(1), fm.horizontalAdvance(QStringLiteral("姓名")) * 15 + 90);
    EXPECT_EQ(g.colWidth(2), fm.horizontalAdvance(QStringLiteral("较长的备注文字")) * 15 + 90 + 100);
    EXPECT_EQ(g.rowHeight(2), 250);

    // The same grid is fitted again, so this also shows that the width is worked out afresh:
    // without its heading the column loses the 100 and nothing accumulates from the first call.
    g.setTextMatrix(0, 2, QString());
    AutoFitAndStripe(&g, &form);
    EXPECT_EQ(g.colWidth(2), fm.horizontalAdvance(QStringLiteral("较长的备注文字")) * 15 + 90);

    g.setTextMatrix(0, 2, QStringLiteral("备注"));
    // With general fixed alignment the column's texts no longer count: heading and long remark are
    // both present, yet the width is the bare 100.
    g.setFixedAlignment(2, flexAlignGeneral);
    AutoFitAndStripe(&g, &form);
    EXPECT_EQ(g.colWidth(2), 100);
}
