// gio names a field "signals": it must be read before Qt defines that keyword.
#include <libgcab.h>

#include "platform/cab/Cab.h"

#include "platform/FileReplace.h"
#include "platform/FileWrite.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <optional>
#include <vector>
#include <zlib.h>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unistd.h>

// libgcab never calls its byte-progress callbacks, so progress is counted here:
// the input files (packing) and the archive (unpacking) are read through a
// stream that counts what passes. For packing, libgcab opens each file through
// its GFile, so a GFile wrapper hands out the counting stream.

namespace vm::cab {

namespace {

// A cabinet folder holds at most this many uncompressed bytes.
constexpr qint64 kMaxFolderBytes = 0x7FFF8000;

// One Counter is shared by every stream of one packing or unpacking run, so done adds up over all
// files. The reported value of -1 means that nothing has been reported yet, which lets the first
// call through whatever the total is.
struct Counter {
    qint64 done = 0;
    qint64 total = 0;
    qint64 reported = -1;
    // Borrowed from the caller of compress or extractAll, so a Counter must not outlive that call.
    const Progress *progress = nullptr;

    void add(qint64 n)
    {
        done += n;
        report(false);
    }
    void report(bool force)
    {
        // Both a missing pointer and an empty callback turn reporting off; counting goes on
        // regardless.
        if (!progress || !*progress)
            return;
        // Bytes that are read again after a seek are counted again, so done can pass total. The
        // cap keeps the caller from seeing more than 100 percent.
        const qint64 d = std::min(done, total);
        // About 200 calls over the whole run are plenty for a bar of 100 steps.
        if (!force && reported >= 0 && (d - reported) * 200 < total)
            return;
        // With a total of 1000, an unforced call gets here only once at least 5 more bytes were
        // counted, because 4 * 200 is below 1000 and 5 * 200 is not.
        reported = d;
        (*progress)(d, total);
    }
};

QString fromGError(GError *error)
{
    return error && error->message ? QString::fromUtf8(error->message) : QString();
}

// ---- counting input stream: a GFileInputStream forwarding to another one ----

struct VmCountIn {
    // Must stay the first member: GObject and the casts in asCountIn treat a pointer to the
    // instance and a pointer to its parent as the same address.
    GFileInputStream parent_instance;
    // Owned reference, handed over in countingStream and released in finalize.
    GFileInputStream *base;
    // Borrowed and possibly null: list, entrySha256 and entryMatchesFile load without counting.
    Counter *counter;
};
struct VmCountInClass {
    GFileInputStreamClass parent_class;
};

// The macro generates vm_count_in_get_type and vm_count_in_parent_class and expects functions
// named vm_count_in_class_init and vm_count_in_init, so these names belong together.
G_DEFINE_TYPE(VmCountIn, vm_count_in, G_TYPE_FILE_INPUT_STREAM)

VmCountIn *asCountIn(gpointer p) { return reinterpret_cast<VmCountIn *>(p); }

void vm_count_in_finalize(GObject *object)
{
    g_clear_object(&asCountIn(object)->base);
    // Chaining up comes last, because the parent classes tear down the rest of the instance.
    G_OBJECT_CLASS(vm_count_in_parent_class)->finalize(object);
}

gssize vm_count_in_read(GInputStream *stream, void *buffer, gsize count, GCancellable *cancellable, GError **error)
{
    VmCountIn *self = asCountIn(stream);
    const gssize n = g_input_stream_read(G_INPUT_STREAM(self->base), buffer, count, cancellable, error);
    // A read gives 0 at the end and -1 on an error; adding the latter would make the progress run
    // backwards.
    if (n > 0 && self->counter)
        self->counter->add(n);
    return n;
}

// Closing the wrapper closes the wrapped stream too; otherwise its file would stay open until the
// last reference is gone.
gboolean vm_count_in_close(GInputStream *stream, GCancellable *cancellable, GError **error)
{
    return g_input_stream_close(G_INPUT_STREAM(asCountIn(stream)->base), cancellable, error);
}

// The wrapper keeps no position of its own. Since tell, seek and read all go to the base stream,
// they cannot disagree.
goffset vm_count_in_tell(GFileInputStream *stream)
{
    return g_seekable_tell(G_SEEKABLE(asCountIn(stream)->base));
}

gboolean vm_count_in_can_seek(GFileInputStream *stream)
{
    return g_seekable_can_seek(G_SEEKABLE(asCountIn(stream)->base));
}

gboolean vm_count_in_seek(GFileInputStream *stream, goffset offset, GSeekType type, GCancellable *cancellable,
                          GError **error)
{
    // The counter is left alone here: seeking moves the position but does not count as progress,
    // neither forwards nor backwards.
    return g_seekable_seek(G_SEEKABLE(asCountIn(stream)->base), offset, type, cancellable, error);
}

GFileInfo *vm_count_in_query_info(GFileInputStream *stream, const char *attributes, GCancellable *cancellable,
                                  GError **error)
{
    return g_file_input_stream_query_info(asCountIn(stream)->base, attributes, cancellable, error);
}

void vm_count_in_class_init(VmCountInClass *klass)
{
    G_OBJECT_CLASS(klass)->finalize = vm_count_in_finalize;
    G_INPUT_STREAM_CLASS(klass)->read_fn = vm_count_in_read;
    G_INPUT_STREAM_CLASS(klass)->close_fn = vm_count_in_close;
    G_FILE_INPUT_STREAM_CLASS(klass)->tell = vm_count_in_tell;
    G_FILE_INPUT_STREAM_CLASS(klass)->can_seek = vm_count_in_can_seek;
    G_FILE_INPUT_STREAM_CLASS(klass)->seek = vm_count_in_seek;
    G_FILE_INPUT_STREAM_CLASS(klass)->query_info = vm_count_in_query_info;
}

void vm_count_in_init(VmCountIn *self)
{
    self->base = nullptr;
    self->counter = nullptr;
}

// Takes over the caller's reference to base, unlike countingFile, which adds its own. The caller
// must not release base afterwards, and counter must outlive the stream.
GFileInputStream *countingStream(GFileInputStream *base, Counter *counter)
{
    auto *self = asCountIn(g_object_new(vm_count_in_get_type(), nullptr));
    self->base = base; // takes the reference
    self->counter = counter;
    return G_FILE_INPUT_STREAM(self);
}

// ---- counting file: a GFile whose read() gives a counting stream ----

struct VmCountFile {
    GObject parent_instance;
    GFile *base;
    Counter *counter;
};
struct VmCountFileClass {
    GObjectClass parent_class;
};

// Declared ahead because the type macro below refers to it before its definition.
void vm_count_file_iface_init(GFileIface *iface);

G_DEFINE_TYPE_WITH_CODE(VmCountFile, vm_count_file, G_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(G_TYPE_FILE, vm_count_file_iface_init))

VmCountFile *asCountFile(gpointer p) { return reinterpret_cast<VmCountFile *>(p); }
// The cast is unchecked, so this and the cf_ functions work only on a VmCountFile.
GFile *baseOf(GFile *file) { return asCountFile(file)->base; }

GFile *countingFile(GFile *base, Counter *counter)
{
    auto *self = asCountFile(g_object_new(vm_count_file_get_type(), nullptr));
    // Adds a reference of its own, so the caller keeps and later releases the one it has.
    self->base = G_FILE(g_object_ref(base));
    self->counter = counter;
    return G_FILE(self);
}

void vm_count_file_finalize(GObject *object)
{
    g_clear_object(&asCountFile(object)->base);
    G_OBJECT_CLASS(vm_count_file_parent_class)->finalize(object);
}

void vm_count_file_class_init(VmCountFileClass *klass) { G_OBJECT_CLASS(klass)->finalize = vm_count_file_finalize; }

void vm_count_file_init(VmCountFile *self)
{
    self->base = nullptr;
    self->counter = nullptr;
}

// The copy shares the counter, so reads through a duplicate still count towards the same run.
GFile *cf_dup(GFile *file) { return countingFile(baseOf(file), asCountFile(file)->counter); }
guint cf_hash(GFile *file) { return g_file_hash(baseOf(file)); }
// g_file_equal compares the types of both files before it calls this, so b is a VmCountFile as
// well and may be unwrapped.
gboolean cf_equal(GFile *a, GFile *b) { return g_file_equal(baseOf(a), baseOf(b)); }
gboolean cf_is_native(GFile *file) { return g_file_is_native(baseOf(file)); }
gboolean cf_has_uri_scheme(GFile *file, const char *scheme) { return g_file_has_uri_scheme(baseOf(file), scheme); }
char *cf_get_uri_scheme(GFile *file) { return g_file_get_uri_scheme(baseOf(file)); }
char *cf_get_basename(GFile *file) { return g_file_get_basename(baseOf(file)); }
char *cf_get_path(GFile *file) { return g_file_get_path(baseOf(file)); }
char *cf_get_uri(GFile *file) { return g_file_get_uri(baseOf(file)); }
char *cf_get_parse_name(GFile *file) { return g_file_get_parse_name(baseOf(file)); }
// Returns a plain GFile, not a counting one; the same holds for cf_resolve_relative_path. Files
// reached this way are read without being counted.
GFile *cf_get_parent(GFile *file) { return g_file_get_parent(baseOf(file)); }
GFile *cf_resolve_relative_path(GFile *file, const char *path)
{
    return g_file_resolve_relative_path(baseOf(file), path);
}

GFileInfo *cf_query_info(GFile *file, const char *attributes, GFileQueryInfoFlags flags, GCancellable *cancellable,
                         GError **error)
{
    return g_file_query_info(baseOf(file), attributes, flags, cancellable, error);
}

// This is where counting starts when packing: the real file is opened and its stream goes straight
// into a counting stream, which takes over the reference. On failure GIO has already filled in
// error, and null is passed on.
GFileInputStream *cf_read(GFile *file, GCancellable *cancellable, GError **error)
{
    GFileInputStream *in = g_file_read(baseOf(file), cancellable, error);
    return in ? countingStream(in, asCountFile(file)->counter) : nullptr;
}

void vm_count_file_iface_init(GFileIface *iface)
{
    // Only the slots set here are forwarded to the real file. Code that needs another GFile
    // operation on a counting file needs a forwarder here first.
    iface->dup = cf_dup;
    iface->hash = cf_hash;
    iface->equal = cf_equal;
    iface->is_native = cf_is_native;
    iface->has_uri_scheme = cf_has_uri_scheme;
    iface->get_uri_scheme = cf_get_uri_scheme;
    iface->get_basename = cf_get_basename;
    iface->get_path = cf_get_path;
    iface->get_uri = cf_get_uri;
    iface->get_parse_name = cf_get_parse_name;
    iface->get_parent = cf_get_parent;
    iface->resolve_relative_path = cf_resolve_relative_path;
    iface->query_info = cf_query_info;
    iface->read_fn = cf_read;
}

// ---- helpers ----

template <class T>
struct GPtr {
    // Holds one reference, which the constructor adopts without adding another. It is public so
    // that load can fill in a cabinet after construction.
    T *p = nullptr;
    GPtr() = default;
    explicit GPtr(T *ptr) : p(ptr) {}
    ~GPtr()
    {
        if (p)
            g_object_unref(p);
    }
    // A copy would release the same reference a second time.
    GPtr(const GPtr &) = delete;
    GPtr &operator=(const GPtr &) = delete;
    T *get() const { return p; }
    explicit operator bool() const { return p != nullptr; }
};

struct GErrorGuard {
    GError *e = nullptr;
    ~GErrorGuard() { g_clear_error(&e); }
    // GLib expects the error pointer to be null on entry, so an earlier error is cleared before
    // the address is given out. One guard can therefore serve several calls, but it keeps only the
    // last error.
    GError **out()
    {
        g_clear_error(&e);
        return &e;
    }
};

// The result is a temporary; callers use its constData() only within the same expression, while it
// still exists.
QByteArray localPath(const QString &path) { return QFile::encodeName(QFileInfo(path).absoluteFilePath()); }

QString entryName(GCabFile *file)
{
    const char *raw = gcab_file_get_name(file);
    if (!raw)
        return {};
    // Names without the UTF-8 flag are in the writer's 8-bit code page.
    if (gcab_file_get_attributes(file) & GCAB_FILE_ATTRIBUTE_NAME_IS_UTF)
        return QString::fromUtf8(raw);
    return QString::fromLatin1(raw);
}

QString damaged(const QString &archivePath)
{
    return QStringLiteral("Das Archiv \"%1\" ist beschädigt oder unvollständig.")
        .arg(QDir::toNativeSeparators(archivePath));
}

// An archive loaded for reading, with its entries checked.
struct Loaded {
    // Owns the files inside as well: the GCabFile pointers that findEntry returns are valid only
    // while this object lives.
    GPtr<GCabCabinet> cabinet;
    QList<Entry> entries;
};

// Opens the archive through a counting stream, lets libgcab read its directory and collects the
// entries, folder by folder. Every public reading function starts here, so none of them works with
// an unchecked name. On failure, loaded may be partly filled and must not be used.
Status load(const QString &archivePath, Counter *counter, Loaded &loaded)
{
    const QFileInfo info(archivePath);
    if (!info.isFile() || !info.isReadable())
        return Status::failure(QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden.")
                                   .arg(QDir::toNativeSeparators(archivePath)));
    GErrorGuard err;
    GPtr<GFile> file(g_file_new_for_path(localPath(archivePath).constData()));
    GFileInputStream *raw = g_file_read(file.get(), nullptr, err.out());
    if (!raw) // GIO's text is English
        return Status::failure(QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden.")
                                   .arg(QDir::toNativeSeparators(archivePath)));
    // Set before loading, because libgcab already reads through the counting stream while it
    // loads. When unpacking, total is the size of the packed file, not of its contents.
    if (counter)
        counter->total = info.size();
    GPtr<GFileInputStream> stream(countingStream(raw, counter));
    loaded.cabinet.p = gcab_cabinet_new();
    if (!gcab_cabinet_load(loaded.cabinet.get(), G_INPUT_STREAM(stream.get()), nullptr, err.out())) {
        // A format error alone does not tell a broken cabinet from some other kind of file, so the
        // first four bytes are read again. Only a different signature gives the \"no CAB archive\"
        // message; a file shorter than four bytes counts as damaged.
        if (g_error_matches(err.e, GCAB_ERROR, GCAB_ERROR_FORMAT) && info.size() >= 4) {
            QFile f(archivePath);
            if (f.open(QIODevice::ReadOnly) && f.read(4) != QByteArrayLiteral("MSCF"))
                return Status::failure(QStringLiteral("Die Datei \"%1\" ist kein CAB-Archiv.")
                                           .arg(QDir::toNativeSeparators(archivePath)));
        }
        return Status::failure(damaged(archivePath));
    }
    GPtrArray *folders = gcab_cabinet_get_folders(loaded.cabinet.get());
    for (guint i = 0; folders && i < folders->len; ++i) {
        GSList *files = gcab_folder_get_files(GCAB_FOLDER(g_ptr_array_index(folders, i)));
        for (GSList *l = files; l; l = l->next) {
            GCabFile *f = GCAB_FILE(l->data);
            loaded.entries << Entry{entryName(f), qint64(gcab_file_get_size(f))};
        }
        // Frees only the list cells; the files themselves stay with their folder.
        g_slist_free(files);
    }
    // One bad name rejects the whole archive, even when only another entry is wanted. extractAll
    // appends these names to folder paths, where a name like "../a.txt" would lead outside the
    // target.
    for (const Entry &e : std::as_const(loaded.entries)) {
        if (!isBareName(e.name))
            return Status::failure(QStringLiteral("Das Archiv \"%1\" enthält den unzulässigen Dateinamen \"%2\" "
                                                  "und wird nicht entpackt.")
                                       .arg(QDir::toNativeSeparators(archivePath), e.name));
    }
    return Status::success();
}

// "1,8 MB" in German figures.
QString sizeText(qint64 bytes)
{
    // The German locale gives the decimal comma: 1572864 bytes become "1,5 MB", and 512 bytes
    // become "0,5 KB".
    const QLocale german(QLocale::German, QLocale::Germany);
    if (bytes < (qint64(1) << 20))
        return german.toString(double(bytes) / 1024.0, 'f', 1) + QStringLiteral(" KB");
    return german.toString(double(bytes) / double(qint64(1) << 20), 'f', 1) + QStringLiteral(" MB");
}

// Free bytes on the drive of a folder that may not exist yet (its nearest existing parent).
qint64 freeBytes(const QString &folder)
{
    // For "/data/new/sub" with only "/data" present, the loop climbs two levels and asks the file
    // system of "/data". At the root the parent equals the path itself, which ends the climb with
    // -1 for unknown.
    QString p = folder;
    while (!QFileInfo(p).isDir()) {
        const QString parent = QFileInfo(p).absolutePath();
        if (parent == p)
            return -1;
        p = parent;
    }
    const QStorageInfo storage(p);
    return storage.isValid() ? storage.bytesAvailable() : -1;
}

// Works on the sizes stated in the archive's directory, so an archive that is too big is refused
// before anything is unpacked or any folder is created.
Status checkLimits(const QString &archivePath, const QList<Entry> &entries, const QString &target, const Limits &limits)
{
    // Each size comes from a 32-bit field and a cabinet counts its files in 16 bits, so this sum
    // cannot overflow 64 bits.
    qint64 total = 0;
    for (const Entry &e : entries)
        total += e.size;
    const QString shown = QDir::toNativeSeparators(archivePath);
    if (total > limits.maxBytes)
        return Status::failure(QStringLiteral("Das Archiv \"%1\" wird nicht entpackt: Sein Inhalt wäre %2 groß, "
                                              "für diese Datei sind höchstens %3 vorgesehen.")
                                   .arg(shown, sizeText(total), sizeText(limits.maxBytes)));
    const qint64 free = freeBytes(target);
    // An unknown amount of free space (-1) does not block unpacking. With 500 MB free and a
    // reserve of 100 MB, contents of exactly 400 MB still pass and one byte more is refused.
    if (free >= 0 && total > free - limits.reserve)
        return Status::failure(QStringLiteral("Das Archiv \"%1\" wird nicht entpackt: Sein Inhalt braucht %2, "
                                              "auf dem Laufwerk sind nur %3 frei. Bitte schaffen Sie Platz auf "
                                              "dem Laufwerk.")
                                   .arg(shown, sizeText(total), sizeText(std::max<qint64>(free, 0))));
    return Status::success();
}

// Why writing failed, in German (the system's and GIO's texts are English).
QString writeReason(int errnoValue) { return writeErrorReason(errnoValue); }

// Maps the GIO codes with a clear counterpart to errno values, so both kinds of error share the
// same German texts. Errors from other domains, or no error at all, give the text for 0.
QString writeReason(const GError *error)
{
    if (!error || error->domain != G_IO_ERROR)
        return writeReason(0);
    switch (error->code) {
    case G_IO_ERROR_NO_SPACE:
        return writeReason(ENOSPC);
    case G_IO_ERROR_READ_ONLY:
        return writeReason(EROFS);
    case G_IO_ERROR_PERMISSION_DENIED:
        return writeReason(EACCES);
    default:
        return writeReason(0);
    }
}

// libgcab calls this for each file it is about to extract. FALSE skips the file, which the size
// check in extractAll then reports as a damaged archive.
gboolean setExtractName(GCabFile *file, gpointer)
{
    // Names were checked at loading; write each entry under its bare name only.
    const QString name = entryName(file);
    if (!isBareName(name))
        return FALSE;
    // Latin-1 names are converted to UTF-8 here too, so the staged file bears the name that the
    // later size check and move look for.
    gcab_file_set_extract_name(file, name.toUtf8().constData());
    return TRUE;
}

} // namespace

// Used for packing and unpacking alike. Both slashes are refused because either can separate
// folders in a cabinet name, and a null character would cut the name short in C strings. Only the
// exact names "." and ".." are refused, so "a..b" is allowed.
bool isBareName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
        && !name.contains(QChar(0));
}

Status compressFiles(const QStringList &files, const QString &archivePath, const Progress &progress)
{
    QList<Source> sources;
    // The empty entry name makes compress use the file's own name.
    for (const QString &f : files)
        sources << Source{f, {}};
    return compress(sources, archivePath, progress);
}

// Collects all sources in a single MSZIP folder, writes the cabinet to a temporary file and
// renames that over archivePath. An existing archive stays untouched until the new one is complete
// and on disk.
Status compress(const QList<Source> &sources, const QString &archivePath, const Progress &progress)
{
    const QString shownArchive = QDir::toNativeSeparators(archivePath);
    if (sources.isEmpty())
        return Status::failure(QStringLiteral("Für das Archiv \"%1\" wurden keine Dateien angegeben.").arg(shownArchive));

    Counter counter;
    counter.progress = &progress;
    GErrorGuard err;
    GPtr<GCabFolder> folder(gcab_folder_new(GCAB_COMPRESSION_MSZIP));
    for (const Source &src : sources) {
        const QFileInfo fi(src.path);
        const QString name = src.entryName.isEmpty() ? fi.fileName() : src.entryName;
        if (!isBareName(name))
            return Status::failure(QStringLiteral("\"%1\" ist kein zulässiger Dateiname im Archiv.").arg(name));
        if (!fi.isFile() || !fi.isReadable())
            return Status::failure(QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden.")
                                       .arg(QDir::toNativeSeparators(src.path)));
        // The sum must be complete before writing starts, since it serves both as the progress
        // total and as the value for the size limit below.
        counter.total += fi.size();
        GPtr<GFile> real(g_file_new_for_path(localPath(src.path).constData()));
        // The archive gets the wrapper instead of the real file, so that libgcab's own reads pass
        // through cf_read and are counted.
        GPtr<GFile> counted(countingFile(real.get(), &counter));
        GPtr<GCabFile> entry(gcab_file_new_with_file(name.toUtf8().constData(), counted.get()));
        if (!gcab_folder_add_file(folder.get(), entry.get(), FALSE, nullptr, err.out()))
            return Status::failure(QStringLiteral("Die Datei \"%1\" kann nicht ins Archiv aufgenommen werden: %2")
                                       .arg(QDir::toNativeSeparators(src.path), fromGError(err.e)));
    }
    // The limit applies to one cabinet folder, and all sources share one. It equals 65535 blocks
    // of 32768 bytes, the most that the 16-bit block count of a folder can express.
    if (counter.total > kMaxFolderBytes)
        return Status::failure(QStringLiteral("Die Dateien sind zusammen zu groß für ein CAB-Archiv (höchstens 2 GB)."));

    GPtr<GCabCabinet> cabinet(gcab_cabinet_new());
    if (!gcab_cabinet_add_folder(cabinet.get(), folder.get(), err.out()))
        return Status::failure(QStringLiteral("Das Archiv \"%1\" kann nicht angelegt werden: %2")
                                   .arg(shownArchive, fromGError(err.e)));

    // Written under a temporary name beside the archive and renamed when whole.
    const QFileInfo target(archivePath);
    if (!target.absoluteDir().exists())
        return Status::failure(QStringLiteral("Der Ordner \"%1\" existiert nicht.")
                                   .arg(QDir::toNativeSeparators(target.absolutePath())));
    QString tempPath;
    {
        // Only used to find a free name: for "backup.cab" something like ".backup.cab.Ab12Cd" in
        // the same folder, so that the final step is a rename within one file system. The file is
        // removed at the end of this block.
        QTemporaryFile reserve(target.absolutePath() + QStringLiteral("/.") + target.fileName()
                               + QStringLiteral(".XXXXXX"));
        if (!reserve.open())
            return Status::failure(QStringLiteral("Das Archiv \"%1\" kann nicht geschrieben werden: %2")
                                       .arg(shownArchive, reserve.errorString()));
        tempPath = reserve.fileName();
    } // the reserved name is freed here and taken again below with O_EXCL
    // The reason arrives as finished text, so errno has been read before QFile::remove can change
    // it.
    auto fail = [&](const QString &why) {
        QFile::remove(tempPath);
        return Status::failure(QStringLiteral("Das Archiv \"%1\" kann nicht geschrieben werden: %2").arg(shownArchive, why));
    };

    GPtr<GFile> tempFile(g_file_new_for_path(QFile::encodeName(tempPath).constData()));
    GPtr<GFileOutputStream> out(g_file_create(tempFile.get(), G_FILE_CREATE_NONE, nullptr, err.out()));
    if (!out)
        return fail(fromGError(err.e));
    // Shows the bar at 0 with the right total before the first file is read.
    counter.report(true);
    // The source files are read and compressed during this call, so this is where the counting
    // streams report progress.
    if (!gcab_cabinet_write_simple(cabinet.get(), G_OUTPUT_STREAM(out.get()), nullptr, nullptr, nullptr, err.out())) {
        // Closed without an error pointer, so that the write error in err is kept for the message.
        g_output_stream_close(G_OUTPUT_STREAM(out.get()), nullptr, nullptr);
        return fail(fromGError(err.e));
    }
    // Some write errors show up only on closing, so this result counts as much as that of the
    // write itself.
    if (!g_output_stream_close(G_OUTPUT_STREAM(out.get()), nullptr, err.out()))
        return fail(fromGError(err.e));
    {
        // On disk before the name is switched: a backup is often pulled out right after.
        QFile written(tempPath);
        if (!written.open(QIODevice::ReadOnly) || ::fsync(written.handle()) != 0)
            return fail(QString::fromLocal8Bit(std::strerror(errno)));
    }
    if (!replaceFile(tempPath, archivePath))
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    // The counted bytes need not match the sum of the file sizes exactly. Setting done makes the
    // last call report 100 percent, and only a successful run gets here.
    counter.done = counter.total;
    counter.report(true);
    return Status::success();
}

Result<QList<Entry>> list(const QString &archivePath)
{
    Loaded loaded;
    if (Status s = load(archivePath, nullptr, loaded); !s)
        return Result<QList<Entry>>::failure(s.error());
    return loaded.entries;
}

// Loads and checks the archive, unpacks it into a staging folder, compares every size and only
// then moves the files into the target. Failures up to the size check thus leave existing files in
// the target unchanged.
Status extractAll(const QString &archivePath, const QString &targetFolder, const Progress &progress,
                  const Limits &limits)
{
    // Declared before loaded and so destroyed after it, because the stream behind the cabinet
    // points to this counter.
    Counter counter;
    counter.progress = &progress;
    Loaded loaded;
    if (Status s = load(archivePath, &counter, loaded); !s)
        return s;

    // Cleaning also drops a trailing slash. Without that, the parent folder of "/data/out/" would
    // come out as "/data/out" instead of "/data", and staging would not be placed beside the
    // target.
    const QString target = QDir::cleanPath(QFileInfo(targetFolder).absoluteFilePath());
    const QString shownTarget = QDir::toNativeSeparators(target);
    if (Status s = checkLimits(archivePath, loaded.entries, target, limits); !s)
        return s;
    // Comes after the limit check, so a refused archive leaves no empty folder behind.
    if (!QDir().mkpath(target))
        return Status::failure(QStringLiteral("Der Ordner \"%1\" kann nicht angelegt werden.").arg(shownTarget));

    // Staging folder on the same file system, so the final moves are renames.
    std::unique_ptr<QTemporaryDir> staging(
        new QTemporaryDir(QFileInfo(target).absolutePath() + QStringLiteral("/.vm-cab-XXXXXX")));
    // The parent folder may not be writable although the target is; staging then goes inside the
    // target. QTemporaryDir deletes itself and what is left in it on every return.
    if (!staging->isValid())
        staging.reset(new QTemporaryDir(target + QStringLiteral("/.vm-cab-XXXXXX")));
    if (!staging->isValid())
        return Status::failure(QStringLiteral("Im Ordner \"%1\" kann nicht entpackt werden.").arg(shownTarget));

    GErrorGuard err;
    GPtr<GFile> stageDir(g_file_new_for_path(QFile::encodeName(staging->path()).constData()));
    counter.report(true);
    if (!gcab_cabinet_extract(loaded.cabinet.get(), stageDir.get(), setExtractName, nullptr, nullptr, nullptr,
                              err.out())) {
        // Writing failed (disk full, no permission) rather than reading the archive.
        if (err.e && err.e->domain == G_IO_ERROR)
            return Status::failure(QStringLiteral("Das Archiv \"%1\" kann nicht entpackt werden. %2")
                                       .arg(QDir::toNativeSeparators(archivePath), writeReason(err.e)));
        return Status::failure(damaged(archivePath));
    }

    // libgcab may stop short on a cut archive without an error: check every size.
    for (const Entry &e : std::as_const(loaded.entries)) {
        const QFileInfo got(staging->filePath(e.name));
        if (!got.isFile() || got.size() != e.size)
            return Status::failure(damaged(archivePath));
    }
    for (const Entry &e : std::as_const(loaded.entries)) {
        if (!replaceFile(staging->filePath(e.name), target + QLatin1Char('/') + e.name))
            return Status::failure(QStringLiteral("Die Datei \"%1\" kann nicht in den Ordner \"%2\" geschrieben werden. %3")
                                       .arg(e.name, shownTarget, writeReason(errno)));
    }
    counter.done = counter.total;
    counter.report(true);
    return Status::success();
}

namespace {

// Takes the bytes of an entry in order; false stops the reading.
using Sink = std::function<bool(const char *data, qsizetype size)>;

// Reads the entry straight from the archive file in its data blocks (stored or
// MSZIP) and hands them to `sink` as it goes, so memory stays the same whatever
// its size. Empty when the archive uses something this reader does not know
// (another compression, a set of several cabinets): the caller then unpacks as
// before. A sink that stops gives a failure.
std::optional<Status> streamEntry(const QString &archivePath, const QString &name, const QString &broken,
                                  const Sink &sink)
{
    // The result has three outcomes that callers must keep apart: empty means that the caller
    // should let libgcab unpack, a failure means that the archive is broken or the sink stopped,
    // and success means that all bytes went to the sink. Empty is returned only before the first
    // sink call, so the caller can start over.
    QFile f(archivePath);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    auto bad = [&] { return std::optional<Status>(Status::failure(broken)); };
    // Puts little-endian numbers together byte by byte, whatever the host's byte order or the
    // alignment: the bytes 34 12 give 0x1234.
    auto u16 = [](const uchar *p) { return quint32(p[0]) | quint32(p[1]) << 8; };
    auto u32 = [](const uchar *p) { return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24; };
    uchar h[36];
    if (f.read(reinterpret_cast<char *>(h), 36) != 36 || std::memcmp(h, "MSCF", 4) != 0)
        return bad();
    const quint32 coffFiles = u32(h + 16), folders = u16(h + 26), files = u16(h + 28), flags = u16(h + 30);
    if (flags & 0x3)
        return std::nullopt; // part of a set
    // Both stay 0 when the archive has no reserved areas, and the seeks that use them below then
    // move nowhere.
    quint32 folderReserve = 0, dataReserve = 0;
    if (flags & 0x4) {
        uchar r[4];
        // The first two bytes give the size of the reserved area in the header, which is skipped
        // to reach the folder table. The other two give the reserved bytes after each folder entry
        // and after each block header.
        if (f.read(reinterpret_cast<char *>(r), 4) != 4 || !f.seek(f.pos() + u16(r)))
            return bad();
        folderReserve = r[2];
        dataReserve = r[3];
    }
    struct FolderEntry {
        quint32 start, blocks, type;
    };
    std::vector<FolderEntry> folderList;
    for (quint32 i = 0; i < folders; ++i) {
        uchar e[8];
        if (f.read(reinterpret_cast<char *>(e), 8) != 8 || !f.seek(f.pos() + folderReserve))
            return bad();
        // The low four bits give the compression method, with 0 for stored and 1 for MSZIP; the
        // higher bits hold parameters that are not needed here.
        folderList.push_back({u32(e), u16(e + 4), u16(e + 6) & 0x0F});
    }
    if (!f.seek(coffFiles))
        return bad();
    qint64 offset = -1, size = 0;
    quint32 folder = 0;
    for (quint32 i = 0; i < files; ++i) {
        uchar e[16];
        if (f.read(reinterpret_cast<char *>(e), 16) != 16)
            return bad();
        QByteArray raw;
        char c = 0;
        while (f.getChar(&c) && c != 0 && raw.size() < 1024)
            raw.append(c);
        // A character other than zero is left over when the name exceeds 1024 bytes or the file
        // ends in the middle of it.
        if (c != 0)
            return bad();
        // Must decode names exactly as entryName does, or an entry that findEntry has found would
        // be missed here.
        const QString entry = (u16(e + 14) & 0x80) ? QString::fromUtf8(raw) : QString::fromLatin1(raw);
        // A later match would replace an earlier one. Both callers run findEntry first, which
        // refuses archives that hold the name more than once under the same comparison.
        if (entry.compare(name, Qt::CaseInsensitive) == 0) {
            offset = u32(e + 4);
            size = u32(e);
            folder = u16(e + 8);
        }
    }
    if (offset < 0 || folder >= folderList.size() || folderList[folder].type > 1)
        return std::nullopt;
    const FolderEntry &fo = folderList[folder];
    if (!f.seek(fo.start))
        return bad();

    z_stream z{};
    // The negative window size selects raw deflate data, as MSZIP blocks carry no zlib header.
    if (fo.type == 1 && inflateInit2(&z, -MAX_WBITS) != Z_OK)
        return std::nullopt;
    // Releases the inflate state on every return below. For stored folders it was never set up, so
    // on is false.
    struct ZEnd {
        z_stream *z;
        bool on;
        ~ZEnd() { if (on) inflateEnd(z); }
    } zend{&z, fo.type == 1};

    // A packed size has 16 bits and always fits into in. An unpacked size above 32768, say 40000,
    // is refused below before anything is written to out.
    QByteArray in(65536, Qt::Uninitialized), out(32768, Qt::Uninitialized), history;
    // position counts unpacked bytes from the start of the folder, the same scale as offset;
    // hashed counts the bytes given to the sink.
    qint64 position = 0, hashed = 0;
    const qint64 end = offset + size;
    // Starts at the folder's first block even if the entry begins much later, because each MSZIP
    // block needs the output of those before it. It stops once the entry's end is reached; an
    // empty entry succeeds without a sink call.
    for (quint32 b = 0; b < fo.blocks && position < end; ++b) {
        uchar d[8];
        if (f.read(reinterpret_cast<char *>(d), 8) != 8 || !f.seek(f.pos() + dataReserve))
            return bad();
        const quint32 packed = u16(d + 4), unpacked = u16(d + 6);
        if (packed > quint32(in.size()) || unpacked > quint32(out.size())
            || f.read(in.data(), packed) != qint64(packed))
            return bad();
        const char *block = nullptr;
        if (fo.type == 0) {
            if (packed != unpacked)
                return bad();
            block = in.constData();
        } else {
            // Every block is a deflate stream of its own, so the state is reset first. The reset
            // also forgets the window, which is why the dictionary has to be set after it. The
            // check for two bytes keeps packed - 2 from wrapping around.
            if (packed < 2 || in[0] != 'C' || in[1] != 'K' || inflateReset(&z) != Z_OK)
                return bad();
            // MSZIP carries the last 32 KB of output over from block to block.
            if (!history.isEmpty()
                && inflateSetDictionary(&z, reinterpret_cast<const Bytef *>(history.constData()), uInt(history.size())) != Z_OK)
                return bad();
            z.next_in = reinterpret_cast<Bytef *>(in.data() + 2);
            z.avail_in = packed - 2;
            z.next_out = reinterpret_cast<Bytef *>(out.data());
            z.avail_out = unpacked;
            const int rc = inflate(&z, Z_FINISH);
            // What decides is that the block filled its stated size exactly. Z_OK and Z_BUF_ERROR
            // are accepted because inflate can run out of output space just before it sees the end
            // mark.
            if ((rc != Z_STREAM_END && rc != Z_OK && rc != Z_BUF_ERROR) || z.avail_out != 0)
                return bad();
            block = out.constData();
            // Two blocks of 20000 bytes make 40000, of which the oldest 7232 are dropped to keep
            // 32768.
            history.append(block, int(unpacked));
            if (history.size() > 32768)
                history.remove(0, history.size() - 32768);
        }
        // Cuts the block down to the part inside the entry. For offset 40000 and size 30000, the
        // first block of 32768 gives nothing, the second gives 25536 bytes from its position 7232,
        // and the third gives the last 4464.
        const qint64 from = std::max(position, offset), to = std::min(position + qint64(unpacked), end);
        if (to > from) {
            if (!sink(block + (from - position), qsizetype(to - from)))
                return std::optional<Status>(Status::failure(broken));
            hashed += to - from;
        }
        position += unpacked;
    }
    // Catches a folder whose blocks end before the entry does.
    if (hashed != size)
        return bad();
    return std::optional<Status>(Status::success());
}

// The one entry of that name in a loaded archive, and its size.
Result<std::pair<GCabFile *, qint64>> findEntry(Loaded &loaded, const QString &archivePath, const QString &name)
{
    using Found = Result<std::pair<GCabFile *, qint64>>;
    GCabFile *wanted = nullptr;
    qint64 size = 0;
    GPtrArray *folders = gcab_cabinet_get_folders(loaded.cabinet.get());
    for (guint i = 0; folders && i < folders->len; ++i) {
        GSList *files = gcab_folder_get_files(GCAB_FOLDER(g_ptr_array_index(folders, i)));
        for (GSList *l = files; l; l = l->next) {
            GCabFile *f = GCAB_FILE(l->data);
            if (entryName(f).compare(name, Qt::CaseInsensitive) != 0)
                continue;
            // The whole archive is searched even after a match, so that a second entry of that
            // name is noticed instead of one being picked silently.
            if (wanted) {
                g_slist_free(files);
                return Found::failure(QStringLiteral("Das Archiv \"%1\" enthält die Datei \"%2\" mehrfach.")
                                          .arg(QDir::toNativeSeparators(archivePath), name));
            }
            // Borrowed from the folder, so it stays usable after the list is freed, but only as
            // long as loaded exists.
            wanted = f;
            size = qint64(gcab_file_get_size(f));
        }
        g_slist_free(files);
    }
    if (!wanted)
        return Found::failure(QStringLiteral("Das Archiv \"%1\" enthält keine Datei \"%2\".")
                                  .arg(QDir::toNativeSeparators(archivePath), name));
    return std::make_pair(wanted, size);
}

// The entry unpacked in memory by libgcab (archives the streaming reader does not know).
Result<QByteArray> entryInMemory(Loaded &loaded, const QString &archivePath, GCabFile *wanted, qint64 size)
{
    // Without a target folder libgcab unpacks into memory; only the wanted entry is taken.
    GErrorGuard err;
    // Captures nothing, so that it can serve as a C callback; the wanted file comes in as the user
    // data.
    auto onlyWanted = [](GCabFile *file, gpointer data) -> gboolean { return file == data; };
    if (!gcab_cabinet_extract(loaded.cabinet.get(), nullptr, onlyWanted, nullptr, wanted, nullptr, err.out()))
        return Result<QByteArray>::failure(damaged(archivePath));
    GBytes *bytes = gcab_file_get_bytes(wanted);
    gsize got = 0;
    const auto *data = bytes ? static_cast<const char *>(g_bytes_get_data(bytes, &got)) : nullptr;
    // With no bytes at all got stays 0, which is right only for an empty entry and counts as
    // damage for any other.
    if (qint64(got) != size)
        return Result<QByteArray>::failure(damaged(archivePath));
    // Copies the data, since the GBytes belong to the file in the cabinet.
    return QByteArray(data, qsizetype(got));
}

} // namespace

// Returns the 32 raw bytes of the hash, not hex text. The entry is hashed block by block where
// streamEntry can read the archive; otherwise it is unpacked into memory as a whole.
Result<QByteArray> entrySha256(const QString &archivePath, const QString &name)
{
    Loaded loaded;
    if (Status s = load(archivePath, nullptr, loaded); !s)
        return Result<QByteArray>::failure(s.error());
    const auto found = findEntry(loaded, archivePath, name);
    if (!found)
        return Result<QByteArray>::failure(found.error());
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // Never stops the reading, so a failure from streamEntry can only come from the archive.
    const auto add = [&hash](const char *data, qsizetype size) {
        hash.addData(QByteArrayView(data, size));
        return true;
    };
    // The condition tests whether the reader handled the archive at all; *streamed then tells
    // whether it succeeded.
    if (auto streamed = streamEntry(archivePath, name, damaged(archivePath), add))
        return *streamed ? Result<QByteArray>(hash.result()) : Result<QByteArray>::failure(streamed->error());
    const auto whole = entryInMemory(loaded, archivePath, found->first, found->second);
    if (!whole)
        return whole;
    return QCryptographicHash::hash(whole.value(), QCryptographicHash::Sha256);
}

// A failure means a problem with the archive or the entry. A file that is missing, unreadable or
// different gives a plain false.
Result<bool> entryMatchesFile(const QString &archivePath, const QString &name, const QString &file)
{
    Loaded loaded;
    if (Status s = load(archivePath, nullptr, loaded); !s)
        return Result<bool>::failure(s.error());
    const auto found = findEntry(loaded, archivePath, name);
    if (!found)
        return Result<bool>::failure(found.error());
    QFile original(file);
    // Comparing sizes first saves unpacking, and it also ensures that no extra bytes at the end of
    // the file go unnoticed.
    if (!original.open(QIODevice::ReadOnly) || original.size() != found->second)
        return false;
    QByteArray chunk;
    bool same = true;
    const auto compare = [&](const char *data, qsizetype size) {
        chunk.resize(size);
        // A short read ends the check before memcmp, which therefore compares only bytes that were
        // really read.
        same = original.read(chunk.data(), size) == size && std::memcmp(chunk.constData(), data, size_t(size)) == 0;
        return same;
    };
    if (auto streamed = streamEntry(archivePath, name, damaged(archivePath), compare)) {
        // streamEntry reports a failure also when compare stopped it. If same is false, the
        // contents differ and the answer is false; if it is still true, the archive itself is
        // broken.
        if (!*streamed && same)
            return Result<bool>::failure(streamed->error());
        return same;
    }
    const auto whole = entryInMemory(loaded, archivePath, found->first, found->second);
    if (!whole)
        return Result<bool>::failure(whole.error());
    // The file is still at its start here, because streamEntry returns empty only before it calls
    // compare.
    return compare(whole.value().constData(), whole.value().size());
}

} // namespace vm::cab
