#pragma once

#include "platform/dao/dao.h"

#include <QString>

#include <functional>

namespace core {

// The open data file: program-wide state, one set for the whole program.
dao::Database* gDatabase();        // nullptr when no file is open or being opened
dao::Recordset* gProperties();     // table recordset on Properties, open while the file is
bool gFileOpen();                  // true from a successful open until the file is closed
bool gCreatingNewFile();           // true only while a copy of the template is being opened

inline const QString kCurrentFormat = QStringLiteral("06.01.01");
inline const QString kProgramEdition = QStringLiteral("Advanced");

// Conversions of older formats. The open routine asks, then runs the whole chain inside one
// transaction; a conversion works through gDatabase()/gProperties() while gFileOpen() is still
// false and throws on failure, which rolls everything back.
struct Upgrader {
    virtual ~Upgrader() = default;
    virtual bool QueryConvert41to5() = 0;
    virtual bool QueryConvert5to6() = 0;
    virtual void Convert4to41() = 0;
    virtual void Convert41to5() = 0;
    virtual void Convert5to6() = 0;
};
// Not owned. With none installed, older formats are refused as incompatible.
void SetUpgrader(Upgrader* u);

// Opens and checks a data file (format, conversions, edition). True when it is open.
// wholeCheckLater leaves reading every page to CheckOpenedFileWhole (start-up, so that the window
// comes up first), unless opening writes to the file (a conversion, an edition change), in which
// case it runs first: nothing is written to a file that is then refused.
bool OpenDatafile(const QString& path, bool wholeCheckLater = false);
// Who a file opened for another is, to the user: a Jet file's converted copy is opened and
// upgraded under a name of its own, which is never shown.
struct OpenedFor {
    QString path;                        // the file the user chose, named in place of the one opened
    std::function<void()> sayDiskFull;   // tells the user of a full disk in its own words
};
// OpenDatafile for the file as opened for another: every message names that other.
bool OpenDatafile(const QString& path, const OpenedFor& shownAs);
// Rolls back, as every open does, a save of the file at path that was cut short: the journal it
// left beside it, when it is whole and may be the file's own; nothing when there is none. Throws
// dao::Error as an open does: Kind::ForeignJournal for a journal that shows itself another file's,
// Kind::DamagedJournal for one that is not whole (both are left as they are), Kind::Locked when
// another open holds the file.
void RollBackCutSave(const QString& path);
// Stores in "FullFileName" the path the open file was opened under. A file that cannot take
// even that (its disk is full) is closed again and unlocked, the user told why: false.
bool RecordFileName(const QString& path);
// The whole check an open left for later: true when there is none, or the file is sound;
// otherwise the user is told, the file is closed and false.
bool CheckOpenedFileWhole();
bool OpenedFileAwaitsWholeCheck();
// Starts that check on a thread of its own, finished called on that thread once it is done, so
// that the program can take input meanwhile; every use of the file waits for it, and
// CheckOpenedFileWhole collects its outcome.
void StartWholeCheck(std::function<void()> finished);
// What a dialog-driven command came to; the numbers are the codes the commands have always had.
enum class OpenResult {
    Open = 1,        // the file is open
    Cancelled = 2,   // nothing changed
    Failed = 3,      // no file is open any more
};
OpenResult QueryOpenDatafile();
OpenResult QueryNewDatafile();
// The copy is made from the open file as the program holds it, whatever became of its name. A copy
// that cannot be made, or opened, leaves the file open as it was, after the message (Cancelled).
OpenResult SaveAsDatafile();
void CloseDatafile();
// Whether the file at path, however it is named (links followed), is the open data file as its
// last save left it: no target for Save As. Once another program has written over it, its name is
// a target, as once another file, or none, stands there.
bool IsOpenFileAsLeft(const QString& path);
// Tells the user, the first time it is found, that the open file is no longer the one the program
// opened and last wrote (another program changed, replaced, moved or deleted it), so that nothing
// more is written into it, and that File, Save As keeps the analysis on screen.
void SayIfChangedElsewhere();

// Whether an open's error is the data engine's finding that the database at path is damaged: a
// file with a database's header that it cannot read whole (cut short, or its pages out of step).
bool IsDamage(const dao::Error& e, const QString& path);
// Whether the file may be opened for reading: false only when permission is refused.
bool PermittedToRead(const QString& path);
// The messages for a file that cannot be opened because its disk is full, because the user may
// not read it, or because it is no file (found: what dao::NotAFile found); path as the user chose it.
void SayDiskFull(const QString& path);
void SayNoPermissionToRead(const QString& path);
void SayNotAFile(const QString& path, const QString& found);
// The journal of the data file at path (dao::JournalOf) as the user is told of it: its name alone
// where it lies in the folder of path as given, its full path where path is a link to a file
// elsewhere.
QString JournalShown(const QString& path);
// Whether a file put at name would open with more than itself, which the user is then told (unable:
// the command's first line, instead: what to do), so that nothing is written there: a journal
// beside that name, left by a save of the file that stands or stood there cut short, that no open
// has settled (another file's, damaged, beside no file), which the engine would take into the
// new file at its first read; or what is no file at the journal's name.
bool JournalInTheWay(const QString& name, const QString& unable, const QString& instead);
// Why the journal of the data file at path, a plain file, cannot be read, for the user: "cannot
// be read", with the cause where it is a permission.
QString JournalUnreadable(const QString& path);

// File name of the open file without its folder, from "FullFileName".
QString GetDatafileTitle();
// Key of the last row in "PrimaryKey" order; 0 for an empty table.
int GetMaxKey(const QString& table, const QString& keyField);

} // namespace core
