/*
 * Reads and writes zip archives through minizip, with three ways to carry an entry over. An entry
 * can be unpacked and added anew, copied in its packed form by copyRaw, or given a new beginning
 * by copyWithNewHead while most of its packed data is reused. ZipIn lists the entries once on
 * opening, and later calls jump to a recorded position. The reader and the writer each have one
 * current entry, so an entry must be closed before the next one is opened. A part that is too
 * large is remembered, so that failure() can name it instead of giving the caller's general
 * message.
 */
#include "output/xlsx/Zip.h"

#include "output/XlsxPackage.h"

#include <QDateTime>
#include <algorithm>

namespace q::output::xlsx {

namespace {

QString tooLargeText(const QString& part)
{
    return QStringLiteral("工作簿中的“%1”解压后超过%2MB，文件可能已损坏，不能写入这个工作簿")
        .arg(part)
        .arg(kMaxPartBytes >> 20);
}

} // namespace

// Opens an entry that write() fills and end() closes. `large` has to be settled here, before the
// data is seen, because it reserves the 64-bit size fields.
bool ZipOut::begin(const QByteArray& name, bool large, int level)
{
    zip_fileinfo zi{};
    const QDateTime now = QDateTime::currentDateTime();
    zi.tmz_date.tm_year = static_cast<uInt>(now.date().year());
    // minizip counts months from 0, QDate from 1.
    zi.tmz_date.tm_mon = static_cast<uInt>(now.date().month() - 1);
    zi.tmz_date.tm_mday = static_cast<uInt>(now.date().day());
    zi.tmz_date.tm_hour = static_cast<uInt>(now.time().hour());
    zi.tmz_date.tm_min = static_cast<uInt>(now.time().minute());
    zi.tmz_date.tm_sec = static_cast<uInt>(now.time().second());
    return zipOpenNewFileInZip4_64(zf_, name.constData(), &zi, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                   level, 0, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY, nullptr, 0, 0, 0,
                                   large ? 1 : 0) == ZIP_OK;
}

bool ZipOut::write(QByteArrayView data)
{
    qsizetype done = 0;
    while (done < data.size()) {
        // The library takes an unsigned length, so the data goes out in pieces of at most 1 MiB.
        const unsigned n = static_cast<unsigned>(std::min<qsizetype>(data.size() - done, 1 << 20));
        if (zipWriteInFileInZip(zf_, data.constData() + done, n) != ZIP_OK)
            return false;
        done += n;
    }
    return true;
}

bool ZipOut::add(const QByteArray& name, const QByteArray& data)
{
    // From 0xffffffff on a size no longer fits the 32-bit field, where that value marks a 64-bit
    // size.
    if (!begin(name, data.size() >= 0xffffffffLL))
        return false;
    const bool ok = write(data);
    // end() stands first so that the entry is closed even after a failed write.
    return end() && ok;
}

ZipIn::ZipIn(const QString& path) : uf_(unzOpen64(QFile::encodeName(path).constData()))
{
    if (!uf_)
        return;
    int rc = unzGoToFirstFile(uf_);
    QByteArray name(4096, '\0');
    while (rc == UNZ_OK) {
        Entry e;
        // A name that fills the buffer may have been cut off, so it ends the listing like a read
        // error, and ok_ is not set below.
        if (unzGetCurrentFileInfo64(uf_, &e.info, name.data(), static_cast<uLong>(name.size()), nullptr, 0,
                                    nullptr, 0) != UNZ_OK ||
            e.info.size_filename >= static_cast<uLong>(name.size()) || unzGetFilePos64(uf_, &e.pos) != UNZ_OK)
            return;
        e.rawName = QByteArray(name.constData(), static_cast<qsizetype>(e.info.size_filename));
        e.name = QString::fromUtf8(e.rawName);
        // Lookup ignores case. If two names differ only in case, the later entry wins.
        index_[e.name.toLower()] = entries_.size();
        entries_.push_back(std::move(e));
        rc = unzGoToNextFile(uf_);
    }
    // Only a directory read through to its end counts as opened.
    ok_ = (rc == UNZ_END_OF_LIST_OF_FILE);
}

// The sink gets data before the CRC is known, so what it received counts only once this returns
// true. A sink that returns false stops the reading and makes the result false.
bool ZipIn::stream(const Entry& e, const std::function<bool(QByteArrayView)>& sink)
{
    if ((e.info.flag & 1) != 0)
        return false; // encrypted
    unz64_file_pos pos = e.pos;
    if (unzGoToFilePos64(uf_, &pos) != UNZ_OK || unzOpenCurrentFile(uf_) != UNZ_OK)
        return false;
    QByteArray buf(1 << 18, Qt::Uninitialized);
    int n = 0;
    bool ok = true;
    while (ok && (n = unzReadCurrentFile(uf_, buf.data(), static_cast<unsigned>(buf.size()))) > 0)
        ok = sink(QByteArrayView(buf.constData(), n));
    const int rc = unzCloseCurrentFile(uf_); // checks the CRC
    // n is 0 at the entry's end, negative on a read error, and still positive when the sink
    // stopped early.
    return ok && n == 0 && rc == UNZ_OK;
}

// When the limit is exceeded *out is empty; after other failures it may hold the part read so far.
bool ZipIn::read(const Entry& e, QByteArray* out)
{
    out->clear();
    if (e.info.uncompressed_size > static_cast<ZPOS64_T>(kMaxPartBytes)) {
        oversized_ = e.name;
        return false;
    }
    out->reserve(static_cast<qsizetype>(e.info.uncompressed_size));
    bool tooLarge = false;
    const bool ok = stream(e, [&](QByteArrayView chunk) {
        // The size in the directory is only a claim, so the limit is checked again on the bytes
        // that really arrive.
        if (out->size() + chunk.size() > kMaxPartBytes) {
            tooLarge = true;
            return false;
        }
        out->append(chunk);
        return true;
    });
    if (tooLarge) {
        oversized_ = e.name;
        out->clear();
    }
    return ok;
}

QByteArray ZipIn::readHead(const Entry& e, qsizetype limit)
{
    QByteArray out;
    // The result is ignored on purpose: stopping at the limit makes stream() return false. The CRC
    // is therefore not vouched for, and a damaged entry yields what could be read before the
    // damage.
    stream(e, [&](QByteArrayView chunk) {
        out.append(chunk.first(std::min(chunk.size(), limit - out.size())));
        return out.size() < limit;
    });
    return out;
}

QString ZipIn::failure(const QString& failure) const
{
    return oversized_.isEmpty() ? failure : tooLargeText(oversized_);
}

// A null array means the entry is missing or could not be read; an entry that is present but empty
// gives an empty array that is not null.
QByteArray ZipIn::read(const QString& name)
{
    const Entry* e = find(name);
    QByteArray out;
    if (!e || !read(*e, &out))
        return {};
    if (out.isNull())
        out = QByteArray("");
    return out;
}

bool ZipIn::copyRaw(const Entry& e, ZipOut& out, const QByteArray& name)
{
    if ((e.info.flag & 1) != 0)
        return false;
    unz64_file_pos pos = e.pos;
    int method = 0;
    int level = 0;
    // The last argument asks for raw access: the bytes come still packed and go out the same way.
    if (unzGoToFilePos64(uf_, &pos) != UNZ_OK || unzOpenCurrentFile2(uf_, &method, &level, 1) != UNZ_OK)
        return false;
    bool ok = beginRaw(e, out, method, level, name);
    if (ok) {
        QByteArray buf(1 << 16, Qt::Uninitialized);
        int n = 0;
        while (ok && (n = unzReadCurrentFile(uf_, buf.data(), static_cast<unsigned>(buf.size()))) > 0)
            ok = zipWriteInFileInZip(out.handle(), buf.constData(), static_cast<unsigned>(n)) == ZIP_OK;
        ok = ok && n == 0;
        // The writer sees only packed bytes, so the plain size and CRC have to come from the old
        // entry. The close is called even after a failed copy.
        ok = zipCloseFileInZipRaw64(out.handle(), e.info.uncompressed_size, e.info.crc) == ZIP_OK && ok;
    }
    unzCloseCurrentFile(uf_);
    return ok;
}

// Unpacks the entry only as far as needed, packs the edited beginning anew and joins the remaining
// deflate blocks to it. NotPossible is returned before anything is written to `out`, so the caller
// can still take another way; after Failed the output may hold a broken entry.
ZipIn::Splice ZipIn::copyWithNewHead(const Entry& e, ZipOut& out,
                                     const std::function<qsizetype(QByteArrayView)>& headEnd,
                                     const std::function<QByteArray(QByteArrayView)>& edit)
{
    constexpr qsizetype kWindow = 32768; // the furthest a deflate back-reference reaches
    if ((e.info.flag & 1) != 0 || e.info.compressed_size > static_cast<ZPOS64_T>(kMaxPartBytes))
        return Splice::NotPossible;
    unz64_file_pos pos = e.pos;
    int method = 0;
    int level = 0;
    if (unzGoToFilePos64(uf_, &pos) != UNZ_OK || unzOpenCurrentFile2(uf_, &method, &level, 1) != UNZ_OK)
        return Splice::NotPossible;
    QByteArray packed(static_cast<qsizetype>(e.info.compressed_size), Qt::Uninitialized);
    const int read =
        packed.isEmpty() ? 0 : unzReadCurrentFile(uf_, packed.data(), static_cast<unsigned>(packed.size()));
    unzCloseCurrentFile(uf_);
    if (method != Z_DEFLATED || read != packed.size() || packed.isEmpty())
        return Splice::NotPossible;

    // Unpack block by block up to the first boundary past the head and the window after it.
    z_stream in{};
    // Negative window bits mean bare deflate data, which is how zip stores it, without a zlib
    // header.
    if (inflateInit2(&in, -MAX_WBITS) != Z_OK)
        return Splice::NotPossible;
    QByteArray plain;
    qsizetype head = -1;
    bool boundary = false;
    in.next_in = reinterpret_cast<Bytef*>(packed.data());
    in.avail_in = static_cast<uInt>(packed.size());
    for (;;) {
        const qsizetype done = plain.size();
        plain.resize(done + (1 << 16));
        in.next_out = reinterpret_cast<Bytef*>(plain.data() + done);
        in.avail_out = 1 << 16;
        // Z_BLOCK makes inflate stop at block boundaries, the only places where the old stream can
        // be cut.
        const int rc = inflate(&in, Z_BLOCK);
        plain.resize(plain.size() - in.avail_out);
        if (rc != Z_OK && rc != Z_BUF_ERROR)
            break; // the stream's end, or damage: packed anew instead
        // Asked again with all the text unpacked so far until it can tell where the head ends;
        // negative means not yet.
        if (head < 0)
            head = headEnd(plain);
        // After an end-of-block code (128), not in the last block (64).
        if (head >= 0 && plain.size() >= head + kWindow && (in.data_type & 128) && !(in.data_type & 64)) {
            // The remaining blocks may refer back up to kWindow bytes. All of these now lie past
            // the head, so the references stay right even if the edit changes its length. With a
            // head of 500 bytes, no cut is made before 33268 bytes are unpacked.
            boundary = true;
            break;
        }
        if (rc == Z_BUF_ERROR && in.avail_in == 0)
            break;
    }
    // The low three bits of data_type count the bits of the last byte taken that inflate has not
    // used yet.
    const int unusedBits = in.data_type & 7;
    const size_t consumed = in.total_in;
    inflateEnd(&in);
    if (!boundary)
        return Splice::NotPossible;

    // The new beginning, packed and ended on a byte (an empty stored block); then the rest
    // of the old bit stream, moved to start on that byte.
    QByteArray start = edit(QByteArrayView(plain).first(head));
    // The unpacked text between the head and the cut is packed again along with the new head.
    start.append(QByteArrayView(plain).sliced(head));
    QByteArray out8;
    z_stream def{};
    if (deflateInit2(&def, level > 0 ? level : Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8,
                     Z_DEFAULT_STRATEGY) != Z_OK)
        return Splice::NotPossible;
    out8.resize(static_cast<qsizetype>(deflateBound(&def, static_cast<uLong>(start.size())) + 16));
    def.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(start.constData()));
    def.avail_in = static_cast<uInt>(start.size());
    def.next_out = reinterpret_cast<Bytef*>(out8.data());
    def.avail_out = static_cast<uInt>(out8.size());
    // A sync flush leaves the stream open, so the old blocks can follow. Z_FINISH would mark a
    // last block, and readers would stop there.
    const int rc = deflate(&def, Z_SYNC_FLUSH);
    out8.resize(out8.size() - def.avail_out);
    deflateEnd(&def);
    // Output space filled to the end may mean that the flush was not complete.
    if (rc != Z_OK || def.avail_in != 0 || def.avail_out == 0)
        return Splice::NotPossible;
    // The next block starts in the last byte taken, above its `unusedBits` low bits used.
    const qsizetype first = static_cast<qsizetype>(consumed) - (unusedBits > 0 ? 1 : 0);
    // With 3 unused bits, the low 5 bits of the shared byte belong to blocks already unpacked, so
    // the rest moves down by 5.
    const int shift = unusedBits > 0 ? 8 - unusedBits : 0;
    const qsizetype tailBytes = packed.size() - first;
    const qsizetype at = out8.size();
    out8.resize(at + tailBytes);
    const auto* src = reinterpret_cast<const unsigned char*>(packed.constData()) + first;
    auto* dst = reinterpret_cast<unsigned char*>(out8.data()) + at;
    // Deflate fills bytes from the low bit up. With a shift of 5, each new byte takes the upper 3
    // bits of one old byte and the low 5 of the next.
    for (qsizetype i = 0; i < tailBytes; ++i)
        dst[i] = shift == 0 ? src[i]
                            : static_cast<unsigned char>((src[i] >> shift) |
                                                         (i + 1 < tailBytes ? src[i + 1] << (8 - shift) : 0));

    // The check sum of the whole from the old one: that of the unchanged rest is what the
    // old sum leaves once the part unpacked above is taken out of it.
    const ZPOS64_T restSize = e.info.uncompressed_size - static_cast<ZPOS64_T>(plain.size());
    const uLong oldStart =
        crc32(0, reinterpret_cast<const Bytef*>(plain.constData()), static_cast<uInt>(plain.size()));
    // crc32_combine(a, b, n) is crc32_combine(a, 0, n) ^ b, so the same XOR on the old sum gives
    // b, the sum of the rest. The rest itself is not unpacked here; damage in it still shows as a
    // wrong CRC when the new entry is read.
    const uLong rest =
        static_cast<uLong>(e.info.crc) ^ crc32_combine(oldStart, 0, static_cast<z_off_t>(restSize));
    const uLong newStart =
        crc32(0, reinterpret_cast<const Bytef*>(start.constData()), static_cast<uInt>(start.size()));
    const uLong crc = crc32_combine(newStart, rest, static_cast<z_off_t>(restSize));

    // From here on `out` is being written, so a problem is Failed and no longer NotPossible.
    if (!beginRaw(e, out, method, level, {}))
        return Splice::Failed;
    const bool ok = out.write(out8);
    // If 40000 of 100000 bytes were unpacked and the head grew by 20, the new size is 40020 +
    // 60000 = 100020.
    return zipCloseFileInZipRaw64(out.handle(), static_cast<ZPOS64_T>(start.size()) + restSize, crc) ==
                       ZIP_OK &&
                   ok
               ? Splice::Done
               : Splice::Failed;
}

// Opens an entry for data that is already packed, with the date and file attributes of the old
// one. An empty `name` keeps the old name.
bool ZipIn::beginRaw(const Entry& e, ZipOut& out, int method, int level, const QByteArray& name)
{
    zip_fileinfo zi{};
    zi.tmz_date.tm_sec = e.info.tmu_date.tm_sec;
    zi.tmz_date.tm_min = e.info.tmu_date.tm_min;
    zi.tmz_date.tm_hour = e.info.tmu_date.tm_hour;
    zi.tmz_date.tm_mday = e.info.tmu_date.tm_mday;
    zi.tmz_date.tm_mon = e.info.tmu_date.tm_mon;
    zi.tmz_date.tm_year = e.info.tmu_date.tm_year;
    // minizip uses this packed date when it is not 0 and the separate fields above otherwise.
    zi.dosDate = e.info.dosDate;
    zi.internal_fa = e.info.internal_fa;
    zi.external_fa = e.info.external_fa;
    const int zip64 = (e.info.uncompressed_size >= 0xffffffffULL || e.info.compressed_size >= 0xffffffffULL);
    const QByteArray& entryName = name.isEmpty() ? e.rawName : name;
    // An old name keeps its bytes, so it also keeps its own UTF-8 flag; a new name is always
    // flagged and must be passed as UTF-8.
    const uLong utf8Flag = name.isEmpty() ? (e.info.flag & 0x800) : 0x800;
    return zipOpenNewFileInZip4_64(out.handle(), entryName.constData(), &zi, nullptr, 0, nullptr, 0, nullptr,
                                   method, level, 1, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY, nullptr, 0, 0,
                                   utf8Flag, zip64) == ZIP_OK;
}

} // namespace q::output::xlsx
