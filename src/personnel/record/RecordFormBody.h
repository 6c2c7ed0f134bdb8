#pragma once
// The body of the two person forms: the employee record form (frm员工信息编辑) and the hiring
// form (frm员工录用信息) show a person's fields from one field table, with the same cells,
// checks and handlers, the same identity-document chooser and the same four side lists. The
// body makes those pieces; each form lays its first tab out from them and keeps what is its
// own: the stored record or the staged hire, the post, the saves and the submission.
//
// Where the two forms differ today (a box's width, a caption, which boxes a side list empties,
// how a refusal is titled) the body's tables say it per form (PersonForm), so that each form
// looks and behaves as it always did. The body builds nothing on the window by itself: the
// form calls its pieces in the order its layout needs, which keeps the tab order.

#include "personnel/record/RecordFormParts.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPixmap;
class QPushButton;
class QRadioButton;
class QEvent;
class QTabWidget;
class QWidget;

namespace q {
class MdiChild;
}

namespace q::personnel {

// The two forms the body serves.
enum class PersonForm { Record, Hiring };

// How a form keeps its side lists: its captions, titles and way of telling a refusal, where
// each list's rows are read and written, and whether a list that finds nothing keeps its
// delete button off.
struct SideListSetup
{
    ListEditor::Options options;
    std::function<SideListStore(SideTab)> store;
    bool emptyKeepsDeleteOff = false;
};

class RecordFormBody
{
public:
    RecordFormBody(MdiChild* window, PersonForm form);
    ~RecordFormBody();
    RecordFormBody(const RecordFormBody&) = delete;
    RecordFormBody& operator=(const RecordFormBody&) = delete;

    // ---- the window

    // The panel's title above its tabs, the first tab (基本信息) empty for the form to fill.
    QTabWidget* titledTabs(QWidget* panel, const QString& title);
    // Runs `activate` each time the form becomes the active sub-window of the main window.
    void followActivation(std::function<void()> activate);
    // Whether a change event of a form outside the main window (no MDI host) is its
    // activation, which then stands for the sub-window's.
    bool activatedAlone(const QEvent* e) const;

    // ---- the first tab, piece by piece

    // The controls of every field the form carries, not placed yet.
    void createFields();
    // The personal data: its composite cells and their grid, pairsPerLine label/box pairs to a
    // line. besideNumber: a control that sits beside the staff number, or none.
    QGridLayout* personalGrid(QWidget* besideNumber, int pairsPerLine);
    // Places the personal data's pairs anew; true when they moved from an earlier placing.
    bool arrangePersonal(int pairsPerLine);
    QGridLayout* personalLayout() const { return personalGrid_; }
    // The frame of one group of fields, perLine label/box pairs to a line, its check boxes last.
    QGroupBox* fieldFrame(const char* name, const QString& caption, FieldGroup group, int perLine);
    // The photo frame (Image1, the three photo buttons, the age and working-years labels and
    // the form's own labels after them).
    QGroupBox* photoFrame(std::initializer_list<QLabel*> more = {});
    // The list of document types under the type box, hidden, on the page.
    QListWidget* docTypeList(QWidget* page);
    // The tabs of the relations, education, work history and certificates, added to `tabs`.
    void buildSideTabs(QTabWidget* tabs, const SideListSetup& setup);
    // The handlers the forms share: the document chooser, the service and disability panels,
    // the name without blanks, the number's derivations and the age; the photo buttons call
    // the form's `photoClicked` with their index.
    void connectHandlers(const std::function<void(int)>& photoClicked);

    // Keeps every text box of the form to what the column it feeds holds, so that a clerk is
    // stopped at the box and not by the database at the save: each field box to the shortest of
    // its column in `recordTables` (where the form writes or stages the person), each side list's
    // box to its column in the table `sideTableOf` names for its list (empty: a list the form
    // does not show). Run once the side tabs are built.
    void limitToColumns(const QStringList& recordTables, const std::function<QString(SideTab)>& sideTableOf);

    // ---- the controls

    QWidget* field(const QString& control) const { return controls_.value(control); }
    QLineEdit* lineEdit(const char* control) const;
    QLineEdit* txtNumber = nullptr;
    QLineEdit* Text36 = nullptr;
    QComboBox* cobLB = nullptr;
    QComboBox* Combo1 = nullptr;
    QCheckBox* Check11 = nullptr;
    QPushButton* Command10 = nullptr;
    QListWidget* List1 = nullptr;
    QRadioButton* optMan = nullptr;
    QRadioButton* optWomen = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Label13 = nullptr; // the age
    QLabel* Label25 = nullptr; // the working years
    std::array<QPushButton*, 3> comImage{};

    // ---- values

    // The controls' texts by object name, as the saves read them.
    RecordValues values() const;
    // Sets a field control's text, as a load does (change handlers run).
    void setValue(const QString& control, const QString& text);
    // Shows a stored person: the document type, then the number (whose handler derives a
    // birth date and sex), then every other field but the post, so the stored birth date and
    // sex replace what the number gave away.
    void showStored(const RecordValues& v, const QVariant& docType);
    // Empties every box and choice of the window.
    void clearEntries();
    // The category, pick-list and certificate combos listed afresh, nothing chosen.
    void fillPickLists();
    // Shows a picture in Image1, scaled to it.
    void showPicture(const QPixmap& p);

    // ---- identity documents

    void readDocTypes();
    IdRule currentIdRule() const;
    void toggleDocTypes();
    void chooseDocType(int index);
    void txtID_Change();

    // ---- side lists

    void refillSideLists();
    void clearSideLists();
    // Each list's add, save and delete buttons.
    std::vector<QPushButton*> sideButtons() const;

private:
    struct Pair;
    // The box of a field as its cell shows it: with the red star of an entry that must be
    // made, or with its unit or the end of its period beside it.
    QWidget* cell(const QString& control) const;
    // The personal data's cells that hold more than one control, by the field they stand for:
    // the staff number (and the control beside it), the document type and its chooser, the
    // sex, and the service and disability check boxes with their panels.
    QHash<QString, QWidget*> compositeCells(QWidget* besideNumber);
    // Places the pairs perLine to a line, a wide pair on a line of its own when it does not
    // fit the rest of the line; returns the places taken.
    int placePairs(QGridLayout* grid, const std::vector<Pair>& pairs, int perLine) const;
    QPushButton* button(const char* name, const QString& caption) const;
    // The side list of the body's plan `index`, on its tab.
    void buildSideTab(QTabWidget* tabs, size_t index, const SideListSetup& setup);

    MdiChild* window_;
    PersonForm form_;
    QHash<QString, QWidget*> controls_;
    std::vector<Pair> personal_;
    QGridLayout* personalGrid_ = nullptr;
    QWidget* picture3_ = nullptr; // the service panel, enabled by 兵役
    QWidget* picture4_ = nullptr; // the disability panel, enabled by 残疾
    int pairsPerLine_ = 0;
    std::vector<IdDocType> docTypes_;
    std::vector<std::unique_ptr<SideListTab>> sideTabs_;
    // Stored combo values that are no entry of their list (a renamed pick-list entry): shown
    // as no choice, and saved unchanged while the clerk chooses nothing there (the record
    // form's habit).
    QHash<QString, QString> unlistedCombos_;
};

} // namespace q::personnel
