/*
 * Builds the small controls the person forms are laid out from, turns box texts into stored values
 * and back, and drives the identity-document chooser and the side lists. The chooser rests on one
 * shared convention: a type's position in the vector is its row in the list and the number kept in
 * the type box's "tag" property. A side list keeps its loaded rows in a map by id; the list
 * editor's callbacks read and change that map, so grid, boxes and store are tied together by the
 * id. That id also travels as the last cell of each grid row, in a column of width 0.
 */
#include "personnel/record/RecordFormParts.h"

#include "personnel/record/EmployeeRecordFields.h"
#include "ui/FlexGrid.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <memory>

namespace q::personnel {

// The last heading belongs to the row id that listRow appends, so the headings must number one
// more than the cells of a row. A column starts at 240 per heading character plus 300, but no less
// than 600: four characters give 1260, one character gives 600 instead of 540.
FlexGrid* sideGrid(QWidget* parent, const char* name, const QStringList& headings)
{
    auto* g = new FlexGrid(parent);
    g->setObjectName(QString::fromUtf8(name));
    g->setCols(static_cast<int>(headings.size()));
    g->setRows(1);
    g->setFixedRows(1);
    g->setFixedCols(1);
    for (int c = 0; c < headings.size(); ++c) {
        g->setTextMatrix(0, c, headings[c]);
        g->setFixedAlignment(c, 4);
        g->setColWidth(c, std::max(600, static_cast<int>(headings[c].size()) * 240 + 300));
    }
    // This must follow the loop, which has just given the id column a visible width.
    g->setColWidth(static_cast<int>(headings.size()) - 1, 0);
    g->setSelectionModeFlex(FlexSelection::ByRow);
    g->setMinimumHeight(220);
    return g;
}

// Widens columns to the texts of row r and never narrows them, so calling it row after row leaves
// each column fit for its longest text. Measured pixels are multiplied by 15 to reach the grid's
// width unit: a text of 100 pixels asks for 1500 + 90 + 120 = 1710.
void fitRow(FlexGrid* g, int r, const QFontMetrics& fm)
{
    for (int c = 0; c < g->cols() - 1; ++c) {
        const int w = fm.horizontalAdvance(g->textMatrix(r, c)) * 15 + 90 + 120;
        if (w > g->colWidth(c))
            g->setColWidth(c, w);
    }
    g->setColWidth(g->cols() - 1, 0);
}

QLabel* fieldLabel(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// The layout makes w a child of the new box, which itself has no parent yet; the caller must place
// the box, or it and w are left without an owner.
QWidget* withStar(QWidget* w)
{
    auto* box = new QWidget;
    auto* h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(2);
    h->addWidget(w, 1);
    auto* star = new QLabel(QStringLiteral("*"));
    star->setObjectName(QStringLiteral("Label3"));
    star->setStyleSheet(QStringLiteral("color: red;"));
    h->addWidget(star);
    return box;
}

QWidget* inRow(std::initializer_list<QWidget*> ws)
{
    auto* box = new QWidget;
    auto* h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(4);
    for (QWidget* w : ws)
        h->addWidget(w);
    // The stretch takes up the spare width, so the controls stay together at the left.
    h->addStretch(1);
    return box;
}

QLineEdit* lineBox(const char* name)
{
    auto* e = new QLineEdit;
    e->setObjectName(QString::fromUtf8(name));
    e->setMinimumWidth(120);
    return e;
}

QPushButton* plainButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromUtf8(name));
    return b;
}

QPushButton* fittedButton(const char* name, const QString& caption)
{
    QPushButton* b = plainButton(nullptr, name, caption);
    b->setMinimumWidth(std::max(84, b->fontMetrics().horizontalAdvance(caption) + 28));
    return b;
}

QString askForPhotoFile(QWidget* parent)
{
    return QFileDialog::getOpenFileName(parent, QString(), QString(),
                                        QStringLiteral("(*.bmp) (*.bmp);;(*.jpg) (*.jpg);;(*.gif) (*.gif)"));
}

QDateEdit* datePicker(const char* name)
{
    auto* d = new QDateEdit;
    d->setObjectName(QString::fromUtf8(name));
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    d->setCalendarPopup(true);
    // Qt shows the special text whenever the date equals the minimum, so kNoDate appears as a
    // blank box. The text must not be empty, since Qt takes an empty one as no special text.
    d->setMinimumDate(kNoDate);
    d->setSpecialValueText(QStringLiteral(" "));
    d->setDate(QDate::currentDate());
    d->setMinimumWidth(120);
    return d;
}

// Only a text of no characters becomes null; one made of blanks is kept as text.
QVariant orNull(const QString& s)
{
    return s.isEmpty() ? QVariant() : QVariant(s);
}

std::vector<QVariant> boxValues(const std::vector<QLineEdit*>& boxes)
{
    std::vector<QVariant> v;
    for (QLineEdit* e : boxes)
        v.push_back(orNull(e->text()));
    return v;
}

QString cellText(const QVariant& v)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    return v.toString();
}

// Takes the half-open range from..to: 1 and 4 give the cells of v[1], v[2] and v[3]. The caller
// must keep `to` within v.size(), as the index is not checked.
QStringList trimmedCells(const std::vector<QVariant>& v, size_t from, size_t to)
{
    QStringList out;
    for (size_t i = from; i < to; ++i)
        out << trimBlanks(cellText(v[i]));
    return out;
}

// Rows keep the order of `types`, so a row number can go straight to chooseDocType as its index.
void fillDocTypeList(QListWidget* list, const std::vector<IdDocType>& types)
{
    list->clear();
    for (const IdDocType& t : types)
        list->addItem(t.name);
}

// The tag decides before the text does: a tag of "2" gives the rule of types[2] whatever the box
// shows. Without a usable tag, an empty box or the default type gets the default rule. Code that
// fills the box by other means must therefore keep the tag in step.
IdRule chosenIdRule(const std::vector<IdDocType>& types, const QLineEdit* typeBox)
{
    bool ok = false;
    const int i = typeBox->property("tag").toString().toInt(&ok);
    if (ok && i >= 0 && i < static_cast<int>(types.size()))
        return types[static_cast<size_t>(i)].rule;
    // A stored type that is no longer listed: its rule is unknown, so its number is taken as it is.
    if (const QString shown = typeBox->text(); !shown.isEmpty() && shown != kDefaultDocType)
        return IdRule{0, QStringLiteral("0|0")};
    return IdRule{};
}

void toggleDocTypeList(QListWidget* list, QLineEdit* typeBox, QPushButton* drop)
{
    if (list->isVisible()) {
        list->hide();
        return;
    }
    // The list is positioned in its parent's coordinates, so the type box must lie somewhere
    // inside that parent for mapTo to work.
    const QPoint at = typeBox->mapTo(list->parentWidget(), QPoint(0, typeBox->height()));
    list->setGeometry(at.x(), at.y(), std::max(typeBox->width() + drop->width(), 160), 120);
    list->raise();
    list->show();
}

void chooseDocType(const std::vector<IdDocType>& types, int index, QLineEdit* typeBox, QListWidget* list,
                   QCheckBox* foreign)
{
    // An index outside the list, such as the -1 Qt gives for no current row, leaves the earlier
    // choice untouched.
    if (index < 0 || index >= static_cast<int>(types.size()))
        return;
    typeBox->setText(types[static_cast<size_t>(index)].name);
    typeBox->setProperty("tag", QString::number(index));
    list->hide();
    foreign->setChecked(types[static_cast<size_t>(index)].foreign);
    typeBox->setFocus();
}

// A birth state other than Clear or Set leaves birth date and age as they are, and a sex other
// than Man or Woman leaves the radio buttons alone, so earlier entries survive a number that
// yields nothing.
void showIdDerivation(const IdDerived& d, QLineEdit* birth, QLabel* age, QRadioButton* man,
                      QRadioButton* woman)
{
    if (d.birth == IdDerived::Birth::Clear) {
        birth->clear();
        age->setText(d.ageCaption);
    } else if (d.birth == IdDerived::Birth::Set) {
        birth->setText(d.birthText);
        age->setText(d.ageCaption);
    }
    if (d.sex == IdDerived::Sex::Man)
        man->setChecked(true);
    else if (d.sex == IdDerived::Sex::Woman)
        woman->setChecked(true);
}

ListRow SideListTab::listRow(const SideRow& r) const
{
    QStringList texts = cells(r.values);
    texts << QString::number(r.id);
    return {r.id, texts};
}

// The callbacks hold the address of t, so t must stay in place for as long as its editor may call
// them. The options set here override whatever the caller passed for them.
void runSideList(QWidget* window, SideListTab& t, SideListStore store, ListEditor::Options o,
                 bool emptyKeepsDeleteOff)
{
    SideListTab* raw = &t;
    o.changeInPlace = true;
    o.removeInPlace = true;
    o.addWhenFilledEmpty = true;
    o.onCancel = ListEditor::Options::OnCancel::Keep;
    o.actOnShown = true;
    o.numbered = true;
    // The callbacks share one store through this pointer instead of each copying it.
    auto s = std::make_shared<SideListStore>(std::move(store));
    t.editor = new ListEditor(
        window, t.grid, {t.add, t.save, t.del},
        {.rows =
             [raw, s] {
                 raw->rows.clear();
                 std::vector<ListRow> out;
                 for (SideRow& r : s->load()) {
                     // The grid row is built before the move, which would leave r without its
                     // values.
                     out.push_back(raw->listRow(r));
                     raw->rows[r.id] = std::move(r);
                 }
                 return out;
             },
         .show =
             [raw](const QVariant& id) {
                 const auto it = raw->rows.find(id.toLongLong());
                 if (it == raw->rows.end())
                     return false;
                 raw->toBoxes(raw->cells(it->second.values));
                 if (raw->firstBox)
                     raw->firstBox->setFocus();
                 return true;
             },
         .clear = [raw] { raw->clearOnAdd(); },
         .add = [raw, s]() -> ListSave {
             QString refusal;
             std::vector<QVariant> v = raw->fromBoxes(refusal);
             if (!refusal.isEmpty())
                 return refusal;
             // The new row enters the map only after the insert succeeded, and its id is read
             // before the move. The `row` callback can then find it by that id.
             SideRow written;
             written.values = v;
             if (refusal = s->insert(v, written); !refusal.isEmpty())
                 return refusal;
             const qint64 id = written.id;
             raw->rows[id] = std::move(written);
             return {{}, id};
         },
         .change = [raw, s](const QVariant& chosen) -> ListSave {
             const auto it = chosen.isValid() ? raw->rows.find(chosen.toLongLong()) : raw->rows.end();
             if (it == raw->rows.end())
                 return kChooseRowFirst;
             QString refusal;
             std::vector<QVariant> v = raw->fromBoxes(refusal);
             if (!refusal.isEmpty())
                 return refusal;
             // update receives the row with its old values beside the new ones. They are replaced
             // only on success, so after a refusal the map still holds what was loaded.
             SideRow& row = it->second;
             if (refusal = s->update(row, v); !refusal.isEmpty())
                 return refusal; // another user changed or deleted the row: nothing was written
             row.values = std::move(v);
             return {};
         },
         .removeQuestion = [](const QVariant&) { return QStringLiteral("确定要删除信息吗？"); },
         .remove =
             [raw, s](const QVariant& id) {
                 const QString refusal = s->remove(id.toLongLong());
                 if (refusal.isEmpty())
                     raw->rows.erase(id.toLongLong());
                 return refusal;
             },
         .filled =
             [window, raw, emptyKeepsDeleteOff] {
                 const QFontMetrics fm(window->font());
                 // Row 0 holds the headings, so fitting starts at 1.
                 for (int r = 1; r < raw->grid->rows(); ++r)
                     fitRow(raw->grid, r, fm);
                 if (emptyKeepsDeleteOff && raw->rows.empty())
                     raw->del->setEnabled(false);
             },
         .ready = [s] { return s->ready(); },
         .row = [raw](const QVariant& id) { return raw->listRow(raw->rows.at(id.toLongLong())); },
         .clearAfterAdd = [raw] { raw->clearAfterInsert(); },
         .clearAfterRemove = [raw] { raw->clearAfterDelete(); }},
        o);
}

} // namespace q::personnel
