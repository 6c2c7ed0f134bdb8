/*
 * Runs the window where attendance items, their categories and the monthly cut-off day are edited.
 * Two ListEditor objects drive the grids and buttons, and the lambdas given to them move data
 * between the boxes and the rule functions. Each area keeps the stamp of the row it loaded (item_,
 * category_, cutOff_) and passes it back on saving, so another user's change is noticed.
 * Categories must be loaded before items, because the item rows look up their category text in
 * Combo2. The category panel covers the item panel while open, and closing it refills that combo.
 */
#include "attendance/items/AttendanceItemWindow.h"

#include "attendance/items/AttendanceItemRules.h"
#include "attendance/items/SettingsWindowBits.h"
#include "attendance/setup/AttendanceTypeRules.h"
#include "core/Codes.h"
#include "ui/FlexGrid.h"
#include "ui/FormKit.h"
#include "ui/Guard.h"
#include "ui/InputChecks.h"
#include "ui/ListEditor.h"
#include "ui/Messages.h"
#include "ui/WindowIds.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace q::attendance {

namespace {

const QString kNew = QStringLiteral("新增");
const QString kCancelNew = QStringLiteral("取消新增");
const QString kCancel = QStringLiteral("取消");
// The value in the trailing comment is in blue, green, red order, while QColor takes red first: EF
// is the blue part and both F7 are green and red.
const QColor kFrameBack{0xF7, 0xF7, 0xEF}; // &HEFF7F7

QString yesNo(bool v)
{
    return v ? QStringLiteral("是") : QStringLiteral("否");
}

void say(const QString& text)
{
    Messages::info(text, Messages::programTitle());
}

// How both editors of the window behave: an add keeps adding from the boxes as they are, with
// the new row at the end of the grid; a delete shows the row that took the deleted one's place,
// and a new row starts when none is left; cancelling an add shows the grid's current row, if
// any; save and delete act on the row shown; delete is off while adding.
ListEditor::Options gridEditorOptions(const QString& cancelCaption)
{
    // One set of options serves both editors; only the cancel caption differs here, and each
    // caller then adds its own question icon and message function.
    ListEditor::Options o;
    o.addCaption = kNew;
    o.cancelCaption = cancelCaption;
    o.title = Messages::programTitle();
    o.noneToRemove.clear();
    o.afterAdd = ListEditor::Options::AfterAdd::StayAppended;
    o.afterRemove = ListEditor::Options::AfterRemove::ShowNext;
    o.addWhenEmptied = true;
    o.onCancel = ListEditor::Options::OnCancel::ChosenOrStay;
    o.actOnShown = true;
    o.removeOffWhileAdding = true;
    o.showAfterSave = true;
    // Both grids start with a 序 column, yet the rows lambdas supply only the five cells after it.
    // Turning numbering off would leave the cells one short of the six headings.
    o.numbered = true;
    return o;
}

} // namespace

// Builds all controls first and creates the editors last, since these take the grids and buttons
// as arguments. Table contents are not loaded here but in onLoad(); the database is used only for
// the column lengths that limit the text boxes.
Frm考勤项目::Frm考勤项目() : MdiChild(ids::Frm考勤项目)
{
    using namespace kit;
    setWindowTitle(QStringLiteral("考勤项目设置"));
    resizeTwips(this, 11200, 7400);
    Db& db = Db::shared();

    // The item panel.
    Picture1 = panel(this, "Picture1", 0, 0, 11200, 5400);
    label(Picture1, QStringLiteral("考勤项目设置"), 120, 90, 0, "Label1");
    // Positions and widths are in twips, 1440 to the inch. The six columns add up to 10000 of the
    // grid's 10960, which leaves some room before filled() widens any of them.
    MSFlexGrid1 =
        grid(Picture1, "MSFlexGrid1", 120, 420, 10960, 2900,
             QStringLiteral("序|编号|考勤项目|考勤方式|考勤类别|备注"), {500, 1200, 2400, 1100, 2400, 2400});
    listGrid(MSFlexGrid1);
    Text1 = textBox(Picture1, "Text1", 1300, 3480, 2200, columnLength(db, "考勤项目", "考勤项目编号"));
    captioned(Picture1, QStringLiteral("项目编号"), Text1, 120);
    Text2 = textBox(Picture1, "Text2", 5200, 3480, 3000, columnLength(db, "考勤项目", "考勤项目"));
    captioned(Picture1, QStringLiteral("考勤项目"), Text2, 4000);
    Combo1 = combo(Picture1, "Combo1", 1300, 3900, 2200);
    Combo1->addItems(kAttendanceUnits);
    // Starts with no unit chosen, so the operator has to pick one; itemInBoxes() then gives an
    // empty unit, which checkAttendanceItem() refuses.
    Combo1->setCurrentIndex(-1);
    captioned(Picture1, QStringLiteral("考勤方式"), Combo1, 120);
    Combo2 = combo(Picture1, "Combo2", 5200, 3900, 3000);
    captioned(Picture1, QStringLiteral("考勤类别"), Combo2, 4000);
    Command5 = button(Picture1, "Command5", QStringLiteral("编辑"), 8300, 3880, 900, 340);
    Text3 = textBox(Picture1, "Text3", 1300, 4320, 7900, columnLength(db, "考勤项目", "备注"));
    captioned(Picture1, QStringLiteral("备注"), Text3, 120);
    cmdAdd = button(Picture1, "cmdAdd", kNew, 1300, 4860, 1200);
    cmdOk = button(Picture1, "cmdOk", QStringLiteral("确定"), 2650, 4860, 1200);
    cmdDel = button(Picture1, "cmdDel", QStringLiteral("删除"), 4000, 4860, 1200);

    // The monthly cut-off day.
    Frame1 = kit::frame(this, "Frame1", QStringLiteral("月考勤截止日期设置"), 120, 5450, 10960, 1150);
    Text7 = textBox(Frame1, "Text7", 1700, 330, 800, 3);
    Text7->setText(QStringLiteral("0"));
    captioned(Frame1, QStringLiteral("考勤截止日期"), Text7, 120);
    Command6 = button(Frame1, "Command6", QStringLiteral("确定"), 2650, 300, 1000, 340);
    // As the text explains, a cut-off day of 25 makes the period run from the 26th of last month
    // to the 25th of this month, and 0 means the calendar month.
    note(Frame1,
         QStringLiteral("【注】如设置为0，表示考勤的时间范围是自然月。如是1-28日的某一天，"
                        "表示考勤日期范围是从上月截止日次日至本月截止日。"),
         3900, 300, 6900, 700, "Label9");
    // The filter only helps while typing. Command6_Click() still parses the text and
    // saveCutOffDay() checks the range again.
    installNumericKeyFilter(Text7);
    cmdExit = button(this, "cmdExit", QStringLiteral("退出"), 9980, 6800, 1100);

    // The category panel, shown over the item panel.
    Picture2 = panel(this, "Picture2", 0, 0, 11200, 5400, true);
    overlay(Picture2);
    label(Picture2, QStringLiteral("考勤类别设置"), 120, 90, 0, "Label2");
    MSFlexGrid2 = grid(Picture2, "MSFlexGrid2", 120, 420, 10900, 2900,
                       QStringLiteral("序|考勤类别编号|考勤类别|扣减天数|调休单|备注"),
                       {500, 1500, 2600, 1100, 1000, 3900});
    listGrid(MSFlexGrid2);
    MSFlexGrid2->setColAlignment(3, flexAlignCenterCenter);
    MSFlexGrid2->setColAlignment(4, flexAlignCenterCenter);
    Text4 = textBox(Picture2, "Text4", 1300, 3480, 2200, columnLength(db, "考勤类别", "考勤类别编号"));
    captioned(Picture2, QStringLiteral("类别编号"), Text4, 120);
    Text5 = textBox(Picture2, "Text5", 5200, 3480, 3000, columnLength(db, "考勤类别", "类别"));
    captioned(Picture2, QStringLiteral("类别名称"), Text5, 4000);
    Text6 = textBox(Picture2, "Text6", 1300, 3900, 6900, columnLength(db, "考勤类别", "备注"));
    captioned(Picture2, QStringLiteral("备注"), Text6, 120);
    Check1 = checkBox(Picture2, "Check1", QStringLiteral("扣减出勤天数"), 1300, 4250);
    // Qt fills a widget's background with the palette's Window colour only when this is on, so the
    // colour set below depends on it. The same palette is used for Frame1.
    Check1->setAutoFillBackground(true);
    QPalette pal = Check1->palette();
    pal.setColor(QPalette::Window, kFrameBack);
    Check1->setPalette(pal);
    Frame1->setAutoFillBackground(true);
    Frame1->setPalette(pal);
    label(Picture2, QStringLiteral("（表示出勤天数为月工作日天数减去扣减天数）"), 3000, 4260, 0, "Label8");
    Check2 = checkBox(Picture2, "Check2", QStringLiteral("可以签发调休单"), 1300, 4560);
    Command1 = button(Picture2, "Command1", kNew, 1300, 4920, 1100);
    Command2 = button(Picture2, "Command2", QStringLiteral("确定"), 2550, 4920, 1100);
    Command3 = button(Picture2, "Command3", QStringLiteral("删除"), 3800, 4920, 1100);
    Command4 = button(Picture2, "Command4", QStringLiteral("关闭"), 5050, 4920, 1100);
    // Stays hidden until Command5_Click() shows it, either from the edit button or from onLoad()
    // when there are no categories yet.
    Picture2->hide();

    // Links the text boxes in the order Text1, Text2, Text3 and then the save button; the two
    // combos are not part of this chain.
    focusBehaviour(Text1, Text2);
    focusBehaviour(Text2, Text3);
    focusBehaviour(Text3, cmdOk);
    setFailureTitle(this, Messages::programTitle());

    makeItemEditor();
    makeCategoryEditor();
    on(Command5, &QPushButton::clicked, this, &Frm考勤项目::Command5_Click);
    on(Command4, &QPushButton::clicked, this, &Frm考勤项目::Command4_Click);
    on(Command6, &QPushButton::clicked, this, &Frm考勤项目::Command6_Click);
    connect(cmdExit, &QPushButton::clicked, this, [this] { unload(); });
}

// Connects the item grid, its three buttons and the boxes to the item rules. The lambdas capture
// this and use its controls and item_, so the editor must not outlive the window.
void Frm考勤项目::makeItemEditor()
{
    ListEditor::Options o = gridEditorOptions(kCancelNew);
    o.questionIcon = MsgIcon::Information;
    o.say = [this](const QString& text) { refuseItem(text); };
    items_ = new ListEditor(
        this, MSFlexGrid1, {cmdAdd, cmdOk, cmdDel},
        {.rows =
             [this] {
                 std::vector<ListRow> rows;
                 // The code is the row's key, which the editor hands back to show and remove. The
                 // category cell is looked up in Combo2, so the combo has to be filled before this
                 // runs.
                 for (const AttendanceItem& it : attendanceItems(Db::shared()))
                     rows.push_back(
                         {it.code,
                          {it.code, it.name, it.unit,
                           it.category.isEmpty() ? QString() : categoryCell(it.category), it.notes}});
                 return rows;
             },
         .show =
             [this](const QVariant& code) {
                 // The stamp first: a change made between the two reads is refused on save.
                 item_ = stampAttendanceItem(Db::shared(), code.toString());
                 const std::optional<AttendanceItem> it = readAttendanceItem(Db::shared(), code.toString());
                 // The row was deleted after the grid was filled. Dropping the stamp makes sure a
                 // later save finds no loaded row and writes nothing.
                 if (!it) {
                     item_ = {};
                     return false;
                 }
                 Text1->setText(it->code);
                 Text2->setText(it->name);
                 selectEqual(Combo1, it->unit);
                 // The combo entries are built as code, blank, name, so the stored code is first
                 // turned into that full text to find the matching entry.
                 selectEqual(Combo2, categoryCell(it->category));
                 Text3->setText(it->notes);
                 return true;
             },
         .clear =
             [this] {
                 // The unit stays chosen for the next item.
                 Text1->clear();
                 Text2->clear();
                 Text3->clear();
                 Combo2->setCurrentIndex(-1);
                 // Without a stamp the boxes no longer stand for a stored row, so
                 // changeAttendanceItem() would do nothing with them.
                 item_ = {};
             },
         .add = [this]() -> ListSave {
             const AttendanceItem it = itemInBoxes();
             if (const QString r = checkAttendanceItem(it); !r.isEmpty())
                 return r;
             // Returns the refusal together with the code just typed, which names the row
             // concerned. An empty refusal means the item was added.
             return {addAttendanceItem(Db::shared(), it).refusal, it.code};
         },
         .change = [this](const QVariant&) -> ListSave {
             const AttendanceItem it = itemInBoxes();
             if (const QString r = checkAttendanceItem(it); !r.isEmpty())
                 return r;
             // item_ is the stamp taken when the row was shown, not a fresh one. A new stamp here
             // would hide changes made by others in the meantime.
             return {changeAttendanceItem(Db::shared(), it, item_).refusal, it.code};
         },
         .removeQuestion = [](const QVariant&) { return QStringLiteral("是否要删除所选择的记录"); },
         .remove =
             [this](const QVariant& code) {
                 deleteAttendanceItem(Db::shared(), code.toString());
                 // The grid still holds the deleted row at this point, so 2 means the heading plus
                 // that one item.
                 if (MSFlexGrid1->rows() == 2) // the last item: the new one starts without a unit
                     Combo1->setCurrentIndex(-1);
                 return QString();
             },
         .filled =
             [this] {
                 for (int r = 1; r < MSFlexGrid1->rows(); ++r)
                     widenToRow(MSFlexGrid1, r); // columns never narrow
             }},
        o);
    // Text1 holds the item's key, the same value that rows() gives as the first member of each
    // row.
    items_->setKeyBox(Text1);
}

// The counterpart of makeItemEditor() for the category panel. It also keeps the rows it reads in
// categoryList_, from which the item panel's combo is filled.
void Frm考勤项目::makeCategoryEditor()
{
    ListEditor::Options o = gridEditorOptions(kCancel);
    o.questionIcon = MsgIcon::None;
    o.say = [](const QString& text) { Messages::plain(text); };
    const auto inBoxes = [this] {
        return AttendanceCategory{Text4->text(), Text5->text(), Text6->text(), Check1->isChecked(),
                                  Check2->isChecked()};
    };
    categories_ = new ListEditor(
        this, MSFlexGrid2, {Command1, Command2, Command3},
        {.rows =
             [this] {
                 // Kept as a member so that categoriesToCombo() can fill the combo with what the
                 // grid was last filled with, without another query.
                 categoryList_ = attendanceCategories(Db::shared());
                 std::vector<ListRow> rows;
                 for (const AttendanceCategory& c : categoryList_)
                     rows.push_back({c.code, {c.code, c.name, yesNo(c.deduct), yesNo(c.voucher), c.notes}});
                 return rows;
             },
         .show =
             [this](const QVariant& code) {
                 // Stamp before read, as for items: if the row changes between the two, the older
                 // stamp causes the save to be refused.
                 category_ = stampAttendanceCategory(Db::shared(), code.toString());
                 const std::optional<AttendanceCategory> c =
                     readAttendanceCategory(Db::shared(), code.toString());
                 if (!c) {
                     category_ = {};
                     return false;
                 }
                 Text4->setText(c->code);
                 Text5->setText(c->name);
                 Text6->setText(c->notes);
                 Check1->setChecked(c->deduct);
                 Check2->setChecked(c->voucher);
                 Text5->setFocus();
                 return true;
             },
         .clear =
             [this] {
                 // The two flags stay as they are for the next category.
                 Text4->clear();
                 Text5->clear();
                 Text6->clear();
                 category_ = {};
             },
         .add = [inBoxes]() -> ListSave {
             const AttendanceCategory c = inBoxes();
             // Catches empty boxes before the database is used. A code made only of blanks gets
             // past this test but is refused with the same message in addAttendanceCategory(),
             // which trims it.
             if (c.code.isEmpty() || c.name.isEmpty())
                 return kCategoryEmpty;
             return {addAttendanceCategory(Db::shared(), c).refusal, c.code};
         },
         .change = [this, inBoxes](const QVariant&) -> ListSave {
             const AttendanceCategory c = inBoxes();
             if (c.code.isEmpty() || c.name.isEmpty())
                 return kCategoryEmpty;
             return {changeAttendanceCategory(Db::shared(), c, category_).refusal, c.code};
         },
         .removeQuestion =
             [this](const QVariant&) {
                 // The name can come from the box because actOnShown makes delete work on the row
                 // being shown. The same text goes into the refusal when items still use the
                 // category.
                 return QStringLiteral("确认要删除") + Text5->text() + QStringLiteral("?");
             },
         .remove =
             [this](const QVariant& code) {
                 return deleteAttendanceCategory(Db::shared(), code.toString(), Text5->text());
             }},
        o);
    categories_->setKeyBox(Text4);
}

// The order matters: categories fill the combo, and the item rows then take their category text
// from it. Loading items first would leave that column blank.
void Frm考勤项目::onLoad()
{
    guard(this, [&] {
        categories_->reload();
        categoriesToCombo();
        // Stamped before the day is read, so a change between the two statements leads to a
        // refusal on saving instead of being overwritten.
        cutOff_ = stampCutOffDay(Db::shared());
        Text7->setText(QString::number(readCutOffDay(Db::shared())));
        // An item cannot be saved without a category, so with none defined the category panel
        // opens at once, ready for a new entry.
        if (Combo2->count() == 0) {
            say(QStringLiteral("请设置考勤类别"));
            Command5_Click();
            // The list is empty, so reload() may already have started a new row. The add button
            // serves as cancel during an add, and a second click would end it.
            if (!categories_->adding())
                categories_->addClicked();
        }
        items_->reload();
        // A single row is the heading alone, so there are no items and a new one is started.
        if (MSFlexGrid1->rows() == 1)
            items_->addClicked();
    });
}

// Rebuilds the entries from categoryList_ and leaves none selected. Each text is the code, a blank
// and the name, the form that categoryCell() and itemInBoxes() take apart again with codeOf().
void Frm考勤项目::categoriesToCombo()
{
    Combo2->clear();
    for (const AttendanceCategory& c : categoryList_)
        Combo2->addItem(c.code + QLatin1Char(' ') + c.name);
    Combo2->setCurrentIndex(-1);
}

// Finds the combo text for a category code, for example "01 Leave" for 01. A code that has no
// entry gives an empty string, so its grid cell stays blank.
QString Frm考勤项目::categoryCell(const QString& code) const
{
    for (int i = 0; i < Combo2->count(); ++i)
        if (codeOf(Combo2->itemText(i)) == code)
            return Combo2->itemText(i);
    return {};
}

// An unselected combo becomes an empty string, which checkAttendanceItem() reports as missing. For
// the category only the code in front of the name is passed on, as that is what the item stores.
AttendanceItem Frm考勤项目::itemInBoxes() const
{
    return {Text1->text(), Text2->text(), Combo1->currentIndex() < 0 ? QString() : Combo1->currentText(),
            Combo2->currentIndex() < 0 ? QString() : codeOf(Combo2->currentText()), Text3->text()};
}

void Frm考勤项目::refuseItem(const QString& refusal)
{
    say(refusal);
    // The box to correct is found by comparing the message text, so these refusal constants must
    // remain different from one another. Other refusals, such as a row changed by another user,
    // leave the focus where it is.
    QWidget* focus = refusal == kItemCodeEmpty || refusal == kItemCodeTaken ? static_cast<QWidget*>(Text1)
                     : refusal == kItemNameEmpty                            ? static_cast<QWidget*>(Text2)
                     : refusal == kItemUnitEmpty                            ? static_cast<QWidget*>(Combo1)
                     : refusal == kItemCategoryEmpty                        ? static_cast<QWidget*>(Combo2)
                                                                            : nullptr;
    if (focus)
        focus->setFocus();
}

// ---- the category panel

void Frm考勤项目::Command5_Click()
{
    Picture2->show();
    Picture2->raise();
    // Disabling the panel underneath also keeps the keyboard out of the item boxes while they are
    // covered.
    Picture1->setEnabled(false);
}

void Frm考勤项目::Command4_Click()
{
    Picture2->hide();
    Picture1->setEnabled(true);
    // Categories may have been added, renamed or deleted, so the combo is filled again. This
    // leaves no category selected in it.
    categoriesToCombo();
}

// Saves the cut-off day against the stamp from loading. On a conflict the operator may reload;
// declining keeps both the typed day and the old stamp, so the save is not forced through.
void Frm考勤项目::Command6_Click()
{
    const std::optional<int> day = parseCutOffDay(Text7->text());
    // parseCutOffDay() gives no value for an empty box, a fraction or a number above 31. An entry
    // of 0 is valid, which is why the optional is tested and not the number.
    if (!day)
        return Messages::plain(kCutOffOutOfRange);
    const QString refusal = saveCutOffDay(Db::shared(), *day, cutOff_, QDate::currentDate());
    if (!refusal.isEmpty()) {
        say(refusal);
        if ((refusal == kRowChangedByOtherUser || refusal == kRowDeletedByOtherUser) &&
            Messages::ask(kReloadQuestion, Messages::programTitle())) {
            cutOff_ = stampCutOffDay(Db::shared());
            Text7->setText(QString::number(readCutOffDay(Db::shared())));
        }
        return;
    }
    // The row now differs from the one loaded. Without a new stamp the next save would be refused
    // as another user's change, even after a first save, when the old stamp says no row existed.
    cutOff_ = stampCutOffDay(Db::shared());
}

} // namespace q::attendance
