#pragma once

// What a save leaves at each of its writes to the data file, as a program killed just before that
// write leaves it: the file and its journal, byte for byte. Taken in the test's own process, by a
// layer over the engine's file calls installed for the cutter's life: every write the save made
// before is in the file system, as a killed program's are.

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>

#include <sqlite3.h>

#include <cstring>
#include <functional>

namespace testsupport {

// The super-journal a journal names at its end, where it names one (a save over several files
// at once): empty when it names none.
inline QString SuperJournalNamed(const QByteArray& journal)
{
    static const QByteArray kMagic("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);
    if (journal.size() < 16 || !journal.endsWith(kMagic))
        return {};
    const auto* at = reinterpret_cast<const unsigned char*>(journal.constData() + journal.size() - 16);
    const qsizetype length = qsizetype(at[0]) << 24 | qsizetype(at[1]) << 16 | qsizetype(at[2]) << 8 | at[3];
    return length > 0 && length <= journal.size() - 16 ? QString::fromUtf8(journal.mid(journal.size() - 16 - length, length))
                                                       : QString();
}

struct CutState {
    QByteArray file;
    QByteArray journal;
    // Where the journal names a super-journal: that file as it was then, empty when it was gone.
    QByteArray superJournal = {};
    // Leaves the state at path, with its journal beside it, and the super-journal it names as it was.
    void LeaveAt(const QString& path) const
    {
        for (const auto& [name, bytes] : {std::pair{path, file}, std::pair{path + QStringLiteral("-journal"), journal}}) {
            QFile out(name);
            if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
                out.write(bytes);
            out.close();
            QFile::setPermissions(name, QFile::ReadOwner | QFile::WriteOwner);
        }
        const QString super = SuperJournalNamed(journal);
        if (super.isEmpty())
            return;
        QFile::remove(super);
        QFile out(super);
        if (!superJournal.isEmpty() && out.open(QIODevice::WriteOnly))
            out.write(superJournal);
    }
};

namespace cutsave {

struct File {
    sqlite3_file base;
    sqlite3_file* real;   // right after this struct
    int flags;
    const char* name;     // the engine's, valid while the file is open
};

struct State {
    sqlite3_vfs* real = nullptr;
    sqlite3_vfs layer{};
    File* database = nullptr;
    File* journal = nullptr;
    QList<CutState>* cuts = nullptr;
    // Called before each write to any database file, with that file's name.
    std::function<void(const char* name, const void* bytes, int count, sqlite3_int64 offset)> beforeWrite;
};

inline State& Now()
{
    static State state;
    return state;
}

inline sqlite3_file* R(sqlite3_file* f)
{
    return reinterpret_cast<File*>(f)->real;
}

inline QByteArray Whole(sqlite3_file* f)
{
    sqlite3_int64 size = 0;
    if (f->pMethods->xFileSize(f, &size) != SQLITE_OK)
        return {};
    QByteArray bytes(size, '\0');
    if (size > 0 && f->pMethods->xRead(f, bytes.data(), int(size), 0) != SQLITE_OK)
        return {};
    return bytes;
}

// The state now, when the journal is one the engine would roll back.
inline void Take(const QByteArray& journal)
{
    State& s = Now();
    if (!s.cuts || !s.database || journal.isEmpty() || journal.at(0) == 0)
        return;
    CutState cut{Whole(s.database->real), journal, {}};
    if (const QString super = SuperJournalNamed(journal); !super.isEmpty()) {
        QFile file(super);
        if (file.open(QIODevice::ReadOnly))
            cut.superJournal = file.readAll();
    }
    if (s.cuts->isEmpty() || s.cuts->last().file != cut.file || s.cuts->last().journal != cut.journal ||
        s.cuts->last().superJournal != cut.superJournal)
        s.cuts->append(cut);
}

inline void TakeNow()
{
    if (File* journal = Now().journal)
        Take(Whole(journal->real));
}

inline int Close(sqlite3_file* f)
{
    State& s = Now();
    auto* file = reinterpret_cast<File*>(f);
    if (s.database == file)
        s.database = nullptr;
    if (s.journal == file)
        s.journal = nullptr;
    return R(f)->pMethods->xClose(R(f));
}
inline int Read(sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return R(f)->pMethods->xRead(R(f), b, n, o); }
inline int Write(sqlite3_file* f, const void* b, int n, sqlite3_int64 o)
{
    State& s = Now();
    auto* file = reinterpret_cast<File*>(f);
    static const char kZeros[28] = {};
    // Each write to the file, and the journal let go (its header cleared) once the save is in.
    if (file == s.database || (file == s.journal && o == 0 && n == 28 && std::memcmp(b, kZeros, 28) == 0))
        TakeNow();
    if (s.beforeWrite && (file->flags & SQLITE_OPEN_MAIN_DB))
        s.beforeWrite(file->name, b, n, o);
    return R(f)->pMethods->xWrite(R(f), b, n, o);
}
inline int Truncate(sqlite3_file* f, sqlite3_int64 size)
{
    if (reinterpret_cast<File*>(f) == Now().journal || reinterpret_cast<File*>(f) == Now().database)
        TakeNow();
    return R(f)->pMethods->xTruncate(R(f), size);
}
inline int Sync(sqlite3_file* f, int flags) { return R(f)->pMethods->xSync(R(f), flags); }
inline int FileSize(sqlite3_file* f, sqlite3_int64* size) { return R(f)->pMethods->xFileSize(R(f), size); }
inline int Lock(sqlite3_file* f, int level) { return R(f)->pMethods->xLock(R(f), level); }
inline int Unlock(sqlite3_file* f, int level) { return R(f)->pMethods->xUnlock(R(f), level); }
inline int CheckReservedLock(sqlite3_file* f, int* out) { return R(f)->pMethods->xCheckReservedLock(R(f), out); }
inline int FileControl(sqlite3_file* f, int op, void* arg) { return R(f)->pMethods->xFileControl(R(f), op, arg); }
inline int SectorSize(sqlite3_file* f) { return R(f)->pMethods->xSectorSize(R(f)); }
inline int DeviceCharacteristics(sqlite3_file* f) { return R(f)->pMethods->xDeviceCharacteristics(R(f)); }
inline int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out)
{
    return R(f)->pMethods->xShmMap(R(f), region, size, extend, out);
}
inline int ShmLock(sqlite3_file* f, int offset, int n, int flags) { return R(f)->pMethods->xShmLock(R(f), offset, n, flags); }
inline void ShmBarrier(sqlite3_file* f) { R(f)->pMethods->xShmBarrier(R(f)); }
inline int ShmUnmap(sqlite3_file* f, int deleteFlag) { return R(f)->pMethods->xShmUnmap(R(f), deleteFlag); }
inline int Fetch(sqlite3_file* f, sqlite3_int64 offset, int n, void** out)
{
    return R(f)->pMethods->xFetch(R(f), offset, n, out);
}
inline int Unfetch(sqlite3_file* f, sqlite3_int64 offset, void* p) { return R(f)->pMethods->xUnfetch(R(f), offset, p); }

inline const sqlite3_io_methods kMethods = {
    3, Close, Read, Write, Truncate, Sync, FileSize, Lock, Unlock, CheckReservedLock, FileControl, SectorSize,
    DeviceCharacteristics, ShmMap, ShmLock, ShmBarrier, ShmUnmap, Fetch, Unfetch,
};

inline int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags)
{
    State& s = Now();
    auto* file = reinterpret_cast<File*>(f);
    file->base.pMethods = nullptr;
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    file->flags = flags;
    file->name = name;
    const int rc = s.real->xOpen(s.real, name, file->real, flags, outFlags);
    if (file->real->pMethods) {
        file->base.pMethods = &kMethods;
        // A file attached beside it is no data file of the save's: the first one opened is.
        if ((flags & SQLITE_OPEN_MAIN_DB) && !s.database)
            s.database = file;
        if ((flags & SQLITE_OPEN_MAIN_JOURNAL) && s.database && name &&
            QByteArray(name) == QByteArray(s.database->name) + "-journal")
            s.journal = file;
    }
    return rc;
}
inline int Delete(sqlite3_vfs*, const char* name, int syncDir)
{
    State& s = Now();
    QFile journal(QString::fromUtf8(name));
    if (s.database && QByteArray(name) == QByteArray(s.database->name) + "-journal" && journal.open(QIODevice::ReadOnly))
        Take(journal.readAll());
    return s.real->xDelete(s.real, name, syncDir);
}
inline int Access(sqlite3_vfs*, const char* name, int flags, int* out)
{
    return Now().real->xAccess(Now().real, name, flags, out);
}

} // namespace cutsave

// Every state of the saves made through the engine while it lives: before each write to the
// data file while its journal is one to roll back, and before the journal is let go. Files must
// be opened after it is made and closed before it ends; one data file at a time, and files
// attached to it are left out.
class SaveCutter {
public:
    SaveCutter()
    {
        cutsave::State& s = cutsave::Now();
        s.real = sqlite3_vfs_find(nullptr);
        s.layer = *s.real;
        s.layer.zName = "cutsave";
        s.layer.szOsFile = int(sizeof(cutsave::File)) + s.real->szOsFile;
        s.layer.xOpen = cutsave::Open;
        s.layer.xDelete = cutsave::Delete;
        s.layer.xAccess = cutsave::Access;
        sqlite3_vfs_register(&s.layer, 1);
    }
    ~SaveCutter()
    {
        cutsave::State& s = cutsave::Now();
        s.cuts = nullptr;
        s.beforeWrite = nullptr;
        sqlite3_vfs_unregister(&s.layer);
        sqlite3_vfs_register(s.real, 1);
    }
    SaveCutter(const SaveCutter&) = delete;
    SaveCutter& operator=(const SaveCutter&) = delete;

    // States are taken from here on, until Stop.
    void Start() { cutsave::Now().cuts = &mCuts; }
    void Stop() { cutsave::Now().cuts = nullptr; }
    const QList<CutState>& cuts() const { return mCuts; }

private:
    QList<CutState> mCuts;
};

// Another program's save of the file at path, its statements run by the engine itself, cut short
// before its last write to the file: the file and the journal that rolls it back, left in place.
// False when the save wrote nothing to cut.
inline bool LeaveCutShort(const QString& path, const char* sql)
{
    QList<CutState> cuts;
    {
        SaveCutter cutter;
        sqlite3* db = nullptr;
        const bool opened = sqlite3_open(path.toUtf8().constData(), &db) == SQLITE_OK;
        cutter.Start();
        const bool ran = opened && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
        cutter.Stop();
        sqlite3_close(db);
        if (!ran)
            return false;
        cuts = cutter.cuts();
    }
    if (cuts.isEmpty())
        return false;
    cuts.last().LeaveAt(path);
    return true;
}

} // namespace testsupport

namespace testsupport {

// What a power cut leaves when it comes as the engine writes page 1 of the file at path: that page
// written in part, sector by sector (its first sectors new and the rest as they were, or the other
// way round), beside the journal as it is then. Taken at every write of page 1 while it lives, one
// state for each sector boundary of the page; each write's states are labelled with the step set
// for it.
class PageOneTearer {
public:
    static constexpr int kSector = 512;
    struct Tear {
        QString when;
        CutState state;
        bool mixed;   // the page is neither the one before nor the one written
    };

    explicit PageOneTearer(const QString& path) : mPath(QFileInfo(path).absoluteFilePath())
    {
        cutsave::Now().beforeWrite = [this](const char* name, const void* bytes, int count, sqlite3_int64 offset) {
            if (offset == 0 && count > kSector && QFileInfo(QString::fromUtf8(name)).absoluteFilePath() == mPath)
                tear(QByteArray(static_cast<const char*>(bytes), count));
        };
    }
    ~PageOneTearer() { cutsave::Now().beforeWrite = nullptr; }
    PageOneTearer(const PageOneTearer&) = delete;
    PageOneTearer& operator=(const PageOneTearer&) = delete;

    void setStep(const QString& step) { mStep = step; }
    const QList<Tear>& tears() const { return mTears; }

private:
    static QByteArray Read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void tear(const QByteArray& page)
    {
        const QByteArray file = Read(mPath);
        const QByteArray journal = Read(mPath + QStringLiteral("-journal"));
        if (journal.isEmpty() || journal.at(0) == 0 || file.size() < page.size())
            return;   // no journal to roll back: the write is no save's
        ++mWrites;
        for (int sector = 1; sector * kSector < page.size(); ++sector) {
            const qsizetype cut = qsizetype(sector) * kSector;
            QByteArray headNew = file;
            headNew.replace(0, cut, page.left(cut));
            QByteArray tailNew = file;
            tailNew.replace(cut, page.size() - cut, page.mid(cut));
            const QString at = QStringLiteral("%1, write %2 of page 1 cut after sector %3: ").arg(mStep).arg(mWrites).arg(sector);
            const auto mixed = [&](const QByteArray& torn) {
                return torn.left(page.size()) != file.left(page.size()) && torn.left(page.size()) != page;
            };
            mTears.append({at + QStringLiteral("its start written"), {headNew, journal}, mixed(headNew)});
            mTears.append({at + QStringLiteral("its end written"), {tailNew, journal}, mixed(tailNew)});
        }
    }

    QString mPath;
    QString mStep;
    int mWrites = 0;
    QList<Tear> mTears;
    SaveCutter mLayer;
};

} // namespace testsupport
