// The non-working day calendar: what a save stores is the month shown with the clerk's marks.

#include "AttendanceFixture.h"
#include "WindowDriver.h"

#include "attendance/items/HolidayWindow.h"

#include <QLineEdit>
#include <QListWidget>
#include <memory>

using namespace q;
using namespace qt_test;

namespace {

class HolidayWindowTest : public AttendanceTest
{
protected:
    void TearDown() override
    {
        w.reset();
        AttendanceTest::TearDown();
    }
    void open()
    {
        w = std::make_unique<frm年度假期设置>();
        w->ensureLoaded();
        w->show();
        QApplication::processEvents();
        ctl<QLineEdit>(w.get(), "Text1")->setText("2017");
        press(w.get(), "Command3_1"); // 2018, January
    }
    void showMonth(int month)
    {
        auto* months = ctl<QListWidget>(w.get(), "List1");
        months->setCurrentRow(month - 1);
        Q_EMIT months->itemClicked(months->currentItem());
    }
    // Marks the cells from (row, col) to (rowSel, colSel) with a button.
    void mark(int row, int col, int rowSel, int colSel, const char* button)
    {
        FlexGrid* g = ctl<FlexGrid>(w.get(), "MSFlexGrid1");
        g->setRow(row);
        g->setCol(col);
        g->setRowSel(rowSel);
        g->setColSel(colSel);
        press(w.get(), button);
    }
    int stored(int yyyymm, const char* type)
    {
        return count("SELECT COUNT(*) FROM 年度假期设置 WHERE 年月 = ? AND 类型 = ?", {yyyymm, type});
    }
    std::unique_ptr<frm年度假期设置> w;
};

// May 2018 starts on a Tuesday: week row 1 holds the 1st (column 2) to the 5th (column 6), and
// its Sunday and Monday cells lie outside the month.
TEST_F(HolidayWindowTest, TheSaveStoresTheMonthShownWithItsMarksAndNothingOfAnotherMonth)
{
    open();
    showMonth(5);
    mark(1, 0, 1, 4, "Command5"); // two cells outside the month and the 1st to the 3rd
    mark(1, 6, 1, 6, "Command6"); // Saturday the 5th becomes a working day
    showMonth(6);                 // unsaved marks of May stay in May
    showMonth(5);
    mark(1, 2, 1, 3, "Command5"); // the 1st and the 2nd
    mark(1, 6, 1, 6, "Command6");
    press(w.get(), "Command1");
    EXPECT_EQ(stored(201805, "国定假日"), 2);
    EXPECT_EQ(stored(201805, "双休日"), 7);

    showMonth(6);
    mark(1, 5, 1, 5, "Command4"); // Friday 1 June as a rest day
    press(w.get(), "Command1");
    EXPECT_EQ(stored(201806, "国定假日"), 0);
    EXPECT_EQ(stored(201806, "双休日"), 10);
    EXPECT_EQ(stored(201805, "国定假日") + stored(201805, "双休日"), 9) << "May is left as saved";
}

} // namespace

TEST_F(HolidayWindowTest, AFailedSaveIsToldByItsDescriptionAlone)
{
    open();
    showMonth(5);
    mark(1, 2, 1, 3, "Command5"); // the 1st and the 2nd as public holidays
    failWritesOf("年度假期设置", "类型", "国定假日");
    press(w.get(), "Command1");
    EXPECT_FALSE(Messages::lastText().isEmpty());
    EXPECT_FALSE(Messages::lastText().contains(QStringLiteral("错误号"))) << Messages::lastText().toStdString();
}
