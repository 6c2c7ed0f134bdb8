#pragma once
// Pieces of the person forms (the employee record form and the hiring form): small boxes
// built alike, the cells of the side lists, and the identity-document chooser with what a
// typed number gives away. Widgets only; the rules they show are personnel's.

#include "personnel/record/EmployeeRecordRules.h"
#include "personnel/record/RecordDerivations.h"
#include "personnel/record/SideRecords.h"
#include "ui/ListEditor.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <initializer_list>
#include <map>
#include <vector>

class QCheckBox;
class QFontMetrics;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QWidget;

namespace q {
class FlexGrid;
}

namespace q::personnel {

// A side list's grid: the headings, column 0 numbered, the last column (the row's ID) hidden,
// rows chosen whole.
FlexGrid* sideGrid(QWidget* parent, const char* name, const QStringList& headings);
// Grows a grid's columns (all but the hidden last one) to the texts of row r, never narrows.
void fitRow(FlexGrid* g, int r, const QFontMetrics& fm);

// A date picker's value for "no date", shown blank.
inline const QDate kNoDate(1899, 12, 30);

// A caption right-aligned beside its box.
QLabel* fieldLabel(const QString& text, QWidget* parent = nullptr);
// A box with the red star of an entry that must be made.
QWidget* withStar(QWidget* w);
// Controls side by side in one cell, left-aligned.
QWidget* inRow(std::initializer_list<QWidget*> ws);
QLineEdit* lineBox(const char* name);
// A button as the record form makes them: the style's size.
QPushButton* plainButton(QWidget* parent, const char* name, const QString& caption);
// A button as the hiring form makes them: wide enough for its caption in the font in use,
// whatever the style's padding, and at least 84 pixels.
QPushButton* fittedButton(const char* name, const QString& caption);
// The picture file the user chooses for a person's photo; empty for none.
QString askForPhotoFile(QWidget* parent);
// A date box showing today, kNoDate shown blank.
QDateEdit* datePicker(const char* name);

QVariant orNull(const QString& s);
// The boxes' texts in their order, Null for an empty box.
std::vector<QVariant> boxValues(const std::vector<QLineEdit*>& boxes);
// A stored value as a side list's cell shows it: Null empty, a date as YYYY-MM-DD.
QString cellText(const QVariant& v);
// The stored values from..to-1 as cells, without their outer blanks.
QStringList trimmedCells(const std::vector<QVariant>& v, size_t from, size_t to);

// ---- the identity-document chooser: the type box (Text36, its index in the property "tag"),
// its drop button (Command10), the list of types (List1) and the foreigner box (Check11)

void fillDocTypeList(QListWidget* list, const std::vector<IdDocType>& types);
// The rule of the type chosen in the box; without one the identity card's.
IdRule chosenIdRule(const std::vector<IdDocType>& types, const QLineEdit* typeBox);
// Shows or hides the list under the box.
void toggleDocTypeList(QListWidget* list, QLineEdit* typeBox, QPushButton* drop);
// The type at `index` goes into the box and the foreigner box; the list closes.
void chooseDocType(const std::vector<IdDocType>& types, int index, QLineEdit* typeBox, QListWidget* list,
                   QCheckBox* foreign);
// Puts what a typed number gives away into the birth box, the age label and the sex options.
void showIdDerivation(const IdDerived& d, QLineEdit* birth, QLabel* age, QRadioButton* man,
                      QRadioButton* woman);

// ---- a side list on its tab (relations, education, work history, certificates): its grid,
// buttons and boxes and how the boxes meet the table's values, run by the list editor

struct SideListTab
{
    FlexGrid* grid = nullptr;
    QPushButton* add = nullptr;
    QPushButton* save = nullptr;
    QPushButton* del = nullptr;
    ListEditor* editor = nullptr;
    QWidget* firstBox = nullptr;
    // The listed rows by ID, with their stamps, as read or last written here.
    std::map<qint64, SideRow> rows;
    // grid cells 1..n-2 from the stored values
    std::function<QStringList(const std::vector<QVariant>&)> cells;
    // boxes from the cells 1..n-2 of a grid row
    std::function<void(const QStringList&)> toBoxes;
    // values from the boxes; a refusal text when they cannot be saved
    std::function<std::vector<QVariant>(QString&)> fromBoxes;
    std::function<void()> clearOnAdd, clearAfterInsert, clearAfterDelete;

    // The grid row of a listed row: its cells, the hidden ID last.
    ListRow listRow(const SideRow& r) const;
};

// Where a side list's rows are kept: the form's rules, called back with plain values. A
// refusal comes back as the text to show (empty = done) and leaves nothing written.
struct SideListStore
{
    std::function<std::vector<SideRow>()> load;
    std::function<bool()> ready; // rows may be written (their owner is stored)
    // Writes a new row: its ID and stamp go to `written`.
    std::function<QString(const std::vector<QVariant>& values, SideRow& written)> insert;
    // Rewrites the row read as `row`; its stamp is renewed on success.
    std::function<QString(SideRow& row, const std::vector<QVariant>& values)> update;
    std::function<QString(qint64 id)> remove;
};

// Runs the tab by a list editor of `window` with the form's options `o` (captions, titles,
// what an add leaves in the boxes); rows are written into the grid in place and numbered.
// `emptyKeepsDeleteOff`: a list that finds nothing keeps its delete button off.
void runSideList(QWidget* window, SideListTab& t, SideListStore store, ListEditor::Options o,
                 bool emptyKeepsDeleteOff);

} // namespace q::personnel
