/*
 * Opens the personnel settings windows by name through the window registry and checks that they
 * load, raise no message and show their controls properly. The windows must be registered before
 * the registry can show them, so each test does that first. The layout test walks the widget tree
 * of a shown window and collects every fault as a line of text, so one run reports them all.
 */
#include "PersonnelWindowFixture.h"

#include "personnel/Windows.h"
#include "ui/MdiChild.h"
#include "ui/WindowIds.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>

namespace {

class PersonnelWindows : public qt_test::PersonnelWindowTest
{
};

const QString kWindows[] = {q::ids::frm人事参数设置, q::ids::frm员工类别, q::ids::frm工号规则设置,
                            q::ids::frm证件类别设置};

// Where a shown label or button cannot show its whole text, or covers a shown sibling.
QStringList layoutFaults(QWidget* top)
{
    QStringList faults;
    // The search goes through all levels, so controls inside frames and tab pages are included.
    const auto widgets = top->findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        // Asks whether the widget would be seen if the window were, which leaves out hidden
        // controls and pages that are not in front.
        if (!w->isVisibleTo(top))
            continue;
        const QString what = w->metaObject()->className() + QStringLiteral(" ") + w->objectName();
        // Labels that wrap are left out, since a text wider than the label simply goes on to the
        // next line.
        if (auto* l = qobject_cast<QLabel*>(w);
            l && !l->wordWrap() && l->fontMetrics().horizontalAdvance(l->text()) > l->contentsRect().width())
            faults << what + QStringLiteral(" clips \"%1\"").arg(l->text());
        if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            QString text = b->text();
            // The ampersand marks the shortcut key and is not drawn, so it must not add to the
            // width.
            text.remove(QLatin1Char('&'));
            // Check boxes and radio buttons need room for their indicator too.
            const int indicator = qobject_cast<QPushButton*>(b) ? 8 : 24;
            // A text 50 pixels wide needs a push button of at least 58 pixels, but a check box of
            // at least 74.
            if (b->fontMetrics().horizontalAdvance(text) + indicator > b->width())
                faults << what + QStringLiteral(" clips \"%1\"").arg(b->text());
        }
        if (auto* t = qobject_cast<QTabBar*>(w))
            for (int i = 0; i < t->count(); ++i)
                if (!t->rect().contains(t->tabRect(i)))
                    faults << QStringLiteral("tab \"%1\" is out of sight").arg(t->tabText(i));
    }
    for (QWidget* a : widgets) {
        // The parts of scroll areas and spin boxes, and Qt's own helpers with names starting in
        // qt_, may lie over one another by design. Separate windows have no place in the parent's
        // layout.
        if (!a->isVisibleTo(top) || a->isWindow() || a->parentWidget()->inherits("QAbstractScrollArea") ||
            a->parentWidget()->inherits("QAbstractSpinBox") ||
            a->objectName().startsWith(QLatin1String("qt_")))
            continue;
        // Geometry is relative to the parent, so only siblings can be compared. The pointer order
        // reports each pair once and keeps a widget from being compared with itself.
        for (QWidget* b : widgets)
            if (a < b && b->parentWidget() == a->parentWidget() && b->isVisibleTo(top) &&
                !b->objectName().startsWith(QLatin1String("qt_")) && a->geometry().intersects(b->geometry()))
                faults << QStringLiteral("%1 %2 overlaps %3 %4")
                              .arg(a->metaObject()->className(), a->objectName(),
                                   b->metaObject()->className(), b->objectName());
    }
    return faults;
}

TEST_F(PersonnelWindows, MenuCommandsOpenTheirWindows)
{
    q::personnel::registerPersonnelWindows();
    for (const QString& name : kWindows) {
        q::MdiChild* w = q::WindowRegistry::instance().show(name, false);
        ASSERT_NE(w, nullptr) << name.toStdString();
        EXPECT_EQ(w->objectName(), name);
        EXPECT_TRUE(w->loaded());
        EXPECT_TRUE(w->unload());
    }
    // No message box may appear while the windows are opened and closed.
    EXPECT_TRUE(qt_test::messageTexts().isEmpty());
}

TEST_F(PersonnelWindows, ShowEveryTextAndCoverNoControl)
{
    q::personnel::registerPersonnelWindows();
    for (const QString& name : kWindows) {
        q::MdiChild* w = q::WindowRegistry::instance().show(name, false);
        ASSERT_NE(w, nullptr);
        // Layouts settle when the window is shown; measured earlier, the controls might not have
        // their final sizes.
        w->show();
        // Comparing the joined text with an empty one makes a failure print the faults themselves.
        EXPECT_EQ(layoutFaults(w).join(QLatin1Char('\n')).toStdString(), "") << name.toStdString();
        w->unload();
    }
}

} // namespace
