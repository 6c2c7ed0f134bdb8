/*
 * Puts up the program's message boxes, or, in recording mode, logs them and answers them without
 * showing anything. The convenience calls all end in show(), which branches on g_recording before
 * any widget is made. The recording state is global to the process: queued answers are used first
 * in, first out, and the log and handlers outlive single calls. Queue an answer before the code
 * that asks the question runs, since show() picks it at once.
 */
#include "ui/Messages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <utility>

namespace q {

namespace {
bool g_recording = false;
std::deque<MsgAnswer> g_answers;
std::vector<MessageRecord> g_log;
std::function<void(const MessageRecord&)> g_observer;
std::function<void(const MessageRecord&)> g_unanswered;

// The refusing choice where there is one; YesNoCancel gives No, not Cancel.
MsgAnswer defaultAnswer(MsgButtons b)
{
    switch (b) {
    case MsgButtons::Ok:
        return MsgAnswer::Ok;
    case MsgButtons::OkCancel:
        return MsgAnswer::Cancel;
    case MsgButtons::YesNo:
    case MsgButtons::YesNoCancel:
        return MsgAnswer::No;
    }
    return MsgAnswer::Ok;
}
} // namespace

QString Messages::programTitle()
{
    return QStringLiteral("Quillon");
}

QString Messages::executableName()
{
    return QStringLiteral("quillon");
}

MsgAnswer Messages::show(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title0,
                         const QString& detail)
{
    // Resolved before the branch, so a record holds the title a user would see, not the empty one
    // passed in.
    const QString title = title0.isEmpty() ? programTitle() : title0;
    if (g_recording) {
        MsgAnswer a = defaultAnswer(buttons);
        // A box with only OK counts as answered and leaves the queue alone. With Yes queued, an OK
        // box followed by a Yes/No question gives Ok, then Yes.
        bool answered = buttons == MsgButtons::Ok;
        if (!answered && !g_answers.empty()) {
            a = g_answers.front();
            g_answers.pop_front();
            answered = true;
        }
        // Logged before the handlers run, so that log() and lastText() already include this box
        // when they are called. The unanswered handler comes before the observer.
        g_log.push_back({text, title, icon, buttons, a, detail});
        if (!answered && g_unanswered)
            g_unanswered(g_log.back());
        if (g_observer)
            g_observer(g_log.back());
        return a;
    }
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(title);
    box.setText(text);
    if (!detail.isEmpty())
        box.setDetailedText(detail);
    switch (icon) {
    case MsgIcon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case MsgIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MsgIcon::Exclamation:
        box.setIcon(QMessageBox::Warning);
        break;
    case MsgIcon::Critical:
        box.setIcon(QMessageBox::Critical);
        break;
    case MsgIcon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    }
    switch (buttons) {
    case MsgButtons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MsgButtons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case MsgButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case MsgButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    }
    // button() gives null for a button the box lacks, so one table serves every combination. Only
    // the text changes; exec() still reports the standard button.
    const std::pair<QMessageBox::StandardButton, const char*> captions[] = {{QMessageBox::Ok, "确定"},
                                                                            {QMessageBox::Cancel, "取消"},
                                                                            {QMessageBox::Yes, "是"},
                                                                            {QMessageBox::No, "否"}};
    for (const auto& [b, caption] : captions)
        if (QAbstractButton* button = box.button(b))
            button->setText(QString::fromUtf8(caption));
    switch (box.exec()) {
    case QMessageBox::Yes:
        return MsgAnswer::Yes;
    case QMessageBox::No:
        return MsgAnswer::No;
    case QMessageBox::Cancel:
        return MsgAnswer::Cancel;
    default:
        return buttons == MsgButtons::Ok ? MsgAnswer::Ok : defaultAnswer(buttons);
    }
}

void Messages::info(const QString& text, const QString& title)
{
    show(text, MsgButtons::Ok, MsgIcon::Information, title);
}

void Messages::plain(const QString& text, const QString& title)
{
    show(text, MsgButtons::Ok, MsgIcon::None, title);
}

void Messages::exclamation(const QString& text, const QString& title)
{
    show(text, MsgButtons::Ok, MsgIcon::Exclamation, title);
}

void Messages::critical(const QString& text, const QString& title)
{
    show(text, MsgButtons::Ok, MsgIcon::Critical, title);
}

bool Messages::ask(const QString& text, const QString& title, MsgIcon icon)
{
    // Any answer but Yes counts as false, including the default No of a recorded question that
    // found the queue empty.
    return show(text, MsgButtons::YesNo, icon, title) == MsgAnswer::Yes;
}

void Messages::setRecording(bool on)
{
    // Switching the mode keeps the log and the queue; answers left over wait for the next recorded
    // question unless clearLog() drops them.
    g_recording = on;
}

bool Messages::recording()
{
    return g_recording;
}

void Messages::queueAnswer(MsgAnswer a)
{
    g_answers.push_back(a);
}

int Messages::pendingAnswers()
{
    return static_cast<int>(g_answers.size());
}

std::function<void(const MessageRecord&)>
Messages::setUnansweredHandler(std::function<void(const MessageRecord&)> f)
{
    // Handing back the old handler lets a caller put it back afterwards. An empty function turns
    // the reporting off.
    return std::exchange(g_unanswered, std::move(f));
}

const std::vector<MessageRecord>& Messages::log()
{
    // This is the live log, not a snapshot: later recorded boxes appear in it and clearLog()
    // empties it.
    return g_log;
}

void Messages::clearLog()
{
    // Unused answers go too, so queue new ones after this call. The mode and both handlers stay.
    g_log.clear();
    g_answers.clear();
}

QString Messages::lastText()
{
    return g_log.empty() ? QString() : g_log.back().text;
}

void Messages::setObserver(std::function<void(const MessageRecord&)> f)
{
    g_observer = std::move(f);
}

} // namespace q
