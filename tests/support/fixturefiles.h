#pragma once

// Files for test fixtures: databases written from the SQL scripts of the source tree (the test
// target defines TOLMAR_SOURCE_DIR_DEFAULT; TOLMAR_SOURCE_DIR, when set, takes its place), and
// the bytes of a file, to show that something left it as it was.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace testsupport {

// A script by its path in the source tree; fails the test when it is missing.
inline QString ReadSourceScript(const QString& relativePath)
{
    const QString root = qEnvironmentVariable("TOLMAR_SOURCE_DIR", QStringLiteral(TOLMAR_SOURCE_DIR_DEFAULT));
    QFile file(QDir(root).filePath(relativePath));
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "missing fixture script " << file.fileName().toStdString();
        return QString();
    }
    return QString::fromUtf8(file.readAll());
}

inline void RunScript(sqlite3* db, const QString& sql)
{
    char* error = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        ADD_FAILURE() << "fixture script failed: " << (error ? error : "?") << "\n" << sql.left(200).toStdString();
        sqlite3_free(error);
    }
}

// Writes a new database at path from the scripts (source-tree paths), then the statements.
inline QString WriteScriptedDatabase(const QString& path, const QStringList& scripts, const QStringList& statements = {})
{
    QFile::remove(path);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        ADD_FAILURE() << "cannot create " << path.toStdString();
        sqlite3_close(db);
        return path;
    }
    for (const QString& script : scripts)
        RunScript(db, ReadSourceScript(script));
    for (const QString& statement : statements)
        RunScript(db, statement);
    sqlite3_close(db);
    return path;
}

// The file at path dumped and read back into a new file in its place, as the engine's own tool
// does it (.dump): each table from its statement, in the schema's order, with its rows; then the
// engine's own tables' rows; then the indexes.
inline void DumpAndReload(const QString& path)
{
    const QString reloaded = path + QStringLiteral(".reloaded");
    QFile::remove(reloaded);
    sqlite3* from = nullptr;
    sqlite3* to = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &from, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_open_v2(reloaded.toUtf8().constData(), &to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    QStringList tables, indexes, engines;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(from, "SELECT type, name, sql FROM sqlite_master WHERE sql IS NOT NULL ORDER BY rowid", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
        const QString type = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
        const QString sql = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 2)));
        if (name.startsWith(QLatin1String("sqlite_")))
            engines << name;
        else if (type == QLatin1String("table"))
            tables << name << sql;
        else
            indexes << sql;
    }
    sqlite3_finalize(st);
    sqlite3_close(from);
    QString script = QStringLiteral("ATTACH '%1' AS dumped; BEGIN;").arg(QString(path).replace(QLatin1Char('\''), QLatin1String("''")));
    for (qsizetype i = 0; i < tables.size(); i += 2)
        script += QStringLiteral("%1; INSERT INTO main.\"%2\" SELECT * FROM dumped.\"%2\";").arg(tables[i + 1], tables[i]);
    if (engines.contains(QLatin1String("sqlite_stat1")))
        script += QStringLiteral("ANALYZE sqlite_schema; INSERT INTO sqlite_stat1 SELECT * FROM dumped.sqlite_stat1;");
    if (engines.contains(QLatin1String("sqlite_sequence")))
        script += QStringLiteral("DELETE FROM sqlite_sequence; INSERT INTO sqlite_sequence SELECT * FROM dumped.sqlite_sequence;");
    script += indexes.join(QLatin1Char(';')) + QStringLiteral("; COMMIT; DETACH dumped;");
    RunScript(to, script);
    sqlite3_close(to);
    QFile::remove(path);
    if (!QFile::rename(reloaded, path))
        ADD_FAILURE() << "cannot put the reloaded file in place of " << path.toStdString();
}

// The whole file; empty when it cannot be read.
inline QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace testsupport
