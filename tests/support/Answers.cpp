/*
 * Thin access to the log and the answer queue that q::Messages keeps.
 */
#include "Answers.h"

namespace qt_test {

QStringList messageTexts()
{
    QStringList out;
    for (const auto& m : q::Messages::log())
        out << m.text;
    return out;
}

void answerNext(q::MsgAnswer a)
{
    q::Messages::queueAnswer(a);
}

} // namespace qt_test
