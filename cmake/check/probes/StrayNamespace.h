// Must stop the build: attendance's code in q::att, a namespace not named after its folder.
#pragma once
#include <QString>
namespace q::att {
struct ProbeLine
{
    QString staffNo;
};
} // namespace q::att
