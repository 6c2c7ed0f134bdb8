/*
 * The window for maintaining departments: it shows them as a tree and adds, edits, deletes,
 * revokes, moves and reorders them. A click on a node loads the record, its siblings and its
 * office ticks into the fields, and the handlers then work from the current node, the code box and
 * the stamp kept from that load. The caption of the add button decides whether a save inserts or
 * updates. Two panels laid over the window handle revocation and parent change and lock the tree
 * while open. After a write the tree is either patched at one node or read again.
 */
#include "organisation/DepartmentWindow.h"

#include "core/LoginContext.h"
#include "organisation/DepartmentCategoryRules.h"
#include "organisation/DepartmentRules.h"
#include "ui/FormKit.h"
#include "ui/Guard.h"
#include "ui/KeyedTree.h"
#include "ui/Messages.h"
#include "ui/Twips.h"
#include "ui/WindowHelpers.h"
#include "ui/WindowIds.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>
#include <QTreeWidgetItem>

namespace q::organisation {

namespace {

const QString kAddCaption = QStringLiteral("新增");
const QString kCancelAddCaption = QStringLiteral("取消");

// The window's buttons, with the height this window was designed with.
QPushButton* cmd(QWidget* parent, const char* name, const QString& caption, int left, int top,
                 int width = 1000)
{
    return kit::button(parent, name, caption, left, top, width, 360);
}

// A panel shown over the window (revocation, parent change), outlined, its title centred.
QFrame* panel(QWidget* parent, const char* name, const QString& title)
{
    return kit::overPanel(parent, name, title, 0, 0, 5400, 3300, true, -1);
}

// Fills a parent box: "无上级部门" (the top level, kept as empty text) and the departments,
// each with its code as the entry's data; nothing chosen.
void fillParents(QComboBox* box, const std::vector<CodeName>& rows)
{
    box->clear();
    box->addItem(kNoParentEntry, QStringLiteral(""));
    for (const CodeName& r : rows)
        box->addItem(r.text(), r.code);
    // Qt selects the first entry when items are added to an empty box; without this reset the top
    // level would look like a choice the user had made.
    box->setCurrentIndex(-1);
}

// Tells three cases apart: no value when nothing is chosen, the empty text for the top level,
// otherwise the code of the parent. Callers must not treat the first two as the same.
ParentChoice chosenParent(const QComboBox* box)
{
    if (box->currentIndex() < 0)
        return std::nullopt;
    return box->currentData().toString();
}

Db& db()
{
    return Db::shared();
}

} // namespace

frm部门设置::frm部门设置(QWidget* parent) : MdiChild(ids::frm部门设置, parent)
{
    using namespace kit;
    // Boxes that feed a column take no more than the column holds.
    const QString table = QStringLiteral("职能部门new");
    auto length = [&](const char* column) { return columnLength(db(), table, QString::fromUtf8(column)); };
    setWindowTitle(QStringLiteral("部门设置"));
    resizeTwips(this, 12300, 8000);

    Frame1 = kit::frame(this, "Frame1", QStringLiteral("部门信息"), 60, 60, 3400, 7450);
    TreeView1 = tree(Frame1, "TreeView1", 90, 270, 3220, 7090);

    Frame4 = kit::frame(this, "Frame4", QStringLiteral("对应管理项目列表"), 3520, 60, 2700, 7450);
    TreeView2 = tree(Frame4, "TreeView2", 90, 270, 2520, 7090);

    Frame2 = kit::frame(this, "Frame2", QStringLiteral("操作区域"), 6280, 60, 5960, 7450);
    // Caption column, field column and field width. A full field ends at 1300 + 4450 = 5750,
    // inside the frame's 5960. In the parent row the box ends at 3500, the button runs from 3560
    // to 4860, the level caption starts at 4920 and the level itself at 5320.
    const int lx = 150, fx = 1300, fw = 4450;
    txtBM_Number = textBox(Frame2, "txtBM_Number", fx, 300, fw, length("职能部门编号"));
    captioned(Frame2, QStringLiteral("部门编号"), txtBM_Number, lx);
    txtBM_Name = textBox(Frame2, "txtBM_Name", fx, 660, fw, length("职能部门名称"));
    captioned(Frame2, QStringLiteral("部门名称"), txtBM_Name, lx);
    cobBM_Type = combo(Frame2, "cobBM_Type", fx, 1020, fw);
    captioned(Frame2, QStringLiteral("部门类别"), cobBM_Type, lx);
    refillWhenOpened(cobBM_Type, [this] { FillDepartmentCategories(); });
    cobBM_Header = combo(Frame2, "cobBM_Header", fx, 1380, 2200);
    captioned(Frame2, QStringLiteral("上级部门"), cobBM_Header, lx);
    cmdBM_Change = cmd(Frame2, "cmdBM_Change", QStringLiteral("上级部门调整"), fx + 2260, 1350, 1300);
    // The level is the number alone (it is what the save writes); its caption says what it is.
    laJB = label(Frame2, QString(), fx + 4020, 1410, 400, "laJB");
    captioned(Frame2, QStringLiteral("级别"), laJB, fx + 3620, "laJBCaption");
    txtBM_Count = textBox(Frame2, "txtBM_Count", fx, 1740, 1500, 50);
    captioned(Frame2, QStringLiteral("编制人数*"), txtBM_Count, lx); // a save refuses it empty
    DTPicker1 = dateBox(Frame2, "DTPicker1", fx + 2950, 1740, 1500);
    // The earliest date stands for "no start date" and shows as an empty box.
    DTPicker1->setMinimumDate(QDate(1900, 1, 1));
    // Qt shows this text in place of the minimum date. It is a space because an empty text would
    // switch the feature off. cmdOk_Click turns the minimum date back into an invalid date before
    // saving.
    DTPicker1->setSpecialValueText(QStringLiteral(" "));
    captioned(Frame2, QStringLiteral("部门设立日期"), DTPicker1, lx + 2900);
    txtBM_Phone = textBox(Frame2, "txtBM_Phone", fx, 2100, fw, length("电话"));
    captioned(Frame2, QStringLiteral("办公电话"), txtBM_Phone, lx);
    txtBM_Address = textBox(Frame2, "txtBM_Address", fx, 2460, fw, length("办公地点"));
    captioned(Frame2, QStringLiteral("办公地点"), txtBM_Address, lx);
    txtBM_Prower = memoBox(Frame2, "txtBM_Prower", fx, 2820, fw, 900);
    captioned(Frame2, QStringLiteral("职责描述"), txtBM_Prower, lx);
    txtBM_Meno = memoBox(Frame2, "txtBM_Meno", fx, 3780, fw, 600, length("备注"));
    captioned(Frame2, QStringLiteral("备注信息"), txtBM_Meno, lx);
    Check1 = checkBox(Frame2, "Check1", QStringLiteral("可领用票据"), fx, 4470);

    cmdAdd = cmd(Frame2, "cmdAdd", kAddCaption, 300, 4920);
    cmdOk = cmd(Frame2, "cmdOk", QStringLiteral("确定"), 1400, 4920);
    cmdDel = cmd(Frame2, "cmdDel", QStringLiteral("删除"), 2500, 4920);
    cmdCancel = cmd(Frame2, "cmdCancel", QStringLiteral("撤消"), 3600, 4920);
    cmdExit = cmd(Frame2, "cmdExit", QStringLiteral("退出"), 4700, 4920);

    Frame3 = kit::frame(Frame2, "Frame3", QStringLiteral("显示排序位置调整"), 150, 5500, 5650, 1100);
    Combo2 = combo(Frame3, "Combo2", 1150, 420, 2500);
    captioned(Frame3, QStringLiteral("排序位置在"), Combo2, 120);
    Combo3 = combo(Frame3, "Combo3", 3700, 420, 800);
    // The order of the two entries matters: Command4_Click takes index 0 as before and the other
    // as after.
    Combo3->addItems({QStringLiteral("之前"), QStringLiteral("之后")});
    Command4 = cmd(Frame3, "Command4", QStringLiteral("调整"), 4560, 390, 900);

    // The revocation panel.
    Picture2 = panel(this, "Picture2", QStringLiteral("部 门 撤 消"));
    ImageBM_Close = placed<QToolButton>(Picture2, "ImageBM_Close", 5040, 60, 300, 300);
    ImageBM_Close->setText(QStringLiteral("×"));
    DTPicker2 = dateTimeBox(Picture2, "DTPicker2", 1400, 570, 2000);
    captioned(Picture2, QStringLiteral("撤消日期"), DTPicker2, 200);
    txtCancel_Meno = textBox(Picture2, "txtCancel_Meno", 1400, 970, 3700, length("终止原因"));
    captioned(Picture2, QStringLiteral("撤消原因"), txtCancel_Meno, 200);
    note(Picture2, QStringLiteral("注意：部门一旦撤消后无法重新添加相同编号的部门信息"), 200, 1450, 5000,
         600);
    comCancel_Save = cmd(Picture2, "comCancel_Save", QStringLiteral("撤销确定"), 1300, 2400, 1200);
    Command3 = cmd(Picture2, "Command3", QStringLiteral("取消"), 2900, 2400, 1200);

    // The parent-change panel.
    Picture3 = panel(this, "Picture3", QStringLiteral("变更上级部门"));
    Text3 = textBox(Picture3, "Text3", 1400, 470, 3700, 0);
    Text3->setReadOnly(true);
    captioned(Picture3, QStringLiteral("原上级部门"), Text3, 200);
    Combo1 = combo(Picture3, "Combo1", 1400, 850, 2500);
    captioned(Picture3, QStringLiteral("新上级部门"), Combo1, 200);
    lblLevel = label(Picture3, QString(), 4400, 880, 700, "lblLevel");
    captioned(Picture3, QStringLiteral("级别"), lblLevel, 4000, "lblLevelCaption");
    DTPicker3 = dateTimeBox(Picture3, "DTPicker3", 1400, 1230, 2000);
    captioned(Picture3, QStringLiteral("起始时间"), DTPicker3, 200);
    Text2 = textBox(Picture3, "Text2", 1400, 1610, 3700,
                    columnLength(db(), QStringLiteral("上级部门new"), QStringLiteral("设置原因")));
    captioned(Picture3, QStringLiteral("变更原因"), Text2, 200);
    Command1 = cmd(Picture3, "Command1", QStringLiteral("变更确定"), 1300, 2400, 1200);
    Command2 = cmd(Picture3, "Command2", QStringLiteral("取消"), 2900, 2400, 1200);

    StatusBar2 = operatorStatusBar(this, "StatusBar2");
    // The code identifies the department's row and its node, so it can be typed only while a new
    // department is being added.
    txtBM_Number->setEnabled(false);

    on(TreeView1, &KeyedTree::nodeClicked, this, &frm部门设置::TreeView1_NodeClick);
    // itemChanged is also emitted when the program sets a tick, not only when the user does;
    // fillingOffices_ lets the handler tell the two apart.
    on(TreeView2, &QTreeWidget::itemChanged, this,
       [this](QTreeWidgetItem* item, int) { TreeView2_NodeCheck(item); });
    on(cmdAdd, &QPushButton::clicked, this, &frm部门设置::cmdAdd_Click);
    on(cmdOk, &QPushButton::clicked, this, &frm部门设置::cmdOk_Click);
    on(cmdDel, &QPushButton::clicked, this, &frm部门设置::cmdDel_Click);
    on(cmdCancel, &QPushButton::clicked, this, &frm部门设置::cmdCancel_Click);
    on(cmdExit, &QPushButton::clicked, this, [this] { unload(); });
    on(cmdBM_Change, &QPushButton::clicked, this, &frm部门设置::cmdBM_Change_Click);
    on(comCancel_Save, &QPushButton::clicked, this, &frm部门设置::comCancel_Save_Click);
    on(Command3, &QPushButton::clicked, this, &frm部门设置::Command3_Click);
    // The cross closes the panel exactly as its cancel button does, unlocking the tree and the
    // buttons with it.
    on(ImageBM_Close, &QToolButton::clicked, this, &frm部门设置::Command3_Click);
    on(Command1, &QPushButton::clicked, this, &frm部门设置::Command1_Click);
    on(Command2, &QPushButton::clicked, this, &frm部门设置::Command2_Click);
    on(Command4, &QPushButton::clicked, this, &frm部门设置::Command4_Click);
    // activated comes only from a choice by the user. Setting the index while a record is loaded
    // therefore does not recompute the level and overwrite the stored one.
    on(cobBM_Header, &QComboBox::activated, this, &frm部门设置::cobBM_Header_Click);
    on(Combo1, &QComboBox::activated, this, &frm部门设置::Combo1_Click);
}

// ---------------------------------------------------------------- state helpers

bool frm部门设置::adding() const
{
    // The caption of the button is the only record of the add state. Code that changes it changes
    // what saving, deleting and revoking do.
    return cmdAdd->text() == kCancelAddCaption;
}

QString frm部门设置::selectedNodeText() const
{
    return TreeView1->currentItem() ? TreeView1->currentItem()->text(0) : QString();
}

void frm部门设置::clearDetails()
{
    for (QLineEdit* e : {txtBM_Number, txtBM_Name, txtBM_Address, txtBM_Phone})
        e->clear();
    txtBM_Prower->clear();
    txtBM_Meno->clear();
    cobBM_Header->setCurrentIndex(-1);
}

// Serves both the start of an addition and the step from one addition to the next. It leaves the
// caption of cmdAdd alone, so the window stays in whichever state it is in.
void frm部门设置::clearForAdding()
{
    cobBM_Type->setCurrentIndex(-1);
    cobBM_Header->setCurrentIndex(-1);
    for (QLineEdit* e : {txtBM_Number, txtBM_Name, txtBM_Address, txtBM_Phone, txtBM_Count})
        e->clear();
    txtBM_Prower->clear();
    txtBM_Meno->clear();
}

bool frm部门设置::confirm(const QString& text)
{
    // Any answer other than Yes counts as a no.
    return Messages::show(text, MsgButtons::YesNo, MsgIcon::Exclamation, Messages::executableName()) ==
           MsgAnswer::Yes;
}

// Rebuilds the box from the database, so that new, renamed or removed departments show up. The
// choice made before is lost, as fillParents ends with nothing chosen.
void frm部门设置::fillParentBox(bool orderByCode)
{
    fillParents(cobBM_Header, activeDepartments(db(), orderByCode));
}

void frm部门设置::showFirstDepartment()
{
    if (TreeView1->topLevelItemCount() == 0)
        return;
    // The fields are loaded by calling the click handler directly, and the node is selected
    // afterwards, so that handlers reading currentItem() see the same department. If the read
    // throws, the selection has not moved yet.
    const QString key = TreeView1->keyOf(TreeView1->topLevelItem(0));
    TreeView1_NodeClick(key);
    TreeView1->selectKey(key);
}

void frm部门设置::setPanelButtonsEnabled(bool on)
{
    // The exit button is not in this list: the window can be left while the revocation panel is
    // open.
    for (QPushButton* b : {cmdAdd, cmdBM_Change, cmdCancel, cmdDel, cmdOk})
        b->setEnabled(on);
}

void frm部门设置::centre(QWidget* p)
{
    // The position is relative to the window, the panel's parent. A panel 360 wide in a window 820
    // wide goes to x = (820 - 360) / 2 = 230.
    p->move((width() - p->width()) / 2, (height() - p->height()) / 2);
}

void frm部门设置::reloadTree()
{
    // Default options: the tree is cleared, siblings follow the display position and the latest
    // link decides the parent. Clearing destroys the nodes, so item pointers taken earlier are
    // invalid afterwards and callers have to find and select their node again by key.
    LoadDepartmentTree(*TreeView1, departments_);
}

// ---------------------------------------------------------------- load and display

void frm部门设置::onLoad()
{
    CenterInMdi(this);
    departments_.clear();
    guard(this, [this] {
        kit::setStatusPanelText(StatusBar2, 2, login().OperatorDeptName + QLatin1Char(' '));
        kit::setStatusPanelText(StatusBar2, 4, login().OperatorPostName + QLatin1Char(' '));
        reloadTree();
        FillDepartmentCategories();
        const QDate today = QDate::currentDate();
        DTPicker1->setDate(today);
        DTPicker2->setDateTime(QDateTime(today, QTime(0, 0)));
        DTPicker3->setDateTime(QDateTime(today, QTime(0, 0)));
        // One read serves both boxes, so they start with the same departments.
        const std::vector<CodeName> rows = activeDepartments(db(), true);
        for (QComboBox* box : {cobBM_Header, Combo1})
            fillParents(box, rows);
        // Has to come before showFirstDepartment(): the click handler ticks nodes of TreeView2,
        // which must exist by then.
        LoadManagementOffices();
        if (TreeView1->topLevelItemCount() > 0) {
            TreeView1->topLevelItem(0)->setExpanded(true);
            showFirstDepartment();
        }
        Combo3->setCurrentIndex(0);
    });
}

void frm部门设置::FillDepartmentCategories()
{
    cobBM_Type->clear();
    // The code goes in as the entry's data; loading a record finds its category by it and saving
    // reads it back.
    for (const CodeName& c : departmentCategories(db()))
        cobBM_Type->addItem(c.text(), c.code);
    cobBM_Type->setCurrentIndex(-1);
}

void frm部门设置::LoadManagementOffices()
{
    // Read before the flag is raised, so a failing query cannot leave fillingOffices_ set and the
    // user's ticks ignored.
    const std::vector<CodeName> offices = currentOffices(db());
    fillingOffices_ = true;
    TreeView2->clearNodes();
    for (const CodeName& o : offices) {
        // Office keys are "G" + code. The readers of these keys drop the first character with
        // mid(1), so the prefix has to stay one character long.
        QTreeWidgetItem* item = TreeView2->addNode(QString(), QLatin1Char('G') + o.code, o.text());
        if (item) {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(0, Qt::Unchecked);
        }
    }
    fillingOffices_ = false;
}

void frm部门设置::TreeView1_NodeClick(const QString& key)
{
    // Besides loading a department this is the way out of the add state: the code box is locked
    // here, and further down the parent box is locked and the button gets its add caption back.
    txtBM_Number->setEnabled(false);
    cobBM_Header->setCurrentIndex(-1);
    cmdCancel->setEnabled(true);
    txtBM_Name->setEnabled(true);
    if (TreeView1->nodeCount() == 0)
        return;
    // Drops the "$" of the node key: "$0103" becomes "0103".
    const QString code = key.mid(1);
    try {
        // The stamp is taken before the record is read. If another user writes in between, loaded_
        // holds the older stamp, and that is what updateDepartment receives on saving. Taken the
        // other way round, a fresh stamp could stand beside outdated fields.
        loaded_ = stampDepartment(db(), code);
        if (const std::optional<DepartmentRecord> d = readDepartment(db(), code)) {
            // A category that is no longer among the entries gives -1 from findData, which shows
            // as no choice.
            cobBM_Type->setCurrentIndex(d->category.isEmpty() ? -1 : cobBM_Type->findData(d->category));
            txtBM_Number->setText(d->code);
            txtBM_Name->setText(d->name);
            // A Null level, headcount or start date shows as nothing and stays Null when saved.
            setLevel(d->level);
            txtBM_Address->setText(d->address);
            txtBM_Phone->setText(d->phone);
            txtBM_Prower->setPlainText(d->duties);
            txtBM_Meno->setPlainText(d->notes);
            txtBM_Count->setText(d->headcount ? QString::number(*d->headcount) : QString());
            DTPicker1->setDate(d->start.isValid() ? d->start : DTPicker1->minimumDate());
            Check1->setChecked(d->invoices);

            cobBM_Header->setCurrentIndex(-1);
            const QString parent = openParentCode(db(), code);
            // An empty parent code leaves the box without a choice instead of selecting the
            // top-level entry.
            if (!parent.isEmpty())
                cobBM_Header->setCurrentIndex(cobBM_Header->findData(parent));

            Combo2->clear();
            // Without a choice this is the empty text, so the siblings of a top department are
            // looked up under the top level.
            const QString shownParent = chosenParent(cobBM_Header).value_or(QString());
            // The data of each entry is the sibling's display position, not its code;
            // Command4_Click hands that number to moveDepartment.
            for (const SiblingEntry& s : openSiblings(db(), code, shownParent))
                Combo2->addItem(codeAndName(s.code, s.name), s.position);
            Combo2->setCurrentIndex(-1);
            Frame3->setEnabled(true);
        }
        // For an existing department the parent is changed only through the panel behind
        // cmdBM_Change, which also asks for a start time and a reason.
        cobBM_Header->setEnabled(false);
        cmdBM_Change->setEnabled(true);
        cmdAdd->setText(kAddCaption);
        if (code.isEmpty())
            return;

        // The links are read before the ticks are touched, so a failed query leaves the former
        // ticks on screen.
        const QStringList links = openOfficeLinks(db(), code);
        fillingOffices_ = true;
        // All ticks are removed first, as those of the department shown before would otherwise
        // remain.
        for (int i = 0; i < TreeView2->topLevelItemCount(); ++i)
            TreeView2->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
        for (const QString& office : links) {
            for (int i = 0; i < TreeView2->topLevelItemCount(); ++i) {
                QTreeWidgetItem* item = TreeView2->topLevelItem(i);
                // An office that has a link but no node in this tree matches nothing and is passed
                // over.
                if (TreeView2->keyOf(item).mid(1) == office) {
                    item->setCheckState(0, Qt::Checked);
                    break;
                }
            }
        }
        fillingOffices_ = false;
    } catch (const DbError&) {
        fillingOffices_ = false; // ticks are the user's again; the guard reports the failure
        throw;
    }
}

void frm部门设置::TreeView2_NodeCheck(QTreeWidgetItem* item)
{
    // Ticks set while the tree is being filled or a department loaded come from the database and
    // must not be written back to it.
    if (fillingOffices_ || !item)
        return;
    if (!TreeView1->currentItem())
        return; // the tick stays on screen; nothing is stored
    const QString department = TreeView1->selectedKey().mid(1);
    const QString office = TreeView2->keyOf(item).mid(1);
    if (department.isEmpty()) {
        Messages::show(QStringLiteral("尚未选择部门，请选择部门信息！"));
        return;
    }
    // This tick reports a failure by its description alone, under the program's name.
    const FailureReport failed{.title = Messages::executableName(), .text = QStringLiteral("{description}")};
    guard(this, failed, [&] {
        // The item already carries its new state when the signal arrives, so a checked item means
        // the link is to be set and an unchecked one that it is to be ended.
        setOfficeLink(db(), department, office, item->checkState(0) == Qt::Checked, QDate::currentDate());
    });
}

// ---------------------------------------------------------------- add and save

void frm部门设置::cmdAdd_Click()
{
    // The button toggles. The first press empties the fields and opens the code and parent boxes;
    // the parent-change button and the ordering frame are switched off, since both need a
    // department that is already stored.
    if (!adding()) {
        clearForAdding();
        Frame3->setEnabled(false);
        cmdAdd->setText(kCancelAddCaption);
        txtBM_Number->setEnabled(true);
        cobBM_Header->setEnabled(true);
        txtBM_Name->setEnabled(true);
        cmdBM_Change->setEnabled(false);
        txtBM_Number->setFocus();
        return;
    }
    // With no department to go back to, the window stays in the add state.
    if (TreeView1->topLevelItemCount() == 0)
        return;
    // Starting an addition does not move the selection, so cancelling reloads the department that
    // was shown before. The click handler discards the typed values and resets the caption.
    QTreeWidgetItem* item = TreeView1->currentItem() ? TreeView1->currentItem() : TreeView1->topLevelItem(0);
    TreeView1_NodeClick(TreeView1->keyOf(item));
}

// Keeps the number that is saved and the label in step, so level_ should not be set directly. No
// value shows as an empty label, which differs from level 0.
void frm部门设置::setLevel(std::optional<int> level)
{
    level_ = level;
    laJB->setText(level ? QString::number(*level) : QString());
}

// The counterpart of setLevel for the parent-change panel; newLevel_ is what Command1_Click passes
// on.
void frm部门设置::setNewLevel(std::optional<int> level)
{
    newLevel_ = level;
    lblLevel->setText(level ? QString::number(*level) : QString());
}

void frm部门设置::cobBM_Header_Click()
{
    // When levelUnder gives no level for the choice, the level shown so far is kept.
    if (const std::optional<int> level = levelUnder(db(), chosenParent(cobBM_Header)))
        setLevel(level);
}

void frm部门设置::Combo1_Click()
{
    if (Combo1->currentIndex() < 0) {
        setNewLevel(0);
        return;
    }
    if (const std::optional<int> level = levelUnder(db(), chosenParent(Combo1)))
        setNewLevel(level);
}

// Collects the fields into a form, lets two checks refuse it, then updates or inserts depending on
// the add state. Each refusal returns early with the fields untouched, so the user can correct
// them and save again.
void frm部门设置::cmdOk_Click()
{
    DepartmentForm f;
    f.code = txtBM_Number->text();
    f.name = txtBM_Name->text();
    f.category = cobBM_Type->currentIndex() >= 0 ? cobBM_Type->currentData().toString() : QString();
    // Tells the checks which kind of save this is; the branch below asks adding() again and gets
    // the same answer, as nothing in between changes the caption.
    f.isNew = adding();
    f.parent = chosenParent(cobBM_Header);
    f.level = level_;
    f.headcountText = txtBM_Count->text();
    f.start = DTPicker1->date() == DTPicker1->minimumDate() ? QDate() : DTPicker1->date();
    f.duties = txtBM_Prower->toPlainText();
    f.address = txtBM_Address->text();
    f.phone = txtBM_Phone->text();
    f.notes = txtBM_Meno->toPlainText();
    f.invoices = Check1->isChecked();

    QString refusal = checkDepartmentForm(f);
    DepartmentRecord values;
    // Converting the fields into values can refuse as well, and runs only on a form that passed
    // the first check. The values may be used only when both leave the refusal empty.
    if (refusal.isEmpty())
        refusal = departmentValues(f, values);
    if (!refusal.isEmpty()) {
        Messages::info(refusal);
        return;
    }
    {
        if (!adding()) {
            if (TreeView1->nodeCount() == 0) {
                Messages::info(QStringLiteral("没有可修改的部门信息,新选择新增重新输入!"));
                return;
            }
            if (!TreeView1->currentItem()) {
                Messages::info(QStringLiteral("请选择部门信息!"));
                return;
            }
            // The stamp from the last load goes along with the new values. On a refusal the user
            // may reload, which replaces what was typed with the stored record; answering no keeps
            // the typed text.
            const QString refused = updateDepartment(db(), values, login().OperatorNo, loaded_);
            if (!refused.isEmpty()) {
                Messages::info(refused);
                if (Messages::ask(kReloadQuestion)) {
                    reloadTree();
                    TreeView1->selectKey(departmentNodeKey(f.code));
                    TreeView1_NodeClick(departmentNodeKey(f.code));
                }
                return;
            }
            // The save itself has changed the department, so the stamp is renewed. With the old
            // one, a second save in a row would be compared with the state before the first.
            loaded_ = stampDepartment(db(), f.code);
            // Patching the text is enough, because an update from here changes neither the code
            // nor the parent.
            TreeView1->currentItem()->setText(0, departmentNodeText(f.code, f.name));
        } else {
            const QString parent = parentCodeOf(f);
            const QString refused = insertDepartment(db(), values, parent, login().OperatorNo);
            if (!refused.isEmpty()) {
                Messages::info(refused);
                return;
            }
            // With parent "01" and code "0103" the node "$0103" goes under "$01"; an empty parent
            // gives an empty key, which stands for the top level. A null result means that the
            // node could not be added.
            if (!TreeView1->addNode(parent.isEmpty() ? QString() : departmentNodeKey(parent),
                                    departmentNodeKey(f.code), departmentNodeText(f.code, f.name))) {
                // The parent has no node here (it was added by another user meanwhile, or sits
                // under a department the tree does not show): read the tree again.
                reloadTree();
                if (!TreeView1->node(departmentNodeKey(f.code)))
                    Messages::info(QStringLiteral(
                        "部门信息已保存，但它的上级部门不在部门树中显示，所以新部门暂不显示。"));
            }
            if (Messages::ask(QStringLiteral("部门信息已经保存完毕,是否继续新增!"))) {
                // The caption still says cancel, so the next confirmation inserts again.
                clearForAdding();
            } else {
                // Set here explicitly because showFirstDepartment() does nothing when the tree is
                // empty, and the window would then stay in the add state.
                cmdAdd->setText(kAddCaption);
                showFirstDepartment();
            }
        }
        // Reached after an update as well as an insertion, since either can change the names
        // offered as parents.
        fillParentBox(false);
    }
}

// ---------------------------------------------------------------- parent change

void frm部门设置::cmdBM_Change_Click()
{
    if (!TreeView1->currentItem()) {
        Messages::info(QStringLiteral("请选择需要进行调整的部门"), QStringLiteral("提示"));
        return;
    }
    centre(Picture3);
    // The button toggles the panel. isHidden() looks at the panel's own state, whereas isVisible()
    // would also depend on the window around it.
    Picture3->setVisible(Picture3->isHidden());
    Picture2->hide();
    Picture3->raise();
    {
        if (!Picture3->isHidden()) {
            // With the tree locked, no click can load another department under the open panel. The
            // other buttons stay enabled, which is why Command1_Click checks for the add state.
            Frame1->setEnabled(false);
            fillParents(Combo1, activeDepartments(db(), true, txtBM_Number->text()));
        } else {
            Frame1->setEnabled(true);
        }
        // The former parent is taken from the box in the main fields; when nothing is chosen
        // there, the text is emptied.
        if (TreeView1->nodeCount() > 0)
            Text3->setText(cobBM_Header->currentIndex() >= 0 ? cobBM_Header->currentText() : QString());
        DTPicker3->setDateTime(QDateTime::currentDateTime());
        Text2->clear();
    }
}

void frm部门设置::Command1_Click()
{
    // While a new department is entered the fields no longer show the department the panel
    // was opened for; its code box may hold a code that does not exist yet.
    if (adding()) {
        Messages::info(QStringLiteral("请选择需要进行调整的部门"), QStringLiteral("提示"));
        return;
    }
    // An unset parent and the top level arrive as different values here, so the check can tell a
    // missing choice from a move to the top.
    const ParentChange change{txtBM_Number->text(), chosenParent(Combo1), Text2->text(),
                              DTPicker3->dateTime(), newLevel_};
    {
        const QString refusal = checkParentChange(db(), change);
        if (!refusal.isEmpty()) {
            Messages::info(refusal);
            return;
        }
        // changeParent may still refuse after the check has passed. In both cases the panel stays
        // open with its entries.
        if (const QString refused = changeParent(db(), change, login().OperatorNo); !refused.isEmpty()) {
            Messages::info(refused);
            return;
        }
        Picture3->hide();
        // A new parent moves the whole branch, so the tree is read again rather than patched. That
        // loses the selection, and the first department is shown next.
        reloadTree();
        showFirstDepartment();
        Frame1->setEnabled(true);
    }
}

// Closes the panel without writing. Unlocking the tree belongs to it: cmdBM_Change_Click locked
// it, and it would otherwise stay unusable.
void frm部门设置::Command2_Click()
{
    Picture3->hide();
    Frame1->setEnabled(true);
}

// ---------------------------------------------------------------- deletion

void frm部门设置::cmdDel_Click()
{
    if (adding()) {
        Messages::show(QStringLiteral("在新增状态下不能删除选项!"), MsgButtons::Ok, MsgIcon::Question);
        return;
    }
    QTreeWidgetItem* node = TreeView1->currentItem();
    if (TreeView1->nodeCount() == 0 || !node) {
        Messages::info(QStringLiteral("请选择部门信息!"));
        return;
    }
    // Key and text are copied now because the node no longer exists after removeNode() below.
    const QString key = TreeView1->keyOf(node);
    const QString code = departmentCodeFromKey(key);
    const QString text = node->text(0);
    {
        // Children in the tree settle the question without a query. The database is asked
        // otherwise, because the tree can lack departments that exist, such as one added by
        // another user since the last load.
        if (node->childCount() > 0 || hasSubDepartments(db(), code)) {
            Messages::show(hasSubDepartmentsText(text), MsgButtons::Ok, MsgIcon::Question);
            return;
        }
        if (hasPosts(db(), code)) {
            Messages::show(hasPostsText(text), MsgButtons::Ok, MsgIcon::Question);
            return;
        }
        if (!confirm(QStringLiteral("确信要删除") + text))
            return;
        // Asked again inside the deletion: another user may have added a post or a
        // sub-department while the question was on screen.
        if (const QString refusal = deleteDepartment(db(), code, text); !refusal.isEmpty()) {
            Messages::show(refusal, MsgButtons::Ok, MsgIcon::Question);
            return;
        }
        // Cleared first so that nothing of the deleted department remains when it was the last
        // one; if a node is left, showFirstDepartment() fills the fields again.
        clearDetails();
        TreeView1->removeNode(key);
        showFirstDepartment();
        fillParentBox(false);
    }
}

// ---------------------------------------------------------------- revocation

void frm部门设置::cmdCancel_Click()
{
    if (adding()) {
        Messages::info(QStringLiteral("新增状态下不能撤销部门!"));
        return;
    }
    QTreeWidgetItem* node = TreeView1->currentItem();
    if (!node) {
        Messages::info(QStringLiteral("请选择需要撤消的部门"), QStringLiteral("提示"));
        return;
    }
    // Only a department without sub-departments can be revoked. As with deletion, the tree is
    // consulted first and the database only if no child is shown.
    if (node->childCount() > 0 || hasSubDepartments(db(), departmentCodeFromKey(TreeView1->keyOf(node)))) {
        Messages::show(hasSubDepartmentsText(node->text(0)), MsgButtons::Ok, MsgIcon::Question,
                       QStringLiteral("提示"));
        return;
    }
    // Only one panel is open at a time, as both lock and unlock the same tree frame.
    Picture3->hide();
    centre(Picture2);
    Picture2->show();
    Picture2->raise();
    Frame1->setEnabled(false);
    // The buttons stay off until the revocation succeeds or Command3_Click closes the panel, so
    // the department cannot be changed in the meantime.
    setPanelButtonsEnabled(false);
    txtCancel_Meno->clear();
    // Proposes the present moment each time the panel opens, replacing the midnight value set by
    // onLoad or a time left from an earlier use.
    DTPicker2->setDateTime(QDateTime::currentDateTime());
}

void frm部门设置::comCancel_Save_Click()
{
    QTreeWidgetItem* node = TreeView1->currentItem();
    if (TreeView1->nodeCount() == 0 || !node) {
        Messages::info(QStringLiteral("请选择部门信息!"));
        return;
    }
    // The panel acts on the current node, which the locked tree keeps from changing. Key and text
    // are copied because the node is removed further down, before the last steps.
    const QString key = TreeView1->keyOf(node);
    const QString code = departmentCodeFromKey(key);
    const QString text = node->text(0);
    // The start date comes from the main fields, which still show this department. One without a
    // start date passes the picker's minimum date.
    const QString refusal = checkRevocation(DTPicker2->dateTime(), DTPicker1->date(), txtCancel_Meno->text());
    if (!refusal.isEmpty()) {
        Messages::info(refusal);
        return;
    }
    if (!confirm(QStringLiteral("确信要撤消") + text))
        return;
    // Asked before anything is written: no rows stay locked while the operator decides.
    const bool departed = Messages::show(QStringLiteral("员工是否做离职处理？"), MsgButtons::YesNo,
                                         MsgIcon::None) == MsgAnswer::Yes;
    try {
        if (const QString refusal =
                revokeDepartment(db(), code, DTPicker2->dateTime(), txtCancel_Meno->text(), departed);
            !refusal.isEmpty()) {
            // The refusal continues a sentence that begins with the department's text, unlike the
            // refusals of deleteDepartment, which are shown as they are.
            Messages::show(text + refusal, MsgButtons::Ok, MsgIcon::Question, QStringLiteral("提示"));
            return;
        }
    } catch (const DbError& e) {
        // The revocation tells its failure in two boxes of its own; the panel stays open.
        if (e.connectionLost())
            throw;
        Messages::plain(e.description());
        Messages::info(QStringLiteral("部门撤销失败!"));
        return;
    }
    Messages::info(QStringLiteral("部门撤销成功!"));
    // The node goes first, so the count below tells whether a department is left to show;
    // otherwise the fields are emptied.
    TreeView1->removeNode(key);
    if (TreeView1->topLevelItemCount() > 0)
        showFirstDepartment();
    else
        clearDetails();
    // From here on the locks set by cmdCancel_Click are undone. A new way of closing the panel has
    // to do the same: tree frame, panel and buttons.
    Frame1->setEnabled(true);
    Picture2->hide();
    setPanelButtonsEnabled(true);
    fillParentBox(false);
}

// Also runs for the cross in the corner. Nothing is written; the tree and the buttons are released
// together, as cmdCancel_Click locked both.
void frm部门设置::Command3_Click()
{
    Picture2->hide();
    Frame1->setEnabled(true);
    setPanelButtonsEnabled(true);
}

// ---------------------------------------------------------------- display order

void frm部门设置::Command4_Click()
{
    if (Combo2->currentIndex() < 0)
        return;
    // The display position stored with the entry when the department was loaded, not an index in
    // the box.
    const int sibling = Combo2->currentData().toInt();
    const bool after = Combo3->currentIndex() != 0;
    // The box holds a stored code here, since the frame with this button is disabled while a
    // department is being added.
    const QString code = txtBM_Number->text();
    {
        moveDepartment(db(), code, sibling, after);
        reloadTree();
        // The reload has replaced the nodes, so the moved department is looked up by key. It can
        // be missing if the new tree does not show it, and then there is nothing to select.
        QTreeWidgetItem* node = TreeView1->node(departmentNodeKey(code));
        if (!node)
            return;
        // Freshly loaded nodes are collapsed; without this the moved department would be hidden
        // under its parent.
        if (node->parent())
            node->parent()->setExpanded(true);
        TreeView1->selectKey(departmentNodeKey(code));
        // Loading the department again also refills Combo2, whose stored positions are out of date
        // after the move.
        TreeView1_NodeClick(departmentNodeKey(code));
    }
}

} // namespace q::organisation
