#include "personnel/browser/RecordDetailWindow.h"

#include "core/Db.h"
#include "ui/FlexGrid.h"
#include "ui/FormKit.h"
#include "ui/Guard.h"
#include "ui/Messages.h"
#include "ui/WindowIds.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QToolBar>
#include <QVBoxLayout>

namespace q::personnel {

using namespace personnel;

namespace {

constexpr int kPairsPerLine = 3;
constexpr int kGridHeightTwips = 1725;
constexpr int kFitMarginTwips = 90;

QLineEdit* readOnlyBox(QWidget* parent, const QString& name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    e->setMinimumWidth(twipsToPx(1800));
    return e;
}

// A check box or option that shows a value and takes no clicks.
template <class B> B* shownButton(QWidget* parent, const QString& name, const QString& caption)
{
    auto* b = new B(caption, parent);
    b->setObjectName(name);
    b->setAttribute(Qt::WA_TransparentForMouseEvents);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace

// The captions and boxes of one block, kPairsPerLine pairs a line, and the line of its ticks.
struct frm员工档案详细显示::FieldGrid
{
    QGridLayout* fields = nullptr;
    int slot = 0;
    QHBoxLayout* flagLine = nullptr;

    // Puts a caption (none for a tick that captions itself) and its box into the next pair.
    void place(QWidget* caption, QWidget* box)
    {
        const int r = slot / kPairsPerLine;
        const int c = (slot % kPairsPerLine) * 2;
        if (caption)
            fields->addWidget(caption, r, c, Qt::AlignRight | Qt::AlignVCenter);
        fields->addWidget(box, r, c + 1);
        ++slot;
    }
};

frm员工档案详细显示::frm员工档案详细显示() : MdiChild(ids::frm员工档案详细显示)
{
    setWindowTitle(QStringLiteral("员工档案详细显示"));
    setFailureTitle(this, Messages::executableName());
    resizeTwips(this, 18000, 12000);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(buildToolbar());
    outer->addWidget(buildPage(), 1);
}

// The toolbar with 退出.
QToolBar* frm员工档案详细显示::buildToolbar()
{
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("Toolbar1"));
    QAction* quit = bar->addAction(QStringLiteral("退出"));
    quit->setObjectName(QStringLiteral("退出"));
    connect(quit, &QAction::triggered, this, [this] { unload(); });
    return bar;
}

// The scrolling page: the heading 员工档案, the record block by block, and the side lists.
QScrollArea* frm员工档案详细显示::buildPage()
{
    Picture1 = new QScrollArea(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setWidgetResizable(true);
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("Picture2"));
    auto* v = new QVBoxLayout(page);
    auto* title = new QLabel(QStringLiteral("员工档案"), page);
    QFont tf = title->font();
    tf.setPointSizeF(tf.pointSizeF() * 1.5);
    tf.setBold(true);
    title->setFont(tf);
    title->setAlignment(Qt::AlignCenter);
    v->addWidget(title);
    buildRecordBlocks(page, v);
    buildSideLists(page, v);
    v->addStretch(1);
    Picture1->setWidget(page);
    return Picture1;
}

// The boxes of the record in the blocks and order detailFields gives: the personal data beside
// the photo, then one captioned frame a block.
void frm员工档案详细显示::buildRecordBlocks(QWidget* page, QVBoxLayout* v)
{
    QString block = QStringLiteral("\x01");
    FieldGrid grid;
    for (const DetailField& f : detailFields()) {
        if (f.block != block) {
            block = f.block;
            grid.slot = 0;
            grid.flagLine = nullptr;
            if (block.isEmpty()) {
                buildPersonalData(page, v, grid);
            } else {
                auto* group = new QGroupBox(block, page);
                grid.fields = new QGridLayout(group);
                v->addWidget(group);
            }
        }
        addField(f, grid);
    }
    if (grid.flagLine)
        grid.flagLine->addStretch(1);
}

// The personal data: 员工编号 first, with the frame 员工照片 beside the block.
void frm员工档案详细显示::buildPersonalData(QWidget* page, QVBoxLayout* v, FieldGrid& grid)
{
    auto* personal = new QHBoxLayout;
    auto* inner = new QWidget(page);
    grid.fields = new QGridLayout(inner);
    auto* number = new QLabel(QStringLiteral("员工编号"), inner);
    txtNumber = readOnlyBox(inner, QStringLiteral("txtNumber"));
    grid.place(number, txtNumber);
    personal->addWidget(inner, 1);
    auto* photo = new QGroupBox(QStringLiteral("员工照片"), page);
    photo->setObjectName(QStringLiteral("Frame2"));
    auto* pv = new QVBoxLayout(photo);
    Image1 = new QLabel(photo);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(twipsToPx(1800), twipsToPx(2300));
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setFrameShape(QFrame::Box);
    pv->addWidget(Image1);
    pv->addStretch(1);
    personal->addWidget(photo, 0, Qt::AlignTop);
    v->addLayout(personal);
}

// One field of the record, shown as its value is: 性别 as 男 and 女, 兵役 and 残疾 as ticks with
// the boxes and options that belong to them beside, the other ticks on the block's line of
// ticks, everything else in a read-only box.
void frm员工档案详细显示::addField(const DetailField& f, FieldGrid& grid)
{
    if (f.control == QLatin1String("optMan"))
        return addSexChoice(f, grid);
    if (f.control == QLatin1String("Check4") || f.control == QLatin1String("Check5"))
        return addTickWithItsBoxes(f, grid);
    if (f.control == QLatin1String("Text19") || f.control == QLatin1String("Text20") ||
        f.control == QLatin1String("Text21"))
        return addBoxBesideTick(f);
    if (f.show == DetailShow::Option)
        return addOptionsBesideTick(f);
    if (f.show == DetailShow::Flag)
        return addTick(f, grid);
    QWidget* parent = grid.fields->parentWidget();
    auto* e = readOnlyBox(parent, f.control);
    boxes_.insert(f.control, e);
    grid.place(new QLabel(f.caption, parent), e);
}

// 性别: the options 男 and 女 in one pair.
void frm员工档案详细显示::addSexChoice(const DetailField& f, FieldGrid& grid)
{
    QWidget* parent = grid.fields->parentWidget();
    auto* both = new QWidget(parent);
    auto* h = new QHBoxLayout(both);
    h->setContentsMargins(0, 0, 0, 0);
    auto* man = shownButton<QRadioButton>(both, QStringLiteral("optMan"), QStringLiteral("男"));
    auto* woman = shownButton<QRadioButton>(both, QStringLiteral("optWomen"), QStringLiteral("女"));
    h->addWidget(man);
    h->addWidget(woman);
    h->addStretch(1);
    boxes_.insert(QStringLiteral("optMan"), man);
    boxes_.insert(QStringLiteral("optWomen"), woman);
    grid.place(new QLabel(f.caption, parent), both);
}

// 兵役 (Check4) or 残疾 (Check5): the tick, and beside it the strip that takes the boxes of
// 军种 and 转业/复员 (Picture3) or of the disability's 等级 and 残疾证 (Picture4).
void frm员工档案详细显示::addTickWithItsBoxes(const DetailField& f, FieldGrid& grid)
{
    QWidget* parent = grid.fields->parentWidget();
    auto* check = shownButton<QCheckBox>(parent, f.control, f.caption);
    auto* strip = new QWidget(parent);
    strip->setObjectName(f.control == QLatin1String("Check4") ? QStringLiteral("Picture3")
                                                              : QStringLiteral("Picture4"));
    auto* h = new QHBoxLayout(strip);
    h->setContentsMargins(0, 0, 0, 0);
    (f.control == QLatin1String("Check4") ? Picture3 : Picture4) = strip;
    boxes_.insert(f.control, check);
    grid.place(check, strip);
}

// 军种 (Text19) in the strip of 兵役; 等级 (Text20) and 残疾证 (Text21) in the strip of 残疾.
void frm员工档案详细显示::addBoxBesideTick(const DetailField& f)
{
    QWidget* strip = f.control == QLatin1String("Text19") ? Picture3 : Picture4;
    auto* e = readOnlyBox(strip, f.control);
    e->setMinimumWidth(twipsToPx(1000));
    strip->layout()->addWidget(new QLabel(f.caption, strip));
    strip->layout()->addWidget(e);
    boxes_.insert(f.control, e);
}

// 转业 and 复员, the options Option2(0) and Option2(1), in the strip of 兵役.
void frm员工档案详细显示::addOptionsBesideTick(const DetailField& f)
{
    const QStringList captions = f.caption.split(QLatin1Char('|'));
    for (int i = 0; i < captions.size(); ++i) {
        auto* o = shownButton<QRadioButton>(Picture3, QStringLiteral("Option2(%1)").arg(i), captions.at(i));
        Picture3->layout()->addWidget(o);
        boxes_.insert(o->objectName(), o);
    }
}

// A tick on the block's line of ticks, which follows the block's last line of boxes.
void frm员工档案详细显示::addTick(const DetailField& f, FieldGrid& grid)
{
    QWidget* parent = grid.fields->parentWidget();
    if (!grid.flagLine) {
        auto* line = new QWidget(parent);
        grid.flagLine = new QHBoxLayout(line);
        grid.flagLine->setContentsMargins(0, 0, 0, 0);
        const int r = (grid.slot + kPairsPerLine - 1) / kPairsPerLine;
        grid.fields->addWidget(line, r, 0, 1, kPairsPerLine * 2);
        grid.slot = (r + 1) * kPairsPerLine;
    }
    auto* check = shownButton<QCheckBox>(parent, f.control, f.caption);
    grid.flagLine->addWidget(check);
    boxes_.insert(f.control, check);
}

// The seven side lists, each under its caption: 社会关系, 教育、培训经历 … 合同信息.
void frm员工档案详细显示::buildSideLists(QWidget* page, QVBoxLayout* v)
{
    for (const DetailPageInfo& info : detailPages()) {
        v->addWidget(new QLabel(info.caption, page));
        FlexGrid* g =
            kit::grid(page, info.grid.toUtf8().constData(), 0, 0, 16000, kGridHeightTwips, info.format);
        g->setFixedHeight(twipsToPx(kGridHeightTwips));
        g->setBackColorFixed(QColor(0xEC, 0xEC, 0xEC));
        g->setRows(1);
        if (info.hiddenCol >= 0)
            g->setColWidth(info.hiddenCol, 0);
        v->addWidget(g);
        grids_[static_cast<size_t>(info.page)] = g;
    }
}

void frm员工档案详细显示::onLoad()
{
    if (QMdiArea* area = WindowRegistry::instance().host()) {
        on(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
            if (sub && sub == frame())
                Form_Activate();
        });
    }
}

void frm员工档案详细显示::Form_Activate()
{
    if (txtNumber->text().isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    guard(this, [&] {
        EmployeeDetail d;
        try {
            d = loadEmployeeDetail(Db::shared(), txtNumber->text());
        } catch (const DbError&) {
            clearPage(); // nobody's data stays under a number that could not be read
            throw;
        }
        if (!d.found) {
            clearPage();
            QApplication::restoreOverrideCursor();
            Messages::info(kDetailNotFound, QStringLiteral("提示"));
            QApplication::setOverrideCursor(Qt::WaitCursor);
            return;
        }
        showDetail(d);
    });
    QApplication::restoreOverrideCursor();
}

void frm员工档案详细显示::clearPage()
{
    for (auto it = boxes_.cbegin(); it != boxes_.cend(); ++it) {
        if (auto* e = qobject_cast<QLineEdit*>(it.value()))
            e->clear();
        else if (auto* b = qobject_cast<QAbstractButton*>(it.value())) {
            b->setAutoExclusive(false);
            b->setChecked(false);
            b->setAutoExclusive(qobject_cast<QRadioButton*>(b) != nullptr);
        }
    }
    Picture3->setEnabled(false);
    Picture4->setEnabled(false);
    for (FlexGrid* g : grids_)
        g->setRows(1);
    Image1->clear();
}

void frm员工档案详细显示::showDetail(const EmployeeDetail& d)
{
    clearPage();
    for (const DetailField& f : detailFields()) {
        const QString value = d.values.value(f.control);
        switch (f.show) {
        case DetailShow::Text:
        case DetailShow::TwoDecimals:
            if (auto* e = qobject_cast<QLineEdit*>(boxes_.value(f.control)))
                e->setText(value);
            break;
        case DetailShow::Sex:
            static_cast<QRadioButton*>(boxes_.value(value == QStringLiteral("男")
                                                        ? QStringLiteral("optMan")
                                                        : QStringLiteral("optWomen")))
                ->setChecked(true);
            break;
        case DetailShow::Flag:
            static_cast<QCheckBox*>(boxes_.value(f.control))->setChecked(value == QLatin1String("1"));
            break;
        case DetailShow::Option: {
            const QStringList captions = f.caption.split(QLatin1Char('|'));
            for (int i = 0; i < captions.size(); ++i)
                if (captions.at(i) == value.trimmed())
                    static_cast<QRadioButton*>(boxes_.value(QStringLiteral("Option2(%1)").arg(i)))
                        ->setChecked(true);
            break;
        }
        }
    }
    Picture3->setEnabled(static_cast<QCheckBox*>(boxes_.value(QStringLiteral("Check4")))->isChecked());
    Picture4->setEnabled(static_cast<QCheckBox*>(boxes_.value(QStringLiteral("Check5")))->isChecked());
    // Column fitting ranges: every column but a key column kept out of sight; the post history
    // keeps its widths.
    static const std::array<int, kDetailPages> fitUpTo = {6, 9, 5, 4, -1, 8, 8};
    for (const DetailPageInfo& info : detailPages()) {
        const auto i = static_cast<size_t>(info.page);
        fillPage(grids_[i], d.pages[i], fitUpTo[i]);
    }
    if (d.photo) {
        QPixmap p;
        if (p.loadFromData(*d.photo))
            Image1->setPixmap(p.scaled(Image1->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
}

void frm员工档案详细显示::fillPage(FlexGrid* g, const std::vector<QStringList>& rows, int fitUpTo)
{
    g->setRedraw(false);
    g->setRows(1 + static_cast<int>(rows.size()));
    std::vector<int> widest(static_cast<size_t>(g->cols()), 0);
    const QFontMetrics fm(g->font());
    for (int r = 1; r <= static_cast<int>(rows.size()); ++r) {
        const QStringList& cells = rows[static_cast<size_t>(r - 1)];
        g->setTextMatrix(r, 0, QString::number(r));
        widest[0] = std::max(widest[0], fm.horizontalAdvance(QString::number(r)));
        for (int c = 1; c < g->cols() && c - 1 < cells.size(); ++c) {
            g->setTextMatrix(r, c, cells.at(c - 1));
            if (c <= fitUpTo)
                widest[static_cast<size_t>(c)] =
                    std::max(widest[static_cast<size_t>(c)], fm.horizontalAdvance(cells.at(c - 1)));
        }
    }
    g->setRedraw(true);
    for (int c = 0; c <= fitUpTo && c < g->cols(); ++c) {
        const int want = pxToTwips(widest[static_cast<size_t>(c)]) + kFitMarginTwips;
        if (widest[static_cast<size_t>(c)] > 0 && want > g->colWidth(c))
            g->setColWidth(c, want);
    }
}

void frm员工档案详细显示::setStaffNumber(const QString& staffNo)
{
    txtNumber->setText(staffNo);
}

void OpenRecordDetail(const QString& staffNo)
{
    auto* w = dynamic_cast<frm员工档案详细显示*>(WindowRegistry::instance().create(ids::frm员工档案详细显示));
    if (!w)
        return;
    w->ensureLoaded();
    w->setStaffNumber(staffNo);
    QMdiArea* host = WindowRegistry::instance().host();
    const bool wasActive = host && host->activeSubWindow() && host->activeSubWindow() == w->frame();
    showChild(w);
    // Showing an inactive window activates it, and the activation loads; otherwise load here.
    if (!host || wasActive || host->activeSubWindow() != w->frame())
        w->Form_Activate();
}

} // namespace q::personnel
