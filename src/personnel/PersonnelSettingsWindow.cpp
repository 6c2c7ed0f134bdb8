/*
 * Maintains the personnel pick lists, one tab for each list, with a single text box for adding or
 * changing a value. The current tab gives the key of the list, and the chosen list item gives the
 * entry's ID. chosen_ holds the entry as it was read when the user chose it, and changes and
 * deletions hand that reading to the rules. Every reload of the list empties chosen_, and
 * activating the window or clicking a tab starts such a reload.
 */
#include "personnel/PersonnelSettingsWindow.h"

#include "core/Db.h"
#include "personnel/FormKit.h"
#include "personnel/PickLists.h"
#include "ui/InputChecks.h"
#include "ui/Messages.h"
#include "ui/Twips.h"
#include "ui/WindowHelpers.h"
#include "ui/WindowIds.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabBar>
#include <algorithm>

namespace q {

namespace {

const QString kErrorTitle = QStringLiteral("系统提示");

} // namespace

frm人事参数设置::frm人事参数设置() : MdiChild(ids::frm人事参数设置)
{
    setWindowTitle(QStringLiteral("人事参数设置"));

    TabStrip1 = new QTabBar(this);
    TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
    TabStrip1->setExpanding(false);
    // Every list is one click away: no tab hides behind scroll arrows.
    TabStrip1->setUsesScrollButtons(false);
    // Tabs are added in the order of pickLists(), and selectedKey() relies on that to turn a tab
    // index into a key.
    for (const personnel::PickListTab& t : personnel::pickLists())
        TabStrip1->addTab(t.caption);
    // The window is as wide as its designed width or its tabs, whichever is wider; the extra
    // width goes to the list.
    const int tabsWidth = std::max(8160, pxToTwips(TabStrip1->sizeHint().width()) + 30);
    // Tabs 9000 wide give an extra of 840: the window becomes 9240 and the list 5040 wide, and the
    // right column starts at 5340.
    const int extra = tabsWidth - 8160;
    const int tabsHeight = pxToTwips(TabStrip1->sizeHint().height());
    resizeTwips(this, 8400 + extra, 6300);
    placeTwips(TabStrip1, 120, 120, tabsWidth, tabsHeight);

    Frame4 = new QFrame(this);
    Frame4->setObjectName(QStringLiteral("Frame4"));
    Frame4->setFrameShape(QFrame::StyledPanel);
    // The tab height cancels out, so the frame ends at 6180, which is 120 above the window's lower
    // edge.
    placeTwips(Frame4, 120, 120 + tabsHeight, tabsWidth, 6060 - tabsHeight);

    List1 = new QListWidget(Frame4);
    List1->setObjectName(QStringLiteral("List1"));
    placeTwips(List1, 120, 120, 4200 + extra, 5400);

    const int right = 4500 + extra;
    Label1 = new QLabel(QStringLiteral("内容"), Frame4);
    Label1->setObjectName(QStringLiteral("Label1"));
    placeTwips(Label1, right, 240, 3400, 255);
    txtAdd = new QLineEdit(Frame4);
    txtAdd->setObjectName(QStringLiteral("txtAdd"));
    txtAdd->setMaxLength(personnel::kPickListValueLength);
    placeTwips(txtAdd, right, 555, 3400, 330);
    chAdd = new QCheckBox(QStringLiteral("新增"), Frame4);
    chAdd->setObjectName(QStringLiteral("chAdd"));
    chAdd->setChecked(true);
    placeTwips(chAdd, right, 1005, 1200, 255);

    comAdd_B = placeButton(Frame4, "comAdd_B", QStringLiteral("上传(&C)"), right, 1500, 1215);
    comDel_B = placeButton(Frame4, "comDel_B", QStringLiteral("删除(&D)"), right + 1350, 1500, 1215);
    comClose_B = placeButton(Frame4, "comClose_B", QStringLiteral("退出(&C)"), right, 2040, 1215);

    connect(TabStrip1, &QTabBar::currentChanged, this, [this](int) { TabStrip1_Click(); });
    // currentChanged is silent when the current tab is clicked again, so that click reloads here.
    // The index test leaves a click on another tab to currentChanged, which avoids loading twice.
    connect(TabStrip1, &QTabBar::tabBarClicked, this, [this](int i) {
        if (i == TabStrip1->currentIndex())
            TabStrip1_Click();
    });
    connectListChoice(List1, [this](QListWidgetItem*) { List1_Click(); });
    connect(comAdd_B, &QPushButton::clicked, this, [this] { comAdd_B_Click(); });
    connect(comDel_B, &QPushButton::clicked, this, [this] { comDel_B_Click(); });
    connect(comClose_B, &QPushButton::clicked, this, [this] { comClose_B_Click(); });
}

void frm人事参数设置::onLoad()
{
    CenterInMdi(this);
    if (QMdiArea* area = WindowRegistry::instance().host()) {
        // The signal reports every subwindow of the area, also null when none is active, so only
        // this window's own frame triggers the reload.
        connect(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
            if (sub && sub == frame())
                Form_Activate();
        });
    } else {
        // Without an MDI host no activation signal would come, so the first fill is done at once.
        Form_Activate();
    }
}

void frm人事参数设置::Form_Activate()
{
    TabStrip1_Click();
}

QString frm人事参数设置::selectedKey() const
{
    const int i = TabStrip1->currentIndex();
    const auto& lists = personnel::pickLists();
    // The index is -1 when there is no tab; the key is then a null string.
    return i >= 0 && i < static_cast<int>(lists.size()) ? lists[static_cast<size_t>(i)].key : QString();
}

void frm人事参数设置::reloadList()
{
    chosen_.reset();
    FillPickList(List1, selectedKey());
    List1->setCurrentRow(-1);
    List1->clearSelection();
}

void frm人事参数设置::TabStrip1_Click()
{
    Label1->setText(TabStrip1->tabText(TabStrip1->currentIndex()));
    reloadList();
    txtAdd->clear();
    txtAdd->setFocus();
}

std::optional<personnel::PickListEntry> frm人事参数设置::chosenEntry()
{
    const QListWidgetItem* item = List1->currentItem();
    if (!item || !item->isSelected())
        return std::nullopt;
    const qint64 id = item->data(Qt::UserRole).toLongLong();
    // Reads again only if chosen_ belongs to another ID. Otherwise the earlier reading stays, so
    // that a change made by another user since then can be noticed.
    if (!chosen_ || chosen_->id != id)
        chosen_ = personnel::readPickListEntry(Db::shared(), id);
    return chosen_;
}

void frm人事参数设置::List1_Click()
{
    QListWidgetItem* item = List1->currentItem();
    if (!item)
        return;
    // Unlike chosenEntry(), a click always reads again. If the entry is gone, chosen_ is empty and
    // the box gets the text still in the list.
    chosen_ = personnel::readPickListEntry(Db::shared(), item->data(Qt::UserRole).toLongLong());
    // The entry as it stands now: another user may have changed it since the list was read.
    if (chosen_)
        item->setText(chosen_->value);
    txtAdd->setText(item->text());
    // Choosing an entry switches to changing it; without this the button would add the text as a
    // new value.
    chAdd->setChecked(false);
}

void frm人事参数设置::comAdd_B_Click()
{
    const QString key = selectedKey();
    const QString value = txtAdd->text();
    QString refusal;
    if (chAdd->isChecked()) {
        refusal = personnel::addPickListEntry(Db::shared(), key, value);
    } else {
        const std::optional<personnel::PickListEntry> entry = chosenEntry();
        // A null entry tells the rule that nothing is chosen; the refusal for that case is shown
        // below under its own title.
        refusal = personnel::changePickListEntry(Db::shared(), entry ? &*entry : nullptr, key, value);
    }
    if (refusal == personnel::kPickListNothingSelected) {
        Messages::info(refusal, kErrorTitle);
        return;
    }
    if (rowCheckRefused(refusal, [this] { reloadList(); }))
        return;
    if (!refusal.isEmpty()) {
        Messages::info(refusal);
        txtAdd->setFocus();
        return;
    }
    // The text stays in the box and is selected, so the next value can be typed straight over it.
    // The check box keeps its state, which allows several additions in a row.
    reloadList();
    txtAdd->setFocus();
    txtAdd->selectAll();
}

void frm人事参数设置::comDel_B_Click()
{
    if (!Messages::ask(QStringLiteral("确认要删除“") + txtAdd->text() + QStringLiteral("”？"), {},
                       MsgIcon::None))
        return;
    const std::optional<personnel::PickListEntry> entry = chosenEntry();
    if (!entry) {
        Messages::info(QStringLiteral("没有选中要删除的条目"), kErrorTitle);
        return;
    }
    const QString refusal = personnel::deletePickListEntry(Db::shared(), *entry);
    if (rowCheckRefused(refusal, [this] { reloadList(); }))
        return;
    // takeItem only detaches the item and passes its ownership to the caller, hence the delete.
    delete List1->takeItem(List1->currentRow());
    chosen_.reset();
    // Qt may make a neighbouring row current after the removal; clearing it keeps a second click
    // from deleting an entry the user did not choose.
    List1->setCurrentRow(-1);
    txtAdd->clear();
}

void frm人事参数设置::comClose_B_Click()
{
    unload();
}

} // namespace q
