#include "core/savescope.h"

#include "core/u11datafile.h"
#include "platform/dao/rowsave.h"
#include "platform/ui/guard.h"
#include "platform/ui/prompter.h"

namespace core {

void SaveAllOrNothing(const std::function<void()>& save)
{
    dao::Database* db = gDatabase();
    if (!db) {
        save();
        return;
    }
    dao::SaveScope scope(*db);
    save();
    scope.commit();
}

namespace {

// The kind of the error being handled; nothing here reads the file.
dao::Error::Kind CurrentErrorKind()
{
    try {
        throw;
    } catch (const dao::Error& e) {
        return e.kind();
    } catch (...) {
        return dao::Error::Kind::Generic;
    }
}

// What a user can do about changes the last save could not store, by why it failed: only a full
// disk is helped by freeing space on it, and a change the file refuses is refused in a copy too.
// A window over the worksheet keeps them only while it stays, and has no File menu.
QString WhatToDoAboutUnsavedChanges(KeptIn where, const QString& again)
{
    const bool onWorksheet = where == KeptIn::Worksheet;
    switch (CurrentErrorKind()) {
    case dao::Error::Kind::DiskFull:
        return onWorksheet
                   ? QStringLiteral("Free some space on the disk and %1, or keep them in another file with File, Save As.").arg(again)
                   : QStringLiteral("They are kept in this window. Free some space on the disk and %1.").arg(again);
    case dao::Error::Kind::Constraint:
        return QStringLiteral("The file refuses them as they are: change them %1 and %2.")
            .arg(onWorksheet ? QStringLiteral("on the worksheet") : QStringLiteral("in this window"), again);
    case dao::Error::Kind::ChangedElsewhere:
        // The error says it: another file, with File, Save As, and no trying again. A window over
        // the worksheet stands between the user and that menu, and keeps nothing the file takes.
        return onWorksheet ? QString()
                           : QStringLiteral("File, Save As is reached once this window is closed; its changes cannot "
                                            "be kept.");
    default:
        return onWorksheet ? QStringLiteral("Keep them in another file with File, Save As, and %1.").arg(again)
                           : QStringLiteral("They are kept in this window: %1 to save them.").arg(again);
    }
}

} // namespace

bool IsFailedSaveTheUserCanMend()
{
    const dao::Error::Kind kind = CurrentErrorKind();
    return kind == dao::Error::Kind::DiskFull || kind == dao::Error::Kind::ChangedElsewhere;
}

QStringList UnsavedChangesLines(KeptIn where, const QString& again)
{
    // A full disk is told in words: the statement the disk refused first (most often the save's
    // own mark) and the engine's text say nothing to the user. The error log keeps them.
    QStringList lines{where == KeptIn::Worksheet ? QStringLiteral("The changes on this worksheet could not be saved:")
                                                 : QStringLiteral("The changes in this window could not be saved:"),
                      CurrentErrorKind() == dao::Error::Kind::DiskFull
                          ? QStringLiteral("The disk that holds the data file is full.")
                          : ui::CurrentExceptionText()};
    if (const QString whatToDo = WhatToDoAboutUnsavedChanges(where, again); !whatToDo.isEmpty())
        lines << QString() << whatToDo;
    return lines;
}

QString CloseWithUnsavedChangesQuestion(KeptIn where)
{
    return ui::Lines(UnsavedChangesLines(where, QStringLiteral("close again"))
                     << QString() << QStringLiteral("Close anyway and lose these changes?"));
}

} // namespace core
