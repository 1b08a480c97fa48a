// tolmar_jetconvert <Jet file> <new SQLite file>
//
// Run by the program (jet::ConvertToSqlite) in a process of its own, so that a damaged file
// that crashes or hangs the reader takes only this process down. Exit 0 when the copy is
// written, with a line "short <rows> <counted> <table>" on the standard output for each table
// that came up a row short (the table's name percent-encoded); otherwise the reason on the
// standard error and exit 1 when the Jet file cannot be read, 3 when the copy's disk is full,
// 4 when the copy cannot be written otherwise, and 2 when called wrongly.

#include "platform/jet/jetreader.h"

#include <QByteArray>
#include <QFile>

#include <cstring>
#include <exception>
#include <fcntl.h>
#include <unistd.h>

namespace {

void Report(int fd, const char* text)
{
    if (fd < 0)
        return;
    const size_t length = std::strlen(text);
    ssize_t written = ::write(fd, text, length);
    (void)written;
}

// The descriptor's stream, kept for this program's own lines, and the stream itself sent nowhere.
int Keep(int fd)
{
    const int kept = ::dup(fd);
    const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (nowhere >= 0) {
        ::dup2(nowhere, fd);
        ::close(nowhere);
    }
    return kept;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        Report(2, "usage: tolmar_jetconvert <Jet file> <new SQLite file>\n");
        return 2;
    }
    // mdbtools writes a warning for every oddity it meets, as many as a damaged file has; the
    // program reads only this program's own lines, so the rest goes nowhere.
    const int report = Keep(2);
    const int out = Keep(1);
    try {
        const QList<jet::ShortTable> shortTables = jet::ConvertFile(QFile::decodeName(argv[1]), QFile::decodeName(argv[2]));
        for (const jet::ShortTable& table : shortTables) {
            const QByteArray line = "short " + QByteArray::number(table.rows) + ' ' + QByteArray::number(table.counted) +
                                    ' ' + table.name.toUtf8().toPercentEncoding() + '\n';
            Report(out, line.constData());
        }
    } catch (const jet::WriteError& e) {
        Report(report, e.what());
        return e.diskFull() ? 3 : 4;
    } catch (const std::exception& e) {
        Report(report, e.what());
        return 1;
    }
    return 0;
}
