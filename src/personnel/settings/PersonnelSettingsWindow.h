#pragma once
// The pick lists of personnel data: fourteen value lists, one per tab, whose
// entries are added, changed and deleted here.

#include "personnel/settings/PickLists.h"
#include "ui/MdiChild.h"

#include <optional>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTabBar;

namespace q {
class ListEditor;
}

namespace q::personnel {

class frm人事参数设置 : public MdiChild
{
public:
    frm人事参数设置();
    void onLoad() override;
    // Every activation of the window reloads the selected list.
    void Form_Activate();

private:
    void TabStrip1_Click();
    void comClose_B_Click();
    // The Index_Text key of the selected tab.
    QString selectedKey() const;
    QTabBar* TabStrip1;
    QFrame* Frame4;
    QListWidget* List1;
    QLabel* Label1;
    QLineEdit* txtAdd;
    QCheckBox* chAdd;
    QPushButton* comAdd_B;
    QPushButton* comDel_B;
    QPushButton* comClose_B;
    // The entry selected in List1, as read when it was chosen (read now when it was selected
    // another way); nullopt when none is selected.
    std::optional<personnel::PickListEntry> chosenEntry();
    // Shows a refusal the way the window always has: a missing choice under the error title,
    // anything else under the program's with the focus back in the box.
    void refuse(const QString& refusal);

    ListEditor* editor_ = nullptr;
    std::optional<personnel::PickListEntry> chosen_;
};

} // namespace q::personnel
