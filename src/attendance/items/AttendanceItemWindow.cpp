#include "attendance/items/AttendanceItemWindow.h"

#include "attendance/items/AttendanceItemRules.h"
#include "attendance/setup/AttendanceTypeRules.h"
#include "attendance/items/SettingsWindowBits.h"
#include "core/Codes.h"
#include "ui/FlexGrid.h"
#include "ui/FormKit.h"
#include "ui/Guard.h"
#include "ui/InputChecks.h"
#include "ui/Messages.h"
#include "ui/WindowIds.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace q {

namespace {

const QString kNew = QStringLiteral("新增");
const QString kCancelNew = QStringLiteral("取消新增");
const QString kCancel = QStringLiteral("取消");
const QColor kFrameBack{0xF7, 0xF7, 0xEF}; // &HEFF7F7

QString yesNo(bool v)
{
    return v ? QStringLiteral("是") : QStringLiteral("否");
}

void say(const QString& text)
{
    Messages::info(text, Messages::programTitle());
}

} // namespace

Frm考勤项目::Frm考勤项目() : MdiChild(ids::Frm考勤项目)
{
    using namespace kit;
    setWindowTitle(QStringLiteral("考勤项目设置"));
    resizeTwips(this, 11200, 7400);
    Db& db = Db::shared();

    // The item panel.
    Picture1 = panel(this, "Picture1", 0, 0, 11200, 5400);
    label(Picture1, QStringLiteral("考勤项目设置"), 120, 90, 0, "Label1");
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
    note(Frame1,
         QStringLiteral("【注】如设置为0，表示考勤的时间范围是自然月。如是1-28日的某一天，"
                        "表示考勤日期范围是从上月截止日次日至本月截止日。"),
         3900, 300, 6900, 700, "Label9");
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
    Picture2->hide();

    focusBehaviour(Text1, Text2);
    focusBehaviour(Text2, Text3);
    focusBehaviour(Text3, cmdOk);
    setFailureTitle(this, Messages::programTitle());

    on(MSFlexGrid1, &FlexGrid::cellClicked, this, &Frm考勤项目::MSFlexGrid1_Click);
    on(cmdAdd, &QPushButton::clicked, this, &Frm考勤项目::cmdAdd_Click);
    on(cmdOk, &QPushButton::clicked, this, &Frm考勤项目::cmdOk_Click);
    on(cmdDel, &QPushButton::clicked, this, &Frm考勤项目::cmdDel_Click);
    on(Command5, &QPushButton::clicked, this, &Frm考勤项目::Command5_Click);
    on(Command4, &QPushButton::clicked, this, &Frm考勤项目::Command4_Click);
    on(MSFlexGrid2, &FlexGrid::cellClicked, this, &Frm考勤项目::MSFlexGrid2_Click);
    on(Command1, &QPushButton::clicked, this, &Frm考勤项目::Command1_Click);
    on(Command2, &QPushButton::clicked, this, &Frm考勤项目::Command2_Click);
    on(Command3, &QPushButton::clicked, this, &Frm考勤项目::Command3_Click);
    on(Command6, &QPushButton::clicked, this, &Frm考勤项目::Command6_Click);
    connect(cmdExit, &QPushButton::clicked, this, [this] { unload(); });
}

void Frm考勤项目::onLoad()
{
    guard(this, [&] {
        loadCategories();
        cutOff_ = stampCutOffDay(Db::shared());
        Text7->setText(QString::number(readCutOffDay(Db::shared())));
        if (Combo2->count() == 0) {
            say(QStringLiteral("请设置考勤类别"));
            Command5_Click();
            Command1->setText(kNew);
            Command1_Click();
        }
        loadItems();
        if (MSFlexGrid1->rows() == 1)
            itemAddMode();
    });
}

void Frm考勤项目::loadCategories()
{
    MSFlexGrid2->setRows(1);
    Combo2->clear();
    for (const AttendanceCategory& c : attendanceCategories(Db::shared())) {
        const int r = MSFlexGrid2->rows();
        MSFlexGrid2->setRows(r + 1);
        MSFlexGrid2->setRowTexts(
            r, {QString::number(r), c.code, c.name, yesNo(c.deduct), yesNo(c.voucher), c.notes});
        Combo2->addItem(c.text());
    }
    Combo2->setCurrentIndex(-1);
}

QString Frm考勤项目::categoryCell(const QString& code) const
{
    for (int i = 0; i < Combo2->count(); ++i)
        if (codeOf(Combo2->itemText(i)) == code)
            return Combo2->itemText(i);
    return {};
}

void Frm考勤项目::loadItems()
{
    MSFlexGrid1->setRows(1);
    for (const AttendanceItem& it : attendanceItems(Db::shared())) {
        const int r = MSFlexGrid1->rows();
        MSFlexGrid1->setRows(r + 1);
        MSFlexGrid1->setRowTexts(r,
                                 {QString::number(r), it.code, it.name, it.unit,
                                  it.category.isEmpty() ? QString() : categoryCell(it.category), it.notes});
        widenToRow(MSFlexGrid1, r);
    }
}

bool Frm考勤项目::itemAdding() const
{
    return cmdAdd->text() == kCancelNew;
}

bool Frm考勤项目::categoryAdding() const
{
    return Command1->text() == kCancel;
}

void Frm考勤项目::itemAddMode()
{
    Text1->clear();
    Text2->clear();
    Text3->clear();
    Combo2->setCurrentIndex(-1);
    cmdDel->setEnabled(false);
    cmdAdd->setText(kCancelNew);
    Text1->setEnabled(true);
    item_ = {};
}

void Frm考勤项目::showItemRow()
{
    const int r = MSFlexGrid1->row();
    if (MSFlexGrid1->rows() <= 1 || r < 1)
        return;
    const QString code = MSFlexGrid1->textMatrix(r, 1);
    item_ = stampAttendanceItem(Db::shared(), code);
    Text1->setText(code);
    Text2->setText(MSFlexGrid1->textMatrix(r, 2));
    selectEqual(Combo1, MSFlexGrid1->textMatrix(r, 3));
    selectEqual(Combo2, MSFlexGrid1->textMatrix(r, 4));
    Text3->setText(MSFlexGrid1->textMatrix(r, 5));
    cmdDel->setEnabled(true);
    cmdAdd->setText(kNew);
    Text1->setEnabled(false);
}

void Frm考勤项目::MSFlexGrid1_Click()
{
    showItemRow();
}

void Frm考勤项目::cmdAdd_Click()
{
    if (!itemAdding())
        itemAddMode();
    else
        showItemRow();
}

void Frm考勤项目::fillItemRow(int r, const QString& code)
{
    const std::optional<AttendanceItem> it = readAttendanceItem(Db::shared(), code);
    if (!it)
        return;
    MSFlexGrid1->setRowTexts(
        r, {QString::number(r), it->code, it->name, it->unit, categoryCell(it->category), it->notes});
    widenToRow(MSFlexGrid1, r);
}

void Frm考勤项目::refuse(const QString& refusal, const std::function<void()>& reload)
{
    say(refusal);
    if ((refusal == kRowChangedByOtherUser || refusal == kRowDeletedByOtherUser) &&
        Messages::ask(kReloadQuestion, Messages::programTitle()))
        reload();
}

void Frm考勤项目::cmdOk_Click()
{
    const AttendanceItem it{
        Text1->text(), Text2->text(), Combo1->currentIndex() < 0 ? QString() : Combo1->currentText(),
        Combo2->currentIndex() < 0 ? QString() : codeOf(Combo2->currentText()), Text3->text()};
    if (const QString r = checkAttendanceItem(it); !r.isEmpty()) {
        say(r);
        QWidget* focus = r == kItemCodeEmpty   ? static_cast<QWidget*>(Text1)
                         : r == kItemNameEmpty ? static_cast<QWidget*>(Text2)
                         : r == kItemUnitEmpty ? static_cast<QWidget*>(Combo1)
                                               : static_cast<QWidget*>(Combo2);
        focus->setFocus();
        return;
    }
    if (itemAdding()) {
        const ItemSave s = addAttendanceItem(Db::shared(), it);
        if (!s.refusal.isEmpty()) {
            say(s.refusal);
            Text1->setFocus();
            return;
        }
        const int r = MSFlexGrid1->rows();
        MSFlexGrid1->setRows(r + 1);
        MSFlexGrid1->setRow(r);
        fillItemRow(r, it.code);
        return;
    }
    const ItemSave s = changeAttendanceItem(Db::shared(), it, item_);
    if (!s.refusal.isEmpty())
        return refuse(s.refusal, [this, code = it.code] {
            loadItems();
            itemAddMode();
            for (int r = 1; r < MSFlexGrid1->rows(); ++r)
                if (MSFlexGrid1->textMatrix(r, 1) == code) {
                    MSFlexGrid1->setRow(r);
                    showItemRow(); // the item as the other user left it
                }
        });
    if (!s.stored)
        return;
    item_ = stampAttendanceItem(Db::shared(), it.code);
    fillItemRow(MSFlexGrid1->row(), it.code);
}

void Frm考勤项目::cmdDel_Click()
{
    if (item_.isNull() || MSFlexGrid1->rows() <= 1)
        return; // no item shown
    if (Messages::show(QStringLiteral("是否要删除所选择的记录"), MsgButtons::YesNo, MsgIcon::Information,
                       Messages::programTitle()) != MsgAnswer::Yes)
        return;
    deleteAttendanceItem(Db::shared(), Text1->text());
    if (MSFlexGrid1->rows() == 2) {
        MSFlexGrid1->setRows(1);
        Combo1->setCurrentIndex(-1);
        itemAddMode();
        return;
    }
    MSFlexGrid1->removeItem(MSFlexGrid1->row());
    renumber(MSFlexGrid1);
    if (MSFlexGrid1->row() >= MSFlexGrid1->rows())
        MSFlexGrid1->setRow(MSFlexGrid1->rows() - 1);
    showItemRow();
}

// ---- the category panel

void Frm考勤项目::Command5_Click()
{
    Picture2->show();
    Picture2->raise();
    Picture1->setEnabled(false);
}

void Frm考勤项目::Command4_Click()
{
    Picture2->hide();
    Picture1->setEnabled(true);
    Combo2->clear();
    for (int r = 1; r < MSFlexGrid2->rows(); ++r)
        Combo2->addItem(MSFlexGrid2->textMatrix(r, 1) + QLatin1Char(' ') + MSFlexGrid2->textMatrix(r, 2));
    Combo2->setCurrentIndex(-1);
}

void Frm考勤项目::showCategoryRow()
{
    const int r = MSFlexGrid2->row();
    if (MSFlexGrid2->rows() <= 1 || r < 1)
        return;
    const QString code = MSFlexGrid2->textMatrix(r, 1);
    category_ = stampAttendanceCategory(Db::shared(), code);
    Text4->setText(code);
    Text5->setText(MSFlexGrid2->textMatrix(r, 2));
    Text6->setText(MSFlexGrid2->textMatrix(r, 5));
    Check1->setChecked(MSFlexGrid2->textMatrix(r, 3) == yesNo(true));
    Check2->setChecked(MSFlexGrid2->textMatrix(r, 4) == yesNo(true));
    Command1->setText(kNew);
    Text4->setEnabled(false);
    Text5->setFocus();
    Command3->setEnabled(true);
}

void Frm考勤项目::MSFlexGrid2_Click()
{
    showCategoryRow();
}

void Frm考勤项目::categoryAddMode()
{
    Command1->setText(kCancel);
    Text4->clear();
    Text5->clear();
    Text6->clear();
    Text4->setEnabled(true);
    Text4->setFocus();
    Command3->setEnabled(false);
    category_ = {};
}

void Frm考勤项目::Command1_Click()
{
    if (!categoryAdding())
        categoryAddMode();
    else
        showCategoryRow();
}

void Frm考勤项目::fillCategoryRow(int r, const QString& code)
{
    const std::optional<AttendanceCategory> c = readAttendanceCategory(Db::shared(), code);
    if (!c)
        return;
    MSFlexGrid2->setRowTexts(
        r, {QString::number(r), c->code, c->name, yesNo(c->deduct), yesNo(c->voucher), c->notes});
}

void Frm考勤项目::Command2_Click()
{
    const AttendanceCategory c{Text4->text(), Text5->text(), Text6->text(), Check1->isChecked(),
                               Check2->isChecked()};
    if (c.code.isEmpty() || c.name.isEmpty())
        return Messages::plain(kCategoryEmpty);
    if (categoryAdding()) {
        const ItemSave s = addAttendanceCategory(Db::shared(), c);
        if (!s.refusal.isEmpty())
            return Messages::plain(s.refusal);
        const int r = MSFlexGrid2->rows();
        MSFlexGrid2->setRows(r + 1);
        MSFlexGrid2->setRow(r);
        fillCategoryRow(r, c.code);
        return;
    }
    const ItemSave s = changeAttendanceCategory(Db::shared(), c, category_);
    if (!s.refusal.isEmpty())
        return refuse(s.refusal, [this, code = c.code] {
            loadCategories();
            categoryAddMode();
            for (int r = 1; r < MSFlexGrid2->rows(); ++r)
                if (MSFlexGrid2->textMatrix(r, 1) == code) {
                    MSFlexGrid2->setRow(r);
                    showCategoryRow();
                }
        });
    if (!s.stored)
        return;
    category_ = stampAttendanceCategory(Db::shared(), c.code);
    fillCategoryRow(MSFlexGrid2->row(), c.code);
}

void Frm考勤项目::Command3_Click()
{
    if (category_.isNull() || MSFlexGrid2->rows() <= 1)
        return; // no category shown
    if (Messages::show(QStringLiteral("确认要删除") + Text5->text() + QStringLiteral("?"),
                       MsgButtons::YesNo) != MsgAnswer::Yes)
        return;
    const QString refusal = deleteAttendanceCategory(Db::shared(), Text4->text(), Text5->text());
    if (!refusal.isEmpty())
        return Messages::plain(refusal);
    if (MSFlexGrid2->rows() == 2) {
        MSFlexGrid2->setRows(1);
        categoryAddMode();
        return;
    }
    MSFlexGrid2->removeItem(MSFlexGrid2->row());
    renumber(MSFlexGrid2);
    if (MSFlexGrid2->row() >= MSFlexGrid2->rows())
        MSFlexGrid2->setRow(MSFlexGrid2->rows() - 1);
    showCategoryRow();
}

void Frm考勤项目::Command6_Click()
{
    const std::optional<int> day = parseCutOffDay(Text7->text());
    if (!day)
        return Messages::plain(kCutOffOutOfRange);
    const QString refusal = saveCutOffDay(Db::shared(), *day, cutOff_);
    if (!refusal.isEmpty())
        return refuse(refusal, [this] {
            cutOff_ = stampCutOffDay(Db::shared());
            Text7->setText(QString::number(readCutOffDay(Db::shared())));
        });
    cutOff_ = stampCutOffDay(Db::shared());
}

} // namespace q
