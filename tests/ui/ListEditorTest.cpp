// The list editor of the settings windows, over rules kept in memory: a row's version stands
// for its stamp, so that "another user" is one line of the test.

#include "ui/ListEditor.h"

#include "DbFixture.h"
#include "WindowDriver.h"
#include "core/RowCheck.h"
#include "ui/FlexGrid.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QWidget>
#include <map>
#include <memory>

using namespace q;
using qt_test::answerNext;
using qt_test::messageTexts;
using qt_test::press;

namespace {

struct Stored
{
    QString name;
    // A new row starts at 0 and each saved change raises it by one. A test plays the other user by
    // storing a different number.
    int version = 0;
};

// A window as the settings windows are: a list of "code name", a code box only a new row
// fills, a name box, and add / save / delete.
class Window : public QWidget
{
public:
    // The map keeps its keys sorted, which fixes the order of the list: a row B added to A and U
    // appears at index 1.
    std::map<QString, Stored> rows; // the "database"
    QListWidget* list = new QListWidget(this);
    QLineEdit* code = new QLineEdit(this);
    QLineEdit* name = new QLineEdit(this);
    QPushButton* add = new QPushButton(this);
    QPushButton* save = new QPushButton(QStringLiteral("确定"), this);
    QPushButton* del = new QPushButton(QStringLiteral("删除"), this);
    ListEditor* editor;
    // Set when a row is shown and after a saved change. The change and remove rules compare it
    // with the stored version; -1 equals no version used here, so nothing counts as read before
    // the first show.
    int loaded = -1; // the version of the row shown, as it was read

    explicit Window(ListEditor::Options options = {})
    {
        resize(600, 300);
        list->setGeometry(0, 0, 200, 300);
        code->setGeometry(220, 0, 150, 30);
        name->setGeometry(220, 40, 150, 30);
        add->setGeometry(220, 100, 80, 30);
        save->setGeometry(310, 100, 80, 30);
        del->setGeometry(400, 100, 80, 30);
        // Set after the caller's options are taken, so these two texts replace whatever a test put
        // there.
        options.title = QStringLiteral("标题");
        options.removed = QStringLiteral("删除成功!");
        // The rules read the map and the boxes at the moment they are called, so a test may alter
        // either after construction and the next press sees it.
        editor = new ListEditor(
            this, list, {add, save, del},
            {.rows =
                 [this] {
                     // Each entry is the row's id followed by the texts to show. The list joins
                     // the texts with a blank, so code A and name 甲 appear as "A 甲".
                     std::vector<ListRow> out;
                     for (const auto& [c, r] : rows)
                         out.push_back({c, {c, r.name}});
                     return out;
                 },
             .show =
                 [this](const QVariant& id) {
                     // False tells the editor that the row no longer exists; the boxes and the
                     // remembered version are then left as they were.
                     const auto it = rows.find(id.toString());
                     if (it == rows.end())
                         return false;
                     code->setText(it->first);
                     name->setText(it->second.name);
                     loaded = it->second.version;
                     return true;
                 },
             .clear =
                 [this] {
                     // The remembered version is not reset. A save that follows a cancelled add
                     // can therefore still match the row shown before.
                     code->clear();
                     name->clear();
                 },
             .add = [this]() -> ListSave {
                 // A plain text result is a refusal to show. An empty text with an id is success
                 // and names the new row.
                 if (name->text().isEmpty())
                     return QStringLiteral("名称不能为空!");
                 // emplace does not overwrite, so an existing code leaves the stored row alone and
                 // is reported as a duplicate.
                 if (!rows.emplace(code->text(), Stored{name->text()}).second)
                     return QStringLiteral("编号已经存在!");
                 return {{}, code->text()};
             },
             .change =
                 [this](const QVariant& id) {
                     // A save with no row chosen does reach this rule, with an invalid id. For a
                     // delete the text comes from the editor's own options instead.
                     if (!id.isValid())
                         return QStringLiteral("请选择一条需要修改的数据！");
                     const auto it = rows.find(id.toString());
                     if (it == rows.end())
                         return kRowDeletedByOtherUser;
                     // The optimistic check: the row is written only if its version is still the
                     // one read. A test that stores version 5 after the window read 0 is refused
                     // here.
                     if (it->second.version != loaded)
                         return kRowChangedByOtherUser;
                     // Both versions move together, for instance from 0 to 1, so a second save of
                     // the same row is not taken for a stale one.
                     it->second = {name->text(), loaded + 1};
                     loaded = it->second.version;
                     return QString();
                 },
             .checkRemove =
                 [](const QVariant& id) {
                     // Row U plays the row in use. A text returned here stops the delete before
                     // the question is asked.
                     return id == QStringLiteral("U") ? QStringLiteral("正在使用,不能删除!") : QString();
                 },
             .removeQuestion =
                 [](const QVariant& id) { return QStringLiteral("删除") + id.toString() + "?"; },
             .remove =
                 [this](const QVariant& id) {
                     const auto it = rows.find(id.toString());
                     // Unlike a change, a delete reports a missing row and an altered one with the
                     // same text.
                     if (it == rows.end() || it->second.version != loaded)
                         return kRowChangedByOtherUser;
                     rows.erase(it);
                     return QString();
                 }},
            options);
        // Ties the code box to add mode: it can be edited while a row is being added and is
        // disabled otherwise, so the key of an existing row cannot be typed over.
        editor->setKeyBox(code);
        // The map is filled after the editor is built, so the list has to be read explicitly
        // before the window is shown.
        rows = {{QStringLiteral("A"), {QStringLiteral("甲")}}, {QStringLiteral("U"), {QStringLiteral("用")}}};
        editor->reload();
        show();
    }
    QStringList listed() const
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
};

TEST(ListEditor, AddChangeAndDeleteGoThroughTheRulesAndRefillTheList)
{
    Window w;
    EXPECT_EQ(w.listed(), (QStringList{"A 甲", "U 用"}));
    EXPECT_FALSE(w.code->isEnabled());

    // The add button is a switch: the first press enters add mode and relabels it as cancel, and a
    // successful save or a second press leaves the mode here.
    press(w.add);
    EXPECT_EQ(w.add->text(), QStringLiteral("取消"));
    EXPECT_TRUE(w.code->isEnabled());
    w.code->setText(QStringLiteral("B"));
    w.name->setText(QStringLiteral("乙"));
    press(w.save);
    EXPECT_EQ(w.rows.at(QStringLiteral("B")).name, QStringLiteral("乙"));
    EXPECT_EQ(w.listed(), (QStringList{"A 甲", "B 乙", "U 用"}));
    EXPECT_EQ(w.add->text(), QStringLiteral("新增"));
    EXPECT_FALSE(w.code->isEnabled());
    EXPECT_TRUE(w.name->text().isEmpty());

    // B sorts between A and U, so it is row 1 after the refill.
    qt_test::clickRow(w.list, 1);
    EXPECT_EQ(w.name->text(), QStringLiteral("乙"));
    w.name->setText(QStringLiteral("乙二"));
    press(w.save);
    EXPECT_EQ(w.rows.at(QStringLiteral("B")).name, QStringLiteral("乙二"));
    EXPECT_EQ(w.listed().at(1), QStringLiteral("B 乙二"));

    qt_test::clickRow(w.list, 1);
    // The answer has to be queued before the press, because the question is asked while the press
    // is being handled.
    answerNext(MsgAnswer::Yes);
    press(w.del);
    EXPECT_EQ(messageTexts(), (QStringList{"删除B?", "删除成功!"}));
    EXPECT_FALSE(w.rows.contains(QStringLiteral("B")));
    EXPECT_EQ(w.listed(), (QStringList{"A 甲", "U 用"}));
    EXPECT_TRUE(w.name->text().isEmpty());
}

TEST(ListEditor, RefusalsAreShownAndNothingIsWritten)
{
    struct Case
    {
        const char* what;
        std::function<void(Window&)> act;
        // Every message the action may cause, in order. A question counts as well, so an
        // unexpected one makes the case fail.
        QStringList said;
    };
    const std::vector<Case> cases{
        {"a new row without a name",
         [](Window& w) {
             press(w.add);
             w.code->setText(QStringLiteral("C"));
             press(w.save);
         },
         {"名称不能为空!"}},
        {"a change with nothing chosen", [](Window& w) { press(w.save); }, {"请选择一条需要修改的数据！"}},
        {"a delete with nothing chosen", [](Window& w) { press(w.del); }, {"请选择一条需要删除的数据！"}},
        {"a row in use, before the question",
         [](Window& w) {
             // Row 1 is U, the one in use. No answer is queued, since the refusal has to come
             // before any question.
             qt_test::clickRow(w.list, 1);
             press(w.del);
         },
         {"正在使用,不能删除!"}},
        {"a delete the user declines",
         [](Window& w) {
             qt_test::clickRow(w.list, 0);
             answerNext(MsgAnswer::No);
             press(w.del);
         },
         {"删除A?"}},
    };
    for (const Case& c : cases) {
        // A new window and an empty log for each case, so that neither a chosen row nor a message
        // carries over.
        Messages::clearLog();
        Window w;
        const auto before = w.rows.size();
        c.act(w);
        EXPECT_EQ(messageTexts(), c.said) << c.what;
        if (Messages::log().front().buttons == MsgButtons::Ok) { // a refusal, not the question
            EXPECT_EQ(Messages::log().front().title, QStringLiteral("标题")) << c.what;
        }
        // The number of rows catches an add or a delete that went through, the name of A a change.
        EXPECT_EQ(w.rows.size(), before) << c.what;
        EXPECT_EQ(w.rows.at(QStringLiteral("A")).name, QStringLiteral("甲")) << c.what;
    }
}

TEST(ListEditor, AStaleRowIsRefusedAndReadAgainOnYes)
{
    for (const MsgAnswer answer : {MsgAnswer::Yes, MsgAnswer::No}) {
        Messages::clearLog();
        Window w;
        qt_test::clickRow(w.list, 0);
        // The window read version 0, so version 5 makes the save stale.
        w.rows[QStringLiteral("A")] = {QStringLiteral("他改"), 5}; // another user's change
        w.name->setText(QStringLiteral("我改"));
        // One answer is enough: the refusal needs none, and the question whether to read the row
        // again takes it.
        answerNext(answer);
        press(w.save);
        EXPECT_EQ(messageTexts(), (QStringList{kRowChangedByOtherUser, kReloadQuestion}));
        EXPECT_EQ(w.rows.at(QStringLiteral("A")).name, QStringLiteral("他改"));
        if (answer == MsgAnswer::No) {
            EXPECT_EQ(w.name->text(), QStringLiteral("我改")); // the boxes keep what was typed
            continue;
        }
        EXPECT_EQ(w.name->text(), QStringLiteral("他改"));
        EXPECT_EQ(w.listed().at(0), QStringLiteral("A 他改"));
        // Read again, the row is chosen and the change goes through.
        w.name->setText(QStringLiteral("我改"));
        // Reading the row again set the remembered version to 5, so this save matches and stores
        // version 6.
        press(w.save);
        EXPECT_EQ(w.rows.at(QStringLiteral("A")).name, QStringLiteral("我改"));
    }
}

TEST(ListEditor, AStaleDeleteOfARowGoneMeanwhileLeavesNothingShown)
{
    Window w;
    qt_test::clickRow(w.list, 0);
    w.rows.erase(QStringLiteral("A"));
    // The key exists again, but with version 9 where the window read 0. The delete is refused as
    // stale, and reading again shows the new row instead of an empty window.
    w.rows[QStringLiteral("A")] = {QStringLiteral("他建"), 9};
    answerNext(MsgAnswer::Yes); // delete
    // Answers are used in the order queued: the first goes to the delete question, this one to the
    // question about reading again.
    answerNext(MsgAnswer::Yes); // read again
    press(w.del);
    EXPECT_EQ(messageTexts(), (QStringList{"删除A?", kRowChangedByOtherUser, kReloadQuestion}));
    EXPECT_TRUE(w.rows.contains(QStringLiteral("A")));
    EXPECT_EQ(w.name->text(), QStringLiteral("他建"));
}

TEST(ListEditor, AddingGoesOnWhenTheUserSaysSoAndCancelShowsTheFirstRow)
{
    ListEditor::Options o;
    // Asked after a successful add. Yes keeps add mode, with emptied boxes and the code box still
    // enabled for the next row.
    o.goOnQuestion = QStringLiteral("继续新增?");
    o.onCancel = ListEditor::Options::OnCancel::First;
    Window w(o);
    press(w.add);
    w.code->setText(QStringLiteral("B"));
    w.name->setText(QStringLiteral("乙"));
    answerNext(MsgAnswer::Yes);
    press(w.save);
    EXPECT_EQ(w.add->text(), QStringLiteral("取消"));
    EXPECT_TRUE(w.code->isEnabled());
    EXPECT_TRUE(w.code->text().isEmpty());

    // The same button now cancels. With First the first row, A, is shown, although the user never
    // clicked it.
    press(w.add); // cancel
    EXPECT_EQ(w.add->text(), QStringLiteral("新增"));
    EXPECT_EQ(w.name->text(), QStringLiteral("甲"));
    EXPECT_FALSE(w.code->isEnabled());
}

TEST(ListEditor, ManagedButtonsFollowWhatIsShown)
{
    ListEditor::Options o;
    // The editor then switches save and delete itself: both off while nothing is shown, both on
    // for a shown row, and in add mode save on and delete off.
    o.manageButtons = true;
    Window w(o);
    EXPECT_FALSE(w.save->isEnabled());
    EXPECT_FALSE(w.del->isEnabled());
    qt_test::clickRow(w.list, 0);
    EXPECT_TRUE(w.save->isEnabled());
    EXPECT_TRUE(w.del->isEnabled());
    press(w.add);
    EXPECT_TRUE(w.save->isEnabled());
    EXPECT_FALSE(w.del->isEnabled());
}

TEST(ListEditor, AGridShowsARowPerEntryAndAClickShowsItsRow)
{
    QWidget w;
    w.resize(400, 300);
    auto* grid = new FlexGrid(&w);
    grid->setGeometry(0, 0, 400, 300);
    grid->setCols(3);
    // One row for the headings, so the entries start at grid row 1 and the second one, id 9, is at
    // row 2.
    grid->setRows(1);
    QString shown;
    auto* editor = new ListEditor(&w, grid, {},
                                  {.rows =
                                       [] {
                                           return std::vector<ListRow>{{7, {"甲"}}, {9, {"乙"}}};
                                       },
                                   .show =
                                       [&](const QVariant& id) {
                                           shown = id.toString();
                                           return true;
                                       }},
                                  {.numbered = true});
    editor->reload();
    w.show();
    // Numbering takes column 0, which moves the texts of the entries to column 1.
    EXPECT_EQ(qt_test::column(grid, 0), (QStringList{"1", "2"}));
    EXPECT_EQ(qt_test::column(grid, 1), (QStringList{"甲", "乙"}));
    EXPECT_EQ(grid->rowData(2), 9);
    qt_test::clickCell(grid, 2, 1);
    EXPECT_EQ(shown, QStringLiteral("9"));
    EXPECT_EQ(editor->shownId(), QVariant(9));
}

// The habits some windows keep after an add and a delete, each on the list as it starts.
TEST(ListEditor, WhatAddAndDeleteLeaveFollowsTheOptions)
{
    using O = ListEditor::Options;
    // One combination of options and what it leaves behind. The rows replace those the window
    // starts with, and current is -1 when the list has no current row.
    struct Case
    {
        const char* what;
        std::function<void(O&)> set;
        std::map<QString, Stored> rows;
        std::function<void(Window&)> act;
        QStringList listed;
        bool adding;
        QString name; // in the name box afterwards
        int current;  // the list's current row afterwards
    };
    // B is added to lists that hold A and C, so the two ways of showing it can be told apart:
    // appended gives A, C, B, and a refill in key order gives A, B, C.
    const auto addB = [](Window& w) {
        press(w.add);
        w.code->setText(QStringLiteral("B"));
        w.name->setText(QStringLiteral("乙"));
        press(w.save);
    };
    const auto deleteRow = [](int row) {
        // The row number is captured by value, because the action runs long after this call has
        // returned.
        return [row](Window& w) {
            qt_test::clickRow(w.list, row);
            answerNext(MsgAnswer::Yes);
            press(w.del);
        };
    };
    const std::map<QString, Stored> abc{{"A", {"甲"}}, {"B", {"乙"}}, {"C", {"丙"}}};
    const std::vector<Case> cases{
        {"add mode stays, the new row appended and current",
         [](O& o) { o.afterAdd = O::AfterAdd::StayAppended; },
         {{"A", {"甲"}}, {"C", {"丙"}}},
         addB,
         {"A 甲", "C 丙", "B 乙"},
         true,
         "乙",
         2},
        {"add mode stays, the list refilled in order",
         [](O& o) { o.afterAdd = O::AfterAdd::Stay; },
         {{"A", {"甲"}}, {"C", {"丙"}}},
         addB,
         {"A 甲", "B 乙", "C 丙"},
         true,
         "乙",
         -1},
        {"the next row is shown after a delete",
         [](O& o) { o.afterRemove = O::AfterRemove::ShowNext; },
         abc,
         deleteRow(0),
         {"B 乙", "C 丙"},
         false,
         "乙",
         0},
        {"the new last row is shown when the last went",
         [](O& o) { o.afterRemove = O::AfterRemove::ShowNext; },
         abc,
         deleteRow(2),
         {"A 甲", "B 乙"},
         false,
         "乙",
         1},
        {"the last row gone, a new one starts",
         [](O& o) {
             // With the single row deleted there is no next one to show, so the second option
             // decides: add mode starts. The case after this one leaves it out and ends with
             // nothing shown.
             o.afterRemove = O::AfterRemove::ShowNext;
             o.addWhenEmptied = true;
         },
         {{"A", {"甲"}}},
         deleteRow(0),
         {},
         true,
         "",
         -1},
        {"the last row gone without the option, nothing shown",
         [](O& o) { o.afterRemove = O::AfterRemove::ShowNext; },
         {{"A", {"甲"}}},
         deleteRow(0),
         {},
         false,
         "",
         -1},
        {"add mode left, the new row appended and current, the boxes emptied",
         [](O& o) { o.afterAdd = O::AfterAdd::Appended; },
         {{"A", {"甲"}}, {"C", {"丙"}}},
         addB,
         {"A 甲", "C 丙", "B 乙"},
         false,
         "",
         2},
        {"add mode left, the new row appended and shown as typed",
         [](O& o) { o.afterAdd = O::AfterAdd::AppendedShown; },
         {{"A", {"甲"}}, {"C", {"丙"}}},
         addB,
         {"A 甲", "C 丙", "B 乙"},
         false,
         "乙",
         2},
        {"a change rewrites its row only, the list not read again",
         [](O& o) { o.changeInPlace = true; },
         abc,
         [](Window& w) {
             qt_test::clickRow(w.list, 0);
             // Stored but not listed. If the save read the whole list again, this row would appear
             // and the case would fail.
             w.rows[QStringLiteral("Z")] = {QStringLiteral("另")}; // another user's row
             w.name->setText(QStringLiteral("改"));
             press(w.save);
         },
         {"A 改", "B 乙", "C 丙"},
         false,
         "改",
         0},
        {"a delete takes its row out, the list not read again",
         [](O& o) { o.removeInPlace = true; },
         abc,
         [&](Window& w) {
             w.rows[QStringLiteral("Z")] = {QStringLiteral("另")};
             // Row 1 of three is taken out and C moves up into its place, so the current row is
             // still 1 while the boxes are empty.
             deleteRow(1)(w);
         },
         {"A 甲", "C 丙"},
         false,
         "",
         1},
        {"a refill finding nothing enters add mode, the boxes kept",
         [](O& o) { o.addWhenFilledEmpty = true; },
         {},
         [](Window& w) {
             w.name->setText(QStringLiteral("留"));
             // The stored rows are empty here, so the refill switches to add mode and leaves the
             // text typed before it in the box.
             w.editor->refill();
         },
         {},
         true,
         "留",
         -1},
        {"cancel keeps the boxes and the row shown before for the save",
         [](O& o) {
             o.onCancel = O::OnCancel::Keep;
             o.actOnShown = true;
         },
         abc,
         [](Window& w) {
             // Row B is shown, an add is started and cancelled, and the save then writes to B:
             // with these options the shown row outlasts the add, and so does the text typed
             // during it.
             qt_test::clickRow(w.list, 1);
             press(w.add);
             w.name->setText(QStringLiteral("半"));
             press(w.add);
             press(w.save);
         },
         {"A 甲", "B 半", "C 丙"},
         false,
         "半",
         -1},
        {"cancel with no row chosen stays in add mode",
         [](O& o) { o.onCancel = O::OnCancel::ChosenOrStay; },
         abc,
         [](Window& w) {
             // No row was clicked, so the second press has nothing to go back to; add mode and the
             // typed text both stay.
             press(w.add);
             w.name->setText(QStringLiteral("半截"));
             press(w.add);
         },
         {"A 甲", "B 乙", "C 丙"},
         true,
         "半截",
         -1},
    };
    for (const Case& c : cases) {
        O o;
        c.set(o);
        Window w(o);
        // The constructor has already listed its own two rows, so the list is read again after the
        // rows are exchanged and before the action runs.
        w.rows = c.rows;
        w.editor->reload();
        c.act(w);
        EXPECT_EQ(w.listed(), c.listed) << c.what;
        // The mode shows in three places, the editor's state, the button's label and the code box,
        // and all three have to agree.
        EXPECT_EQ(w.editor->adding(), c.adding) << c.what;
        EXPECT_EQ(w.add->text(), c.adding ? QStringLiteral("取消") : QStringLiteral("新增")) << c.what;
        EXPECT_EQ(w.code->isEnabled(), c.adding) << c.what;
        EXPECT_EQ(w.name->text(), c.name) << c.what;
        EXPECT_EQ(w.list->currentRow(), c.current) << c.what;
    }
}

TEST(ListEditor, ASavedRowIsTheOneShownNotTheOneCurrentInTheList)
{
    ListEditor::Options o;
    o.actOnShown = true;
    // With an empty text the delete without a shown row does nothing and says nothing.
    o.noneToRemove.clear();
    Window w(o);
    w.list->setCurrentRow(0); // current, yet never shown
    press(w.del);
    EXPECT_TRUE(messageTexts().isEmpty());
    EXPECT_TRUE(w.rows.contains(QStringLiteral("A")));
    qt_test::clickRow(w.list, 0);
    // Moves the current row to U without a click, so A stays the row shown. The save has to write
    // A and leave U alone.
    w.list->setCurrentRow(1);
    w.name->setText(QStringLiteral("甲二"));
    press(w.save);
    EXPECT_EQ(w.rows.at(QStringLiteral("A")).name, QStringLiteral("甲二"));
    EXPECT_EQ(w.rows.at(QStringLiteral("U")).name, QStringLiteral("用"));
}

TEST(ListEditor, ACheckBoxStandsForAddModeAndOnlyAChosenRowUnchecksIt)
{
    Window w;
    auto* check = new QCheckBox(QStringLiteral("新增"), &w);
    ListEditor::Options o;
    o.afterAdd = ListEditor::Options::AfterAdd::Stay;
    o.afterRemove = ListEditor::Options::AfterRemove::KeepMode;
    o.askBeforeChoosing = true;
    ListEditor::Rules rules{.rows =
                                [&w] {
                                    std::vector<ListRow> out;
                                    for (const auto& [c, r] : w.rows)
                                        out.push_back({c, {c, r.name}});
                                    return out;
                                },
                            .show =
                                [&w](const QVariant& id) {
                                    w.name->setText(w.rows.at(id.toString()).name);
                                    return true;
                                },
                            .clear = [&w] { w.name->clear(); },
                            .add = [&w]() -> ListSave {
                                // The name serves as the key too, so saving X creates row X. The
                                // empty result means success without naming the new row.
                                w.rows[w.name->text()] = {w.name->text()};
                                return {};
                            },
                            .removeQuestion = [](const QVariant&) { return QStringLiteral("删?"); },
                            .remove =
                                [&w](const QVariant& id) {
                                    w.rows.erase(id.toString());
                                    return QString();
                                }};
    // A list and buttons of its own, apart from the window's editor.
    auto* list = new QListWidget(&w);
    auto* save = new QPushButton(&w);
    auto* del = new QPushButton(&w);
    // Checked before the editor is built, because the editor takes its starting mode from the box.
    check->setChecked(true);
    ListEditor editor(&w, list, {.save = save, .remove = del, .addCheck = check}, rules, o);
    editor.refill();
    EXPECT_TRUE(editor.adding()) << "the box's state at the start";
    w.name->setText(QStringLiteral("X"));
    save->click();
    EXPECT_TRUE(w.rows.contains(QStringLiteral("X")));
    EXPECT_TRUE(check->isChecked());
    EXPECT_EQ(w.name->text(), QStringLiteral("X")) << "the boxes stay as they are";

    // The rows are now A, U and X, so index 0 is A. Choosing it leaves add mode and unchecks the
    // box.
    qt_test::clickRow(list, 0);
    EXPECT_FALSE(check->isChecked());
    check->setChecked(true); // the user's choice, the boxes kept
    EXPECT_TRUE(editor.adding());
    EXPECT_EQ(w.name->text(), QStringLiteral("甲"));

    // The question comes first; the mode stays after the delete.
    answerNext(MsgAnswer::Yes);
    // The delete acts on A although add mode is on again, since A is still the chosen row.
    del->click();
    EXPECT_EQ(messageTexts(), QStringList{"删?"});
    EXPECT_FALSE(w.rows.contains(QStringLiteral("A")));
    EXPECT_TRUE(check->isChecked());
    EXPECT_TRUE(w.name->text().isEmpty());
}

// What a grid-based window hands the editor: a row read alone, its own emptying after an add
// and a delete, a question title, and whether there is an owner to write under at all.
TEST(ListEditor, AGridEditsItsRowsInPlaceThroughTheWindowsHooks)
{
    QWidget w;
    w.resize(400, 300);
    auto* grid = new FlexGrid(&w);
    grid->setCols(3);
    grid->setRows(1);
    auto* add = new QPushButton(&w);
    auto* save = new QPushButton(&w);
    auto* del = new QPushButton(&w);
    std::map<int, QString> rows{{7, "甲"}, {9, "乙"}, {11, "丙"}};
    // Two boxes, because the hooks empty different ones: after an add box is cleared, after a
    // delete note is. This shows which hook ran.
    QString box, note; // what the boxes hold
    bool ready = false;
    // Stays at 1 to the end, which proves that the later add, change and delete touched single
    // grid rows only.
    int read = 0; // times the whole list was read
    ListEditor::Options o;
    o.numbered = o.actOnShown = o.changeInPlace = o.removeInPlace = true;
    o.afterAdd = ListEditor::Options::AfterAdd::Appended;
    o.questionTitle = QStringLiteral("提示");
    // Shared by the full read and the hook for a single row, so a row edited in place looks the
    // same as one from a full read.
    const auto listRow = [&](int id) { return ListRow{id, {rows.at(id)}}; };
    ListEditor editor(&w, grid, {add, save, del},
                      {.rows =
                           [&] {
                               ++read;
                               std::vector<ListRow> out;
                               for (const auto& [id, name] : rows)
                                   out.push_back(listRow(id));
                               return out;
                           },
                       .show =
                           [&](const QVariant& id) {
                               box = rows.at(id.toInt());
                               note = QStringLiteral("注");
                               return true;
                           },
                       .clear =
                           [&] {
                               box.clear();
                               note.clear();
                           },
                       .add = [&]() -> ListSave {
                           rows[20] = box;
                           // The id lets the editor fetch the new row by itself and append it
                           // without reading the list.
                           return {{}, 20};
                       },
                       .change = [&](const QVariant& id) -> ListSave {
                           rows[id.toInt()] = box;
                           return {};
                       },
                       .removeQuestion = [](const QVariant&) { return QStringLiteral("删除?"); },
                       .remove =
                           [&](const QVariant& id) {
                               rows.erase(id.toInt());
                               return QString();
                           },
                       .ready = [&] { return ready; },
                       .row = [&](const QVariant& id) { return listRow(id.toInt()); },
                       .clearAfterAdd = [&] { box.clear(); },
                       .clearAfterRemove = [&] { note.clear(); }},
                      o);
    editor.refill();
    w.show();

    Q_EMIT grid->cellClicked(2, 1); // the signal alone chooses the row
    EXPECT_EQ(editor.shownId(), QVariant(9));
    box = QStringLiteral("乙二");
    press(save);
    EXPECT_EQ(rows.at(9), "乙") << "no owner yet: nothing is written";
    // Without an owner the add button does not enter add mode either.
    press(add);
    EXPECT_FALSE(editor.adding());

    ready = true;
    // Row 9 is still shown and box still holds the new text from the refused press, so the same
    // save now goes through.
    press(save);
    EXPECT_EQ(qt_test::column(grid, 1), (QStringList{"甲", "乙二", "丙"}));
    press(add);
    box = QStringLiteral("丁");
    press(save);
    EXPECT_EQ(qt_test::column(grid, 0), (QStringList{"1", "2", "3", "4"}));
    EXPECT_EQ(qt_test::column(grid, 1), (QStringList{"甲", "乙二", "丙", "丁"}));
    EXPECT_EQ(grid->rowData(4), 20);
    EXPECT_EQ(grid->row(), 4);
    // The hook after an add empties box alone; note was already emptied by the general clear when
    // add mode began.
    EXPECT_TRUE(box.isEmpty());
    EXPECT_EQ(note, QString()) << "cleared when the add started";

    Q_EMIT grid->cellClicked(1, 1);
    answerNext(MsgAnswer::Yes);
    press(del);
    EXPECT_EQ(Messages::log().back().title, QStringLiteral("提示"));
    // Taking out the first row renumbers the rest, so column 0 has no gap.
    EXPECT_EQ(qt_test::column(grid, 0), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(qt_test::column(grid, 1), (QStringList{"乙二", "丙", "丁"}));
    // The window's hook runs in place of the general clear, which would have emptied box as well.
    EXPECT_EQ(box, QStringLiteral("甲")) << "the window's own emptying after a delete";
    EXPECT_TRUE(note.isEmpty());
    EXPECT_EQ(read, 1);

    // Leaves the heading row and forgets the shown row, so a later save or delete cannot reach an
    // entry that is no longer listed.
    editor.clearList();
    EXPECT_EQ(grid->rows(), 1);
    EXPECT_FALSE(editor.shownId().isValid());
}

} // namespace
