// The season's index archive "s.MELD" and the index lines in it, as the list
// of stored sheets reads them; and the players of a stored sheet.
#include "fuzz/FuzzInput.h"
#include "sheets/SheetServer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// The first four bytes choose the path: input starting with "MSCF", the signature of a cabinet
// file, goes through the archive reader, all other input straight to the line parser. Both fill
// the same list, so the checks at the end apply to either.
void vm::fuzz::sheetIndex(const uint8_t *data, size_t size)
{
    const QByteArray input = bytes(data, size);
    QVector<sheets::IndexLine> lines;
    if (input.startsWith("MSCF")) {
        // Static, so one process makes the directory once and each later input reuses it.
        static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                     ? QStringLiteral("/dev/shm/velmora-fuzz-meld-XXXXXX")
                                     : QDir::tempPath() + QStringLiteral("/velmora-fuzz-meld-XXXXXX"));
        const QString archive = dir.filePath(QStringLiteral("s.MELD"));
        const QString out = dir.filePath(QStringLiteral("out"));
        QFile f(archive);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return;
        f.write(input);
        f.close();
        if (auto read = sheets::readIndexArchive(archive, out))
            lines = read.value();
        // Takes away what this archive unpacked, so the next input starts without its files.
        QDir(out).removeRecursively();
    } else {
        lines = sheets::parseIndexLines(input);
        (void)sheets::storedSheetPlayers(input);
    }
    for (const sheets::IndexLine &l : lines) {
        if (l.fields.size() != sheets::IndexLine::FieldCount)
            __builtin_trap();
        // A line read goes out as one line of ten fields again.
        const QVector<sheets::IndexLine> again = sheets::parseIndexLines(sheets::indexLineBytes(l));
        if (again.size() != 1 || again.first().fields.size() != sheets::IndexLine::FieldCount)
            __builtin_trap();
    }
    if (!lines.isEmpty()) {
        const QString club = lines.first().field(sheets::IndexLine::ClubName);
        const auto shown = sheets::clubSheets(lines, club);
        // The club is taken from the first line, so at least that line must come back; an empty
        // result is a failure, and so is one longer than its source.
        if (shown.isEmpty() || shown.size() > lines.size())
            __builtin_trap();
        for (const sheets::IndexLine &l : shown)
            if (l.field(sheets::IndexLine::ClubName) != club)
                __builtin_trap();
    }
}

#ifdef VELMORA_FUZZ_TARGET
VELMORA_FUZZ_ENTRY(vm::fuzz::sheetIndex)
#endif
