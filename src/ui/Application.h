#pragma once
// The program's application object. A failure that escapes a window's handler is shown
// in a message box instead of ending the program with the user's unsaved work.

#include "ui/Kit.h"

#include <QApplication>
#include <functional>

namespace q {

// Runs one piece of event handling; a DbError or other exception it throws is reported
// through Messages and the result is false.
bool runReportingFailures(const std::function<bool()>& handling);

// Loads Qt's own Chinese texts (file dialogs, the child windows' system menu, the text boxes'
// context menu) from the toolkit's translations; false when they are not installed.
bool installQtTranslations();

// The program speaks Chinese whatever the system's language. Called before the application
// object is made: the environment Qt reads the system's locale from names Chinese for dates and
// messages (the file dialog's dates), while the user's other locale categories stay as they were.
void preferChineseEnvironment();
// Makes Chinese (China) the locale every widget starts with (calendar pop-ups, date boxes) and
// loads Qt's Chinese texts; false when the texts are not installed.
bool useChineseLocale();

class Application : public QApplication
{
public:
    // Also makes the program Chinese (useChineseLocale), guards pastes and gives every window the
    // program's icon.
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace q
