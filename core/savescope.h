#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace core {

// Runs a save (a worksheet's, when it is left) in one transaction of the open data file: all
// of it is stored or none of it, even if the program is killed part way, and when it fails the
// objects it had saved take their edits for unsaved again, so the next save writes them. The
// error still reaches the caller. With no file open the save runs as it is.
void SaveAllOrNothing(const std::function<void()>& save);

// Where the changes a save could not store stay on screen: on the worksheet shown, whose File
// menu can keep them in another file (Save As), or in a window over it, which cannot.
enum class KeptIn { Worksheet, Window };

// Call only while handling an error: whether it is a write the file could not take for a cause the
// user can mend (its disk full, or the file written over elsewhere), rather than a fault.
bool IsFailedSaveTheUserCanMend();

// Call only while handling the error of a failed save: the lines that tell the user that the
// changes kept there could not be saved, why, and what they can do about it, ending in taking the
// step again (again: "try again", "close again").
QStringList UnsavedChangesLines(KeptIn where, const QString& again);

// Call only there too: what a close asks when the changes kept there could not be saved, the
// question on a line of its own after what to do. Yes closes all the same, losing them.
QString CloseWithUnsavedChangesQuestion(KeptIn where);

} // namespace core
