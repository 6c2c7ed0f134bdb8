#include "app/Startup.h"

int main(int argc, char** argv)
{
    return q::runQuillon(argc, argv);
}
