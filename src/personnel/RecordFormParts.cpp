/*
 * Supplies the building blocks of a record form: grids and input boxes with their object names,
 * conversions between box texts and database values, and the picker for identity document types.
 * The picker keeps its choice as an index in the "tag" property of the type box, which
 * chooseDocType writes and chosenIdRule reads. Both, and fillDocTypeList, must therefore be given
 * the same types in the same order.
 */
#include "personnel/RecordFormParts.h"

#include "personnel/EmployeeRecordFields.h"
#include "ui/FlexGrid.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace q::personnel {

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
        // The width grows with the heading but never falls below 600: one character gives 540 and
        // is raised to 600, two give 780.
        g->setColWidth(c, std::max(600, static_cast<int>(headings[c].size()) * 240 + 300));
    }
    // Must follow the loop, which has just given this last column a width; 0 keeps it out of
    // sight.
    g->setColWidth(static_cast<int>(headings.size()) - 1, 0);
    g->setSelectionModeFlex(FlexSelection::ByRow);
    g->setMinimumHeight(220);
    return g;
}

// Only ever widens the visible columns, so calling it row after row leaves each one fitting the
// widest text passed so far.
void fitRow(FlexGrid* g, int r, const QFontMetrics& fm)
{
    for (int c = 0; c < g->cols() - 1; ++c) {
        // A text 40 pixels wide asks for 40 * 15 + 210 = 810.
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

QWidget* withStar(QWidget* w)
{
    auto* box = new QWidget;
    auto* h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(2);
    // The layout makes w a child of box; box itself has no parent until the caller places it.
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

QDateEdit* datePicker(const char* name)
{
    auto* d = new QDateEdit;
    d->setObjectName(QString::fromUtf8(name));
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    d->setCalendarPopup(true);
    d->setMinimumDate(kNoDate);
    // Qt shows this text in place of the minimum date, so kNoDate looks blank. It has to be a
    // space because an empty text switches the feature off.
    d->setSpecialValueText(QStringLiteral(" "));
    d->setDate(QDate::currentDate());
    d->setMinimumWidth(120);
    return d;
}

// Only a zero-length text becomes Null; a text of blanks is kept as it is.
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

// Covers from up to but not including to, which may be at most v.size().
QStringList trimmedCells(const std::vector<QVariant>& v, size_t from, size_t to)
{
    QStringList out;
    for (size_t i = from; i < to; ++i)
        out << trimBlanks(cellText(v[i]));
    return out;
}

void fillDocTypeList(QListWidget* list, const std::vector<IdDocType>& types)
{
    list->clear();
    for (const IdDocType& t : types)
        list->addItem(t.name);
}

IdRule chosenIdRule(const std::vector<IdDocType>& types, const QLineEdit* typeBox)
{
    bool ok = false;
    // A box without the tag, or with one that is no number, leaves ok false and ends at the
    // default rule.
    const int i = typeBox->property("tag").toString().toInt(&ok);
    if (ok && i >= 0 && i < static_cast<int>(types.size()))
        return types[static_cast<size_t>(i)].rule;
    return IdRule{};
}

void toggleDocTypeList(QListWidget* list, QLineEdit* typeBox, QPushButton* drop)
{
    if (list->isVisible()) {
        list->hide();
        return;
    }
    // The position is in the coordinates of the list's parent, which must be an ancestor of
    // typeBox for mapTo to work.
    const QPoint at = typeBox->mapTo(list->parentWidget(), QPoint(0, typeBox->height()));
    list->setGeometry(at.x(), at.y(), std::max(typeBox->width() + drop->width(), 160), 120);
    list->raise();
    list->show();
}

void chooseDocType(const std::vector<IdDocType>& types, int index, QLineEdit* typeBox, QListWidget* list,
                   QCheckBox* foreign)
{
    if (index < 0 || index >= static_cast<int>(types.size()))
        return;
    typeBox->setText(types[static_cast<size_t>(index)].name);
    typeBox->setProperty("tag", QString::number(index));
    list->hide();
    foreign->setChecked(types[static_cast<size_t>(index)].foreign);
    typeBox->setFocus();
}

void showIdDerivation(const IdDerived& d, QLineEdit* birth, QLabel* age, QRadioButton* man,
                      QRadioButton* woman)
{
    // A state other than Clear and Set leaves birth and age untouched; in the same way a sex other
    // than Man and Woman leaves the buttons alone.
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

} // namespace q::personnel
