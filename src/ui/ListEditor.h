#pragma once
// The list editor of the settings windows: a list (or grid) of rows, the boxes that show the
// row chosen in it, and the add / save / delete buttons. It owns what every such window did by
// hand: which row is shown, the add mode (the add button's caption toggles to cancel), the key
// box that only a new row may fill, which buttons a state allows, the refusals shown through
// Messages, and the question to read a row again after another user changed or deleted it.
//
// The window keeps its boxes and its rules; the editor calls back with plain values:
//
//   editor_ = new ListEditor(this, List1, {cmdAdd, cmdOk, cmdDel}, {
//       .rows = [] { ... one ListRow per category: its code and "code name" ... },
//       .show = [this](const QVariant& code) { ... read the row and its RowStamp into the boxes ... },
//       .clear = [this] { ... empty the boxes for a new row ... },
//       .add = [this] { return addCategory(Db::shared(), boxes()); },
//       .change = [this](const QVariant& code) { return changeCategory(Db::shared(), boxes(), stamp_); },
//       .remove = [this](const QVariant& code) { return deleteCategory(Db::shared(), code.toString()); },
//   }, options);   // the window's captions, title and icons, and where its habits differ
//
// Save adds in add mode, else changes the row chosen in the list; delete refuses with nothing
// chosen, asks, deletes and refills the list. A refusal is shown as it came; when it is the
// stale-row check's (core/RowCheck.h), the editor asks kReloadQuestion and on Yes refills the
// list and shows that row as it now stands.
//
// No SQL here: every read and write is the window's callback calling its rules. Handlers run
// inside the window's guard, so a database failure is reported as everywhere else.

#include "ui/Kit.h"
#include "ui/Messages.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QCheckBox;
class QListWidget;
class QPushButton;
class QWidget;

namespace q {

class FlexGrid;

// One row of a list editor: its key (a code or a number) and its texts. A list shows the texts
// joined by a blank; a grid shows one per column, after the number column when it has one.
struct ListRow
{
    QVariant id;
    QStringList texts;
};

// What an add or a change gives back: the refusal to show (empty when done) and, when the
// window knows it, the key of the row written.
struct ListSave
{
    ListSave(QString refusal = {}, QVariant id = {}) : refusal(std::move(refusal)), id(std::move(id)) {}
    QString refusal;
    QVariant id;
};

class ListEditor : public QObject
{
public:
    // The buttons; any may be absent.
    struct Buttons
    {
        QPushButton* add = nullptr;
        QPushButton* save = nullptr;
        QPushButton* remove = nullptr;
        // A check box standing for add mode instead of an add button: while it is checked save
        // adds. Only the user checks it (the boxes keep their texts); showing a row unchecks it.
        QCheckBox* addCheck = nullptr;
    };

    // The window's side. Refusals come back as the text to show, empty when done.
    struct Rules
    {
        std::function<std::vector<ListRow>()> rows; // the rows to list, in order
        // Reads row id (and the stamp a later save hands back) into the boxes; false when the
        // row is gone.
        std::function<bool(const QVariant& id)> show;
        std::function<void()> clear; // empties the boxes for a new row
        // Optional: run after clear when the add button starts a new row (not when adding goes
        // on after a stored one, which keeps such choices for the next row).
        std::function<void()> startNew;
        std::function<ListSave()> add;
        // Stores the boxes over the row chosen in the list; id is null when none is chosen (the
        // rule says what is missing).
        std::function<ListSave(const QVariant& id)> change;
        // Optional: a refusal given before the delete question is asked (the row is in use).
        std::function<QString(const QVariant& id)> checkRemove;
        std::function<QString(const QVariant& id)> removeQuestion; // "delete ...?"
        std::function<QString(const QVariant& id)> remove;
        // Optional: run after rows were put into the list (a grid widening its columns to them).
        std::function<void()> filled;
        // Optional: false while the rows have no owner to be written under (a record not stored
        // yet): add and save then do nothing.
        std::function<bool()> ready;
        // Optional: one row as it now stands, for the options that put a written row into the
        // list without reading the list again; without it the row is picked from rows().
        std::function<ListRow(const QVariant& id)> row;
        // Optional: empty the boxes after an add (AfterAdd::Appended) or after a delete, in
        // place of clear, for a window that keeps some boxes for the next row.
        std::function<void()> clearAfterAdd;
        std::function<void()> clearAfterRemove;
    };

    // What the editor says and how it behaves where the windows differ.
    struct Options
    {
        QString addCaption = QStringLiteral("新增");
        QString cancelCaption = QStringLiteral("取消");
        QString title; // of every box the editor shows ("" the program's)
        MsgIcon refusalIcon = MsgIcon::Information;
        MsgIcon staleIcon = MsgIcon::Information; // a stale-row refusal
        MsgIcon questionIcon = MsgIcon::Information;
        QString questionTitle; // of the delete question ("" the program's)
        // Optional: shows a refusal in the window's own way (instead of title and refusalIcon).
        std::function<void(const QString&)> say;
        // Said when delete is pressed with no row chosen; empty: the press does nothing.
        QString noneToRemove = QStringLiteral("请选择一条需要删除的数据！");
        QString removed;      // said after a delete; empty: nothing
        QString goOnQuestion; // asked after an add: Yes stays in add mode; empty: leave it
        // After an add: Leave add mode (goOnQuestion may keep it); Stay in it with the boxes as
        // they are, the list refilled with no row chosen; or StayAppended: stay, and the new row
        // goes to the end of the list as its chosen row (the list is not sorted again until it
        // is refilled). Without the key back from the add StayAppended refills as Stay does.
        // Appended: add mode is left and the new row goes to the end of the list as its current
        // row, none shown, the boxes emptied (clearAfterAdd, else clear); AppendedShown: the
        // same, but the new row is the one shown and the boxes keep what was typed.
        enum class AfterAdd { Leave, Stay, StayAppended, Appended, AppendedShown } afterAdd = AfterAdd::Leave;
        // After a delete the list is refilled and: Clear leaves add mode with the boxes cleared;
        // KeepMode clears the boxes and keeps the mode; ShowNext shows the row that took the
        // deleted one's place (the new last row when the last one went).
        enum class AfterRemove { Clear, KeepMode, ShowNext } afterRemove = AfterRemove::Clear;
        // A delete that leaves the list empty starts a new row (add mode, as the add button).
        bool addWhenEmptied = false;
        // A delete takes the row out of the list (a numbered grid renumbered) instead of
        // reading the list again.
        bool removeInPlace = false;
        // A refill that finds no rows enters add mode with the boxes as they are; otherwise a
        // refill keeps the mode.
        bool addWhenFilledEmpty = false;
        // After a change the row's texts are rewritten in place and it stays shown with the
        // boxes as they are; the list is not read again.
        bool changeInPlace = false;
        // What cancelling add mode shows: no row, the first row, the row chosen in the list, or
        // that row with add mode kept when none is chosen; Keep: the boxes as they are and the
        // row shown before adding still the one a save changes (with actOnShown).
        enum class OnCancel { Nothing, First, Chosen, ChosenOrStay, Keep } onCancel = OnCancel::Nothing;
        // Save changes and delete deletes the row the boxes show rather than the one chosen in
        // the list: with none shown a change gets a null id and delete is refused as with none
        // chosen. For grids, whose current row is never "none".
        bool actOnShown = false;
        // The delete question is asked before the check that a row is chosen (it then names
        // what the boxes hold).
        bool askBeforeChoosing = false;
        // Save is enabled only while adding or with a row shown, delete only with a row shown.
        bool manageButtons = false;
        // Delete is disabled while adding and enabled otherwise (without manageButtons).
        bool removeOffWhileAdding = false;
        // After a save the row written stays shown (else the list is refilled with none shown).
        bool showAfterSave = false;
        // A grid's column 0 numbers its rows.
        bool numbered = false;
    };

    ListEditor(QWidget* window, QListWidget* list, Buttons buttons, Rules rules, Options options);
    ListEditor(QWidget* window, FlexGrid* grid, Buttons buttons, Rules rules, Options options);
    ~ListEditor() override;

    // The box only a new row fills: enabled and focused in add mode, disabled otherwise.
    void setKeyBox(QWidget* box);

    // Refills the list from rules.rows and leaves add mode; no row is shown afterwards (the
    // boxes keep their texts).
    void reload();
    // Refills the list as reload does, add mode kept as it is.
    void refill();
    // Empties the list without reading rows: add mode kept, no row shown, the boxes as they are.
    void clearList();
    // Refills the list and shows row id again; leaves add mode and clears the boxes when it is gone.
    void reloadShowing(const QVariant& id);

    bool adding() const { return adding_; }
    // The row whose values the boxes show, null when none.
    QVariant shownId() const { return shown_; }
    // Shows the row chosen in the list (a click or a key); nothing when none is chosen.
    void showChosen();

    // The button handlers, for windows that call them from elsewhere.
    void addClicked();
    void saveClicked();
    void removeClicked();

    // Leaves add mode: the add caption back, the key box disabled, the boxes cleared.
    void leaveAddMode();

private:
    class View;
    class ListView;
    class GridView;
    ListEditor(QWidget* window, View* view, Buttons buttons, Rules rules, Options options);
    void setAdding(bool on);
    // Add mode for a new row: the boxes cleared and the window's startNew run.
    void startAdding();
    void showRow(const QVariant& id);
    void added(const QVariant& id);
    // Puts row id at the end of the list as its current row (nothing when it is not found).
    void append(const QVariant& id);
    // Row id as it now stands: the window's row rule, else picked from rows(); none when gone.
    std::optional<ListRow> rowNow(const QVariant& id);
    void removed(int index);
    void updateButtons();
    void say(const QString& text);
    // True when refusal came from the stale-row check; then it was shown and the reload offered.
    bool staleRefused(const QString& refusal, const QVariant& id);

    QWidget* window_;
    std::unique_ptr<View> view_;
    Buttons buttons_;
    Rules rules_;
    Options options_;
    QWidget* keyBox_ = nullptr;
    bool adding_ = false;
    QVariant shown_;
};

} // namespace q
