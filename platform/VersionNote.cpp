/*
 * Finds the version text stored as a note inside a 64-bit ELF executable, and compares such
 * version texts. readVersionNote maps or reads the file and gives the bytes to
 * versionNoteFromBytes, which lets scanNotes walk the note sections first and the note segments
 * after them. An empty string stands for failure, be it an unreadable file or a missing note.
 */
#include "platform/VersionNote.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstring>
#include <elf.h>

namespace vm {

namespace {

constexpr quint32 kNoteType = 0x564d5631u; // "VMV1"
const char kNoteName[] = "Velmora";

// Bytes of the file, mapped or read; every access goes through readAt's bounds check.
struct Bytes {
    const uchar *data;
    quint64 size;
};

template <class T>
bool readAt(const Bytes &data, quint64 offset, T &out)
{
    // Subtracts instead of adding so that a huge offset cannot wrap: with size 100, offset 90 and
    // a 16-byte T, 10 < 16 gives false.
    if (offset > data.size || data.size - offset < sizeof(T))
        return false;
    std::memcpy(&out, data.data + offset, sizeof(T));
    return true;
}

// Walks the notes of one SHT_NOTE section or PT_NOTE segment.
QString scanNotes(const Bytes &data, quint64 offset, quint64 size)
{
    if (offset > data.size || size > data.size - offset)
        return {};
    quint64 pos = offset;
    const quint64 end = offset + size;
    while (pos + 12 <= end) {
        quint32 namesz = 0, descsz = 0, type = 0;
        readAt(data, pos, namesz);
        readAt(data, pos + 4, descsz);
        readAt(data, pos + 8, type);
        const quint64 nameOff = pos + 12;
        // Name and text are each padded to 4 bytes: namesz 8 and descsz 6 put the next note at pos
        // + 12 + 8 + 8 = pos + 28. Widening to 64 bits first keeps the + 3 from wrapping.
        const quint64 descOff = nameOff + ((quint64(namesz) + 3) & ~quint64(3));
        const quint64 next = descOff + ((quint64(descsz) + 3) & ~quint64(3));
        if (next > end || next <= pos)
            return {};
        if (type == kNoteType && namesz == sizeof(kNoteName)
            && std::memcmp(data.data + nameOff, kNoteName, sizeof(kNoteName)) == 0) {
            QByteArray desc(reinterpret_cast<const char *>(data.data + descOff), qsizetype(descsz));
            const int nul = desc.indexOf('\0');
            if (nul >= 0)
                desc.truncate(nul);
            return QString::fromLatin1(desc);
        }
        pos = next;
    }
    return {};
}

} // namespace

QString versionNoteFromBytes(const uchar *bytes, quint64 size)
{
    const Bytes data{bytes, bytes ? size : 0};
    Elf64_Ehdr eh{};
    if (!readAt(data, 0, eh) || std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0
        || eh.e_ident[EI_CLASS] != ELFCLASS64)
        return {};

    for (quint64 i = 0; i < eh.e_shnum; ++i) {
        Elf64_Shdr sh{};
        // Ends only this loop; the segments below are still tried.
        if (!readAt(data, eh.e_shoff + i * eh.e_shentsize, sh))
            break;
        if (sh.sh_type == SHT_NOTE) {
            const QString v = scanNotes(data, sh.sh_offset, sh.sh_size);
            if (!v.isEmpty())
                return v;
        }
    }
    // Stripping can remove the section table while the program headers remain.
    for (quint64 i = 0; i < eh.e_phnum; ++i) {
        Elf64_Phdr ph{};
        if (!readAt(data, eh.e_phoff + i * eh.e_phentsize, ph))
            break;
        if (ph.p_type == PT_NOTE) {
            const QString v = scanNotes(data, ph.p_offset, ph.p_filesz);
            if (!v.isEmpty())
                return v;
        }
    }
    return {};
}

QString readVersionNote(const QString &filePath)
{
    QFile f(filePath);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // A file this large is no executable of ours: it has no version.
    const qint64 size = f.size();
    if (size <= 0 || size > kMaxExecutableSize)
        return {};
    // The mapping lasts no longer than f; the result is a string of its own, so nothing points
    // into the mapping after the return.
    if (const uchar *map = f.map(0, size))
        return versionNoteFromBytes(map, quint64(size));
    const QByteArray data = f.read(size);
    return versionNoteFromBytes(reinterpret_cast<const uchar *>(data.constData()), quint64(data.size()));
}

QString ownExecutablePath()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

// Compares part by part as numbers, so 1.10 is above 1.9. Missing or non-numeric parts count as 0,
// which makes 1.2 equal to 1.2.0.
int compareVersions(const QString &a, const QString &b)
{
    const QStringList pa = a.trimmed().split(QLatin1Char('.'));
    const QStringList pb = b.trimmed().split(QLatin1Char('.'));
    const int n = std::max(pa.size(), pb.size());
    for (int i = 0; i < n; ++i) {
        const qulonglong x = i < pa.size() ? pa[i].trimmed().toULongLong() : 0;
        const qulonglong y = i < pb.size() ? pb[i].trimmed().toULongLong() : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

} // namespace vm
