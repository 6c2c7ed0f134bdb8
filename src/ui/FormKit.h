#pragma once
// The one kit every window is built with: named controls placed in twips, labels and boxes
// that are never clipped by the fonts in use, grids set up from a heading format string,
// banded listing rows and the operator's status bar with its ticking clock.
//
// How a window is written
// -----------------------
// clang-format off
//   // DepartmentCategoryWindow.h
//   class frm部门类别 : public MdiChild {
//   public:
//       frm部门类别();
//       void onLoad() override;
//   private:
//       void cmdOk_Click();               // handlers named after control and event
//       QLineEdit *txtNumber, *txtName;   // controls private; tests find them by object name
//       QPushButton* cmdOk;
//       RowStamp loaded_;                 // the row shown, as it was read
//   };
//
//   // DepartmentCategoryWindow.cpp
//   frm部门类别::frm部门类别() : MdiChild(ids::frm部门类别) {
//       using namespace kit;
//       setWindowTitle(QStringLiteral("部门类别设置"));
//       resizeTwips(this, 6000, 4000);
//       txtName = textBox(this, "txtName", 1200, 300, 3000,
//                         columnLength(Db::shared(), QStringLiteral("职能部门类别"), QStringLiteral("部门类别名称")));
//       captioned(this, QStringLiteral("类别名称"), txtName, 120);    // label left of the box, never clipped
//       cmdOk = button(this, "cmdOk", QStringLiteral("确定"), 1200, 900);
//       on(cmdOk, &QPushButton::clicked, this, &frm部门类别::cmdOk_Click);   // runs inside the guard
//   }
//   void frm部门类别::cmdOk_Click() {
//       const DepartmentCategory c{txtNumber->text(), txtName->text()};   // plain values
//       const QString refusal = changeDepartmentCategory(Db::shared(), c, login().OperatorNo, loaded_);
//       if (!refusal.isEmpty())
//           return Messages::info(refusal);   // a refusal is shown as text; DbError reaches the guard
//       ...
//   }
// clang-format on
//
// The window turns its controls into plain values and calls one rule (Db& first, typed
// values in, refusal text or typed result out); it holds no SQL and no Transaction. A
// handler catches DbError only where it does something other than report it (ui/Guard.h).
//
// Geometry is in twips (15 to a pixel) as the windows were designed; the kit grows a label,
// button or check box whose text needs more room than designed, and captioned()/flow() move
// the box beside a grown label, so no text is clipped. Every window is checked by a test that
// opens it and fails on clipped texts and on overlapping sibling controls; a control meant to
// lie over others (a panel shown over a grid) is marked with overlay().

#include "ui/Kit.h"
#include "ui/Twips.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <variant>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QDateTimeEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTabWidget;
class QTreeWidget;
class QWidget;

namespace q {

class Db;
class FlexGrid;
class KeyedTree;

// The band colour of every second listing row.
inline const QColor kListingBandColor{208, 218, 250};

namespace kit {

// Height of one line of text controls when the design does not say: 300 twips, or the
// font's need when that is more.
inline constexpr int kLineTwips = 300;

// Gives a control the name its handlers and tests find it by.
template <class W> W* named(W* w, const char* name)
{
    if (name)
        w->setObjectName(QString::fromUtf8(name));
    return w;
}

// Any control, named and placed in twips.
template <class W> W* placed(QWidget* parent, const char* name, int left, int top, int width, int height)
{
    auto* w = named(new W(parent), name);
    placeTwips(w, left, top, width, height);
    return w;
}

// A caption label at (left, top). width 0 fits the text; a designed width that is too
// narrow for the text grows. One line high, or as high as the font needs.
QLabel* label(QWidget* parent, const QString& text, int left, int top, int width = 0,
              const char* name = nullptr);
// A caption in red: a warning, or the notes on required fields.
QLabel* redLabel(QWidget* parent, const QString& text, int left, int top, int width = 0,
                 const char* name = nullptr);
// A label whose text wraps within the given box.
QLabel* note(QWidget* parent, const QString& text, int left, int top, int width, int height,
             const char* name = nullptr);

// A one-line text box. maxLength > 0 limits what can be typed (the length of the column it
// feeds, see columnLength).
QLineEdit* textBox(QWidget* parent, const char* name, int left, int top, int width, int maxLength = 0);
// A one-line text box without a frame, on a white ground, for a window that paints its own
// background around its boxes: as high as designed, or as the font needs when that is more.
QLineEdit* flatTextBox(QWidget* parent, const char* name, int left, int top, int width, int height);
// A multi-line text box; maxLength > 0 keeps it at most that many characters.
QPlainTextEdit* memoBox(QWidget* parent, const char* name, int left, int top, int width, int height,
                        int maxLength = 0);
// Keeps a multi-line box at most maxChars characters long.
void limitPlainText(QPlainTextEdit* box, int maxChars);

QPushButton* button(QWidget* parent, const char* name, const QString& caption, int left, int top,
                    int width = 1095, int height = 375);
QComboBox* combo(QWidget* parent, const char* name, int left, int top, int width, int height = kLineTwips);
// A pick list of rows that another window may add or change: each time the user opens it
// (a click, F4 or Alt+arrow), fill() runs again inside the window's failure guard and the entry
// chosen before (by its data) stays chosen. fill() clears the box and adds the entries.
void refillWhenOpened(QComboBox* box, std::function<void()> fill);
QCheckBox* checkBox(QWidget* parent, const char* name, const QString& caption, int left, int top,
                    int width = 0);
QRadioButton* option(QWidget* parent, const char* name, const QString& caption, int left, int top,
                     int width = 0);
// A date box shown as "yyyy-MM-dd" (or the display format given) with a calendar.
QDateEdit* dateBox(QWidget* parent, const char* name, int left, int top, int width,
                   const QString& format = QStringLiteral("yyyy-MM-dd"));
QDateTimeEdit* dateTimeBox(QWidget* parent, const char* name, int left, int top, int width,
                           const QString& format = QStringLiteral("yyyy-MM-dd"));
KeyedTree* tree(QWidget* parent, const char* name, int left, int top, int width, int height);
// Makes a tree show every node's whole text: its column grows to the widest node and the tree
// scrolls sideways, rather than cutting a long text at the tree's edge.
void showWholeNodeTexts(QTreeWidget* tree);
// A captioned group box.
QGroupBox* frame(QWidget* parent, const char* name, const QString& caption, int left, int top, int width,
                 int height);
// A plain panel (a picture box of the design): filled background, optionally outlined.
QFrame* panel(QWidget* parent, const char* name, int left, int top, int width, int height,
              bool outlined = false);
QTabWidget* tabs(QWidget* parent, const char* name, int left, int top, int width, int height);
// A panel the design lays over the window and shows on demand (an editor, statistics or a
// confirmation): a panel marked as overlay and hidden, its title on its first line at titleLeft
// twips from its left edge, or centred across it when titleLeft is negative.
QFrame* overPanel(QWidget* parent, const char* name, const QString& title, int left, int top, int width,
                  int height, bool outlined, int titleLeft = 60, const char* titleName = nullptr);

// Marks a control that the design lays over its siblings (a panel shown above a grid); the
// layout check leaves its overlaps alone.
void overlay(QWidget* w);
bool isOverlay(const QWidget* w);

// Places a caption label at labelLeft on the line of box and makes room for it: when the
// label's text reaches into the box, the box moves right (keeping its right edge while it
// stays at least half as wide). Returns the label.
QLabel* captioned(QWidget* parent, const QString& caption, QWidget* box, int labelLeft,
                  const char* name = nullptr);

// Lays a line of texts and controls out from (left, top), left to right, each after the one
// before: texts become labels as wide as they need, controls keep their designed width
// ("位数 [18] 位"). Returns the right edge in twips.
using FlowPiece = std::variant<QString, QWidget*>;
int flow(QWidget* parent, int left, int top, std::initializer_list<FlowPiece> pieces, int gapTwips = 60);

// ---- grids

// The marks of a tick column in a grid: a ticked and an unticked box.
inline const QString kTicked = QStringLiteral("☑");
inline const QString kUnticked = QStringLiteral("☐");

// A grid with one fixed (heading) row and one fixed column, its columns from a heading
// format string (see applyFormatString), optionally with explicit widths in twips.
FlexGrid* grid(QWidget* parent, const char* name, int left, int top, int width, int height,
               const QString& format, std::initializer_list<int> widths = {});

// Sets the columns of a grid from a heading format string ("^序|<名称  |>数量||"): one column
// per piece; '<' left, '^' centred, '>' right; a piece without one keeps the general
// alignment. A column is as wide as its heading text (trailing blanks included, they are how
// the design asks for room), plus a margin; an empty heading leaves the width alone.
void applyFormatString(FlexGrid* grid, const QString& format);
// The heading texts of a format string, as applyFormatString puts them in row 0.
QStringList formatHeadings(const QString& format);
// Sets widths in twips from column 0 on.
void setColumnWidths(FlexGrid* grid, std::initializer_list<int> widths);

// Appends rows under what the grid holds: column 0 gets the row number, the cells follow
// from column 1; rows are 300 twips high and the first, third ... appended rows get the band
// colour from column 1 on. ids, when given, go into the rows' data (one per row).
void appendBandedRows(FlexGrid* grid, const std::vector<QStringList>& rows,
                      const QColor& band = kListingBandColor, const std::vector<qint64>& ids = {});
// The same with the rows' texts taken over by the grid, for lists of thousands of rows.
void appendBandedRows(FlexGrid* grid, std::vector<QStringList>&& rows,
                      const QColor& band = kListingBandColor, const std::vector<qint64>& ids = {});

// ---- the operator's status bar

// Seven panels: "部门", the operator's department, "岗位", the operator's post (from the
// login), an empty panel, the date and the time; the date and time follow the clock. Panels
// are labels named "Panel1" ... "Panel7". The bar is named StatusBar1 unless named otherwise.
// It lies along the bottom edge of its window, as wide as the window, whatever its size.
QStatusBar* operatorStatusBar(QWidget* parent, const char* name = "StatusBar1");
// Six panels: "部门", the operator's department, "岗位", the operator's post, the caption given
// ("状态") and, filling the rest of the bar, the text of what the window is doing ("Panel6");
// no clock.
QStatusBar* operatorCaptionedStatusBar(QWidget* parent, const QString& caption,
                                       const char* name = "StatusBar1");
// A bar along the bottom edge of its window with one panel showing text (a hint for the
// window's use), the panel a label named textName.
QStatusBar* hintStatusBar(QWidget* parent, const QString& text, const char* name = "StatusBar1",
                          const char* textName = "StatusBar1Text");
// Ticks the clock of a bar now (the bar does it every few seconds by itself).
void tickStatusClock(QStatusBar* bar);
QString statusPanelText(const QStatusBar* bar, int panel);
void setStatusPanelText(QStatusBar* bar, int panel, const QString& text);

// ---- text boxes that feed a column

// The declared length of a text column (VARCHAR(n) → n), 0 when it has none or is unknown.
// Table and column names are the program's own.
int columnLength(Db& db, const QString& table, const QString& column);
// Limits a box to the length of the column it feeds (a stricter limit the box has stays).
void limitToColumn(QLineEdit* box, Db& db, const QString& table, const QString& column);
void limitToColumn(QPlainTextEdit* box, Db& db, const QString& table, const QString& column);

// ---- windows

// A window that keeps its designed size: it cannot be resized or maximised, also when the
// other child windows are maximised.
void keepDesignedSize(QWidget* window);

} // namespace kit

// Older spellings used by windows written before the kit; new code uses kit::.
using kit::appendBandedRows;
using kit::applyFormatString;
using kit::formatHeadings;
using kit::limitPlainText;
using kit::setStatusPanelText;
using kit::statusPanelText;

} // namespace q
