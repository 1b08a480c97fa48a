#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QString>

#include <functional>

namespace printing {

// A file written for the user under a name of their choosing (a report), which takes that name
// only once it is whole: its bytes go to another file beside the name, which is renamed over it
// when every byte is on the disk. Whatever fails on the way leaves an earlier file of that name
// as it was, and nothing else behind.
//
// It takes the name where no file stands, or in place of the very file that stood there, as it
// was, when it was opened: the one the user was asked about. A file another program put there or
// changed meanwhile is left as it is, and the write fails.
class WholeFile : public QIODevice {
public:
    explicit WholeFile(const QString& fileName);
    ~WholeFile() override;   // removes what is unfinished

    // Makes the file beside the name, and notes the file that stands at the name; false when it
    // cannot be (see Failure).
    bool open(OpenMode mode = WriteOnly) override;
    bool isSequential() const override { return true; }
    // The file being written, for a writer that opens it by name itself; such a writer's own
    // writes are not seen failing, so commit is given a check of what it left.
    QString partName() const;
    // Puts the file in place, the mode of the file it replaces (or of a new file) kept. whole:
    // whether the bytes written are all there. False when any step failed; nothing is left.
    bool commit(const std::function<bool(QByteArrayView)>& whole = {});
    void discard();
    // The writer stopped short without saying why: its cause is looked for with a write of this
    // file's own, and nothing is left.
    void stoppedShort();

    // Why the file could not be written, in the user's words; "" when the cause is not known.
    QString Failure() const;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

private:
    // Keeps the first cause and removes what is unfinished: false.
    bool Fail(int error);
    bool WritePending();
    // The cause of a file left short by a writer that does not say: a further write beside it.
    int ProbeWrite() const;
    // Gives the finished file the name: 0, or why not.
    int Place() const;

    QByteArray mTarget;   // the name, encoded; a symbolic link's file in its place
    QByteArray mPart;
    QByteArray mPending;
    int mFd = -1;
    int mError = 0;       // errno of the first step that failed; -1 when it did not say
    // What stood at the name when the file was opened ("" for nothing): what it may replace.
    QByteArray mEarlier;
};

} // namespace printing
