/*
 * Lays out a two-tab window whose single panel holds a month chart, captions and a twelve-month
 * grid. The constructor creates the controls; after that each resize fits the tab bar and the
 * panel to the window, while the panel's contents keep their places. The chart draws itself from
 * its own size and a built-in table of heights, so it needs no data from the window.
 */
#include "reports/statistics/DynamicsWindow.h"

#include "ui/FlexGrid.h"
#include "ui/FormKit.h"
#include "ui/Twips.h"
#include "ui/WindowIds.h"

#include <QFrame>
#include <QPainter>
#include <QStatusBar>
#include <QTabBar>

namespace q::reports {

namespace {

constexpr int kTabTop = 60, kTabLeft = 60, kTabBarH = 360;

// The chart of the layout: a frame, a base line and twelve bars of fixed heights, each over
// its month label.
class MonthChart : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        static const int heights[12] = {55, 62, 58, 70, 66, 74, 80, 77, 69, 72, 64, 60}; // per cent
        QPainter p(this);
        // A one-pixel outline is drawn one pixel beyond the rectangle's width and height, so
        // without this the right and bottom edges would be cut off.
        const QRect box = rect().adjusted(0, 0, -1, -1);
        p.setPen(Qt::black);
        p.drawRect(box);
        const int labelH = fontMetrics().height() + 4;
        const int base = box.bottom() - labelH;
        p.drawLine(box.left() + 10, base, box.right() - 10, base);
        // Whole pixels only: a width of 640 gives 620 / 12 = 51 per month, and the 8 pixels left
        // over stay empty at the right.
        const int slot = (box.width() - 20) / 12;
        for (int m = 0; m < 12; ++m) {
            const int left = box.left() + 10 + m * slot;
            // A full bar would end 10 pixels below the frame's top. With 300 pixels available,
            // July's 80 per cent gives 240; multiplying before dividing keeps the integer result
            // from collapsing to zero.
            const int h = (base - box.top() - 10) * heights[m] / 100;
            // The bar fills about the middle half of its slot: with 51 pixels it starts 12 in and
            // is 25 wide.
            p.fillRect(left + slot / 4, base - h, slot / 2, h, QColor(160, 200, 255));
            p.drawText(QRect(left, base + 2, slot, labelH), Qt::AlignHCenter | Qt::AlignTop,
                       QStringLiteral("%1月").arg(m + 1));
        }
    }
};

} // namespace

frm人事动态信息统计::frm人事动态信息统计(QWidget* parent) : MdiChild(ids::frm人事动态信息统计, parent)
{
    using namespace kit;
    setWindowTitle(QStringLiteral("人事动态信息统计"));
    resizeTwips(this, 13500, 8400);
    TabStrip1 = placed<QTabBar>(this, "TabStrip1", kTabLeft, kTabTop, 13300, kTabBarH);
    TabStrip1->addTab(QStringLiteral("人员变动"));
    TabStrip1->addTab(QStringLiteral("人事成本变动"));
    Picture1 = panel(this, "Picture1", kTabLeft, kTabTop + kTabBarH, 13300, 7400, true);
    label(Picture1, QStringLiteral("编制人数："), 10200, 120, 0, "Label1");
    auto* chart = placed<MonthChart>(Picture1, "Chart1", 300, 480, 9600, 4600);
    Q_UNUSED(chart);
    label(Picture1, QStringLiteral("最多人数："), 10200, 1400, 0, "Label2");
    label(Picture1, QStringLiteral("最少人数："), 10200, 1900, 0, "Label3");
    label(Picture1, QStringLiteral("平均人数："), 10200, 2400, 0, "Label4");
    MSFlexGrid1 = grid(
        Picture1, "MSFlexGrid1", 300, 5400, 12600, 560,
        QStringLiteral("月份       |一月   |二月   |三月   |四月   |五月   |六月   |七月   |八月   |九月   "
                       "|十月   |十一月 |十二月 "));
    MSFlexGrid1->setRows(2);
    StatusBar1 = operatorStatusBar(this, "StatusBar1");
    // This window shows no one's department or post.
    for (int panelNo : {2, 4})
        setStatusPanelText(StatusBar1, panelNo, QString());
    layoutControls();
}

void frm人事动态信息统计::onLoad()
{
    setOpensMaximised(true);
}

void frm人事动态信息统计::resizeEvent(QResizeEvent* e)
{
    MdiChild::resizeEvent(e);
    layoutControls();
}

void frm人事动态信息统计::layoutControls()
{
    // Twips; a size that would fall below zero is left as it was.
    const int w = pxToTwips(width()) - kTabLeft - 60;
    // With a window 8400 twips high and a status bar of 300 this leaves 8400 - 300 - 60 - 30 =
    // 8010, of which the panel gets 8010 - 360 - 30 = 7620.
    const int h = pxToTwips(height()) - pxToTwips(StatusBar1->height()) - kTabTop - 30;
    if (w > 0)
        placeTwips(TabStrip1, kTabLeft, kTabTop, w, kTabBarH);
    if (w > 0 && h - kTabBarH - 30 > 0)
        placeTwips(Picture1, kTabLeft, kTabTop + kTabBarH, w, h - kTabBarH - 30);
}

} // namespace q::reports
