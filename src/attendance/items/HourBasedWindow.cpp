/*
 * Holds the two settings windows for hour-based attendance. The first lists department and
 * category pairs; new pairs wait in the grid as pending lines until cmdSave_Click stores them
 * together, and reloading the list discards them. The second edits which attendance item an hour
 * quantity feeds, one row at a time, using the caption of cmdAdd as its mode and shown_ as the
 * stamp of the row last loaded. Both list their rows through a GridRows model that is reset from
 * the database after each successful write.
 */
#include "attendance/items/HourBasedWindow.h"

#include "attendance/items/AttendanceItemRules.h"
#include "attendance/items/HourBasedRules.h"
#include "attendance/items/SettingsWindowBits.h"
#include "core/Codes.h"
#include "core/LoginContext.h"
#include "ui/FlexGrid.h"
#include "ui/FormKit.h"
#include "ui/GridModel.h"
#include "ui/Guard.h"
#include "ui/KeyedTree.h"
#include "ui/Messages.h"
#include "ui/WindowHelpers.h"
#include "ui/WindowIds.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeWidgetItem>

namespace q::attendance {

namespace {

// Used for rows with an even index from 0, which are the lines numbered 1, 3, 5 and so on.
const QColor kOddRowColour{255, 238, 228};

void sayDone(const QString& text)
{
    Messages::info(text, Messages::programTitle());
}

} // namespace

// ---------------------------------------------------------------- hour-based scope

frm按工时考勤设置::frm按工时考勤设置() : MdiChild(ids::frm按工时考勤设置)
{
    using namespace kit;
    setWindowTitle(QStringLiteral("按工时考勤设置"));
    resizeTwips(this, 13000, 7450);
    label(this, QStringLiteral("职能部门列表"), 120, 120, 0, "Label1");
    TreeView1 = tree(this, "TreeView1", 120, 420, 3300, 6300);
    label(this, QStringLiteral("岗位类别"), 3540, 120, 0, "Label2");
    List1 = placed<QListWidget>(this, "List1", 3540, 420, 2700, 6300);
    // Several categories can be picked, and cmdAdd_Click adds them to the department in one go.
    List1->setSelectionMode(QAbstractItemView::MultiSelection);
    label(this, QStringLiteral("按工时考勤设置清单"), 6360, 120, 0, "Label3");
    // Six columns, the last without a caption and with width 0: it carries the category code out
    // of sight. The captions, the widths and the columns of pairRows_ below must stay in the same
    // order and number.
    MSFlexGrid1 = grid(this, "MSFlexGrid1", 6360, 420, 6520, 5600,
                       QStringLiteral("^序|部门编号|部门名称|岗位类别名称|设置日期|"),
                       {500, 1100, 1900, 1700, 1200, 0});
    listGrid(MSFlexGrid1);
    // Pending pairs show 0 for their number and none of the alternate rows' colour.
    using Line = GridRows<PairLine>;
    // Turns a function that yields a cell's text into a column that also answers for the
    // background. The text function is moved into the returned lambda because the column outlives
    // this call. Roles other than display and background get an empty QVariant, which leaves them
    // at their default.
    const auto shaded = [](std::function<QString(const HourPair&)> text) -> Line::Column {
        return [text = std::move(text)](const PairLine& l, int r, int role) -> QVariant {
            if (role == Qt::DisplayRole)
                return text(l.pair);
            return role == Qt::BackgroundRole && !l.pending && r % 2 == 0 ? QVariant(kOddRowColour)
                                                                          : QVariant();
        };
    };
    // Stored lines are numbered from their position, so index 0 shows 1. A pending line shows 0
    // and leaves the hidden code column empty, although its code is still held in the PairLine,
    // from where the click handlers take it.
    pairRows_ =
        new Line({[](const PairLine& l, int r, int role) {
                      return role == Qt::DisplayRole
                                 ? QVariant(l.pending ? QStringLiteral("0") : QString::number(r + 1))
                                 : QVariant();
                  },
                  shaded([](const HourPair& p) { return p.deptCode; }),
                  shaded([](const HourPair& p) { return p.deptName; }),
                  shaded([](const HourPair& p) { return p.categoryName; }),
                  shaded([](const HourPair& p) { return p.setDate.toString(QStringLiteral("yyyy-MM-dd")); }),
                  Line::text([](const PairLine& l) { return l.pending ? QString() : l.pair.categoryCode; })},
                 this);
    MSFlexGrid1->setSourceModel(pairRows_);
    DTPicker1 = dateBox(this, "DTPicker1", 6960, 6200, 1600);
    captioned(this, QStringLiteral("日期"), DTPicker1, 6360, "Label4");
    cmdAdd = button(this, "cmdAdd", QStringLiteral("新增"), 8700, 6180, 1000);
    cmdSave = button(this, "cmdSave", QStringLiteral("确定"), 9760, 6180, 1000);
    cmdCancel = button(this, "cmdCancel", QStringLiteral("终止"), 10820, 6180, 1000);
    cmdExit = button(this, "cmdExit", QStringLiteral("退出"), 11880, 6180, 1000);
    StatusBar1 = operatorStatusBar(this);
    setFailureTitle(this, Messages::programTitle());

    on(TreeView1, &KeyedTree::nodeClicked, this, &frm按工时考勤设置::TreeView1_NodeClick);
    on(cmdAdd, &QPushButton::clicked, this, &frm按工时考勤设置::cmdAdd_Click);
    on(cmdSave, &QPushButton::clicked, this, &frm按工时考勤设置::cmdSave_Click);
    on(cmdCancel, &QPushButton::clicked, this, &frm按工时考勤设置::cmdCancel_Click);
    connect(cmdExit, &QPushButton::clicked, this, [this] { unload(); });
}

void frm按工时考勤设置::onLoad()
{
    CenterInMdi(this);
    DTPicker1->setDate(QDate::currentDate());
    setStatusPanelText(StatusBar1, 2, QLatin1Char(' ') + login().OperatorDeptName);
    setStatusPanelText(StatusBar1, 4, QLatin1Char(' ') + login().OperatorPostName);
    guard(this, [&] {
        organisation::LoadDepartmentTree(*TreeView1, departments_);
        if (TreeView1->topLevelItemCount() > 0) {
            QTreeWidgetItem* first = TreeView1->topLevelItem(0);
            TreeView1->setCurrentItem(first);
            // The department is recorded here as well as in TreeView1_NodeClick, so cmdAdd_Click
            // has one to work with before the first click.
            deptCode_ = organisation::departmentCodeFromKey(TreeView1->keyOf(first));
            deptName_ = nameOf(first->text(0));
        }
        List1->clear();
        // The text is "code name"; cmdAdd_Click later takes the code out of it again.
        for (const HourChoice& c : postCategoriesByCodeLength(Db::shared()))
            List1->addItem(c.text());
        // The empty code lists the pairs of all departments, even though the first one is already
        // current in the tree. The list narrows to one department when a node is clicked.
        listPairs(QString());
        if (TreeView1->topLevelItemCount() > 0)
            TreeView1->topLevelItem(0)->setExpanded(true);
    });
}

// Replaces every line of the grid by the current pairs in the database. Pending lines are not
// carried over, so anything still to be saved must be stored before this is called.
void frm按工时考勤设置::listPairs(const QString& deptCode)
{
    std::vector<PairLine> lines;
    for (HourPair& p : currentHourPairs(Db::shared(), deptCode))
        lines.push_back({std::move(p), false});
    pairRows_->reset(std::move(lines));
}

void frm按工时考勤设置::TreeView1_NodeClick(const QString& key)
{
    QTreeWidgetItem* n = TreeView1->node(key);
    // For a key without a node the previous department and its list stay as they are.
    if (!n)
        return;
    deptCode_ = organisation::departmentCodeFromKey(key);
    deptName_ = nameOf(n->text(0));
    listPairs(deptCode_);
}

void frm按工时考勤设置::cmdAdd_Click()
{
    if (deptCode_.isEmpty())
        return;
    QStringList codes, texts;
    // codes and texts are filled side by side: the codes go to the check, the texts to the new
    // lines.
    for (int i = 0; i < List1->count(); ++i)
        if (List1->item(i)->isSelected()) {
            codes << codeOf(List1->item(i)->text());
            texts << List1->item(i)->text();
        }
    if (codes.isEmpty())
        return;
    // Pending lines are included, so adding the same category twice before saving is refused as
    // well. Only the lines now in the grid are compared.
    std::vector<PairKey> listed;
    for (const PairLine& l : pairRows_->rows())
        listed.push_back({l.pair.deptCode, l.pair.categoryCode});
    if (const QString r = checkNewPairs(listed, deptCode_, codes); !r.isEmpty())
        return Messages::info(r, QStringLiteral("提醒"));
    // Nothing is written yet. A pending line shows the whole list text, code and name, in the
    // category column, whereas a stored line shows the name alone.
    for (const QString& t : texts)
        pairRows_->append({{deptCode_, deptName_, t, codeOf(t), DTPicker1->date()}, true});
}

void frm按工时考勤设置::cmdSave_Click()
{
    std::vector<PairKey> pending;
    // Lines read from the database are passed over, since saveHourPairs would find their current
    // rows and refuse the whole batch.
    for (const PairLine& l : pairRows_->rows())
        if (l.pending)
            pending.push_back({l.pair.deptCode, l.pair.categoryCode});
    if (pending.empty())
        return;
    // All pending pairs are stored with the one date the box holds at this moment.
    const QString refusal = saveHourPairs(Db::shared(), pending, DTPicker1->date(), login().OperatorNo);
    // After a refusal the grid is left alone, so the pending lines remain.
    if (!refusal.isEmpty())
        return Messages::info(refusal, QStringLiteral("提醒"));
    sayDone(QStringLiteral("保存成功！"));
    // The reload turns the pending lines into stored ones, with their number and colour.
    listPairs(deptCode_);
}

void frm按工时考勤设置::cmdCancel_Click()
{
    const PairLine* l = pairRows_->find(MSFlexGrid1->currentSourceRow());
    // A pending line has no row in the table that could be ended.
    if (!l || l->pending)
        return;
    // The key is copied because l points into the model's rows, which listPairs replaces at the
    // end.
    const PairKey pair{l->pair.deptCode, l->pair.categoryCode};
    if (!Messages::ask(QStringLiteral("确定要终止该岗位类别按工时计划考勤吗？"), QStringLiteral("提醒")))
        return;
    endHourPair(Db::shared(), pair, DTPicker1->date());
    sayDone(QStringLiteral("已成功终止该岗位类别！"));
    // Shows the department of the ended pair, which need not be deptCode_ when the grid listed all
    // departments.
    listPairs(pair.deptCode);
}

// ---------------------------------------------------------------- hour items mapping

namespace {
// These captions also serve as state: adding() compares the text of cmdAdd with kCancel. The two
// must differ, and setting the caption switches the mode.
const QString kNew = QStringLiteral("新增");
const QString kCancel = QStringLiteral("取消");
} // namespace

frm对应考勤项目设置::frm对应考勤项目设置() : MdiChild(ids::frm对应考勤项目设置)
{
    using namespace kit;
    setWindowTitle(QStringLiteral("对应考勤项目设置"));
    resizeTwips(this, 10400, 6500);
    label(this, QStringLiteral("工时项目对应考勤项目设置"), 120, 120, 0, "Label2");
    MSFlexGrid1 = grid(this, "MSFlexGrid1", 120, 450, 10160, 3600,
                       QStringLiteral("^序|综合工时项目名称|考勤类别|考勤项目名称|备注|"),
                       {500, 2300, 2000, 2300, 2700, 0});
    listGrid(MSFlexGrid1);
    using Mapping = GridRows<HourMappingRow>;
    // The sixth column matches the uncaptioned one of width 0 and is always empty.
    mappingRows_ =
        new Mapping({Mapping::number(), Mapping::text([](const HourMappingRow& m) { return m.hourName; }),
                     Mapping::text([](const HourMappingRow& m) { return m.categoryName; }),
                     Mapping::text([](const HourMappingRow& m) { return m.itemName; }),
                     Mapping::text([](const HourMappingRow& m) { return m.notes; }),
                     Mapping::text([](const HourMappingRow&) { return QString(); })},
                    this);
    MSFlexGrid1->setSourceModel(mappingRows_);
    Combo1 = combo(this, "Combo1", 1300, 4250, 3000);
    captioned(this, QStringLiteral("项目名称"), Combo1, 120);
    Combo2 = combo(this, "Combo2", 1300, 4700, 3000);
    captioned(this, QStringLiteral("考勤类别"), Combo2, 120);
    Combo3 = combo(this, "Combo3", 6200, 4700, 3000);
    captioned(this, QStringLiteral("考勤项目"), Combo3, 5000);
    Text3 = textBox(this, "Text3", 1300, 5150, 7900,
                    columnLength(Db::shared(), "工时项目对应考勤项目设置", "备注"));
    captioned(this, QStringLiteral("备注"), Text3, 120);
    cmdAdd = button(this, "cmdAdd", kNew, 1300, 5800, 1100);
    cmdOk = button(this, "cmdOk", QStringLiteral("确定"), 2550, 5800, 1100);
    cmdDel = button(this, "cmdDel", QStringLiteral("删除"), 3800, 5800, 1100);
    Command1 = button(this, "Command1", QStringLiteral("退出"), 5050, 5800, 1100);
    setFailureTitle(this, Messages::programTitle());

    // QComboBox emits activated only for a choice by the user, not for one made in code, which is
    // why showRow calls Combo2_Click itself.
    on(Combo2, &QComboBox::activated, this, &frm对应考勤项目设置::Combo2_Click);
    on(MSFlexGrid1, &FlexGrid::cellClicked, this, &frm对应考勤项目设置::MSFlexGrid1_Click);
    on(cmdAdd, &QPushButton::clicked, this, &frm对应考勤项目设置::cmdAdd_Click);
    on(cmdOk, &QPushButton::clicked, this, &frm对应考勤项目设置::cmdOk_Click);
    on(cmdDel, &QPushButton::clicked, this, &frm对应考勤项目设置::cmdDel_Click);
    connect(Command1, &QPushButton::clicked, this, [this] { unload(); });
}

void frm对应考勤项目设置::onLoad()
{
    CenterInMdi(this);
    Combo1->addItems(kHourQuantities);
    // Adding items to an empty combo box selects the first one. Going back to -1 makes the user
    // choose, and cmdOk_Click tests for it; the same is done for Combo2 below.
    Combo1->setCurrentIndex(-1);
    guard(this, [&] {
        listMappings();
        for (const AttendanceCategory& c : attendanceCategories(Db::shared()))
            Combo2->addItem(c.text());
        Combo2->setCurrentIndex(-1);
    });
}

// True between a press on 新增 and the next save, cancel or loaded row; cmdOk_Click uses it to
// choose between adding and changing.
bool frm对应考勤项目设置::adding() const
{
    return cmdAdd->text() == kCancel;
}

void frm对应考勤项目设置::listMappings()
{
    mappingRows_->reset(hourMappings(Db::shared()));
}

// Fills Combo3 with the items of the chosen category and leaves none selected, so an item of the
// former category cannot be saved under the new one.
void frm对应考勤项目设置::Combo2_Click()
{
    if (Combo2->currentIndex() < 0)
        return;
    Combo3->clear();
    for (const HourChoice& i : itemsOfCategory(Db::shared(), codeOf(Combo2->currentText())))
        Combo3->addItem(i.text());
    Combo3->setCurrentIndex(-1);
}

// Loads the grid's current row into the boxes and leaves adding mode. The category has to be
// selected and Combo2_Click run before the item, because that call fills the list in which
// selectByName then looks for the item. The stamp taken here is what a later change is checked
// against.
void frm对应考勤项目设置::showRow()
{
    const HourMappingRow* m = mappingRows_->find(MSFlexGrid1->currentSourceRow());
    if (!m)
        return;
    shown_ = stampHourMapping(Db::shared(), m->hourName);
    selectEqual(Combo1, m->hourName);
    if (selectByName(Combo2, m->categoryName))
        Combo2_Click();
    selectByName(Combo3, m->itemName);
    Text3->setText(m->notes);
    cmdDel->setEnabled(true);
    cmdAdd->setText(kNew);
}

void frm对应考勤项目设置::MSFlexGrid1_Click()
{
    showRow();
}

void frm对应考勤项目设置::cmdAdd_Click()
{
    // The first press starts a new entry: the three choices are emptied and deleting is disabled
    // until the entry is cancelled or a row is loaded.
    if (!adding()) {
        Combo1->setCurrentIndex(-1);
        Combo2->setCurrentIndex(-1);
        Combo3->setCurrentIndex(-1);
        cmdDel->setEnabled(false);
        cmdAdd->setText(kCancel);
        return;
    }
    // The header counts as a row, so more than one means that at least one mapping is listed.
    // Cancelling then goes back to the current row, and showRow resets both buttons; with an empty
    // list they are reset here.
    if (MSFlexGrid1->rows() > 1) {
        showRow();
    } else {
        cmdDel->setEnabled(true);
        cmdAdd->setText(kNew);
    }
}

void frm对应考勤项目设置::cmdOk_Click()
{
    const QString title = Messages::programTitle();
    if (Combo1->currentIndex() < 0)
        return Messages::plain(QStringLiteral("请选择项目名称！"), title);
    // An item is needed as well as a category, since only the item's code is stored; the category
    // follows from the item.
    if (Combo2->currentIndex() < 0 || Combo3->currentIndex() < 0)
        return Messages::plain(QStringLiteral("请选择对应考勤项目！"), title);
    const HourMapping m{Combo1->currentText(), codeOf(Combo3->currentText()), Text3->text()};
    if (adding()) {
        const MappingSave s = addHourMapping(Db::shared(), m, login().OperatorNo);
        if (!s.refusal.isEmpty())
            return Messages::info(s.refusal, QStringLiteral("提醒"));
        // Leaves adding mode only after the save has succeeded. A refusal returns earlier with the
        // entry still open, so another name can be chosen.
        cmdAdd->setText(kNew);
    } else {
        const MappingSave s = changeHourMapping(Db::shared(), m, login().OperatorNo, shown_);
        if (!s.refusal.isEmpty()) {
            Messages::info(s.refusal, title);
            // Reloading also drops the stamp, as it describes a state that is no longer stored.
            // Declining keeps it, so confirming again repeats the check.
            if (Messages::ask(kReloadQuestion, title)) {
                listMappings();
                shown_ = {};
            }
            return;
        }
        // The chosen name has no row to change, so no success message is shown and the boxes stay
        // as they are.
        if (!s.stored)
            return;
    }
    // Stamps the row as just written. With the old stamp, a second change straight afterwards
    // would be taken for another user's and refused.
    shown_ = stampHourMapping(Db::shared(), m.hourName);
    Messages::plain(QStringLiteral("保存成功！"), title);
    listMappings();
}

// Deletes the mapping of the grid's current row, whatever name Combo1 shows. m points into
// mappingRows_ and must not be used after listMappings, which replaces those rows.
void frm对应考勤项目设置::cmdDel_Click()
{
    const HourMappingRow* m = mappingRows_->find(MSFlexGrid1->currentSourceRow());
    if (!m)
        return;
    if (!Messages::ask(QStringLiteral("确定要删除选择的项目名称吗？"), QStringLiteral("提醒")))
        return;
    deleteHourMapping(Db::shared(), m->hourName);
    Messages::plain(QStringLiteral("删除成功！"), Messages::programTitle());
    listMappings();
}

} // namespace q::attendance
