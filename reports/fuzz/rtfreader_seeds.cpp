// Seeds for the RTF reader's fuzzing: RTF as the program stores and writes it. Every RTF text
// that the given data files hold (the template's topic bodies, the fixtures' descriptions) is one
// seed, as is the report of each file and of the tests' analysis, section by section, as the
// program writes it for a word processor.
//
//   rtfreader_seeds <seeds folder> <data file>...
#include "core/u11datafile.h"
#include "core/u13folders.h"
#include "platform/ui/application.h"
#include "reports/reportproduction.h"
#include "support/analysis_builder.h"
#include "support/fuzzsupport.h"
#include "upgrade/upgrader.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>

namespace {

// One seed a text: the same body stored in many places is written once.
bool WriteSeed(const QDir& seeds, const QString& prefix, const QByteArray& rtf)
{
    const QByteArray hash = QCryptographicHash::hash(rtf, QCryptographicHash::Sha1).toHex().left(12);
    QFile f(seeds.filePath(prefix + u'-' + QString::fromLatin1(hash) + QStringLiteral(".rtf")));
    return f.open(QIODevice::WriteOnly) && f.write(rtf) == rtf.size();
}

// Every text of every table of the file that is RTF, read as stored (before any upgrade).
int WriteStoredRtf(const QString& path, const QDir& seeds, const QString& prefix)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return -1;
    }
    QStringList queries;
    sqlite3_stmt* columns = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT m.name, c.name FROM sqlite_master m, pragma_table_info(m.name) c "
                       "WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite_%'",
                       -1, &columns, nullptr);
    while (sqlite3_step(columns) == SQLITE_ROW) {
        const auto quoted = [&](int i) {
            return u'"' + QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(columns, i))).replace(u'"', QStringLiteral("\"\"")) + u'"';
        };
        queries << QStringLiteral("SELECT %1 FROM %2 WHERE typeof(%1) = 'text' AND substr(%1, 1, 5) = '{\\rtf'")
                       .arg(quoted(1), quoted(0));
    }
    sqlite3_finalize(columns);
    int written = 0;
    for (const QString& query : queries) {
        sqlite3_stmt* rows = nullptr;
        if (sqlite3_prepare_v2(db, query.toUtf8().constData(), -1, &rows, nullptr) != SQLITE_OK)
            continue;
        while (sqlite3_step(rows) == SQLITE_ROW) {
            const QByteArray rtf(reinterpret_cast<const char*>(sqlite3_column_text(rows, 0)), sqlite3_column_bytes(rows, 0));
            written += WriteSeed(seeds, prefix + QStringLiteral("-stored"), rtf) ? 1 : 0;
        }
        sqlite3_finalize(rows);
    }
    sqlite3_close(db);
    return written;
}

// The report of the open file, one RTF file a section.
int WriteReport(const QDir& seeds, const QString& prefix, const QTemporaryDir& work)
{
    int written = 0;
    for (int section = 1; section <= reports::kSectionCount; ++section) {
        reports::ReportSelection selection;
        selection.sections[section] = true;
        reports::SetLastSelection(selection);
        const QString file = work.filePath(QStringLiteral("report.rtf"));
        QFile::remove(file);
        QFile f(file);
        if (!reports::RunReport(printing::Output::Rtf, file) || !f.open(QIODevice::ReadOnly))
            continue;
        written += WriteSeed(seeds, prefix + QStringLiteral("-report%1").arg(section), f.readAll()) ? 1 : 0;
    }
    reports::SetLastSelection(reports::ReportSelection());
    return written;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ui::Application app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: rtfreader_seeds <seeds folder> <data file>...\n");
        return 2;
    }
    upgrade::Install();
    fuzzsupport::AgreeingPrompter prompter;
    const QDir seeds(QString::fromLocal8Bit(argv[1]));
    QTemporaryDir work;
    if (!seeds.exists() || !work.isValid()) {
        std::fprintf(stderr, "rtfreader_seeds: no folder %s\n", argv[1]);
        return 1;
    }
    // The tests' analysis, with its situation written out, beside the files given.
    const QString analysis = work.filePath(QStringLiteral("Analysis.tlm"));
    if (!QFile::copy(core::JoinPath(core::AppPath(), QStringLiteral("TLM.new")), analysis)
        || !QFile::setPermissions(analysis, QFile::ReadOwner | QFile::WriteOwner) || !core::OpenDatafile(analysis)) {
        std::fprintf(stderr, "rtfreader_seeds: no analysis made from the template beside the program\n");
        return 1;
    }
    testsupport::BuildAnalysis(testsupport::kSmallAnalysis);
    testsupport::BuildSituation();
    core::CloseDatafile();
    QStringList files{analysis};
    for (int i = 2; i < argc; ++i)
        files << QString::fromLocal8Bit(argv[i]);
    int failed = 0;
    for (const QString& given : files) {
        const QString prefix = QFileInfo(given).completeBaseName();
        const QString copy = work.filePath(QStringLiteral("copy.tlm"));
        QFile::remove(copy);
        const int stored = WriteStoredRtf(given, seeds, prefix);
        testsupport::ClearModelCaches();
        if (stored < 0 || !QFile::copy(given, copy) || !QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner)
            || !core::OpenDatafile(copy)) {
            std::fprintf(stderr, "rtfreader_seeds: %s was not read\n", qPrintable(given));
            ++failed;
            continue;
        }
        const int report = WriteReport(seeds, prefix, work);
        core::CloseDatafile();
        std::printf("%s: %d stored, %d report sections\n", qPrintable(prefix), stored, report);
    }
    return failed == 0 ? 0 : 1;
}
