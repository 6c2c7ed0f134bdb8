#include "ui/WindowHelpers.h"

#include <QCoreApplication>
#include <QListWidget>
#include <QTreeWidget>

#include "ui/FlexGrid.h"
#include "ui/KeyedTree.h"
#include "ui/TextWidths.h"
#include "ui/Twips.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QSet>
#include <QSignalBlocker>
#include <QTextEdit>
#include <QWheelEvent>
#include <array>
#include <cmath>
#include <numeric>

namespace q {

// ---------------------------------------------------------------- centring

void CenterInMdi(QWidget* child)
{
    if (!child)
        return;
    QWidget* w = child;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(child->parentWidget()))
        w = sub;
    QRect area;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w); sub && sub->mdiArea()) {
        area = QRect(QPoint(0, 0), sub->mdiArea()->viewport()->size());
    } else if (!w->isWindow() && w->parentWidget()) {
        area = QRect(QPoint(0, 0), w->parentWidget()->size());
    } else {
        QScreen* s = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
        if (!s)
            return;
        area = s->availableGeometry();
    }
    const QSize size = w->isWindow() ? w->frameGeometry().size() : w->size();
    w->move(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2);
}

// ---------------------------------------------------------------- column fitting

namespace {

// Measures the texts of columns to find the widest of each. Shaping every text is slow on large
// grids, so a text is measured exactly only when an estimate from its characters' advances
// (kept per character) says that it may be the widest so far; with the measuring font known, a
// text measured by an earlier fitting or paint in that font is looked up (textWidth). The rows
// are read once, each row's cells side by side as the grid keeps them, however many columns
// are measured.
const QString kNoText;

class ColumnMeasurer
{
public:
    ColumnMeasurer(const QFontMetrics& fm, const QFont* font) : fm_(fm), fmF_(fm), font_(font)
    {
        numberAdvances_.fill(-1);
    }

    // Pixel width of the widest text of each of the columns, in their order.
    std::vector<int> widest(const FlexGrid* grid, const std::vector<int>& cols)
    {
        std::vector<Column> measured(cols.size());
        const int rows = grid->rows();
        const FlexGridModel* model = grid->flexModel();
        for (int r = 0; r < rows; ++r)
            for (size_t i = 0; i < cols.size(); ++i) {
                Column& m = measured[i];
                const int col = cols[i];
                // A cell's own text is read where it is kept, not copied out for each row.
                const FlexGridModel::Cell* cell = model->cellAt(r, col);
                const QString* text = &m.shown;
                if ((cell && (cell->flags & 16)) || !model->source)
                    text = cell ? &cell->text : &kNoText;
                else
                    m.shown = model->text(r, col);
                consider(m, text);
            }
        std::vector<int> px;
        px.reserve(cols.size());
        for (const Column& m : measured)
            px.push_back(m.best);
        return px;
    }

private:
    // What is known of one column so far.
    struct Column
    {
        int best = 0;
        // A text met again in the column is no wider than when it was first met: a list of
        // thousands of rows repeats its names and categories on most of them.
        QSet<QString> met;
        QString shown, shownBefore; // texts of cells that show their model's, read by value
        const QString* previous = nullptr;
    };

    void consider(Column& m, const QString* text)
    {
        // Sorted lists repeat a text on the rows that follow: no need to look it up again. A
        // list read from the database shares one copy of a repeated text among its rows.
        if (text->isEmpty() || (m.previous && text->size() == m.previous->size() &&
                                (text->constData() == m.previous->constData() || *text == *m.previous)))
            return;
        if (text == &m.shown) {
            m.shownBefore = m.shown;
            text = m.previous = &m.shownBefore;
        } else {
            m.previous = text;
        }
        if (isNumberText(*text)) {
            m.best = std::max(m.best, numberWidth(*text));
            return;
        }
        // A text the estimate rules out is ruled out again whenever it is met.
        const int guess = estimate(*text);
        if (guess >= 0 && guess + guess / 5 + 4 < m.best)
            return;
        if (m.met.contains(*text))
            return;
        m.met.insert(*text);
        m.best = std::max(m.best, exact(*text));
    }

    // Numbers, dates and times: characters that are laid out one after the other without
    // shaping, so the sum of their advances (rounded up) is the text's width.
    static bool isNumberText(const QString& text)
    {
        for (const QChar ch : text) {
            const char16_t u = ch.unicode();
            if (!((u >= '0' && u <= '9') || u == '.' || u == '-' || u == ',' || u == ':' || u == '/' ||
                  u == '+' || u == '%' || u == ' '))
                return false;
        }
        return true;
    }

    int numberWidth(const QString& text)
    {
        qreal sum = 0;
        for (const QChar ch : text) {
            qreal& a = numberAdvances_[ch.unicode() & 0x7F];
            if (a < 0)
                a = fmF_.horizontalAdvance(ch);
            sum += a;
        }
        return static_cast<int>(std::ceil(sum - 1e-6));
    }

    // Sum of the characters' advances, or -1 for texts an estimate does not suit.
    int estimate(const QString& text)
    {
        int sum = 0;
        for (const QChar ch : text) {
            int& a = advances_[ch.unicode()];
            if (a == kUnknown)
                a = unsuited(ch) ? kUnsuited : fm_.horizontalAdvance(ch);
            if (a == kUnsuited)
                return -1;
            sum += a;
        }
        return sum;
    }

    // Characters whose advance says nothing of the width of a text that holds them.
    static bool unsuited(QChar ch)
    {
        return ch.isSurrogate() || ch.isMark() || ch == QLatin1Char('\n') || ch == QLatin1Char('\r');
    }

    int lineWidth(const QString& line) const
    {
        return font_ ? textWidth(*font_, fm_, line) : fm_.horizontalAdvance(line);
    }

    // A text of several lines is as wide as its widest line.
    int exact(const QString& text) const
    {
        if (!text.contains(QLatin1Char('\n')))
            return lineWidth(text);
        int px = 0;
        for (QString line : text.split(QLatin1Char('\n'))) {
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
            px = std::max(px, lineWidth(line));
        }
        return px;
    }

    const QFontMetrics& fm_;
    QFontMetricsF fmF_;
    const QFont* font_; // the font fm_ measures in, when known
    std::array<qreal, 128> numberAdvances_;
    // Per UTF-16 unit, measured (or found unsuited) when first met.
    static constexpr int kUnknown = -1, kUnsuited = -2;
    std::vector<int> advances_ = std::vector<int>(0x10000, kUnknown);
};

// The fitted widths in twips of the columns, 0 for one that is not fitted (see
// FittedColumnWidth).
std::vector<int> fittedWidths(const FlexGrid* grid, const std::vector<int>& cols, const QFontMetrics& fm,
                              const QFont* font)
{
    std::vector<int> twips(cols.size(), 0);
    if (grid->rows() == 0)
        return twips;
    std::vector<int> fitted; // the columns measured, and where each goes in twips
    std::vector<size_t> at;
    for (size_t i = 0; i < cols.size(); ++i)
        if (grid->fixedAlignment(cols[i]) != flexAlignGeneral) {
            fitted.push_back(cols[i]);
            at.push_back(i);
        }
    const std::vector<int> px = ColumnMeasurer(fm, font).widest(grid, fitted);
    for (size_t k = 0; k < fitted.size(); ++k)
        twips[at[k]] = pxToTwips(px[k]) + kColumnFitMarginTwips;
    return twips;
}

void fitColumns(FlexGrid* grid, const QFontMetrics& fm, const QFont* font)
{
    std::vector<int> cols(static_cast<size_t>(grid->cols()));
    std::iota(cols.begin(), cols.end(), 0);
    const std::vector<int> twips = fittedWidths(grid, cols, fm, font);
    for (size_t c = 0; c < cols.size(); ++c)
        if (twips[c] != 0)
            grid->setColWidth(static_cast<int>(c), twips[c]);
}

} // namespace

int FittedColumnWidth(const FlexGrid* grid, int col, const QFontMetrics& fm)
{
    return fittedWidths(grid, {col}, fm, nullptr).front();
}

void AutoFitColumns(FlexGrid* grid, const QFontMetrics& fm)
{
    fitColumns(grid, fm, nullptr);
}

void AutoFitColumns(FlexGrid* grid, QWidget* measuring)
{
    const QWidget* w = measuring ? measuring : grid;
    fitColumns(grid, w->fontMetrics(), &w->font());
}

// ---------------------------------------------------------------- painting a row

void PaintGridRow(int& row, FlexGrid* grid)
{
    const int cols = grid->cols();
    if (cols > 1)
        grid->setRow(row); // throws for a row out of range, before anything is painted
    const bool updates = grid->updatesEnabled();
    grid->setUpdatesEnabled(false);
    for (int c = 1; c < cols; ++c) {
        grid->setCol(c);
        grid->setCellBackColor(row, c, kPaintedRowBackColor);
        grid->setCellForeColor(row, c, kPaintedRowForeColor);
    }
    grid->setUpdatesEnabled(updates);
}

// ---------------------------------------------------------------- focus colouring

void HighlightFocused(QWidget* control)
{
    if (!control)
        return;
    QPalette p = control->palette();
    p.setColor(QPalette::Base, kFocusBackColor);
    control->setPalette(p);
    if (auto* e = qobject_cast<QLineEdit*>(control))
        e->selectAll();
    else if (auto* t = qobject_cast<QTextEdit*>(control))
        t->selectAll();
    else if (auto* pt = qobject_cast<QPlainTextEdit*>(control))
        pt->selectAll();
}

void ClearFocusHighlight(QWidget* control)
{
    if (!control)
        return;
    QPalette p = control->palette();
    p.setColor(QPalette::Base, QApplication::palette(control).color(QPalette::Base));
    control->setPalette(p);
}

// ---------------------------------------------------------------- tree placeholders

QString LoadingChildText()
{
    return QStringLiteral("正在读入...");
}

QString LoadingChildTag()
{
    return QStringLiteral("null");
}

QString LoadingChildKey(const KeyedTree* tree, const QTreeWidgetItem* node)
{
    return QStringLiteral("null ") + tree->keyOf(node) + QString::number(tree->nodeIndex(node));
}

QString AddLoadingChild(KeyedTree* tree, QTreeWidgetItem* node)
{
    if (!tree || !node)
        return QStringLiteral("无效的节点");
    const QString key = tree->keyOf(node);
    if (key.isEmpty() || tree->node(key) != node)
        return QStringLiteral("节点不在树中");
    const QString childKey = LoadingChildKey(tree, node);
    tree->removeNode(childKey);
    QTreeWidgetItem* child = tree->addNode(key, childKey, LoadingChildText());
    if (!child)
        return QStringLiteral("无法添加节点");
    tree->setTag(child, LoadingChildTag());
    node->setExpanded(false);
    return {};
}

bool HasLoadingChild(KeyedTree* tree, QTreeWidgetItem* node, int action)
{
    if (!tree || !node)
        return false;
    QTreeWidgetItem* found = nullptr;
    for (int k = 0; k < node->childCount(); ++k) {
        QTreeWidgetItem* c = node->child(k);
        if (tree->tagOf(c) == LoadingChildTag()) {
            found = c;
            break;
        }
    }
    if (!found)
        return false;
    if (action == 1) {
        const QString key = tree->keyOf(found);
        if (!key.isEmpty() && tree->node(key) == found)
            tree->removeNode(key);
        else
            delete found;
    } else if (action == 2) {
        for (QTreeWidgetItem* p = found->parent(); p; p = p->parent())
            p->setExpanded(true);
        tree->scrollToItem(found);
    }
    return true;
}

// ---------------------------------------------------------------- mouse wheel

namespace {

QPointer<FlexGrid> g_wheelGrid;
QPointer<QWidget> g_hooked;

class WheelHook : public QObject
{
public:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::Wheel)
            return false;
        auto* we = static_cast<QWheelEvent*>(e);
        const QPoint d = we->angleDelta();
        if (d.y() == 0 && d.x() != 0)
            return false; // a sideways wheel is not the wheel the hook is for
        if (g_wheelGrid)
            g_wheelGrid->wheelScroll(d.y());
        we->accept();
        return true;
    }
};

WheelHook* hook()
{
    static WheelHook* h = new WheelHook; // lives as long as the program
    return h;
}

QWidget* wheelTarget(QWidget* control)
{
    if (auto* area = qobject_cast<QAbstractScrollArea*>(control))
        return area->viewport();
    return nullptr;
}

void detach(QWidget* control)
{
    if (!control)
        return;
    control->removeEventFilter(hook());
    if (QWidget* v = wheelTarget(control))
        v->removeEventFilter(hook());
}

} // namespace

void HookMouseWheel(QWidget* control)
{
    if (!control || g_hooked == control)
        return;
    detach(g_hooked);
    control->installEventFilter(hook());
    if (QWidget* v = wheelTarget(control))
        v->installEventFilter(hook());
    g_hooked = control;
}

void UnhookMouseWheel(QWidget* control)
{
    if (!control || g_hooked != control)
        return;
    detach(control);
    g_hooked = nullptr;
}

QWidget* HookedWheelControl()
{
    return g_hooked;
}

void setWheelGrid(FlexGrid* grid)
{
    g_wheelGrid = grid;
}

FlexGrid* WheelGrid()
{
    return g_wheelGrid;
}

void WheelScrollGrid(FlexGrid* grid, int delta)
{
    if (grid)
        grid->wheelScroll(delta);
}

namespace {

// Runs the list's own key handling first, then reports an entry the keys moved to.
class ListKeyChoice : public QObject
{
public:
    ListKeyChoice(QListWidget* list, std::function<void(QListWidgetItem*)> f)
        : QObject(list), list_(list), f_(std::move(f))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched != list_ || e->type() != QEvent::KeyPress || busy_)
            return false;
        QListWidgetItem* before = list_->currentItem();
        busy_ = true;
        QCoreApplication::sendEvent(list_, e);
        busy_ = false;
        QListWidgetItem* after = list_->currentItem();
        if (after && after != before)
            f_(after);
        return true;
    }

private:
    QListWidget* list_;
    std::function<void(QListWidgetItem*)> f_;
    bool busy_ = false;
};

} // namespace

void connectListChoice(QListWidget* list, const std::function<void(QListWidgetItem*)>& onChoose)
{
    QObject::connect(list, &QListWidget::itemClicked, list, onChoose);
    list->installEventFilter(new ListKeyChoice(list, onChoose));
}

QList<QTreeWidgetItem*> allNodes(QTreeWidget* tree)
{
    QList<QTreeWidgetItem*> out;
    std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* it) {
        out << it;
        for (int i = 0; i < it->childCount(); ++i)
            walk(it->child(i));
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        walk(tree->topLevelItem(i));
    return out;
}

// ---------------------------------------------------------------- check lists and trees

void fillCheckList(QListWidget* list, const QList<std::pair<QString, QString>>& textAndCode)
{
    list->clear();
    for (const auto& [text, code] : textAndCode) {
        auto* item = new QListWidgetItem(text, list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
        item->setData(Qt::UserRole, code);
    }
}

QStringList selectedTexts(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected())
            out << list->item(i)->text();
    return out;
}

void selectAll(QListWidget* list, bool on)
{
    const QSignalBlocker quiet(list);
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setSelected(on);
}

void tickAll(QListWidget* list, bool on)
{
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

namespace {

// Runs the walk over tree's nodes with its signals held when asked, and then repaints it once.
template <class Walk> void walkTicks(QTreeWidget* tree, TickSignals signals, Walk walk)
{
    if (!tree || signals == TickSignals::Sent) {
        walk();
        return;
    }
    {
        const QSignalBlocker quiet(tree);
        walk();
    }
    tree->viewport()->update();
}

} // namespace

void tickAll(QTreeWidget* tree, bool on, TickSignals signals)
{
    walkTicks(tree, signals, [&] {
        for (QTreeWidgetItem* it : allNodes(tree))
            it->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    });
}

void tickDescendants(QTreeWidgetItem* node, TickReach reach, TickSignals signals)
{
    // The state is read once: a tree that ties a node's state to its children's must not
    // change what the rest of the walk gives.
    const Qt::CheckState state = node->checkState(0);
    const std::function<void(QTreeWidgetItem*)> down = [&](QTreeWidgetItem* it) {
        for (int i = 0; i < it->childCount(); ++i) {
            it->child(i)->setCheckState(0, state);
            if (reach == TickReach::AllBelow)
                down(it->child(i));
        }
    };
    walkTicks(node->treeWidget(), signals, [&] { down(node); });
}

} // namespace q
