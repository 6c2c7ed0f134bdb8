/*
 * Builds the body that the record form and the hiring form share, and moves values in and out of
 * it. The field table, a look for each form and a plan for each side list describe the boxes, so
 * many differences between the forms are data. createFields puts the boxes into controls_ by name;
 * layout, handlers, reading and showing look them up there. Each side list turns its plan into
 * boxes, headings and functions that translate between row values, grid cells and boxes. Pick
 * lists and document types must be loaded before stored values are shown, since those are matched
 * against them.
 */
#include "personnel/record/RecordFormBody.h"

#include "core/Db.h"
#include "personnel/record/EmployeeRecordFields.h"
#include "personnel/settings/PickLists.h"
#include "ui/FlexGrid.h"
#include "ui/FormKit.h"
#include "ui/Guard.h"
#include "ui/MdiChild.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <optional>

namespace q::personnel {

namespace {

// A value that differs between the two forms.
template <class T> struct PerForm
{
    // Plans initialise these by position in places, such as {false, true}, so the record form's
    // value must stay first.
    T record, hiring;
    const T& of(PersonForm f) const { return f == PersonForm::Record ? record : hiring; }
};

// How a form looks where the two forms differ.
struct FormLook
{
    int boxWidth;                                // the least width of text boxes and combos; date boxes 110
    std::vector<std::pair<QString, int>> widths; // boxes of a least width of their own
    // Fields that take more than one label/box place, and how many (0: the whole line).
    std::vector<std::pair<QString, int>> wide;
    bool checksInGrid = false;  // a frame's check boxes: the last line of its grid, or a row below it
    QString postCaptionName;    // the object name of the post's caption; empty for none
    bool keepsUnlisted = false; // a stored choice no longer listed is saved unchanged
    bool fittedButtons = false; // buttons fit their captions (at least 84 wide); else the style's
    bool sideGridOnTop = false; // a side list's grid keeps a list's height with the spare room below
};

const FormLook& lookOf(PersonForm f)
{
    // Both looks are built once and live until the program ends, so callers may keep the returned
    // reference.
    static const FormLook record{
        .boxWidth = 150,
        .widths = {{QStringLiteral("txtNumber"), 120}, {QStringLiteral("Text36"), 110}},
        .wide = {{QStringLiteral("Text38"), 0}, {QStringLiteral("Text22"), 0}, {QStringLiteral("Text30"), 0}},
        .checksInGrid = true,
        .postCaptionName = QStringLiteral("Label1(92)"),
        .keepsUnlisted = true};
    // Members not named here keep their defaults: check boxes go in a row below the grid, the
    // post's caption gets no object name and unlisted choices are not kept.
    static const FormLook hiring{.boxWidth = 140,
                                 .widths = {{QStringLiteral("Combo1"), 220}}, // post codes with their names
                                 .wide = {{QStringLiteral("Text38"), 2},
                                          {QStringLiteral("txtDASDate"), 2},
                                          {QStringLiteral("Text22"), 2}},
                                 .fittedButtons = true,
                                 .sideGridOnTop = true};
    return f == PersonForm::Record ? record : hiring;
}

// The record form has the whole field table, the hiring form a part of it. Loops over
// recordFields() ask this first, because a field that is not carried has no box in controls_ and
// the lookup result is dereferenced.
bool carries(PersonForm form, const RecordField& f)
{
    return form == PersonForm::Record || onHiringForm(f);
}

// ---- the side lists

// Which boxes a step of a side list empties: from..to (-1: the last), then the focus to the
// first box and, after a delete, the delete button off. No value: the step empties nothing.
struct Emptying
{
    // Positions in SideBoxes::values, both ends included. They count the boxes really made, so a
    // box left out on the hiring form shifts the ones after it.
    int from = 0, to = -1;
    bool focus = false, deleteOff = false;
};
using Step = std::optional<Emptying>;
const Emptying kAll{};
const Emptying kAllFocused{0, -1, true};

enum class SideShape {
    Plain,      // a box a value, a cell a value
    Period,     // the first two boxes (from, to) share the first cell; a check box may end the row
    Certificate // an editable name combo, two date pickers and a text box
};

// Captions and the boxes beside them (by object name), one line of the page.
using Line = std::vector<std::pair<const char*, const char*>>;

// One side list described as data. makeSideBoxes, sideHeadings, the meet functions, emptying and
// sidePage each read their part of it, so a new column has to appear both in boxes and in the
// lines of each form that shows it.
struct SideTabPlan
{
    SideTab tab;
    const char* caption;
    const char* grid;
    std::array<const char*, 3> buttons; // add, save, delete
    SideShape shape = SideShape::Plain;
    // The boxes in the order of the values, each with its column's heading (none for a
    // period's end, which shares the start's cell).
    std::vector<std::pair<const char*, const char*>> boxes;
    const char* recordOnly = nullptr; // a box whose column only the record form's table has
    const char* check = nullptr;      // a check box ending the values; its caption is its heading
    const char* checkCaption = nullptr;
    bool trimsPeriodEnd = false; // a period's end is shown without any outer white space
    PerForm<std::vector<Line>> lines;
    PerForm<Step> onAdd, afterInsert, afterDelete;
    PerForm<bool> showsInserted{false, false};      // the inserted row stays shown in the boxes
    PerForm<bool> trimsPeriod{false, false};        // a period's dates are written without outer blanks
    PerForm<const char*> refusal{nullptr, nullptr}; // a certificate without name
    PerForm<QDate> pickerDate;                      // the date pickers' first date; invalid: today
};

// The order of boxes fixes the values and grid cells; lines only place the boxes on the page. The
// two differ here: the phone is the last value but starts the second line on the record form.
SideTabPlan relationsPlan()
{
    return {.tab = SideTab::Relations,
            .caption = "主要社会关系",
            .grid = "MSFlexGrid2",
            .buttons = {"comJAdd", "comJSave", "comJDel"},
            .boxes = {{"txtJName", "姓名"},
                      {"txtJGX", "关系"},
                      {"txtJZY", "职业"},
                      {"txtJWork", "工作单位"},
                      {"txtJAdderss", "家庭地址"},
                      {"txtJPhone", "联系电话"}},
            .lines = {.record = {{{"姓    名", "txtJName"}, {"关系", "txtJGX"}, {"职业情况", "txtJZY"}},
                                 {{"联系电话", "txtJPhone"}, {"家庭地址", "txtJAdderss"}},
                                 {{"工作单位", "txtJWork"}}},
                      .hiring = {{{"姓名", "txtJName"}, {"关系", "txtJGX"}, {"职业", "txtJZY"}},
                                 {{"工作单位", "txtJWork"},
                                  {"家庭地址", "txtJAdderss"},
                                  {"联系电话", "txtJPhone"}}}},
            .onAdd = {kAllFocused, kAllFocused},
            .afterInsert = {kAllFocused, kAllFocused},
            .afterDelete = {kAllFocused, kAllFocused}};
}

// Text34 is made on the record form only, so Text24 is value 7 there and value 6 on the hiring
// form. The emptied ranges end at position 4, ahead of that shift, and therefore mean the same
// boxes on both forms.
SideTabPlan educationPlan()
{
    return {.tab = SideTab::Education,
            .caption = "教育、培训经历",
            .grid = "MSFlexGrid3",
            .buttons = {"comYAdd", "comYSave", "comYDel"},
            .shape = SideShape::Period,
            .boxes = {{"txtYTime(0)", "学习、培训时间"},
                      {"txtYTime(1)", nullptr},
                      {"txtYShoocl", "就读学校、培训单位"},
                      {"txtYZY", "所学专业、培训课程"},
                      {"txtYXL", "学历"},
                      {"Text23", "学位"},
                      {"Text34", "金额"},
                      {"Text24", "证书名称及编号"},
                      {"Text25", "证书发放单位"}},
            .recordOnly = "Text34",
            .check = "Check6",
            .checkCaption = "脱产培训",
            .trimsPeriodEnd = true,
            .lines = {.record = {{{"学习、培训时间  从", "txtYTime(0)"},
                                  {"到", "txtYTime(1)"},
                                  {"就读学校、培训单位", "txtYShoocl"}},
                                 {{"所学专业、培训课程", "txtYZY"},
                                  {"学历", "txtYXL"},
                                  {"学位", "Text23"},
                                  {"金额", "Text34"}},
                                 {{"证书名称及编号", "Text24"}, {"证书发放单位", "Text25"}, {"", "Check6"}}},
                      .hiring = {{{"学习、培训时间 从", "txtYTime(0)"},
                                  {"到", "txtYTime(1)"},
                                  {"就读学校、培训单位", "txtYShoocl"}},
                                 {{"所学专业、培训课程", "txtYZY"}, {"学历", "txtYXL"}, {"学位", "Text23"}},
                                 {{"证书名称及编号", "Text24"}, {"证书发放单位", "Text25"}, {"", "Check6"}}}},
            // The hiring form's add toggle and 删除 empty the period, school, subject and level only.
            .onAdd = {kAll, Emptying{0, 4}},
            .afterInsert = {kAllFocused, std::nullopt},
            .afterDelete = {Emptying{2, 4}, Emptying{0, 4}},
            .showsInserted = {false, true},
            .trimsPeriod = {false, true}};
}

// Emptying{2} starts after the two period boxes and runs to the last box, while kAll takes the
// period too. Neither form empties anything after an insert, as the new row stays shown in the
// boxes.
SideTabPlan workHistoryPlan()
{
    return {
        .tab = SideTab::WorkHistory,
        .caption = "工作经历",
        .grid = "MSFlexGrid4",
        .buttons = {"comGAdd", "comGSave", "comGDel"},
        .shape = SideShape::Period,
        .boxes = {{"txtGTime(0)", "起止时间"},
                  {"txtGTime(1)", nullptr},
                  {"txtGName", "单位名称"},
                  {"txtGZW", "职位描述"},
                  {"txtGLZ", "离职原因"},
                  {"txtZMR", "证明人"}},
        .lines =
            {.record = {{{"工作起止时间 从", "txtGTime(0)"}, {"到", "txtGTime(1)"}, {"单位名称", "txtGName"}},
                        {{"职位描述", "txtGZW"}, {"离职原因", "txtGLZ"}, {"证明人", "txtZMR"}}},
             .hiring = {{{"起止时间 从", "txtGTime(0)"}, {"到", "txtGTime(1)"}, {"单位名称", "txtGName"}},
                        {{"职位描述", "txtGZW"}, {"离职原因", "txtGLZ"}, {"证明人", "txtZMR"}}}},
        // The record form keeps the period for the next entry.
        .onAdd = {Emptying{2}, kAll},
        .afterInsert = {std::nullopt, std::nullopt},
        .afterDelete = {Emptying{2}, kAll},
        .showsInserted = {true, true},
        .trimsPeriod = {false, true}};
}

// The order of these boxes is fixed by their kinds: makeSideBoxes makes the first a combo, the
// next two date pickers and the last a text box, and meetCertificate casts them back by position.
SideTabPlan certificatesPlan()
{
    return {.tab = SideTab::Certificates,
            .caption = "操作证信息",
            .grid = "MSFlexGrid1",
            .buttons = {"Command2", "Command3", "Command4"},
            .shape = SideShape::Certificate,
            .boxes = {{"Combo2", "操作证"},
                      {"DTPicker1", "审证日期"},
                      {"DTPicker2", "有效期限"},
                      {"Text3", "审证单位"}},
            .lines = {.record = {{{"操作证", "Combo2"}, {"审证日期", "DTPicker1"}, {"有效期限", "DTPicker2"}},
                                 {{"审证单位", "Text3"}}},
                      .hiring = {{{"操作证", "Combo2"}, {"审证日期", "DTPicker1"}},
                                 {{"审证单位", "Text3"}, {"有效期限", "DTPicker2"}}}},
            .onAdd = {kAllFocused, kAllFocused},
            .afterInsert = {kAllFocused, std::nullopt},
            .afterDelete = {Emptying{0, -1, true, true}, kAllFocused},
            .showsInserted = {false, true},
            .refusal = {"请选择或输入操作证名称！", "请选择操作证！"},
            .pickerDate = {QDate(), QDate(2011, 5, 3)}};
}

// The position in this vector is the index buildSideTab takes, and so the order of the tabs.
const std::vector<SideTabPlan>& sidePlans()
{
    static const std::vector<SideTabPlan> plans{relationsPlan(), educationPlan(), workHistoryPlan(),
                                                certificatesPlan()};
    return plans;
}

// The boxes of one side list, made for the form.
struct SideBoxes
{
    std::vector<QWidget*> values;  // in the order of the values
    std::vector<QLineEdit*> lines; // the text boxes among them, in that order
    // Stays null when the plan has no check box; the period functions test it before use.
    QCheckBox* check = nullptr;
    // Finds a box by object name for the page layout and the headings; the check box is in here
    // but not in values.
    QHash<QString, QWidget*> named;
};

// The boxes are made without a parent. sidePage gives them one by placing them in its layout, so
// each box made for a form must also appear in that form's lines.
SideBoxes makeSideBoxes(const SideTabPlan& plan, PersonForm form)
{
    SideBoxes b;
    for (const auto& [name, heading] : plan.boxes) {
        // Left out of values, lines and named alike, so the heading, the cell and the value of
        // this box disappear together on the hiring form.
        if (form == PersonForm::Hiring && plan.recordOnly && qstrcmp(name, plan.recordOnly) == 0)
            continue;
        QWidget* w = nullptr;
        // The number of boxes made so far tells the kind of the next one: none yet means the name
        // combo, one or two mean a date picker, and three fall through to a text box.
        if (plan.shape == SideShape::Certificate && b.values.empty()) {
            auto* combo = new QComboBox;
            combo->setObjectName(QString::fromUtf8(name));
            combo->setEditable(true);
            combo->setMinimumWidth(200);
            w = combo;
        } else if (plan.shape == SideShape::Certificate && b.values.size() < 3) {
            QDateEdit* d = datePicker(name);
            if (const QDate first = plan.pickerDate.of(form); first.isValid())
                d->setDate(first);
            w = d;
        } else {
            QLineEdit* e = lineBox(name);
            b.lines.push_back(e);
            w = e;
        }
        b.values.push_back(w);
        b.named.insert(QString::fromUtf8(name), w);
    }
    // Kept out of values, so the emptying steps, which walk values, leave the tick as it is.
    if (plan.check) {
        b.check = new QCheckBox(QString::fromUtf8(plan.checkCaption));
        b.check->setObjectName(QString::fromUtf8(plan.check));
        b.named.insert(QString::fromUtf8(plan.check), b.check);
    }
    return b;
}

// The grid's headings: 序, the boxes' headings and the hidden ID column.
QStringList sideHeadings(const SideTabPlan& plan, const SideBoxes& b)
{
    QStringList h{QStringLiteral("序")};
    // A heading needs a box made for this form, and a period's end has none. The education list
    // thus gets 8 box headings on the record form, 11 columns with the number, the check box and
    // the ID, and 10 columns on the hiring form.
    for (const auto& [name, heading] : plan.boxes)
        if (heading && b.named.contains(QString::fromUtf8(name)))
            h << QString::fromUtf8(heading);
    if (plan.check)
        h << QString::fromUtf8(plan.checkCaption);
    h << QString();
    return h;
}

// Cells and boxes of a list whose text boxes take one value each.
void meetPlain(SideListTab& t, const SideBoxes& b)
{
    t.cells = [](const std::vector<QVariant>& v) { return trimmedCells(v, 0, v.size()); };
    // The function outlives the local SideBoxes, so it copies the box pointers instead of holding
    // a reference to b. A row with fewer cells than boxes gives empty texts, as value() returns an
    // empty string past the end.
    t.toBoxes = [lines = b.lines](const QStringList& cells) {
        for (size_t i = 0; i < lines.size(); ++i)
            lines[i]->setText(cells.value(static_cast<int>(i)));
    };
    t.fromBoxes = [lines = b.lines](QString&) { return boxValues(lines); };
}

// Cells and boxes of a list that starts with a period, its two dates in one cell.
void meetPeriod(SideListTab& t, const SideTabPlan& plan, PersonForm form, const SideBoxes& b)
{
    // The number of text boxes is also the index of the check box's value, which follows the texts
    // in a row: 9 on the record form's education list.
    const size_t n = b.lines.size();
    t.cells = [n, hasCheck = b.check != nullptr](const std::vector<QVariant>& v) {
        // Values 0 and 1 become one cell, so from here on a value's cell lies one position lower
        // than the value itself.
        QStringList c{periodText(trimBlanks(cellText(v[0])), trimBlanks(cellText(v[1])))};
        c += trimmedCells(v, 2, n);
        if (hasCheck)
            c << (Query::toBool(v[n]) ? QStringLiteral("是") : QString());
        return c;
    };
    t.toBoxes = [lines = b.lines, check = b.check, trimsEnd = plan.trimsPeriodEnd](const QStringList& cells) {
        // A cell that cannot be split leaves both period boxes with the text they had.
        if (const PeriodParts p = splitPeriod(cells.value(0)); p.ok) {
            lines[0]->setText(p.start);
            lines[1]->setText(trimsEnd ? p.end.trimmed() : p.end);
        }
        // Box 2 reads cell 1, because the two boxes before it share cell 0.
        for (size_t i = 2; i < lines.size(); ++i)
            lines[i]->setText(cells.value(static_cast<int>(i) - 1));
        // The cell after the texts: with 9 text boxes the texts fill cells 0 to 7 and the tick is
        // cell 8. Any text in it counts as ticked.
        if (check)
            check->setChecked(!cells.value(static_cast<int>(lines.size()) - 1).isEmpty());
    };
    t.fromBoxes = [lines = b.lines, check = b.check, trims = plan.trimsPeriod.of(form)](QString&) {
        std::vector<QVariant> v = boxValues(lines);
        // Replaces the two period values by their trimmed texts, through orNull; the other values
        // stay as boxValues gave them.
        if (trims)
            for (size_t i = 0; i < 2; ++i)
                v[i] = orNull(trimBlanks(lines[i]->text()));
        // Appended last, at index n, where the cells function looks for it.
        if (check)
            v.push_back(check->isChecked());
        return v;
    };
}

// Cells and boxes of the certificates: the name, two dates and the inspecting unit.
void meetCertificate(SideListTab& t, const SideTabPlan& plan, PersonForm form, const SideBoxes& b)
{
    // These casts are unchecked and rest on the order in which makeSideBoxes made the combo, the
    // two pickers and the text box.
    auto* combo = static_cast<QComboBox*>(b.values[0]);
    const std::array<QDateEdit*, 2> pick{static_cast<QDateEdit*>(b.values[1]),
                                         static_cast<QDateEdit*>(b.values[2])};
    QLineEdit* unit = b.lines[0];
    t.cells = [](const std::vector<QVariant>& v) { return trimmedCells(v, 0, v.size()); };
    t.toBoxes = [combo, pick, unit](const QStringList& cells) {
        // The selection is dropped before the text is set, because dropping it also empties the
        // edit line. A name that is not in the pick list can then still be shown.
        combo->setCurrentIndex(-1);
        combo->setEditText(cells.value(0));
        for (size_t i = 0; i < 2; ++i) {
            // kNoDate stands for a missing date in a picker, which cannot be blank. The function
            // below turns it back into a null value, so an empty date survives being shown and
            // saved again.
            const QDate d = recordDate(cells.value(static_cast<int>(i) + 1));
            pick[i]->setDate(d.isValid() ? d : kNoDate);
        }
        unit->setText(cells.value(3));
    };
    t.fromBoxes = [combo, pick, unit, noName = QString::fromUtf8(plan.refusal.of(form))](QString& refusal) {
        const QString name = trimBlanks(combo->currentText());
        // An empty name is reported through the refusal text, which differs between the forms. The
        // row is built and returned all the same, so the caller has to look at the refusal.
        if (name.isEmpty())
            refusal = noName;
        std::vector<QVariant> v{name};
        for (QDateEdit* d : pick)
            v.push_back(d->date() == kNoDate ? QVariant() : QVariant(d->date()));
        v.push_back(orNull(unit->text()));
        return v;
    };
}

// What a step empties: text boxes and name combos (date pickers keep their dates).
std::function<void()> emptying(const SideBoxes& b, SideListTab* t, const Step& step)
{
    // A function that does nothing, not an empty std::function: calling an empty one would throw.
    if (!step)
        return [] {};
    // The list is held by plain pointer. The function is stored in that same list, so it does not
    // outlive what it points to; the boxes and the step are copied.
    return [boxes = b.values, t, e = *step] {
        // A negative end means the last box of this form: with 6 boxes, from 2 to -1 empties
        // positions 2 to 5.
        const int last = e.to < 0 ? static_cast<int>(boxes.size()) - 1 : e.to;
        for (int i = e.from; i <= last; ++i) {
            QWidget* w = boxes[static_cast<size_t>(i)];
            if (auto* c = qobject_cast<QComboBox*>(w)) {
                c->setCurrentIndex(-1);
                c->setEditText(QString());
            } else if (auto* l = qobject_cast<QLineEdit*>(w)) {
                l->clear();
            }
        }
        if (e.focus)
            boxes[0]->setFocus();
        if (e.deleteOff)
            t->del->setEnabled(false);
    };
}

// The tab's page: the grid, the lines of captions and boxes under it, the buttons at the right.
QWidget* sidePage(const SideTabPlan& plan, PersonForm form, bool gridOnTop, const SideListTab& t,
                  const SideBoxes& b)
{
    // The page becomes the parent of the grid, the boxes and the buttons as soon as its layout
    // takes them, and destroys them with itself.
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    if (gridOnTop) {
        // The tab is as tall as the first one: the grid keeps a list's height and the boxes and
        // buttons stay right under it, in view, with the spare room below them.
        t.grid->setMaximumHeight(320);
        v->addWidget(t.grid);
    } else {
        // The only stretch in this arrangement, so the grid takes whatever height the boxes and
        // buttons leave.
        v->addWidget(t.grid, 1);
    }
    auto* g = new QGridLayout;
    int r = 0;
    // Each pair uses two columns, the caption and then the box. An empty caption still takes its
    // column, which keeps the check box aligned with the boxes above it.
    for (const Line& line : plan.lines.of(form)) {
        int col = 0;
        for (const auto& [caption, box] : line) {
            g->addWidget(fieldLabel(QString::fromUtf8(caption)), r, col++);
            // The lookup gives null for a name that was not made, so a form's lines may name only
            // boxes that form has.
            g->addWidget(b.named.value(QString::fromUtf8(box)), r, col++);
        }
        ++r;
    }
    v->addLayout(g);
    auto* h = new QHBoxLayout;
    h->addStretch(1);
    for (QPushButton* button : {t.add, t.save, t.del})
        h->addWidget(button);
    v->addLayout(h);
    if (gridOnTop)
        v->addStretch(1);
    return page;
}

} // namespace

// A label and its box on a grid, taking `span` label/box places.
struct RecordFormBody::Pair
{
    QLabel* caption; // none for a check box that names itself
    QWidget* box;
    int span = 1;
};

// Keeps the window and the form kind only. The boxes come from later calls, createFields first,
// since the others look up what it made.
RecordFormBody::RecordFormBody(MdiChild* window, PersonForm form) : window_(window), form_(form) {}

// Defaulted here because Pair, the element type of personal_, is complete only in this file.
RecordFormBody::~RecordFormBody() = default;

// The button style belongs to the form: fitted to the caption on the hiring form, plain on the
// record form.
QPushButton* RecordFormBody::button(const char* name, const QString& caption) const
{
    return lookOf(form_).fittedButtons ? fittedButton(name, caption) : plainButton(nullptr, name, caption);
}

// An unchecked cast: the name must belong to a text box. A name that was not registered gives
// null.
QLineEdit* RecordFormBody::lineEdit(const char* control) const
{
    return static_cast<QLineEdit*>(controls_.value(QString::fromUtf8(control)));
}

// ---------------------------------------------------------------- the window

QTabWidget* RecordFormBody::titledTabs(QWidget* panel, const QString& title)
{
    auto* v = new QVBoxLayout(panel);
    auto* heading = new QLabel(title);
    QFont f = heading->font();
    f.setPointSizeF(f.pointSizeF() * 1.5);
    f.setBold(true);
    heading->setFont(f);
    heading->setAlignment(Qt::AlignCenter);
    v->addWidget(heading);
    auto* tabs = new QTabWidget;
    tabs->setObjectName(QStringLiteral("SSTab1"));
    v->addWidget(tabs);
    // The first page is added empty, ahead of the side lists, so that it stays the leftmost tab
    // when buildSideTab appends its pages.
    tabs->addTab(new QWidget, QStringLiteral("基本信息"));
    return tabs;
}

void RecordFormBody::followActivation(std::function<void()> activate)
{
    // Without a host area nothing is connected; activatedAlone covers the window that is its own
    // frame.
    if (QMdiArea* area = WindowRegistry::instance().host()) {
        // The area reports every change of its active sub-window, with null when none is active,
        // so the handler runs activate only when the reported one is this window's frame.
        on(area, &QMdiArea::subWindowActivated, window_, [this, activate](QMdiSubWindow* sub) {
            if (sub && sub == window_->frame())
                activate();
        });
    }
}

// True when a window that stands by itself has just become active. ActivationChange is also sent
// when a window loses activation, hence the isActiveWindow test, and events that arrive before
// loading has finished are ignored.
bool RecordFormBody::activatedAlone(const QEvent* e) const
{
    return e->type() == QEvent::ActivationChange && window_->isActiveWindow() && window_->loaded() &&
           window_->frame() == window_;
}

// ---------------------------------------------------------------- the first tab

void RecordFormBody::createFields()
{
    const FormLook& look = lookOf(form_);
    for (const RecordField& f : recordFields()) {
        // The sex has no single box; compositeCells makes its two radio buttons and registers
        // them.
        if (!carries(form_, f) || f.controlKind == ControlKind::Sex)
            continue;
        QWidget* w = nullptr;
        if (f.controlKind == ControlKind::Line) {
            auto* e = new QLineEdit;
            e->setMinimumWidth(f.kind == ColumnKind::Date ? 110 : look.boxWidth);
            w = e;
        } else if (f.controlKind == ControlKind::Combo) {
            auto* c = new QComboBox;
            c->setMinimumWidth(look.boxWidth);
            c->setMinimumContentsLength(8);
            c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            w = c;
        } else {
            w = new QCheckBox(f.caption);
        }
        w->setObjectName(f.control);
        controls_.insert(f.control, w);
    }
    // Runs after the general widths so that these replace them. Each control listed must exist on
    // the form, because the lookup result is used unchecked.
    for (const auto& [control, width] : look.widths)
        controls_.value(control)->setMinimumWidth(width);
    txtNumber = lineEdit("txtNumber");
    Text36 = lineEdit("Text36");
    // The document type is chosen from List1 and not typed; its index travels in the box's "tag"
    // property, so free typing would let text and index drift apart.
    Text36->setReadOnly(true);
    cobLB = static_cast<QComboBox*>(field(QStringLiteral("cobLB")));
    Combo1 = static_cast<QComboBox*>(field(QStringLiteral("Combo1")));
    Check11 = static_cast<QCheckBox*>(field(QStringLiteral("Check11")));
    static_cast<QComboBox*>(field(QStringLiteral("Combo5")))->addItems(maritalStatusEntries());
}

// Returns what the grid should show for a field: the box alone, or a row that adds a star, a unit
// or the end of a period. controls_ keeps the bare box, so reading and writing values do not
// depend on the wrapping.
QWidget* RecordFormBody::cell(const QString& n) const
{
    // Starred: the boxes the save requires (户口类型 is not among them).
    static const QStringList required{QStringLiteral("txtName"),   QStringLiteral("txtID"),
                                      QStringLiteral("cobLB"),     QStringLiteral("Combo1"),
                                      QStringLiteral("txtRZDate"), QStringLiteral("txtGWXZ")};
    static const QHash<QString, QString> units{{QStringLiteral("txtSG"), QStringLiteral("CM")},
                                               {QStringLiteral("txtTZ"), QStringLiteral("KG")},
                                               {QStringLiteral("txtGzxss"), QStringLiteral("小时")},
                                               {QStringLiteral("txtNxjts"), QStringLiteral("小时")}};
    QWidget* w = field(n);
    if (required.contains(n))
        return withStar(w);
    // Takes the box of txtDAEDate into this row too, which is why fieldFrame passes over that
    // field.
    if (n == QLatin1String("txtDASDate"))
        return inRow({w, new QLabel(QStringLiteral("至")), field(QStringLiteral("txtDAEDate"))});
    if (units.contains(n))
        return inRow({w, new QLabel(units.value(n))});
    return w;
}

// Makes the cells that hold more than one widget, keyed by the field they stand for. It needs the
// boxes of createFields and sets Command10, the sex buttons and the two panels, which
// connectHandlers uses later.
QHash<QString, QWidget*> RecordFormBody::compositeCells(QWidget* besideNumber)
{
    QHash<QString, QWidget*> cells;
    cells.insert(QStringLiteral("txtNumber"),
                 withStar(besideNumber ? inRow({txtNumber, besideNumber}) : txtNumber));
    Command10 = plainButton(nullptr, "Command10", QStringLiteral("..."));
    Command10->setFixedWidth(28);
    cells.insert(QStringLiteral("Text36"), inRow({Text36, Command10}));
    auto* Picture2 = new QWidget;
    Picture2->setObjectName(QStringLiteral("Picture2"));
    // Both buttons have Picture2 as parent; radio buttons with the same parent exclude each other,
    // so this pair stays apart from other radio buttons on the form.
    optMan = new QRadioButton(QStringLiteral("男"), Picture2);
    optMan->setObjectName(QStringLiteral("optMan"));
    // Only this button enters the map, standing for the pair; values() and setValue() reach the
    // other through its member.
    controls_.insert(QStringLiteral("optMan"), optMan);
    optWomen = new QRadioButton(QStringLiteral("女"), Picture2);
    optWomen->setObjectName(QStringLiteral("optWomen"));
    auto* h = new QHBoxLayout(Picture2);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(optMan);
    h->addWidget(optWomen);
    h->addStretch(1);
    cells.insert(QStringLiteral("optMan"), Picture2);
    // The panels a check box enables beside it: the service and the disability.
    const auto panel = [this](const char* name,
                              std::initializer_list<std::pair<QString, const char*>> parts) {
        auto* p = new QWidget;
        p->setObjectName(QString::fromUtf8(name));
        auto* ph = new QHBoxLayout(p);
        ph->setContentsMargins(0, 0, 0, 0);
        for (const auto& [caption, control] : parts) {
            ph->addWidget(new QLabel(caption));
            ph->addWidget(field(QString::fromUtf8(control)), 1);
        }
        // Starts disabled to match a check box that starts unticked. connectHandlers then lets the
        // check box's toggles switch the panel.
        p->setEnabled(false);
        return p;
    };
    picture3_ = panel("Picture3", {{QStringLiteral("军种："), "Text19"}});
    for (int i = 0; i < 2; ++i) {
        auto* o = new QRadioButton(i == 0 ? QStringLiteral("转业") : QStringLiteral("复员"));
        o->setObjectName(QStringLiteral("Option2(%1)").arg(i));
        picture3_->layout()->addWidget(o);
    }
    picture4_ =
        panel("Picture4", {{QStringLiteral("等级："), "Text20"}, {QStringLiteral("残疾证："), "Text21"}});
    cells.insert(QStringLiteral("Check4"), inRow({field(QStringLiteral("Check4")), picture3_}));
    cells.insert(QStringLiteral("Check5"), inRow({field(QStringLiteral("Check5")), picture4_}));
    return cells;
}

// Collects the personal fields as pairs once and keeps them in personal_, so that arrangePersonal
// can lay the same widgets out again with another number of pairs to a line.
QGridLayout* RecordFormBody::personalGrid(QWidget* besideNumber, int pairsPerLine)
{
    const QHash<QString, QWidget*> composite = compositeCells(besideNumber);
    for (const RecordField& f : recordFields()) {
        const QString& n = f.control;
        if (f.group != FieldGroup::Personal || !carries(form_, f) || n == QLatin1String("Text19") ||
            n == QLatin1String("Text20") || n == QLatin1String("Text21"))
            continue; // the last three sit in their panels
        // A composite cell goes before the plain one; cell() would return the bare box without its
        // panel or button.
        QWidget* w = composite.contains(n) ? composite.value(n) : cell(n);
        if (f.controlKind == ControlKind::Check) // names itself; a panel beside it takes a second place
            personal_.push_back({nullptr, w, composite.contains(n) ? 2 : 1});
        else
            personal_.push_back({fieldLabel(f.caption), w});
    }
    personalGrid_ = new QGridLayout;
    personalGrid_->setHorizontalSpacing(6);
    personalGrid_->setVerticalSpacing(4);
    arrangePersonal(pairsPerLine);
    return personalGrid_;
}

// Counts in places, each a caption column and a box column, and returns the number of places used,
// gaps included. With 3 to a line, a pair of span 2 at place 2 does not fit, so it moves to place
// 3, the start of row 1, and the result is 5. A span must not exceed perLine.
int RecordFormBody::placePairs(QGridLayout* grid, const std::vector<Pair>& pairs, int perLine) const
{
    int i = 0;
    for (const Pair& p : pairs) {
        if (i % perLine + p.span > perLine) // a wide pair starts a line of its own
            i += perLine - i % perLine;
        const int r = i / perLine, col = (i % perLine) * 2;
        if (p.caption)
            grid->addWidget(p.caption, r, col);
        // The box covers the rest of its places, less the one column of its caption: span 1 gives
        // 1 column, span 2 gives 3.
        grid->addWidget(p.box, r, col + 1, 1, p.span * 2 - 1);
        i += p.span;
    }
    return i;
}

// Lays the personal pairs out anew when the number to a line changes. The result is true only if
// an earlier arrangement was replaced, so neither the first call nor a call with the same number
// reports a move.
bool RecordFormBody::arrangePersonal(int pairsPerLine)
{
    if (pairsPerLine == pairsPerLine_)
        return false;
    // pairsPerLine_ is zero until the first arrangement, so it must be read before the new number
    // is stored.
    const bool moved = pairsPerLine_ != 0;
    pairsPerLine_ = pairsPerLine;
    for (const Pair& p : personal_) {
        // Taking a widget out of the layout neither hides nor deletes it; it keeps its parent and
        // is placed again below.
        if (p.caption)
            personalGrid_->removeWidget(p.caption);
        personalGrid_->removeWidget(p.box);
    }
    placePairs(personalGrid_, personal_, pairsPerLine);
    return moved;
}

// Frames the fields of one group. Captioned boxes go through placePairs, while check boxes are set
// aside and end up together in one row, whose position depends on the form's look.
QGroupBox* RecordFormBody::fieldFrame(const char* name, const QString& caption, FieldGroup group, int perLine)
{
    const FormLook& look = lookOf(form_);
    auto* box = new QGroupBox(caption);
    box->setObjectName(QString::fromUtf8(name));
    std::vector<Pair> pairs;
    QList<QWidget*> checks;
    for (const RecordField& f : recordFields()) {
        if (f.group != group || !carries(form_, f))
            continue;
        const QString& n = f.control;
        if (f.controlKind == ControlKind::Check) {
            checks << field(n);
            continue;
        }
        if (n == QLatin1String("txtDAEDate"))
            continue; // beside the start of the keeping period
        int span = 1;
        // Zero stands for the whole line, so the span follows perLine: with 4 places to a line it
        // becomes 4.
        for (const auto& [control, places] : look.wide)
            if (control == n)
                span = places == 0 ? perLine : places;
        QLabel* label = fieldLabel(f.caption);
        if (n == QLatin1String("Combo1") && !look.postCaptionName.isEmpty())
            label->setObjectName(look.postCaptionName);
        pairs.push_back({label, cell(n), span});
    }
    const auto checkRow = [&checks] {
        auto* row = new QHBoxLayout;
        for (QWidget* c : checks)
            row->addWidget(c);
        row->addStretch(1);
        return row;
    };
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    if (checks.isEmpty() || look.checksInGrid) {
        box->setLayout(grid);
        // The places used, not the number of pairs, since wide pairs and the gaps before them take
        // places too.
        const int placed = placePairs(grid, pairs, perLine);
        // The first free row is the places divided by perLine, rounded up: 7 places at 3 to a line
        // fill rows 0 to 2, so the check boxes go to row 3 and span both columns of each place.
        if (!checks.isEmpty())
            grid->addLayout(checkRow(), (placed + perLine - 1) / perLine, 0, 1, perLine * 2);
    } else {
        auto* v = new QVBoxLayout(box);
        v->addLayout(grid);
        placePairs(grid, pairs, perLine);
        v->addLayout(checkRow());
    }
    return box;
}

// Builds the picture, its three buttons and the age captions. Label13 and Label25 start with the
// bare captions that the caption functions also return for a text that is no date.
QGroupBox* RecordFormBody::photoFrame(std::initializer_list<QLabel*> more)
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
        // Set after button() has made it, so this replaces any least width the button came with:
        // the caption's width plus 28 where buttons are fitted, 48 otherwise.
        comImage[i]->setMinimumWidth(
            lookOf(form_).fittedButtons ? comImage[i]->fontMetrics().horizontalAdvance(caps[i]) + 28 : 48);
        h->addWidget(comImage[i]);
    }
    v->addLayout(h);
    Label13 = new QLabel(QStringLiteral("年龄："));
    Label13->setObjectName(QStringLiteral("Label13"));
    Label25 = new QLabel(QStringLiteral("工龄："));
    Label25->setObjectName(QStringLiteral("Label25"));
    v->addWidget(Label13);
    v->addWidget(Label25);
    // Labels of the calling form go under the shared ones, above the stretch that keeps the column
    // at the top.
    for (QLabel* l : more)
        v->addWidget(l);
    v->addStretch(1);
    return Frame2;
}

// The list is a child of the page but in no layout, and it stays hidden until toggleDocTypes shows
// it. It has to exist before connectHandlers and readDocTypes, which use List1.
QListWidget* RecordFormBody::docTypeList(QWidget* page)
{
    List1 = new QListWidget(page);
    List1->setObjectName(QStringLiteral("List1"));
    List1->hide();
    return List1;
}

// Connects what the building steps have made, so createFields, personalGrid, photoFrame and
// docTypeList must all have run: their buttons, panels, labels and list are used here without a
// null check.
void RecordFormBody::connectHandlers(const std::function<void(int)>& photoClicked)
{
    on(Command10, &QPushButton::clicked, window_, [this] { toggleDocTypes(); });
    on(List1, &QListWidget::itemClicked, window_,
       [this](QListWidgetItem* it) { chooseDocType(List1->row(it)); });
    QObject::connect(static_cast<QCheckBox*>(field(QStringLiteral("Check4"))), &QCheckBox::toggled, picture3_,
                     &QWidget::setEnabled);
    QObject::connect(static_cast<QCheckBox*>(field(QStringLiteral("Check5"))), &QCheckBox::toggled, picture4_,
                     &QWidget::setEnabled);
    QLineEdit* name = lineEdit("txtName");
    // Setting the text emits textChanged again; the second run finds no blank and stops there. "A
    // B" thus becomes "AB", whether typed, pasted or set by the program.
    QObject::connect(name, &QLineEdit::textChanged, window_, [name](const QString& t) {
        if (t.contains(QLatin1Char(' ')))
            name->setText(QString(t).remove(QLatin1Char(' ')));
    });
    // textChanged also fires when the program sets the text, so showing a stored number runs the
    // derivation as well; showStored orders its steps accordingly.
    QObject::connect(lineEdit("txtID"), &QLineEdit::textChanged, window_, [this] { txtID_Change(); });
    // The record form's age follows the birth date as typed; the hiring form's follows only the
    // identity number (its derivation sets the caption, the birth date it fills changes nothing).
    if (form_ == PersonForm::Record)
        QObject::connect(lineEdit("txtBirth"), &QLineEdit::textChanged, window_,
                         [this](const QString& t) { Label13->setText(ageCaption(t, QDate::currentDate())); });
    QObject::connect(lineEdit("TxtGZRQ"), &QLineEdit::textChanged, window_, [this](const QString& t) {
        Label25->setText(workingYearsCaption(t, QDate::currentDate()));
    });
    // The handlers outlive this call, so they copy both the callback and the index; the index
    // tells the callback which of the three buttons was clicked.
    for (int i = 0; i < 3; ++i)
        on(comImage[static_cast<size_t>(i)], &QPushButton::clicked, window_,
           [photoClicked, i] { photoClicked(i); });
}

// Passes the text boxes and the columns they are stored in to kit::limitToColumn. The side boxes
// are searched for below the window, so the side tabs must already be part of it or they are
// silently passed over.
void RecordFormBody::limitToColumns(const QStringList& recordTables,
                                    const std::function<QString(SideTab)>& sideTableOf)
{
    Db& db = Db::shared();
    // The limits are looked up through the database; without a connection the boxes are simply
    // left without them.
    if (!db.isOpen())
        return;
    for (const RecordField& f : recordFields()) {
        // Only typed text has a length to limit: combos, check boxes and boxes for other kinds of
        // column are left out.
        if (!carries(form_, f) || f.controlKind != ControlKind::Line || f.kind != ColumnKind::Text)
            continue;
        // A field may be stored in more than one table, so its box is handled once for each.
        for (const QString& table : recordTables)
            kit::limitToColumn(lineEdit(f.control.toUtf8().constData()), db, table, f.column);
    }
    for (const SideBox& b : sideBoxes()) {
        const QString table = sideTableOf(b.tab);
        // An empty table name marks a tab to leave alone. The null widget then fails each cast
        // below, as qobject_cast of null gives null.
        QWidget* w = table.isEmpty() ? nullptr : window_->findChild<QWidget*>(b.box);
        // Only an editable combo has a line edit to limit; a fixed one matches no later branch
        // either.
        if (auto* c = qobject_cast<QComboBox*>(w); c && c->lineEdit())
            kit::limitToColumn(c->lineEdit(), db, table, b.column);
        else if (auto* e = qobject_cast<QLineEdit*>(w))
            kit::limitToColumn(e, db, table, b.column);
        else if (auto* p = qobject_cast<QPlainTextEdit*>(w))
            kit::limitToColumn(p, db, table, b.column);
    }
}

// ---------------------------------------------------------------- the side lists

void RecordFormBody::buildSideTab(QTabWidget* tabs, size_t index, const SideListSetup& setup)
{
    // Builds one side list from its plan: boxes, grid and buttons, then the translating and
    // emptying functions, and last the page. The finished list goes into sideTabs_, which owns it
    // from then on.
    const SideTabPlan& plan = sidePlans()[index];
    // On the heap, so its address survives the move into sideTabs_; the emptying functions hold
    // that address.
    auto t = std::make_unique<SideListTab>();
    // The boxes first: the grid's headings follow them.
    SideBoxes b = makeSideBoxes(plan, form_);
    t->grid = sideGrid(nullptr, plan.grid, sideHeadings(plan, b));
    t->add = button(plan.buttons[0], QStringLiteral("新增"));
    t->save = button(plan.buttons[1], QStringLiteral("确定"));
    t->del = button(plan.buttons[2], QStringLiteral("删除"));
    // A copy, because afterAdd differs between the lists while setup is used for each of them.
    ListEditor::Options o = setup.options;
    o.afterAdd = plan.showsInserted.of(form_) ? ListEditor::Options::AfterAdd::AppendedShown
                                              : ListEditor::Options::AfterAdd::Appended;
    runSideList(window_, *t, setup.store(plan.tab), o, setup.emptyKeepsDeleteOff);
    if (plan.shape == SideShape::Certificate)
        controls_.insert(b.values[0]->objectName(), b.values[0]); // the pick list fills it
    t->firstBox = b.values[0];
    switch (plan.shape) {
    case SideShape::Plain:
        meetPlain(*t, b);
        break;
    case SideShape::Period:
        meetPeriod(*t, plan, form_, b);
        break;
    case SideShape::Certificate:
        meetCertificate(*t, plan, form_, b);
        break;
    }
    // One function for each step, made from the same boxes; a step without a value gets one that
    // empties nothing.
    t->clearOnAdd = emptying(b, t.get(), plan.onAdd.of(form_));
    t->clearAfterInsert = emptying(b, t.get(), plan.afterInsert.of(form_));
    t->clearAfterDelete = emptying(b, t.get(), plan.afterDelete.of(form_));
    tabs->addTab(sidePage(plan, form_, lookOf(form_).sideGridOnTop, *t, b), QString::fromUtf8(plan.caption));
    sideTabs_.push_back(std::move(t));
}

void RecordFormBody::buildSideTabs(QTabWidget* tabs, const SideListSetup& setup)
{
    for (size_t i = 0; i < sidePlans().size(); ++i)
        buildSideTab(tabs, i, setup);
}

void RecordFormBody::refillSideLists()
{
    for (auto& t : sideTabs_)
        t->editor->refill();
}

void RecordFormBody::clearSideLists()
{
    for (auto& t : sideTabs_)
        t->editor->clearList();
}

// Three buttons for each side list, in the order of the tabs: add, save, delete. The tabs' pages
// still own them.
std::vector<QPushButton*> RecordFormBody::sideButtons() const
{
    std::vector<QPushButton*> out;
    for (const auto& t : sideTabs_)
        out.insert(out.end(), {t->add, t->save, t->del});
    return out;
}

// ---------------------------------------------------------------- values

RecordValues RecordFormBody::values() const
{
    // The result is keyed by control name and holds only the fields this form carries, so an
    // absent key means the form has no such field, not that it is empty.
    RecordValues v;
    for (const RecordField& f : recordFields()) {
        if (!carries(form_, f))
            continue;
        QWidget* w = field(f.control);
        switch (f.controlKind) {
        case ControlKind::Line:
            v.insert(f.control, static_cast<QLineEdit*>(w)->text());
            break;
        case ControlKind::Combo: {
            const auto* c = static_cast<QComboBox*>(w);
            // With nothing selected, the stored text that the list no longer offers is returned,
            // so saving does not lose it. As soon as an entry is chosen the index is no longer
            // negative and the choice wins.
            v.insert(f.control, c->currentIndex() < 0 && unlistedCombos_.contains(f.control)
                                    ? unlistedCombos_.value(f.control)
                                    : c->currentText());
            break;
        }
        case ControlKind::Check:
            // The same "1" and "0" that setValue reads, so a tick survives a round trip.
            v.insert(f.control,
                     static_cast<QCheckBox*>(w)->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
            break;
        case ControlKind::Sex:
            // With neither button chosen, as after clearEntries, the sex is an empty text.
            v.insert(f.control, optMan->isChecked()     ? QStringLiteral("男")
                                : optWomen->isChecked() ? QStringLiteral("女")
                                                        : QString());
            break;
        }
    }
    return v;
}

// The counterpart of values() for one field: the text is shown in the way its kind of control
// needs. A name that is not in the field table is ignored.
void RecordFormBody::setValue(const QString& control, const QString& text)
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
        // Matching works on the entries present now, so the pick lists must be filled beforehand.
        // A text that is not found gives a negative index, which showStored uses to recognise an
        // unlisted choice.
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

// Shows one stored person. The document type comes first, then the identity number, then the
// remaining fields, because each step can affect the next through the handler on txtID.
// clearEntries has to run between two persons: unlistedCombos_ is only added to here.
void RecordFormBody::showStored(const RecordValues& v, const QVariant& docType)
{
    QStringList names;
    for (const IdDocType& t : docTypes_)
        names << t.name;
    const DocTypeShown doc = docTypeShown(names, docType);
    Text36->setText(doc.text);
    // The index in docTypes_ as text, empty when there is none. It is set before the number so
    // that currentIdRule already works from this person's document type.
    Text36->setProperty("tag", doc.index < 0 ? QString() : QString::number(doc.index));
    // Setting the number triggers the derivation of birth date and sex. The loop below writes the
    // stored values afterwards, so where they differ from what the number says, the stored ones
    // remain.
    setValue(QStringLiteral("txtID"), v.value(QStringLiteral("txtID")));
    for (const RecordField& f : recordFields()) {
        // The document type and the number are already shown, and the post is left to the caller.
        if (!carries(form_, f) || f.display == Display::DocType || f.display == Display::Post ||
            f.control == QLatin1String("txtID"))
            continue;
        const QString stored = v.value(f.control);
        setValue(f.control, stored);
        // The category is chosen anew when its name is no longer listed: the save checks it.
        if (lookOf(form_).keepsUnlisted && f.controlKind == ControlKind::Combo &&
            f.control != QLatin1String("cobLB") && !stored.isEmpty() &&
            static_cast<QComboBox*>(field(f.control))->currentIndex() < 0)
            unlistedCombos_.insert(f.control, stored);
    }
}

// Empties the whole window, the boxes of the side tabs included, by searching its children. The
// grids are not touched; clearSideLists does that.
void RecordFormBody::clearEntries()
{
    // Combos and date pickers contain a line edit of their own. The combos are emptied in the next
    // loop, and the pickers keep their dates.
    for (QLineEdit* e : window_->findChildren<QLineEdit*>()) {
        if (qobject_cast<QComboBox*>(e->parentWidget()) || qobject_cast<QAbstractSpinBox*>(e->parentWidget()))
            continue;
        e->clear();
    }
    for (QComboBox* c : window_->findChildren<QComboBox*>()) {
        c->setCurrentIndex(-1);
        if (c->isEditable())
            c->setEditText(QString());
    }
    // Otherwise a combo with nothing selected would hand the last person's stored text to
    // values().
    unlistedCombos_.clear();
    for (QPlainTextEdit* e : window_->findChildren<QPlainTextEdit*>())
        e->clear();
    // Nothing of the last person stays: his flags (外籍人士 among them, which the tax reads), his
    // sex and his document type, whose number rule the next identity number would be held to.
    for (const RecordField& f : recordFields())
        if (carries(form_, f) && f.controlKind == ControlKind::Check)
            static_cast<QCheckBox*>(field(f.control))->setChecked(false);
    // An exclusive radio button that is checked cannot be unchecked by itself, so the exclusion is
    // lifted for the moment of clearing and then restored.
    for (QRadioButton* b : {optMan, optWomen}) {
        b->setAutoExclusive(false);
        b->setChecked(false);
        b->setAutoExclusive(true);
    }
    // Clearing the box's text above leaves its property in place, so the index needs a step of its
    // own.
    Text36->setProperty("tag", QString());
    List1->hide();
}

// Loads the combos' entries from the database. It drops the current selections, so it belongs
// before showStored and not after it.
void RecordFormBody::fillPickLists()
{
    Db& db = Db::shared();
    const auto refill = [](QWidget* w, const QStringList& entries) {
        auto* c = static_cast<QComboBox*>(w);
        c->clear();
        c->addItems(entries);
        // Adding entries to an empty combo selects the first one; this takes the selection back,
        // so that a choice nobody made is not saved.
        c->setCurrentIndex(-1);
        if (c->isEditable())
            c->setEditText(QString());
    };
    const auto pickList = [&db](const QString& key) {
        return FillListFromTable(db, kPickListTable, kPickListText, key);
    };
    refill(cobLB, FillListFromTable(db, QStringLiteral("员工类别"), QStringLiteral("类别名称"), {}));
    for (const RecordField& f : recordFields())
        if (carries(form_, f) && !f.pickList.isEmpty())
            refill(field(f.control), pickList(f.pickList));
    // Combo2 belongs to the certificates tab and enters controls_ in buildSideTab, so the side
    // tabs must be built before this runs.
    refill(field(QStringLiteral("Combo2")), pickList(QStringLiteral("操作证")));
}

// The picture is scaled to fit inside the label with its proportions kept. A null pixmap stays
// null when scaled and leaves the label empty.
void RecordFormBody::showPicture(const QPixmap& p)
{
    Image1->setPixmap(p.scaled(Image1->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// ---------------------------------------------------------------- identity documents

void RecordFormBody::readDocTypes()
{
    // docTypes_ and the rows of List1 must keep the same order: a clicked row is used directly as
    // an index into docTypes_, and so is the index kept with Text36.
    docTypes_ = idDocTypes(Db::shared());
    fillDocTypeList(List1, docTypes_);
}

// Worked out anew on each call from the types read and the current state of Text36, so a newly
// chosen document type applies from the next change of the number.
IdRule RecordFormBody::currentIdRule() const
{
    return chosenIdRule(docTypes_, Text36);
}

void RecordFormBody::toggleDocTypes()
{
    toggleDocTypeList(List1, Text36, Command10);
}

void RecordFormBody::chooseDocType(int index)
{
    // The qualification is needed: inside the class the plain name means this method, which hides
    // the free function.
    personnel::chooseDocType(docTypes_, index, Text36, List1, Check11);
}

// Runs on each change of the number. Under an 18-character rule of "7|8", the sex is first read at
// 15 characters, from the 15th; at 18 it is read again from the 17th, and only then is the birth
// date set. At lengths in between nothing changes, and an emptied box clears the birth date.
void RecordFormBody::txtID_Change()
{
    showIdDerivation(deriveFromIdNumber(currentIdRule(), lineEdit("txtID")->text(), QDate::currentDate()),
                     lineEdit("txtBirth"), Label13, optMan, optWomen);
}

} // namespace q::personnel
