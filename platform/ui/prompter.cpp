/*
 * Routes every question to the user through one global Prompter pointer. The pointer starts at a
 * silent prompter and is swapped by setPrompter. MsgBox wraps its arguments in a Message for the
 * installed prompter, and MayReplaceReport builds on MsgBox. The base wait polls finished on the
 * calling thread. ScriptedPrompter installs itself when constructed and restores the previous
 * prompter when destroyed. It records each request and answers from queues of scripted answers,
 * falling back to the request's default or a cancel once a queue runs out.
 */
#include "platform/ui/prompter.h"
#include "platform/ui/scriptedprompter.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>

namespace ui {

namespace {
class SilentPrompter : public Prompter {
public:
    // Because of this, MayReplaceReport, whose default is No, returns false under the silent
    // prompter.
    Answer ask(const Message& message) override { return message.defaultButton; }
    QString chooseFile(const FileDialog&) override { return {}; }
};

SilentPrompter gSilent;
// Never null: setPrompter maps nullptr back to the silent prompter.
Prompter* gPrompter = &gSilent;
} // namespace

// How often a wait with nothing to show looks whether the task has finished.
constexpr int kWaitPollMs = 5;

bool Prompter::wait(const Progress& progress, const std::function<bool()>& finished)
{
    (void)progress;
    // Blocks the calling thread without processing events, and always returns true, since nothing
    // here can cancel.
    while (!finished())
        QThread::msleep(kWaitPollMs);
    return true;
}

Prompter& prompter() { return *gPrompter; }

Prompter* setPrompter(Prompter* p)
{
    Prompter* previous = gPrompter;
    gPrompter = p ? p : &gSilent;
    return previous;
}

Answer MsgBox(const QString& text, Buttons buttons, Icon icon, Answer defaultButton, const QString& title)
{
    // An empty title is replaced by the program title.
    return prompter().ask(Message{text, buttons, icon, defaultButton, title.isEmpty() ? kProgramTitle : title});
}

QString Lines(const QStringList& lines) { return lines.join(QStringLiteral("\r\n")); }

bool MayReplaceReport(const QString& fileName)
{
    const QFileInfo file(fileName);
    // A missing name, or a folder, needs no question and returns true.
    if (!file.exists() || file.isDir())
        return true;
    return MsgBox(Lines({QStringLiteral("The file"), QDir::toNativeSeparators(fileName),
                         QStringLiteral("already exists. Do you want to replace it?")}),
                  Buttons::YesNo, Icon::Question, Answer::No)
           == Answer::Yes;
}

// Each instance restores the prompter it replaced, so nested instances must be destroyed in the
// reverse order of their construction.
ScriptedPrompter::ScriptedPrompter() { mPrevious = setPrompter(this); }
ScriptedPrompter::~ScriptedPrompter() { setPrompter(mPrevious); }

namespace {
// The next scripted answer, or otherwise when the script has run out.
template <class T> T Next(std::deque<T>& script, T otherwise)
{
    if (script.empty())
        return otherwise;
    T next = std::move(script.front());
    script.pop_front();
    return next;
}
} // namespace

Answer ScriptedPrompter::ask(const Message& message)
{
    mMessages.append(message);
    // Runs after the message is recorded and before the answer is taken from the script.
    if (mWhileAsked)
        mWhileAsked();
    return Next(mAnswers, message.defaultButton);
}

QString ScriptedPrompter::chooseFile(const FileDialog& dialog)
{
    mDialogs.append(dialog);
    return Next(mFiles, QString());
}

PrintChoice ScriptedPrompter::choosePrinter(const PrintDialog& dialog)
{
    mPrintDialogs.append(dialog);
    return Next(mPrints, PrintChoice());
}

bool ScriptedPrompter::wait(const Progress& progress, const std::function<bool()>& finished)
{
    mWaits.append(progress);
    // Each wait takes one entry from the meanwhile queue and one from the cancels queue. A
    // scripted cancel returns false without waiting; otherwise the base poll waits for finished.
    const std::function<void()> meanwhile = Next(mMeanwhile, std::function<void()>());
    if (meanwhile)
        meanwhile();
    if (Next(mCancels, false))
        return false;
    return Prompter::wait(progress, finished);
}

} // namespace ui
