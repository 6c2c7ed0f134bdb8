// One instance per window class, refused closes, and a fresh window after a close.

#include "core/Db.h"
#include "ui/Application.h"
#include "ui/Guard.h"
#include "ui/MdiChild.h"
#include "ui/Messages.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <gtest/gtest.h>

using namespace q;

namespace {

// Drives WindowRegistry with Probe windows that count their constructions and loads, to check how
// a window is created, reused, closed and created again by name. A test puts a Counters on its
// stack, registers a factory that captures it by reference, then works through show, find,
// closeAll and the window's own unload. The registry is shared by the tests, so they use separate
// names and close a window before its counters go out of scope. The last tests cover a load that
// throws and the wrapper that turns escaping exceptions into logged messages.
struct Counters
{
    int created = 0;
    int loads = 0;
    bool allowClose = true;
};

// Holds its Counters by reference, so the counters must outlive the window. queryUnload reads
// allowClose at each call, which lets a test change the answer while the window is open.
class Probe : public MdiChild
{
public:
    Probe(const QString& name, Counters& c) : MdiChild(name), c_(c) { ++c_.created; }
    void onLoad() override { ++c_.loads; }
    bool queryUnload() override { return c_.allowClose; }

private:
    Counters& c_;
};

// processEvents alone does not run a deleteLater posted outside an event loop, so those events are
// sent explicitly first. The null receiver means every object.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

// Runs the same checks with windows in an MDI area and as top-level windows.
class Registry : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        if (GetParam()) {
            area_ = new QMdiArea;
            area_->show();
            WindowRegistry::instance().setHost(area_);
        }
    }
    void TearDown() override
    {
        // The host is cleared before the area is deleted, so the registry never holds a destroyed
        // area. In the top-level run area_ is null and the delete does nothing.
        WindowRegistry::instance().setHost(nullptr);
        delete area_;
        flushDeletes();
    }
    // Keeps the two runs of one test apart in the shared registry: "frmProbeOne" becomes
    // "frmProbeOneInMdi" or "frmProbeOneTopLevel".
    QString name(const char* base) const
    {
        return QString::fromLatin1(base) +
               (GetParam() ? QStringLiteral("InMdi") : QStringLiteral("TopLevel"));
    }
    QMdiArea* area_ = nullptr;
};

} // namespace

TEST_P(Registry, ShowKeepsOneInstanceAndLoadsItOnce)
{
    Counters c;
    const QString n = name("frmProbeOne");
    WindowRegistry::instance().add(n, [&c, n] { return new Probe(n, c); });
    MdiChild* first = WindowRegistry::instance().show(n, false);
    MdiChild* second = WindowRegistry::instance().show(n, false);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(c.created, 1);
    EXPECT_EQ(c.loads, 1);
    EXPECT_EQ(first->objectName(), n);
    EXPECT_TRUE(first->isVisible());
    if (area_) {
        EXPECT_EQ(area_->subWindowList().size(), 1);
    }
    EXPECT_TRUE(first->unload());
}

TEST_P(Registry, RefusedCloseKeepsTheWindow)
{
    Counters c;
    c.allowClose = false;
    const QString n = name("frmProbeRefuses");
    WindowRegistry::instance().add(n, [&c, n] { return new Probe(n, c); });
    MdiChild* w = WindowRegistry::instance().show(n, false);
    EXPECT_FALSE(w->unload());
    EXPECT_FALSE(WindowRegistry::instance().closeAll());
    // A deletion queued by either refused close would run here and show up in the checks below.
    flushDeletes();
    EXPECT_EQ(WindowRegistry::instance().find(n), w);
    EXPECT_TRUE(w->isVisible());
    c.allowClose = true;
    EXPECT_TRUE(w->unload());
}

TEST_P(Registry, ReopenAfterCloseCreatesANewWindow)
{
    Counters c;
    const QString n = name("frmProbeReopens");
    WindowRegistry::instance().add(n, [&c, n] { return new Probe(n, c); });
    // QPointer turns null when its object dies, so the deletion can be checked without touching
    // freed memory.
    QPointer<MdiChild> first = WindowRegistry::instance().show(n, false);
    first->setTag(QStringLiteral("旧参数"));
    EXPECT_TRUE(first->unload());
    // The name must be free at once, before the deferred deletion has run.
    EXPECT_EQ(WindowRegistry::instance().find(n), nullptr);
    flushDeletes();
    EXPECT_TRUE(first.isNull());
    MdiChild* again = WindowRegistry::instance().show(n, false);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(c.created, 2);
    EXPECT_EQ(c.loads, 2);
    // An empty tag shows that nothing set on the first window carried over.
    EXPECT_EQ(again->tag(), QString());
    if (area_) {
        EXPECT_EQ(area_->subWindowList().size(), 1);
    }
    EXPECT_TRUE(again->unload());
}

TEST_P(Registry, AWindowKeepsTheSizeItWasDesignedWith)
{
    Counters c;
    const QString n = name("Sized");
    WindowRegistry::instance().add(n, [&c, n] {
        auto* w = new Probe(n, c);
        w->resize(600, 400);
        return w;
    });
    MdiChild* w = WindowRegistry::instance().show(n, false);
    QApplication::processEvents();
    EXPECT_EQ(w->size(), QSize(600, 400));
    // The frame is a QMdiSubWindow when hosted, and must be at least as large as the window inside
    // it.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->frame())) {
        EXPECT_GE(sub->width(), 600);
        EXPECT_GE(sub->height(), 400);
    }
    w->unload();
}

INSTANTIATE_TEST_SUITE_P(MdiChild, Registry, ::testing::Bool());

namespace {
class Failing : public MdiChild
{
public:
    Failing() : MdiChild(QStringLiteral("frmProbeFailsToLoad")) {}
    void onLoad() override { throw std::runtime_error("load failed"); }
};
} // namespace

TEST(MdiChild, AFailingLoadDoesNotLeaveTheWaitCursor)
{
    WindowRegistry::instance().add(QStringLiteral("frmProbeFailsToLoad"), [] { return new Failing; });
    EXPECT_THROW(WindowRegistry::instance().show(QStringLiteral("frmProbeFailsToLoad"), true),
                 std::runtime_error);
    // Null means the override stack is empty, so a wait cursor set by show must be undone while
    // the exception passes.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    if (MdiChild* w = WindowRegistry::instance().find(QStringLiteral("frmProbeFailsToLoad")))
        w->unload();
}

TEST(Application, AFailureEscapingAHandlerIsReportedNotFatal)
{
    q::Messages::clearLog();
    EXPECT_FALSE(q::runReportingFailures([]() -> bool { throw q::DbError(2627, QStringLiteral("重复键")); }));
    EXPECT_FALSE(q::runReportingFailures([]() -> bool { throw std::out_of_range("381 下标越界"); }));
    EXPECT_TRUE(q::runReportingFailures([] { return true; }));
    // Three calls leave two entries, as the successful one logs nothing. The assertion also guards
    // the indexing below.
    ASSERT_EQ(q::Messages::log().size(), 2u);
    EXPECT_EQ(q::Messages::log()[0].text, QStringLiteral("错误号：2627\r\n错误描述：重复键"));
    EXPECT_EQ(q::Messages::log()[1].text, q::kInternalFaultText); // no internal number reaches the user
    EXPECT_EQ(q::Messages::log()[1].detail, QStringLiteral("381 下标越界"));
}
