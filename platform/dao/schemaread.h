#pragma once

// Reading a file's schema for the checks an open makes (filecheck.cpp, schemarules.cpp). Nothing
// outside platform/dao includes it.

#include "platform/dao/engine.h"

#include <memory>

namespace dao {
namespace detail {

struct StatementDeleter {
    void operator()(sqlite3_stmt* st) const { sqlite3_finalize(st); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

Statement prepared(sqlite3* db, const QString& sql);
QString columnText(sqlite3_stmt* st, int col);
// A name from the file as a message shows it: on one line, and short.
QString shown(const QString& name);
// Steps a statement to its next row; false past the last.
bool nextRow(sqlite3* db, sqlite3_stmt* st, const QString& context);
// The ordinary tables of the file, by name.
QStringList userTables(sqlite3* db);

} // namespace detail
} // namespace dao
