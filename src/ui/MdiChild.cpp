/*
 * Creates named child windows through registered factories, keeps at most one live window per
 * name, and sees to their loading, framing and closing. A show() request runs through find(),
 * create(), ensureLoaded() and showChild(); an accepted close emits unloaded(), which takes the
 * window out of open_. Framing happens only in create(), so the host has to be set before a window
 * that should open inside it is created.
 */
#include "ui/MdiChild.h"

#include "ui/FormKit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMdiSubWindow>

namespace q {

MdiChild::MdiChild(const QString& windowName, QWidget* parent) : QWidget(parent)
{
    setObjectName(windowName);
    setAttribute(Qt::WA_DeleteOnClose);
}

void MdiChild::ensureLoaded()
{
    if (loaded_)
        return;
    // Set before the handler runs, so that a call to ensureLoaded() from inside onLoad() returns
    // at once instead of recursing. A handler that throws is not run again.
    loaded_ = true;
    onLoad();
}

bool MdiChild::unload()
{
    // Closing a sub-window makes Qt close the widget inside it first, so closeEvent() decides in
    // both cases and a refusal comes back as false.
    QWidget* f = frame();
    return f->close();
}

QWidget* MdiChild::frame()
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        return sub;
    return this;
}

void MdiChild::closeEvent(QCloseEvent* e)
{
    if (!queryUnload()) {
        e->ignore();
        return;
    }
    e->accept();
    Q_EMIT unloaded();
}

WindowRegistry& WindowRegistry::instance()
{
    static WindowRegistry r;
    return r;
}

void WindowRegistry::add(const QString& name, Factory f)
{
    factories_[name] = std::move(f);
}

bool WindowRegistry::has(const QString& name) const
{
    return factories_.count(name) > 0;
}

QStringList WindowRegistry::names() const
{
    QStringList out;
    for (const auto& [k, v] : factories_)
        out << k;
    return out;
}

MdiChild* WindowRegistry::find(const QString& name) const
{
    auto it = open_.find(name);
    return it == open_.end() ? nullptr : it->second.data();
}

MdiChild* WindowRegistry::create(const QString& name)
{
    if (MdiChild* w = find(name))
        return w;
    auto it = factories_.find(name);
    if (it == factories_.end())
        return nullptr;
    MdiChild* w = it->second();
    open_[name] = w;
    // The entry goes when the close is accepted, before Qt's deferred deletion, so the name can be
    // created anew at once. Comparing with w spares a newer window held under the same name.
    QObject::connect(w, &MdiChild::unloaded, w, [this, name, w] {
        auto found = open_.find(name);
        if (found != open_.end() && found->second == w)
            open_.erase(found);
    });
    if (host_) {
        // The window keeps the size it was designed with; the frame grows around it.
        const QSize designed = w->size();
        QMdiSubWindow* sub = host_->addSubWindow(w);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->ensurePolished();
        // A 400 × 300 window in a frame with margins 4, 24, 4, 4 (left, top, right, bottom) gives
        // a 408 × 328 frame.
        sub->resize(designed.grownBy(sub->contentsMargins()));
        w->resize(designed);
        sub->setWindowTitle(w->windowTitle());
        sub->setWindowIcon(w->windowIcon());
        QObject::connect(w, &QWidget::windowTitleChanged, sub, &QWidget::setWindowTitle);
        if (w->property("quillonDesignedSize").toBool())
            kit::keepDesignedSize(w);
    }
    return w;
}

MdiChild* WindowRegistry::show(const QString& name, bool hourglass)
{
    // The wait cursor goes away however the load ends, also when it throws.
    struct WaitCursor
    {
        bool on;
        explicit WaitCursor(bool o) : on(o)
        {
            if (on)
                QApplication::setOverrideCursor(Qt::WaitCursor);
        }
        ~WaitCursor()
        {
            if (on)
                QApplication::restoreOverrideCursor();
        }
    } wait(hourglass);
    MdiChild* w = find(name);
    const bool isNew = (w == nullptr);
    if (isNew)
        w = create(name);
    if (w) {
        if (isNew)
            w->ensureLoaded();
        // The load handler may have closed the window.
        if (find(name) == w)
            showChild(w);
    }
    // Looked up afresh: null for an unknown name, or when the load handler closed the window.
    return find(name);
}

QList<MdiChild*> WindowRegistry::openWindows() const
{
    QList<MdiChild*> out;
    for (const auto& [k, v] : open_)
        if (v)
            out << v.data();
    return out;
}

bool WindowRegistry::closeAll()
{
    // The loop walks a copied list, because an accepted close erases from open_. Windows closed
    // before a refusal stay closed.
    for (MdiChild* w : openWindows())
        if (!w->unload())
            return false;
    return true;
}

void showChild(MdiChild* w)
{
    QWidget* f = w->frame();
    w->show();
    auto* sub = qobject_cast<QMdiSubWindow*>(f);
    if (sub && w->opensMaximised())
        sub->showMaximized();
    else
        f->show();
    if (sub && sub->mdiArea())
        sub->mdiArea()->setActiveSubWindow(sub);
    f->raise();
    f->activateWindow();
}

} // namespace q
