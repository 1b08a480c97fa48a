#pragma once

#include "platform/ui/prompter.h"

#include <QList>

#include <deque>
#include <functional>

namespace ui {

// A prompter for tests: records every question and gives scripted answers in order.
// When the script runs out, a message gets its default button, a file dialog "" and a print
// dialog a cancel, and a wait lasts until its task has finished.
// Installed for the lifetime of the object.
class ScriptedPrompter : public Prompter {
public:
    ScriptedPrompter();
    ~ScriptedPrompter() override;

    void answer(Answer a) { mAnswers.push_back(a); }
    void file(const QString& path) { mFiles.push_back(path); }
    // The next print dialog is accepted, printing to that PDF file ("" keeps the printer chosen).
    void printTo(const QString& pdfFile) { mPrints.push_back({true, pdfFile}); }
    // The next wait: first runs meanwhile (what the user does while the task runs; empty: nothing),
    // then is cancelled, or lasts until its task has finished.
    void duringWait(std::function<void()> meanwhile, bool cancel = false)
    {
        mMeanwhile.push_back(std::move(meanwhile));
        mCancels.push_back(cancel);
    }
    void cancelWait() { duringWait({}, true); }
    // Runs as each message comes up, before it is answered: what the screen shows meanwhile.
    void whileAsked(std::function<void()> look) { mWhileAsked = std::move(look); }

    Answer ask(const Message& message) override;
    QString chooseFile(const FileDialog& dialog) override;
    PrintChoice choosePrinter(const PrintDialog& dialog) override;
    bool wait(const Progress& progress, const std::function<bool()>& finished) override;

    const QList<Message>& messages() const { return mMessages; }
    const QList<FileDialog>& dialogs() const { return mDialogs; }
    const QList<PrintDialog>& printDialogs() const { return mPrintDialogs; }
    const QList<Progress>& waits() const { return mWaits; }
    void clear()
    {
        mMessages.clear();
        mDialogs.clear();
        mPrintDialogs.clear();
        mWaits.clear();
        mAnswers.clear();
        mFiles.clear();
        mPrints.clear();
        mMeanwhile.clear();
        mCancels.clear();
    }

private:
    std::deque<Answer> mAnswers;
    std::deque<QString> mFiles;
    std::deque<PrintChoice> mPrints;
    std::deque<std::function<void()>> mMeanwhile;
    std::deque<bool> mCancels;
    QList<Message> mMessages;
    QList<FileDialog> mDialogs;
    QList<PrintDialog> mPrintDialogs;
    QList<Progress> mWaits;
    std::function<void()> mWhileAsked;
    Prompter* mPrevious = nullptr;
};

} // namespace ui
