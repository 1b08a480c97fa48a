#pragma once

#include <QString>

namespace core {

// Refuses an addition of count rows before anything of it is written, where the key the first of
// them would get (next, handed out upward from there) leaves no room for them all within what a
// key of the data file holds (a Long): throws ui::Refusal, "No more <what> can be added to this
// analysis: ...". what: the rows as the user knows them ("objectives").
void RefuseUnlessKeysLeft(qint64 next, qint64 count, const QString& what);
// The same for a table whose key is an AutoNumber, its next key as the data engine hands it out.
void RefuseUnlessAutoNumbersLeft(const QString& table, qint64 count, const QString& what);

} // namespace core
