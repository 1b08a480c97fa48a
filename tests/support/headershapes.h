#pragma once

// A data file's header as writers other than this program's engine leave it: an older engine, or
// another tool, keeps no count of pages (or one that its version field does not vouch for), and
// a file may run on past the pages its header counts. The engine sets such a header right at the
// first write it makes to the file.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace testsupport {

enum class HeaderShape {
    PageCountNotKept,      // the page count 0, the version field left by an earlier writer
    LongerUnvouched,       // a page past the count, which the version field does not vouch for
    LongerThanItsHeader,   // a page past the count its header vouches for
    OlderEngine,           // an older engine's version number, and a version field left by an earlier writer
};

struct HeaderShapeCase {
    const char* name;
    HeaderShape shape;
    bool sound;   // what the file holds is whole: an open takes it where nothing else is amiss
};

inline constexpr HeaderShapeCase kHeaderShapes[] = {
    {"a page count no writer kept", HeaderShape::PageCountNotKept, true},
    {"a page past the count, not vouched for", HeaderShape::LongerUnvouched, false},
    {"a page past the count its header vouches for", HeaderShape::LongerThanItsHeader, true},
    {"an older engine's version field", HeaderShape::OlderEngine, true},
};

// Gives the closed file at path the shape; false when it cannot be read or written.
inline bool GiveHeaderShape(const QString& path, HeaderShape shape)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = file.readAll();
    if (bytes.size() < 100)
        return false;
    const auto field = [&bytes](int at) {
        return quint32(quint8(bytes[at])) << 24 | quint32(quint8(bytes[at + 1])) << 16 | quint32(quint8(bytes[at + 2])) << 8 |
               quint32(quint8(bytes[at + 3]));
    };
    const auto setField = [&bytes](int at, quint32 value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = char(quint8(value >> (24 - 8 * i)));
    };
    const quint32 counter = field(24);
    const int pageSize = field(16) >> 16 == 1 ? 65536 : int(field(16) >> 16);
    const quint32 earlier = counter == 0 ? 1 : counter - 1;
    switch (shape) {
    case HeaderShape::PageCountNotKept:
        setField(28, 0);
        setField(92, earlier);
        break;
    case HeaderShape::LongerUnvouched:
        setField(92, earlier);
        bytes.append(QByteArray(pageSize, '\0'));
        break;
    case HeaderShape::LongerThanItsHeader:
        bytes.append(QByteArray(pageSize, '\0'));
        break;
    case HeaderShape::OlderEngine:
        setField(92, earlier);
        setField(96, 3006023);
        break;
    }
    return file.seek(0) && file.write(bytes) == bytes.size();
}

} // namespace testsupport
