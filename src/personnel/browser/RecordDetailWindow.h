#pragma once
// The read-only employee detail view (frm员工档案详细显示): one person's whole record on one
// scrolling page, the photo and seven side lists. The caller writes the staff number into
// txtNumber and shows the window (OpenRecordDetail); every activation reads the person again,
// so changes made elsewhere appear. A person who is not found, or a read that fails, leaves
// the page empty rather than showing someone else under the new number.

#include "personnel/browser/RecordDetailRules.h"
#include "ui/MdiChild.h"

#include <QHash>
#include <array>

class QLabel;
class QLineEdit;
class QRadioButton;
class QScrollArea;
class QToolBar;
class QVBoxLayout;

namespace q {
class FlexGrid;
}

namespace q::personnel {

class frm员工档案详细显示 : public MdiChild
{
public:
    frm员工档案详细显示();

    void onLoad() override;
    // The activation load: reads the person of txtNumber and shows him.
    void Form_Activate();

    // Writes the staff number into txtNumber, as the callers do before showing the window.
    void setStaffNumber(const QString& staffNo);

    // The grid of a side list.
    FlexGrid* page(personnel::DetailPage p) const { return grids_[static_cast<size_t>(p)]; }
    // The box, check box or option of a field by its object name.
    QWidget* box(const QString& control) const { return boxes_.value(control); }

private:
    // The window's parts, built in this order (the order of its tab chain).
    struct FieldGrid;
    QToolBar* buildToolbar();
    QScrollArea* buildPage();
    void buildRecordBlocks(QWidget* page, QVBoxLayout* v);
    void buildPersonalData(QWidget* page, QVBoxLayout* v, FieldGrid& grid);
    void addField(const personnel::DetailField& f, FieldGrid& grid);
    void addSexChoice(const personnel::DetailField& f, FieldGrid& grid);
    void addTickWithItsBoxes(const personnel::DetailField& f, FieldGrid& grid);
    void addBoxBesideTick(const personnel::DetailField& f);
    void addOptionsBesideTick(const personnel::DetailField& f);
    void addTick(const personnel::DetailField& f, FieldGrid& grid);
    void buildSideLists(QWidget* page, QVBoxLayout* v);

    QLineEdit* txtNumber;
    QLabel* Image1;
    void showDetail(const personnel::EmployeeDetail& d);
    void clearPage();
    void fillPage(FlexGrid* grid, const std::vector<QStringList>& rows, int fitUpTo);

    QScrollArea* Picture1;
    QHash<QString, QWidget*> boxes_;
    std::array<FlexGrid*, personnel::kDetailPages> grids_{};
    QWidget* Picture3 = nullptr; // 军种 and 转业/复员: open when 兵役 is ticked
    QWidget* Picture4 = nullptr; // 残疾 grade and certificate: open when 残疾 is ticked
};

// Shows the detail view for a staff number (the report windows' double-click on a row).
void OpenRecordDetail(const QString& staffNo);

} // namespace q::personnel
