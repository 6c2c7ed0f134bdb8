#pragma once
// Every information, error and Yes/No box of the program goes through Messages.
// Tests switch it to recording mode: nothing is shown, texts are kept, answers are queued.

#include "ui/Kit.h"

#include <QString>
#include <deque>
#include <functional>
#include <vector>

class QWidget;

namespace q {

enum class MsgIcon { None, Information, Exclamation, Critical, Question };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MsgAnswer { Ok, Cancel, Yes, No };

struct MessageRecord
{
    QString text;
    QString title;
    MsgIcon icon;
    MsgButtons buttons;
    MsgAnswer answer;
    QString detail; // shown under the box's details button, not in its text
};

class Messages
{
public:
    // The generic box. An empty title is the program's title. detail, when not empty, is kept
    // out of the text and shown on request (the statement of a database failure).
    static MsgAnswer show(const QString& text, MsgButtons buttons = MsgButtons::Ok,
                          MsgIcon icon = MsgIcon::None, const QString& title = {},
                          const QString& detail = {});
    // Information icon, OK.
    static void info(const QString& text, const QString& title = {});
    // No icon, OK.
    static void plain(const QString& text, const QString& title = {});
    static void exclamation(const QString& text, const QString& title = {});
    static void critical(const QString& text, const QString& title = {});
    // Yes/No question; true for Yes.
    static bool ask(const QString& text, const QString& title = {}, MsgIcon icon = MsgIcon::Question);

    static QString programTitle();   // "Quillon"
    static QString executableName(); // "quillon"

    // ---- recording mode (tests)
    // A question (any box with more than one button) takes the next queued answer. A question
    // met with no answer queued is answered as the box's default (No, Cancel) and reported to
    // the unanswered handler, which the tests make a failure naming the question.
    static void setRecording(bool on);
    static bool recording();
    static void queueAnswer(MsgAnswer a);
    // Answers queued and not used yet.
    static int pendingAnswers();
    // Returns the handler it replaces.
    static std::function<void(const MessageRecord&)>
    setUnansweredHandler(std::function<void(const MessageRecord&)> f);
    static const std::vector<MessageRecord>& log();
    static void clearLog();
    static QString lastText();
    // Called for each box in recording mode, after the answer was chosen (e.g. to close a dialog).
    static void setObserver(std::function<void(const MessageRecord&)> f);
};

} // namespace q
