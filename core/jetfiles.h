#pragma once

// Files the users hold from earlier versions are Jet databases: data files of every older
// format and Prep files of the companion setup program. The program reads them through an
// SQLite copy and never writes to them. The conversion runs off the window's thread, which
// keeps painting while the user sees its progress with a Cancel button.

#include "platform/jet/convert.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <stop_token>

namespace core {

// The data file to open for the one chosen: the file itself when it is no Jet database. For a
// Jet database, its converted copy "<name> (converted).tlm": the one made before from the file
// as it is now (each copy keeps the size and digest of the file it was made from), or one made
// now beside it (in a folder the user chooses when that folder cannot be written), on which
// the upgrade's questions are asked before it takes that name; the user is told where the
// analysis is. A copy made from the file as it was before is left as it is: the new one takes
// the next free name, "<name> (converted 2).tlm" and on, as it does past a copy whose record
// cannot be read (a copy open in this window or held by another is read where it is). A save of
// a copy that was cut short is rolled back first, as any open of the copy does; a copy whose save
// cannot be rolled back, and that may be the one made from the file as it is now, is named to the
// user, who is told why, and nothing is converted in its place. "" when
// nothing is to be opened: the user cancelled, another window is converting the file, or the
// file cannot be converted (told), and no new file is left behind; no message names the name
// the copy has until it is accepted. Making a copy closes the open data file.
QString DatafileToOpen(const QString& path);

// A temporary SQLite copy of a Jet database, removed with its last holder.
class ConvertedCopy {
public:
    // Converts the Jet database into a new copy; null, with the reason in result, when it cannot.
    static std::shared_ptr<const ConvertedCopy> Make(const QString& jetPath, std::stop_token stop, jet::Result& result);
    QString Path() const { return mPath; }
    // The tables that came up a row short: their rows read are all the copy holds.
    const QList<jet::ShortTable>& ShortTables() const { return mShortTables; }

private:
    ConvertedCopy() = default;
    QTemporaryDir mFolder;
    QString mPath;
    QList<jet::ShortTable> mShortTables;
};

// How a file is read.
struct Readable {
    QString path;                                // "" when it cannot be read
    std::shared_ptr<const ConvertedCopy> copy;   // for a Jet database, the copy read: keep it while reading
    jet::Outcome outcome = jet::Outcome::Done;   // why there is nothing to read
};

// The SQLite file to read for path: path itself, or for a Jet database a temporary copy, made
// once while the file stays as it is (a damaged file is not tried again until it changes): a
// file seen before is read for what it holds, its holes left unread, and converted only when it
// has changed. The user sees the reading's and the conversion's progress and may cancel them;
// nothing else is told (the reason goes to the error log): SayNotReadable tells why there is
// nothing to read.
Readable ReadableFile(const QString& path);
// Tells the user why the Jet database at path gave nothing to read; nothing when they cancelled.
void SayNotReadable(const QString& path, const Readable& readable);

// "<file name> cannot be read: it is damaged or not a database."
void SayCannotRead(const QString& path);

// The lines that tell which tables of a converted file came up short.
QStringList ShortTableLines(const QList<jet::ShortTable>& tables);

} // namespace core
