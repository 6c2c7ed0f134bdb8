/*
 * Runs preferChineseEnvironment first, then exits with the code runQuillon returns.
 */
#include "app/Startup.h"
#include "ui/Application.h"

int main(int argc, char** argv)
{
    q::preferChineseEnvironment();
    return q::runQuillon(argc, argv);
}
