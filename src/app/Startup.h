#pragma once

namespace q {

// Registers every window with the window registry.
void registerAllWindows();
// Gives the areas built first what areas built after them answer for them: the login its reader
// of a person's posts and the approval engine its reader of a post's holder (the organisation's
// holdings), the post moves and the employee categories payroll's writers of the pay memberships,
// the leaving the attendance memberships' checks, payroll's writer of a leaver's memberships and
// the teams' end of a leaver's memberships, the post's editor the attendance memberships' writes,
// the schema the upgrade steps of the areas that own the rows (called before a connection applies
// the schema).
void connectAreas();
// Starts the program: the login window, or the main window at once from a host command line.
int runQuillon(int argc, char** argv);

} // namespace q
