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

namespace q {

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

frm员工档案详细显示::frm员工档案详细显示() : MdiChild(ids::frm员工档案详细显示)
{
    setWindowTitle(QStringLiteral("员工档案详细显示"));
    setFailureTitle(this, Messages::executableName());
    resizeTwips(this, 18000, 12000);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("Toolbar1"));
    QAction* quit = bar->addAction(QStringLiteral("退出"));
    quit->setObjectName(QStringLiteral("退出"));
    connect(quit, &QAction::triggered, this, [this] { unload(); });
    outer->addWidget(bar);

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

    // The personal data beside the photo, then the captioned blocks.
    QString block = QStringLiteral("\x01");
    QGridLayout* fields = nullptr;
    int slot = 0;
    QHBoxLayout* flagLine = nullptr;
    const auto place = [&](QWidget* caption, QWidget* box) {
        const int r = slot / kPairsPerLine;
        const int c = (slot % kPairsPerLine) * 2;
        if (caption)
            fields->addWidget(caption, r, c, Qt::AlignRight | Qt::AlignVCenter);
        fields->addWidget(box, r, c + 1);
        ++slot;
    };
    for (const DetailField& f : detailFields()) {
        if (f.block != block) {
            block = f.block;
            slot = 0;
            flagLine = nullptr;
            if (block.isEmpty()) {
                auto* personal = new QHBoxLayout;
                auto* inner = new QWidget(page);
                fields = new QGridLayout(inner);
                auto* number = new QLabel(QStringLiteral("员工编号"), inner);
                txtNumber = readOnlyBox(inner, QStringLiteral("txtNumber"));
                place(number, txtNumber);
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
            } else {
                auto* group = new QGroupBox(block, page);
                fields = new QGridLayout(group);
                v->addWidget(group);
            }
        }
        QWidget* parent = fields->parentWidget();
        if (f.control == QLatin1String("optMan")) {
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
            place(new QLabel(f.caption, parent), both);
            continue;
        }
        if (f.control == QLatin1String("Check4") || f.control == QLatin1String("Check5")) {
            auto* check = shownButton<QCheckBox>(parent, f.control, f.caption);
            auto* strip = new QWidget(parent);
            strip->setObjectName(f.control == QLatin1String("Check4") ? QStringLiteral("Picture3")
                                                                      : QStringLiteral("Picture4"));
            auto* h = new QHBoxLayout(strip);
            h->setContentsMargins(0, 0, 0, 0);
            (f.control == QLatin1String("Check4") ? Picture3 : Picture4) = strip;
            boxes_.insert(f.control, check);
            place(check, strip);
            continue;
        }
        if (f.control == QLatin1String("Text19") || f.control == QLatin1String("Text20") ||
            f.control == QLatin1String("Text21")) {
            QWidget* strip = f.control == QLatin1String("Text19") ? Picture3 : Picture4;
            auto* e = readOnlyBox(strip, f.control);
            e->setMinimumWidth(twipsToPx(1000));
            strip->layout()->addWidget(new QLabel(f.caption, strip));
            strip->layout()->addWidget(e);
            boxes_.insert(f.control, e);
            continue;
        }
        if (f.show == DetailShow::Option) {
            const QStringList captions = f.caption.split(QLatin1Char('|'));
            for (int i = 0; i < captions.size(); ++i) {
                auto* o =
                    shownButton<QRadioButton>(Picture3, QStringLiteral("Option2(%1)").arg(i), captions.at(i));
                Picture3->layout()->addWidget(o);
                boxes_.insert(o->objectName(), o);
            }
            continue;
        }
        if (f.show == DetailShow::Flag) {
            if (!flagLine) {
                auto* line = new QWidget(parent);
                flagLine = new QHBoxLayout(line);
                flagLine->setContentsMargins(0, 0, 0, 0);
                const int r = (slot + kPairsPerLine - 1) / kPairsPerLine;
                fields->addWidget(line, r, 0, 1, kPairsPerLine * 2);
                slot = (r + 1) * kPairsPerLine;
            }
            auto* check = shownButton<QCheckBox>(parent, f.control, f.caption);
            flagLine->addWidget(check);
            boxes_.insert(f.control, check);
            continue;
        }
        auto* e = readOnlyBox(parent, f.control);
        boxes_.insert(f.control, e);
        place(new QLabel(f.caption, parent), e);
    }
    if (flagLine)
        flagLine->addStretch(1);

    // The seven side lists.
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
    v->addStretch(1);
    Picture1->setWidget(page);
    outer->addWidget(Picture1, 1);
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

} // namespace q
