/*
 * Keeps the ending flag and the optional hook that stands in for Qt's exit.
 */
#include "shell/Program.h"

#include <QCoreApplication>

namespace q::shell {

namespace {
bool g_ending = false;
std::function<void()> g_hook;
} // namespace

void EndProgram()
{
    // Set first, so that a hook already sees programEnding() as true.
    g_ending = true;
    if (g_hook)
        g_hook();
    else
        QCoreApplication::exit(0);
}

bool programEnding()
{
    return g_ending;
}

void setEndProgramHook(std::function<void()> hook)
{
    g_hook = std::move(hook);
}

void resetProgramEnding()
{
    g_ending = false;
}

} // namespace q::shell
