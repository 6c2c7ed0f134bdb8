#pragma once
// The adjustment panel of the pay settings window ("员工工资福利待遇调整"): the members of one
// present structure listed as candidates by post and category, then one of three modes run for
// the chosen ones: adopting a new structure, adjusting one item, or the daily wage from the
// structure's formula. The window hosts it and opens it with the members its member grid lists.

#include "core/Money.h"
#include "payroll/paysettings/AdjustmentRules.h"
#include "payroll/paysettings/PanelScope.h"

#include <QFrame>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace q {
class FlexGrid;
template <class Row> class GridRows;
}

namespace q::payroll {

class AdjustmentPanel : public QFrame
{
    Q_OBJECT
public:
    explicit AdjustmentPanel(QWidget* parent);

    // Takes the members, fills the post and category lists from them (first-seen order,
    // nothing selected), empties the candidates, refreshes the structure lists and shows the
    // panel.
    void open(const PaySettingsScope& scope);

    struct Candidate
    {
        PayMemberRef member;
        QString average; // 上年月平均工资, "0.00" or empty
        bool chosen = true;
    };

Q_SIGNALS:
    // The panel hid itself: its close button, or a mode that has run.
    void closed();
    // A member moved to a structure ("code name"); the window shows it in its member grid.
    void structureSet(qint64 membershipId, const QString& structureText);

private:
    void buildSingleItemFrame();
    void buildDailyWageFrame();
    void Combo4_Click();
    void emptyCandidates();
    void Command20_Click();
    void Command21_Click();
    void MSFlexGrid7_Click(int row, int col);
    void Option1_Click();
    void Option2_Click();
    void Option3_Click();
    void Option4_Click();
    void Command18_Click();
    void adoptNewStructure();
    void adjustSingleItem();
    void storeDailyWages();
    void List8_Click();
    // "←" and "Del": the selection, or the character before or after the caret, goes.
    void deleteBeside(bool before);
    void Text16_Click();
    void Command27_Click();
    std::vector<MembershipSeen> chosenMemberships() const;
    // The amount typed into a box: empty is 0; anything else but a plain number refuses.
    std::optional<Money> typedAmount(QLineEdit* box);
    void finish();
    bool eventFilter(QObject* watched, QEvent* event) override;

    PaySettingsScope scope_;
    AdjustmentStructure present_;
    GridRows<Candidate>* candidates_;

    QComboBox* Combo4;
    QListWidget *List4, *List5;
    QCheckBox *Check8, *Check5, *Check11;
    QPushButton *Command20, *Command21;
    FlexGrid* MSFlexGrid7;
    QLineEdit* Text4;
    QRadioButton *Option1_0, *Option1_1, *Option1_2;
    QGroupBox *Frame3, *Frame4, *Frame7;
    // new structure
    QComboBox* Combo7;
    QCheckBox* Check6;
    // single item
    QListWidget* List6;
    QRadioButton *Option2_0, *Option2_1, *Option4_0, *Option4_1, *Option3_0, *Option3_1, *Option3_2;
    QButtonGroup *Option2, *Option3, *Option4;
    QLabel* Label_amount;
    QLineEdit *Text5, *Text6, *Text7, *Text8, *Text9, *Text10, *Text25, *Text11, *Text12;
    QGroupBox* Frame5;
    QComboBox *Combo5, *Combo6, *Combo8;
    QCheckBox *Check9_0, *Check9_1, *Check7;
    std::vector<QWidget*> perYearRow_, percentRow_;
    // daily wage
    QListWidget* List8;
    QPlainTextEdit* Text16;
    QPushButton *Command24, *Command25, *Command26, *Command27;

    QPushButton *Command18, *Command19;
    QProgressBar* ProgressBar2;
};

} // namespace q::payroll
