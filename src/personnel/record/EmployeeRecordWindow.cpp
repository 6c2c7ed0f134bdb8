/*
 * Builds and runs the form for one employee's record, with the person's side lists, post history,
 * rewards and photo around it. An opener sets the caption, the tag (the record's ID, 0 when
 * nothing is stored), the browser node and the label tag; Form_Activate compares these with what
 * it last loaded and then fills the form as a blank record or from the stored row. The save button
 * reads the mode back from the caption and takes one of three paths, which leave the writing to
 * the rules functions and tell the registered receiver of a success. Two pieces of state tie this
 * together: stamp_, which shows whether another user changed the row, and personNo_, the stored
 * staff number under which side rows and photos are read and written.
 */
#include "personnel/record/EmployeeRecordWindow.h"

#include "core/Db.h"
#include "core/LoginContext.h"
#include "personnel/record/EmployeeRecordRules.h"
#include "personnel/record/RecordFormParts.h"
#include "personnel/settings/StaffNumber.h"
#include "shell/Connection.h"
#include "ui/FlexGrid.h"
#include "ui/FormKit.h"
#include "ui/Guard.h"
#include "ui/ListEditor.h"
#include "ui/Messages.h"
#include "ui/WindowIds.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace q::personnel {

using namespace personnel;

namespace {

const QString kPromptTitle = QStringLiteral("系统提示");
const QString kSavePersonFirst = QStringLiteral("请先保存员工信息！");
const QString kAddCaption = QStringLiteral("新增");
// This caption doubles as state on the rewards tab: while Command9 shows it, 确定 inserts a new
// entry, otherwise it changes the one that was clicked.
const QString kCancelAddCaption = QStringLiteral("取消新增");
const QString kChooseRowToDelete = QStringLiteral("请先在列表中选择要删除的记录！");
// Label/box pairs to a line of the first tab's personal data: four where the window is wide
// enough for them, three on a narrower screen (1280 pixels), so that the panel scrolls only up
// and down there and the photo buttons are never cut.
constexpr int kWidePairs = 4;
constexpr int kNarrowPairs = 3;

} // namespace

// ---------------------------------------------------------------- building

frm员工信息编辑::frm员工信息编辑() : MdiChild(ids::frm员工信息编辑), body_(this, PersonForm::Record)
{
    setWindowTitle(QStringLiteral("员工信息编辑"));
    // Maximised when the browser shows it; becoming active again leaves its size alone.
    setOpensMaximised(true);
    // The file dialog is reached through a replaceable function, so a caller can supply a file
    // without a dialog; comImage_Click takes an unset function as "no file chosen".
    choosePhotoFile = [this] { return askForPhotoFile(this); };

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    Picture1 = new QScrollArea(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    // The panel keeps its designed size: centred in the area, scrolled when the area is smaller.
    Picture1->setAlignment(Qt::AlignCenter);
    Picture1->setWidgetResizable(false);
    Picture6 = new QWidget;
    Picture6->setObjectName(QStringLiteral("Picture6"));
    SSTab1 = body_.titledTabs(Picture6, QStringLiteral("员工基础信息"));
    // The basic page is tab 0 and the side tabs are added after it; setSideTabsEnabled and the
    // handler that shows 保存 rely on these positions.
    buildBasicPage(SSTab1->widget(0));
    buildSideTabs();
    Picture1->setWidget(Picture6);
    // Measured once, while the grid still has four pairs to a line; resizeEvent holds the
    // available room against this width ever after.
    wideLayoutWidth_ = Picture6->width(); // sized to the wide arrangement by setWidget
    outer->addWidget(Picture1, 1);

    // The bar is built before the event filter goes in, because alignBarToPanel, which the filter
    // calls, needs barLayout_.
    outer->addWidget(buildBar());
    // The bar's buttons follow the panel's right edge.
    Picture6->installEventFilter(this);
    // Comes after the pages and the bar, since it connects widgets of both.
    connectHandlers();
    limitBoxesToColumns();
}

QWidget* frm员工信息编辑::buildBar()
{
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("Picture5"));
    barLayout_ = new QHBoxLayout(bar);
    QHBoxLayout* barLayout = barLayout_;
    // The margin the layout came with is the least that alignBarToPanel goes back to.
    barRightMargin_ = barLayout->contentsMargins().right();
    barLayout->setSpacing(0); // the gaps below are the designed ones
    Label2 = new QLabel(bar);
    Label2->setObjectName(QStringLiteral("Label2"));
    QFont lf = Label2->font();
    lf.setBold(true);
    Label2->setFont(lf);
    Label2->setStyleSheet(QStringLiteral("color: blue;"));
    Label5_1 = new QLabel(bar);
    Label5_1->setObjectName(QStringLiteral("Label5(1)"));
    Label5_1->setStyleSheet(QStringLiteral("color: red;"));
    // Hidden until setReadOnly shows it together with Label5_0 and gives both their text.
    Label5_1->hide();
    // 保存 stands in the bar, beside 新增, so that it is never scrolled out of sight: the panel
    // is taller than a maximised form on most screens. It saves the record of the first tab and is
    // shown while that tab is; the side tabs save their rows with their own 确定.
    Command1 = plainButton(bar, "Command1", QStringLiteral("保存"));
    Command6 = plainButton(bar, "Command6", kAddCaption);
    // Stays disabled until enterNewRecord enables it, so a form that has only shown stored persons
    // offers no 新增.
    Command6->setEnabled(false);
    Command5 = plainButton(bar, "Command5", QStringLiteral("关闭"));
    barLayout->addWidget(Label2);
    barLayout->addSpacing(20);
    barLayout->addWidget(Label5_1);
    barLayout->addStretch(1);
    Command1->setMinimumWidth(90);
    Command6->setMinimumWidth(90);
    Command5->setMinimumWidth(90);
    barLayout->addWidget(Command1);
    barLayout->addSpacing(8);
    barLayout->addWidget(Command6);
    barLayout->addSpacing(8);
    barLayout->addWidget(Command5);
    return bar;
}

void frm员工信息编辑::connectHandlers()
{
    on(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    // Qt sends currentChanged on a change of tab alone; the button is visible at the start because
    // the form begins on tab 0.
    connect(SSTab1, &QTabWidget::currentChanged, this, [this](int tab) { Command1->setVisible(tab == 0); });
    on(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    on(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    on(Check10, &QCheckBox::clicked, this, [this] { Check10_Click(); });
    body_.connectHandlers([this](int i) { comImage_Click(i); });
    on(Check8, &QCheckBox::clicked, this, [this] { Check8_Click(); });
    // textChanged also fires when the program fills the box. Loading, entering a new record and
    // saving one therefore clear staffNoChanged after their last setText; a reset placed earlier
    // would make the form ask about a number nobody typed.
    connect(txtNumber, &QLineEdit::textChanged, this, [this] { staffNoChanged = true; });
    connect(body_.lineEdit("txtRZDate"), &QLineEdit::textChanged, this,
            [this](const QString& t) { Label4->setText(companyYearsCaption(t, QDate::currentDate())); });
}

void frm员工信息编辑::limitBoxesToColumns()
{
    // A change through approval is staged in the pending copies' table: a box takes no more
    // than either table holds.
    body_.limitToColumns({QStringLiteral("员工档案"), QStringLiteral("员工档案Temp")},
                         [](SideTab tab) { return sideTable(tab).table; });
}

// Defined here, where cmdlYGDA is a complete type, as the deleter of the pointer in photos_ needs.
frm员工信息编辑::~frm员工信息编辑() = default;

void frm员工信息编辑::buildBasicPage(QWidget* page)
{
    auto* v = new QVBoxLayout(page);
    // The fields must exist before the lines below copy their pointers or look them up by name.
    body_.createFields();
    txtNumber = body_.txtNumber;
    cobLB = body_.cobLB;
    Combo1 = body_.Combo1;
    // The departure is shown only.
    for (const char* shown : {"Text26", "Text27"})
        body_.lineEdit(shown)->setReadOnly(true);
    control(QStringLiteral("Combo4"))->setEnabled(false);
    Check10 = new QCheckBox(QStringLiteral("自动获取"));
    Check10->setObjectName(QStringLiteral("Check10"));

    // Personal data: label/field pairs, arranged by arrangePersonal, the photo frame at the right.
    auto* top = new QHBoxLayout;
    top->addLayout(body_.personalGrid(Check10, kWidePairs), 1);
    Label4 = new QLabel(QStringLiteral("司龄："));
    Label4->setObjectName(QStringLiteral("Label4"));
    Label5_0 = new QLabel;
    Label5_0->setObjectName(QStringLiteral("Label5(0)"));
    Label5_0->setStyleSheet(QStringLiteral("color: red;"));
    Label5_0->hide();
    top->addWidget(body_.photoFrame({Label4, Label5_0}), 0, Qt::AlignTop);
    Image1 = body_.Image1;
    v->addLayout(top);

    body_.docTypeList(page);

    // The frames.
    v->addWidget(body_.fieldFrame("Frame4", QStringLiteral("入职信息"), FieldGroup::Entry, kWidePairs));
    auto* lower = new QHBoxLayout;
    lower->addWidget(body_.fieldFrame("Frame5", QStringLiteral("劳务代理公司信息"), FieldGroup::Agency, 2),
                     2);
    lower->addWidget(body_.fieldFrame("Frame1", QStringLiteral("紧急联系人信息"), FieldGroup::Emergency, 2),
                     2);
    v->addLayout(lower);
    v->addWidget(body_.fieldFrame("Frame3", QStringLiteral("以下数据不必输入"), FieldGroup::NotRequired, 3));
}

void frm员工信息编辑::buildSideTabs()
{
    ListEditor::Options o;
    o.addCaption = kAddCaption;
    o.cancelCaption = kCancelAddCaption;
    o.title = o.questionTitle = kPromptTitle;
    o.questionIcon = MsgIcon::Exclamation;
    o.noneToRemove = kChooseRowToDelete;
    // The cycle's own refusals carry the form's prompt title, a check of the boxes the program's.
    o.say = [](const QString& text) {
        Messages::info(text, text == kChooseRowFirst || text == kChooseRowToDelete
                                 ? kPromptTitle
                                 : Messages::executableName());
    };
    // The lists are read when the person is loaded; in between, writes go into the grid in place.
    const auto store = [this](SideTab tab) -> SideListStore {
        // Every callback reads personNo_ when it runs and not when it is built, so the lists made
        // once here serve whichever person is loaded later.
        return {.load = [this, tab] { return loadSideRows(Db::shared(), tab, personNo_); },
                .ready = [this] { return personSaved() && !personNo_.isEmpty(); },
                .insert =
                    [this, tab](const std::vector<QVariant>& v, SideRow& written) {
                        Db& db = Db::shared();
                        // The new row's ID and stamp go back into the list's row, so that it can
                        // be changed or deleted again without reading the list anew. The empty
                        // string returned means done.
                        written.id = insertSideRow(db, tab, personNo_, v, login().OperatorNo, &written.stamp);
                        return QString();
                    },
                .update =
                    [tab](SideRow& row, const std::vector<QVariant>& v) {
                        const SideRowUpdate u =
                            updateSideRow(Db::shared(), tab, row.id, v, login().OperatorNo, row.stamp);
                        // The stamp moves on only when the write went through. After a refusal the
                        // row keeps the stamp it was listed with.
                        if (u.refusal.isEmpty())
                            row.stamp = u.stamp;
                        return u.refusal;
                    },
                .remove =
                    [tab](qint64 id) {
                        deleteSideRow(Db::shared(), tab, id);
                        return QString();
                    }};
    };
    body_.buildSideTabs(SSTab1, {o, store, true});
    // Post history and then rewards come last, and the callers count on it: loadPerson enables
    // tabs 1 to 6, while saveNew and Command6_Click stop at 5 and so leave the rewards tab as it
    // is.
    buildPostHistoryTab();
    auto* rewards = new QWidget;
    buildRewardsTab(rewards);
    SSTab1->addTab(rewards, QStringLiteral("奖惩情况"));
}

// 岗位变动
void frm员工信息编辑::buildPostHistoryTab()
{
    auto* w = new QWidget;
    auto* v = new QVBoxLayout(w);
    MSFlexGrid5 = sideGrid(w, "MSFlexGrid5",
                           {QStringLiteral("序"), QStringLiteral("入岗日期"), QStringLiteral("离岗日期"),
                            QStringLiteral("部门"), QStringLiteral("岗位类别"), QStringLiteral("岗位"),
                            QStringLiteral("层次"), QStringLiteral("兼职"), QStringLiteral("岗位代号"),
                            QStringLiteral("说明")});
    MSFlexGrid5->setColWidth(9, 2400);
    for (int c : {1, 2})
        MSFlexGrid5->setColWidth(c, 1300);
    MSFlexGrid5->setColWidth(3, 2200);
    MSFlexGrid5->setColWidth(5, 2600);
    // Its state is passed to postHistory each time the list is read; a click reads the list again.
    Check8 = new QCheckBox(QStringLiteral("显示历史变动记录"), w);
    Check8->setObjectName(QStringLiteral("Check8"));
    v->addWidget(MSFlexGrid5, 1);
    v->addWidget(Check8);
    SSTab1->addTab(w, QStringLiteral("岗位变动"));
}

void frm员工信息编辑::buildRewardsTab(QWidget* page)
{
    auto* v = new QVBoxLayout(page);
    MSFlexGrid6 = sideGrid(page, "MSFlexGrid6",
                           {QStringLiteral("序"), QStringLiteral("奖惩类别"), QStringLiteral("档案编号"),
                            QStringLiteral("奖惩名称"), QStringLiteral("奖惩原因"),
                            QStringLiteral("奖惩办法"), QStringLiteral("奖惩日期"),
                            QStringLiteral("审批部门"), QStringLiteral("审批人"), QStringLiteral("ID")});
    v->addWidget(MSFlexGrid6, 1);
    auto* g = new QGridLayout;
    Option1[0] = new QRadioButton(QStringLiteral("奖励"));
    Option1[0]->setObjectName(QStringLiteral("Option1(0)"));
    Option1[1] = new QRadioButton(QStringLiteral("处分"));
    Option1[1]->setObjectName(QStringLiteral("Option1(1)"));
    for (int i = 0; i < 7; ++i) {
        QWidget* box = nullptr;
        // Box 3 (奖惩办法) takes several lines and is therefore another widget class, which is why the
        // tab reads and writes its boxes through boxText and setBoxText.
        if (i == 3) {
            auto* e = new QPlainTextEdit;
            e->setFixedHeight(60);
            box = e;
        } else {
            box = new QLineEdit;
            box->setMinimumWidth(140);
        }
        box->setObjectName(QStringLiteral("Text35(%1)").arg(i));
        Text35[static_cast<size_t>(i)] = box;
    }
    g->addWidget(fieldLabel(QStringLiteral("奖    惩")), 0, 0);
    {
        auto* h = new QHBoxLayout;
        h->addWidget(Option1[0]);
        h->addWidget(Option1[1]);
        h->addStretch(1);
        g->addLayout(h, 0, 1);
    }
    // Each box right of its caption; 奖惩办法 takes the rest of its line.
    const struct
    {
        const char* caption;
        size_t box;
        // Each entry gives the caption, the index in Text35, the grid row and the caption's
        // column; the box stands one column further right. {"奖惩日期", 4, 1, 2} puts the caption in
        // row 1, column 2 and Text35[4] in column 3. Row 0 starts at column 2 because the radio
        // buttons fill the first pair.
        int row, col;
    } places[] = {{"档案编号", 0, 0, 2}, {"奖惩名称", 1, 0, 4}, {"奖惩原因 ", 2, 1, 0}, {"奖惩日期", 4, 1, 2},
                  {"审批部门", 5, 1, 4}, {"审 批 人", 6, 2, 0}, {"奖惩办法", 3, 3, 0}};
    for (const auto& p : places) {
        g->addWidget(fieldLabel(QString::fromUtf8(p.caption)), p.row, p.col);
        // The fullest lines have three pairs, six columns in all. The caption of box 3 takes
        // column 0, so a span of 5 covers columns 1 to 5.
        g->addWidget(Text35[p.box], p.row, p.col + 1, 1, p.box == 3 ? 5 : 1);
    }
    v->addLayout(g);
    auto* h = new QHBoxLayout;
    h->addStretch(1);
    Command9 = plainButton(page, "Command9", kAddCaption);
    Command8 = plainButton(page, "Command8", QStringLiteral("确定"));
    Command7 = plainButton(page, "Command7", QStringLiteral("删除"));
    for (QPushButton* b : {Command9, Command8, Command7})
        h->addWidget(b);
    v->addLayout(h);
    on(MSFlexGrid6, &FlexGrid::cellClicked, this, [this](int r, int) { rewardGridClick(r); });
    on(Command9, &QPushButton::clicked, this, [this] { rewardAddClick(); });
    on(Command8, &QPushButton::clicked, this, [this] { rewardSaveClick(); });
    on(Command7, &QPushButton::clicked, this, [this] { rewardDeleteClick(); });
}

// ---------------------------------------------------------------- opening and handing back

frm员工信息编辑* frm员工信息编辑::OpenRecordEditor(const RecordOpening& o)
{
    // The message and the decision to open are separate: a setup may carry a text and still open
    // the form, so the text is shown first and s.open is tested by itself.
    const RecordFormSetup s = recordFormSetup(o);
    if (!s.refusal.isEmpty())
        Messages::plain(s.refusal);
    if (!s.open)
        return nullptr;
    auto* w = dynamic_cast<frm员工信息编辑*>(WindowRegistry::instance().create(ids::frm员工信息编辑));
    if (!w)
        return nullptr;
    w->ensureLoaded();
    // The opening is stored before the window is shown, because activation fills the form from it.
    w->open(s, o.browserNode);
    showChild(w);
    // Shown again while it was already the active window: nothing else activates it.
    w->Form_Activate();
    return w;
}

// Takes over what the form is to show, without reading anything. Forgetting the loaded state at
// the end makes the next activation read the person afresh, even when the same record is opened
// again.
void frm员工信息编辑::open(const RecordFormSetup& s, const QString& node)
{
    setTag(s.tag);
    // An empty tag in the setup leaves the earlier txtNumberTag standing.
    if (!s.txtNumberTag.isEmpty())
        txtNumberTag = s.txtNumberTag;
    Label2->setText(s.caption);
    label2Tag = s.label2Tag;
    browserNode = node;
    forgetLoaded();
}

// There is one receiver at a time: a second call replaces the first.
void frm员工信息编辑::onSaved(QObject* receiver, std::function<void(const RecordSaved&)> handler)
{
    savedReceiver_ = receiver;
    savedHandler_ = std::move(handler);
}

// Called after a save that went through, not after a refusal; without a receiver or a handler the
// news is dropped.
void frm员工信息编辑::handBack(const RecordSaved& saved)
{
    if (savedReceiver_ && savedHandler_)
        savedHandler_(saved);
}

// ---------------------------------------------------------------- load and activation

void frm员工信息编辑::onLoad()
{
    // The photo store is made at load, so it must have run before showPhoto or the photo buttons
    // use photos_.
    photos_ = std::make_unique<cmdlYGDA>(Db::shared());
    guard(this, [&] { 获取证件类型(); });
    body_.followActivation([this] { Form_Activate(); });
}

bool frm员工信息编辑::eventFilter(QObject* watched, QEvent* e)
{
    // A move counts as well as a resize: a centred or scrolled panel shifts its right edge without
    // changing its size. The event is still passed on to the base class.
    if (watched == Picture6 && (e->type() == QEvent::Move || e->type() == QEvent::Resize))
        alignBarToPanel();
    return MdiChild::eventFilter(watched, e);
}

void frm员工信息编辑::resizeEvent(QResizeEvent* e)
{
    MdiChild::resizeEvent(e);
    // The scroll bar's width is taken off whether or not the bar is showing, so the arrangement
    // does not flip back and forth as it comes and goes. For an area 1280 wide with a frame of 1
    // and a bar of 17, the room is 1280 - 2 - 17 = 1261; a wide panel of 1300 would then get three
    // pairs to a line.
    const int room =
        Picture1->width() - 2 * Picture1->frameWidth() - Picture1->verticalScrollBar()->sizeHint().width();
    arrangePersonal(room >= wideLayoutWidth_ ? kWidePairs : kNarrowPairs);
    alignBarToPanel();
}

void frm员工信息编辑::arrangePersonal(int pairsPerLine)
{
    // The first arrangement is sized with the panel.
    if (!body_.arrangePersonal(pairsPerLine))
        return;
    // The layouts of the panel and the widgets between the grid and the panel forget the sizes
    // they cached, so that the panel takes its new size.
    for (QWidget* w = body_.personalLayout()->parentWidget(); w && w != Picture6; w = w->parentWidget())
        w->updateGeometry();
    for (QLayout* l : Picture6->findChildren<QLayout*>())
        l->invalidate();
    // The scroll area does not resize the panel, so the panel has to take its new size itself, and
    // after the invalidation above, as adjustSize works from the size hint. The resize this causes
    // reaches eventFilter, which lines up the bar again.
    Picture6->adjustSize();
}

void frm员工信息编辑::alignBarToPanel()
{
    // 关闭 ends flush with the panel's right edge while the panel lies inside the window.
    const int panelRight = Picture6->mapTo(this, QPoint(Picture6->width(), 0)).x();
    const QMargins m = barLayout_->contentsMargins();
    // In a window 1400 wide with the panel ending at 1300, the right margin becomes 100. A panel
    // that reaches past the window, to 1500, gives -100, and the bar's own margin is used instead.
    const int right = std::max(barRightMargin_, width() - panelRight);
    // Set only when it differs, since this runs on every move and resize and new margins mean a
    // new layout pass.
    if (m.right() != right)
        barLayout_->setContentsMargins(m.left(), m.top(), right, m.bottom());
}

void frm员工信息编辑::changeEvent(QEvent* e)
{
    MdiChild::changeEvent(e);
    if (body_.activatedAlone(e))
        Form_Activate();
}

// The four things the form's content depends on, taken as one value to compare. Code that alters
// one of them while the content on screen stays right must store opening() in loaded_ afterwards,
// as saveNew does, or the next activation reloads.
frm员工信息编辑::Opening frm员工信息编辑::opening() const
{
    return Opening{tag(), Label2->text(), browserNode, label2Tag};
}

// With nothing remembered, the next Form_Activate reloads whatever the opening and the stamp say.
void frm员工信息编辑::forgetLoaded()
{
    loaded_.reset();
}

// One showing of the window can lead here by several routes: followActivation, changeEvent and
// OpenRecordEditor. The comparison with loaded_ lets a repeated call leave the form as it is.
void frm员工信息编辑::Form_Activate()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    guard(this, [&] {
        const RecordMode mode = recordModeFromCaption(Label2->text());
        // The test for an empty loaded_ must come first, as the comparison dereferences it.
        bool reload = !loaded_ || !(*loaded_ == opening());
        // The database is asked only when the opening is unchanged and the form shows a stored
        // person; a new record has no row to compare with.
        if (!reload && mode != RecordMode::New && recordChangedSince(Db::shared(), stamp_))
            reload = true;
        if (reload) {
            // The lists are filled first because loadPerson finds the person's post among the
            // entries of Combo1.
            fillLists();
            ClearControl();
            if (mode == RecordMode::New)
                enterNewRecord();
            else
                loadPerson();
        }
    });
    QApplication::restoreOverrideCursor();
}

void frm员工信息编辑::fillLists()
{
    body_.fillPickLists();
    Combo1->clear();
    // What is offered depends on label2Tag and browserNode, so both must be set before the lists
    // are filled.
    Combo1->addItems(postChoices(Db::shared(), label2Tag, browserNode));
    // Qt selects the first entry when items are added to an empty combo. Without this line a post
    // nobody chose would pass the test for currentIndex() < 0 in saveNew.
    Combo1->setCurrentIndex(-1);
}

// Turns the form into a blank entry form. It expects the lists to be filled, the boxes cleared and
// the tag and caption set already, because it ends by recording the opening as loaded.
void frm员工信息编辑::enterNewRecord(int lastSideTab)
{
    // The form may have shown a person under a pseudo-department before, with its buttons locked.
    setReadOnly(false);
    // A new record chooses its post unless it is entered for the unplaced staff.
    Combo1->setEnabled(label2Tag != kUnplacedTag);
    if (auto* l = findChild<QLabel*>(QStringLiteral("Label1(92)"))) {
        l->setText(QStringLiteral("拟入岗位"));
        l->setEnabled(label2Tag != kUnplacedTag);
    }
    control(QStringLiteral("Check7"))->setEnabled(true);
    control(QStringLiteral("Text28"))->setEnabled(true);
    Command6->setEnabled(true);
    // Stamp, number and proposal belong to the person shown before. With personNo_ kept, a photo
    // chosen for the newcomer would be stored under that person's number.
    stamp_ = {};
    personNo_.clear();
    proposedNumber_.clear();
    // setChecked does not emit clicked, so Check10_Click does not run, and the box has to be made
    // writable here.
    Check10->setChecked(false); // a number is typed, or drawn anew
    txtNumber->setReadOnly(false);
    txtNumber->setFocus();
    Image1->clear();
    // Side rows are kept under a stored staff number, which a new record gets from its save;
    // saveNew opens the tabs again.
    setSideTabsEnabled(1, lastSideTab, false);
    body_.clearSideLists();
    // One row is left, the headings.
    MSFlexGrid5->setRows(1);
    SSTab1->setCurrentIndex(0);
    staffNoChanged = false;
    loaded_ = opening();
}

void frm员工信息编辑::loadPerson()
{
    Db& db = Db::shared();
    // People listed under the two pseudo-departments are shown locked: 保存 and the photo buttons
    // are disabled, and the side tabs' buttons hidden.
    const bool pseudo = browserNode == kUnplacedNode || browserNode == kDepartedNode;
    setReadOnly(pseudo);
    Combo1->setEnabled(false);
    if (auto* l = findChild<QLabel*>(QStringLiteral("Label1(92)"))) {
        l->setText(QStringLiteral("岗    位"));
        l->setEnabled(false);
    }
    control(QStringLiteral("Check7"))->setEnabled(false);
    control(QStringLiteral("Text28"))->setEnabled(false);
    // An existing person's side records can be seen and edited, also in a form that showed
    // a new record before.
    setSideTabsEnabled(1, 6, true);
    const LoadedRecord r = loadRecord(db, tag().toLongLong(), browserNode);
    stamp_ = r.stamp;
    // A missing row leaves the number empty, and the side lists' ready callback then answers no,
    // so nothing can be added for a person who is gone.
    personNo_ = r.found ? r.staffNumber : QString();
    proposedNumber_.clear();
    if (!r.found) {
        Messages::info(kRecordMissing, kPromptTitle);
        loaded_ = opening();
        return;
    }
    body_.showStored(r.values, r.docType);
    // The entries are collected in the combo's own order, so the index pickPost finds among them
    // is valid for the combo as well.
    Combo1->setCurrentIndex(pickPost(
        [this] {
            QStringList e;
            for (int i = 0; i < Combo1->count(); ++i)
                e << Combo1->itemText(i);
            return e;
        }(),
        r.postCode));
    txtNumberTag = r.staffNumber;
    // The lists, and showPhoto further down, read by personNo_, which must be set by now.
    loadSideLists();
    (txtNumber->isEnabled() ? static_cast<QWidget*>(txtNumber) : control(QStringLiteral("txtName")))
        ->setFocus();
    showPhoto();
    SSTab1->setCurrentIndex(0);
    staffNoChanged = false;
    loaded_ = opening();
}

// Locks or unlocks the form by way of its buttons; the entry boxes are not touched here. The texts
// are set only when locking, as the labels are hidden otherwise.
void frm员工信息编辑::setReadOnly(bool on)
{
    Command1->setEnabled(!on);
    for (QPushButton* b : body_.sideButtons())
        b->setVisible(!on);
    for (QPushButton* b : {Command7, Command8, Command9})
        b->setVisible(!on);
    for (QPushButton* b : body_.comImage)
        b->setEnabled(!on);
    Label5_0->setVisible(on);
    Label5_1->setVisible(on);
    if (on) {
        Label5_0->setText(browserNode);
        Label5_1->setText(browserNode + QStringLiteral(" 您无权修改信息。 只有有人事专项权限的人员才能修改"));
    }
}

// Both ends are included, and an upper end beyond the last tab does no harm. The callers start at
// 1, which leaves the basic page open.
void frm员工信息编辑::setSideTabsEnabled(int from, int to, bool on)
{
    for (int i = from; i <= to && i < SSTab1->count(); ++i)
        SSTab1->setTabEnabled(i, on);
}

void frm员工信息编辑::loadSideLists()
{
    body_.refillSideLists();
    loadRewardList();
    loadPostHistory();
}

void frm员工信息编辑::showPhoto()
{
    Image1->clear();
    // A person without a number has no photo of his own: the store would hand out everyone's.
    if (personNo_.isEmpty())
        return;
    // The store returns the photos in the order they were stored, and the first is shown. No row,
    // a row without a picture, or bytes Qt cannot decode leave the image empty.
    const auto rows = photos_->GetGYZPInfo(personNo_);
    if (rows.empty() || !rows.front().picture)
        return;
    QPixmap p;
    if (p.loadFromData(*rows.front().picture))
        body_.showPicture(p);
}

void frm员工信息编辑::ClearControl()
{
    body_.clearEntries();
}

// ---------------------------------------------------------------- identity documents

void frm员工信息编辑::获取证件类型()
{
    body_.readDocTypes();
}

bool frm员工信息编辑::证件号码非法(const QString& number) const
{
    return idNumberInvalid(body_.currentIdRule(), number);
}

// ---------------------------------------------------------------- staff number

void frm员工信息编辑::Check10_Click()
{
    // Unticking leaves the proposed number in the box, where it can now be edited. saveNew treats
    // it as drawn only while the box is ticked.
    if (!Check10->isChecked()) {
        txtNumber->setReadOnly(false);
        txtNumber->setFocus();
        return;
    }
    if (cobLB->currentIndex() < 0) {
        Messages::plain(QStringLiteral("请选择员工类别！"));
        return;
    }
    // Locked so that the box goes on matching the proposal, which saveNew compares it with.
    txtNumber->setReadOnly(true);
    const StaffNumberProposal p =
        proposeStaffNumber(Db::shared(), cobLB->currentText(), Combo1->currentText());
    if (!p.refusal.isEmpty()) {
        Messages::plain(p.refusal);
        Check10->setChecked(false);
        txtNumber->setReadOnly(false);
        txtNumber->setFocus();
        // An old proposal must not linger, or the same number typed later could pass for a drawn
        // one.
        proposedNumber_.clear();
        return;
    }
    txtNumber->setText(p.number);
    // Remembered for saveNew. If "1005" is proposed and still in the box, the number is drawn
    // inside the save; if the box holds "1006" instead, that counts as typed and is first checked
    // for being taken.
    proposedNumber_ = p.number;
}

bool frm员工信息编辑::personSaved() const
{
    // toLongLong gives 0 for an empty or non-numeric tag, so such a form counts as unsaved, just
    // like one tagged "0".
    return tag().toLongLong() != 0;
}

// Asks about an edited staff number before a change is saved. The answer goes into txtNumberTag
// alone: yes takes the typed text without its blanks, no empties the tag. The stored 工号 stays,
// since the change saves do not write it.
void frm员工信息编辑::staffNumberQuestion()
{
    if (!staffNoChanged)
        return;
    if (Messages::show(QStringLiteral("工号已改变，是否作为正式工号？"), MsgButtons::YesNo,
                       MsgIcon::Exclamation, Messages::executableName()) == MsgAnswer::Yes)
        txtNumberTag = trimBlanks(txtNumber->text());
    else
        txtNumberTag.clear();
}

// ---------------------------------------------------------------- saving

void frm员工信息编辑::Command1_Click()
{
    // The same entry checks come before all three kinds of save, and nothing is written when one
    // fails.
    const EntryRefusal r = checkRecordEntry(values(), body_.currentIdRule());
    if (!r.text.isEmpty()) {
        Messages::info(r.text, kPromptTitle);
        if (QWidget* w = control(r.control))
            w->setFocus();
        return;
    }
    // Turns false when a save path stops at its own check, such as a missing post or a taken
    // number, before it tries to store anything. A refusal that comes back from the store itself
    // still counts as run.
    bool ran = true;
    // The mode is read from the caption at each click. saveNew changes the caption on success, so
    // the next click changes the stored record and does not add a second one.
    switch (recordModeFromCaption(Label2->text())) {
    case RecordMode::New:
        ran = saveNew();
        break;
    case RecordMode::ChangeNow:
        ran = saveChangeNow();
        break;
    case RecordMode::ChangeByApproval:
        ran = saveApproval();
        break;
    case RecordMode::None:
        break;
    }
    // A refusal of the button's own checks leaves the photo buttons as they are.
    if (ran)
        for (QPushButton* b : body_.comImage)
            b->setEnabled(true);
}

bool frm员工信息编辑::saveNew()
{
    Db& db = Db::shared();
    const bool unplaced = label2Tag == kUnplacedTag;
    // Combo1 is disabled for unplaced staff, so no post is demanded from them.
    if (!unplaced && Combo1->currentIndex() < 0) {
        Messages::info(QStringLiteral("请选择岗位！"), kPromptTitle);
        return false;
    }
    NewRecord n;
    n.values = values();
    n.staffNumber = txtNumber->text();
    n.postEntry = Combo1->currentText();
    n.unplaced = unplaced;
    n.operatorNo = login().OperatorNo;
    const QString typed = n.staffNumber.trimmed(); // the save refuses what is no number at all
    // A number that "自动获取" proposed and the clerk kept is drawn for good inside the save,
    // so two forms showing the same proposal cannot both store it. A number he typed himself
    // is his, also while the box stayed ticked after a refused proposal.
    n.autoNumber = Check10->isChecked() && !typed.isEmpty() && typed == proposedNumber_;
    // Answers early for a typed number. One that is to be drawn is skipped, because the save
    // settles which number it gets.
    if (!n.autoNumber && !typed.isEmpty() && staffNumberTaken(db, typed)) {
        Messages::info(kStaffNumberTaken, kPromptTitle);
        txtNumber->setFocus();
        return false;
    }
    if (typed.isEmpty()) {
        if (!Messages::ask(QStringLiteral("您没有输入员工编号，是否系统自动获取编号？")))
            return true;
        Check10->setChecked(true);
        txtNumber->setReadOnly(true);
        // With an empty box no proposal is involved: the save draws the number, and the result
        // brings it back for display.
        n.autoNumber = true;
    }
    n.updatedAt = shell::GetServerDate();
    const NewRecordResult r = saveNewRecord(db, n);
    if (!r.refusal.isEmpty()) {
        // The category has no rule to draw a number by, so the box is opened again for a typed
        // one.
        if (r.refusal == kNoStaffNumberRuleMessage) {
            Messages::plain(r.refusal);
            Check10->setChecked(false);
            txtNumber->setReadOnly(false);
        } else {
            Messages::info(r.refusal, kPromptTitle);
        }
        if (QWidget* w = control(r.focus))
            w->setFocus();
        return true;
    }
    // From here the form stands for the stored record without a reload. Tag, number, stamp,
    // caption and label tag all move together, and loaded_ is recorded after them so that the next
    // activation finds nothing to read.
    setTag(QString::number(r.id));
    txtNumber->setText(r.staffNumber);
    txtNumberTag = r.staffNumber;
    personNo_ = r.staffNumber;
    stamp_ = r.stamp;
    Messages::info(QStringLiteral("保存成功！"), QStringLiteral("提示"));
    Label2->setText(kModeChangeNowCaption);
    // The person's own post stays listed when the lists are filled again.
    if (label2Tag != kUnplacedTag)
        label2Tag = QStringLiteral("修改");
    setSideTabsEnabled(1, 5, true);
    // Must follow the setting of personNo_, by which the lists are read.
    body_.refillSideLists();
    // The setText above raised the flag although nobody edited the number.
    staffNoChanged = false;
    loaded_ = opening();
    // A person saved as unplaced is reported without a post.
    handBack({RecordSaved::Kind::Added, r.id, r.staffNumber, unplaced ? QString() : n.postEntry, 0});
    return true;
}

bool frm员工信息编辑::saveChangeNow()
{
    staffNumberQuestion();
    RecordChange c{tag().toLongLong(), values(), stamp_, login().OperatorNo, shell::GetServerDate()};
    const RecordChangeResult r = saveRecordChange(Db::shared(), c);
    if (!r.refusal.isEmpty()) {
        Messages::info(r.refusal, kPromptTitle);
        // On yes the form is read again and the typed changes give way to the stored ones. On no
        // the old stamp stays, so saving again is refused until the record is reloaded.
        if (r.refusal == kRowChangedByOtherUser && Messages::ask(kReloadQuestion)) {
            forgetLoaded();
            Form_Activate();
        }
        return true;
    }
    // Without the new stamp the next activation or save would take this user's own change for
    // someone else's.
    stamp_ = r.stamp;
    Messages::info(QStringLiteral("保存成功！"), QStringLiteral("提示"));
    handBack({RecordSaved::Kind::Changed, c.id, {}, {}, 0});
    return true;
}

bool frm员工信息编辑::saveApproval()
{
    Db& db = Db::shared();
    // Decided before anything is staged, by the category chosen in the form and the operator's
    // personnel right.
    if (categoryNeedsPersonnelRight(db, cobLB->currentText(), login().SpecialPersonnelAudit)) {
        Messages::info(kCategoryPersonnelOnly, Messages::executableName());
        return false;
    }
    staffNumberQuestion();
    ApprovalCopy a{tag().toLongLong(),       values(),          Combo1->currentText(), stamp_, browserNode,
                   login().OperatorDeptCode, login().OperatorNo};
    const ApprovalCopyResult r = saveApprovalCopy(db, a);
    if (!r.refusal.isEmpty()) {
        Messages::info(r.refusal, kPromptTitle);
        if (r.refusal == kRowChangedByOtherUser && Messages::ask(kReloadQuestion)) {
            forgetLoaded();
            Form_Activate();
        }
        return true;
    }
    // stamp_ stays as it was: the edited values went into a copy, and the 员工档案 row is still the
    // one that was loaded.
    Messages::plain(QStringLiteral("保存成功！"));
    handBack({RecordSaved::Kind::Staged, a.id, r.staffNumber, {}, r.copyId});
    return true;
}

void frm员工信息编辑::Command6_Click()
{
    Label2->setText(kModeNewCaption);
    // The lists are read afresh as a new record sees them: without the post the last save took,
    // and with the document types as they are now.
    if (label2Tag == QStringLiteral("修改"))
        label2Tag.clear();
    // Comes after the tag is cleared, so that only posts free for a newcomer are listed. The tag
    // for unplaced staff is kept, and the next person is then entered without a post as well.
    fillLists();
    获取证件类型();
    ClearControl();
    // Set before enterNewRecord, which records the tag as part of the loaded opening.
    setTag(QStringLiteral("0"));
    enterNewRecord(5); // the rewards tab keeps what it shows
    // Has to follow enterNewRecord, whose setReadOnly(false) enables these buttons. They come back
    // once a save has been run.
    for (QPushButton* b : body_.comImage)
        b->setEnabled(false);
}

void frm员工信息编辑::Command5_Click()
{
    unload();
}

// ---------------------------------------------------------------- photo

void frm员工信息编辑::comImage_Click(int index)
{
    if (index == 0) {
        // Button 0 only chooses and previews a file. Its path is kept in photoFile_, and nothing
        // is stored until button 1 is clicked.
        photoFile_ = choosePhotoFile ? choosePhotoFile() : QString();
        QPixmap p;
        if (photoFile_.isEmpty() || !p.load(photoFile_))
            Image1->clear();
        else
            body_.showPicture(p);
    } else if (personNo_.isEmpty()) {
        // Nobody stored yet: a photo kept under the typed number could land on another person.
        Messages::info(kSavePersonFirst, kPromptTitle);
    } else if (index == 1) {
        // The file is read from disk at this moment, so its bytes are stored unchanged and not
        // re-encoded from the preview. No chosen file, or one that can no longer be opened, ends
        // in the message.
        QFile f(photoFile_);
        if (photoFile_.isEmpty() || !f.open(QIODevice::ReadOnly)) {
            Messages::info(QStringLiteral("文件未找到：%1").arg(photoFile_), kPromptTitle);
            return;
        }
        photos_->InsertYGZP(personNo_, f.readAll());
    } else if (index == 2) {
        photos_->DeleteYGZP(personNo_);
        Image1->clear();
    }
}

// ---------------------------------------------------------------- rewards and penalties

namespace {

QString boxText(QWidget* w)
{
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    if (auto* p = qobject_cast<QPlainTextEdit*>(w))
        return p->toPlainText();
    return {};
}

void setBoxText(QWidget* w, const QString& t)
{
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setText(t);
    else if (auto* p = qobject_cast<QPlainTextEdit*>(w))
        p->setPlainText(t);
}

} // namespace

void frm员工信息编辑::loadRewardList()
{
    // The rows are kept beside the grid because they hold the stamps, which the grid does not
    // show. Grid row r stands for rewards_[r - 1].
    rewards_ = loadSideRows(Db::shared(), SideTab::Rewards, personNo_);
    const auto& rows = rewards_;
    MSFlexGrid6->setRows(1);
    // No row counts as chosen after a reload, so 删除 does nothing until one is clicked again.
    rewardRow_ = -1;
    const QFontMetrics fm(font());
    for (const SideRow& row : rows) {
        const int r = MSFlexGrid6->rows();
        MSFlexGrid6->setRows(r + 1);
        const auto& v = row.values; // 档案编号 奖惩 奖惩名称 奖惩原因 奖惩办法 奖惩日期 批准部门 批准人
        // The grid puts the kind before the file number, so value 1 is shown ahead of value 0. Any
        // kind other than 1 is shown as a penalty.
        MSFlexGrid6->setRowTexts(
            r, {QString::number(r), v[1].toInt() == 1 ? QStringLiteral("奖励") : QStringLiteral("处罚"),
                cellText(v[0]), cellText(v[2]), cellText(v[3]), cellText(v[4]), cellText(v[5]),
                cellText(v[6]), cellText(v[7]), QString::number(row.id)});
        fitRow(MSFlexGrid6, r, fm);
    }
    // With nothing listed the tab goes straight into adding, so the clerk can fill the boxes and
    // press 确定.
    if (rows.empty()) {
        Command9->setText(kCancelAddCaption);
        Command7->setEnabled(false);
    }
    for (QWidget* w : Text35)
        setBoxText(w, QString());
}

void frm员工信息编辑::rewardGridClick(int row)
{
    // Row 0 holds the headings; the first entry is in row 1 and has index 0.
    if (row < 1 || row > static_cast<int>(rewards_.size()))
        return;
    const SideRow& listed = rewards_[static_cast<size_t>(row - 1)];
    const auto& v = listed.values; // 档案编号 奖惩 奖惩名称 奖惩原因 奖惩办法 奖惩日期 批准部门 批准人
    Option1[v[1].toInt() == 1 ? 0 : 1]->setChecked(true);
    setBoxText(Text35[0], cellText(v[0]));
    // Value 1 went to the radio buttons, so from here box i takes value i + 1: box 4 gets value 5,
    // 奖惩日期, and box 6 gets value 7, the last.
    for (size_t i = 1; i < Text35.size(); ++i)
        setBoxText(Text35[i], cellText(v[i + 1]));
    // ID and stamp are kept for 确定, the row for 删除. The caption set below ends any adding, so 确定
    // now changes this entry.
    rewardId_ = QString::number(listed.id);
    rewardStamp_ = listed.stamp;
    rewardRow_ = row;
    MSFlexGrid6->setRow(row);
    Command9->setText(kAddCaption);
    Command7->setEnabled(true);
}

void frm员工信息编辑::rewardAddClick()
{
    if (!personSaved())
        return;
    // A second click cancels by putting the caption back. The typed text stays, and 删除 remains
    // disabled until a row is clicked.
    if (Command9->text() == kCancelAddCaption) {
        Command9->setText(kAddCaption);
        return;
    }
    for (QWidget* w : Text35)
        setBoxText(w, QString());
    Command9->setText(kCancelAddCaption);
    Command7->setEnabled(false);
}

void frm员工信息编辑::rewardSaveClick()
{
    const auto t = [this](int i) { return boxText(Text35[static_cast<size_t>(i)]); };
    if (t(1).isEmpty()) {
        Messages::plain(QStringLiteral("请输入奖惩名称！"));
        return;
    }
    if (!Option1[0]->isChecked() && !Option1[1]->isChecked()) {
        Messages::plain(QStringLiteral("请选择奖惩类别！"));
        return;
    }
    // The date is required: text that does not yield a valid day stops here, before any write.
    const QDate day = recordDate(t(4));
    if (!day.isValid()) {
        Messages::plain(QStringLiteral("请输入正确的日期，日期格式为YYYY-MM-DD！"));
        return;
    }
    const bool adding = Command9->text() == kCancelAddCaption;
    if (!adding && rewardId_.isEmpty()) {
        Messages::info(kChooseRowFirst, kPromptTitle);
        return;
    }
    // The order must be the one in which loadSideRows returns the values: file number, kind (1
    // reward, 0 penalty), name, reason, measure, date, department, approver. Swapping two of them
    // would store text in the wrong column.
    const std::vector<QVariant> v{
        orNull(t(0)), Option1[0]->isChecked() ? 1 : 0, t(1), orNull(t(2)), orNull(t(3)), day, orNull(t(5)),
        orNull(t(6))};
    Db& db = Db::shared();
    if (adding) {
        // No stamp is asked for here, as the list is read again at once and brings the stamp with
        // the new row.
        insertSideRow(db, SideTab::Rewards, personNo_, v, login().OperatorNo);
        loadRewardList();
        Command9->setText(kAddCaption);
    } else {
        const SideRowUpdate u =
            updateSideRow(db, SideTab::Rewards, rewardId_.toLongLong(), v, login().OperatorNo, rewardStamp_);
        if (!u.refusal.isEmpty()) {
            // Another user changed or deleted the entry since it was listed: nothing was written.
            Messages::info(u.refusal, kPromptTitle);
            if (Messages::ask(kReloadQuestion))
                loadRewardList();
            return;
        }
        // rewardId_ still names this entry, so its stamp has to keep up for a further 确定.
        rewardStamp_ = u.stamp;
        loadRewardList();
    }
}

void frm员工信息编辑::rewardDeleteClick()
{
    if (rewardRow_ < 1 || rewardRow_ > static_cast<int>(rewards_.size()))
        return;
    // The ID is fixed before the question is put, so the answer applies to the entry that was
    // chosen even if the list is read again while the box is open.
    const QString id = QString::number(rewards_[static_cast<size_t>(rewardRow_ - 1)].id);
    if (Messages::show(QStringLiteral("确定要删除该员工的奖惩记录吗？"), MsgButtons::YesNo, MsgIcon::None,
                       QStringLiteral("删除提醒")) != MsgAnswer::Yes)
        return;
    deleteSideRow(Db::shared(), SideTab::Rewards, id.toLongLong());
    // Otherwise 确定 would go on trying to change the entry that was just deleted.
    if (id == rewardId_)
        rewardId_.clear();
    loadRewardList();
}

// ---------------------------------------------------------------- post history

void frm员工信息编辑::Check8_Click()
{
    loadPostHistory();
}

// Refills the whole list for the stored number, so it serves both the loading of a person and the
// history check box. The first column is a running number that begins at 1, the row below the
// headings.
void frm员工信息编辑::loadPostHistory()
{
    const auto stays = postHistory(Db::shared(), personNo_, Check8->isChecked());
    MSFlexGrid5->setRows(1);
    for (const PostStay& s : stays) {
        const int r = MSFlexGrid5->rows();
        MSFlexGrid5->setRows(r + 1);
        MSFlexGrid5->setRowTexts(r, {QString::number(r), s.entered, s.left, s.department, s.category, s.post,
                                     s.level, s.main ? QStringLiteral("主") : QStringLiteral("兼"),
                                     s.postCode, s.note});
    }
}

} // namespace q::personnel
