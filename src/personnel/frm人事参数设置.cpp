/*
 * Maintains the personnel pick lists, with one tab per list and the entries of the current tab
 * below it. The tab's position gives the list's key, which the database helpers use to fill, add
 * to and change that list. Choosing an entry copies its text into the box and switches from adding
 * to changing; the upload button then acts on that check box. Activating the window or clicking a
 * tab reads the list again and empties the box, so typed text that was not uploaded is lost.
 */
#include "personnel/frm人事参数设置.h"

#include "core/Db.h"
#include "personnel/FormKit.h"
#include "personnel/PickLists.h"
#include "ui/InputChecks.h"
#include "ui/Messages.h"
#include "ui/Twips.h"
#include "ui/WindowHelpers.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabBar>

namespace q {

namespace {

const QString kErrorTitle = QStringLiteral("系统提示");

} // namespace

frm人事参数设置::frm人事参数设置() : MdiChild(QStringLiteral("frm人事参数设置"))
{
    setWindowTitle(QStringLiteral("人事参数设置"));
    resizeTwips(this, 8400, 6300);

    TabStrip1 = new QTabBar(this);
    TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
    TabStrip1->setExpanding(false);
    TabStrip1->setUsesScrollButtons(true);
    // Tabs are added in the order of personnelPickLists, which selectedKey relies on when it uses
    // the tab index to look up the key.
    for (const PickListTab& t : personnelPickLists())
        TabStrip1->addTab(t.caption);
    placeTwips(TabStrip1, 120, 120, 8160, 360);

    Frame4 = new QFrame(this);
    Frame4->setObjectName(QStringLiteral("Frame4"));
    Frame4->setFrameShape(QFrame::StyledPanel);
    placeTwips(Frame4, 120, 480, 8160, 5640);

    List1 = new QListWidget(Frame4);
    List1->setObjectName(QStringLiteral("List1"));
    placeTwips(List1, 120, 120, 4200, 5400);

    Label1 = new QLabel(QStringLiteral("内容"), Frame4);
    Label1->setObjectName(QStringLiteral("Label1"));
    placeTwips(Label1, 4500, 240, 3400, 255);
    txtAdd = new QLineEdit(Frame4);
    txtAdd->setObjectName(QStringLiteral("txtAdd"));
    placeTwips(txtAdd, 4500, 555, 3400, 330);
    chAdd = new QCheckBox(QStringLiteral("新增"), Frame4);
    chAdd->setObjectName(QStringLiteral("chAdd"));
    chAdd->setChecked(true);
    placeTwips(chAdd, 4500, 1005, 1200, 255);

    comAdd_B = placeButton(Frame4, "comAdd_B", QStringLiteral("上传(&C)"), 4500, 1500, 1215);
    comDel_B = placeButton(Frame4, "comDel_B", QStringLiteral("删除(&D)"), 5850, 1500, 1215);
    comClose_B = placeButton(Frame4, "comClose_B", QStringLiteral("退出(&C)"), 4500, 2040, 1215);

    // Connected after the tabs are added: the first addTab already emits currentChanged, and the
    // handler needs List1 and txtAdd to exist.
    connect(TabStrip1, &QTabBar::currentChanged, this, [this](int) { TabStrip1_Click(); });
    // Clicking the current tab emits no currentChanged, so this reloads it. For another tab the
    // index has not changed yet when this signal arrives, so the reload is not done twice.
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
        // The signal reports whichever window becomes active, hence the comparison with this
        // window's own frame. Without an MDI area there is no such signal, and the list is filled
        // once, directly.
        connect(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
            if (sub && sub == frame())
                Form_Activate();
        });
    } else {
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
    const auto& lists = personnelPickLists();
    return i >= 0 && i < static_cast<int>(lists.size()) ? lists[static_cast<size_t>(i)].key : QString();
}

void frm人事参数设置::TabStrip1_Click()
{
    Label1->setText(TabStrip1->tabText(TabStrip1->currentIndex()));
    FillPickList(List1, selectedKey());
    List1->setCurrentRow(-1);
    List1->clearSelection();
    txtAdd->clear();
    txtAdd->setFocus();
}

void frm人事参数设置::List1_Click()
{
    QListWidgetItem* item = List1->currentItem();
    if (!item)
        return;
    txtAdd->setText(item->text());
    // The next upload now rewrites the chosen entry; to add again the user must tick the box.
    chAdd->setChecked(false);
}

void frm人事参数设置::comAdd_B_Click()
{
    const QString key = selectedKey();
    const QString value = txtAdd->text().trimmed();
    if (value.isEmpty()) {
        Messages::info(QStringLiteral("请输入内容！"));
        txtAdd->setFocus();
        return;
    }
    // The entry a change rewrites; none when nothing is selected.
    const QListWidgetItem* item = List1->currentItem();
    // In Qt an item can stay current after it has been deselected, so being current is not enough
    // to count as chosen.
    if (item && !item->isSelected())
        item = nullptr;
    // The duplicate test and the write in one transaction.
    bool duplicate = false;
    bool unselected = false;
    try {
        Transaction t(Db::shared());
        duplicate = PickListItemExists(value, key, 0);
        if (!duplicate) {
            if (chAdd->isChecked())
                addPickListEntry(Db::shared(), key, value);
            else if (item)
                changePickListEntry(Db::shared(), item->data(Qt::UserRole).toLongLong(), key, value);
            else
                unselected = true;
            // Also reached when nothing was selected, in which case nothing was written. A
            // duplicate leaves the block without a commit.
            t.commit();
        }
    } catch (const DbError& e) {
        Messages::info(e.description(), kErrorTitle);
        return;
    }
    // The outcome is reported after the transaction's scope has ended, so it is not held open
    // while a message waits for the user.
    if (duplicate) {
        Messages::info(QStringLiteral("新增信息已存在！"));
        txtAdd->setFocus();
        return;
    }
    if (unselected) {
        Messages::info(QStringLiteral("没有选中要修改的条目"), kErrorTitle);
        return;
    }
    FillPickList(List1, key);
    List1->setCurrentRow(-1);
    txtAdd->setFocus();
    txtAdd->selectAll();
}

void frm人事参数设置::comDel_B_Click()
{
    if (!Messages::ask(QStringLiteral("确认要删除“") + txtAdd->text() + QStringLiteral("”？"), {},
                       MsgIcon::None))
        return;
    QListWidgetItem* item = List1->currentItem();
    if (!item || !item->isSelected()) {
        Messages::info(QStringLiteral("没有选中要删除的条目"), kErrorTitle);
        return;
    }
    try {
        // The entry's id travels in the item's user data. The item leaves the list after the
        // database call succeeds, so a failed delete keeps it visible.
        deletePickListEntry(Db::shared(), item->data(Qt::UserRole).toLongLong());
    } catch (const DbError& e) {
        Messages::info(e.description(), kErrorTitle);
        return;
    }
    // takeItem hands ownership to the caller, so the item must be deleted here.
    delete List1->takeItem(List1->row(item));
    List1->setCurrentRow(-1);
    txtAdd->clear();
}

void frm人事参数设置::comClose_B_Click()
{
    unload();
}

} // namespace q
