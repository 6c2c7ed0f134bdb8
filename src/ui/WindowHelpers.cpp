#include "ui/WindowHelpers.h"

#include <QCoreApplication>
#include <QListWidget>
#include <QTreeWidget>

#include "ui/FlexGrid.h"
#include "ui/KeyedTree.h"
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

// Measures the texts of a column to find the widest one. Shaping every text is slow on large
// grids, so a text is measured exactly only when an estimate from its characters' advances
// (kept per character) says that it may be the widest so far.
const QString kNoText;

class ColumnMeasurer
{
public:
    explicit ColumnMeasurer(const QFontMetrics& fm) : fm_(fm), fmF_(fm) { numberAdvances_.fill(-1); }

    // Pixel width of the widest text of the column.
    int widest(const FlexGrid* grid, int col)
    {
        int best = 0;
        const int rows = grid->rows();
        const FlexGridModel* model = grid->flexModel();
        // A text met again in the column is no wider than when it was first met: a list of
        // thousands of rows repeats its names and categories on most of them.
        QSet<QString> met;
        QString shown, shownBefore; // texts of cells that show their model's, read by value
        const QString* previous = nullptr;
        for (int r = 0; r < rows; ++r) {
            // A cell's own text is read where it is kept, not copied out for each row.
            const FlexGridModel::Cell* cell = model->cellAt(r, col);
            const QString* text = &shown;
            if ((cell && (cell->flags & 16)) || !model->source)
                text = cell ? &cell->text : &kNoText;
            else
                shown = model->text(r, col);
            // Sorted lists repeat a text on the rows that follow: no need to look it up again.
            if (text->isEmpty() || (previous && *text == *previous))
                continue;
            if (text == &shown) {
                shownBefore = shown;
                text = previous = &shownBefore;
            } else {
                previous = text;
            }
            if (isNumberText(*text)) {
                best = std::max(best, numberWidth(*text));
                continue;
            }
            // A text the estimate rules out is ruled out again whenever it is met.
            const int guess = estimate(*text);
            if (guess >= 0 && guess + guess / 5 + 4 < best)
                continue;
            if (met.contains(*text))
                continue;
            met.insert(*text);
            best = std::max(best, exact(*text));
        }
        return best;
    }

private:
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
            if (ch.isSurrogate() || ch.isMark() || ch == QLatin1Char('\n') || ch == QLatin1Char('\r'))
                return -1;
            int& a = advances_[ch.unicode()];
            if (a < 0)
                a = fm_.horizontalAdvance(ch);
            sum += a;
        }
        return sum;
    }

    // A text of several lines is as wide as its widest line.
    int exact(const QString& text) const
    {
        if (!text.contains(QLatin1Char('\n')))
            return fm_.horizontalAdvance(text);
        int px = 0;
        for (QString line : text.split(QLatin1Char('\n'))) {
            if (line.endsWith(QLatin1Char('\r')))
                line.chop(1);
            px = std::max(px, fm_.horizontalAdvance(line));
        }
        return px;
    }

    const QFontMetrics& fm_;
    QFontMetricsF fmF_;
    std::array<qreal, 128> numberAdvances_;
    std::vector<int> advances_ = std::vector<int>(0x10000, -1); // per UTF-16 unit, measured when first met
};

int fittedWidth(const FlexGrid* grid, int col, ColumnMeasurer& m)
{
    if (grid->fixedAlignment(col) == flexAlignGeneral || grid->rows() == 0)
        return 0;
    return pxToTwips(m.widest(grid, col)) + kColumnFitMarginTwips;
}

} // namespace

int FittedColumnWidth(const FlexGrid* grid, int col, const QFontMetrics& fm)
{
    ColumnMeasurer m(fm);
    return fittedWidth(grid, col, m);
}

void AutoFitColumns(FlexGrid* grid, const QFontMetrics& fm)
{
    ColumnMeasurer m(fm);
    const int cols = grid->cols();
    for (int c = 0; c < cols; ++c) {
        const int w = fittedWidth(grid, c, m);
        if (w != 0)
            grid->setColWidth(c, w);
    }
}

void AutoFitColumns(FlexGrid* grid, QWidget* measuring)
{
    AutoFitColumns(grid, measuring ? measuring->fontMetrics() : grid->fontMetrics());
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
