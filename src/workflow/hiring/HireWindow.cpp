#include "workflow/hiring/HireWindow.h"

#include "core/Db.h"
#include "core/LoginContext.h"
#include "personnel/browser/RecordsBrowserWindow.h"
#include "personnel/record/RecordFormParts.h"
#include "shell/Connection.h"
#include "ui/FlexGrid.h"
#include "ui/Guard.h"
#include "ui/ListEditor.h"
#include "ui/Messages.h"
#include "ui/WindowIds.h"
#include "workflow/hiring/HireRules.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVBoxLayout>

namespace q {

using namespace personnel;
using namespace hiring;

namespace {

const QString kPromptTitle = QStringLiteral("系统提示");
const QString kAddCaption = QStringLiteral("新增");
const QString kCancelCaption = QStringLiteral("取消");
const QString kPhotoQuestion = QStringLiteral("没有上传照片\n\n是否继续提交？");
constexpr int kPairsPerLine = 4;

QPushButton* button(const char* name, const QString& text)
{
    auto* b = new QPushButton(text);
    b->setObjectName(QString::fromUtf8(name));
    // Wide enough for its caption in the font in use, whatever the style's padding.
    b->setMinimumWidth(std::max(84, b->fontMetrics().horizontalAdvance(text) + 28));
    return b;
}

// Pairs of caption and box, `perLine` to a line; a span of 2 takes two places.
struct Pair
{
    QString caption;
    QWidget* box;
    int span = 1;
};
QGridLayout* pairGrid(const std::vector<Pair>& pairs, int perLine)
{
    auto* g = new QGridLayout;
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(4);
    int i = 0;
    for (const Pair& p : pairs) {
        if (i % perLine + p.span > perLine)
            i += perLine - i % perLine;
        const int r = i / perLine, c = (i % perLine) * 2;
        if (!p.caption.isEmpty())
            g->addWidget(fieldLabel(p.caption), r, c);
        g->addWidget(p.box, r, c + 1, 1, p.span * 2 - 1);
        i += p.span;
    }
    return g;
}

// Holds the busy pointer while a handler works.
struct BusyPointer
{
    BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QApplication::restoreOverrideCursor(); }
};

} // namespace

// ---------------------------------------------------------------- side tabs

// One side list of the hire on its tab (RecordFormParts runs it), and which list it is.
struct frm员工录用信息::SideTabUi : SideListTab
{
    SideList list = SideList::Relations;
};

// ---------------------------------------------------------------- building

frm员工录用信息::frm员工录用信息() : MdiChild(ids::frm员工录用信息)
{
    setWindowTitle(QStringLiteral("员工录用信息"));
    setOpensMaximised(true);
    choosePhotoFile = [this] {
        return QFileDialog::getOpenFileName(
            this, QString(), QString(), QStringLiteral("(*.bmp) (*.bmp);;(*.jpg) (*.jpg);;(*.gif) (*.gif)"));
    };
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    Picture8 = new QScrollArea(this);
    Picture8->setObjectName(QStringLiteral("Picture8"));
    Picture8->setWidgetResizable(true);
    Picture9 = new QWidget;
    Picture9->setObjectName(QStringLiteral("Picture9"));
    auto* page = new QVBoxLayout(Picture9);
    auto* title = new QLabel(QStringLiteral("员工录用信息"));
    QFont tf = title->font();
    tf.setPointSizeF(tf.pointSizeF() * 1.5);
    tf.setBold(true);
    title->setFont(tf);
    title->setAlignment(Qt::AlignCenter);
    page->addWidget(title);
    SSTab1 = new QTabWidget;
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    page->addWidget(SSTab1);
    auto* basic = new QWidget;
    SSTab1->addTab(basic, QStringLiteral("基本信息"));
    buildBasicPage(basic);
    buildSideTabs();
    Picture8->setWidget(Picture9);
    outer->addWidget(Picture8, 1);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("Picture10(0)"));
    auto* h = new QHBoxLayout(bar);
    Command20 = button("Command20", QStringLiteral("新增"));
    Command21 = button("Command21", QStringLiteral("提交审批"));
    Command21->setEnabled(false);
    Picture1 = new QToolButton;
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setArrowType(Qt::UpArrow);
    Picture1->setToolTip(QStringLiteral("回到顶部"));
    Command5 = button("Command5", QStringLiteral("关闭"));
    h->addStretch(1);
    h->addWidget(Command20);
    h->addWidget(Command21);
    h->addSpacing(8);
    h->addWidget(Picture1);
    h->addStretch(1);
    h->addWidget(Command5);
    outer->addWidget(bar);

    on(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    on(Command20, &QPushButton::clicked, this, [this] { Command20_Click(); });
    on(Command21, &QPushButton::clicked, this, [this] { Command21_Click(); });
    on(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    on(Command10, &QPushButton::clicked, this, [this] { Command10_Click(); });
    on(Command22, &QPushButton::clicked, this, [this] { Command22_Click(); });
    on(Command23, &QPushButton::clicked, this, [this] { Picture7->hide(); });
    on(Picture1, &QToolButton::clicked, this, [this] { Picture8->verticalScrollBar()->setValue(0); });
    on(List1, &QListWidget::itemClicked, this, [this](QListWidgetItem* it) { List1_Click(List1->row(it)); });
    for (int i = 0; i < 3; ++i)
        on(comImage[static_cast<size_t>(i)], &QPushButton::clicked, this, [this, i] { comImage_Click(i); });
    auto* name = static_cast<QLineEdit*>(field(QStringLiteral("txtName")));
    connect(name, &QLineEdit::textChanged, this, [name](const QString& t) {
        if (t.contains(QLatin1Char(' ')))
            name->setText(QString(t).remove(QLatin1Char(' ')));
    });
    connect(static_cast<QLineEdit*>(field(QStringLiteral("txtID"))), &QLineEdit::textChanged, this,
            [this] { txtID_Change(); });
    connect(static_cast<QLineEdit*>(field(QStringLiteral("txtBirth"))), &QLineEdit::textChanged, this,
            [this](const QString& t) { Label13->setText(ageCaption(t, QDate::currentDate())); });
}

frm员工录用信息::~frm员工录用信息() = default;

void frm员工录用信息::buildBasicPage(QWidget* page)
{
    auto* v = new QVBoxLayout(page);
    auto* top = new QHBoxLayout;
    top->addWidget(buildFields(), 1);
    top->addWidget(buildPhotoFrame(), 0, Qt::AlignTop);
    v->addLayout(top);
    auto* bottom = new QHBoxLayout;
    Command22 = button("Command22", QStringLiteral("查询是否录用过"));
    Command22->setEnabled(false);
    auto* hint = new QLabel(QStringLiteral("查询是否录用过的唯一条件是身份证号"));
    hint->setObjectName(QStringLiteral("Label1(26)"));
    Command1 = button("Command1", QStringLiteral("确定"));
    bottom->addWidget(Command22);
    bottom->addWidget(hint);
    bottom->addStretch(1);
    bottom->addWidget(Command1);
    v->addLayout(bottom);
    v->addStretch(1);
    List1 = new QListWidget(page);
    List1->setObjectName(QStringLiteral("List1"));
    List1->hide();
    Picture7 = buildRehirePanel();
    Picture7->setParent(page);
    Picture7->hide();
}

QWidget* frm员工录用信息::buildFields()
{
    // Every field of the record form that a hire carries, by the record form's field table.
    for (const RecordField& f : recordFields()) {
        if (!onHireForm(f) || f.controlKind == ControlKind::Sex)
            continue;
        QWidget* w = nullptr;
        if (f.controlKind == ControlKind::Line) {
            auto* e = new QLineEdit;
            e->setMinimumWidth(f.kind == ColumnKind::Date ? 110 : 140);
            w = e;
        } else if (f.controlKind == ControlKind::Combo) {
            auto* c = new QComboBox;
            c->setMinimumWidth(140);
            c->setMinimumContentsLength(8);
            c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            w = c;
        } else {
            w = new QCheckBox(f.caption);
        }
        w->setObjectName(f.control);
        controls_.insert(f.control, w);
    }
    txtNumber = static_cast<QLineEdit*>(field(QStringLiteral("txtNumber")));
    txtNumber->setReadOnly(true);
    txtNumber->setText(kNumberPlaceholder);
    Text36 = static_cast<QLineEdit*>(field(QStringLiteral("Text36")));
    Text36->setReadOnly(true);
    cobLB = static_cast<QComboBox*>(field(QStringLiteral("cobLB")));
    Combo1 = static_cast<QComboBox*>(field(QStringLiteral("Combo1")));
    Combo1->setMinimumWidth(220); // post codes with their names
    Check11 = static_cast<QCheckBox*>(field(QStringLiteral("Check11")));
    static_cast<QComboBox*>(field(QStringLiteral("Combo5")))->addItems(maritalStatusEntries());
    static_cast<QLineEdit*>(field(QStringLiteral("Text38")))->setReadOnly(true); // shown, never saved

    Command10 = button("Command10", QStringLiteral("..."));
    Command10->setMinimumWidth(0);
    Command10->setFixedWidth(28);
    auto* sex = new QWidget;
    sex->setObjectName(QStringLiteral("Picture2"));
    optMan = new QRadioButton(QStringLiteral("男"), sex);
    optMan->setObjectName(QStringLiteral("optMan"));
    optWomen = new QRadioButton(QStringLiteral("女"), sex);
    optWomen->setObjectName(QStringLiteral("optWomen"));
    {
        auto* h = new QHBoxLayout(sex);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(optMan);
        h->addWidget(optWomen);
        h->addStretch(1);
    }
    const auto panel = [this](const char* name,
                              std::initializer_list<std::pair<QString, const char*>> parts) {
        auto* p = new QWidget;
        p->setObjectName(QString::fromUtf8(name));
        auto* h = new QHBoxLayout(p);
        h->setContentsMargins(0, 0, 0, 0);
        for (const auto& [cap, control] : parts) {
            if (!cap.isEmpty())
                h->addWidget(new QLabel(cap));
            if (control)
                h->addWidget(field(QString::fromUtf8(control)), 1);
        }
        p->setEnabled(false);
        return p;
    };
    QWidget* Picture3 = panel("Picture3", {{QStringLiteral("军种："), "Text19"}});
    {
        auto* o0 = new QRadioButton(QStringLiteral("转业"));
        o0->setObjectName(QStringLiteral("Option2(0)"));
        auto* o1 = new QRadioButton(QStringLiteral("复员"));
        o1->setObjectName(QStringLiteral("Option2(1)"));
        Picture3->layout()->addWidget(o0);
        Picture3->layout()->addWidget(o1);
    }
    QWidget* Picture4 =
        panel("Picture4", {{QStringLiteral("等级："), "Text20"}, {QStringLiteral("残疾证："), "Text21"}});
    auto* Check4 = static_cast<QCheckBox*>(field(QStringLiteral("Check4")));
    auto* Check5 = static_cast<QCheckBox*>(field(QStringLiteral("Check5")));
    connect(Check4, &QCheckBox::toggled, Picture3, &QWidget::setEnabled);
    connect(Check5, &QCheckBox::toggled, Picture4, &QWidget::setEnabled);

    std::vector<Pair> personal, entry, agency, emergency;
    QList<QWidget*> entryChecks;
    for (const RecordField& f : recordFields()) {
        if (!onHireForm(f))
            continue;
        const QString n = f.control;
        QWidget* w = controls_.value(n);
        if (n == QLatin1String("Text19") || n == QLatin1String("Text20") || n == QLatin1String("Text21") ||
            n == QLatin1String("txtDAEDate"))
            continue; // inside another cell
        if (f.group == FieldGroup::Personal) {
            if (n == QLatin1String("txtNumber") || n == QLatin1String("txtName") ||
                n == QLatin1String("txtID") || n == QLatin1String("cobHKLX"))
                w = withStar(w);
            else if (n == QLatin1String("Text36"))
                w = inRow({Text36, Command10});
            else if (n == QLatin1String("optMan"))
                w = sex;
            else if (n == QLatin1String("txtSG"))
                w = inRow({w, new QLabel(QStringLiteral("CM"))});
            else if (n == QLatin1String("txtTZ"))
                w = inRow({w, new QLabel(QStringLiteral("KG"))});
            if (n == QLatin1String("Check4"))
                personal.push_back({{}, inRow({w, Picture3}), 2});
            else if (n == QLatin1String("Check5"))
                personal.push_back({{}, inRow({w, Picture4}), 2});
            else if (n == QLatin1String("Check11"))
                personal.push_back({{}, w});
            else
                personal.push_back({f.caption, w});
            continue;
        }
        std::vector<Pair>* into = f.group == FieldGroup::Entry    ? &entry
                                  : f.group == FieldGroup::Agency ? &agency
                                                                  : &emergency;
        if (f.controlKind == ControlKind::Check) {
            entryChecks << w;
            continue;
        }
        int span = 1;
        if (n == QLatin1String("cobLB") || n == QLatin1String("Combo1") || n == QLatin1String("txtRZDate") ||
            n == QLatin1String("txtGWXZ"))
            w = withStar(w);
        else if (n == QLatin1String("txtDASDate"))
            w = inRow({w, new QLabel(QStringLiteral("至")), field(QStringLiteral("txtDAEDate"))});
        else if (n == QLatin1String("txtGzxss") || n == QLatin1String("txtNxjts"))
            w = inRow({w, new QLabel(QStringLiteral("小时"))});
        if (n == QLatin1String("Text38") || n == QLatin1String("txtDASDate") || n == QLatin1String("Text22"))
            span = 2;
        into->push_back({f.caption, w, span});
    }
    auto* box = new QWidget;
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->addLayout(pairGrid(personal, kPairsPerLine));
    const auto frame = [](const char* name, const QString& title, QLayout* content) {
        auto* g = new QGroupBox(title);
        g->setObjectName(QString::fromUtf8(name));
        g->setLayout(content);
        return g;
    };
    auto* entryBox = new QVBoxLayout;
    entryBox->addLayout(pairGrid(entry, kPairsPerLine));
    auto* checks = new QHBoxLayout;
    for (QWidget* c : entryChecks)
        checks->addWidget(c);
    checks->addStretch(1);
    entryBox->addLayout(checks);
    v->addWidget(frame("Frame4", QStringLiteral("入职信息"), entryBox));
    auto* lower = new QHBoxLayout;
    lower->addWidget(frame("Frame5", QStringLiteral("劳务代理公司信息"), pairGrid(agency, 2)), 1);
    lower->addWidget(frame("Frame1", QStringLiteral("紧急联系人信息"), pairGrid(emergency, 2)), 1);
    v->addLayout(lower);
    return box;
}

QWidget* frm员工录用信息::buildPhotoFrame()
{
    auto* Frame2 = new QGroupBox(QStringLiteral("员工照片"));
    Frame2->setObjectName(QStringLiteral("Frame2"));
    auto* v = new QVBoxLayout(Frame2);
    Image1 = new QLabel;
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(132, 160);
    Image1->setFrameShape(QFrame::Box);
    Image1->setAlignment(Qt::AlignCenter);
    v->addWidget(Image1, 0, Qt::AlignHCenter);
    auto* h = new QHBoxLayout;
    const char* names[] = {"comImage(0)", "comImage(1)", "comImage(2)"};
    const QString caps[] = {QStringLiteral("搜索"), QStringLiteral("保存"), QStringLiteral("删除")};
    for (size_t i = 0; i < 3; ++i) {
        comImage[i] = button(names[i], caps[i]);
        comImage[i]->setMinimumWidth(comImage[i]->fontMetrics().horizontalAdvance(caps[i]) + 28);
        h->addWidget(comImage[i]);
    }
    v->addLayout(h);
    Label13 = new QLabel(QStringLiteral("年龄："));
    Label13->setObjectName(QStringLiteral("Label13"));
    auto* years = new QLabel(QStringLiteral("工龄："));
    years->setObjectName(QStringLiteral("Label25"));
    v->addWidget(Label13);
    v->addWidget(years);
    v->addStretch(1);
    return Frame2;
}

QWidget* frm员工录用信息::buildRehirePanel()
{
    auto* p = new QFrame;
    p->setObjectName(QStringLiteral("Picture7"));
    p->setFrameShape(QFrame::Box);
    p->setAutoFillBackground(true);
    auto* v = new QVBoxLayout(p);
    const QString caps[] = {QStringLiteral("姓名："), QStringLiteral("入司日期："),
                            QStringLiteral("离职日期："), QStringLiteral("离职原因："),
                            QStringLiteral("离职类型：")};
    for (size_t i = 0; i < Label1.size(); ++i) {
        Label1[i] = new QLabel(caps[i]);
        Label1[i]->setObjectName(QStringLiteral("Label1(%1)").arg(27 + static_cast<int>(i)));
        v->addWidget(Label1[i]);
    }
    Command23 = button("Command23", QStringLiteral("关闭"));
    v->addWidget(Command23, 0, Qt::AlignRight);
    return p;
}

void frm员工录用信息::buildSideTabs()
{
    // 主要社会关系
    {
        SideTabUi* t = newSideTab(int(SideList::Relations), "MSFlexGrid2",
                                  {QStringLiteral("序"),
                                   QStringLiteral("姓名"),
                                   QStringLiteral("关系"),
                                   QStringLiteral("职业"),
                                   QStringLiteral("工作单位"),
                                   QStringLiteral("家庭地址"),
                                   QStringLiteral("联系电话"),
                                   {}},
                                  "comJAdd", "comJSave", "comJDel");
        std::vector<QLineEdit*> b{lineBox("txtJName"), lineBox("txtJGX"),      lineBox("txtJZY"),
                                  lineBox("txtJWork"), lineBox("txtJAdderss"), lineBox("txtJPhone")};
        t->firstBox = b[0];
        t->cells = [](const std::vector<QVariant>& v) { return trimmedCells(v, 0, v.size()); };
        t->toBoxes = [b](const QStringList& cells) {
            for (size_t i = 0; i < b.size(); ++i)
                b[i]->setText(cells.value(static_cast<int>(i)));
        };
        t->fromBoxes = [b](QString&) {
            std::vector<QVariant> v;
            for (QLineEdit* e : b)
                v.push_back(orNull(e->text()));
            return v;
        };
        const auto clear = [b] {
            for (QLineEdit* e : b)
                e->clear();
            b[0]->setFocus();
        };
        t->clearOnAdd = t->clearAfterInsert = t->clearAfterDelete = clear;
        addSidePage(
            t, QStringLiteral("主要社会关系"),
            {{{QStringLiteral("姓名"), b[0]}, {QStringLiteral("关系"), b[1]}, {QStringLiteral("职业"), b[2]}},
             {{QStringLiteral("工作单位"), b[3]},
              {QStringLiteral("家庭地址"), b[4]},
              {QStringLiteral("联系电话"), b[5]}}});
    }
    // 教育、培训经历
    {
        SideTabUi* t = newSideTab(int(SideList::Education), "MSFlexGrid3",
                                  {QStringLiteral("序"),
                                   QStringLiteral("学习、培训时间"),
                                   QStringLiteral("就读学校、培训单位"),
                                   QStringLiteral("所学专业、培训课程"),
                                   QStringLiteral("学历"),
                                   QStringLiteral("学位"),
                                   QStringLiteral("证书名称及编号"),
                                   QStringLiteral("证书发放单位"),
                                   QStringLiteral("脱产培训"),
                                   {}},
                                  "comYAdd", "comYSave", "comYDel");
        std::vector<QLineEdit*> b{lineBox("txtYTime(0)"), lineBox("txtYTime(1)"), lineBox("txtYShoocl"),
                                  lineBox("txtYZY"),      lineBox("txtYXL"),      lineBox("Text23"),
                                  lineBox("Text24"),      lineBox("Text25")};
        auto* full = new QCheckBox(QStringLiteral("脱产培训"));
        full->setObjectName(QStringLiteral("Check6"));
        t->firstBox = b[0];
        t->cells = [](const std::vector<QVariant>& v) {
            QStringList c{periodText(trimBlanks(cellText(v[0])), trimBlanks(cellText(v[1])))};
            c += trimmedCells(v, 2, 8);
            c << (Query::toBool(v[8]) ? QStringLiteral("是") : QString());
            return c;
        };
        t->toBoxes = [b, full](const QStringList& cells) {
            if (const PeriodParts p = splitPeriod(cells.value(0)); p.ok) {
                b[0]->setText(p.start);
                b[1]->setText(p.end.trimmed());
            }
            for (int i = 2; i < 8; ++i)
                b[static_cast<size_t>(i)]->setText(cells.value(i - 1));
            full->setChecked(!cells.value(7).isEmpty());
        };
        t->fromBoxes = [b, full](QString&) {
            std::vector<QVariant> v{orNull(trimBlanks(b[0]->text())), orNull(trimBlanks(b[1]->text()))};
            for (size_t i = 2; i < b.size(); ++i)
                v.push_back(orNull(b[i]->text()));
            v.push_back(full->isChecked());
            return v;
        };
        // The add toggle and 删除 empty the period, school, subject and level only.
        const auto clearFive = [b] {
            for (size_t i = 0; i < 5; ++i)
                b[i]->clear();
        };
        t->clearOnAdd = t->clearAfterDelete = clearFive;
        t->clearAfterInsert = [] {};
        addSidePage(t, QStringLiteral("教育、培训经历"),
                    {{{QStringLiteral("学习、培训时间 从"), b[0]},
                      {QStringLiteral("到"), b[1]},
                      {QStringLiteral("就读学校、培训单位"), b[2]}},
                     {{QStringLiteral("所学专业、培训课程"), b[3]},
                      {QStringLiteral("学历"), b[4]},
                      {QStringLiteral("学位"), b[5]}},
                     {{QStringLiteral("证书名称及编号"), b[6]},
                      {QStringLiteral("证书发放单位"), b[7]},
                      {QString(), full}}});
    }
    // 工作经历
    {
        SideTabUi* t = newSideTab(int(SideList::WorkHistory), "MSFlexGrid4",
                                  {QStringLiteral("序"),
                                   QStringLiteral("起止时间"),
                                   QStringLiteral("单位名称"),
                                   QStringLiteral("职位描述"),
                                   QStringLiteral("离职原因"),
                                   QStringLiteral("证明人"),
                                   {}},
                                  "comGAdd", "comGSave", "comGDel");
        std::vector<QLineEdit*> b{lineBox("txtGTime(0)"), lineBox("txtGTime(1)"), lineBox("txtGName"),
                                  lineBox("txtGZW"),      lineBox("txtGLZ"),      lineBox("txtZMR")};
        t->firstBox = b[0];
        t->cells = [](const std::vector<QVariant>& v) {
            QStringList c{periodText(trimBlanks(cellText(v[0])), trimBlanks(cellText(v[1])))};
            c += trimmedCells(v, 2, 6);
            return c;
        };
        t->toBoxes = [b](const QStringList& cells) {
            if (const PeriodParts p = splitPeriod(cells.value(0)); p.ok) {
                b[0]->setText(p.start);
                b[1]->setText(p.end);
            }
            for (int i = 2; i < 6; ++i)
                b[static_cast<size_t>(i)]->setText(cells.value(i - 1));
        };
        t->fromBoxes = [b](QString&) {
            std::vector<QVariant> v{orNull(trimBlanks(b[0]->text())), orNull(trimBlanks(b[1]->text()))};
            for (size_t i = 2; i < b.size(); ++i)
                v.push_back(orNull(b[i]->text()));
            return v;
        };
        const auto clear = [b] {
            for (QLineEdit* e : b)
                e->clear();
        };
        t->clearOnAdd = t->clearAfterDelete = clear;
        t->clearAfterInsert = [] {};
        addSidePage(t, QStringLiteral("工作经历"),
                    {{{QStringLiteral("起止时间 从"), b[0]},
                      {QStringLiteral("到"), b[1]},
                      {QStringLiteral("单位名称"), b[2]}},
                     {{QStringLiteral("职位描述"), b[3]},
                      {QStringLiteral("离职原因"), b[4]},
                      {QStringLiteral("证明人"), b[5]}}});
    }
    // 操作证信息
    {
        SideTabUi* t = newSideTab(int(SideList::Certificates), "MSFlexGrid1",
                                  {QStringLiteral("序"),
                                   QStringLiteral("操作证"),
                                   QStringLiteral("审证日期"),
                                   QStringLiteral("有效期限"),
                                   QStringLiteral("审证单位"),
                                   {}},
                                  "Command2", "Command3", "Command4");
        Combo2 = new QComboBox;
        Combo2->setObjectName(QStringLiteral("Combo2"));
        Combo2->setEditable(true);
        Combo2->setMinimumWidth(200);
        controls_.insert(QStringLiteral("Combo2"), Combo2);
        const std::array<QDateEdit*, 2> pick{datePicker("DTPicker1"), datePicker("DTPicker2")};
        for (QDateEdit* d : pick)
            d->setDate(QDate(2011, 5, 3));
        QLineEdit* unit = lineBox("Text3");
        QComboBox* combo = Combo2;
        t->firstBox = combo;
        t->cells = [](const std::vector<QVariant>& v) { return trimmedCells(v, 0, v.size()); };
        t->toBoxes = [combo, pick, unit](const QStringList& cells) {
            combo->setCurrentIndex(-1);
            combo->setEditText(cells.value(0));
            for (size_t i = 0; i < 2; ++i) {
                const QDate d = recordDate(cells.value(static_cast<int>(i) + 1));
                pick[i]->setDate(d.isValid() ? d : kNoDate);
            }
            unit->setText(cells.value(3));
        };
        t->fromBoxes = [combo, pick, unit](QString& refusal) {
            const QString name = trimBlanks(combo->currentText());
            if (name.isEmpty())
                refusal = QStringLiteral("请选择操作证！");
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
        t->clearOnAdd = t->clearAfterDelete = clear;
        t->clearAfterInsert = [] {};
        addSidePage(t, QStringLiteral("操作证信息"),
                    {{{QStringLiteral("操作证"), combo}, {QStringLiteral("审证日期"), pick[0]}},
                     {{QStringLiteral("审证单位"), unit}, {QStringLiteral("有效期限"), pick[1]}}});
    }
}

frm员工录用信息::SideTabUi* frm员工录用信息::newSideTab(int list, const char* gridName,
                                                        const QStringList& headings, const char* add,
                                                        const char* save, const char* del)
{
    auto t = std::make_unique<SideTabUi>();
    t->list = static_cast<SideList>(list);
    FlexGrid* g = sideGrid(nullptr, gridName, headings);
    t->grid = g;
    t->add = button(add, kCancelCaption);
    t->save = button(save, QStringLiteral("确定"));
    t->del = button(del, QStringLiteral("删除"));
    SideTabUi* raw = t.get();
    ListEditor::Options o;
    o.addCaption = kAddCaption;
    o.cancelCaption = kCancelCaption;
    o.title = o.questionTitle = kPromptTitle;
    o.questionIcon = MsgIcon::Exclamation;
    o.say = [](const QString& text) {
        Messages::info(text,
                       text == QStringLiteral("请选择操作证！") ? Messages::executableName() : kPromptTitle);
    };
    o.afterAdd = raw->list == SideList::Relations ? ListEditor::Options::AfterAdd::Appended
                                                  : ListEditor::Options::AfterAdd::AppendedShown;
    runSideList(
        this, *t,
        {.load =
             [this, raw] {
                 return hireId_ == 0 ? std::vector<SideRow>()
                                     : loadSideRows(Db::shared(), raw->list, hireId_);
             },
         // Rows are written only under a stored hire; before that 确定 does nothing.
         .ready = [this] { return hireId_ != 0; },
         .insert =
             [this, raw](const std::vector<QVariant>& v, SideRow& written) {
                 const SideWrite w = addSideRow(Db::shared(), raw->list, hireId_, v, login().OperatorNo);
                 written.id = w.id;
                 written.stamp = w.stamp;
                 return w.refusal;
             },
         .update =
             [this, raw](SideRow& row, const std::vector<QVariant>& v) {
                 const SideWrite w = changeSideRow(Db::shared(), raw->list, hireId_, row.id, v,
                                                   login().OperatorNo, row.stamp);
                 if (w.refusal.isEmpty())
                     row.stamp = w.stamp;
                 return w.refusal;
             },
         .remove = [this, raw](qint64 id) { return removeSideRow(Db::shared(), raw->list, hireId_, id); }},
        o, false);
    sideTabs_.push_back(std::move(t));
    return raw;
}

void frm员工录用信息::addSidePage(SideTabUi* t, const QString& caption,
                                  const std::vector<std::vector<std::pair<QString, QWidget*>>>& lines)
{
    auto* w = new QWidget;
    auto* v = new QVBoxLayout(w);
    // The tab is as tall as the first one: the grid keeps a list's height and the boxes and
    // buttons stay right under it, in view, with the spare room below them.
    t->grid->setMaximumHeight(320);
    v->addWidget(t->grid);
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
    v->addStretch(1);
    SSTab1->addTab(w, caption);
}

// ---------------------------------------------------------------- load and activation

void frm员工录用信息::onLoad()
{
    guard(this, [&] {
        ClearControl();
        fillPickLists();
        获取证件类型();
        txtNumber->setText(kNumberPlaceholder);
    });
    if (QMdiArea* area = WindowRegistry::instance().host()) {
        on(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
            if (sub && sub == frame())
                Form_Activate();
        });
    }
}

void frm员工录用信息::changeEvent(QEvent* e)
{
    MdiChild::changeEvent(e);
    // Outside the main window (no MDI host) the window's own activation stands for the
    // sub-window's.
    if (e->type() == QEvent::ActivationChange && isActiveWindow() && loaded() && frame() == this)
        Form_Activate();
}

void frm员工录用信息::Form_Activate()
{
    SSTab1->setCurrentIndex(0);
    guard(this, [&] {
        if (!isEditMode(tag())) {
            // A new hire: its side lists and photo wait for its first save. A post list built
            // for another department is built again.
            if (hireId_ == 0) {
                setStagedParts(false);
                if (postsFor_ != browserNode())
                    加载岗位信息();
            }
            return;
        }
        // The opener asked for a staged hire: it is read unless it is the one on screen (a
        // hire staged here, or one shown before), so typing survives switching windows.
        const qint64 asked = property("RequestId").toLongLong();
        if (asked == 0 || asked == shownId_ || asked == hireId_)
            return;
        fillPickLists();
        显示信息(asked);
        Command20->setEnabled(false);
    });
}

QString frm员工录用信息::browserNode() const
{
    const auto* b = dynamic_cast<frm员工档案*>(WindowRegistry::instance().find(ids::frm员工档案));
    return b ? b->selectedNodeText() : QString();
}

void frm员工录用信息::tellBrowser(bool trail)
{
    auto* b = dynamic_cast<frm员工档案*>(WindowRegistry::instance().find(ids::frm员工档案));
    if (!b || hireId_ == 0)
        return; // the browser reads its lists again when it is opened
    b->requestStaged(hireId_);
    if (trail && b->currentRequestId() == hireId_)
        b->MSFlexGrid2_Click();
}

void frm员工录用信息::fillPickLists()
{
    Db& db = Db::shared();
    const auto refill = [](QComboBox* c, const std::vector<QString>& entries) {
        c->clear();
        for (const QString& s : entries)
            c->addItem(s);
        c->setCurrentIndex(-1);
        if (c->isEditable())
            c->setEditText(QString());
    };
    refill(cobLB, categoryNames(db));
    for (const RecordField& f : recordFields())
        if (onHireForm(f) && !f.pickList.isEmpty())
            refill(static_cast<QComboBox*>(field(f.control)), pickListEntries(db, f.pickList));
    refill(Combo2, pickListEntries(db, QStringLiteral("操作证")));
    加载岗位信息();
}

void frm员工录用信息::加载岗位信息()
{
    Db& db = Db::shared();
    const QString node = browserNode();
    const qint64 request =
        hireId_ != 0 ? hireId_ : (isEditMode(tag()) ? property("RequestId").toLongLong() : 0);
    QString own;
    if (request != 0)
        own = db.scalar(QStringLiteral("SELECT 工号 FROM 员工档案Temp WHERE ID = ?"), {request}).toString();
    const QStringList entries = hirePostChoices(db, hireDepartment(db, request, node), own);
    const QString keep = Combo1->currentIndex() >= 0 ? postCodeOf(Combo1->currentText()) : QString();
    Combo1->clear();
    Combo1->addItems(entries);
    Combo1->setCurrentIndex(pickPost(entries, keep));
    postsFor_ = node;
}

void frm员工录用信息::ClearControl()
{
    for (QLineEdit* e : Picture9->findChildren<QLineEdit*>()) {
        if (qobject_cast<QComboBox*>(e->parentWidget()) || qobject_cast<QAbstractSpinBox*>(e->parentWidget()))
            continue;
        e->clear();
    }
    for (QComboBox* c : Picture9->findChildren<QComboBox*>()) {
        c->setCurrentIndex(-1);
        if (c->isEditable())
            c->setEditText(QString());
    }
    Text36->setProperty("tag", QString());
    SSTab1->setCurrentIndex(0);
    Command22->setEnabled(false);
    Picture7->hide();
    for (int i = 1; i <= 4; ++i)
        SSTab1->setTabEnabled(i, false);
}

void frm员工录用信息::setStagedParts(bool on)
{
    for (int i = 1; i <= 4; ++i)
        SSTab1->setTabEnabled(i, on);
    for (QPushButton* b : comImage)
        b->setEnabled(on);
}

// ---------------------------------------------------------------- the staged record

void frm员工录用信息::显示信息(qint64 requestId)
{
    const LoadedHire h = loadHire(Db::shared(), requestId);
    shownId_ = requestId;
    if (!h.found) {
        Messages::info(kHireGone, kPromptTitle);
        return;
    }
    ClearControl();
    hireId_ = h.id;
    stamp_ = h.stamp;
    photoFile_.clear();
    Image1->clear();
    加载岗位信息();
    txtNumber->setText(h.staffNo);
    // The document type before the number: typing the number derives birth date and sex by the
    // type's rule; the stored birth date and sex are set after it.
    QStringList names;
    for (const IdDocType& t : docTypes_)
        names << t.name;
    const DocTypeShown doc = docTypeShown(names, h.docType);
    Text36->setText(doc.text);
    Text36->setProperty("tag", doc.index < 0 ? QString() : QString::number(doc.index));
    setValue(QStringLiteral("txtID"), h.values.value(QStringLiteral("txtID")));
    for (const RecordField& f : recordFields()) {
        if (!onHireForm(f) || f.control == QLatin1String("txtNumber") ||
            f.control == QLatin1String("Text36") || f.control == QLatin1String("txtID") ||
            f.display == Display::Post)
            continue;
        setValue(f.control, h.values.value(f.control));
    }
    if (const int i =
            [&] {
                QStringList entries;
                for (int k = 0; k < Combo1->count(); ++k)
                    entries << Combo1->itemText(k);
                return pickPost(entries, h.postCode);
            }();
        i >= 0)
        Combo1->setCurrentIndex(i);
    Command1->setEnabled(h.editable());
    Command21->setEnabled(h.editable());
    for (auto& t : sideTabs_)
        t->editor->refill();
    showStoredPhoto(h.staffNo);
    setStagedParts(true);
}

void frm员工录用信息::showStoredPhoto(const QString& staffNo)
{
    const std::optional<QByteArray> stored = hirePhoto(Db::shared(), staffNo);
    if (!stored)
        return;
    // The picture passes through a file in a directory of this user's own, removed at once;
    // it is only ever read as an image.
    QTemporaryDir dir;
    if (!dir.isValid())
        return;
    const QString path = dir.filePath(QStringLiteral("photo"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(*stored) != stored->size())
        return;
    f.close();
    QImageReader reader(path);
    const QImage image = reader.read();
    if (!image.isNull())
        Image1->setPixmap(
            QPixmap::fromImage(image).scaled(Image1->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

RecordValues frm员工录用信息::values() const
{
    RecordValues v;
    for (const RecordField& f : recordFields()) {
        if (!onHireForm(f))
            continue;
        QWidget* w = field(f.control);
        switch (f.controlKind) {
        case ControlKind::Line:
            v.insert(f.control, static_cast<QLineEdit*>(w)->text());
            break;
        case ControlKind::Combo:
            v.insert(f.control, static_cast<QComboBox*>(w)->currentText());
            break;
        case ControlKind::Check:
            v.insert(f.control,
                     static_cast<QCheckBox*>(w)->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
            break;
        case ControlKind::Sex:
            v.insert(f.control, optMan->isChecked() ? QStringLiteral("男") : QString());
            break;
        }
    }
    return v;
}

void frm员工录用信息::setValue(const QString& control, const QString& text)
{
    const RecordField* f = recordField(control);
    if (!f)
        return;
    switch (f->controlKind) {
    case ControlKind::Line:
        static_cast<QLineEdit*>(field(control))->setText(text);
        break;
    case ControlKind::Combo: {
        auto* c = static_cast<QComboBox*>(field(control));
        QStringList entries;
        for (int i = 0; i < c->count(); ++i)
            entries << c->itemText(i);
        const int i = f->display == Display::PickExact ? pickExact(entries, text) : pickByText(entries, text);
        // The marital status keeps its selection when the stored value is none of its entries.
        if (i >= 0 || f->display != Display::PickExact)
            c->setCurrentIndex(i);
        break;
    }
    case ControlKind::Check:
        static_cast<QCheckBox*>(field(control))->setChecked(text == QLatin1String("1"));
        break;
    case ControlKind::Sex:
        (text == QStringLiteral("男") ? optMan : optWomen)->setChecked(true);
        break;
    }
}

// ---------------------------------------------------------------- identity documents

void frm员工录用信息::获取证件类型()
{
    docTypes_ = idDocTypes(Db::shared());
    fillDocTypeList(List1, docTypes_);
}

IdRule frm员工录用信息::currentIdRule() const
{
    return chosenIdRule(docTypes_, Text36);
}

bool frm员工录用信息::证件号码非法(const QString& number) const
{
    return idNumberInvalid(currentIdRule(), number);
}

void frm员工录用信息::Command10_Click()
{
    toggleDocTypeList(List1, Text36, Command10);
}

void frm员工录用信息::List1_Click(int index)
{
    chooseDocType(docTypes_, index, Text36, List1, Check11);
}

void frm员工录用信息::txtID_Change()
{
    showIdDerivation(deriveFromIdNumber(currentIdRule(),
                                        static_cast<QLineEdit*>(field(QStringLiteral("txtID")))->text(),
                                        QDate::currentDate()),
                     static_cast<QLineEdit*>(field(QStringLiteral("txtBirth"))), Label13, optMan, optWomen);
}

void frm员工录用信息::Command22_Click()
{
    const QString number = static_cast<QLineEdit*>(field(QStringLiteral("txtID")))->text().trimmed();
    if (number.isEmpty()) {
        Messages::plain(QStringLiteral("请输入身份证号码"));
        return;
    }
    const FormerEmployee f = lookupFormerEmployee(Db::shared(), number);
    if (f.verdict == FormerEmployee::Verdict::Nobody) {
        Messages::plain(QStringLiteral("没有匹配的数据"));
        return;
    }
    if (f.verdict == FormerEmployee::Verdict::StillEmployed) {
        Messages::plain(kStillEmployed);
        return;
    }
    for (size_t i = 0; i < Label1.size(); ++i)
        Label1[i]->setText(f.captions.value(static_cast<int>(i)));
    Picture7->adjustSize();
    Picture7->move((Picture7->parentWidget()->width() - Picture7->width()) / 2, 120);
    Picture7->raise();
    Picture7->show();
}

// ---------------------------------------------------------------- saving

void frm员工录用信息::Command1_Click()
{
    const RecordValues v = values();
    const bool postChosen = Combo1->currentIndex() >= 0;
    const bool deptMode = tag() == kDeptNew || tag() == kDeptEdit;
    if (const HireEntryRefusal r = checkHireEntry(v, currentIdRule(), postChosen, deptMode);
        !r.text.isEmpty()) {
        if (r.prompt)
            Messages::info(r.text, kPromptTitle);
        else
            Messages::plain(r.text);
        return;
    }
    if (!saveStaged(v))
        return;
    setStagedParts(true);
}

// Stages the hire (a new one never stored) or rewrites the staged one; false when nothing
// was written.
bool frm员工录用信息::saveStaged(const RecordValues& v)
{
    Db& db = Db::shared();
    HireEntry e;
    e.values = v;
    e.postEntry = Combo1->currentIndex() >= 0 ? Combo1->currentText() : QString();
    e.browserNode = browserNode();
    e.operatorNo = login().OperatorNo;
    e.operatorDeptCode = login().OperatorDeptCode;
    e.updatedAt = GetServerDate();
    if (hireId_ == 0 && isNewMode(tag())) {
        const FormerEmployee f = lookupFormerEmployee(db, v.value(QStringLiteral("txtID")));
        if (f.verdict == FormerEmployee::Verdict::StillEmployed) {
            Messages::plain(kStillEmployed);
            return false;
        }
        if (f.verdict == FormerEmployee::Verdict::Former) {
            for (size_t i = 0; i < Label1.size(); ++i)
                Label1[i]->setText(f.captions.value(static_cast<int>(i)));
            if (!Messages::ask(rehireQuestion(f.captions), {}, MsgIcon::None))
                return false;
        }
        const HireSaved s = stageHire(db, e);
        if (!s.refusal.isEmpty()) {
            Messages::info(s.refusal, kPromptTitle);
            if (!s.focus.isEmpty())
                field(s.focus)->setFocus();
            return false;
        }
        hireId_ = s.id;
        shownId_ = s.id;
        stamp_ = s.stamp;
        txtNumber->setText(s.staffNo);
        setTag(modeAfterStaging(tag()));
        setProperty("RequestId", s.id);
        加载岗位信息(); // the reserved post is now the hire's own
        tellBrowser(false);
        Messages::plain(QStringLiteral("新增成功！"));
        Command21->setEnabled(true);
        for (auto& t : sideTabs_)
            t->editor->refill();
        return true;
    }
    if (hireId_ == 0)
        return false; // an edit mode with no staged hire on screen: nothing to rewrite
    const HireSaved s = saveHireChange(db, hireId_, e, stamp_);
    if (!s.refusal.isEmpty()) {
        Messages::info(s.refusal, kPromptTitle);
        if (!s.focus.isEmpty())
            field(s.focus)->setFocus();
        else if ((s.refusal == kRowChangedByOtherUser || s.refusal == kRowDeletedByOtherUser) &&
                 Messages::ask(kReloadQuestion, kPromptTitle))
            显示信息(hireId_);
        return false;
    }
    stamp_ = s.stamp;
    加载岗位信息();
    tellBrowser(false);
    Messages::plain(QStringLiteral("修改成功！"));
    return true;
}

void frm员工录用信息::Command20_Click()
{
    // Another new hire: the window forgets the staged one and returns to the new mode of its
    // kind, so that the next 确定 stages a new hire instead of rewriting the last one.
    ClearControl();
    hireId_ = 0;
    shownId_ = 0;
    stamp_ = RowStamp{};
    photoFile_.clear();
    Image1->clear();
    txtNumber->setText(kNumberPlaceholder);
    if (tag() == kStaffEdit)
        setTag(kStaffNew);
    else if (tag() == kDeptEdit)
        setTag(kDeptNew);
    setProperty("RequestId", 0);
    for (auto& t : sideTabs_)
        t->editor->refill();
    Command1->setEnabled(true);
    Command21->setEnabled(false);
    加载岗位信息();
    setStagedParts(false);
}

void frm员工录用信息::Command21_Click()
{
    if (hireId_ == 0)
        return;
    BusyPointer busy;
    Db& db = Db::shared();
    if (asksForPhoto(db, hireId_) && !Messages::ask(kPhotoQuestion, {}, MsgIcon::None))
        return;
    const LoginContext& l = login();
    const approval::EngineResult r =
        submitHire(db, {l.OperatorName, l.OperatorDeptCode, l.OperatorDeptName, l.OperatorPostCode}, hireId_);
    if (!r.done()) {
        Messages::plain(r.message);
        return;
    }
    tellBrowser(true);
    Messages::info(QStringLiteral("提交完成"), {});
    Command21->setEnabled(false);
    unload();
}

void frm员工录用信息::Command5_Click()
{
    unload();
}

// ---------------------------------------------------------------- photo

void frm员工录用信息::comImage_Click(int index)
{
    if (index == 0) {
        photoFile_ = choosePhotoFile ? choosePhotoFile() : QString();
        QImageReader reader(photoFile_);
        const QImage image = photoFile_.isEmpty() ? QImage() : reader.read();
        if (image.isNull()) {
            Image1->clear();
            if (!photoFile_.isEmpty())
                Messages::info(QStringLiteral("无法读取图片：%1").arg(photoFile_), kPromptTitle);
            photoFile_.clear();
            return;
        }
        Image1->setPixmap(
            QPixmap::fromImage(image).scaled(Image1->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        return;
    }
    if (hireId_ == 0)
        return;
    if (index == 1) {
        if (photoFile_.isEmpty())
            return;
        QFile f(photoFile_);
        if (!f.open(QIODevice::ReadOnly)) {
            Messages::info(QStringLiteral("文件未找到：%1").arg(photoFile_), kPromptTitle);
            return;
        }
        if (const QString r = saveHirePhoto(Db::shared(), hireId_, f.readAll()); !r.isEmpty())
            Messages::info(r, kPromptTitle);
        return;
    }
    if (const QString r = deleteHirePhoto(Db::shared(), hireId_); !r.isEmpty()) {
        Messages::info(r, kPromptTitle);
        return;
    }
    Image1->clear();
    photoFile_.clear();
}

} // namespace q
