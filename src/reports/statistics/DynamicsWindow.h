#pragma once
// The personnel dynamics window (frm人事动态信息统计): a fixed layout of a year's month table
// and a bar chart with its legend on two tabs. It reads no data and shows the same layout
// every time it opens.

#include "ui/MdiChild.h"

class QFrame;
class QStatusBar;
class QTabBar;

namespace q {
class FlexGrid;
}

namespace q::reports {

class frm人事动态信息统计 : public MdiChild
{
public:
    explicit frm人事动态信息统计(QWidget* parent = nullptr);
    void onLoad() override;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void layoutControls();

    QTabBar* TabStrip1;
    QFrame* Picture1;
    FlexGrid* MSFlexGrid1;
    QStatusBar* StatusBar1;
};

} // namespace q::reports
