#pragma once

// Jet databases for the program: the data files of earlier versions and the Prep files of the
// companion setup program. They are read through a new SQLite copy, made by the converter
// tolmar_jetconvert beside the program in a child process of its own.

#include "platform/jet/shorttable.h"

#include <QList>
#include <QString>

#include <stop_token>

namespace jet {

// True when the file begins as a Jet (or later Access) database does; false for anything else,
// an unreadable file included.
bool IsJetFile(const QString& path);

struct Limits {
    int seconds = 0;                        // processor time; 0: by the file's space, from 20 seconds up
    qint64 copyBytes = 0;                   // the copy's size; 0: by the file's space, from 64 MB up
    qint64 memoryBytes = qint64(1) << 30;   // the converter's address space
};

// The limits for converting the file: those given, the others worked out from the space the
// file takes on its disk. A sparse file's holes read as zeros but hold nothing to convert, so
// its apparent size would give a damaged file minutes and gigabytes.
Limits LimitsFor(const QString& jetPath, const Limits& given = {});

enum class Outcome {
    Done,
    Damaged,       // refused by the reader, or the converter crashed or ran past its limits
    DiskFull,      // the copy's disk is full
    CannotWrite,   // the copy could not be written otherwise
    Unreadable,    // the Jet file may not be read
    NoConverter,   // the converter is not where it belongs
    Cancelled,     // stopped on request
};

struct Result {
    Outcome outcome = Outcome::Done;
    QString why;                    // for the error log; "" when done
    QList<ShortTable> shortTables;  // when done: the tables that came up a row short
    bool done() const { return outcome == Outcome::Done; }
};

// Writes a new SQLite database at target (which must not exist) holding the Jet database's
// tables, keys and rows; the Jet file is only read. Done when target holds a sound database;
// otherwise target is removed. A stop request ends the converter at once. Blocks until then,
// so the program calls it off its window's thread.
Result ConvertToSqlite(const QString& jetPath, const QString& target, const Limits& limits = {},
                       std::stop_token stop = {});

// The converter ConvertToSqlite runs: tolmar_jetconvert beside the program, or the one set
// ("" sets it back).
QString ConverterPath();
void SetConverterPath(const QString& path);

} // namespace jet
