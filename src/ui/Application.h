#pragma once
// The program's application object. A failure that escapes a window's handler is shown
// in a message box instead of ending the program with the user's unsaved work.

#include <QApplication>
#include <functional>

namespace q {

// Runs one piece of event handling; a DbError or other exception it throws is reported
// through Messages and the result is false.
bool runReportingFailures(const std::function<bool()>& handling);

// Loads Qt's own Chinese texts (file dialogs, the child windows' system menu, the text boxes'
// context menu) from the toolkit's translations; false when they are not installed.
bool installQtTranslations();

class Application : public QApplication
{
public:
    // Also loads Qt's Chinese texts and gives every window the program's icon.
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace q
