/*
 * Edits the rows that feed one pay item of one pay structure. Control runs down the window: a
 * structure from the tree enables the pay item list, a pay item loads its rows into the grid, and
 * a row, or the add button, opens the formula box and keypad. Three states follow: nothing chosen
 * (browse), a row shown for change (showRow) and a new row (enterAddMode). The 确定 button serves
 * the last two, while current_ and shown_ hold the row and its stamp. onLoad must have filled the
 * lists first.
 */
#include "payroll/items/AttendanceMappingWindow.h"

#include "payroll/items/FormulaKeypad.h"
#include "payroll/items/PayItemRules.h"
#include "payroll/items/PayWindowBits.h"
#include "ui/FlexGrid.h"
#include "ui/FormKit.h"
#include "ui/Guard.h"
#include "ui/KeyedTree.h"
#include "ui/Messages.h"
#include "ui/WindowIds.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace q::payroll {

namespace {

const QString kAddRow = QStringLiteral("添加");
const QString kCancelAdd = QStringLiteral("取消添加");

std::vector<FormulaKey> mappingKeys()
{
    // Must stay first: the press handler in the constructor knows this key by index 0. It carries
    // no text, because the item is picked from Combo4 instead.
    std::vector<FormulaKey> keys{{QStringLiteral("考勤项目"), {}}};
    for (const char* op : {"+", "-", "*", "/", "(", ")", "=", "<", ">"})
        keys.push_back({QString::fromLatin1(op), QString::fromLatin1(op)});
    keys.push_back({QStringLiteral("→TAB"), QStringLiteral("   ")});
    for (const char* word : {"If", "Then", "Else", "ElseIf", "End", "And", "Or"})
        keys.push_back({QString::fromLatin1(word), QString::fromLatin1(word)});
    // Parameters go in with braces, as {工龄}, so that their letters are not read as keywords.
    for (const QString& p : {QStringLiteral("工龄"), QStringLiteral("司龄"), QStringLiteral("年龄"),
                             QStringLiteral("日工资"), QStringLiteral("小时工资"), QStringLiteral("学历"),
                             QStringLiteral("职称"), QStringLiteral("试用期内"), QStringLiteral("按工时"),
                             QStringLiteral("超时工时"), QStringLiteral("夜班天数")})
        keys.push_back({p, QLatin1Char('{') + p + QLatin1Char('}')});
    return keys;
}

// Formulas are stored with CR LF between their lines; the box works with LF.
QString storedForm(const QString& boxText)
{
    // Expects LF alone, as toPlainText() gives it; a CR already there would be doubled. boxForm
    // undoes this, so a formula survives being shown and saved again.
    QString s = boxText;
    return s.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

QString boxForm(const QString& stored)
{
    QString s = stored;
    return s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace

frm工资项目对应考勤项目设置::frm工资项目对应考勤项目设置() : MdiChild(ids::frm工资项目对应考勤项目设置)
{
    using namespace kit;
    setWindowTitle(QStringLiteral("工资项目对应考勤项目设置"));
    setFailureTitle(this, kPromptTitle);
    resizeTwips(this, 12200, 7900);

    label(this, QStringLiteral("工资项目=∑对应考勤项目数量×F(设定公式)"), 240, 120, 0, "Label2");
    Text2 = textBox(this, "Text2", 1500, 480, 3300);
    Text2->setReadOnly(true);
    captioned(this, QStringLiteral("对应工资结构"), Text2, 240, "Label1_1");
    Command6 = button(this, "Command6", QStringLiteral("…"), 4830, 470, 330, 320);
    Combo1 = combo(this, "Combo1", 6700, 480, 3400);
    captioned(this, QStringLiteral("工资项目"), Combo1, 5600, "Label1_0");
    Combo1->setEnabled(false);

    // The heading's last separator makes a sixth, empty column; it has no source column (-1) and
    // gets width 0.
    MSFlexGrid1 = grid(this, "MSFlexGrid1", 240, 960, 11720, 2600,
                       QStringLiteral("序 |考勤项目编号|考勤项目名称|设定公式|精度 |"));
    rows_ = new GridRows<AttendanceMapping>(
        {GridRows<AttendanceMapping>::number(),
         GridRows<AttendanceMapping>::text([](const AttendanceMapping& m) { return m.attendanceItem; }),
         GridRows<AttendanceMapping>::text(
             [this](const AttendanceMapping& m) { return quantityName(m.attendanceItem); }),
         GridRows<AttendanceMapping>::text([](const AttendanceMapping& m) {
             return QString(m.formula).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
         }),
         GridRows<AttendanceMapping>::text([](const AttendanceMapping& m) { return m.precision; })},
        this);
    MSFlexGrid1->setSourceModel(rows_, {0, 1, 2, 3, 4, -1});
    MSFlexGrid1->setColWidth(5, 0);
    int others = 0;
    for (int c : {0, 1, 2, 4})
        others += MSFlexGrid1->colWidth(c);
    // The formula column takes what the other four leave of the grid's width of 11720, less 420:
    // if they take 5000 together, it gets 6300.
    MSFlexGrid1->setColWidth(3, 11720 - others - 120 - 300);
    MSFlexGrid1->setSelectionModeFlex(FlexSelection::ByRow);
    MSFlexGrid1->setColAlignment(1, flexAlignLeftCenter); // codes read as text, "0000" too

    Combo2 = combo(this, "Combo2", 1500, 3720, 3300);
    captioned(this, QStringLiteral("对应考勤项目"), Combo2, 240, "Label1_2");
    Combo2->setEnabled(false);
    Text6 = memoBox(this, "Text6", 1500, 4140, 4900, 2500);
    Text6->setTabChangesFocus(true);
    label(this, QStringLiteral("设定公式"), 240, 4140, 0, "Label1_3");
    label(this, QStringLiteral("对应考勤项目数量×F(设定公式)"), 1500, 6700, 0, "Label3");
    // Mouse events of a QPlainTextEdit arrive at its viewport, so the filter for double clicks has
    // to sit there.
    Text6->viewport()->installEventFilter(this);

    Picture2 = panel(this, "Picture2", 6560, 3660, 5400, 3100, true);
    keypad_ = new FormulaKeypad(Picture2, "Keypad", "Command5", mappingKeys(), 60, 60, 5, 1040, 380);
    keypad_->setTarget(Text6);
    Combo4 = combo(Picture2, "Combo4", 60, 2460, 2500);
    // Disabled on its own account, so it stays off when Picture2 is enabled again; only the keypad
    // handler below turns it on.
    Combo4->setEnabled(false);
    label(Picture2, QStringLiteral("计算精度："), 2700, 2480, 0, "Label1_4");
    for (int i = 0; i < 3; ++i) {
        const QByteArray name = "Option2_" + QByteArray::number(i);
        Option2[i] = option(Picture2, name.constData(), kMappingPrecisions[i], 2700 + i * 700, 2780);
    }
    Option2[0]->setChecked(true);
    // Disabling the panel also disables the keypad, the item list and the precision options in it,
    // so one call locks them together.
    Picture2->setEnabled(false);

    Command1 = button(this, "Command1", kAddRow, 6560, 7000, 1200);
    Command2 = button(this, "Command2", QStringLiteral("确定"), 7960, 7000, 1200);
    Command3 = button(this, "Command3", QStringLiteral("删除"), 9360, 7000, 1200);
    Command4 = button(this, "Command4", QStringLiteral("退出"), 10760, 7000, 1200);
    for (QPushButton* b : {Command1, Command2, Command3})
        b->setEnabled(false);

    TreeView1 = tree(this, "TreeView1", 1500, 800, 3660, 2600);
    overlay(TreeView1);
    TreeView1->hide();

    keypad_->setOnPress([this](int index) {
        Combo4->setCurrentIndex(-1);
        Combo4->setEnabled(index == 0); // the attendance item key opens the item list
    });
    on(Command6, &QPushButton::clicked, this, &frm工资项目对应考勤项目设置::Command6_Click);
    on(TreeView1, &KeyedTree::nodeClicked, this, &frm工资项目对应考勤项目设置::TreeView1_NodeClick);
    // activated is sent for the user's own choices only, so the setCurrentIndex() calls in this
    // class do not start Combo1_Click or Combo4_Click.
    on(Combo1, &QComboBox::activated, this, &frm工资项目对应考勤项目设置::Combo1_Click);
    on(MSFlexGrid1, &FlexGrid::cellClicked, this, [this](int r, int) { MSFlexGrid1_Click(r); });
    on(Command1, &QPushButton::clicked, this, &frm工资项目对应考勤项目设置::Command1_Click);
    on(Command2, &QPushButton::clicked, this, &frm工资项目对应考勤项目设置::Command2_Click);
    on(Command3, &QPushButton::clicked, this, &frm工资项目对应考勤项目设置::Command3_Click);
    on(Combo4, &QComboBox::activated, this, &frm工资项目对应考勤项目设置::Combo4_Click);
    connect(Command4, &QPushButton::clicked, this, [this] { unload(); });
}

void frm工资项目对应考勤项目设置::onLoad()
{
    guard(this, [&] {
        Db& db = Db::shared();
        TreeView1->clearNodes();
        // TreeView1_NodeClick cuts the leading "J" off the node key again, so "J01" gives
        // structure "01"; change both together.
        for (const CodeName& s : payStructuresInUse(db))
            TreeView1->addNode({}, QStringLiteral("J") + s.code, s.text());
        std::vector<CodeName> items;
        for (const PayItem& it : payItems(db))
            items.push_back({it.code, it.name});
        fillCodeNames(Combo1, items);
        // The same list fills both boxes and is kept, because showRow uses an index in quantities_
        // as the index in Combo2.
        quantities_ = mappableAttendanceQuantities(db);
        fillCodeNames(Combo2, quantities_);
        fillCodeNames(Combo4, quantities_);
    });
}

QString frm工资项目对应考勤项目设置::quantityName(const QString& code) const
{
    for (const CodeName& q : quantities_)
        if (q.code == code)
            return q.name;
    return {};
}

QString frm工资项目对应考勤项目设置::precision() const
{
    for (int i = 0; i < 3; ++i)
        if (Option2[i]->isChecked())
            return kMappingPrecisions[i];
    return kMappingPrecisions[0];
}

// The caption of Command1 is the only record of add mode, so setting that text switches the mode:
// enterAddMode turns it on, browse and showRow turn it off.
bool frm工资项目对应考勤项目设置::adding() const
{
    return Command1->text() == kCancelAdd;
}

void frm工资项目对应考勤项目设置::Command6_Click()
{
    TreeView1->setVisible(!TreeView1->isVisible());
    if (TreeView1->isVisible())
        TreeView1->raise();
}

// What was read for the former structure is dropped together. The buttons stay off until
// Combo1_Click, which needs the structure_ set here, loads a pay item.
void frm工资项目对应考勤项目设置::TreeView1_NodeClick(const QString& key)
{
    Text2->setText(TreeView1->node(key)->text(0));
    structure_ = key.mid(1);
    TreeView1->hide();
    Combo1->setCurrentIndex(-1);
    Combo1->setEnabled(true);
    rows_->reset({});
    current_ = -1;
    shown_ = {};
    for (QPushButton* b : {Command1, Command2, Command3})
        b->setEnabled(false);
}

// Also serves as the reload after another user's change. browse() drops the old row index once the
// new rows are in, and an item without rows goes straight to add mode.
void frm工资项目对应考勤项目设置::Combo1_Click()
{
    if (Combo1->currentIndex() < 0)
        return;
    Combo2->setCurrentIndex(-1);
    rows_->reset(attendanceMappings(Db::shared(), structure_, Combo1->currentData().toString()));
    browse();
    if (rows_->size() == 0)
        enterAddMode(true);
}

void frm工资项目对应考勤项目设置::browse()
{
    current_ = -1;
    shown_ = {};
    Command1->setText(kAddRow);
    Command1->setEnabled(true);
    Command2->setEnabled(false);
    Command3->setEnabled(false);
    Picture2->setEnabled(false);
    Text6->clear();
    Text6->setEnabled(false);
    Combo2->setCurrentIndex(-1);
    Combo2->setEnabled(false);
}

// Leaves current_ and shown_ alone, so that cancelling can bring the former row back. With
// fromEmptyItem there is no such row, and the attendance item starts unchosen.
void frm工资项目对应考勤项目设置::enterAddMode(bool fromEmptyItem)
{
    Command1->setText(kCancelAdd);
    Command1->setEnabled(true);
    Command2->setEnabled(true);
    Command3->setEnabled(false);
    Combo2->setEnabled(true);
    if (fromEmptyItem)
        Combo2->setCurrentIndex(-1);
    // The formula box and keypad open for the new row: the row shown before, if any, is its
    // starting point.
    Text6->setEnabled(true);
    Picture2->setEnabled(true);
}

void frm工资项目对应考勤项目设置::MSFlexGrid1_Click(int gridRow)
{
    const int r = MSFlexGrid1->sourceRow(gridRow);
    if (r < 0)
        return;
    showRow(r);
}

// Ends add mode as well, through the caption of Command1, so clicking a row while adding gives up
// the new one.
void frm工资项目对应考勤项目设置::showRow(int r)
{
    const AttendanceMapping& m = rows_->at(r);
    current_ = r;
    shown_ = stampAttendanceMapping(Db::shared(), m.id);
    for (int i = 0; i < int(quantities_.size()); ++i)
        if (quantities_[size_t(i)].code == m.attendanceItem) {
            Combo2->setCurrentIndex(i);
            break;
        }
    Combo2->setEnabled(false); // a row's attendance item never changes; a new row is added instead
    Text6->setPlainText(boxForm(m.formula));
    Text6->setEnabled(true);
    for (int i = 0; i < 3; ++i)
        if (kMappingPrecisions[i] == m.precision)
            Option2[i]->setChecked(true);
    Command1->setText(kAddRow);
    Command2->setEnabled(true);
    Command3->setEnabled(true);
    Picture2->setEnabled(true);
    MSFlexGrid1->setRow(MSFlexGrid1->gridRow(r));
    MSFlexGrid1->setCol(0);
    MSFlexGrid1->setColSel(MSFlexGrid1->cols() - 1);
}

void frm工资项目对应考勤项目设置::Command1_Click()
{
    if (!adding())
        return enterAddMode(false);
    if (rows_->find(current_))
        showRow(current_);
}

void frm工资项目对应考勤项目设置::Command2_Click()
{
    AttendanceMapping m;
    m.structure = structure_;
    m.payItem = Combo1->currentData().toString();
    m.attendanceItem = Combo2->currentIndex() < 0 ? QString() : Combo2->currentData().toString();
    m.formula = storedForm(Text6->toPlainText());
    m.precision = precision();
    Db& db = Db::shared();
    if (adding()) {
        if (const QString r = addAttendanceMapping(db, m, &m.id); !r.isEmpty())
            return Messages::show(r), void();
        // m now has its new ID, so showRow can stamp the row and leave add mode with it chosen.
        showRow(rows_->append(m));
        return;
    }
    const AttendanceMapping* shown = rows_->find(current_);
    if (!shown)
        return; // no row chosen: nothing to change
    // ID and attendance item come from the row itself; the boxes supply only the formula and the
    // precision.
    m.id = shown->id;
    m.attendanceItem = shown->attendanceItem;
    if (const QString r = changeAttendanceMapping(db, m, shown_); !r.isEmpty()) {
        // Rule refusals are shown and the typed text stays. The two conflict texts offer a reload,
        // which discards the edit; declining keeps both the edit and the old stamp.
        if (r != kRowChangedByOtherUser && r != kRowDeletedByOtherUser)
            return Messages::show(r), void();
        Messages::info(r, kPromptTitle);
        if (Messages::ask(kReloadQuestion, kPromptTitle))
            Combo1_Click();
        return;
    }
    rows_->change(current_, [&](AttendanceMapping& row) { row = m; });
    // The update changed the row, so with the old stamp the next save would look like another
    // user's change.
    shown_ = stampAttendanceMapping(db, m.id);
    Command3->setEnabled(true);
}

void frm工资项目对应考勤项目设置::Command3_Click()
{
    const AttendanceMapping* shown = rows_->find(current_);
    if (!shown)
        return;
    if (!Messages::ask(QStringLiteral("确认要删除") + quantityName(shown->attendanceItem) +
                       QStringLiteral("这个对应考勤项目吗？")))
        return;
    // Database first, then the grid: shown points into rows_ and must not be used after remove().
    deleteAttendanceMapping(Db::shared(), shown->id);
    rows_->remove(current_);
    if (rows_->size() == 0) {
        // browse() has to come first, since it disables the boxes that enterAddMode opens.
        browse();
        enterAddMode(true);
        return;
    }
    // No row is chosen after a delete: the boxes would otherwise still hold the deleted row's
    // formula while 确定 wrote it over the row that took its place.
    browse();
}

void frm工资项目对应考勤项目设置::Combo4_Click()
{
    if (Combo4->currentIndex() < 0)
        return;
    // The code goes in, not the name: 出勤天数 becomes [0000].
    insertIntoFormula(Text6, QLatin1Char('[') + Combo4->currentData().toString() + QLatin1Char(']'));
    Text6->moveCursor(QTextCursor::End);
}

bool frm工资项目对应考勤项目设置::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == Text6->viewport() && e->type() == QEvent::MouseButtonDblClick) {
        // The cursor is put under the mouse first, since selectFormulaToken is given only the box
        // and no position.
        Text6->setTextCursor(Text6->cursorForPosition(static_cast<QMouseEvent*>(e)->position().toPoint()));
        selectFormulaToken(Text6);
        // Handled here, so Qt's own word selection does not replace the token.
        return true;
    }
    return MdiChild::eventFilter(watched, e);
}

} // namespace q::payroll
