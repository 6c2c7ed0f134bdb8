#pragma once

namespace q {

// Registers every window with the window registry.
void registerAllWindows();
// Starts the program: the login window, or the main window at once from a host command line.
int runQuillon(int argc, char** argv);

} // namespace q
