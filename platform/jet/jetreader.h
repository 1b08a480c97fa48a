#pragma once

// The Jet reader: a Jet 3 or Jet 4 database (the files of earlier versions of the program and
// of the companion setup program) turned into a new SQLite database that the data file engine
// reads like one of its own. It parses untrusted bytes with mdbtools, so the program runs it
// only in a child process of its own (tolmar_jetconvert, started by jet::ConvertToSqlite).

#include "platform/jet/shorttable.h"

#include <QList>
#include <QString>

#include <cstddef>
#include <stdexcept>

namespace jet {

// Why a Jet file could not be converted: not a Jet database, or damaged.
class ReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The copy could not be written: its disk is full, or the write failed otherwise. The Jet file
// may be sound.
class WriteError : public std::runtime_error {
public:
    WriteError(const std::string& what, bool diskFull) : std::runtime_error(what), mDiskFull(diskFull) {}
    bool diskFull() const { return mDiskFull; }

private:
    bool mDiskFull;
};

// Reads the Jet database at jetPath, opened read-only, and writes its user tables (columns with
// the declared types of the data file engine, the "PrimaryKey" index as primary key, the other
// indexes, every row) into a new SQLite database at sqlitePath, which must not exist yet.
// Returns the tables that came up a row short. Throws ReadError or WriteError; what it wrote by
// then is left for the caller to remove.
QList<ShortTable> ConvertFile(const QString& jetPath, const QString& sqlitePath);
// The same from the bytes of a Jet file in memory.
QList<ShortTable> ConvertBuffer(const void* data, std::size_t size, const QString& sqlitePath);

} // namespace jet
