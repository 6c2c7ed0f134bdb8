/*
 * Supplies the building blocks the post windows share: heading layout and banded rows for grids, a
 * status bar with seven panels, and small behaviours attached to boxes and windows. A grid gets
 * its columns from a format string first, and data rows are then appended below whatever rows it
 * has. The status panels are found again by object name, so the code that builds the bar and the
 * code that reads or sets a panel must keep the same names.
 */
#include "organisation/PostWindowKit.h"

#include "core/Db.h"
#include "ui/FlexGrid.h"
#include "ui/MdiChild.h"
#include "ui/Messages.h"

#include <QDate>
#include <QEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QStringList>
#include <QTime>

namespace q {

// Each piece between bars becomes one column, and a leading <, ^ or > sets its alignment and is
// cut from the heading: "<A|^B|C" gives A left, B centred and C general.
void applyFormatString(FlexGrid* grid, const QString& format)
{
    const QStringList pieces = format.split(QLatin1Char('|'));
    // The headings go into row 0, so that row has to exist first.
    if (grid->rows() < 1)
        grid->setRows(1);
    grid->setCols(static_cast<int>(pieces.size()));
    for (int c = 0; c < pieces.size(); ++c) {
        QString text = pieces.at(c);
        int align = flexAlignGeneral;
        if (text.startsWith(QLatin1Char('<')))
            align = flexAlignLeftCenter;
        else if (text.startsWith(QLatin1Char('^')))
            align = flexAlignCenterCenter;
        else if (text.startsWith(QLatin1Char('>')))
            align = flexAlignRightCenter;
        if (align != flexAlignGeneral)
            text.remove(0, 1);
        grid->setColAlignment(c, align);
        grid->setFixedAlignment(c, align);
        grid->setTextMatrix(0, c, text);
    }
}

FlexGrid* makeFormattedGrid(QWidget* parent, const QString& objectName, const QString& format)
{
    auto* g = new FlexGrid(parent);
    g->setObjectName(objectName);
    g->setRows(1);
    g->setFixedRows(1);
    g->setFixedCols(1);
    applyFormatString(g, format);
    return g;
}

void appendBandedRows(FlexGrid* grid, const std::vector<QStringList>& rows, const QColor& band)
{
    const int first = grid->rows();
    grid->setRows(first + static_cast<int>(rows.size()));
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const int r = first + i;
        grid->setRowHeight(r, 300);
        grid->setRowTexts(r, QStringList{QString::number(r)} + rows[static_cast<size_t>(i)]);
        // Banding counts from the start of this batch, not from the grid's top: three rows
        // appended under one heading row colour rows 1 and 3. Column 0, the row number, keeps its
        // colour.
        if (i % 2 == 0)
            for (int c = 1; c < grid->cols(); ++c)
                grid->setCellBackColor(r, c, band);
    }
}

QStatusBar* makeOperatorStatusBar(QWidget* parent, const QString& dept, const QString& post)
{
    auto* bar = new QStatusBar(parent);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    bar->setSizeGripEnabled(false);
    const QStringList texts = {QStringLiteral("部门"),
                               dept,
                               QStringLiteral("岗位"),
                               post,
                               QString(),
                               QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")),
                               QTime::currentTime().toString(QStringLiteral("HH:mm"))};
    for (int i = 0; i < texts.size(); ++i) {
        auto* l = new QLabel(texts.at(i), bar);
        l->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
        // The empty fifth panel takes all the spare width, which pushes date and time to the right
        // edge.
        bar->addWidget(l, i == 4 ? 1 : 0);
    }
    return bar;
}

// Panels count from 1 to 7; an unknown number gives an empty text.
QString statusPanelText(const QStatusBar* bar, int panel)
{
    const auto* l = bar->findChild<QLabel*>(QStringLiteral("Panel%1").arg(panel));
    return l ? l->text() : QString();
}

void setStatusPanelText(QStatusBar* bar, int panel, const QString& text)
{
    if (auto* l = bar->findChild<QLabel*>(QStringLiteral("Panel%1").arg(panel)))
        l->setText(text);
}

void errorBoxTitled(const DbError& e, const QString& title)
{
    Messages::show(QStringLiteral("错误号：") + QString::number(e.number()) +
                       QStringLiteral("\r\n错误描述：") + e.description(),
                   MsgButtons::Ok, MsgIcon::Information, title);
}

void limitPlainText(QPlainTextEdit* box, int maxChars)
{
    QObject::connect(box, &QPlainTextEdit::textChanged, box, [box, maxChars] {
        const QString t = box->toPlainText();
        if (t.size() > maxChars) {
            // This fires textChanged again, but the cut text now fits, so the nested call stops
            // there. Replacing the text also resets the cursor, hence the move to the end.
            box->setPlainText(t.left(maxChars));
            box->moveCursor(QTextCursor::End);
        }
    });
}

namespace {

class MaximiseOnActivate : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::WindowActivate) {
            if (auto* sub = qobject_cast<QMdiSubWindow*>(watched); sub && !sub->isMaximized())
                sub->showMaximized();
        }
        // The event is only observed; returning true would keep it from the frame.
        return false;
    }
};

} // namespace

void maximiseOnActivate(MdiChild* window)
{
    QWidget* frame = window->frame();
    // The window owns the filter, which therefore goes when the window does.
    if (frame != window)
        frame->installEventFilter(new MaximiseOnActivate(window));
}

} // namespace q
