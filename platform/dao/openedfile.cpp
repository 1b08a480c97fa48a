// The file an open holds, as the open left it: before a save writes anything, the file at the
// open's path must still be that file, holding what the open last wrote; and what the open holds
// can be copied out whatever became of its file.

#include "platform/dao/engine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dao {

namespace detail {

QByteArray FileHeader(sqlite3* db, qint64* size)
{
    // Read through the engine's own handle on the file: opening and closing another one would
    // drop the locks the engine holds on it.
    sqlite3_file* file = nullptr;
    QByteArray header(100, '\0');
    sqlite3_int64 length = 0;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file || !file->pMethods ||
        file->pMethods->xFileSize(file, &length) != SQLITE_OK || length < 100 ||
        file->pMethods->xRead(file, header.data(), 100, 0) != SQLITE_OK)
        return {};
    if (size)
        *size = length;
    return header;
}

} // namespace detail

QString EnginePath(const QString& path)
{
    if (path.isEmpty() || sqlite3_initialize() != SQLITE_OK)
        return {};
    sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    if (!vfs)
        return {};
    // The engine's own resolution, which its open goes by.
    QByteArray resolved(vfs->mxPathname + 1, '\0');
    if ((vfs->xFullPathname(vfs, path.toUtf8().constData(), int(resolved.size()), resolved.data()) & 0xff) != SQLITE_OK)
        return {};
    return QString::fromUtf8(resolved.constData());
}

QString EngineFile(const QString& path)
{
    const QString resolved = EnginePath(path);
    return resolved.isEmpty() ? path : resolved;
}

void SyncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

QString NotAFile(const QString& path)
{
    struct stat st {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0 || S_ISREG(st.st_mode))
        return {};
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("a folder");
    if (S_ISFIFO(st.st_mode))
        return QStringLiteral("a named pipe");
    if (S_ISSOCK(st.st_mode))
        return QStringLiteral("a socket");
    return QStringLiteral("a device");
}

QByteArray PlainFileStart(const QString& path, qint64 count)
{
    // Opened without waiting, which a pipe would do for a writer; a plain file reads as ever.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {};
    struct stat st {};
    QByteArray bytes;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        bytes.resize(count);
        qint64 got = 0;
        while (got < count) {
            const ssize_t n = ::read(fd, bytes.data() + got, size_t(count - got));
            if (n <= 0)
                break;
            got += n;
        }
        bytes.truncate(got);
    }
    ::close(fd);
    return bytes;
}

using namespace detail;

namespace {

struct FileId {
    bool found = false;
    quint64 device = 0;
    quint64 inode = 0;
};

FileId IdAt(const QString& path)
{
    struct stat st {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {true, quint64(st.st_dev), quint64(st.st_ino)};
}

} // namespace

void Database::Impl::holdAlone()
{
    // Asked of the engine's own handle on the file, as the engine asks for it. The engine's own
    // way to the write lock, a write transaction, sets right a header whose page count another
    // writer left (an older engine, another tool), writing page 1 before the open has read the
    // file, let alone taken it. Held so, the lock also tells the engine that a journal beside the
    // file is none of its business: the one left there was judged before (journal.cpp), and one
    // come since is judged by opening again.
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file || !file->pMethods)
        throw Error(Error::Kind::Generic, QStringLiteral("The file '%1' cannot be locked").arg(path));
    const sqlite3_io_methods* io = file->pMethods;
    int rc = io->xLock(file, SQLITE_LOCK_SHARED);
    if (rc == SQLITE_OK)
        rc = io->xLock(file, SQLITE_LOCK_EXCLUSIVE);
    if (rc == SQLITE_OK && JournalLeftBeside(path))
        rc = SQLITE_BUSY;
    if (rc != SQLITE_OK) {
        io->xUnlock(file, SQLITE_LOCK_NONE);
        if ((rc & 0xff) == SQLITE_BUSY)
            throw Error(Error::Kind::Locked, QStringLiteral("The file '%1' is held by another program").arg(path));
        throw Error(kindOf(rc),
                    QStringLiteral("The file '%1' cannot be locked: %2").arg(path, QString::fromUtf8(sqlite3_errstr(rc))));
    }
}

void Database::Impl::noteFile()
{
    file = QString::fromUtf8(sqlite3_db_filename(db, "main"));
    const FileId id = IdAt(file);
    device = id.device;
    inode = id.inode;
}

void Database::Impl::noteFileLeft()
{
    lengthLeft = 0;
    headerLeft = FileHeader(db, &lengthLeft);
}

bool Database::Impl::fileAsLeft()
{
    // The engine's own look at the file it holds against the one at its path; moved or deleted
    // too, since the journal of a save goes beside the path, where it would roll back into
    // another file or into none. A save under way may have put pages into the file ahead of its
    // end, never taken any away.
    int moved = 0;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) != SQLITE_OK)
        moved = 0;
    const FileId now = IdAt(file);
    qint64 length = 0;
    const bool saving = sqlite3_txn_state(db, "main") == SQLITE_TXN_WRITE;
    return !moved && now.found && now.device == device && now.inode == inode && FileHeader(db, &length) == headerLeft &&
           (saving ? length >= lengthLeft : length == lengthLeft);
}

void Database::Impl::checkFileLeft()
{
    if (!watched)
        return;
    if (changedElsewhere.isEmpty()) {
        if (fileAsLeft())
            return;
        changedElsewhere = QStringLiteral("The file %1 was changed, replaced, moved or deleted by another program while it "
                                          "was open here, so nothing more will be written into it. To keep the analysis "
                                          "on screen, save it in another file with File, Save As.")
                               .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
    }
    letGoOfTheName();
    throw Error(Error::Kind::ChangedElsewhere, changedElsewhere);
}

void Database::Impl::letGoOfTheName()
{
    // What stands at the open's path now, and the journal beside it, are another's. The engine
    // still finds its journal by the name: it deletes the journal there when the open ends, rolls
    // back the one it finds there after a write of its own failed, and begins the next save's
    // there. Without a journal (journal_mode=OFF) it does none of these, and the one it kept open
    // from the last save is closed as it is. Not while a save is under way, whose journal takes it
    // back: the next look at the file, or the end of the open, lets go.
    if (nameLetGo || !db || sqlite3_txn_state(db, "main") == SQLITE_TXN_WRITE)
        return;
    // The defensive setting keeps a journal from being turned off, for what later writes could do
    // to the file: the open writes nothing more.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 0, nullptr);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA main.journal_mode = OFF", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        nameLetGo = sqlite3_strnicmp(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "off", 4) == 0;
    sqlite3_finalize(st);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
}

void Database::CheckUnchanged()
{
    d->settle();
    if (d->db)
        d->checkFileLeft();
}

bool Database::FoundChangedElsewhere() const
{
    return !d->changedElsewhere.isEmpty();
}

bool Database::IsFileAt(const QString& path) const
{
    const FileId id = IdAt(path);
    return d->db && id.found && d->inode != 0 && id.device == d->device && id.inode == d->inode;
}

void Database::CopyTo(const QString& target)
{
    d->settle();
    if (!d->db)
        throw Error(Error::Kind::Generic, QStringLiteral("The database is closed"));
    sqlite3* db = d->db;
    // A link is followed to the file it names, which the copy takes the place of, as an open
    // through the link would write that file.
    const QString placed = EngineFile(target);
    const QFileInfo info(placed);
    // Beside the target, so that putting it in place is a rename on the same disk; named short,
    // so that its own name and its journal's fit the folder wherever the target's name does.
    QTemporaryFile part(QDir(info.absolutePath()).filePath(QStringLiteral(".tolmar-copy-XXXXXX")));
    if (!part.open())
        throw Error(part.error() == QFileDevice::ResourceError ? Error::Kind::DiskFull : Error::Kind::Generic,
                    QStringLiteral("Cannot write '%1': %2").arg(part.fileName(), part.errorString()));
    const QString partName = part.fileName();

    // The copy reads the tables through the engine, so that what the engine holds in memory of
    // the file is what is copied: the open's check of every page read all of it, and its cache
    // keeps it. A page read from the file again is the open's own while the file is as the open
    // left it, and may be another program's once it has written over the file.
    int misses = 0;
    int highest = 0;
    sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_MISS, &misses, &highest, 1);
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, "VACUUM INTO ?", -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        const QByteArray name = partName.toUtf8();
        sqlite3_bind_text(st, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        rc = sqlite3_step(st);
    }
    const QString failure = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(st);
    sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_MISS, &misses, &highest, 0);
    const bool asLeft = !d->watched || d->fileAsLeft();
    if (misses > 0 && !asLeft)
        throw Error(Error::Kind::ChangedElsewhere,
                    QStringLiteral("The analysis on screen cannot be saved whole: another program wrote over the file %1 "
                                   "while it was open here, and part of what it held is no longer in memory.")
                        .arg(QDir::toNativeSeparators(QFileInfo(d->path).absoluteFilePath())));
    if (rc != SQLITE_DONE)
        throw Error(kindOf(rc), QStringLiteral("Copying '%1' to '%2': %3").arg(d->path, partName, failure));

    // The copy is read through once more before it is put in place.
    sqlite3* copy = nullptr;
    QString check;
    if (sqlite3_open_v2(partName.toUtf8().constData(), &copy, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(copy, "PRAGMA integrity_check(1)", -1, &st, nullptr) == SQLITE_OK) {
        if (sqlite3_step(st) == SQLITE_ROW)
            check = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    }
    sqlite3_close_v2(copy);
    if (check != QLatin1String("ok"))
        throw Error(Error::Kind::Generic, QStringLiteral("The copy '%1' is damaged: %2").arg(partName, check));

    // The copy can be read and written as the file was.
    const QFile::Permissions permissions =
        IsFileAt(d->file) ? QFile::permissions(d->file) : QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
    part.setPermissions(permissions | QFile::ReadOwner | QFile::WriteOwner);
    if (::fsync(part.handle()) != 0)
        throw Error(errno == ENOSPC || errno == EDQUOT ? Error::Kind::DiskFull : Error::Kind::Generic,
                    QStringLiteral("Cannot write '%1' to its disk").arg(partName));
    if (std::rename(QFile::encodeName(partName).constData(), QFile::encodeName(placed).constData()) != 0)
        throw Error(Error::Kind::Generic, QStringLiteral("Cannot put '%1' in place of '%2'").arg(partName, target));
    part.setAutoRemove(false);
    SyncFolder(info.absolutePath());
}

} // namespace dao
