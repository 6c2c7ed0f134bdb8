/*
 * Ties a list or grid of rows to its add, save and delete buttons and leaves every read and write
 * to the window's rules. A View hides which widget holds the rows, so the handlers work with row
 * ids and zero-based indexes. Two values steer the rest: adding_ makes save add instead of change,
 * and shown_ is the id whose values the boxes hold. A handler calls a rule, shows its refusal if
 * there is one, and otherwise refills or patches the view and then settles mode, shown row and
 * buttons.
 */
#include "ui/ListEditor.h"

#include "core/RowCheck.h"
#include "ui/FlexGrid.h"
#include "ui/Guard.h"
#include "ui/WindowHelpers.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>
#include <optional>

namespace q {

// Where the rows are shown: a list of "code name" lines or a grid with a column per text.
class ListEditor::View
{
public:
    // Needed because view_ deletes the list or grid version through this base.
    virtual ~View() = default;
    // Replaces all rows. The list version ends with nothing chosen; the grid version clears no
    // choice, so refill and clearList reset shown_ themselves.
    virtual void fill(const std::vector<ListRow>& rows) = 0;
    // Adds row at the end and chooses it.
    virtual void append(const ListRow& row) = 0;
    // Counts the editor's rows only, without a grid's fixed rows.
    virtual int count() const = 0;
    // Writes row over the one at index (its key and texts).
    virtual void rewrite(int index, const ListRow& row) = 0;
    // Takes the row at index out; the current row is left where the view puts it.
    virtual void removeAt(int index) = 0;
    // The place of row id, -1 when no row has it.
    virtual int indexOf(const QVariant& id) const = 0;
    // The index is zero-based from the first row after any fixed ones, and the caller keeps it in
    // range.
    virtual void chooseAt(int index) = 0;
    // The id of the row chosen in the view, null when none is.
    virtual QVariant chosen() const = 0;
    // Chooses the row of id; false when no row has it.
    virtual bool choose(const QVariant& id) = 0;
    virtual bool chooseFirst() = 0;
    virtual void chooseNone() = 0;
};

// Each item carries its id in Qt::UserRole. The list has no heading rows, so an index here is the
// list's own row number.
class ListEditor::ListView : public ListEditor::View
{
public:
    explicit ListView(QListWidget* list) : list_(list) {}
    void fill(const std::vector<ListRow>& rows) override
    {
        list_->clear();
        for (const ListRow& r : rows) {
            // Passing list_ as the parent appends the item and gives the list ownership of it.
            // Texts "01" and "Food" show as "01 Food".
            auto* item = new QListWidgetItem(r.texts.join(QLatin1Char(' ')), list_);
            item->setData(Qt::UserRole, r.id); // the key itself, never read back from the text
        }
        chooseNone();
    }
    void append(const ListRow& r) override
    {
        auto* item = new QListWidgetItem(r.texts.join(QLatin1Char(' ')), list_);
        item->setData(Qt::UserRole, r.id);
        list_->setCurrentItem(item);
    }
    int count() const override { return list_->count(); }
    void rewrite(int index, const ListRow& r) override
    {
        QListWidgetItem* item = list_->item(index);
        item->setText(r.texts.join(QLatin1Char(' ')));
        item->setData(Qt::UserRole, r.id);
    }
    // takeItem hands the item's ownership to the caller, so it has to be deleted here.
    void removeAt(int index) override { delete list_->takeItem(index); }
    int indexOf(const QVariant& id) const override
    {
        for (int i = 0; i < list_->count(); ++i)
            if (list_->item(i)->data(Qt::UserRole) == id)
                return i;
        return -1;
    }
    void chooseAt(int index) override { list_->setCurrentRow(index); }
    QVariant chosen() const override
    {
        const QListWidgetItem* item = list_->currentItem();
        // Qt keeps the current item and the selection apart, so an item can be current without
        // being selected. That counts as nothing chosen.
        return item && item->isSelected() ? item->data(Qt::UserRole) : QVariant();
    }
    bool choose(const QVariant& id) override
    {
        const int i = indexOf(id);
        if (i >= 0)
            list_->setCurrentRow(i);
        return i >= 0;
    }
    bool chooseFirst() override
    {
        if (list_->count() == 0)
            return false;
        list_->setCurrentRow(0);
        return true;
    }
    void chooseNone() override
    {
        // Clears both the current row and the selection, since either can outlast the other.
        list_->setCurrentRow(-1);
        list_->clearSelection();
    }

private:
    QListWidget* list_;
};

// ids_ runs parallel to the body rows: entry i belongs to grid row fixedRows() + i, so with one
// fixed row entry 2 is grid row 3. Whatever adds, removes or replaces a row must change both
// together.
class ListEditor::GridView : public ListEditor::View
{
public:
    GridView(FlexGrid* grid, bool numbered) : grid_(grid), numbered_(numbered) {}
    void fill(const std::vector<ListRow>& rows) override
    {
        const int first = grid_->fixedRows();
        ids_.clear();
        grid_->setRedraw(false);
        grid_->setRows(first);
        grid_->setRows(first + static_cast<int>(rows.size()));
        for (const ListRow& row : rows) {
            // The id goes in before the texts because count() is the size of ids_: only then is
            // count() - 1 this row's index.
            ids_.push_back(row.id);
            put(count() - 1, row);
        }
        grid_->setRedraw(true);
    }
    void append(const ListRow& row) override
    {
        // Sized from the ids, before the new one is pushed. With one fixed row and two ids the
        // grid gets 4 rows, and the new row is grid row 3.
        grid_->setRows(grid_->fixedRows() + count() + 1);
        ids_.push_back(row.id);
        put(count() - 1, row);
        grid_->setRow(grid_->rows() - 1);
    }
    int count() const override { return static_cast<int>(ids_.size()); }
    void rewrite(int index, const ListRow& row) override
    {
        ids_[static_cast<size_t>(index)] = row.id;
        put(index, row);
    }
    void removeAt(int index) override
    {
        // Erased first, so that the empty test and count() below already describe the rows that
        // remain.
        ids_.erase(ids_.begin() + index);
        const int first = grid_->fixedRows();
        // The grid keeps at least one body row: the last one goes by cutting the grid back.
        if (ids_.empty())
            grid_->setRows(first);
        else
            grid_->removeItem(first + index);
        // The rows below moved up but still carry their old numbers: taking out the second of
        // three leaves 1 and 3, rewritten here as 1 and 2.
        if (numbered_)
            for (int i = 0; i < count(); ++i)
                grid_->setTextMatrix(first + i, 0, QString::number(i + 1));
    }
    int indexOf(const QVariant& id) const override
    {
        for (size_t i = 0; i < ids_.size(); ++i)
            if (ids_[i] == id)
                return static_cast<int>(i);
        return -1;
    }
    void chooseAt(int index) override { grid_->setRow(grid_->fixedRows() + index); }
    QVariant chosen() const override
    {
        // A fixed row gives a negative index, and a row without an id lies past the end of ids_.
        // Both count as nothing chosen.
        const int i = grid_->row() - grid_->fixedRows();
        return i >= 0 && i < static_cast<int>(ids_.size()) ? ids_[static_cast<size_t>(i)] : QVariant();
    }
    bool choose(const QVariant& id) override
    {
        const int i = indexOf(id);
        if (i >= 0)
            chooseAt(i);
        return i >= 0;
    }
    bool chooseFirst() override
    {
        if (ids_.empty())
            return false;
        grid_->setRow(grid_->fixedRows());
        return true;
    }
    // Nothing to undo here: a grid's current row is never "none", so the editor expresses that
    // state through shown_ alone.
    void chooseNone() override {}

private:
    // Writes row into body row index.
    void put(int index, const ListRow& row)
    {
        const int r = grid_->fixedRows() + index;
        // The number column shifts the texts by one: two texts go to columns 1 and 2 when
        // numbered, otherwise to 0 and 1.
        int c = 0;
        if (numbered_)
            grid_->setTextMatrix(r, c++, QString::number(index + 1));
        for (const QString& t : row.texts)
            grid_->setTextMatrix(r, c++, t);
        // A numeric key also goes into the row's data, where the grid keeps ids.
        bool numeric = false;
        // The conversion also accepts digits held as text, so "007" is stored as 7 and "A1" as 0.
        // Lookups compare the full key in ids_, not this number.
        const qint64 n = row.id.toLongLong(&numeric);
        grid_->setRowData(r, numeric ? n : 0);
    }

    FlexGrid* grid_;
    bool numbered_;
    std::vector<QVariant> ids_; // per body row
};

// Delegates first, so that window_ and view_ are set before the choice handler is connected.
ListEditor::ListEditor(QWidget* window, QListWidget* list, Buttons buttons, Rules rules, Options options)
    : ListEditor(window, new ListView(list), buttons, std::move(rules), std::move(options))
{
    connectListChoice(list, [this](QListWidgetItem*) { guard(window_, [this] { showChosen(); }); });
}

// options.numbered may be read before or after options is moved from. Either order works, because
// moving leaves a bool unchanged.
ListEditor::ListEditor(QWidget* window, FlexGrid* grid, Buttons buttons, Rules rules, Options options)
    : ListEditor(window, new GridView(grid, options.numbered), buttons, std::move(rules), std::move(options))
{
    on(grid, &FlexGrid::cellClicked, window_, [this, grid](int r, int) {
        // Clicks on fixed rows or below the last listed row are ignored: with one fixed row and
        // three ids only grid rows 1 to 3 pass.
        if (r < grid->fixedRows() || r >= grid->fixedRows() + view_->count())
            return;
        view_->chooseAt(r - grid->fixedRows()); // the clicked row, also when the signal came alone
        showChosen();
    });
}

// The common constructor takes ownership of view, and the window, as QObject parent, deletes the
// editor.
ListEditor::ListEditor(QWidget* window, View* view, Buttons buttons, Rules rules, Options options)
    : QObject(window), window_(window), view_(view), buttons_(buttons), rules_(std::move(rules)),
      options_(std::move(options))
{
    if (buttons_.add) {
        buttons_.add->setText(options_.addCaption);
        on(buttons_.add, &QPushButton::clicked, window_, [this] { addClicked(); });
    }
    if (buttons_.save)
        on(buttons_.save, &QPushButton::clicked, window_, [this] { saveClicked(); });
    if (buttons_.remove)
        on(buttons_.remove, &QPushButton::clicked, window_, [this] { removeClicked(); });
    if (buttons_.addCheck) {
        // The mode starts as the box stands, so a window may open in add mode.
        adding_ = buttons_.addCheck->isChecked();
        // The user's choice of mode; the boxes keep what they hold. (setAdding checks it too:
        // the second call finds the box as it is and emits nothing.)
        QObject::connect(buttons_.addCheck, &QCheckBox::toggled, this, [this](bool checked) {
            if (checked != adding_)
                setAdding(checked);
        });
    }
    updateButtons();
}

// Defined here because unique_ptr needs the complete View type to delete it, and the header only
// declares that class.
ListEditor::~ListEditor() = default;

// Applies the current mode at once, without moving the focus. The box must not be null.
void ListEditor::setKeyBox(QWidget* box)
{
    keyBox_ = box;
    keyBox_->setEnabled(adding_);
}

void ListEditor::say(const QString& text)
{
    if (options_.say)
        return options_.say(text);
    Messages::show(text, MsgButtons::Ok, options_.refusalIcon, options_.title);
}

void ListEditor::updateButtons()
{
    // Written first, so when manageButtons is on as well, its stricter rule below has the last
    // word on the delete button.
    if (options_.removeOffWhileAdding && buttons_.remove)
        buttons_.remove->setEnabled(!adding_);
    if (!options_.manageButtons)
        return;
    if (buttons_.save)
        buttons_.save->setEnabled(adding_ || shown_.isValid());
    if (buttons_.remove)
        buttons_.remove->setEnabled(!adding_ && shown_.isValid());
}

void ListEditor::setAdding(bool on)
{
    // Set before the check box changes: its toggled handler compares against adding_ and would
    // otherwise call back into this method.
    adding_ = on;
    if (buttons_.add)
        buttons_.add->setText(on ? options_.cancelCaption : options_.addCaption);
    if (buttons_.addCheck)
        buttons_.addCheck->setChecked(on);
    if (keyBox_) {
        keyBox_->setEnabled(on);
        if (on)
            keyBox_->setFocus();
    }
    updateButtons();
}

// Leaves shown_ alone; reloadShowing, added and removed come here only after it was reset.
void ListEditor::leaveAddMode()
{
    setAdding(false);
    if (rules_.clear)
        rules_.clear();
}

void ListEditor::reload()
{
    // The mode is left before the refill, because refill may turn it on again when
    // addWhenFilledEmpty is set and no rows are found.
    if (adding_)
        setAdding(false);
    refill();
}

void ListEditor::refill()
{
    shown_ = QVariant();
    view_->fill(rules_.rows());
    if (rules_.filled)
        rules_.filled();
    if (options_.addWhenFilledEmpty && view_->count() == 0 && !adding_)
        setAdding(true);
    updateButtons();
}

// Unlike refill, this runs no filled rule and does not enter add mode for the empty list.
void ListEditor::clearList()
{
    shown_ = QVariant();
    view_->fill({});
    updateButtons();
}

// startNew comes after clear so that what it puts into the boxes is not wiped. shown_ stays as it
// was, which OnCancel::Keep relies on.
void ListEditor::startAdding()
{
    setAdding(true);
    if (rules_.clear)
        rules_.clear();
    if (rules_.startNew)
        rules_.startNew();
}

void ListEditor::showRow(const QVariant& id)
{
    // Settled before setAdding, whose updateButtons reads it. When the row is gone nothing is
    // shown, yet add mode still ends.
    shown_ = rules_.show(id) ? id : QVariant();
    // Choosing a row ends add mode: the boxes now hold that row.
    setAdding(false);
}

void ListEditor::reloadShowing(const QVariant& id)
{
    // Also resets shown_, so if the row is gone no stale id remains.
    reload();
    if (view_->choose(id))
        showRow(id);
    else
        leaveAddMode();
}

void ListEditor::showChosen()
{
    const QVariant id = view_->chosen();
    if (id.isValid())
        showRow(id);
}

void ListEditor::addClicked()
{
    if (rules_.ready && !rules_.ready())
        return;
    if (!adding_)
        return startAdding();
    // Returns before shown_ is reset below, so the earlier row stays the shown one.
    if (options_.onCancel == Options::OnCancel::Keep)
        return setAdding(false);
    if (options_.onCancel == Options::OnCancel::ChosenOrStay) {
        showChosen(); // leaves add mode when a row is chosen
        return;
    }
    setAdding(false);
    // Starts from no row shown; the cases below that find a row set it again through showRow.
    shown_ = QVariant();
    updateButtons();
    switch (options_.onCancel) {
    case Options::OnCancel::Nothing:
        view_->chooseNone();
        break;
    case Options::OnCancel::First:
        if (view_->chooseFirst())
            showChosen();
        break;
    // ChosenOrStay and Keep have returned above; they are listed so that the switch names every
    // value.
    case Options::OnCancel::Chosen:
    case Options::OnCancel::ChosenOrStay:
    case Options::OnCancel::Keep:
        showChosen();
        break;
    }
}

// Recognises the stale-row check by comparing the refusal text with its two messages. The result
// is true even when the user declines the reload, so the caller just stops.
bool ListEditor::staleRefused(const QString& refusal, const QVariant& id)
{
    if (refusal != kRowChangedByOtherUser && refusal != kRowDeletedByOtherUser)
        return false;
    Messages::show(refusal, MsgButtons::Ok, options_.staleIcon, options_.title);
    if (Messages::ask(kReloadQuestion, options_.title))
        reloadShowing(id);
    return true;
}

void ListEditor::saveClicked()
{
    if (rules_.ready && !rules_.ready())
        return;
    if (adding_) {
        const ListSave saved = rules_.add();
        if (!saved.refusal.isEmpty())
            return say(saved.refusal);
        return added(saved.id);
    }
    // The row chosen in the list, however it was chosen (or the row shown); its stamp is the window's.
    const QVariant id = options_.actOnShown ? shown_ : view_->chosen();
    const ListSave saved = rules_.change(id);
    // Must come before the plain refusal test, which would show the same text without offering the
    // reload.
    if (staleRefused(saved.refusal, id))
        return;
    if (!saved.refusal.isEmpty())
        return say(saved.refusal);
    // Neither shown_ nor the mode is touched here. A row missing from the view or from the rules
    // is simply not rewritten.
    if (options_.changeInPlace && id.isValid()) {
        const int i = view_->indexOf(id);
        if (const std::optional<ListRow> row = rowNow(id); i >= 0 && row)
            view_->rewrite(i, *row);
        if (rules_.filled)
            rules_.filled();
        return;
    }
    if (options_.showAfterSave && id.isValid())
        return reloadShowing(id);
    reload();
}

std::optional<ListRow> ListEditor::rowNow(const QVariant& id)
{
    // With a row rule the result always holds a value; only the search through rows() can end with
    // none.
    if (rules_.row)
        return rules_.row(id);
    // The vector is a temporary that lives until the loop ends, so the match can be moved out
    // instead of copied.
    for (ListRow& row : rules_.rows())
        if (row.id == id)
            return std::move(row);
    return std::nullopt;
}

// Changes the view only; shown_ and the mode are left to added.
void ListEditor::append(const QVariant& id)
{
    const std::optional<ListRow> row = rowNow(id);
    if (!row)
        return;
    view_->append(*row);
    if (rules_.filled)
        rules_.filled();
}

void ListEditor::added(const QVariant& id)
{
    // Cases that break go on to the reload below the switch; the others finish on their own.
    switch (options_.afterAdd) {
    case Options::AfterAdd::Leave:
        break;
    case Options::AfterAdd::Stay:
        // refill keeps add mode, so the next save adds another row.
        return refill();
    case Options::AfterAdd::StayAppended:
        if (!id.isValid())
            return refill();
        append(id);
        shown_ = QVariant();
        return updateButtons();
    case Options::AfterAdd::Appended:
    case Options::AfterAdd::AppendedShown:
        if (!id.isValid())
            break;
        append(id);
        // This updates the buttons while shown_ still has its old value, hence the second
        // updateButtons once shown_ is set.
        setAdding(false);
        if (options_.afterAdd == Options::AfterAdd::AppendedShown) {
            shown_ = id;
            return updateButtons();
        }
        shown_ = QVariant();
        updateButtons();
        // Binds to one of the two rules without copying it. Both may be unset, so the chosen one
        // is tested before the call.
        if (const auto& clear = rules_.clearAfterAdd ? rules_.clearAfterAdd : rules_.clear)
            clear();
        return;
    }
    if (options_.showAfterSave && id.isValid())
        return reloadShowing(id);
    reload();
    if (!options_.goOnQuestion.isEmpty() && Messages::ask(options_.goOnQuestion, options_.title)) {
        // reload has ended add mode, so a Yes turns it on again. startNew is not run, which keeps
        // its choices for the next row.
        setAdding(true); // the next new row
        if (rules_.clear)
            rules_.clear();
    } else {
        leaveAddMode();
    }
}

void ListEditor::removeClicked()
{
    // Without a question rule the delete goes ahead unasked. The id passed on can be null when
    // askBeforeChoosing is set.
    const auto ask = [this](const QVariant& id) {
        return !rules_.removeQuestion ||
               Messages::ask(rules_.removeQuestion(id), options_.questionTitle, options_.questionIcon);
    };
    const QVariant id = options_.actOnShown ? shown_ : view_->chosen();
    if (options_.askBeforeChoosing && !ask(id))
        return;
    if (!id.isValid()) {
        if (!options_.noneToRemove.isEmpty())
            say(options_.noneToRemove);
        return;
    }
    // In the usual order this comes before the question, so the user is not asked about a row that
    // cannot go.
    if (rules_.checkRemove)
        if (const QString refusal = rules_.checkRemove(id); !refusal.isEmpty())
            return say(refusal);
    if (!options_.askBeforeChoosing && !ask(id))
        return;
    // Looked up while the row is still listed, since removed needs its old place after a refill
    // has dropped it.
    const int index = view_->indexOf(id);
    const QString refusal = rules_.remove(id);
    if (staleRefused(refusal, id))
        return;
    if (!refusal.isEmpty())
        return say(refusal);
    removed(index);
}

void ListEditor::removed(int index)
{
    // An index of -1 means the view did not list the row, so there is nothing to take out and the
    // list is refilled instead.
    if (options_.removeInPlace && index >= 0) {
        view_->removeAt(index);
        shown_ = QVariant();
        updateButtons();
    } else {
        refill();
    }
    if (!options_.removed.isEmpty())
        say(options_.removed);
    // Takes precedence over afterRemove, whose cases are then skipped.
    if (view_->count() == 0 && options_.addWhenEmptied)
        return startAdding();
    const auto& clear = rules_.clearAfterRemove ? rules_.clearAfterRemove : rules_.clear;
    switch (options_.afterRemove) {
    case Options::AfterRemove::Clear:
        setAdding(false);
        if (clear)
            clear();
        return;
    case Options::AfterRemove::KeepMode:
        if (clear)
            clear();
        return;
    case Options::AfterRemove::ShowNext:
        if (view_->count() == 0)
            return leaveAddMode();
        // With three rows left, deleting index 1 shows the row that moved up to 1, deleting old
        // index 3 gives 2, and -1 gives 0. The empty case returned above, because std::clamp needs
        // an upper bound no lower than 0 here.
        view_->chooseAt(std::clamp(index, 0, view_->count() - 1));
        return showChosen();
    }
}

} // namespace q
