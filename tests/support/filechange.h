#pragma once

// What another program does to a file while the program holds it open: a user restoring a backup
// or a sync client writing a newer copy in place, a newer copy moved over its name, the file
// renamed, or deleted.

#include <QFile>
#include <QProcess>
#include <QString>

#include <cstdio>

namespace testsupport {

enum class FileChange { CopiedOverInPlace, ReplacedByRename, RenamedAway, Deleted };

struct FileChangeCase {
    const char* name;
    FileChange change;
};

inline constexpr FileChangeCase kFileChanges[] = {{"copied over in place", FileChange::CopiedOverInPlace},
                                                 {"replaced by a rename", FileChange::ReplacedByRename},
                                                 {"renamed away", FileChange::RenamedAway},
                                                 {"deleted", FileChange::Deleted}};

// Does it to the file at path, as another process: other is the file copied or moved over it, moved
// the name it is renamed to. False when it could not be done.
inline bool ChangeFile(FileChange change, const QString& path, const QString& other, const QString& moved)
{
    switch (change) {
    case FileChange::CopiedOverInPlace: return QProcess::execute("cp", {other, path}) == 0;
    case FileChange::ReplacedByRename: return std::rename(QFile::encodeName(other), QFile::encodeName(path)) == 0;
    case FileChange::RenamedAway: return std::rename(QFile::encodeName(path), QFile::encodeName(moved)) == 0;
    case FileChange::Deleted: return QFile::remove(path);
    }
    return false;
}

} // namespace testsupport
