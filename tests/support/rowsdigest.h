#pragma once

// What a file holds, row for row, in one hash: two files alike in every row of every table give
// the same digest, however their pages lie.

#include <QByteArray>
#include <QCryptographicHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <sqlite3.h>

#include <algorithm>

namespace testsupport {

// Everything a file holds, in an order of its own: every row of every table.
inline QByteArray Digest(sqlite3* db)
{
    QStringList tables;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW)
        tables << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QString& table : tables) {
        QList<QByteArray> rows;
        const QByteArray sql = QStringLiteral("SELECT * FROM \"%1\"").arg(table).toUtf8();
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK)
            return QByteArray("unreadable table ") + table.toUtf8();
        while (sqlite3_step(st) == SQLITE_ROW) {
            QByteArray row;
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                row += char('0' + sqlite3_column_type(st, c));
                row += QByteArray(reinterpret_cast<const char*>(sqlite3_column_blob(st, c)), sqlite3_column_bytes(st, c));
                row += '\x1f';
            }
            rows << row;
        }
        sqlite3_finalize(st);
        std::sort(rows.begin(), rows.end());
        hash.addData(table.toUtf8() + '\x1e');
        for (const QByteArray& row : rows)
            hash.addData(row + '\x1e');
    }
    return hash.result();
}

// The same of the file at path, read apart from the engine under test; empty when it cannot be.
inline QByteArray DigestOf(const QString& path)
{
    sqlite3* db = nullptr;
    QByteArray digest;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
        digest = Digest(db);
    sqlite3_close(db);
    return digest;
}

} // namespace testsupport
