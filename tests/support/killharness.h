#pragma once

// Kills a program part way through a series of edits, again and again, and checks each file it
// leaves: the file opens, SQLite finds it sound, and it holds every step the child reported
// stored and, of the step under way, whole saves only (a step may save more than once, as a
// worksheet stores what the user leaves for the next).
//
// The child process opens a copy of the start file and makes the series' edits, telling the
// parent after each step that the step is in the file, and where it is (opening, inside a save,
// between saves, done) through memory the two share. The child ends itself, at a point chosen
// before it starts, just before one of its calls on the files (read, write, sync, lock, delete)
// or at the end of a save: a kill at any other moment leaves the files as one of these does, and
// a point counted in calls lands where it is aimed however busy the machine is. A first child
// counts the calls of each save; nine kills in ten fall on a save's calls, a longer save more
// often, the rest anywhere from the opening to the end of the last step. Each kill's landing
// place is printed.
//
// An edit marks its save with a SaveMark; a step is a pure function of its number and of what
// the file holds, so that every run from the same file makes the same rows, and calls.
//
// A kill that leaves a journal to roll back beside the file is followed by a second child that
// opens the file as the program does, and is killed in that open: one kill in three at a change
// the open makes to its trial copy, one at a change to the file itself or its journal (the
// rollback), one at any call. The file and the journal it leaves must still give the last whole
// save, as the first kill's did.

#include "core/u13folders.h"
#include "platform/ui/scriptedprompter.h"
#include "support/analysis_builder.h"
#include "support/forkchild.h"
#include "support/integritycheck.h"
#include "support/rowsdigest.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QString>
#include <QThreadPool>
#include <QStringList>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <cstdio>
#include <functional>
#include <new>
#include <random>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

// Where the child is: written by the child, read by the parent, in memory both see.
struct KillSite {
    enum Where : int { Opening, Between, Saving, Done };
    std::atomic<int> step{0};
    std::atomic<int> where{Opening};
    std::atomic<bool> early{false};   // the save aimed at ended before the call aimed at
};

// What the counting child found: the calls on the files inside each save, in the order of the
// saves, and in the whole run.
struct KillCounts {
    static constexpr int kMaxSaves = 1 << 16;
    std::atomic<int> saves{0};
    std::atomic<qint64> calls{0};
    int inSave[kMaxSaves] = {};
};

// What a call on the files does to them, as an open's kills are aimed.
enum class CallKind : std::uint8_t {
    Other,          // a read, a lock, a look
    TrialChange,    // a write, cut, sync or removal on the copy the open tries the journal on
    FileChange,     // on the file itself or its journal
};

// What the counting child of an open found: each of its calls' kind, in order.
struct OpenCounts {
    static constexpr int kMaxCalls = 1 << 20;
    std::atomic<qint64> calls{0};
    std::atomic<bool> opened{false};
    char digest[32] = {};   // of what the open found: the last whole save
    CallKind kind[kMaxCalls] = {};
};

namespace killharness {

// The child's site; none in the parent's own runs.
inline KillSite*& Site()
{
    static KillSite* site = nullptr;
    return site;
}

// The child's own account of its calls on the files, and the point at which it ends itself
// (none: -1). Set in the parent before the fork; the child counts from there.
struct ChildState {
    int aimSave = -1;         // the save, by its number in the run
    qint64 aimCall = -1;      // before this call of that save; its count: at the save's end
    qint64 aimRunCall = -1;   // before this call of the run, wherever it falls
    KillCounts* counts = nullptr;   // the counting child's record
    OpenCounts* openCounts = nullptr;   // the record of a child counting an open's calls
    int save = -1;            // the save under way or the last one
    bool saving = false;
    qint64 saveCalls = 0;
    qint64 runCalls = 0;
};

inline ChildState& Child()
{
    static ChildState state;
    return state;
}

[[noreturn]] inline void EndHere()
{
    kill(getpid(), SIGKILL);
    for (;;)
        pause();
}

// A call on the files is about to be made.
inline void OnCall(CallKind kind = CallKind::Other)
{
    if (!Site())
        return;
    ChildState& c = Child();
    if (c.openCounts && c.runCalls < OpenCounts::kMaxCalls) {
        c.openCounts->kind[c.runCalls] = kind;
        c.openCounts->calls = c.runCalls + 1;
    }
    if (c.runCalls++ == c.aimRunCall)
        EndHere();
    if (c.saving) {
        if (c.save == c.aimSave && c.saveCalls == c.aimCall)
            EndHere();
        ++c.saveCalls;
        if (c.counts && c.save < KillCounts::kMaxSaves)
            ++c.counts->inSave[c.save];
    }
    if (c.counts)
        c.counts->calls = c.runCalls;
}

// The files' calls, counted, over the engine's own: installed as the default in a child before
// it opens anything.
namespace vfs {

struct File {
    sqlite3_file base;
    sqlite3_file* real;   // right after this struct
    CallKind change;      // what a change to it is
};

// The copies an open tries a journal on lie in folders named for it.
inline CallKind ChangeTo(const char* name)
{
    return name && std::strstr(name, "rollback-") ? CallKind::TrialChange : CallKind::FileChange;
}

inline CallKind Change(sqlite3_file* f)
{
    return reinterpret_cast<File*>(f)->change;
}

inline sqlite3_vfs*& Real()
{
    static sqlite3_vfs* real = nullptr;
    return real;
}

inline sqlite3_file* R(sqlite3_file* f)
{
    return reinterpret_cast<File*>(f)->real;
}

inline int Close(sqlite3_file* f)
{
    OnCall();
    return R(f)->pMethods->xClose(R(f));
}
inline int Read(sqlite3_file* f, void* b, int n, sqlite3_int64 o)
{
    OnCall();
    return R(f)->pMethods->xRead(R(f), b, n, o);
}
inline int Write(sqlite3_file* f, const void* b, int n, sqlite3_int64 o)
{
    OnCall(Change(f));
    return R(f)->pMethods->xWrite(R(f), b, n, o);
}
inline int Truncate(sqlite3_file* f, sqlite3_int64 size)
{
    OnCall(Change(f));
    return R(f)->pMethods->xTruncate(R(f), size);
}
inline int Sync(sqlite3_file* f, int flags)
{
    OnCall(Change(f));
    return R(f)->pMethods->xSync(R(f), flags);
}
inline int FileSize(sqlite3_file* f, sqlite3_int64* size)
{
    OnCall();
    return R(f)->pMethods->xFileSize(R(f), size);
}
inline int Lock(sqlite3_file* f, int level)
{
    OnCall();
    return R(f)->pMethods->xLock(R(f), level);
}
inline int Unlock(sqlite3_file* f, int level)
{
    OnCall();
    return R(f)->pMethods->xUnlock(R(f), level);
}
inline int CheckReservedLock(sqlite3_file* f, int* out)
{
    OnCall();
    return R(f)->pMethods->xCheckReservedLock(R(f), out);
}
inline int FileControl(sqlite3_file* f, int op, void* arg)
{
    return R(f)->pMethods->xFileControl(R(f), op, arg);
}
inline int SectorSize(sqlite3_file* f)
{
    return R(f)->pMethods->xSectorSize(R(f));
}
inline int DeviceCharacteristics(sqlite3_file* f)
{
    return R(f)->pMethods->xDeviceCharacteristics(R(f));
}
inline int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out)
{
    return R(f)->pMethods->iVersion >= 2 ? R(f)->pMethods->xShmMap(R(f), region, size, extend, out) : SQLITE_IOERR;
}
inline int ShmLock(sqlite3_file* f, int offset, int n, int flags)
{
    return R(f)->pMethods->iVersion >= 2 ? R(f)->pMethods->xShmLock(R(f), offset, n, flags) : SQLITE_IOERR;
}
inline void ShmBarrier(sqlite3_file* f)
{
    if (R(f)->pMethods->iVersion >= 2)
        R(f)->pMethods->xShmBarrier(R(f));
}
inline int ShmUnmap(sqlite3_file* f, int deleteFlag)
{
    return R(f)->pMethods->iVersion >= 2 ? R(f)->pMethods->xShmUnmap(R(f), deleteFlag) : SQLITE_OK;
}
inline int Fetch(sqlite3_file* f, sqlite3_int64 offset, int n, void** out)
{
    if (R(f)->pMethods->iVersion >= 3)
        return R(f)->pMethods->xFetch(R(f), offset, n, out);
    *out = nullptr;
    return SQLITE_OK;
}
inline int Unfetch(sqlite3_file* f, sqlite3_int64 offset, void* p)
{
    return R(f)->pMethods->iVersion >= 3 ? R(f)->pMethods->xUnfetch(R(f), offset, p) : SQLITE_OK;
}

inline const sqlite3_io_methods kMethods = {
    3, Close, Read, Write, Truncate, Sync, FileSize, Lock, Unlock, CheckReservedLock, FileControl, SectorSize,
    DeviceCharacteristics, ShmMap, ShmLock, ShmBarrier, ShmUnmap, Fetch, Unfetch,
};

inline int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags)
{
    OnCall();
    auto* file = reinterpret_cast<File*>(f);
    file->base.pMethods = nullptr;
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    file->change = ChangeTo(name);
    const int rc = Real()->xOpen(Real(), name, file->real, flags, outFlags);
    if (file->real->pMethods)
        file->base.pMethods = &kMethods;
    return rc;
}
inline int Delete(sqlite3_vfs*, const char* name, int syncDir)
{
    OnCall(ChangeTo(name));
    return Real()->xDelete(Real(), name, syncDir);
}
inline int Access(sqlite3_vfs*, const char* name, int flags, int* out)
{
    OnCall();
    return Real()->xAccess(Real(), name, flags, out);
}

inline void Install()
{
    static sqlite3_vfs counted;
    if (Real())
        return;
    Real() = sqlite3_vfs_find(nullptr);
    counted = *Real();
    counted.zName = "killharness";
    counted.szOsFile = int(sizeof(File)) + Real()->szOsFile;
    counted.xOpen = Open;
    counted.xDelete = Delete;
    counted.xAccess = Access;
    sqlite3_vfs_register(&counted, 1);
}

} // namespace vfs

// The reference run's record of the saves: what is done after each save (the file's state
// taken), in the step under way.
struct SaveClock {
    bool running = false;
    int step = 0;
    std::function<void()> saved;
};

inline SaveClock& Clock()
{
    static SaveClock clock;
    return clock;
}

} // namespace killharness

// The save of an edit, from here to the end of the scope.
class SaveMark {
public:
    SaveMark()
    {
        if (KillSite* site = killharness::Site()) {
            killharness::ChildState& c = killharness::Child();
            ++c.save;
            c.saving = true;
            c.saveCalls = 0;
            if (c.counts)
                c.counts->saves = c.save + 1;
            site->where = KillSite::Saving;
        }
    }
    ~SaveMark()
    {
        killharness::SaveClock& clock = killharness::Clock();
        if (clock.running && clock.saved)
            clock.saved();
        if (KillSite* site = killharness::Site()) {
            killharness::ChildState& c = killharness::Child();
            if (c.save == c.aimSave) {
                if (c.saveCalls < c.aimCall)
                    site->early = true;
                killharness::EndHere();
            }
            c.saving = false;
            site->where = KillSite::Between;
        }
    }
    SaveMark(const SaveMark&) = delete;
    SaveMark& operator=(const SaveMark&) = delete;
};

// The analysis every run of a series starts from: a small one, built from the program folder's
// template at path. False, with the reason as a test failure, when it cannot be.
inline bool BuildStartFile(const QString& path)
{
    ui::ScriptedPrompter prompter;
    QString error;
    const bool built = CreateAnalysisFile(core::JoinPath(core::AppPath(), QStringLiteral("TLM.new")), path, kSmallAnalysis, &error);
    if (!built)
        ADD_FAILURE() << "the start file cannot be built: " << error.toStdString();
    return built;
}

struct KillSeries {
    QString start;   // the file every run starts from
    int steps = 0;
    // Opens the file as the program would and makes ready for the first step; false when it
    // cannot. The database it leaves open is read by database().
    std::function<bool(const QString& path)> open;
    std::function<void(int step)> edit;
    std::function<void()> close;
    std::function<sqlite3*()> database;
    std::function<QString(int step)> name;   // what a step edits
};

class KillHarness {
public:
    explicit KillHarness(KillSeries series) : mSeries(std::move(series)) {}

    // The reference run on a copy: the file's state before and after each step and after each
    // save within a step (a worksheet stores what is left as the user moves on).
    void Reference(const QString& copyPath)
    {
        Copy(copyPath);
        killharness::SaveClock& clock = killharness::Clock();
        mWithin = QList<QList<QByteArray>>(mSeries.steps + 1);
        clock.step = 0;
        clock.saved = [this, &clock] { mWithin[clock.step].append(Digest(mSeries.database())); };
        clock.running = true;
        const bool opened = mSeries.open(copyPath);
        ASSERT_TRUE(opened);
        mStates = {Digest(mSeries.database())};
        for (int step = 1; step <= mSeries.steps; ++step) {
            clock.step = step;
            mSeries.edit(step);
            mStates.append(Digest(mSeries.database()));
        }
        clock.running = false;
        clock.saved = {};
        mSeries.close();
    }

    const QList<QByteArray>& states() const { return mStates; }

    // A second run from the start file makes the very same rows, and every step changes some.
    void ExpectRepeatable(const QString& copyPath)
    {
        ASSERT_EQ(mStates.size(), mSeries.steps + 1);
        Copy(copyPath);
        ASSERT_TRUE(mSeries.open(copyPath));
        EXPECT_EQ(Digest(mSeries.database()), mStates[0]);
        for (int step = 1; step <= mSeries.steps; ++step) {
            mSeries.edit(step);
            ASSERT_EQ(Digest(mSeries.database()), mStates[step]) << "step " << step;
            ASSERT_NE(mStates[step], mStates[step - 1]) << "step " << step << " changed nothing";
        }
        mSeries.close();
    }

    // The trials; checkOpen opens a killed file as the program would (false: refused, with
    // the reason in *why) and leaves it to database(); the series' close closes it.
    void Trials(int trials, const QString& copyPath, const std::function<bool(const QString&, QString* why)>& checkOpen)
    {
        ASSERT_EQ(mStates.size(), mSeries.steps + 1) << "no reference run";
        auto* site = static_cast<KillSite*>(
            mmap(nullptr, sizeof(KillSite), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
        ASSERT_NE(site, MAP_FAILED);
        QList<qint64> saveCalls;
        qint64 runCalls = 0;
        CountCalls(copyPath, site, &saveCalls, &runCalls);
        if (::testing::Test::HasFatalFailure()) {
            munmap(site, sizeof(KillSite));
            return;
        }
        std::mt19937 random(26);
        std::mt19937 openRandom(56);   // apart, so that the first kills land where they always have
        std::uniform_int_distribution<qint64> anywhere(0, runCalls - 1);
        std::discrete_distribution<int> bySave(saveCalls.begin(), saveCalls.end());
        int lost = 0, torn = 0, unsound = 0, refused = 0, reportedSteps = 0, early = 0;
        int landed[4] = {0, 0, 0, 0};
        int openLanded[4] = {0, 0, 0, 0};   // by CallKind; [3]: the open ended before the call aimed at
        for (int trial = 0; trial < trials; ++trial) {
            SCOPED_TRACE(trial);
            Copy(copyPath);
            new (site) KillSite;
            // One kill in ten falls on any call of the run; the others on a call of a save or
            // at its end.
            killharness::ChildState& aim = killharness::Child();
            aim = {};
            if (trial % 10 == 9) {
                aim.aimRunCall = anywhere(random);
            } else {
                aim.aimSave = bySave(random);
                aim.aimCall = std::uniform_int_distribution<qint64>(0, saveCalls[aim.aimSave])(random);
            }
            const ForkedChild child = Fork(copyPath, site);
            aim = {};
            ASSERT_GE(child.pid, 0);
            const int status = AwaitEnd(child.pid);
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended on its own, status " << status;
            const int where = site->where;
            const int at = site->step;
            ++landed[where];
            early += site->early ? 1 : 0;
            int reported = 0, step = 0;
            while (read(child.pipe, &step, sizeof step) == sizeof step)
                reported = step;
            close(child.pipe);
            reportedSteps += reported;
            QString landing = Landing(where, at);
            // What the kill left to roll back, killed again as it is rolled back: what is left
            // then must give what the open gives unkilled.
            QByteArray lastWholeSave;
            if (JournalToRollBack(copyPath)) {
                const int kind = KillOpening(copyPath, openRandom, &landing, &lastWholeSave);
                if (::testing::Test::HasFatalFailure())
                    break;
                ++openLanded[kind];
            }
            std::printf("[ kill     ] %d: %s\n", trial, qPrintable(landing));

            QString why;
            if (!checkOpen(copyPath, &why)) {
                ++refused;
                ADD_FAILURE() << "the killed file does not open: " << why.toStdString();
                continue;
            }
            sqlite3* db = mSeries.database();
            const QString integrity = IntegrityCheck(db);
            const QByteArray state = Digest(db);
            mSeries.close();
            if (integrity != QLatin1String("ok")) {
                ++unsound;
                ADD_FAILURE() << "integrity_check: " << integrity.toStdString();
            }
            if (!lastWholeSave.isEmpty() && state != lastWholeSave) {
                ++torn;
                ADD_FAILURE() << "the open killed as it rolled back left other than the last whole save";
                continue;
            }
            // The last step reported, or any save of the step under way: each save is whole.
            if (state == mStates[reported] || (reported < mSeries.steps && mWithin[reported + 1].contains(state)))
                continue;
            const qsizetype earlier = mStates.mid(0, reported).lastIndexOf(state);
            if (earlier >= 0) {
                ++lost;
                ADD_FAILURE() << "step " << reported << " was reported stored, the file holds step " << earlier;
            } else {
                ++torn;
                ADD_FAILURE() << "after step " << reported << " the file holds part of an edit";
            }
        }
        munmap(site, sizeof(KillSite));
        std::printf("[ crash    ] %d trials, %d steps reported stored, %d lost, %d part-written, %d unsound, %d refused\n",
                    trials, reportedSteps, lost, torn, unsound, refused);
        std::printf("[ crash    ] kills landed: %d inside a save (%d%%), %d between saves, %d while opening, %d after the "
                    "last step; %d saves ended before the call aimed at\n",
                    landed[KillSite::Saving], trials ? 100 * landed[KillSite::Saving] / trials : 0, landed[KillSite::Between],
                    landed[KillSite::Opening], landed[KillSite::Done], early);
        std::printf("[ crash    ] opens killed as they rolled back what a kill left: %d on a change to the trial copy, %d "
                    "on a change to the file or its journal, %d on another call; %d opens ended before the call aimed at\n",
                    openLanded[int(CallKind::TrialChange)], openLanded[int(CallKind::FileChange)],
                    openLanded[int(CallKind::Other)], openLanded[3]);
        EXPECT_GT(reportedSteps, 0) << "no trial got past its first step: the kills came too early";
        EXPECT_EQ(landed[KillSite::Done], 0) << "kills after the last step test nothing";
        // A long run is large enough to hold the aim to account.
        if (trials >= 100) {
            EXPECT_GE(landed[KillSite::Saving] * 100, trials * 80) << "fewer than 80% of the kills landed inside a save";
        }
    }

private:
    static QByteArray Bytes(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static void PutBytes(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    // A journal beside the file that an open rolls back: one whose header has been made whole.
    static bool JournalToRollBack(const QString& path)
    {
        const QByteArray journal = Bytes(path + QStringLiteral("-journal"));
        return !journal.isEmpty() && journal.at(0) != 0;
    }

    // Kills a child as it opens the file at path, with the journal beside it, at a call aimed at
    // (counted by a first child that opens a copy of the same to its end); the file and the
    // journal are what the open leaves. The kind of the call aimed at (CallKind), or 3 when the
    // open ended before it; landing is told where.
    int KillOpening(const QString& path, std::mt19937& random, QString* landing, QByteArray* lastWholeSave) const
    {
        const QString journalPath = path + QStringLiteral("-journal");
        const QByteArray file = Bytes(path);
        const QByteArray journal = Bytes(journalPath);
        auto* counts = static_cast<OpenCounts*>(
            mmap(nullptr, sizeof(OpenCounts), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
        EXPECT_NE(counts, MAP_FAILED);
        if (counts == MAP_FAILED)
            return 3;
        new (counts) OpenCounts;
        killharness::Child() = {};
        killharness::Child().openCounts = counts;
        const ForkedChild counting = ForkOpening(path, counts);
        killharness::Child() = {};
        const int counted = AwaitExit(counting);
        const qint64 calls = std::min<qint64>(counts->calls, OpenCounts::kMaxCalls);
        EXPECT_TRUE(counts->opened && WIFEXITED(counted)) << "the killed file does not open";
        if (counts->opened)
            *lastWholeSave = QByteArray(counts->digest, sizeof counts->digest);
        // The next open starts from the very same files.
        PutBytes(path, file);
        PutBytes(journalPath, journal);

        // One kill in three at a change to the trial copy, one at a change to the file or its
        // journal, one anywhere; anywhere where the open made no such change.
        const auto wanted = CallKind(std::uniform_int_distribution<int>(0, 2)(random));
        QList<qint64> aims;
        for (qint64 call = 0; call < calls; ++call)
            if (wanted == CallKind::Other || counts->kind[call] == wanted)
                aims.append(call);
        if (aims.isEmpty()) {
            for (qint64 call = 0; call < calls; ++call)
                aims.append(call);
        }
        const qint64 aim = aims.isEmpty() ? 0 : aims[std::uniform_int_distribution<qsizetype>(0, aims.size() - 1)(random)];
        const CallKind kind = aim < calls ? counts->kind[aim] : CallKind::Other;
        new (counts) OpenCounts;
        killharness::Child() = {};
        killharness::Child().aimRunCall = aim;
        const ForkedChild aimed = ForkOpening(path, counts);
        killharness::Child() = {};
        const int status = AwaitExit(aimed);
        const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        munmap(counts, sizeof(OpenCounts));
        static const char* const kKinds[] = {"at another call", "at a change to its trial copy", "at a change to the file"};
        *landing += killed ? QStringLiteral("; the open that rolls it back killed %1 (call %2 of %3)")
                                 .arg(QString::fromLatin1(kKinds[int(kind)]))
                                 .arg(aim + 1)
                                 .arg(calls)
                           : QStringLiteral("; the open that rolls it back ended before the call aimed at");
        // Killed anywhere, the open leaves what gives the last whole save (checked next), or the
        // file and the journal as they were.
        return killed ? int(kind) : 3;
    }

    // A child that opens the file as the series does, and ends once it is open.
    ForkedChild ForkOpening(const QString& path, OpenCounts* counts) const
    {
        return ForkRunning([this, path, counts](int) {
            static KillSite site;
            killharness::Site() = &site;
            killharness::vfs::Install();
            try {
                if (mSeries.open(path)) {
                    const QByteArray digest = Digest(mSeries.database());
                    std::memcpy(counts->digest, digest.constData(), std::min<size_t>(sizeof counts->digest, digest.size()));
                    counts->opened = true;
                }
            } catch (...) {
                _exit(4);
            }
            _exit(0);
        });
    }

    // The status of a child that ends on its own or is killed; one that hangs is killed.
    static int AwaitExit(const ForkedChild& child)
    {
        EXPECT_GE(child.pid, 0);
        if (child.pid < 0)
            return 0;
        const int status = AwaitEnd(child.pid);
        close(child.pipe);
        return status;
    }

    // A child's run to its end, counting its calls on the files inside each save and in all.
    void CountCalls(const QString& copyPath, KillSite* site, QList<qint64>* saveCalls, qint64* runCalls) const
    {
        auto* counts = static_cast<KillCounts*>(
            mmap(nullptr, sizeof(KillCounts), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
        ASSERT_NE(counts, MAP_FAILED);
        Copy(copyPath);
        new (site) KillSite;
        new (counts) KillCounts;
        killharness::Child() = {};
        killharness::Child().counts = counts;
        const ForkedChild child = Fork(copyPath, site);
        killharness::Child() = {};
        ASSERT_GE(child.pid, 0);
        QElapsedTimer waited;
        waited.start();
        while (site->where != KillSite::Done && waitpid(child.pid, nullptr, WNOHANG) == 0 && waited.elapsed() < kWaitMillis)
            usleep(1000);
        const bool done = site->where == KillSite::Done;
        kill(child.pid, SIGKILL);
        waitpid(child.pid, nullptr, 0);
        close(child.pipe);
        const int saves = counts->saves;
        for (int save = 0; save < std::min(saves, int(KillCounts::kMaxSaves)); ++save)
            saveCalls->append(counts->inSave[save]);
        *runCalls = counts->calls;
        munmap(counts, sizeof(KillCounts));
        ASSERT_TRUE(done) << "the counting run did not reach its end";
        ASSERT_LE(saves, KillCounts::kMaxSaves) << "more saves than can be counted";
        ASSERT_GT(*runCalls, 0);
        ASSERT_TRUE(std::any_of(saveCalls->begin(), saveCalls->end(), [](qint64 n) { return n > 0; }))
            << "no save calls on the files";
    }

    // A child making the series' edits. The pool's threads are ended first: a child has none of
    // its parent's threads, and a pool that counts one idle would hand the check of every page
    // to it, leaving the child waiting for ever at the first use of the file after its opening.
    ForkedChild Fork(const QString& copyPath, KillSite* site) const
    {
        return ForkRunning([&](int report) { Child(copyPath, report, site); });
    }

    ForkedChild ForkRunning(const std::function<void(int report)>& body) const
    {
        QThreadPool::globalInstance()->waitForDone();
        // A thread the pool has let go may still be ending (freeing what it held) when the wait
        // returns; forked meanwhile, a child can inherit a lock of the allocator that no thread of
        // its own will ever release, and wait on it for ever (as under AddressSanitizer).
        QElapsedTimer ending;
        ending.start();
        while (ThreadCount() > 1 && ending.elapsed() < 1000)
            usleep(500);
        return ForkChild(body);
    }

    static int ThreadCount()
    {
        DIR* tasks = opendir("/proc/self/task");
        if (!tasks)
            return 1;
        int count = 0;
        while (const dirent* entry = readdir(tasks))
            count += entry->d_name[0] != '.';
        closedir(tasks);
        return count;
    }

    // The child's status once it has ended itself; one that hangs is killed.
    static int AwaitEnd(pid_t pid)
    {
        QElapsedTimer waited;
        waited.start();
        int status = 0;
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (waited.elapsed() > kWaitMillis) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                ADD_FAILURE() << "the child did not reach the point aimed at";
                break;
            }
            usleep(1000);
        }
        return status;
    }

    static constexpr qint64 kWaitMillis = 600000;

    void Copy(const QString& path) const
    {
        for (const char* suffix : {"", "-journal"})
            QFile::remove(path + QLatin1String(suffix));
        EXPECT_TRUE(QFile::copy(mSeries.start, path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    }

    QString Landing(int where, int step) const
    {
        switch (where) {
        case KillSite::Opening: return QStringLiteral("while opening the file");
        case KillSite::Saving: return QStringLiteral("inside the save of step %1 (%2)").arg(step).arg(mSeries.name(step));
        case KillSite::Between: return QStringLiteral("in step %1 (%2), outside its save").arg(step).arg(mSeries.name(step));
        default: return QStringLiteral("after the last step");
        }
    }

    // Every step, each reported once it is in the file, then it waits to be killed.
    [[noreturn]] void Child(const QString& path, int report, KillSite* site) const
    {
        killharness::Site() = site;
        killharness::vfs::Install();
        try {
            if (!mSeries.open(path))
                _exit(2);
            for (int step = 1; step <= mSeries.steps; ++step) {
                site->step = step;
                site->where = KillSite::Between;
                mSeries.edit(step);
                site->where = KillSite::Between;
                if (write(report, &step, sizeof step) != sizeof step)
                    _exit(3);
            }
        } catch (...) {
            _exit(4);
        }
        // A point past the run's last call (a run shorter than the counted one) ends it here, in
        // its last step, where a kill still finds every step stored.
        if (killharness::Child().aimSave >= 0 || killharness::Child().aimRunCall >= 0) {
            site->early = true;
            killharness::EndHere();
        }
        site->where = KillSite::Done;
        for (;;)
            pause();
    }

    KillSeries mSeries;
    QList<QByteArray> mStates;   // [n]: after step n
    QList<QList<QByteArray>> mWithin;   // [n]: after each save of step n
};

} // namespace testsupport
