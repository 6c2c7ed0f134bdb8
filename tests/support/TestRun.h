#pragma once
// What every test program's entry does around its application object.

class QTemporaryDir;

namespace qt_test {

// Before the application object is made: settings and data files of the run go below `home`,
// never into the user's own.
void keepFilesIn(const QTemporaryDir& home);
// After it: the program's name (the settings' place depends on it) and fast password hashes.
void setUpTestApplication();

} // namespace qt_test
