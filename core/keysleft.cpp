#include "core/keysleft.h"

#include "core/u11datafile.h"
#include "platform/ui/guard.h"

#include <limits>

namespace core {

void RefuseUnlessKeysLeft(qint64 next, qint64 count, const QString& what)
{
    if (next - 1 <= qint64(std::numeric_limits<int>::max()) - count)
        return;
    // Only a file written by something else gets this far: the program's own additions would
    // take billions of clicks.
    throw ui::Refusal(QStringLiteral("No more %1 can be added to this analysis: its data file has given out the last "
                                     "number it can give one.")
                          .arg(what)
                          .toStdString());
}

void RefuseUnlessAutoNumbersLeft(const QString& table, qint64 count, const QString& what)
{
    if (dao::Database* db = gDatabase())
        RefuseUnlessKeysLeft(db->NextAutoNumber(table), count, what);
}

} // namespace core
