/*
 * Maintains the personnel pick lists in one window, with a tab for each list and a single text box
 * for the entry. The selected tab gives the key, and activating the window or clicking a tab
 * refills List1 for that key through the ListEditor. The editor's callbacks pass the work to the
 * functions of PickLists.h and hand back their refusals, which refuse() shows. chosen_ holds the
 * entry last read with its stamp, and both change and delete use it to notice that another user
 * was there first.
 */
#include "personnel/settings/PersonnelSettingsWindow.h"

#include "core/Db.h"
#include "personnel/settings/PickLists.h"
#include "personnel/settings/RowCheckPrompt.h"
#include "ui/FormKit.h"
#include "ui/Guard.h"
#include "ui/InputChecks.h"
#include "ui/ListEditor.h"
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

namespace q::personnel {

namespace {

const QString kErrorTitle = QStringLiteral("系统提示");
const QString kNothingToDelete = QStringLiteral("没有选中要删除的条目");

} // namespace

frm人事参数设置::frm人事参数设置() : MdiChild(ids::frm人事参数设置)
{
    setWindowTitle(QStringLiteral("人事参数设置"));

    TabStrip1 = new QTabBar(this);
    TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
    TabStrip1->setExpanding(false);
    // Every list is one click away: no tab hides behind scroll arrows.
    TabStrip1->setUsesScrollButtons(false);
    // Tabs are added in the order of pickLists(), so a tab's index is also its index in that
    // vector; selectedKey() depends on this.
    for (const personnel::PickListTab& t : personnel::pickLists())
        TabStrip1->addTab(t.caption);
    // The window is as wide as its designed width or its tabs, whichever is wider; the extra
    // width goes to the list.
    const int tabsWidth = std::max(8160, pxToTwips(TabStrip1->sizeHint().width()) + 30);
    // Example: if the tabs need 9000 twips, tabsWidth is 9030 and extra 870, so the window becomes
    // 9270 wide, the list 5070, and the right column starts at 5370. Tabs that fit into 8160 leave
    // extra at 0.
    const int extra = tabsWidth - 8160;
    const int tabsHeight = pxToTwips(TabStrip1->sizeHint().height());
    resizeTwips(this, 8400 + extra, 6300);
    placeTwips(TabStrip1, 120, 120, tabsWidth, tabsHeight);

    Frame4 = new QFrame(this);
    Frame4->setObjectName(QStringLiteral("Frame4"));
    Frame4->setFrameShape(QFrame::StyledPanel);
    // What the tabs take in height the frame gives up, so its lower edge stays at 120 + 6060 =
    // 6180, whatever the font.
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

    comAdd_B = kit::button(Frame4, "comAdd_B", QStringLiteral("上传(&C)"), right, 1500, 1215);
    comDel_B = kit::button(Frame4, "comDel_B", QStringLiteral("删除(&D)"), right + 1350, 1500, 1215);
    comClose_B = kit::button(Frame4, "comClose_B", QStringLiteral("退出(&C)"), right, 2040, 1215);

    // Connected only after the tabs were added: the first addTab already emits currentChanged, and
    // TabStrip1_Click would then use editor_ before it exists.
    on(TabStrip1, &QTabBar::currentChanged, this, &frm人事参数设置::TabStrip1_Click);
    // currentChanged stays silent when the selected tab is clicked again, so this handler reloads
    // the list in that case. tabBarClicked arrives before the switch, so a click on another tab
    // does not match currentIndex yet and its list is filled once, not twice.
    on(TabStrip1, &QTabBar::tabBarClicked, this, [this](int i) {
        if (i == TabStrip1->currentIndex())
            TabStrip1_Click();
    });
    ListEditor::Options o;
    o.staleIcon = MsgIcon::Exclamation;
    o.questionIcon = MsgIcon::None;
    o.say = [this](const QString& text) { refuse(text); };
    // refuse() recognises this message by comparing its text, so both places must use the same
    // constant.
    o.noneToRemove = kNothingToDelete;
    o.askBeforeChoosing = true;
    o.afterAdd = ListEditor::Options::AfterAdd::Stay;
    o.afterRemove = ListEditor::Options::AfterRemove::KeepMode;
    // After a save the whole text is selected, so that typing replaces it.
    const auto ready = [this] {
        txtAdd->setFocus();
        txtAdd->selectAll();
    };
    editor_ = new ListEditor(
        this, List1, {.save = comAdd_B, .remove = comDel_B, .addCheck = chAdd},
        {.rows =
             [this] {
                 // The kit fills the list from the pick-list reader (and reports a bad entry its
                 // own way); the editor takes the rows back from it.
                 FillList(List1, [key = selectedKey()](const ListEntrySink& add) {
                     personnel::FillPickList(Db::shared(), key, add);
                 });
                 std::vector<ListRow> rows;
                 for (int i = 0; i < List1->count(); ++i)
                     rows.push_back({List1->item(i)->data(Qt::UserRole), {List1->item(i)->text()}});
                 return rows;
             },
         .show =
             [this](const QVariant& id) {
                 QListWidgetItem* item = List1->currentItem();
                 chosen_ = personnel::readPickListEntry(Db::shared(), id.toLongLong());
                 // The entry as it stands now: another user may have changed it since the list was read.
                 if (chosen_ && item)
                     item->setText(chosen_->value);
                 // The text comes from the list item, so an entry that has been deleted meanwhile
                 // still puts its last known text in the box, while the result tells the editor
                 // that it is gone.
                 if (item)
                     txtAdd->setText(item->text());
                 return chosen_.has_value();
             },
         .clear = [this] { txtAdd->clear(); },
         .add = [this, ready]() -> ListSave {
             const QString refusal = personnel::addPickListEntry(Db::shared(), selectedKey(), txtAdd->text());
             if (refusal.isEmpty())
                 ready();
             return refusal;
         },
         .change = [this, ready](const QVariant&) -> ListSave {
             // chosenEntry() goes by the selection in List1 rather than by the ID passed in. With
             // nothing selected the rule receives null and refuses. The local copy keeps the
             // pointer valid during the call.
             const std::optional<personnel::PickListEntry> entry = chosenEntry();
             const QString refusal = personnel::changePickListEntry(Db::shared(), entry ? &*entry : nullptr,
                                                                    selectedKey(), txtAdd->text());
             if (refusal.isEmpty())
                 ready();
             return refusal;
         },
         .removeQuestion =
             [this](const QVariant&) {
                 return QStringLiteral("确认要删除“") + txtAdd->text() + QStringLiteral("”？");
             },
         .remove =
             [this](const QVariant&) {
                 const std::optional<personnel::PickListEntry> entry = chosenEntry();
                 // An entry that is already gone has no stamp to check, so its refusal is given
                 // here; deletePickListEntry checks for changes made after the entry was read.
                 return entry ? personnel::deletePickListEntry(Db::shared(), *entry) : kRowDeletedByOtherUser;
             },
         .filled = [this] { chosen_.reset(); }},
        o);
    on(comClose_B, &QPushButton::clicked, this, &frm人事参数设置::comClose_B_Click);
}

void frm人事参数设置::onLoad()
{
    CenterInMdi(this);
    if (QMdiArea* area = WindowRegistry::instance().host()) {
        // The signal comes for every subwindow of the area, and with null when none is active,
        // hence the test for this window's own frame.
        on(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
            if (sub && sub == frame())
                Form_Activate();
        });
    } else {
        // Without an MDI area no activation signal will come, so the list is filled right away.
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
    // The key has to come from the table, not from the tab's text: tab 2 shows 文化程度 but its
    // entries are stored under 学历. With no tab selected the index is -1 and the key is empty.
    return i >= 0 && i < static_cast<int>(lists.size()) ? lists[static_cast<size_t>(i)].key : QString();
}

void frm人事参数设置::TabStrip1_Click()
{
    Label1->setText(TabStrip1->tabText(TabStrip1->currentIndex()));
    editor_->refill(); // the check box keeps its state
    // Cleared after the refill, so that no text the refill may have put in the box remains.
    txtAdd->clear();
    txtAdd->setFocus();
}

std::optional<personnel::PickListEntry> frm人事参数设置::chosenEntry()
{
    const QListWidgetItem* item = List1->currentItem();
    // In Qt an item can be current without being selected, so both are tested before an entry
    // counts as chosen.
    if (!item || !item->isSelected())
        return std::nullopt;
    const qint64 id = item->data(Qt::UserRole).toLongLong();
    // An entry already read keeps its first stamp, since reading it again would accept another
    // user's change unnoticed. Only a different ID is read now.
    if (!chosen_ || chosen_->id != id)
        chosen_ = personnel::readPickListEntry(Db::shared(), id);
    return chosen_;
}

void frm人事参数设置::refuse(const QString& refusal)
{
    // What is missing here is a choice in the list, so these two messages return before the focus
    // is moved to the text box.
    if (refusal == personnel::kPickListNothingSelected || refusal == kNothingToDelete)
        return Messages::info(refusal, kErrorTitle);
    Messages::info(refusal);
    txtAdd->setFocus();
}

void frm人事参数设置::comClose_B_Click()
{
    unload();
}

} // namespace q::personnel
