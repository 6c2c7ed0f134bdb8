/*
 * Builds the contract window and runs it around one record. A list read fills the upper grid and
 * picks a row, and ShowContract loads that row's record into the boxes, shown_ and loaded_. Saving
 * a change, submitting, terminating, the trail and the attachments all take the contract id from
 * shown_, so they do nothing while it is empty. The caption of comAdd decides whether the confirm
 * button inserts or updates. The staff number in Text1[6] must be in place before the list is
 * read, since each read filters by it.
 */
#include "workflow/contracts/ContractWindow.h"

#include "approval/ContractCirculation.h"
#include "core/Dates.h"
#include "core/LoginContext.h"
#include "personnel/settings/PickLists.h"
#include "ui/FlexGrid.h"
#include "ui/FormKit.h"
#include "ui/Guard.h"
#include "ui/InputChecks.h"
#include "ui/Messages.h"
#include "ui/WindowIds.h"
#include "workflow/contracts/ContractWindowBits.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QStatusBar>

namespace q::workflow {

using namespace contracts;

namespace {

// These two captions are also the window's mode: newEntry() compares the text of comAdd with
// kCancel, so changing the caption anywhere switches between adding and changing.
const QString kNew = QStringLiteral("新增");
const QString kCancel = QStringLiteral("取消");
const QString kTitleHint = QStringLiteral("提示");
const QString kTitleWarn = QStringLiteral("提醒");
// Indexes in Text1 of the five date boxes. ShowContract maps box i to entry i - 1 of its date
// array, so they must stay consecutive from 1 and in the order start, end, probation start,
// probation end, signing.
constexpr int kDateBoxes[] = {1, 2, 3, 4, 5};

} // namespace

frm员工合同信息::frm员工合同信息() : MdiChild(ids::frm员工合同信息)
{
    using namespace kit;
    setWindowTitle(QStringLiteral("合同信息"));
    setFailureTitle(this, Messages::programTitle());
    resizeTwips(this, 13200, 8160);
    // The content keeps its designed size; a larger window places it a third of the way into
    // the free room.
    Picture2 = panel(this, "Picture2", 0, 0, 13200, 7560);

    // The kit:: prefix is needed despite the using directive: inside this class the plain name
    // finds the inherited MdiChild::frame() first.
    Frame1 = kit::frame(Picture2, "Frame1", QStringLiteral("合同列表"), 120, 60, 12960, 2400);
    MSFlexGrid1 =
        grid(Frame1, "MSFlexGrid1", 120, 300, 12720, 1980,
             QStringLiteral("^序|<合同编号  |<合同起始日期|<合同到期日期|<试用期起始日期|<试用期结束日期|"
                            "<合同签订日期|<合同结束日期|<合同类型  |<备注信息  "));
    setColumnWidths(MSFlexGrid1, {400, 1500, 1250, 1250, 1450, 1450, 1250, 1250, 1100, 1250});
    // Row 0 holds the headings, so one row means an empty list and contracts begin at row 1.
    MSFlexGrid1->setRows(1);

    // The trail lies over the contract list when asked for.
    Picture10 = overPanel(Picture2, "Picture10", QStringLiteral("审批情况"), 120, 60, 12960, 2400, true);
    MSFlexGrid2 = grid(Picture10, "MSFlexGrid2", 120, 330, 10500, 1950,
                       QStringLiteral("<序|<部门                  |<审批人  |日期        "
                                      "|<意见                                     |<同意"));
    MSFlexGrid2->setRows(1);
    Command27 = button(Picture10, "Command27", QStringLiteral("关闭"), 11700, 1900, 1095, 375);

    Frame2 = kit::frame(Picture2, "Frame2", QStringLiteral("合同信息"), 120, 2520, 7700, 4400);
    // Makes a captioned line edit and files it in Text1 under the given index; index 2, for
    // example, becomes Text1[2] with the object name "Text1_2". The same numbers come back as the
    // box of a refused form and go to focusOn. Slots 7, 11, 13 and 14 of the array stay null,
    // because 7 is the multi-line Text1_7 and the other three have no box.
    const auto box = [&](int index, const QString& caption, int labelLeft, int left, int top, int width) {
        const QByteArray name = "Text1_" + QByteArray::number(index);
        QLineEdit* b = textBox(Frame2, name.constData(), left, top, width);
        captioned(Frame2, caption, b, labelLeft);
        Text1[index] = b;
        return b;
    };
    box(0, QStringLiteral("合同编号"), 120, 1560, 300, 2100);
    box(6, QStringLiteral("员工编号"), 3960, 5400, 300, 2100)->setReadOnly(true);
    box(8, QStringLiteral("员工姓名"), 120, 1560, 700, 2100)->setReadOnly(true);
    box(9, QStringLiteral("员工类别"), 3960, 5400, 700, 2100)->setReadOnly(true);
    box(1, QStringLiteral("合同起始日期"), 120, 1560, 1100, 2100);
    box(2, QStringLiteral("合同到期日期"), 3960, 5400, 1100, 2100);
    box(3, QStringLiteral("试用期起始日期"), 120, 1560, 1500, 2100);
    box(4, QStringLiteral("试用期结束日期"), 3960, 5400, 1500, 2100);
    box(5, QStringLiteral("合同签订日期"), 120, 1560, 1900, 2100);
    // Read-only because the type is taken from List1, which writes the picked text here.
    box(10, QStringLiteral("劳动合同类型"), 3960, 5400, 1900, 1800)->setReadOnly(true);
    Command4 = button(Frame2, "Command4", QStringLiteral("▼"), 7200, 1900, 300, 300);
    Text1_7 = memoBox(Frame2, "Text1_7", 1560, 2300, 5940, 1950);
    Text1_7->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    label(Frame2, QStringLiteral("合同主要条款"), 120, 2300, 0, "Label1_7");
    // The calendar's button sits inside the right end of the date box that has the focus; the
    // calendar and the type list open over the boxes below.
    Command13 = button(Frame2, "Command13", QStringLiteral("…"), 0, 0, 300, 280);
    overlay(Command13);
    // A child of Picture2 and not of Frame2, because Qt clips a child to its parent: opened under
    // the signing date at about 2200 twips, a calendar 2700 high reaches 4900, past the 4400 of
    // Frame2. The type list ends at 3800 and fits inside.
    MonthView1 = placed<QCalendarWidget>(Picture2, "MonthView1", 0, 0, 3600, 2700);
    overlay(MonthView1);
    List1 = placed<QListWidget>(Frame2, "List1", 5400, 2200, 2100, 1600);
    overlay(List1);
    // These four start hidden. Text1_GotFocus brings up the button that suits the focused box, and
    // that button opens the calendar or the list.
    for (QWidget* w : {static_cast<QWidget*>(Command13), static_cast<QWidget*>(MonthView1),
                       static_cast<QWidget*>(List1), static_cast<QWidget*>(Command4)})
        w->hide();

    Frame4 = kit::frame(Picture2, "Frame4", QStringLiteral("合同状态信息"), 7920, 2520, 5160, 1780);
    Label1_11 = note(Frame4, QStringLiteral("合同状态 "), 120, 280, 4920, 480, "Label1_11");
    Text1[12] = textBox(Frame4, "Text1_12", 1080, 830, 1560);
    captioned(Frame4, QStringLiteral("结束日期"), Text1[12], 120);
    Text1[15] = textBox(Frame4, "Text1_15", 1080, 1250, 3900);
    captioned(Frame4, QStringLiteral("原因"), Text1[15], 120);
    Command19 = button(Frame4, "Command19", QStringLiteral("合同解除"), 2760, 800, 1260, 375);

    Frame3 = kit::frame(Picture2, "Frame3", QStringLiteral("合同资料"), 7920, 4380, 5160, 2540);
    MSFlexGrid3 = placed<FlexGrid>(Frame3, "MSFlexGrid3", 120, 300, 4920, 1650);
    layAttachmentGrid(MSFlexGrid3, 4920);
    Command11 = button(Frame3, "Command11", QStringLiteral("添加文件"), 120, 2040, 1500, 375);
    Command5 = button(Frame3, "Command5", QStringLiteral("添加图片"), 1830, 2040, 1500, 375);
    Command8 = button(Frame3, "Command8", QStringLiteral("删除"), 3540, 2040, 1500, 375);

    comAdd = button(Picture2, "comAdd", kNew, 4680, 7080, 1200, 375);
    Command1 = button(Picture2, "Command1", QStringLiteral("确定"), 6000, 7080, 1200, 375);
    Command2 = button(Picture2, "Command2", QStringLiteral("提交"), 7320, 7080, 1200, 375);
    Command6 = button(Picture2, "Command6", QStringLiteral("审批情况"), 8640, 7080, 1200, 375);
    Command3 = button(Picture2, "Command3", QStringLiteral("退出"), 9960, 7080, 1200, 375);
    for (QPushButton* b : {Command6, Command8, Command19})
        b->setEnabled(false);
    StatusBar1 = operatorStatusBar(this, "StatusBar1");

    // Boxes that report focus to eventFilter. A box left out would neither get its helper button
    // nor close the helpers of the box before it.
    for (int i : {0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 12, 15})
        Text1[i]->installEventFilter(this);
    Text1_7->installEventFilter(this);
    limitToColumn(Text1[0], Db::shared(), QStringLiteral("员工合同信息"), QStringLiteral("合同编号"));
    limitToColumn(Text1[15], Db::shared(), QStringLiteral("员工合同信息"), QStringLiteral("中止原因"));

    chooseFile = [this](const QString& filter) { return QFileDialog::getOpenFileName(this, {}, {}, filter); };
    openFile = openWithDesktop;

    // The signal's row and column are dropped, since ShowContract works from the grid's own
    // current row.
    on(MSFlexGrid1, &FlexGrid::cellClicked, this, [this] { ShowContract(); });
    on(comAdd, &QPushButton::clicked, this, &frm员工合同信息::comAdd_Click);
    on(Command1, &QPushButton::clicked, this, &frm员工合同信息::Command1_Click);
    on(Command2, &QPushButton::clicked, this, &frm员工合同信息::Command2_Click);
    on(Command6, &QPushButton::clicked, this, &frm员工合同信息::Command6_Click);
    on(Command27, &QPushButton::clicked, this, [this] { Picture10->hide(); });
    on(Command19, &QPushButton::clicked, this, &frm员工合同信息::Command19_Click);
    on(Command11, &QPushButton::clicked, this,
       [this] { addAttachment(QStringLiteral("文件 (*.Doc *.xls *.PDF *.Docx *.Xlsx)"), kDocumentKind); });
    on(Command5, &QPushButton::clicked, this,
       [this] { addAttachment(QStringLiteral("图片 (*.Jpeg *.Jpg *.BMP *.Png *.Gif)"), kPictureKind); });
    on(Command8, &QPushButton::clicked, this, &frm员工合同信息::Command8_Click);
    on(MSFlexGrid3, &FlexGrid::cellClicked, this, &frm员工合同信息::MSFlexGrid3_Click);
    on(Command13, &QPushButton::clicked, this, [this] {
        if (MonthView1->isVisible())
            return MonthView1->hide();
        // The button lies in Frame2 and the calendar in Picture2, so the corner is converted to
        // Picture2's coordinates. The calendar's right edge lines up with the button's, but its
        // left edge never goes below 0: with the corner at x = 250 and a calendar 240 wide it
        // starts at 10, with the corner at 200 it starts at 0.
        const QPoint below = Command13->mapTo(Picture2, QPoint(Command13->width(), Command13->height()));
        MonthView1->move(std::max(0, below.x() - MonthView1->width()), below.y());
        MonthView1->show();
        MonthView1->raise();
    });
    on(MonthView1, &QCalendarWidget::clicked, this, &frm员工合同信息::MonthView1_DateClick);
    on(Command4, &QPushButton::clicked, this, [this] {
        List1->setVisible(!List1->isVisible());
        List1->raise();
    });
    on(List1, &QListWidget::itemClicked, this, &frm员工合同信息::List1_Click);
    on(Command3, &QPushButton::clicked, this, [this] { unload(); });
}

// Free room is what the window has beyond the panel, less the status bar in height. A window 1200
// wide around a panel of 900 puts the panel at x = 100. When the window is smaller than the panel
// the room is negative and the panel stays at 0, so its top left corner remains reachable.
void frm员工合同信息::resizeEvent(QResizeEvent* e)
{
    MdiChild::resizeEvent(e);
    const int freeWidth = width() - Picture2->width();
    const int freeHeight = height() - StatusBar1->height() - Picture2->height();
    Picture2->move(std::max(0, freeWidth / 3), std::max(0, freeHeight / 3));
}

// Prepares the calendar and the type list once, then arranges for Form_Activate to run: on
// switches between child windows when there is an MDI host, or directly, a single time, when there
// is none.
void frm员工合同信息::onLoad()
{
    MonthView1->setSelectedDate(QDate::currentDate());
    FillList(List1, [](const ListEntrySink& add) {
        personnel::FillPickList(Db::shared(), QStringLiteral("合同类型"), add);
    });
    if (QMdiArea* area = WindowRegistry::instance().host()) {
        // Only a switch from another child window activates it: the main window getting the
        // focus back (after a message box, or from another program) does not.
        on(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
            // Qt sends a null window when the area has no active child. active_ is left alone
            // then, so the sequence this, null, this reads nothing, while this, other, this reads
            // the list again.
            if (!sub)
                return;
            const bool mine = sub == MdiChild::frame();
            // active_ starts false, so the first activation after loading also counts as a switch
            // and fills the window.
            if (mine && !active_)
                Form_Activate();
            active_ = mine;
        });
    } else {
        Form_Activate();
    }
}

// The key for every list read and for the form to be saved. It comes from the read-only box the
// opener fills, which is why emptyBoxes leaves that box alone.
QString frm员工合同信息::staffNo() const
{
    return Text1[6]->text().trimmed();
}

bool frm员工合同信息::newEntry() const
{
    return comAdd->text() == kCancel;
}

void frm员工合同信息::Form_Activate()
{
    // The warning box of the list would activate the window again.
    if (activating_)
        return;
    activating_ = true;
    guard(this, {Messages::programTitle(), QStringLiteral("{number} {description}")}, [&] {
        // The opener reuses the window for another employee: nothing of the last one stays.
        if (shown_ && shown_->staffNo != staffNo())
            emptyBoxes();
        // A first setting from the tag only. FillContractList(0) below has the later word: it
        // switches to a new entry when no contract is current, and ShowContract switches back to
        // changing when it loads one.
        if (!tag().isEmpty()) {
            comAdd->setText(kNew);
            Command1->setEnabled(true);
            Command19->setEnabled(true);
        } else {
            comAdd->setText(kCancel);
        }
        FillContractList(0);
    });
    activating_ = false;
}

// Rebuilds the grid from the database, then shows one contract. Row 0 means "choose the current
// one"; any other value is a grid row to show again, as after saving a change. A row that no
// longer exists after the read leaves the boxes as they were.
void frm员工合同信息::FillContractList(int row)
{
    const std::vector<ContractRecord> list = contractsOf(Db::shared(), staffNo());
    MSFlexGrid1->setRedraw(false);
    MSFlexGrid1->setRows(1);
    for (const ContractRecord& c : list) {
        const int r = MSFlexGrid1->rows();
        MSFlexGrid1->setRows(r + 1);
        MSFlexGrid1->setRowTexts(r, {QString::number(r), c.number, shownDate(c.start), shownDate(c.end),
                                     shownDate(c.probationStart), shownDate(c.probationEnd),
                                     shownDate(c.signedOn), shownDate(c.stoppedOn), c.type,
                                     statusText(c.status())});
        // The row carries the contract's id, which ShowContract reads back to find the record.
        MSFlexGrid1->setRowData(r, c.id);
    }
    MSFlexGrid1->setRedraw(true);
    if (row == 0) {
        int running = 0;
        // The index counts from 0 in the list while the grid has its heading in row 0, hence the +
        // 1 below: index 2 is grid row 3. A negative index means no contract is current, and the
        // window then waits for a new entry with submit, trail and termination off.
        const int current = currentContractIndex(list, &running);
        if (running > 1)
            Messages::plain(severalRunningWarning(running), Messages::programTitle());
        if (current < 0) {
            comAdd->setText(kCancel);
            for (QPushButton* b : {Command2, Command6, Command19})
                b->setEnabled(false);
            return;
        }
        row = current + 1;
    }
    if (row < 1 || row >= MSFlexGrid1->rows())
        return;
    MSFlexGrid1->setRow(row);
    ShowContract();
}

// Loads the grid's current row into the boxes. The record is read afresh by id and not taken from
// the list, and if it is gone the boxes and shown_ keep their earlier content.
void frm员工合同信息::ShowContract()
{
    if (MSFlexGrid1->rows() <= 1 || MSFlexGrid1->row() < 1)
        return;
    const int row = MSFlexGrid1->row();
    MSFlexGrid1->setCol(0);
    MSFlexGrid1->setRowSel(row);
    MSFlexGrid1->setColSel(MSFlexGrid1->cols() - 1);
    const auto c = readContract(Db::shared(), MSFlexGrid1->rowData(row));
    if (!c)
        return;
    shown_ = c;
    // The stamp belongs to the record just read. changeContract gets it back on saving and can
    // refuse with kRowChangedByOtherUser.
    loaded_ = stampContract(Db::shared(), c->id);
    for (QPushButton* b : {Command5, Command8, Command11})
        b->show();
    Text1[0]->setText(c->number);
    Text1[0]->setProperty("tag", QString::number(c->id));
    Text1[0]->setReadOnly(true); // the number of a saved contract never changes
    // Same order as kDateBoxes: box 3, for instance, takes dates[2], the probation start.
    const QDate dates[] = {c->start, c->end, c->probationStart, c->probationEnd, c->signedOn};
    for (int i : kDateBoxes)
        Text1[i]->setText(shownDate(dates[i - 1]));
    Text1[12]->setText(shownDate(c->stoppedOn));
    Text1[15]->setText(c->stopReason);
    List1->clearSelection();
    // Marks the matching entry in the list. Setting the current row does not emit itemClicked, so
    // List1_Click does not run and the type box is filled separately.
    for (int i = 0; i < List1->count(); ++i)
        if (List1->item(i)->text() == c->type)
            List1->setCurrentRow(i);
    List1->hide();
    // The contract's own type, also when the pick list no longer offers it.
    Text1[10]->setText(c->type);
    Text1_7->setPlainText(c->terms);
    Command19->setEnabled(false);
    comAdd->setText(kNew);
    showButtonsFor(c->status());
    Label1_11->setText(statusLabel(c->status(), c->returnReason));
    附件列表(c->id);
}

// Sets the buttons from the status alone. A returned contract can be saved, resubmitted and traced
// but not terminated; a running one can be traced and terminated but not saved or submitted, and
// its attachment buttons are hidden.
void frm员工合同信息::showButtonsFor(ContractStatus s)
{
    const bool editable = s == ContractStatus::NotSubmitted || s == ContractStatus::Returned;
    // A returned contract comes back to be changed: its terms may be saved again.
    Command1->setEnabled(editable);
    Command2->setText(s == ContractStatus::Returned ? QStringLiteral("重新提交") : QStringLiteral("提交"));
    Command2->setEnabled(editable);
    Command6->setEnabled(s != ContractStatus::NotSubmitted);
    Command19->setEnabled(s == ContractStatus::Running);
    for (QPushButton* b : {Command5, Command8, Command11})
        b->setVisible(editable);
}

// Clears what belongs to a contract and keeps boxes 6, 8 and 9, which describe the employee.
// Dropping shown_ makes the actions on a contract return early, and the number box can be typed in
// again because ShowContract had locked it.
void frm员工合同信息::emptyBoxes()
{
    for (int i : {0, 1, 2, 3, 4, 5, 10, 12, 15})
        Text1[i]->clear();
    Text1_7->clear();
    Text1[0]->setProperty("tag", QString());
    Text1[0]->setReadOnly(false);
    List1->clearSelection();
    Label1_11->clear();
    shown_.reset();
    loaded_ = {};
    // Grid and vector are emptied together, since Command8_Click uses the grid row as an index
    // into attachments_.
    MSFlexGrid3->setRows(0);
    attachments_.clear();
    Command8->setEnabled(false);
}

// One button for two actions: in new-entry mode it only leaves that mode, otherwise it clears the
// boxes and enters it. Submit and termination are switched off because they need a saved contract.
void frm员工合同信息::comAdd_Click()
{
    if (newEntry()) {
        comAdd->setText(kNew);
        return;
    }
    emptyBoxes();
    comAdd->setText(kCancel);
    Command1->setEnabled(true);
    for (QPushButton* b : {Command2, Command19})
        b->setEnabled(false);
}

// Takes the box numbers used by the form checks. Number 7 is the terms box, which lives outside
// the array, where Text1[7] is null; its text is never selected.
void frm员工合同信息::focusOn(int box, bool select)
{
    QWidget* w = box == 7 ? static_cast<QWidget*>(Text1_7) : static_cast<QWidget*>(Text1[box]);
    if (select && box != 7)
        Text1[box]->selectAll();
    w->setFocus();
}

// Checks the form first, for both modes, then inserts or updates. A refusal shows its text and,
// when it names a box (0 or higher), moves the focus there; the typed text stays.
void frm员工合同信息::Command1_Click()
{
    ContractForm form;
    form.number = Text1[0]->text();
    form.staffNo = staffNo();
    form.start = Text1[1]->text().trimmed();
    form.end = Text1[2]->text().trimmed();
    form.probationStart = Text1[3]->text().trimmed();
    form.probationEnd = Text1[4]->text().trimmed();
    form.signedOn = Text1[5]->text().trimmed();
    form.type = Text1[10]->text();
    form.terms = Text1_7->toPlainText();
    if (const FormRefusal r = checkContractForm(form); !r.ok()) {
        Messages::info(r.text, kTitleHint);
        if (r.box >= 0)
            focusOn(r.box);
        return;
    }
    if (newEntry()) {
        const FormRefusal r = addContract(Db::shared(), form, login().OperatorNo);
        if (!r.ok()) {
            Messages::info(r.text, kTitleHint);
            if (r.box >= 0)
                focusOn(r.box, true);
            return;
        }
        // Row 0 shows the contract that is current after the insert, which need not be the one
        // just added.
        FillContractList(0);
        Messages::info(QStringLiteral("新增成功！"), Messages::programTitle());
        // Set again after the read, because FillContractList leaves the caption at kCancel when it
        // finds no current contract.
        comAdd->setText(kNew);
        return;
    }
    if (!shown_)
        return; // no contract on show: nothing to change
    const qint64 id = shown_->id;
    const FormRefusal r = changeContract(Db::shared(), id, form, login().OperatorNo, loaded_);
    if (!r.ok()) {
        Messages::info(r.text, kTitleHint);
        // These two refusals are recognised by their text, so the constants must reach this point
        // unaltered. Saying yes reads the list again and replaces the typed values with the stored
        // ones.
        if ((r.text == kRowChangedByOtherUser || r.text == kNotEditable) &&
            Messages::ask(kReloadQuestion, Messages::programTitle()))
            FillContractList(MSFlexGrid1->row());
        return;
    }
    // The row is taken before the call empties the grid, so the same row is shown again. The
    // reload also renews loaded_, so a second save is compared with the state just stored and not
    // with the one before it.
    FillContractList(MSFlexGrid1->row());
    Messages::info(QStringLiteral("修改成功！"), Messages::programTitle());
    comAdd->setText(kNew);
}

// The end date and reason are checked before anything else. A refusal moves the focus to its box,
// and the text is selected only when that is the end date, box 12.
void frm员工合同信息::Command19_Click()
{
    if (const FormRefusal r = checkTermination(Text1[12]->text(), Text1[15]->text()); !r.ok()) {
        Messages::info(r.text, kTitleWarn);
        focusOn(r.box, r.box == 12);
        return;
    }
    if (!shown_)
        return;
    const FormRefusal r = terminateContract(Db::shared(), shown_->id, Text1[12]->text(), Text1[15]->text());
    if (!r.ok())
        return Messages::info(r.text, kTitleWarn);
    Label1_11->setText(Label1_11->text() + QStringLiteral(" 合同已中止"));
    Messages::plain(QStringLiteral("员工合同中止成功！"), Messages::programTitle());
}

// Submission needs the employee's category, which goes to the circulation with the contract id;
// without one nothing is sent. Outcomes other than passed, submitted or resubmitted leave the
// window unchanged.
void frm员工合同信息::Command2_Click()
{
    const QString category = Text1[9]->text().trimmed();
    if (category.isEmpty())
        return Messages::info(approval::kContractNoCategory, kTitleHint);
    if (!shown_)
        return;
    // Handed to the circulation so that it can put its questions and notices through this
    // program's message boxes.
    MessageAsker asker;
    approval::ContractCirculation circulation(Db::shared(), loginOperator(), asker);
    const approval::EngineResult r = circulation.submit(shown_->id, category);
    if (r.outcome == approval::Outcome::Passed) {
        Command2->setText(QStringLiteral("流转信息"));
        Label1_11->setText(QStringLiteral("审批通过"));
    } else if (r.outcome == approval::Outcome::Submitted || r.outcome == approval::Outcome::Resubmitted) {
        Label1_11->setText(statusText(ContractStatus::InApproval));
        Command6->setEnabled(true);
        Command1->setEnabled(false);
        Command2->setEnabled(false);
    } else {
        return;
    }
    // Its attachments are closed from now on.
    for (QPushButton* b : {Command5, Command8, Command11})
        b->hide();
    // Reads the record and its stamp again, so that shown_ and loaded_ reflect the contract after
    // submission and not before it.
    if (const auto c = readContract(Db::shared(), shown_->id)) {
        shown_ = c;
        loaded_ = stampContract(Db::shared(), c->id);
    }
}

// The trail is read on each click, so reopening the panel shows the latest steps. Raising it puts
// it above the contract list, which occupies the same rectangle.
void frm员工合同信息::Command6_Click()
{
    if (!shown_)
        return;
    fillContractTrail(MSFlexGrid2, Db::shared(), shown_->id);
    Picture10->show();
    Picture10->raise();
}

// Reads the attachments and fills the grid in the same order, keeping row and vector index equal.
// Deleting stays off until a row is clicked, because a refill leaves no chosen attachment.
void frm员工合同信息::附件列表(qint64 contractId)
{
    attachments_ = contractAttachmentsOf(Db::shared(), contractId);
    fillAttachmentGrid(MSFlexGrid3, attachments_);
    Command8->setEnabled(false);
}

// An attachment belongs to a saved contract, so nothing happens unless one is shown.
// addContractAttachment answers with an empty text on success; any other text is the reason for
// refusal and leaves the grid as it is.
void frm员工合同信息::addAttachment(const QString& filter, const QString& kind)
{
    if (!shown_)
        return;
    const QString path = chooseFile(filter);
    if (path.isEmpty())
        return; // cancelled
    const QString refused = addContractAttachment(Db::shared(), shown_->id, path, kind);
    if (!refused.isEmpty())
        return Messages::info(refused, Messages::executableName());
    附件列表(shown_->id);
}

void frm员工合同信息::Command8_Click()
{
    const int row = MSFlexGrid3->row();
    if (!shown_ || row < 0 || row >= int(attachments_.size()))
        return;
    // A reference into attachments_, which 附件列表 replaces; it must not be used after that call.
    const contracts::ContractAttachment& a = attachments_[size_t(row)];
    if (!Messages::ask(QStringLiteral("确定要删除 ") + a.name + QStringLiteral(" 这个附件?"),
                       Messages::programTitle()))
        return;
    const QString refused = deleteContractAttachment(Db::shared(), shown_->id, a.id);
    if (!refused.isEmpty())
        Messages::info(refused, Messages::programTitle());
    // Runs after a refusal as well, so the grid shows what the database holds either way.
    附件列表(shown_->id);
}

void frm员工合同信息::MSFlexGrid3_Click(int row, int col)
{
    if (clickAttachmentGrid(MSFlexGrid3, row, col, openFile))
        Command8->setEnabled(true);
}

// Watches only for focus entering a box and passes the event on to the base class, so the boxes
// still handle their own focus.
bool frm员工合同信息::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::FocusIn) {
        for (int i = 0; i < int(Text1.size()); ++i)
            if (Text1[i] && watched == Text1[i])
                Text1_GotFocus(i);
        if (watched == Text1_7)
            Text1_GotFocus(7);
    }
    return MdiChild::eventFilter(watched, e);
}

// Closes every helper first, then offers the one for this box: the calendar button for 1 to 5, the
// type button for 10, none for the rest. The button's tag remembers the date box for
// MonthView1_DateClick.
void frm员工合同信息::Text1_GotFocus(int index)
{
    for (QWidget* w : {static_cast<QWidget*>(MonthView1), static_cast<QWidget*>(Command4),
                       static_cast<QWidget*>(List1), static_cast<QWidget*>(Command13)})
        w->hide();
    Command13->setProperty("tag", QVariant());
    if (index >= 1 && index <= 5) {
        // Inside the right end of the box, a little lower and shorter than the box.
        const QRect box = Text1[index]->geometry();
        const int inset = twipsToPx(8);
        // With box.right() at 300 and a button 20 wide, the left edge is 279 and the last pixel
        // 298. An inset of 1 on a box 20 high gives a button 18 high; the lower bound of 1 keeps a
        // very low box from producing an empty button.
        Command13->setGeometry(box.right() - Command13->width() - 1, box.top() + inset, Command13->width(),
                               std::max(1, box.height() - 2 * inset));
        Command13->setProperty("tag", index);
        Command13->show();
        Command13->raise();
    } else if (index == 10) {
        Command4->show();
        Command4->raise();
    }
}

void frm员工合同信息::MonthView1_DateClick(const QDate& day)
{
    // An unset tag converts to 0, which lies outside 1 to 5, so a day clicked with no date box
    // remembered changes nothing.
    const int index = Command13->property("tag").toInt();
    if (index < 1 || index > 5)
        return;
    Text1[index]->setText(isoDate(day));
    // Hidden explicitly, because focusOn raises no focus event when the box already has the focus.
    MonthView1->hide();
    focusOn(index, true);
}

void frm员工合同信息::List1_Click()
{
    if (QListWidgetItem* item = List1->currentItem())
        Text1[10]->setText(item->text());
    List1->hide();
}

} // namespace q::workflow
