#pragma once

#include <QString>

namespace jet {

// A table whose rows all read whole, one fewer than the count its definition keeps: Jet leaves
// such a count behind when it stops between writing a table's rows and its count. The rows
// read are converted, and the user is told which table came up short.
struct ShortTable {
    QString name;
    qint64 rows = 0;      // read whole
    qint64 counted = 0;   // as the table counts them
    bool operator==(const ShortTable&) const = default;
};

} // namespace jet
