#include "platform/jet/convert.h"

#include "platform/dao/dao.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define TOLMAR_JET_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TOLMAR_JET_ASAN 1
#endif
#endif

namespace jet {

namespace {

const QString kConverter = QStringLiteral("tolmar_jetconvert");
QString gConverterPath;

// The child stops at the limit of its processor time; the program waits a little longer in
// time on the clock, for a machine busy with other work.
constexpr int kWaitFactor = 2;
// How often a wait for the converter looks whether it is to stop.
constexpr int kPollMs = 50;

// The converter's exit codes (jetconvert_main.cpp).
constexpr int kRefused = 1;
constexpr int kDiskFull = 3;
constexpr int kCannotWrite = 4;
// The shell's code for a program that could not be run: here, a library it needs is missing.
constexpr int kNotRun = 127;

void Limit(int resource, rlim_t value)
{
    const rlimit limit{value, value};
    setrlimit(resource, &limit);
}

// The converter is built beside the program, also beside each test program.
QString ProgramFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

void RemoveCopy(const QString& target)
{
    QFile::remove(target);
    QFile::remove(target + QStringLiteral("-journal"));
}

// The space the file takes on its disk, never more than its size (a file's last block is
// counted whole).
qint64 OccupiedBytes(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return std::min<qint64>(st.st_size, qint64(st.st_blocks) * 512);
}

// Why the file cannot be opened for reading, "" when it can. What is no plain file is not read,
// and a named pipe not waited on for a writer.
QString OpenError(const QString& path, bool& denied)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        const QString found = dao::NotAFile(path);
        return found.isEmpty() ? QString() : QStringLiteral("it is %1, not a file").arg(found);
    }
    const int error = errno;
    denied = error == EACCES || error == EPERM;
    return QString::fromLocal8Bit(std::strerror(error));
}

QList<ShortTable> ShortTables(const QByteArray& output)
{
    QList<ShortTable> tables;
    for (const QByteArray& line : output.split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        if (words.size() == 4 && words[0] == "short")
            tables.append({QString::fromUtf8(QByteArray::fromPercentEncoding(words[3])), words[1].toLongLong(),
                           words[2].toLongLong()});
    }
    return tables;
}

} // namespace

bool IsJetFile(const QString& path)
{
    const QByteArray head = dao::PlainFileStart(path, 20);
    return head.size() == 20 && head.startsWith(QByteArray("\0\1\0\0", 4)) &&
           (head.mid(4) == QByteArray("Standard Jet DB\0", 16) || head.mid(4) == QByteArray("Standard ACE DB\0", 16));
}

Limits LimitsFor(const QString& jetPath, const Limits& given)
{
    Limits limits = given;
    const qint64 occupied = OccupiedBytes(jetPath);
    if (limits.seconds <= 0)
        limits.seconds = 20 + int(occupied >> 20);
    // The copy holds what the Jet file holds, in UTF-8 where Jet 4 keeps two bytes a character.
    if (limits.copyBytes <= 0)
        limits.copyBytes = (qint64(64) << 20) + 4 * occupied;
    return limits;
}

QString ConverterPath()
{
    return gConverterPath.isEmpty() ? QDir(ProgramFolder()).filePath(kConverter) : gConverterPath;
}

void SetConverterPath(const QString& path) { gConverterPath = path; }

Result ConvertToSqlite(const QString& jetPath, const QString& target, const Limits& given, std::stop_token stop)
{
    const QString converter = ConverterPath();
    if (!QFileInfo(converter).isExecutable())
        return {Outcome::NoConverter, QStringLiteral("the converter %1 is missing").arg(converter), {}};
    bool denied = false;
    if (const QString why = OpenError(jetPath, denied); !why.isEmpty())
        return {denied ? Outcome::Unreadable : Outcome::Damaged, QStringLiteral("the file cannot be read: %1").arg(why), {}};
    if (QFileInfo::exists(target))
        return {Outcome::CannotWrite, QStringLiteral("%1 is there already").arg(target), {}};

    const Limits limits = LimitsFor(jetPath, given);
    const int seconds = limits.seconds;
    const qint64 memory = limits.memoryBytes;
    const qint64 largestCopy = limits.copyBytes;

    QProcess child;
    child.setProgram(converter);
    child.setArguments({jetPath, target});
    child.setStandardInputFile(QProcess::nullDevice());
    const pid_t program = ::getpid();
    child.setChildProcessModifier([seconds, memory, largestCopy, program] {
        // Only what is safe between fork and exec: plain system calls.
        // The converter ends with the program, however the program ends: nothing is written
        // beside the Jet file once no one waits for it. A program gone before this took hold
        // has left the child to another parent.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != program)
            ::raise(SIGKILL);
        Limit(RLIMIT_CPU, rlim_t(seconds));
        Limit(RLIMIT_FSIZE, rlim_t(largestCopy));
        Limit(RLIMIT_CORE, 0);
#ifndef TOLMAR_JET_ASAN
        // AddressSanitizer reserves far more address space than it uses.
        Limit(RLIMIT_AS, rlim_t(memory));
#else
        (void)memory;
#endif
    });
    child.start();
    if (!child.waitForStarted(30000))
        return {Outcome::NoConverter, QStringLiteral("the converter did not start: %1").arg(child.errorString()), {}};

    Result result;
    QElapsedTimer clock;
    clock.start();
    const qint64 deadline = qint64(seconds) * 1000 * kWaitFactor;
    while (!child.waitForFinished(kPollMs) && child.state() != QProcess::NotRunning) {
        if (stop.stop_requested() || clock.elapsed() > deadline) {
            child.kill();
            child.waitForFinished(5000);
            result = stop.stop_requested()
                         ? Result{Outcome::Cancelled, QStringLiteral("cancelled"), {}}
                         : Result{Outcome::Damaged,
                                  QStringLiteral("the converter ran for more than %1 seconds").arg(seconds * kWaitFactor), {}};
            RemoveCopy(target);
            return result;
        }
    }
    const QString reason = QString::fromUtf8(child.readAllStandardError().left(500)).trimmed();
    if (child.exitStatus() != QProcess::NormalExit) {
        result = {Outcome::Damaged, QStringLiteral("the converter crashed"), {}};
    } else if (child.exitCode() == kDiskFull) {
        result = {Outcome::DiskFull, reason, {}};
    } else if (child.exitCode() == kCannotWrite) {
        result = {Outcome::CannotWrite, reason, {}};
    } else if (child.exitCode() == kNotRun) {
        result = {Outcome::NoConverter, QStringLiteral("the converter cannot run: %1").arg(reason), {}};
    } else if (child.exitCode() == kRefused) {
        result = {Outcome::Damaged, QStringLiteral("the converter refused it: %1").arg(reason), {}};
    } else if (child.exitCode() != 0) {
        result = {Outcome::Damaged, QStringLiteral("the converter ended with %1: %2").arg(child.exitCode()).arg(reason), {}};
    } else {
        result.shortTables = ShortTables(child.readAllStandardOutput());
        try {
            dao::Database::Open(target, {.exclusive = true, .readOnly = true, .checkEveryPage = true})->Close();
        } catch (const dao::Error& e) {
            // A sound copy holding what no file of this program holds (a memo longer than any
            // field takes) is left to the open that follows, which tells the user why it
            // refuses it; "damaged" would send them looking for a fault the file does not have.
            if (e.kind() != dao::Error::Kind::Foreign)
                result = {Outcome::Damaged, QStringLiteral("the converter wrote an unsound copy: %1").arg(e.message()), {}};
        }
    }
    if (!result.done())
        RemoveCopy(target);
    return result;
}

} // namespace jet
