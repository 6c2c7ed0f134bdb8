/*
 * Builds a window's controls at positions given in twips, then enlarges many of them in pixels
 * where the font or style needs more room than was designed. Helpers such as captioned() and
 * flow() read those final sizes to place neighbours, so they must run after the controls are
 * sized. Grid helpers turn a heading format string into columns and append numbered, banded rows.
 * The status bars find their panels by object name and stay docked through an event filter on the
 * parent. Behaviour that outlasts a call, such as refilling, docking, clock ticks and size
 * keeping, lives in child objects owned by the control it serves. Text limits come from column
 * lengths that are cached for the whole run.
 */
#include "ui/FormKit.h"

#include "core/Db.h"
#include "core/LoginContext.h"
#include "ui/FlexGrid.h"
#include "ui/Guard.h"
#include "ui/KeyedTree.h"
#include "ui/PasteGuard.h"

#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QEvent>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTextCursor>
#include <QTime>
#include <QTimer>

namespace q::kit {

namespace {

// The height one line of the widget's text needs, in pixels.
int lineNeedPx(const QWidget* w)
{
    return w->fontMetrics().height() + 4;
}

// Gives a single-line control at least the height its style needs.
void atLeastHintHeight(QWidget* w)
{
    // A style can change font and padding when it is applied, so the hint is read only after
    // polishing.
    w->ensurePolished();
    const int need = w->sizeHint().height();
    if (w->height() < need)
        w->resize(w->width(), need);
}

// Width in pixels of the longest line, since a caption may hold line breaks. An empty text gives
// one empty line and so 0.
int textWidthPx(const QWidget* w, const QString& text)
{
    int px = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        px = std::max(px, w->fontMetrics().horizontalAdvance(line));
    return px;
}

} // namespace

QLabel* label(QWidget* parent, const QString& text, int left, int top, int width, const char* name)
{
    auto* l = named(new QLabel(text, parent), name);
    placeTwips(l, left, top, width, 285);
    const int needW = textWidthPx(l, text) + 2;
    // Counts one line more than there are line breaks: a text with two '\n' needs three line
    // heights.
    const int needH =
        std::max(twipsToPx(285), lineNeedPx(l) * static_cast<int>(text.count(QLatin1Char('\n')) + 1));
    // Only ever grows, so a designed width of 0 ends up as the text's own width.
    l->resize(std::max(l->width(), needW), std::max(l->height(), needH));
    return l;
}

QLabel* redLabel(QWidget* parent, const QString& text, int left, int top, int width, const char* name)
{
    QLabel* l = label(parent, text, left, top, width, name);
    l->setStyleSheet(QStringLiteral("color: red;"));
    return l;
}

QLabel* note(QWidget* parent, const QString& text, int left, int top, int width, int height, const char* name)
{
    auto* l = named(new QLabel(text, parent), name);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    placeTwips(l, left, top, width, height);
    // The height depends on where the text wraps, so it is asked for after the designed width is
    // in place. The width stays and the note grows downwards only.
    const int need = l->heightForWidth(l->width());
    if (need > l->height())
        l->resize(l->width(), need);
    return l;
}

QLineEdit* textBox(QWidget* parent, const char* name, int left, int top, int width, int maxLength)
{
    auto* e = placed<QLineEdit>(parent, name, left, top, width, kLineTwips);
    // Otherwise Qt's own default limit stays, which limitToColumn later compares against.
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    atLeastHintHeight(e);
    return e;
}

QLineEdit* flatTextBox(QWidget* parent, const char* name, int left, int top, int width, int height)
{
    auto* e = placed<QLineEdit>(parent, name, left, top, width, height);
    e->setFrame(false);
    QPalette p = e->palette();
    p.setColor(QPalette::Base, Qt::white);
    e->setPalette(p);
    // Without a frame the text needs its line and the box's inner margin above and below.
    const int need = e->fontMetrics().height() + 2;
    if (e->height() < need)
        e->resize(e->width(), need);
    return e;
}

void limitPlainText(QPlainTextEdit* box, int maxChars)
{
    // The limit is kept in a property and read anew at each change, so limitToColumn can tighten
    // it without connecting a second handler.
    box->setProperty("maxLength", maxChars);
    QObject::connect(box, &QPlainTextEdit::textChanged, box, [box] {
        const int maxChars = box->property("maxLength").toInt();
        const QString t = box->toPlainText();
        if (maxChars > 0 && t.size() > maxChars) {
            // This emits textChanged again from inside the handler. With a limit of 5 and 7
            // characters typed, the nested call sees 5, which is not more than 5, and stops.
            // Replacing the text also resets the cursor and the undo history, hence the move to
            // the end.
            box->setPlainText(t.left(maxChars));
            box->moveCursor(QTextCursor::End);
        }
    });
}

QPlainTextEdit* memoBox(QWidget* parent, const char* name, int left, int top, int width, int height,
                        int maxLength)
{
    auto* e = placed<QPlainTextEdit>(parent, name, left, top, width, height);
    guardEmptyPastes();
    if (maxLength > 0)
        limitPlainText(e, maxLength);
    return e;
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption, int left, int top, int width,
                    int height)
{
    auto* b = named(new QPushButton(caption, parent), name);
    placeTwips(b, left, top, width, height);
    // Room for the caption and the button's frame; the design's width when that is more.
    b->resize(std::max(b->width(), textWidthPx(b, caption) + 12), std::max(b->height(), lineNeedPx(b) + 2));
    return b;
}

QComboBox* combo(QWidget* parent, const char* name, int left, int top, int width, int height)
{
    auto* c = placed<QComboBox>(parent, name, left, top, width, height);
    atLeastHintHeight(c);
    return c;
}

namespace {

// Watches a combo box and refills it just before the box itself handles the event that opens its
// list, so the popup already shows the new entries.
class RefillOnOpen : public QObject
{
public:
    // Being a child of the box, the filter lives as long as the box and box_ stays valid in every
    // event.
    RefillOnOpen(QComboBox* box, std::function<void()> fill) : QObject(box), box_(box), fill_(std::move(fill))
    {
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        // The result is false either way, so the box still gets the press or key and opens as
        // usual after the refill.
        if (e->type() == QEvent::MouseButtonPress ||
            (e->type() == QEvent::KeyPress && opensPopup(*static_cast<QKeyEvent*>(e))))
            guard(box_->window(), [this] { refill(); });
        return false;
    }

private:
    static bool opensPopup(const QKeyEvent& k)
    {
        // A plain Up or Down steps through the entries without opening the list, so it must not
        // trigger a refill.
        return k.key() == Qt::Key_F4 ||
               ((k.key() == Qt::Key_Down || k.key() == Qt::Key_Up) && (k.modifiers() & Qt::AltModifier));
    }

    void refill()
    {
        // The choice is remembered by its data because a refill can move it. If data 7 was at
        // index 2 and a new entry now comes before it, findData gives 3.
        const QVariant chosen = box_->currentIndex() >= 0 ? box_->currentData() : QVariant();
        int found = -1;
        {
            // Clearing and adding entries would otherwise report passing selections to the window.
            // The blocker ends with this block, so the signal emitted below for a vanished entry
            // does get through. A choice that merely moved to another index is not reported.
            const QSignalBlocker quiet(box_);
            fill_();
            if (chosen.isValid())
                found = box_->findData(chosen);
            box_->setCurrentIndex(found);
        }
        // The entry chosen is gone: the window hears that nothing is chosen any more.
        if (chosen.isValid() && found < 0)
            Q_EMIT box_->currentIndexChanged(-1);
    }

    QComboBox* box_;
    std::function<void()> fill_;
};

} // namespace

void refillWhenOpened(QComboBox* box, std::function<void()> fill)
{
    // Not kept anywhere because the box owns it. Call this once per box, as a second call adds a
    // second filter and the list is then filled twice at each opening.
    new RefillOnOpen(box, std::move(fill));
}

namespace {

// Shared by check boxes and radio buttons. It uses the style's size hint, which counts the
// indicator beside the caption, so a width of 0 fits the whole control.
template <class B>
B* captionedButton(QWidget* parent, const char* name, const QString& caption, int left, int top, int width)
{
    auto* b = named(new B(caption, parent), name);
    placeTwips(b, left, top, width, kLineTwips);
    b->ensurePolished();
    const QSize hint = b->sizeHint();
    b->resize(std::max(b->width(), hint.width()), std::max(b->height(), hint.height()));
    return b;
}

} // namespace

QCheckBox* checkBox(QWidget* parent, const char* name, const QString& caption, int left, int top, int width)
{
    return captionedButton<QCheckBox>(parent, name, caption, left, top, width);
}

QRadioButton* option(QWidget* parent, const char* name, const QString& caption, int left, int top, int width)
{
    return captionedButton<QRadioButton>(parent, name, caption, left, top, width);
}

QDateEdit* dateBox(QWidget* parent, const char* name, int left, int top, int width, const QString& format)
{
    auto* d = placed<QDateEdit>(parent, name, left, top, width, kLineTwips);
    d->setCalendarPopup(true);
    // Set before the size hint is read, because the hint's width follows the display format.
    d->setDisplayFormat(format);
    atLeastHintHeight(d);
    if (d->width() < d->sizeHint().width())
        d->resize(d->sizeHint().width(), d->height());
    return d;
}

QDateTimeEdit* dateTimeBox(QWidget* parent, const char* name, int left, int top, int width,
                           const QString& format)
{
    auto* d = placed<QDateTimeEdit>(parent, name, left, top, width, kLineTwips);
    d->setCalendarPopup(true);
    d->setDisplayFormat(format);
    atLeastHintHeight(d);
    if (d->width() < d->sizeHint().width())
        d->resize(d->sizeHint().width(), d->height());
    return d;
}

KeyedTree* tree(QWidget* parent, const char* name, int left, int top, int width, int height)
{
    auto* t = placed<KeyedTree>(parent, name, left, top, width, height);
    t->setHeaderHidden(true);
    return t;
}

void showWholeNodeTexts(QTreeWidget* tree)
{
    tree->setTextElideMode(Qt::ElideNone);
    // A stretched last section would tie the single column to the width of the view and keep it
    // from growing with its contents.
    tree->header()->setStretchLastSection(false);
    tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
}

QGroupBox* frame(QWidget* parent, const char* name, const QString& caption, int left, int top, int width,
                 int height)
{
    auto* g = named(new QGroupBox(caption, parent), name);
    placeTwips(g, left, top, width, height);
    return g;
}

QFrame* panel(QWidget* parent, const char* name, int left, int top, int width, int height, bool outlined)
{
    auto* p = placed<QFrame>(parent, name, left, top, width, height);
    // A bare frame paints no ground of its own, so whatever lies beneath would show through.
    p->setAutoFillBackground(true);
    if (outlined)
        p->setFrameShape(QFrame::Box);
    return p;
}

QFrame* overPanel(QWidget* parent, const char* name, const QString& title, int left, int top, int width,
                  int height, bool outlined, int titleLeft, const char* titleName)
{
    QFrame* p = panel(parent, name, left, top, width, height, outlined);
    overlay(p);
    // To centre the title, its label is made as wide as the panel. Otherwise width 0 lets the
    // label fit its text at titleLeft.
    if (titleLeft < 0)
        label(p, title, 0, 60, width, titleName)->setAlignment(Qt::AlignCenter);
    else
        label(p, title, titleLeft, 60, 0, titleName);
    p->hide();
    return p;
}

QTabWidget* tabs(QWidget* parent, const char* name, int left, int top, int width, int height)
{
    auto* t = placed<QTabWidget>(parent, name, left, top, width, height);
    // Every tab stays in view: tabs share the row instead of hiding behind scroll arrows.
    t->setUsesScrollButtons(false);
    t->setElideMode(Qt::ElideNone);
    return t;
}

void overlay(QWidget* w)
{
    w->setProperty("quillonOverlay", true);
    // A list laid over another covers it: filled opaque, so that showing or filling it does not
    // paint every cell of the list beneath as well.
    if (qobject_cast<QAbstractScrollArea*>(w))
        w->setAutoFillBackground(true);
}

bool isOverlay(const QWidget* w)
{
    // A widget that was never marked has no such property, which reads as false.
    return w->property("quillonOverlay").toBool();
}

QLabel* captioned(QWidget* parent, const QString& caption, QWidget* box, int labelLeft, const char* name)
{
    QLabel* l = label(parent, caption, labelLeft, pxToTwips(box->y()), 0, name);
    // Centres the label on the box in pixels. A label of 24 beside a box of 20 starts 2 above it.
    l->move(l->x(), box->y() + (box->height() - l->height()) / 2);
    const int gap = 4;
    const int need = l->x() + l->width() + gap;
    // Example: a box at 80, 100 wide, with need 100 has its right edge at 180. The 80 left over is
    // at least half of 100, so the box moves to 100 and shrinks to 80, keeping that edge. With
    // need 140 only 40 would remain, so it keeps its width of 100 and its right edge moves to 240.
    if (box->x() < need) {
        const int right = box->x() + box->width();
        const int shrunk = right - need;
        box->move(need, box->y());
        if (shrunk >= box->width() / 2)
            box->resize(shrunk, box->height());
    }
    return l;
}

int flow(QWidget* parent, int left, int top, std::initializer_list<FlowPiece> pieces, int gapTwips)
{
    int x = twipsToPx(left);
    const int gap = twipsToPx(gapTwips);
    int lineHeight = twipsToPx(kLineTwips);
    // Only controls raise the line height, and all pieces are then centred on it. Controls must be
    // non-null and already have their final size.
    for (const FlowPiece& p : pieces)
        if (const auto* w = std::get_if<QWidget*>(&p))
            lineHeight = std::max(lineHeight, (*w)->height());
    const int y = twipsToPx(top);
    bool first = true;
    for (const FlowPiece& p : pieces) {
        // The gap goes between pieces only, so the returned right edge has no trailing gap.
        if (!first)
            x += gap;
        first = false;
        if (const auto* text = std::get_if<QString>(&p)) {
            // Made at 0 and moved afterwards, because x is a running position in pixels while
            // label() takes twips.
            QLabel* l = label(parent, *text, 0, top);
            l->move(x, y + (lineHeight - l->height()) / 2);
            x += l->width();
        } else {
            QWidget* w = std::get<QWidget*>(p);
            w->move(x, y + (lineHeight - w->height()) / 2);
            x += w->width();
        }
    }
    return pxToTwips(x);
}

// ---------------------------------------------------------------- grids

namespace {

// A format string's piece: its alignment mark, if any, taken off its heading text.
int takeAlignment(QString& text)
{
    // Removes one leading mark at most: "^序" gives centred and "序", while "<<A" gives left and
    // keeps "<A".
    int align = flexAlignGeneral;
    if (text.startsWith(QLatin1Char('<')))
        align = flexAlignLeftCenter;
    else if (text.startsWith(QLatin1Char('^')))
        align = flexAlignCenterCenter;
    else if (text.startsWith(QLatin1Char('>')))
        align = flexAlignRightCenter;
    if (align != flexAlignGeneral)
        text.remove(0, 1);
    return align;
}

} // namespace

QStringList formatHeadings(const QString& format)
{
    QStringList out = format.split(QLatin1Char('|'));
    for (QString& text : out)
        takeAlignment(text);
    return out;
}

void applyFormatString(FlexGrid* grid, const QString& format)
{
    const QStringList pieces = format.split(QLatin1Char('|'));
    // Headings are written to row 0, so that row has to exist first.
    if (grid->rows() < 1)
        grid->setRows(1);
    // Replaces the column count. An empty format still splits into one piece and so leaves one
    // column.
    grid->setCols(static_cast<int>(pieces.size()));
    const QFontMetrics fm = grid->fontMetrics();
    for (int c = 0; c < pieces.size(); ++c) {
        QString text = pieces.at(c);
        const int align = takeAlignment(text);
        grid->setColAlignment(c, align);
        grid->setFixedAlignment(c, align);
        grid->setTextMatrix(0, c, text);
        if (!text.isEmpty())
            grid->setColWidth(c, pxToTwips(fm.horizontalAdvance(text)) + 180);
    }
}

void setColumnWidths(FlexGrid* grid, std::initializer_list<int> widths)
{
    int c = 0;
    for (int w : widths) {
        // Surplus widths are ignored, and columns beyond the list keep the width they have.
        if (c >= grid->cols())
            break;
        grid->setColWidth(c++, w);
    }
}

FlexGrid* grid(QWidget* parent, const char* name, int left, int top, int width, int height,
               const QString& format, std::initializer_list<int> widths)
{
    auto* g = placed<FlexGrid>(parent, name, left, top, width, height);
    g->setRows(1);
    g->setFixedRows(1);
    g->setFixedCols(1);
    // The format comes first because it sets widths from the headings. Explicit widths then
    // override them.
    applyFormatString(g, format);
    setColumnWidths(g, widths);
    return g;
}

namespace {

// Grows the grid by `count` rows and fills each: its texts put by putTexts(row, index) first
// (which may make the row anew), then its number, height, data and band.
template <class PutTexts>
void appendBanded(FlexGrid* grid, size_t count, const QColor& band, const std::vector<qint64>& ids,
                  PutTexts putTexts)
{
    // The row index doubles as the printed number: with one heading row the first listing row is
    // 1, and later appends carry on counting.
    const int first = grid->rows();
    grid->setRows(first + static_cast<int>(count));
    for (int i = 0; i < static_cast<int>(count); ++i) {
        const int r = first + i;
        putTexts(r, static_cast<size_t>(i));
        grid->setRowHeight(r, 300);
        grid->setTextMatrix(r, 0, QString::number(r));
        // ids may be shorter than the rows or empty. Rows without an id get no row data here.
        if (static_cast<size_t>(i) < ids.size())
            grid->setRowData(r, ids[static_cast<size_t>(i)]);
        // The band follows the position within this call, not the row number. Appending to a grid
        // whose last row is 3 colours rows 4, 6 and so on, even if row 3 is banded too.
        if (i % 2 == 0)
            grid->setRowBackColor(r, 1, grid->cols() - 1, band);
    }
}

} // namespace

void appendBandedRows(FlexGrid* grid, const std::vector<QStringList>& rows, const QColor& band,
                      const std::vector<qint64>& ids)
{
    appendBanded(grid, rows.size(), band, ids, [&](int r, size_t i) { grid->setRowTexts(r, 1, rows[i]); });
}

void appendBandedRows(FlexGrid* grid, std::vector<QStringList>&& rows, const QColor& band,
                      const std::vector<qint64>& ids)
{
    appendBanded(grid, rows.size(), band, ids, [&](int r, size_t i) {
        QStringList& texts = rows[i];
        // Hands the grid writable access to the strings, so the caller should not rely on the
        // contents of rows afterwards.
        grid->takeRowTexts(r, 1, std::span<QString>(texts.data(), static_cast<size_t>(texts.size())));
    });
}

// ---------------------------------------------------------------- status bar

namespace {

// Keeps a status bar along the bottom edge of its window, as wide as the window.
class DockBottom : public QObject
{
public:
    // Places the bar at once, without waiting for a resize. place() uses the bar's parent, so this
    // is created only when there is one. The caller installs it on that parent, and it goes away
    // with the bar.
    explicit DockBottom(QStatusBar* bar) : QObject(bar), bar_(bar) { place(); }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Resize)
            place();
        return false;
    }
    void place()
    {
        QWidget* w = bar_->parentWidget();
        const int h = bar_->sizeHint().height();
        bar_->setGeometry(0, w->height() - h, w->width(), h);
    }

private:
    QStatusBar* bar_;
};

QLabel* panelLabel(const QStatusBar* bar, int panel)
{
    // Gives null when the bar has no panel of that number, which callers check.
    return bar->findChild<QLabel*>(QStringLiteral("Panel%1").arg(panel));
}

// A bar along the bottom edge of its window with a label "Panel1", "Panel2" ... per text; the
// panel `stretching` (counted from 1) fills what the others leave.
QStatusBar* panelledBar(QWidget* parent, const char* name, const QStringList& texts, int stretching)
{
    auto* bar = named(new QStatusBar(parent), name);
    bar->setSizeGripEnabled(false);
    for (int i = 0; i < texts.size(); ++i) {
        auto* l = new QLabel(texts.at(i), bar);
        l->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
        // Panels count from 1 while i counts from 0. A number matching no panel leaves them all
        // unstretched.
        bar->addWidget(l, i + 1 == stretching ? 1 : 0);
    }
    if (parent)
        parent->installEventFilter(new DockBottom(bar));
    return bar;
}

QStringList operatorPanels()
{
    // Read from the login once, while the bar is being built. A later change of login does not
    // reach an existing bar by itself.
    return {QStringLiteral("部门"), login().OperatorDeptName + QLatin1Char(' '), QStringLiteral("岗位"),
            login().OperatorPostName + QLatin1Char(' ')};
}

} // namespace

void tickStatusClock(QStatusBar* bar)
{
    // Date and time come from one reading, so they cannot disagree around midnight. Use this on
    // the seven-panel bar only: in the bar from operatorCaptionedStatusBar panel 6 holds the
    // activity text, which the date would overwrite.
    const QDateTime now = QDateTime::currentDateTime();
    if (QLabel* d = panelLabel(bar, 6))
        d->setText(now.date().toString(QStringLiteral("yyyy-MM-dd")));
    if (QLabel* t = panelLabel(bar, 7))
        t->setText(now.time().toString(QStringLiteral("HH:mm")));
}

QStatusBar* operatorStatusBar(QWidget* parent, const char* name)
{
    // Four operator panels and three empty ones make seven. The fifth stretches, which pushes date
    // and time to the right.
    QStatusBar* bar = panelledBar(parent, name, operatorPanels() << QString() << QString() << QString(), 5);
    // Fills both panels straight away, as the timer first fires after five seconds.
    tickStatusClock(bar);
    auto* clock = new QTimer(bar);
    clock->setObjectName(QStringLiteral("StatusClock"));
    QObject::connect(clock, &QTimer::timeout, bar, [bar] { tickStatusClock(bar); });
    clock->start(5000);
    return bar;
}

QStatusBar* operatorCaptionedStatusBar(QWidget* parent, const QString& caption, const char* name)
{
    return panelledBar(parent, name, operatorPanels() << caption << QString(), 6);
}

QStatusBar* hintStatusBar(QWidget* parent, const QString& text, const char* name, const char* textName)
{
    auto* bar = named(new QStatusBar(parent), name);
    bar->setSizeGripEnabled(false);
    // The label carries textName, so the panel functions, which look for "Panel" and a number, do
    // not find it under its default name.
    bar->addWidget(named(new QLabel(text, bar), textName), 1);
    if (parent)
        parent->installEventFilter(new DockBottom(bar));
    return bar;
}

QString statusPanelText(const QStatusBar* bar, int panel)
{
    const QLabel* l = panelLabel(bar, panel);
    // A missing panel and an empty one both read as an empty text.
    return l ? l->text() : QString();
}

void setStatusPanelText(QStatusBar* bar, int panel, const QString& text)
{
    if (QLabel* l = panelLabel(bar, panel))
        l->setText(text);
}

// ---------------------------------------------------------------- column lengths

int columnLength(Db& db, const QString& table, const QString& column)
{
    // Returned before the cache is touched, so a 0 from a closed database is not remembered and
    // the next call can ask again.
    if (!db.isOpen())
        return 0;
    // Shared by all callers without a lock, so calls must stay on one thread.
    static QHash<QString, int> cache;
    // Connection and target are part of the key, so the same table name in another database gets
    // its own entry. The separator keeps table "ab" with column "c" apart from "a" with "bc".
    const QString key = db.connectionName() + QLatin1Char('\x1f') + db.target().file + db.target().database +
                        QLatin1Char('\x1f') + table + QLatin1Char('\x1f') + column;
    if (auto it = cache.constFind(key); it != cache.constEnd())
        return *it;
    const int length = db.textColumnLength(table, column);
    // A length of 0 is cached as well. A column altered while the program runs keeps its old
    // length here until restart.
    cache.insert(key, length);
    return length;
}

void limitToColumn(QLineEdit* box, Db& db, const QString& table, const QString& column)
{
    // With a column of 50, a box limited to 20 stays at 20 and one limited to 100 drops to 50. A
    // length of 0 changes nothing.
    if (const int n = columnLength(db, table, column); n > 0 && n < box->maxLength())
        box->setMaxLength(n);
}

void limitToColumn(QPlainTextEdit* box, Db& db, const QString& table, const QString& column)
{
    // Reads 0 when no limit was ever set, which the next test treats as unlimited.
    const int now = box->property("maxLength").toInt();
    if (const int n = columnLength(db, table, column); n > 0 && (now <= 0 || n < now)) {
        // A positive limit means limitPlainText has already connected its handler, so a new number
        // is enough. Text already in the box is cut at its next change, not here.
        if (now > 0)
            box->setProperty("maxLength", n);
        else
            limitPlainText(box, n);
    }
}

// ---------------------------------------------------------------- windows

namespace {

// Puts a maximised frame back to its designed size: the MDI area maximises a newly active
// window when the one before was maximised.
class DesignedSize : public QObject
{
public:
    DesignedSize(QWidget* frame, QSize size) : QObject(frame), size_(size) {}
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::WindowStateChange) {
            auto* w = static_cast<QWidget*>(watched);
            if (w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) {
                // Runs after the current state change has been handled instead of changing the
                // state again in the middle of it. The timer is tied to w, so nothing runs if the
                // window is destroyed first. The size is copied, so the filter itself is not
                // needed.
                QTimer::singleShot(0, w, [w, s = size_] {
                    // This causes another state change event, but with both flags cleared the test
                    // above fails and the cycle ends.
                    w->setWindowState(w->windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
                    w->setFixedSize(s);
                });
            }
        }
        return false;
    }

private:
    QSize size_;
};

} // namespace

void keepDesignedSize(QWidget* window)
{
    // The window registry applies it again once the window has its MDI frame.
    window->setProperty("quillonDesignedSize", true);
    // Whatever size the window has at this moment becomes the fixed one, so it must be resized to
    // its design before the call.
    const QSize designed = window->size();
    window->setFixedSize(designed);
    QWidget* frame = window;
    // Without an MDI frame around it, only the window itself is fixed and the steps below are
    // skipped.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        frame = sub;
    if (frame != window) {
        frame->setWindowFlags((frame->windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                               Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                               Qt::WindowMinimizeButtonHint) &
                              ~Qt::WindowMaximizeButtonHint);
        // Flags and style decide the title bar and border, so both are settled before the margins
        // are read.
        frame->ensurePolished();
        // The frame must hold the window plus its margins. A 400 by 300 window with margins of 4
        // left, right and below and 26 above needs 408 by 330. A frame that is already larger
        // keeps its size.
        const QSize outer = frame->size().expandedTo(designed.grownBy(frame->contentsMargins()));
        frame->setFixedSize(outer);
        frame->installEventFilter(new DesignedSize(frame, outer));
    }
}

} // namespace q::kit
