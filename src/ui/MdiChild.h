#pragma once
// The base of every child window of the main window. Each window class exists at
// most once: WindowRegistry creates it on first use and brings it forward after.

#include "ui/Kit.h"

#include <QMdiArea>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>

namespace q {

class MdiChild : public QWidget
{
    Q_OBJECT
public:
    explicit MdiChild(const QString& windowName, QWidget* parent = nullptr);

    // The window's Tag: parameters a caller places before showing it.
    QString tag() const { return tag_; }
    void setTag(const QString& t) { tag_ = t; }

    // The load handler; runs once, the first time the window is shown.
    virtual void onLoad() {}
    // Return false to refuse closing (the window stays open).
    virtual bool queryUnload() { return true; }

    bool loaded() const { return loaded_; }
    // Runs onLoad() unless it already ran.
    void ensureLoaded();
    // Closes the window; false when it refused.
    bool unload();

    // The frame that holds the window: its MDI sub-window or itself.
    QWidget* frame();

    // The window is maximised inside the main window each time a command shows it (never
    // merely because it became active again: size and z-order change only when the user or
    // the command that shows the window asks).
    void setOpensMaximised(bool on) { opensMaximised_ = on; }
    bool opensMaximised() const { return opensMaximised_; }

    template <class T> T* child(const QString& objectName) const { return findChild<T*>(objectName); }

Q_SIGNALS:
    void unloaded();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    QString tag_;
    bool loaded_ = false;
    bool opensMaximised_ = false;
};

class WindowRegistry
{
public:
    using Factory = std::function<MdiChild*()>;
    static WindowRegistry& instance();

    void add(const QString& windowName, Factory f);
    bool has(const QString& windowName) const;
    QStringList names() const;

    // Where child windows open; without a host they open as top-level windows.
    void setHost(QMdiArea* area) { host_ = area; }
    QMdiArea* host() const { return host_; }

    // Shows the named window (creating and loading it if needed) and brings it to the front.
    MdiChild* show(const QString& windowName, bool hourglass = true);
    // Creates (once) without loading or showing, for callers that set the Tag first: they call
    // ensureLoaded() themselves before showing it.
    MdiChild* create(const QString& windowName);
    MdiChild* find(const QString& windowName) const;
    QList<MdiChild*> openWindows() const;
    // Unloads every open window; false if one refused.
    bool closeAll();

    template <class T> T* showAs(const QString& windowName, bool hourglass = true)
    {
        return dynamic_cast<T*>(show(windowName, hourglass));
    }

private:
    std::map<QString, Factory> factories_;
    std::map<QString, QPointer<MdiChild>> open_;
    QPointer<QMdiArea> host_;
};

// Shows a window in its host and brings it to the front (for windows created by a caller).
void showChild(MdiChild* w);

} // namespace q
