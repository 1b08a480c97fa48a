/*
 * Asks the user, through the prompter's file dialog, for a data file to open, create, save a copy
 * as, or take a converted copy. Each name comes back as an absolute native path, or empty for a
 * cancel or a refused name. Routines that write to a name ask before replacing an existing file.
 * SameFile compares two names however each is spelled.
 */
#include "core/u12tlmfiles.h"

#include "core/u11datafile.h"
#include "core/u13folders.h"
#include "core/u14properties.h"
#include "platform/ui/prompter.h"

#include <QDir>
#include <QFileInfo>

#include <filesystem>

namespace core {

namespace {

const QString kFilter = QStringLiteral("Tolmar Rude files (*.tlm);;All Files (*)");
const QString kProposedName = QStringLiteral("Fire1.tlm");

QString Ask(ui::FileDialog::Kind kind, const QString& title, const QString& folder, const QString& fileName)
{
    ui::FileDialog dialog;
    dialog.kind = kind;
    dialog.title = title;
    dialog.folder = folder;
    dialog.fileName = fileName;
    dialog.filter = kFilter;
    QString chosen;
    try {
        chosen = ui::prompter().chooseFile(dialog);
    } catch (...) {
        return {};   // a failed dialog reads as a cancel
    }
    if (chosen.isEmpty())
        return {};
    // The default extension, as a typed name without one gets it.
    if (QFileInfo(chosen).suffix().isEmpty() && (kind == ui::FileDialog::Kind::Save || !QFileInfo::exists(chosen)))
        chosen += QStringLiteral(".tlm");
    return QDir::toNativeSeparators(QFileInfo(chosen).absoluteFilePath());
}

bool MayReplace(const QString& path, const QString& title)
{
    if (!QFileInfo::exists(path))
        return true;
    // The default answer is No, so Enter alone keeps the existing file.
    return ui::MsgBox(QStringLiteral("The file already exists.  Do you want to overwrite it?"), ui::Buttons::YesNo,
                      ui::Icon::Critical, ui::Answer::No, title)
           == ui::Answer::Yes;
}

std::filesystem::path FsPath(const QString& path)
{
    // Built from the UTF-16 text of the name, with no pass through a narrow encoding.
    return std::filesystem::path(path.toStdU16String());
}

} // namespace

bool SameFile(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    std::error_code ec;
    // When both names exist, equivalent compares the files themselves, so two spellings of one
    // file, or a link to it, match; an error here reads as different. Otherwise only the cleaned
    // absolute paths are compared.
    if (std::filesystem::exists(FsPath(a), ec) && std::filesystem::exists(FsPath(b), ec)) {
        const bool same = std::filesystem::equivalent(FsPath(a), FsPath(b), ec);
        return !ec && same;
    }
    return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) == QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}

QString AskOpenFileName()
{
    return Ask(ui::FileDialog::Kind::Open, QStringLiteral("Open Tolmar Rude file"), GetDataPath(), QString());
}

QString AskNewFileName()
{
    const QString name = Ask(ui::FileDialog::Kind::Save, QStringLiteral("Create new Tolmar Rude file"),
                             GetDataPath(), kProposedName);
    if (name.isEmpty() || !MayReplace(name, QStringLiteral("Replace file?")))
        return {};
    return name;
}

QString AskSaveAsFileName()
{
    const QString name = Ask(ui::FileDialog::Kind::Save, QStringLiteral("Save As New Tolmar Rude file"), QString(),
                             kProposedName);
    if (name.isEmpty())
        return {};
    // The open file itself, however the name was spelled, is never a target; its name is, once
    // another program has written over it, or put another file there, or none.
    if (gDatabase() ? IsOpenFileAsLeft(name) : SameFile(name, Property_Get(QStringLiteral("FullFileName"))))
        return {};
    if (!MayReplace(name, QStringLiteral("Delete")))
        return {};
    return name;
}

QString AskConvertedFileName(const QString& jetName, const QString& proposed)
{
    // The proposed name is split so that the dialog opens in its folder with its file name filled
    // in.
    const QFileInfo info(proposed);
    const QString name = Ask(ui::FileDialog::Kind::Save, QStringLiteral("Save the Converted Copy of %1").arg(jetName),
                             info.absolutePath(), info.fileName());
    if (name.isEmpty() || !MayReplace(name, QStringLiteral("Replace file?")))
        return {};
    return name;
}

} // namespace core
