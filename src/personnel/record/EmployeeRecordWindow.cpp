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
#include <QDateEdit>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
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

namespace q {

using namespace personnel;

namespace {

const QString kPromptTitle = QStringLiteral("系统提示");
const QString kSavePersonFirst = QStringLiteral("请先保存员工信息！");
const QString kAddCaption = QStringLiteral("新增");
const QString kCancelAddCaption = QStringLiteral("取消新增");
const QString kChooseRowToDelete = QStringLiteral("请先在列表中选择要删除的记录！");
// Label/box pairs to a line of the first tab's personal data: four where the window is wide
// enough for them, three on a narrower screen (1280 pixels), so that the panel scrolls only up
// and down there and the photo buttons and 保存 are never cut.
constexpr int kWidePairs = 4;
constexpr int kNarrowPairs = 3;

QPushButton* button(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromUtf8(name));
    return b;
}

} // namespace

// ---------------------------------------------------------------- side tabs

// One editable side tab of the person (RecordFormParts runs it), and which list it is.
struct frm员工信息编辑::SideTabUi : SideListTab
{
    SideTab tab = SideTab::Relations;
};

frm员工信息编辑::SideTabUi& frm员工信息编辑::sideTab(SideTab tab)
{
    for (auto& t : sideTabs_)
        if (t->tab == tab)
            return *t;
    throw std::out_of_range("side tab");
}

// ---------------------------------------------------------------- building

frm员工信息编辑::frm员工信息编辑() : MdiChild(ids::frm员工信息编辑)
{
    setWindowTitle(QStringLiteral("员工信息编辑"));
    // Maximised when the browser shows it; becoming active again leaves its size alone.
    setOpensMaximised(true);
    choosePhotoFile = [this] {
        return QFileDialog::getOpenFileName(
            this, QString(), QString(), QStringLiteral("(*.bmp) (*.bmp);;(*.jpg) (*.jpg);;(*.gif) (*.gif)"));
    };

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
    auto* panel = new QVBoxLayout(Picture6);
    auto* title = new QLabel(QStringLiteral("员工基础信息"), Picture6);
    QFont tf = title->font();
    tf.setPointSizeF(tf.pointSizeF() * 1.5);
    tf.setBold(true);
    title->setFont(tf);
    title->setAlignment(Qt::AlignCenter);
    panel->addWidget(title);
    SSTab1 = new QTabWidget(Picture6);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    panel->addWidget(SSTab1);
    auto* basic = new QWidget;
    SSTab1->addTab(basic, QStringLiteral("基本信息"));
    buildBasicPage(basic);
    buildSideTabs();
    Picture1->setWidget(Picture6);
    wideLayoutWidth_ = Picture6->width(); // sized to the wide arrangement by setWidget
    outer->addWidget(Picture1, 1);

    outer->addWidget(buildBar());
    // The bar's buttons follow the panel's right edge.
    Picture6->installEventFilter(this);
    connectHandlers();
    limitBoxesToColumns();
}

QWidget* frm员工信息编辑::buildBar()
{
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("Picture5"));
    barLayout_ = new QHBoxLayout(bar);
    QHBoxLayout* barLayout = barLayout_;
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
    Label5_1->hide();
    Command6 = button(bar, "Command6", kAddCaption);
    Command6->setEnabled(false);
    Command5 = button(bar, "Command5", QStringLiteral("关闭"));
    barLayout->addWidget(Label2);
    barLayout->addSpacing(20);
    barLayout->addWidget(Label5_1);
    barLayout->addStretch(1);
    Command6->setMinimumWidth(90);
    Command5->setMinimumWidth(90);
    barLayout->addWidget(Command6);
    barLayout->addSpacing(8);
    barLayout->addWidget(Command5);
    return bar;
}

void frm员工信息编辑::connectHandlers()
{
    on(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    on(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    on(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    on(Check10, &QCheckBox::clicked, this, [this] { Check10_Click(); });
    on(Command10, &QPushButton::clicked, this, [this] { Command10_Click(); });
    on(List1, &QListWidget::itemClicked, this, [this](QListWidgetItem* it) { List1_Click(List1->row(it)); });
    for (int i = 0; i < 3; ++i)
        on(comImage[static_cast<size_t>(i)], &QPushButton::clicked, this, [this, i] { comImage_Click(i); });
    connect(Check4, &QCheckBox::toggled, this, [this](bool on) { Picture3->setEnabled(on); });
    connect(Check5, &QCheckBox::toggled, this, [this](bool on) { Picture4->setEnabled(on); });
    on(Check8, &QCheckBox::clicked, this, [this] { Check8_Click(); });
    connect(txtNumber, &QLineEdit::textChanged, this, [this] { staffNoChanged = true; });
    auto* name = static_cast<QLineEdit*>(controls_.value(QStringLiteral("txtName")));
    connect(name, &QLineEdit::textChanged, this, [name](const QString& t) {
        if (t.contains(QLatin1Char(' ')))
            name->setText(QString(t).remove(QLatin1Char(' ')));
    });
    connect(static_cast<QLineEdit*>(controls_.value(QStringLiteral("txtID"))), &QLineEdit::textChanged, this,
            [this] { txtID_Change(); });
    connect(static_cast<QLineEdit*>(controls_.value(QStringLiteral("txtBirth"))), &QLineEdit::textChanged,
            this, [this](const QString& t) { Label13->setText(ageCaption(t, QDate::currentDate())); });
    connect(static_cast<QLineEdit*>(controls_.value(QStringLiteral("TxtGZRQ"))), &QLineEdit::textChanged,
            this,
            [this](const QString& t) { Label25->setText(workingYearsCaption(t, QDate::currentDate())); });
    connect(static_cast<QLineEdit*>(controls_.value(QStringLiteral("txtRZDate"))), &QLineEdit::textChanged,
            this,
            [this](const QString& t) { Label4->setText(companyYearsCaption(t, QDate::currentDate())); });
}

void frm员工信息编辑::limitBoxesToColumns()
{
    Db& db = Db::shared();
    if (!db.isOpen())
        return;
    // A change through approval is staged in the pending copies' table: the box takes no
    // more than either table holds.
    for (const RecordField& f : recordFields()) {
        if (f.controlKind != ControlKind::Line || f.kind != ColumnKind::Text)
            continue;
        auto* box = static_cast<QLineEdit*>(controls_.value(f.control));
        kit::limitToColumn(box, db, QStringLiteral("员工档案"), f.column);
        kit::limitToColumn(box, db, QStringLiteral("员工档案Temp"), f.column);
    }
    for (const SideBox& b : sideBoxes()) {
        const QString& table = sideTable(b.tab).table;
        QWidget* w = findChild<QWidget*>(b.box);
        if (auto* c = qobject_cast<QComboBox*>(w); c && c->lineEdit())
            kit::limitToColumn(c->lineEdit(), db, table, b.column);
        else if (auto* e = qobject_cast<QLineEdit*>(w))
            kit::limitToColumn(e, db, table, b.column);
        else if (auto* p = qobject_cast<QPlainTextEdit*>(w))
            kit::limitToColumn(p, db, table, b.column);
    }
}

frm员工信息编辑::~frm员工信息编辑() = default;

QWidget* frm员工信息编辑::fieldCell(const RecordField& f)
{
    QWidget* w = nullptr;
    switch (f.controlKind) {
    case ControlKind::Line: {
        auto* e = new QLineEdit;
        e->setMinimumWidth(f.kind == ColumnKind::Date ? 110 : 150);
        w = e;
        break;
    }
    case ControlKind::Combo: {
        auto* c = new QComboBox;
        c->setMinimumWidth(150);
        c->setMinimumContentsLength(8);
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        w = c;
        break;
    }
    case ControlKind::Check:
        w = new QCheckBox(f.caption);
        break;
    case ControlKind::Sex:
        break;
    }
    if (w) {
        w->setObjectName(f.control);
        controls_.insert(f.control, w);
    }
    return w;
}

QWidget* frm员工信息编辑::field(const char* control) const
{
    return controls_.value(QString::fromUtf8(control));
}

void frm员工信息编辑::createFieldControls()
{
    for (const RecordField& f : recordFields())
        if (f.controlKind != ControlKind::Sex && !controls_.contains(f.control))
            fieldCell(f);
    txtNumber = static_cast<QLineEdit*>(field("txtNumber"));
    cobLB = static_cast<QComboBox*>(field("cobLB"));
    Combo1 = static_cast<QComboBox*>(field("Combo1"));
    Text36 = static_cast<QLineEdit*>(field("Text36"));
    Text36->setReadOnly(true);
    Check4 = static_cast<QCheckBox*>(field("Check4"));
    Check5 = static_cast<QCheckBox*>(field("Check5"));
    Check11 = static_cast<QCheckBox*>(field("Check11"));
    static_cast<QComboBox*>(field("Combo5"))->addItems(maritalStatusEntries());
    for (const char* shown : {"Text26", "Text27"})
        static_cast<QLineEdit*>(field(shown))->setReadOnly(true);
    field("Combo4")->setEnabled(false);
}

// The cells of the personal data that hold more than one control.
struct frm员工信息编辑::BasicCells
{
    QWidget* number = nullptr;   // the staff number and 自动获取
    QWidget* document = nullptr; // the document type and its chooser button
    QWidget* sex = nullptr;      // the two sex options
};

frm员工信息编辑::BasicCells frm员工信息编辑::buildCompositeCells()
{
    BasicCells cells;
    Check10 = new QCheckBox(QStringLiteral("自动获取"));
    Check10->setObjectName(QStringLiteral("Check10"));
    cells.number = withStar(inRow({txtNumber, Check10}));
    txtNumber->setMinimumWidth(120);
    Command10 = button(nullptr, "Command10", QStringLiteral("..."));
    Command10->setFixedWidth(28);
    cells.document = inRow({Text36, Command10});
    Text36->setMinimumWidth(110);
    auto* Picture2 = new QWidget;
    Picture2->setObjectName(QStringLiteral("Picture2"));
    optMan = new QRadioButton(QStringLiteral("男"), Picture2);
    optMan->setObjectName(QStringLiteral("optMan"));
    controls_.insert(QStringLiteral("optMan"), optMan);
    optWomen = new QRadioButton(QStringLiteral("女"), Picture2);
    optWomen->setObjectName(QStringLiteral("optWomen"));
    {
        auto* h = new QHBoxLayout(Picture2);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(optMan);
        h->addWidget(optWomen);
        h->addStretch(1);
    }
    cells.sex = Picture2;
    Picture3 = new QWidget;
    Picture3->setObjectName(QStringLiteral("Picture3"));
    {
        auto* h = new QHBoxLayout(Picture3);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(new QLabel(QStringLiteral("军种：")));
        h->addWidget(field("Text19"), 1);
        auto* o0 = new QRadioButton(QStringLiteral("转业"));
        o0->setObjectName(QStringLiteral("Option2(0)"));
        auto* o1 = new QRadioButton(QStringLiteral("复员"));
        o1->setObjectName(QStringLiteral("Option2(1)"));
        h->addWidget(o0);
        h->addWidget(o1);
    }
    Picture3->setEnabled(false);
    Picture4 = new QWidget;
    Picture4->setObjectName(QStringLiteral("Picture4"));
    {
        auto* h = new QHBoxLayout(Picture4);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(new QLabel(QStringLiteral("等级：")));
        h->addWidget(field("Text20"), 1);
        h->addWidget(new QLabel(QStringLiteral("残疾证：")));
        h->addWidget(field("Text21"), 1);
    }
    Picture4->setEnabled(false);
    return cells;
}

QGridLayout* frm员工信息编辑::buildPersonalGrid(const BasicCells& cells)
{
    auto* personal = new QGridLayout;
    personal->setHorizontalSpacing(6);
    personal->setVerticalSpacing(4);
    const auto personalCell = [&](const RecordField& f) -> QWidget* {
        const QString n = f.control;
        if (n == QLatin1String("txtNumber"))
            return cells.number;
        if (n == QLatin1String("txtName") || n == QLatin1String("txtID") || n == QLatin1String("cobHKLX"))
            return withStar(controls_.value(n));
        if (n == QLatin1String("Text36"))
            return cells.document;
        if (n == QLatin1String("optMan"))
            return cells.sex;
        if (n == QLatin1String("txtSG"))
            return inRow({field("txtSG"), new QLabel(QStringLiteral("CM"))});
        if (n == QLatin1String("txtTZ"))
            return inRow({field("txtTZ"), new QLabel(QStringLiteral("KG"))});
        return controls_.value(n);
    };
    for (const RecordField& f : recordFields()) {
        if (f.group != FieldGroup::Personal)
            continue;
        const QString n = f.control;
        if (n == QLatin1String("Text19") || n == QLatin1String("Text20") || n == QLatin1String("Text21"))
            continue;
        if (n == QLatin1String("Check4")) {
            personalCells_.push_back({nullptr, inRow({Check4, Picture3}), 2});
            continue;
        }
        if (n == QLatin1String("Check5")) {
            personalCells_.push_back({nullptr, inRow({Check5, Picture4}), 2});
            continue;
        }
        if (n == QLatin1String("Check11")) {
            personalCells_.push_back({nullptr, Check11, 1});
            continue;
        }
        personalCells_.push_back({fieldLabel(f.caption), personalCell(f), 1});
    }
    personalGrid_ = personal;
    arrangePersonal(kWidePairs);
    return personal;
}

QGroupBox* frm员工信息编辑::buildPhotoFrame()
{
    auto* Frame2 = new QGroupBox(QStringLiteral("员工照片"));
    Frame2->setObjectName(QStringLiteral("Frame2"));
    auto* fv = new QVBoxLayout(Frame2);
    Image1 = new QLabel;
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(132, 160);
    Image1->setFrameShape(QFrame::Box);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setScaledContents(false);
    fv->addWidget(Image1, 0, Qt::AlignHCenter);
    auto* bh = new QHBoxLayout;
    const char* names[] = {"comImage(0)", "comImage(1)", "comImage(2)"};
    const QString caps[] = {QStringLiteral("搜索"), QStringLiteral("保存"), QStringLiteral("删除")};
    for (int i = 0; i < 3; ++i) {
        comImage[static_cast<size_t>(i)] = button(Frame2, names[i], caps[i]);
        comImage[static_cast<size_t>(i)]->setMinimumWidth(48);
        bh->addWidget(comImage[static_cast<size_t>(i)]);
    }
    fv->addLayout(bh);
    Label13 = new QLabel(QStringLiteral("年龄："));
    Label13->setObjectName(QStringLiteral("Label13"));
    Label25 = new QLabel(QStringLiteral("工龄："));
    Label25->setObjectName(QStringLiteral("Label25"));
    Label4 = new QLabel(QStringLiteral("司龄："));
    Label4->setObjectName(QStringLiteral("Label4"));
    Label5_0 = new QLabel;
    Label5_0->setObjectName(QStringLiteral("Label5(0)"));
    Label5_0->setStyleSheet(QStringLiteral("color: red;"));
    Label5_0->hide();
    for (QLabel* l : {Label13, Label25, Label4, Label5_0})
        fv->addWidget(l);
    fv->addStretch(1);
    return Frame2;
}

QGroupBox* frm员工信息编辑::buildFieldFrame(const char* name, const QString& caption, FieldGroup group,
                                            int perLine)
{
    auto* box = new QGroupBox(caption);
    box->setObjectName(QString::fromUtf8(name));
    auto* grid = new QGridLayout(box);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    int i = 0; // the next label/box pair's place, perLine pairs to a line
    QList<QWidget*> checks;
    for (const RecordField& f : recordFields()) {
        if (f.group != group)
            continue;
        const QString n = f.control;
        if (f.controlKind == ControlKind::Check) {
            checks << controls_.value(n);
            continue;
        }
        if (n == QLatin1String("txtDAEDate"))
            continue;
        QWidget* w = controls_.value(n);
        int span = 1;
        if (n == QLatin1String("cobLB") || n == QLatin1String("Combo1") || n == QLatin1String("txtRZDate") ||
            n == QLatin1String("txtGWXZ"))
            w = withStar(w);
        else if (n == QLatin1String("txtDASDate"))
            w = inRow({field("txtDASDate"), new QLabel(QStringLiteral("至")), field("txtDAEDate")});
        else if (n == QLatin1String("txtGzxss") || n == QLatin1String("txtNxjts"))
            w = inRow({w, new QLabel(QStringLiteral("小时"))});
        else if (n == QLatin1String("Text38") || n == QLatin1String("Text22") ||
                 n == QLatin1String("Text30")) {
            if (i % perLine != 0)
                i += perLine - i % perLine;
            span = perLine;
        }
        const int r = i / perLine, col = (i % perLine) * 2;
        if (n == QLatin1String("Combo1")) {
            QLabel* l = fieldLabel(f.caption);
            l->setObjectName(QStringLiteral("Label1(92)"));
            grid->addWidget(l, r, col);
            grid->addWidget(w, r, col + 1);
            ++i;
            continue;
        }
        if (!f.caption.isNull())
            grid->addWidget(fieldLabel(f.caption), r, col);
        grid->addWidget(w, r, col + 1, 1, span * 2 - 1);
        i += span;
    }
    if (!checks.isEmpty()) {
        auto* h = new QHBoxLayout;
        for (QWidget* ch : checks)
            h->addWidget(ch);
        h->addStretch(1);
        const int r = (i + perLine - 1) / perLine;
        grid->addLayout(h, r, 0, 1, perLine * 2);
    }
    return box;
}

void frm员工信息编辑::buildBasicPage(QWidget* page)
{
    auto* v = new QVBoxLayout(page);
    createFieldControls();
    const BasicCells cells = buildCompositeCells();

    // Personal data: label/field pairs, arranged by arrangePersonal, the photo frame at the right.
    auto* top = new QHBoxLayout;
    top->addLayout(buildPersonalGrid(cells), 1);
    top->addWidget(buildPhotoFrame(), 0, Qt::AlignTop);
    v->addLayout(top);

    List1 = new QListWidget(page);
    List1->setObjectName(QStringLiteral("List1"));
    List1->hide();

    // The frames.
    v->addWidget(buildFieldFrame("Frame4", QStringLiteral("入职信息"), FieldGroup::Entry, kWidePairs));
    auto* lower = new QHBoxLayout;
    lower->addWidget(buildFieldFrame("Frame5", QStringLiteral("劳务代理公司信息"), FieldGroup::Agency, 2), 2);
    lower->addWidget(buildFieldFrame("Frame1", QStringLiteral("紧急联系人信息"), FieldGroup::Emergency, 2),
                     2);
    v->addLayout(lower);
    auto* last = new QHBoxLayout;
    last->addWidget(buildFieldFrame("Frame3", QStringLiteral("以下数据不必输入"), FieldGroup::NotRequired, 3),
                    1);
    Command1 = button(page, "Command1", QStringLiteral("保存"));
    Command1->setMinimumWidth(90);
    last->addWidget(Command1, 0, Qt::AlignBottom);
    v->addLayout(last);
}

frm员工信息编辑::SideTabUi* frm员工信息编辑::newSideTab(SideTab tab, FlexGrid* grid, const char* add,
                                                        const char* save, const char* del,
                                                        bool emptiesAfterInsert)
{
    auto t = std::make_unique<SideTabUi>();
    t->tab = tab;
    t->grid = grid;
    t->add = button(nullptr, add, kAddCaption);
    t->save = button(nullptr, save, QStringLiteral("确定"));
    t->del = button(nullptr, del, QStringLiteral("删除"));
    SideTabUi* raw = t.get();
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
    // The list is read when the person is loaded; in between, writes go into the grid in place.
    o.afterAdd = emptiesAfterInsert ? ListEditor::Options::AfterAdd::Appended
                                    : ListEditor::Options::AfterAdd::AppendedShown;
    runSideList(this, *t,
                {.load = [this, raw] { return loadSideRows(Db::shared(), raw->tab, personNo_); },
                 .ready = [this] { return personSaved() && !personNo_.isEmpty(); },
                 .insert =
                     [this, raw](const std::vector<QVariant>& v, SideRow& written) {
                         Db& db = Db::shared();
                         written.id = insertSideRow(db, raw->tab, personNo_, v, login().OperatorNo);
                         written.stamp = sideRowStamp(db, raw->tab, written.id);
                         return QString();
                     },
                 .update =
                     [raw](SideRow& row, const std::vector<QVariant>& v) {
                         const SideRowUpdate u =
                             updateSideRow(Db::shared(), raw->tab, row.id, v, login().OperatorNo, row.stamp);
                         if (u.refusal.isEmpty())
                             row.stamp = u.stamp;
                         return u.refusal;
                     },
                 .remove =
                     [raw](qint64 id) {
                         deleteSideRow(Db::shared(), raw->tab, id);
                         return QString();
                     }},
                o, true);
    sideTabs_.push_back(std::move(t));
    return raw;
}

void frm员工信息编辑::addSidePage(const QString& caption, FlexGrid* grid, const SideLines& lines,
                                  SideTabUi* t)
{
    auto* w = new QWidget;
    auto* v = new QVBoxLayout(w);
    v->addWidget(grid, 1);
    auto* g = new QGridLayout;
    int r = 0;
    for (const auto& line : lines) {
        int col = 0;
        for (const auto& [cap, box] : line) {
            g->addWidget(fieldLabel(cap), r, col++);
            g->addWidget(box, r, col++);
        }
        ++r;
    }
    v->addLayout(g);
    auto* h = new QHBoxLayout;
    h->addStretch(1);
    for (QPushButton* b : {t->add, t->save, t->del})
        h->addWidget(b);
    v->addLayout(h);
    SSTab1->addTab(w, caption);
}

void frm员工信息编辑::buildSideTabs()
{
    buildRelationsTab();
    buildEducationTab();
    buildWorkHistoryTab();
    buildCertificatesTab();
    buildPostHistoryTab();
    auto* rewards = new QWidget;
    buildRewardsTab(rewards);
    SSTab1->addTab(rewards, QStringLiteral("奖惩情况"));
}

// 主要社会关系
void frm员工信息编辑::buildRelationsTab()
{
    auto* grid = sideGrid(nullptr, "MSFlexGrid2",
                          {QStringLiteral("序"),
                           QStringLiteral("姓名"),
                           QStringLiteral("关系"),
                           QStringLiteral("职业"),
                           QStringLiteral("工作单位"),
                           QStringLiteral("家庭地址"),
                           QStringLiteral("联系电话"),
                           {}});
    SideTabUi* t = newSideTab(SideTab::Relations, grid, "comJAdd", "comJSave", "comJDel", true);
    // boxes in the order of the table's columns: 姓名 关系 职业 工作单位 家庭地址 联系电话
    std::vector<QLineEdit*> b{lineBox("txtJName"), lineBox("txtJGX"),      lineBox("txtJZY"),
                              lineBox("txtJWork"), lineBox("txtJAdderss"), lineBox("txtJPhone")};
    t->firstBox = b[0];
    t->cells = [](const std::vector<QVariant>& v) { return trimmedCells(v, 0, 6); };
    t->toBoxes = [b](const QStringList& cells) {
        for (size_t i = 0; i < b.size(); ++i)
            b[i]->setText(cells.value(static_cast<int>(i)));
    };
    t->fromBoxes = [b](QString&) { return boxValues(b); };
    const auto clear = [b] {
        for (QLineEdit* e : b)
            e->clear();
        b[0]->setFocus();
    };
    t->clearOnAdd = t->clearAfterInsert = t->clearAfterDelete = clear;
    addSidePage(QStringLiteral("主要社会关系"), grid,
                {{{QStringLiteral("姓    名"), b[0]},
                  {QStringLiteral("关系"), b[1]},
                  {QStringLiteral("职业情况"), b[2]}},
                 {{QStringLiteral("联系电话"), b[5]}, {QStringLiteral("家庭地址"), b[4]}},
                 {{QStringLiteral("工作单位"), b[3]}}},
                t);
}

// 教育、培训经历
void frm员工信息编辑::buildEducationTab()
{
    auto* grid = sideGrid(nullptr, "MSFlexGrid3",
                          {QStringLiteral("序"),
                           QStringLiteral("学习、培训时间"),
                           QStringLiteral("就读学校、培训单位"),
                           QStringLiteral("所学专业、培训课程"),
                           QStringLiteral("学历"),
                           QStringLiteral("学位"),
                           QStringLiteral("金额"),
                           QStringLiteral("证书名称及编号"),
                           QStringLiteral("证书发放单位"),
                           QStringLiteral("脱产培训"),
                           {}});
    SideTabUi* t = newSideTab(SideTab::Education, grid, "comYAdd", "comYSave", "comYDel", true);
    std::vector<QLineEdit*> b{lineBox("txtYTime(0)"), lineBox("txtYTime(1)"), lineBox("txtYShoocl"),
                              lineBox("txtYZY"),      lineBox("txtYXL"),      lineBox("Text23"),
                              lineBox("Text34"),      lineBox("Text24"),      lineBox("Text25")};
    auto* check = new QCheckBox(QStringLiteral("脱产培训"));
    check->setObjectName(QStringLiteral("Check6"));
    t->firstBox = b[0];
    t->cells = [](const std::vector<QVariant>& v) {
        QStringList c{periodText(trimBlanks(cellText(v[0])), trimBlanks(cellText(v[1])))};
        c += trimmedCells(v, 2, 9);
        c << (Query::toBool(v[9]) ? QStringLiteral("是") : QString());
        return c;
    };
    t->toBoxes = [b, check](const QStringList& cells) {
        const PeriodParts p = splitPeriod(cells.value(0));
        if (p.ok) {
            b[0]->setText(p.start);
            b[1]->setText(p.end.trimmed());
        }
        for (int i = 2; i < 9; ++i)
            b[static_cast<size_t>(i)]->setText(cells.value(i - 1));
        check->setChecked(!cells.value(8).isEmpty());
    };
    t->fromBoxes = [b, check](QString&) {
        std::vector<QVariant> v = boxValues(b);
        v.push_back(check->isChecked());
        return v;
    };
    const auto clearAll = [b] {
        for (QLineEdit* e : b)
            e->clear();
    };
    t->clearOnAdd = clearAll;
    t->clearAfterInsert = [b, clearAll] {
        clearAll();
        b[0]->setFocus();
    };
    t->clearAfterDelete = [b] {
        for (int i : {2, 3, 4})
            b[static_cast<size_t>(i)]->clear();
    };
    addSidePage(QStringLiteral("教育、培训经历"), grid,
                {{{QStringLiteral("学习、培训时间  从"), b[0]},
                  {QStringLiteral("到"), b[1]},
                  {QStringLiteral("就读学校、培训单位"), b[2]}},
                 {{QStringLiteral("所学专业、培训课程"), b[3]},
                  {QStringLiteral("学历"), b[4]},
                  {QStringLiteral("学位"), b[5]},
                  {QStringLiteral("金额"), b[6]}},
                 {{QStringLiteral("证书名称及编号"), b[7]},
                  {QStringLiteral("证书发放单位"), b[8]},
                  {QString(), check}}},
                t);
}

// 工作经历
void frm员工信息编辑::buildWorkHistoryTab()
{
    auto* grid = sideGrid(nullptr, "MSFlexGrid4",
                          {QStringLiteral("序"),
                           QStringLiteral("起止时间"),
                           QStringLiteral("单位名称"),
                           QStringLiteral("职位描述"),
                           QStringLiteral("离职原因"),
                           QStringLiteral("证明人"),
                           {}});
    SideTabUi* t = newSideTab(SideTab::WorkHistory, grid, "comGAdd", "comGSave", "comGDel", false);
    std::vector<QLineEdit*> b{lineBox("txtGTime(0)"), lineBox("txtGTime(1)"), lineBox("txtGName"),
                              lineBox("txtGZW"),      lineBox("txtGLZ"),      lineBox("txtZMR")};
    t->firstBox = b[0];
    t->cells = [](const std::vector<QVariant>& v) {
        QStringList c{periodText(trimBlanks(cellText(v[0])), trimBlanks(cellText(v[1])))};
        c += trimmedCells(v, 2, 6);
        return c;
    };
    t->toBoxes = [b](const QStringList& cells) {
        const PeriodParts p = splitPeriod(cells.value(0));
        if (p.ok) {
            b[0]->setText(p.start);
            b[1]->setText(p.end);
        }
        for (int i = 2; i < 6; ++i)
            b[static_cast<size_t>(i)]->setText(cells.value(i - 1));
    };
    t->fromBoxes = [b](QString&) { return boxValues(b); };
    const auto clearFour = [b] {
        for (int i = 2; i < 6; ++i)
            b[static_cast<size_t>(i)]->clear();
    };
    t->clearOnAdd = clearFour;
    t->clearAfterInsert = [] {};
    t->clearAfterDelete = clearFour;
    addSidePage(QStringLiteral("工作经历"), grid,
                {{{QStringLiteral("工作起止时间 从"), b[0]},
                  {QStringLiteral("到"), b[1]},
                  {QStringLiteral("单位名称"), b[2]}},
                 {{QStringLiteral("职位描述"), b[3]},
                  {QStringLiteral("离职原因"), b[4]},
                  {QStringLiteral("证明人"), b[5]}}},
                t);
}

// 操作证信息
void frm员工信息编辑::buildCertificatesTab()
{
    auto* grid = sideGrid(nullptr, "MSFlexGrid1",
                          {QStringLiteral("序"),
                           QStringLiteral("操作证"),
                           QStringLiteral("审证日期"),
                           QStringLiteral("有效期限"),
                           QStringLiteral("审证单位"),
                           {}});
    SideTabUi* t = newSideTab(SideTab::Certificates, grid, "Command2", "Command3", "Command4", true);
    auto* combo = new QComboBox;
    combo->setObjectName(QStringLiteral("Combo2"));
    combo->setEditable(true);
    combo->setMinimumWidth(200);
    controls_.insert(QStringLiteral("Combo2"), combo);
    const std::array<QDateEdit*, 2> pick{datePicker("DTPicker1"), datePicker("DTPicker2")};
    auto* unit = lineBox("Text3");
    t->firstBox = combo;
    t->cells = [](const std::vector<QVariant>& v) { return trimmedCells(v, 0, 4); };
    t->toBoxes = [combo, pick, unit](const QStringList& cells) {
        combo->setCurrentIndex(-1);
        combo->setEditText(cells.value(0));
        for (int i = 0; i < 2; ++i) {
            const QDate d = recordDate(cells.value(i + 1));
            pick[static_cast<size_t>(i)]->setDate(d.isValid() ? d : kNoDate);
        }
        unit->setText(cells.value(3));
    };
    t->fromBoxes = [combo, pick, unit](QString& refusal) {
        const QString name = trimBlanks(combo->currentText());
        if (name.isEmpty())
            refusal = QStringLiteral("请选择或输入操作证名称！");
        std::vector<QVariant> v{name};
        for (QDateEdit* d : pick)
            v.push_back(d->date() == kNoDate ? QVariant() : QVariant(d->date()));
        v.push_back(orNull(unit->text()));
        return v;
    };
    const auto clear = [combo, unit] {
        combo->setCurrentIndex(-1);
        combo->setEditText(QString());
        unit->clear();
        combo->setFocus();
    };
    t->clearOnAdd = t->clearAfterInsert = clear;
    t->clearAfterDelete = [t, clear] {
        clear();
        t->del->setEnabled(false);
    };
    addSidePage(QStringLiteral("操作证信息"), grid,
                {{{QStringLiteral("操作证"), combo},
                  {QStringLiteral("审证日期"), pick[0]},
                  {QStringLiteral("有效期限"), pick[1]}},
                 {{QStringLiteral("审证单位"), unit}}},
                t);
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
    g->addWidget(fieldLabel(QStringLiteral("档案编号")), 0, 2);
    g->addWidget(Text35[0], 0, 3);
    g->addWidget(fieldLabel(QStringLiteral("奖惩名称")), 0, 4);
    g->addWidget(Text35[1], 0, 5);
    g->addWidget(fieldLabel(QStringLiteral("奖惩原因 ")), 1, 0);
    g->addWidget(Text35[2], 1, 1);
    g->addWidget(fieldLabel(QStringLiteral("奖惩日期")), 1, 2);
    g->addWidget(Text35[4], 1, 3);
    g->addWidget(fieldLabel(QStringLiteral("审批部门")), 1, 4);
    g->addWidget(Text35[5], 1, 5);
    g->addWidget(fieldLabel(QStringLiteral("审 批 人")), 2, 0);
    g->addWidget(Text35[6], 2, 1);
    g->addWidget(fieldLabel(QStringLiteral("奖惩办法")), 3, 0);
    g->addWidget(Text35[3], 3, 1, 1, 5);
    v->addLayout(g);
    auto* h = new QHBoxLayout;
    h->addStretch(1);
    Command9 = button(page, "Command9", kAddCaption);
    Command8 = button(page, "Command8", QStringLiteral("确定"));
    Command7 = button(page, "Command7", QStringLiteral("删除"));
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
    const RecordFormSetup s = recordFormSetup(o);
    if (!s.refusal.isEmpty())
        Messages::plain(s.refusal);
    if (!s.open)
        return nullptr;
    auto* w = dynamic_cast<frm员工信息编辑*>(WindowRegistry::instance().create(ids::frm员工信息编辑));
    if (!w)
        return nullptr;
    w->ensureLoaded();
    w->open(s, o.browserNode);
    showChild(w);
    // Shown again while it was already the active window: nothing else activates it.
    w->Form_Activate();
    return w;
}

void frm员工信息编辑::open(const RecordFormSetup& s, const QString& node)
{
    setTag(s.tag);
    if (!s.txtNumberTag.isEmpty())
        txtNumberTag = s.txtNumberTag;
    Label2->setText(s.caption);
    label2Tag = s.label2Tag;
    browserNode = node;
    forgetLoaded();
}

void frm员工信息编辑::onSaved(QObject* receiver, std::function<void(const RecordSaved&)> handler)
{
    savedReceiver_ = receiver;
    savedHandler_ = std::move(handler);
}

void frm员工信息编辑::handBack(const RecordSaved& saved)
{
    if (savedReceiver_ && savedHandler_)
        savedHandler_(saved);
}

// ---------------------------------------------------------------- load and activation

void frm员工信息编辑::onLoad()
{
    photos_ = std::make_unique<cmdlYGDA>(Db::shared());
    guard(this, [&] { 获取证件类型(); });
    if (QMdiArea* area = WindowRegistry::instance().host()) {
        on(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
            if (sub && sub == frame())
                Form_Activate();
        });
    }
}

bool frm员工信息编辑::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == Picture6 && (e->type() == QEvent::Move || e->type() == QEvent::Resize))
        alignBarToPanel();
    return MdiChild::eventFilter(watched, e);
}

void frm员工信息编辑::resizeEvent(QResizeEvent* e)
{
    MdiChild::resizeEvent(e);
    const int room =
        Picture1->width() - 2 * Picture1->frameWidth() - Picture1->verticalScrollBar()->sizeHint().width();
    arrangePersonal(room >= wideLayoutWidth_ ? kWidePairs : kNarrowPairs);
    alignBarToPanel();
}

void frm员工信息编辑::arrangePersonal(int pairsPerLine)
{
    if (pairsPerLine == pairsPerLine_)
        return;
    const bool rearranged = pairsPerLine_ != 0; // the first arrangement is sized with the panel
    pairsPerLine_ = pairsPerLine;
    for (const GridCell& c : personalCells_) {
        if (c.caption)
            personalGrid_->removeWidget(c.caption);
        personalGrid_->removeWidget(c.box);
    }
    int i = 0;
    for (const GridCell& c : personalCells_) {
        if (i % pairsPerLine + c.span > pairsPerLine) // a wide cell starts a line of its own
            i += pairsPerLine - i % pairsPerLine;
        const int r = i / pairsPerLine, col = (i % pairsPerLine) * 2;
        if (c.caption)
            personalGrid_->addWidget(c.caption, r, col);
        personalGrid_->addWidget(c.box, r, col + 1, 1, c.span * 2 - 1);
        i += c.span;
    }
    if (rearranged) {
        // The layouts of the panel and the widgets between the grid and the panel forget the
        // sizes they cached, so that the panel takes its new size.
        for (QWidget* w = personalGrid_->parentWidget(); w && w != Picture6; w = w->parentWidget())
            w->updateGeometry();
        for (QLayout* l : Picture6->findChildren<QLayout*>())
            l->invalidate();
        Picture6->adjustSize();
    }
}

void frm员工信息编辑::alignBarToPanel()
{
    // 关闭 ends flush with the panel's right edge while the panel lies inside the window.
    const int panelRight = Picture6->mapTo(this, QPoint(Picture6->width(), 0)).x();
    const QMargins m = barLayout_->contentsMargins();
    const int right = std::max(barRightMargin_, width() - panelRight);
    if (m.right() != right)
        barLayout_->setContentsMargins(m.left(), m.top(), right, m.bottom());
}

void frm员工信息编辑::changeEvent(QEvent* e)
{
    MdiChild::changeEvent(e);
    // Outside the main window (no MDI host) the window's own activation stands for the
    // sub-window's.
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && loaded() && frame() == this)
        Form_Activate();
}

frm员工信息编辑::Opening frm员工信息编辑::opening() const
{
    return Opening{tag(), Label2->text(), browserNode, label2Tag};
}

void frm员工信息编辑::forgetLoaded()
{
    loaded_.reset();
}

void frm员工信息编辑::Form_Activate()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    guard(this, [&] {
        const RecordMode mode = recordModeFromCaption(Label2->text());
        bool reload = !loaded_ || !(*loaded_ == opening());
        if (!reload && mode != RecordMode::New && recordChangedSince(Db::shared(), stamp_))
            reload = true;
        if (reload) {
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
    Db& db = Db::shared();
    const auto refill = [](QComboBox* c, const QStringList& entries) {
        const QString keep = c->currentText();
        c->clear();
        c->addItems(entries);
        c->setCurrentIndex(c->isEditable() ? -1 : static_cast<int>(entries.indexOf(keep)));
    };
    QStringList categories;
    for (const QString& s : categoryNames(db))
        categories << s;
    refill(cobLB, categories);
    for (const RecordField& f : recordFields()) {
        if (f.pickList.isEmpty())
            continue;
        QStringList entries;
        for (const QString& s : pickListEntries(db, f.pickList))
            entries << s;
        refill(static_cast<QComboBox*>(controls_.value(f.control)), entries);
    }
    QStringList certificates;
    for (const QString& s : pickListEntries(db, QStringLiteral("操作证")))
        certificates << s;
    refill(static_cast<QComboBox*>(controls_.value(QStringLiteral("Combo2"))), certificates);
    refill(Combo1, postChoices(db, label2Tag, browserNode));
}

void frm员工信息编辑::enterNewRecord(int lastSideTab)
{
    setReadOnly(false);
    // A new record chooses its post unless it is entered for the unplaced staff.
    Combo1->setEnabled(label2Tag != kUnplacedTag);
    controls_.value(QStringLiteral("Label1(92)"));
    if (auto* l = findChild<QLabel*>(QStringLiteral("Label1(92)"))) {
        l->setText(QStringLiteral("拟入岗位"));
        l->setEnabled(label2Tag != kUnplacedTag);
    }
    controls_.value(QStringLiteral("Check7"))->setEnabled(true);
    controls_.value(QStringLiteral("Text28"))->setEnabled(true);
    Command6->setEnabled(true);
    stamp_ = {};
    personNo_.clear();
    proposedNumber_.clear();
    txtNumber->setFocus();
    Image1->clear();
    setSideTabsEnabled(1, lastSideTab, false);
    for (auto& t : sideTabs_)
        t->editor->clearList();
    MSFlexGrid5->setRows(1);
    SSTab1->setCurrentIndex(0);
    staffNoChanged = false;
    loaded_ = opening();
}

void frm员工信息编辑::loadPerson()
{
    Db& db = Db::shared();
    const bool pseudo = browserNode == kUnplacedNode || browserNode == kDepartedNode;
    setReadOnly(pseudo);
    Combo1->setEnabled(false);
    if (auto* l = findChild<QLabel*>(QStringLiteral("Label1(92)"))) {
        l->setText(QStringLiteral("岗    位"));
        l->setEnabled(false);
    }
    controls_.value(QStringLiteral("Check7"))->setEnabled(false);
    controls_.value(QStringLiteral("Text28"))->setEnabled(false);
    // An existing person's side records can be seen and edited, also in a form that showed
    // a new record before.
    setSideTabsEnabled(1, 6, true);
    const LoadedRecord r = loadRecord(db, tag().toLongLong(), browserNode);
    stamp_ = r.stamp;
    personNo_ = r.found ? r.staffNumber : QString();
    proposedNumber_.clear();
    if (!r.found) {
        Messages::info(kRecordMissing, kPromptTitle);
        loaded_ = opening();
        return;
    }
    // The document type first: the number's change handler reads its rule.
    const DocTypeShown doc = docTypeShown(QStringList(docTypeNames_.begin(), docTypeNames_.end()), r.docType);
    Text36->setText(doc.text);
    Text36->setProperty("tag", doc.index < 0 ? QString() : QString::number(doc.index));
    // Then the number, whose change handler derives a birth date and sex; the stored ones
    // set after it replace what it derived.
    setValue(QStringLiteral("txtID"), r.values.value(QStringLiteral("txtID")));
    for (const RecordField& f : recordFields()) {
        if (f.display == Display::DocType || f.display == Display::Post ||
            f.control == QLatin1String("txtID"))
            continue;
        const QString stored = r.values.value(f.control);
        setValue(f.control, stored);
        // The category is chosen anew when its name is no longer listed: the save checks it.
        if (f.controlKind == ControlKind::Combo && f.control != QLatin1String("cobLB") && !stored.isEmpty() &&
            static_cast<QComboBox*>(controls_.value(f.control))->currentIndex() < 0)
            unlistedCombos_.insert(f.control, stored);
    }
    Combo1->setCurrentIndex(pickPost(
        [this] {
            QStringList e;
            for (int i = 0; i < Combo1->count(); ++i)
                e << Combo1->itemText(i);
            return e;
        }(),
        r.postCode));
    txtNumberTag = r.staffNumber;
    loadSideLists();
    (txtNumber->isEnabled() ? static_cast<QWidget*>(txtNumber) : controls_.value(QStringLiteral("txtName")))
        ->setFocus();
    showPhoto();
    SSTab1->setCurrentIndex(0);
    staffNoChanged = false;
    loaded_ = opening();
}

void frm员工信息编辑::setReadOnly(bool on)
{
    Command1->setEnabled(!on);
    for (auto& t : sideTabs_)
        for (QPushButton* b : {t->add, t->save, t->del})
            b->setVisible(!on);
    for (QPushButton* b : {Command7, Command8, Command9})
        b->setVisible(!on);
    for (QPushButton* b : comImage)
        b->setEnabled(!on);
    Label5_0->setVisible(on);
    Label5_1->setVisible(on);
    if (on) {
        Label5_0->setText(browserNode);
        Label5_1->setText(browserNode + QStringLiteral(" 您无权修改信息。 只有有人事专项权限的人员才能修改"));
    }
}

void frm员工信息编辑::setSideTabsEnabled(int from, int to, bool on)
{
    for (int i = from; i <= to && i < SSTab1->count(); ++i)
        SSTab1->setTabEnabled(i, on);
}

void frm员工信息编辑::loadSideLists()
{
    for (SideTab t : {SideTab::Relations, SideTab::Education, SideTab::WorkHistory, SideTab::Certificates})
        sideTab(t).editor->refill();
    loadRewardList();
    loadPostHistory();
}

void frm员工信息编辑::showPhoto()
{
    Image1->clear();
    // A person without a number has no photo of his own: the store would hand out everyone's.
    if (personNo_.isEmpty())
        return;
    const auto rows = photos_->GetGYZPInfo(personNo_);
    if (rows.empty() || !rows.front().picture)
        return;
    QPixmap p;
    if (p.loadFromData(*rows.front().picture))
        Image1->setPixmap(p.scaled(Image1->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void frm员工信息编辑::ClearControl()
{
    for (QLineEdit* e : findChildren<QLineEdit*>()) {
        if (qobject_cast<QComboBox*>(e->parentWidget()) || qobject_cast<QAbstractSpinBox*>(e->parentWidget()))
            continue;
        e->clear();
    }
    for (QComboBox* c : findChildren<QComboBox*>()) {
        c->setCurrentIndex(-1);
        if (c->isEditable())
            c->setEditText(QString());
    }
    unlistedCombos_.clear();
    for (QPlainTextEdit* e : findChildren<QPlainTextEdit*>())
        e->clear();
}

RecordValues frm员工信息编辑::values() const
{
    RecordValues v;
    for (const RecordField& f : recordFields()) {
        QWidget* w = controls_.value(f.control);
        switch (f.controlKind) {
        case ControlKind::Line:
            v.insert(f.control, static_cast<QLineEdit*>(w)->text());
            break;
        case ControlKind::Combo: {
            const auto* c = static_cast<QComboBox*>(w);
            v.insert(f.control, c->currentIndex() < 0 && unlistedCombos_.contains(f.control)
                                    ? unlistedCombos_.value(f.control)
                                    : c->currentText());
            break;
        }
        case ControlKind::Check:
            v.insert(f.control,
                     static_cast<QCheckBox*>(w)->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
            break;
        case ControlKind::Sex:
            v.insert(f.control, optMan->isChecked()     ? QStringLiteral("男")
                                : optWomen->isChecked() ? QStringLiteral("女")
                                                        : QString());
            break;
        }
    }
    return v;
}

void frm员工信息编辑::setValue(const QString& control, const QString& text)
{
    const RecordField* f = recordField(control);
    if (!f)
        return;
    QWidget* w = controls_.value(control);
    switch (f->controlKind) {
    case ControlKind::Line:
        static_cast<QLineEdit*>(w)->setText(text);
        break;
    case ControlKind::Combo: {
        auto* c = static_cast<QComboBox*>(w);
        QStringList entries;
        for (int i = 0; i < c->count(); ++i)
            entries << c->itemText(i);
        c->setCurrentIndex(f->display == Display::PickExact ? pickExact(entries, text)
                                                            : pickByText(entries, text));
        break;
    }
    case ControlKind::Check:
        static_cast<QCheckBox*>(w)->setChecked(text == QLatin1String("1"));
        break;
    case ControlKind::Sex:
        (text == QStringLiteral("男") ? optMan : optWomen)->setChecked(true);
        break;
    }
}

// ---------------------------------------------------------------- identity documents

void frm员工信息编辑::获取证件类型()
{
    docTypes_ = idDocTypes(Db::shared());
    docTypeNames_.clear();
    for (const IdDocType& t : docTypes_)
        docTypeNames_.push_back(t.name);
    fillDocTypeList(List1, docTypes_);
}

IdRule frm员工信息编辑::currentIdRule() const
{
    return chosenIdRule(docTypes_, Text36);
}

bool frm员工信息编辑::证件号码非法(const QString& number) const
{
    return idNumberInvalid(currentIdRule(), number);
}

void frm员工信息编辑::Command10_Click()
{
    toggleDocTypeList(List1, Text36, Command10);
}

void frm员工信息编辑::List1_Click(int index)
{
    chooseDocType(docTypes_, index, Text36, List1, Check11);
}

void frm员工信息编辑::txtID_Change()
{
    showIdDerivation(
        deriveFromIdNumber(currentIdRule(),
                           static_cast<QLineEdit*>(controls_.value(QStringLiteral("txtID")))->text(),
                           QDate::currentDate()),
        static_cast<QLineEdit*>(controls_.value(QStringLiteral("txtBirth"))), Label13, optMan, optWomen);
}

// ---------------------------------------------------------------- staff number

void frm员工信息编辑::Check10_Click()
{
    if (!Check10->isChecked()) {
        txtNumber->setReadOnly(false);
        txtNumber->setFocus();
        return;
    }
    if (cobLB->currentIndex() < 0) {
        Messages::plain(QStringLiteral("请选择员工类别！"));
        return;
    }
    txtNumber->setReadOnly(true);
    const StaffNumberProposal p =
        proposeStaffNumber(Db::shared(), cobLB->currentText(), Combo1->currentText());
    if (!p.refusal.isEmpty()) {
        Messages::plain(p.refusal);
        Check10->setChecked(false);
        txtNumber->setReadOnly(false);
        txtNumber->setFocus();
        proposedNumber_.clear();
        return;
    }
    txtNumber->setText(p.number);
    proposedNumber_ = p.number;
}

bool frm员工信息编辑::personSaved() const
{
    return tag().toLongLong() != 0;
}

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
    const EntryRefusal r = checkRecordEntry(values(), currentIdRule());
    if (!r.text.isEmpty()) {
        Messages::info(r.text, kPromptTitle);
        if (QWidget* w = controls_.value(r.control))
            w->setFocus();
        return;
    }
    bool ran = true;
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
        for (QPushButton* b : comImage)
            b->setEnabled(true);
}

bool frm员工信息编辑::saveNew()
{
    Db& db = Db::shared();
    const bool unplaced = label2Tag == kUnplacedTag;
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
    const QString typed = removeBlanks(n.staffNumber);
    // A number that "自动获取" proposed and the clerk kept is drawn for good inside the save,
    // so two forms showing the same proposal cannot both store it. A number he typed himself
    // is his, also while the box stayed ticked after a refused proposal.
    n.autoNumber = Check10->isChecked() && !typed.isEmpty() && typed == removeBlanks(proposedNumber_);
    if (!n.autoNumber && !typed.isEmpty() &&
        db.exists(QStringLiteral("SELECT 1 FROM 员工档案 WHERE 工号 = ?"), {typed})) {
        Messages::info(kStaffNumberTaken, kPromptTitle);
        txtNumber->setFocus();
        return false;
    }
    if (typed.isEmpty()) {
        if (!Messages::ask(QStringLiteral("您没有输入员工编号，是否系统自动获取编号？")))
            return true;
        Check10->setChecked(true);
        txtNumber->setReadOnly(true);
        n.autoNumber = true;
    }
    n.updatedAt = GetServerDate();
    const NewRecordResult r = saveNewRecord(db, n);
    if (!r.refusal.isEmpty()) {
        if (r.refusal == kNoStaffNumberRuleMessage) {
            Messages::plain(r.refusal);
            Check10->setChecked(false);
            txtNumber->setReadOnly(false);
        } else {
            Messages::info(r.refusal, kPromptTitle);
        }
        if (QWidget* w = controls_.value(r.focus))
            w->setFocus();
        return true;
    }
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
    for (auto& t : sideTabs_)
        t->editor->refill();
    staffNoChanged = false;
    loaded_ = opening();
    handBack({RecordSaved::Kind::Added, r.id, r.staffNumber, unplaced ? QString() : n.postEntry, 0});
    return true;
}

bool frm员工信息编辑::saveChangeNow()
{
    staffNumberQuestion();
    RecordChange c{tag().toLongLong(), values(), stamp_, login().OperatorNo, GetServerDate()};
    const RecordChangeResult r = saveRecordChange(Db::shared(), c);
    if (!r.refusal.isEmpty()) {
        Messages::info(r.refusal, kPromptTitle);
        if (r.refusal == kRowChangedByOtherUser && Messages::ask(kReloadQuestion)) {
            forgetLoaded();
            Form_Activate();
        }
        return true;
    }
    stamp_ = r.stamp;
    Messages::info(QStringLiteral("保存成功！"), QStringLiteral("提示"));
    handBack({RecordSaved::Kind::Changed, c.id, {}, {}, 0});
    return true;
}

bool frm员工信息编辑::saveApproval()
{
    Db& db = Db::shared();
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
    Messages::plain(QStringLiteral("保存成功！"));
    handBack({RecordSaved::Kind::Staged, a.id, r.staffNumber, {}, r.copyId});
    return true;
}

void frm员工信息编辑::Command6_Click()
{
    Label2->setText(kModeNewCaption);
    fillLists();
    ClearControl();
    setTag(QStringLiteral("0"));
    if (label2Tag == QStringLiteral("修改"))
        label2Tag.clear();
    enterNewRecord(5); // the rewards tab keeps what it shows
    for (QPushButton* b : comImage)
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
        photoFile_ = choosePhotoFile ? choosePhotoFile() : QString();
        QPixmap p;
        if (photoFile_.isEmpty() || !p.load(photoFile_))
            Image1->clear();
        else
            Image1->setPixmap(p.scaled(Image1->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    } else if (personNo_.isEmpty()) {
        // Nobody stored yet: a photo kept under the typed number could land on another person.
        Messages::info(kSavePersonFirst, kPromptTitle);
    } else if (index == 1) {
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
    const auto rows = loadSideRows(Db::shared(), SideTab::Rewards, personNo_);
    MSFlexGrid6->setRows(1);
    rewardRow_ = -1;
    rewardStamps_.clear();
    const QFontMetrics fm(font());
    for (const SideRow& row : rows) {
        rewardStamps_[row.id] = row.stamp;
        const int r = MSFlexGrid6->rows();
        MSFlexGrid6->setRows(r + 1);
        const auto& v = row.values; // 档案编号 奖惩 奖惩名称 奖惩原因 奖惩办法 奖惩日期 批准部门 批准人
        MSFlexGrid6->setRowTexts(
            r, {QString::number(r), v[1].toInt() == 1 ? QStringLiteral("奖励") : QStringLiteral("处罚"),
                cellText(v[0]), cellText(v[2]), cellText(v[3]), cellText(v[4]), cellText(v[5]),
                cellText(v[6]), cellText(v[7]), QString::number(row.id)});
        fitRow(MSFlexGrid6, r, fm);
    }
    if (rows.empty()) {
        Command9->setText(kCancelAddCaption);
        Command7->setEnabled(false);
    }
    for (QWidget* w : Text35)
        setBoxText(w, QString());
}

void frm员工信息编辑::rewardGridClick(int row)
{
    if (row < 1 || row >= MSFlexGrid6->rows())
        return;
    (MSFlexGrid6->textMatrix(row, 1) == QStringLiteral("奖励") ? Option1[0] : Option1[1])->setChecked(true);
    for (int i = 0; i < 7; ++i)
        setBoxText(Text35[static_cast<size_t>(i)], MSFlexGrid6->textMatrix(row, i + 2));
    rewardId_ = MSFlexGrid6->textMatrix(row, 9);
    rewardStamp_ = rewardStamps_[rewardId_.toLongLong()];
    rewardRow_ = row;
    MSFlexGrid6->setRow(row);
    Command9->setText(kAddCaption);
    Command7->setEnabled(true);
}

void frm员工信息编辑::rewardAddClick()
{
    if (!personSaved())
        return;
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
    const std::vector<QVariant> v{
        orNull(t(0)), Option1[0]->isChecked() ? 1 : 0, t(1), orNull(t(2)), orNull(t(3)), day, orNull(t(5)),
        orNull(t(6))};
    Db& db = Db::shared();
    if (adding) {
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
        rewardStamp_ = u.stamp;
        loadRewardList();
    }
}

void frm员工信息编辑::rewardDeleteClick()
{
    if (rewardRow_ < 1 || rewardRow_ >= MSFlexGrid6->rows())
        return;
    const QString id = MSFlexGrid6->textMatrix(rewardRow_, 9);
    if (id.isEmpty())
        return;
    if (Messages::show(QStringLiteral("确定要删除该员工的奖惩记录吗？"), MsgButtons::YesNo, MsgIcon::None,
                       QStringLiteral("删除提醒")) != MsgAnswer::Yes)
        return;
    deleteSideRow(Db::shared(), SideTab::Rewards, id.toLongLong());
    if (id == rewardId_)
        rewardId_.clear();
    loadRewardList();
}

// ---------------------------------------------------------------- post history

void frm员工信息编辑::Check8_Click()
{
    loadPostHistory();
}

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

} // namespace q
