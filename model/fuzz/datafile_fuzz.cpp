// libFuzzer entry: any bytes saved as a data file must be refused with a message, and left as
// they were, or open, and an opened file must compute the whole comparison or fail with an
// error of the data engine, which the program shows. Anything else (a crash, another
// exception, a hang) is a finding.
#include "core/u11datafile.h"
#include "platform/dao/dao.h"
#include "support/analysis_builder.h"
#include "support/fuzzsupport.h"
#include "upgrade/upgrader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::StartApplication<QCoreApplication>("datafile_fuzz");
    upgrade::Install();
    return 0;
}

namespace {

// One open of the input, by the name given: refused with a word and left as it was, or open and
// computing the comparison or failing with an error of the data engine.
void OpenAs(const QString& name, const QString& path, const uint8_t* data, size_t size)
{
    fuzzsupport::AgreeingPrompter prompter;
    testsupport::ClearModelCaches();
    if (!core::OpenDatafile(name)) {
        if (prompter.asked() == 0)
            std::abort();   // refused without a word
        if (core::gDatabase())
            std::abort();   // refused but left open
        if (!fuzzsupport::InputIs(path, data, size))
            std::abort();   // refused, but changed on the way
        return;
    }
    try {
        (void)testsupport::ComputeMatrix();
    } catch (const dao::Error&) {
    }
    testsupport::ClearModelCaches();
    core::CloseDatafile();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = fuzzsupport::WriteInput(QStringLiteral("input.tlm"), data, size);
    // Through a link from another folder too: the open goes by the file the link names, its
    // journal and all, as the engine does.
    const QString link = fuzzsupport::FuzzPath(QStringLiteral("linked/input.tlm"));
    QDir().mkpath(QFileInfo(link).absolutePath());
    QFile::remove(link);
    if (!QFile::link(path, link))
        std::abort();
    OpenAs(path, path, data, size);
    // A file the first open took holds its name now; a refused one is as it was, and refused
    // through the link too, as it was.
    if (fuzzsupport::InputIs(path, data, size))
        OpenAs(link, path, data, size);
    return 0;
}
