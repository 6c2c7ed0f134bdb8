#pragma once
// Ending the program from a handler: leaves every event loop (also a modal login's).
// Tests replace the ending by a hook of their own.

#include <functional>

namespace q::shell {

void EndProgram();
// True once EndProgram was called (until reset by the tests).
bool programEnding();
void setEndProgramHook(std::function<void()> hook);
void resetProgramEnding();

} // namespace q::shell
