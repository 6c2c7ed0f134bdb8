#pragma once
// Small pieces the post windows share: grid headings from a format string, the
// operator's status bar, the titled error box and the maximise-on-activation rule.

#include "ui/Twips.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <vector>

class QPlainTextEdit;
class QStatusBar;
class QWidget;

namespace q {

class DbError;
class FlexGrid;
class MdiChild;

// The band colour of every second listing row.
inline const QColor kListingBandColor{208, 218, 250};

// A control of the window, named and placed in twips.
template <class W>
W* placed(QWidget* parent, const char* objectName, int left, int top, int width, int height)
{
    auto* w = new W(parent);
    w->setObjectName(QString::fromUtf8(objectName));
    placeTwips(w, left, top, width, height);
    return w;
}

// A grid with one fixed row and one fixed column whose columns come from a format string.
FlexGrid* makeFormattedGrid(QWidget* parent, const QString& objectName, const QString& format);

// Appends rows under what the grid holds: column 0 gets the row number, the cells follow
// from column 1; rows are 300 twips high and the first, third ... appended rows get the
// band colour from column 1 on.
void appendBandedRows(FlexGrid* grid, const std::vector<QStringList>& rows, const QColor& band);

// Sets the columns of a grid from a heading format string ("^序|<名称|>数量||"): one
// column per piece; '<' left, '^' centred, '>' right; a piece without one keeps the
// general alignment, which column fitting leaves alone. The grid keeps its heading row.
void applyFormatString(FlexGrid* grid, const QString& format);

// A status bar of seven panels: "部门", the department, "岗位", the post, an empty
// panel, the date and the time. Panels are labels named "Panel1" ... "Panel7".
QStatusBar* makeOperatorStatusBar(QWidget* parent, const QString& dept, const QString& post);
QString statusPanelText(const QStatusBar* bar, int panel);
void setStatusPanelText(QStatusBar* bar, int panel, const QString& text);

// "错误号：" number CR LF "错误描述：" description, information icon, with the given title.
void errorBoxTitled(const DbError& e, const QString& title);

// Keeps a multi-line box at most maxChars characters long.
void limitPlainText(QPlainTextEdit* box, int maxChars);

// The window maximises itself inside the main window each time it is activated.
void maximiseOnActivate(MdiChild* window);

} // namespace q
