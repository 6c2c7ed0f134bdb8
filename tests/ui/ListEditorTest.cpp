// The list editor of the settings windows, over rules kept in memory: a row's version stands
// for its stamp, so that "another user" is one line of the test.

#include "ui/ListEditor.h"

#include "DbFixture.h"
#include "WindowDriver.h"
#include "core/RowCheck.h"
#include "ui/FlexGrid.h"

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
    int version = 0;
};

// A window as the settings windows are: a list of "code name", a code box only a new row
// fills, a name box, and add / save / delete.
class Window : public QWidget
{
public:
    std::map<QString, Stored> rows; // the "database"
    QListWidget* list = new QListWidget(this);
    QLineEdit* code = new QLineEdit(this);
    QLineEdit* name = new QLineEdit(this);
    QPushButton* add = new QPushButton(this);
    QPushButton* save = new QPushButton(QStringLiteral("确定"), this);
    QPushButton* del = new QPushButton(QStringLiteral("删除"), this);
    ListEditor* editor;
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
        options.title = QStringLiteral("标题");
        options.removed = QStringLiteral("删除成功!");
        editor = new ListEditor(
            this, list, {add, save, del},
            {.rows =
                 [this] {
                     std::vector<ListRow> out;
                     for (const auto& [c, r] : rows)
                         out.push_back({c, {c, r.name}});
                     return out;
                 },
             .show =
                 [this](const QVariant& id) {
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
                     code->clear();
                     name->clear();
                 },
             .add =
                 [this] {
                     if (name->text().isEmpty())
                         return QStringLiteral("名称不能为空!");
                     if (!rows.emplace(code->text(), Stored{name->text()}).second)
                         return QStringLiteral("编号已经存在!");
                     return QString();
                 },
             .change =
                 [this](const QVariant& id) {
                     if (!id.isValid())
                         return QStringLiteral("请选择一条需要修改的数据！");
                     const auto it = rows.find(id.toString());
                     if (it == rows.end())
                         return kRowDeletedByOtherUser;
                     if (it->second.version != loaded)
                         return kRowChangedByOtherUser;
                     it->second = {name->text(), loaded + 1};
                     loaded = it->second.version;
                     return QString();
                 },
             .checkRemove =
                 [](const QVariant& id) {
                     return id == QStringLiteral("U") ? QStringLiteral("正在使用,不能删除!") : QString();
                 },
             .removeQuestion =
                 [](const QVariant& id) { return QStringLiteral("删除") + id.toString() + "?"; },
             .remove =
                 [this](const QVariant& id) {
                     const auto it = rows.find(id.toString());
                     if (it == rows.end() || it->second.version != loaded)
                         return kRowChangedByOtherUser;
                     rows.erase(it);
                     return QString();
                 }},
            options);
        editor->setKeyBox(code);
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

    qt_test::clickRow(w.list, 1);
    EXPECT_EQ(w.name->text(), QStringLiteral("乙"));
    w.name->setText(QStringLiteral("乙二"));
    press(w.save);
    EXPECT_EQ(w.rows.at(QStringLiteral("B")).name, QStringLiteral("乙二"));
    EXPECT_EQ(w.listed().at(1), QStringLiteral("B 乙二"));

    qt_test::clickRow(w.list, 1);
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
        Messages::clearLog();
        Window w;
        const auto before = w.rows.size();
        c.act(w);
        EXPECT_EQ(messageTexts(), c.said) << c.what;
        if (Messages::log().front().buttons == MsgButtons::Ok) { // a refusal, not the question
            EXPECT_EQ(Messages::log().front().title, QStringLiteral("标题")) << c.what;
        }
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
        w.rows[QStringLiteral("A")] = {QStringLiteral("他改"), 5}; // another user's change
        w.name->setText(QStringLiteral("我改"));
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
        press(w.save);
        EXPECT_EQ(w.rows.at(QStringLiteral("A")).name, QStringLiteral("我改"));
    }
}

TEST(ListEditor, AStaleDeleteOfARowGoneMeanwhileLeavesNothingShown)
{
    Window w;
    qt_test::clickRow(w.list, 0);
    w.rows.erase(QStringLiteral("A"));
    w.rows[QStringLiteral("A")] = {QStringLiteral("他建"), 9};
    answerNext(MsgAnswer::Yes); // delete
    answerNext(MsgAnswer::Yes); // read again
    press(w.del);
    EXPECT_EQ(messageTexts(), (QStringList{"删除A?", kRowChangedByOtherUser, kReloadQuestion}));
    EXPECT_TRUE(w.rows.contains(QStringLiteral("A")));
    EXPECT_EQ(w.name->text(), QStringLiteral("他建"));
}

TEST(ListEditor, AddingGoesOnWhenTheUserSaysSoAndCancelShowsTheFirstRow)
{
    ListEditor::Options o;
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

    press(w.add); // cancel
    EXPECT_EQ(w.add->text(), QStringLiteral("新增"));
    EXPECT_EQ(w.name->text(), QStringLiteral("甲"));
    EXPECT_FALSE(w.code->isEnabled());
}

TEST(ListEditor, ManagedButtonsFollowWhatIsShown)
{
    ListEditor::Options o;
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
    EXPECT_EQ(qt_test::column(grid, 0), (QStringList{"1", "2"}));
    EXPECT_EQ(qt_test::column(grid, 1), (QStringList{"甲", "乙"}));
    EXPECT_EQ(grid->rowData(2), 9);
    qt_test::clickCell(grid, 2, 1);
    EXPECT_EQ(shown, QStringLiteral("9"));
    EXPECT_EQ(editor->shownId(), QVariant(9));
}

} // namespace
