#pragma once
// The income-tax settings window (frm个人所得税设置, "个人所得税设置"): the pay item that carries
// the tax, and for residents and foreigners side by side the monthly allowance and the tax
// brackets. Rules: TaxSettingsRules.h.

#include "core/RowCheck.h"
#include "payroll/items/TaxSettingsRules.h"
#include "ui/GridModel.h"
#include "ui/MdiChild.h"

#include <array>

class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;

namespace q {
class FlexGrid;
}

namespace q::payroll {

class frm个人所得税设置 : public MdiChild
{
public:
    frm个人所得税设置();
    void onLoad() override;

    // One section: its allowance, its bracket grid, its four entry boxes and buttons.
    struct Section
    {
        TaxGroup group;
        QString allowanceName; // the settings row of its allowance
        QLineEdit* allowance = nullptr;
        QPushButton* saveAllowance = nullptr;
        FlexGrid* grid = nullptr;
        GridRows<TaxBracket>* rows = nullptr;
        std::array<QLineEdit*, 4> boxes{};
        QPushButton *toggle = nullptr, *confirm = nullptr, *remove = nullptr;
        int current = -1;        // the bracket row last clicked (model row), -1 none
        qint64 highlighted = 0;  // the ID of the highlighted bracket, 0 none
        RowStamp bracket;        // the current bracket as loaded
        RowStamp allowanceStamp; // the allowance row as loaded
    };

private:
    void Config();
    void 基数列表(const QString& which);
    void loadSection(Section& s);
    void gridClick(Section& s, int gridRow);
    void selectBracket(Section& s, int r);
    void toggleClick(Section& s);
    void confirmClick(Section& s);
    void removeClick(Section& s);
    void allowanceClick(Section& s);
    void Command1_6_Click(); // saves the tax pay item
    void buildSection(Section& s, int left);

    QFrame* Picture1;
    QComboBox* Combo1;
    QPushButton *Command1_4, *Command1_6;
    Section residents_, foreigners_;
    RowStamp taxItem_;
};

} // namespace q::payroll
