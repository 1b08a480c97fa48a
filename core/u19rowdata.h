#pragma once

#include "platform/dao/dao.h"

#include <QString>

namespace core {

// Null-safe readers of the current row: "" / 0 after a failed Seek, with no current row
// (EOF, BOF, deleted) or for Null. An unknown field name still throws.
// The number readers throw dao::Error (Kind::Foreign, its message naming the table, the field,
// the row's key and what it holds) for a value that is no number of the kind asked for: a text or
// blob that reads as no number, an infinite number, one that a number field cannot hold, or one
// beyond the range asked for (a Long's 32 bits, a Single's range). A text that reads as a number
// ("12", " 12.5") is that number, as Jet converts it.
QString GetFieldText(const dao::Recordset& rs, const QString& field);
int GetFieldLong(const dao::Recordset& rs, const QString& field);    // fractions half to even
float GetFieldSingle(const dao::Recordset& rs, const QString& field);
// Currency and Double fields in full precision.
double GetFieldDouble(const dao::Recordset& rs, const QString& field);

} // namespace core
