#include "platform/printing/wholefile.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace printing {

namespace {

// Bytes gathered before they go to the disk: a PDF writer writes a few at a time.
constexpr qsizetype kChunk = 64 * 1024;

// An earlier file keeps its mode; a new one gets 0666 less the user's umask, read from the
// kernel because umask() can only be read by changing it, process-wide, for a moment.
mode_t ModeFor(const QByteArray& target)
{
    struct stat earlier {};
    if (::stat(target.constData(), &earlier) == 0)
        return earlier.st_mode & 07777;
    mode_t mask = 022;
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint read = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    mask = mode_t(read);
                break;
            }
        }
    }
    return 0666 & ~mask;
}

// ".name.XXXXXX" beside the name, the name cut (at a whole character) so that it stays within
// the file system's limit where the name itself just fits.
QByteArray PartPattern(const QByteArray& target)
{
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = target.left(slash + 1);
    QByteArray name = target.mid(slash + 1);
    constexpr qsizetype kRoom = NAME_MAX - 8;
    if (name.size() > kRoom) {
        qsizetype cut = kRoom;
        while (cut > 0 && (uchar(name.at(cut)) & 0xC0) == 0x80)
            --cut;
        name.truncate(cut);
    }
    return folder + '.' + name + ".XXXXXX";
}

// What stands at a name, as far as telling it from any other file, or from itself changed, goes;
// "" for nothing.
QByteArray StandingAt(const QByteArray& name)
{
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0)
        return {};
    QByteArray id;
    for (const auto field : {quint64(st.st_dev), quint64(st.st_ino), quint64(st.st_size), quint64(st.st_mtim.tv_sec),
                             quint64(st.st_mtim.tv_nsec)})
        id += QByteArray::number(field) + ' ';
    return id;
}

bool WriteAll(int fd, const char* data, qsizetype size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

} // namespace

WholeFile::WholeFile(const QString& fileName)
{
    if (fileName.isEmpty())
        return;
    // A link to a report is kept, and the report it leads to is the one replaced.
    const QFileInfo info(fileName);
    const QString canonical = info.exists() ? info.canonicalFilePath() : QString();
    mTarget = QFile::encodeName(canonical.isEmpty() ? info.absoluteFilePath() : canonical);
}

WholeFile::~WholeFile()
{
    discard();
}

bool WholeFile::open(OpenMode mode)
{
    discard();
    mError = 0;
    if (mTarget.isEmpty())
        return Fail(ENOENT);
    // A file the user may not change is not replaced either.
    if (::access(mTarget.constData(), F_OK) == 0 && ::access(mTarget.constData(), W_OK) != 0)
        return Fail(errno);
    mEarlier = StandingAt(mTarget);
    QByteArray part = PartPattern(mTarget);
    mFd = ::mkostemp(part.data(), O_CLOEXEC);
    if (mFd < 0)
        return Fail(errno);
    mPart = part;
    return QIODevice::open(mode | Unbuffered);
}

QString WholeFile::partName() const
{
    return QFile::decodeName(mPart);
}

qint64 WholeFile::writeData(const char* data, qint64 size)
{
    if (mError || mFd < 0)
        return -1;
    mPending.append(data, size);
    if (mPending.size() >= kChunk && !WritePending())
        return -1;
    return size;
}

bool WholeFile::WritePending()
{
    const bool written = WriteAll(mFd, mPending.constData(), mPending.size());
    mPending.clear();
    if (!written && !mError)
        mError = errno;
    return written;
}

bool WholeFile::commit(const std::function<bool(QByteArrayView)>& whole)
{
    if (mFd < 0 || mError || !WritePending())
        return Fail(mError);
    if (whole) {
        struct stat written {};
        if (::fstat(mFd, &written) != 0)
            return Fail(errno);
        const auto size = qsizetype(written.st_size);
        void* bytes = size > 0 ? ::mmap(nullptr, size_t(size), PROT_READ, MAP_SHARED, mFd, 0) : nullptr;
        if (bytes == MAP_FAILED)
            return Fail(errno);
        const bool complete = whole(QByteArrayView(static_cast<const char*>(bytes), size));
        if (bytes)
            ::munmap(bytes, size_t(size));
        if (!complete)
            return Fail(ProbeWrite());
    }
    // On the disk before it takes the name: a crash after the rename must not leave a file of
    // that name with nothing in it. A file system that keeps no such promise says EINVAL.
    if (::fsync(mFd) != 0 && errno != EINVAL && errno != ENOTSUP)
        return Fail(errno);
    // The unfinished file was private to this user; the report gets what a file written in place
    // gets, where the file system keeps modes at all.
    (void)::fchmod(mFd, ModeFor(mTarget));
    if (const int error = Place())
        return Fail(error);
    mPart.clear();
    const int folder = ::open(mTarget.left(mTarget.lastIndexOf('/') + 1).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    discard();
    return true;
}

int WholeFile::Place() const
{
    const QByteArray standing = StandingAt(mTarget);
    if (!standing.isEmpty()) {
        if (standing != mEarlier)
            return EEXIST;
        // rename() replaces the earlier file in one step; QFile::rename would not overwrite it.
        return std::rename(mPart.constData(), mTarget.constData()) == 0 ? 0 : errno;
    }
    // Nothing stands there: the name is taken only while that holds.
    if (::renameat2(AT_FDCWD, mPart.constData(), AT_FDCWD, mTarget.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system without that rename: a second link takes the name only where none stands.
    if (::link(mPart.constData(), mTarget.constData()) == 0) {
        ::unlink(mPart.constData());
        return 0;
    }
    if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP && errno != EMLINK)
        return errno;
    // Nor links: as close as such a file system comes.
    if (!StandingAt(mTarget).isEmpty())
        return EEXIST;
    return std::rename(mPart.constData(), mTarget.constData()) == 0 ? 0 : errno;
}

void WholeFile::stoppedShort()
{
    if (mFd >= 0 && !mError)
        mError = ProbeWrite();
    discard();
}

void WholeFile::discard()
{
    if (mFd >= 0)
        ::close(mFd);
    mFd = -1;
    if (!mPart.isEmpty())
        ::unlink(mPart.constData());
    mPart.clear();
    mPending.clear();
    if (isOpen())
        QIODevice::close();
}

bool WholeFile::Fail(int error)
{
    if (!mError)
        mError = error ? error : -1;
    discard();
    return false;
}

int WholeFile::ProbeWrite() const
{
    struct stat written {};
    if (::fstat(mFd, &written) != 0)
        return errno;
    const QByteArray block(qsizetype(std::max<blksize_t>(written.st_blksize, 4096)), '\0');
    return ::pwrite(mFd, block.constData(), size_t(block.size()), written.st_size) < 0 ? errno : -1;
}

QString WholeFile::Failure() const
{
    switch (mError) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("The disk is full. Free some space on that disk, and write the report again.");
    case EACCES:
    case EPERM:
        if (::access(mTarget.constData(), F_OK) == 0 && ::access(mTarget.constData(), W_OK) != 0)
            return QStringLiteral("You do not have permission to change that file. Choose another name.");
        return QStringLiteral("You do not have permission to write in that folder. Choose another folder.");
    case EROFS:
        return QStringLiteral("That disk can only be read. Choose a folder on another disk.");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("That folder does not exist. Choose another folder.");
    case ENAMETOOLONG:
        return QStringLiteral("The name is too long. Choose a shorter name.");
    case EEXIST:
        return QStringLiteral("Another program wrote a file of that name while the report was being written. "
                              "Write the report again to replace it, or choose another name.");
    default:
        return QString();
    }
}

} // namespace printing
