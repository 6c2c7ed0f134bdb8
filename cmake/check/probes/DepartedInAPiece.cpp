// Must stop the build: "departed" read as a leaving day set, in a piece of a condition that a
// statement built elsewhere takes in.
#include <QString>
namespace q::reports {
QString probeDepartedCondition(bool departed)
{
    return departed ? QStringLiteral(" AND A.离职日期 IS NOT NULL") : QString();
}
} // namespace q::reports
