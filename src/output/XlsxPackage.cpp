#include "output/XlsxPackage.h"

#include "output/FormulaRefs.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QUrl>
#include <QXmlStreamReader>
#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <unzip.h>
#include <zip.h>

namespace q::xlsx {

QString notWorkbookText()
{
    return QStringLiteral("文件不是有效的Excel工作簿（.xlsx）");
}

namespace {

const QString kMainNs = QStringLiteral("http://schemas.openxmlformats.org/spreadsheetml/2006/main");
const QString kRelNs = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
const QString kRelType = kRelNs + QStringLiteral("/");
const QString kWorksheetType = kRelType + QStringLiteral("worksheet");
const QString kStylesType = kRelType + QStringLiteral("styles");
const QString kSharedStringsType = kRelType + QStringLiteral("sharedStrings");
const QString kCalcChainType = kRelType + QStringLiteral("calcChain");
const QString kOfficeDocumentType = kRelType + QStringLiteral("officeDocument");
const QString kWorksheetContent =
    QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml");
const QString kStylesContent =
    QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml");
const QString kContentTypesPart = QStringLiteral("[Content_Types].xml");

QString readFailedText()
{
    return QStringLiteral("读取工作簿失败");
}
QString writeFailedText()
{
    return QStringLiteral("写入工作簿失败");
}
QString tooLargeText(const QString& part)
{
    return QStringLiteral("工作簿中的“%1”解压后超过%2MB，文件可能已损坏，不能写入这个工作簿")
        .arg(part)
        .arg(kMaxPartBytes >> 20);
}

QString escapeXml(const QString& s)
{
    QString out;
    out.reserve(s.size() + 8);
    for (QChar c : s) {
        switch (c.unicode()) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '"':
            out += QLatin1String("&quot;");
            break;
        case '\t':
            out += QLatin1String("&#9;");
            break;
        case '\n':
            out += QLatin1String("&#10;");
            break;
        case '\r':
            out += QLatin1String("&#13;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

// ---------------------------------------------------------------- zip

class ZipOut
{
public:
    explicit ZipOut(const QString& path)
        : zf_(zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE))
    {
    }
    ~ZipOut()
    {
        if (zf_)
            zipClose(zf_, nullptr);
    }
    ZipOut(const ZipOut&) = delete;
    ZipOut& operator=(const ZipOut&) = delete;

    bool ok() const { return zf_ != nullptr; }
    zipFile handle() const { return zf_; }

    // Starts an entry; write() its content, then end().
    bool begin(const QByteArray& name, bool large, int level = Z_DEFAULT_COMPRESSION)
    {
        zip_fileinfo zi{};
        const QDateTime now = QDateTime::currentDateTime();
        zi.tmz_date.tm_year = static_cast<uInt>(now.date().year());
        zi.tmz_date.tm_mon = static_cast<uInt>(now.date().month() - 1);
        zi.tmz_date.tm_mday = static_cast<uInt>(now.date().day());
        zi.tmz_date.tm_hour = static_cast<uInt>(now.time().hour());
        zi.tmz_date.tm_min = static_cast<uInt>(now.time().minute());
        zi.tmz_date.tm_sec = static_cast<uInt>(now.time().second());
        return zipOpenNewFileInZip4_64(zf_, name.constData(), &zi, nullptr, 0, nullptr, 0, nullptr,
                                       Z_DEFLATED, level, 0, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY, nullptr, 0, 0,
                                       0, large ? 1 : 0) == ZIP_OK;
    }
    bool write(QByteArrayView data)
    {
        qsizetype done = 0;
        while (done < data.size()) {
            const unsigned n = static_cast<unsigned>(std::min<qsizetype>(data.size() - done, 1 << 20));
            if (zipWriteInFileInZip(zf_, data.constData() + done, n) != ZIP_OK)
                return false;
            done += n;
        }
        return true;
    }
    bool end() { return zipCloseFileInZip(zf_) == ZIP_OK; }

    bool add(const QByteArray& name, const QByteArray& data)
    {
        if (!begin(name, data.size() >= 0xffffffffLL))
            return false;
        const bool ok = write(data);
        return end() && ok;
    }

    bool close()
    {
        const int rc = zipClose(zf_, nullptr);
        zf_ = nullptr;
        return rc == ZIP_OK;
    }

private:
    zipFile zf_;
};

class ZipIn
{
public:
    struct Entry
    {
        QString name;
        QByteArray rawName;
        unz64_file_pos pos{};
        unz_file_info64 info{};
    };

    explicit ZipIn(const QString& path) : uf_(unzOpen64(QFile::encodeName(path).constData()))
    {
        if (!uf_)
            return;
        int rc = unzGoToFirstFile(uf_);
        QByteArray name(4096, '\0');
        while (rc == UNZ_OK) {
            Entry e;
            if (unzGetCurrentFileInfo64(uf_, &e.info, name.data(), static_cast<uLong>(name.size()), nullptr,
                                        0, nullptr, 0) != UNZ_OK ||
                e.info.size_filename >= static_cast<uLong>(name.size()) ||
                unzGetFilePos64(uf_, &e.pos) != UNZ_OK)
                return;
            e.rawName = QByteArray(name.constData(), static_cast<qsizetype>(e.info.size_filename));
            e.name = QString::fromUtf8(e.rawName);
            index_[e.name.toLower()] = entries_.size();
            entries_.push_back(std::move(e));
            rc = unzGoToNextFile(uf_);
        }
        ok_ = (rc == UNZ_END_OF_LIST_OF_FILE);
    }
    ~ZipIn()
    {
        if (uf_)
            unzClose(uf_);
    }
    ZipIn(const ZipIn&) = delete;
    ZipIn& operator=(const ZipIn&) = delete;

    bool ok() const { return uf_ && ok_; }
    const std::vector<Entry>& entries() const { return entries_; }

    const Entry* find(const QString& name) const
    {
        auto it = index_.find(name.toLower());
        return it == index_.end() ? nullptr : &entries_[it->second];
    }
    bool has(const QString& name) const { return find(name) != nullptr; }

    // Passes the uncompressed content to `sink` a chunk at a time; false on a damaged entry or
    // when the sink says so.
    bool stream(const Entry& e, const std::function<bool(QByteArrayView)>& sink)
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
        return ok && n == 0 && rc == UNZ_OK;
    }

    // The whole content, at most kMaxPartBytes of it: a larger part (by its declared size or by
    // what it unpacks to, whichever shows first) fails and is named by oversized().
    bool read(const Entry& e, QByteArray* out)
    {
        out->clear();
        if (e.info.uncompressed_size > static_cast<ZPOS64_T>(kMaxPartBytes)) {
            oversized_ = e.name;
            return false;
        }
        out->reserve(static_cast<qsizetype>(e.info.uncompressed_size));
        bool tooLarge = false;
        const bool ok = stream(e, [&](QByteArrayView chunk) {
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

    // The first bytes of the content, up to `limit` (fewer when the part is shorter).
    QByteArray readHead(const Entry& e, qsizetype limit)
    {
        QByteArray out;
        stream(e, [&](QByteArrayView chunk) {
            out.append(chunk.first(std::min(chunk.size(), limit - out.size())));
            return out.size() < limit;
        });
        return out;
    }

    // The part that was too large to read, if one was.
    const QString& oversized() const { return oversized_; }
    // `failure`, or the refusal of a part too large to read when that is why reading failed.
    QString failure(const QString& failure) const
    {
        return oversized_.isEmpty() ? failure : tooLargeText(oversized_);
    }

    QByteArray read(const QString& name)
    {
        const Entry* e = find(name);
        QByteArray out;
        if (!e || !read(*e, &out))
            return {};
        if (out.isNull())
            out = QByteArray("");
        return out;
    }

    // Copies the entry's compressed bytes unchanged, under its own name or under `name`.
    bool copyRaw(const Entry& e, ZipOut& out, const QByteArray& name = {})
    {
        if ((e.info.flag & 1) != 0)
            return false;
        unz64_file_pos pos = e.pos;
        int method = 0;
        int level = 0;
        if (unzGoToFilePos64(uf_, &pos) != UNZ_OK || unzOpenCurrentFile2(uf_, &method, &level, 1) != UNZ_OK)
            return false;
        bool ok = beginRaw(e, out, method, level, name);
        if (ok) {
            QByteArray buf(1 << 16, Qt::Uninitialized);
            int n = 0;
            while (ok && (n = unzReadCurrentFile(uf_, buf.data(), static_cast<unsigned>(buf.size()))) > 0)
                ok = zipWriteInFileInZip(out.handle(), buf.constData(), static_cast<unsigned>(n)) == ZIP_OK;
            ok = ok && n == 0;
            ok = zipCloseFileInZipRaw64(out.handle(), e.info.uncompressed_size, e.info.crc) == ZIP_OK && ok;
        }
        unzCloseCurrentFile(uf_);
        return ok;
    }

    enum class Splice { Done, NotPossible, Failed };
    // Copies a deflated entry with its head changed by `edit` (`headEnd` tells where the head of
    // the content read so far ends, or -1 while it cannot tell yet) and the rest left as it is,
    // still compressed: only the deflate blocks that hold the head and the 32 KB after it are
    // packed anew; the blocks after them reach back no further than those 32 KB, which stay the
    // same, so their bits follow unchanged. NotPossible (nothing written) when the entry does not
    // allow it: not deflated, or too small to hold a block boundary past the head.
    Splice copyWithNewHead(const Entry& e, ZipOut& out,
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
        const int read = packed.isEmpty()
                             ? 0
                             : unzReadCurrentFile(uf_, packed.data(), static_cast<unsigned>(packed.size()));
        unzCloseCurrentFile(uf_);
        if (method != Z_DEFLATED || read != packed.size() || packed.isEmpty())
            return Splice::NotPossible;

        // Unpack block by block up to the first boundary past the head and the window after it.
        z_stream in{};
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
            const int rc = inflate(&in, Z_BLOCK);
            plain.resize(plain.size() - in.avail_out);
            if (rc != Z_OK && rc != Z_BUF_ERROR)
                break; // the stream's end, or damage: packed anew instead
            if (head < 0)
                head = headEnd(plain);
            // After an end-of-block code (128), not in the last block (64).
            if (head >= 0 && plain.size() >= head + kWindow && (in.data_type & 128) && !(in.data_type & 64)) {
                boundary = true;
                break;
            }
            if (rc == Z_BUF_ERROR && in.avail_in == 0)
                break;
        }
        const int unusedBits = in.data_type & 7;
        const size_t consumed = in.total_in;
        inflateEnd(&in);
        if (!boundary)
            return Splice::NotPossible;

        // The new beginning, packed and ended on a byte (an empty stored block); then the rest
        // of the old bit stream, moved to start on that byte.
        QByteArray start = edit(QByteArrayView(plain).first(head));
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
        const int rc = deflate(&def, Z_SYNC_FLUSH);
        out8.resize(out8.size() - def.avail_out);
        deflateEnd(&def);
        if (rc != Z_OK || def.avail_in != 0 || def.avail_out == 0)
            return Splice::NotPossible;
        // The next block starts in the last byte taken, above its `unusedBits` low bits used.
        const qsizetype first = static_cast<qsizetype>(consumed) - (unusedBits > 0 ? 1 : 0);
        const int shift = unusedBits > 0 ? 8 - unusedBits : 0;
        const qsizetype tailBytes = packed.size() - first;
        const qsizetype at = out8.size();
        out8.resize(at + tailBytes);
        const auto* src = reinterpret_cast<const unsigned char*>(packed.constData()) + first;
        auto* dst = reinterpret_cast<unsigned char*>(out8.data()) + at;
        for (qsizetype i = 0; i < tailBytes; ++i)
            dst[i] = shift == 0
                         ? src[i]
                         : static_cast<unsigned char>((src[i] >> shift) |
                                                      (i + 1 < tailBytes ? src[i + 1] << (8 - shift) : 0));

        // The check sum of the whole from the old one: that of the unchanged rest is what the
        // old sum leaves once the part unpacked above is taken out of it.
        const ZPOS64_T restSize = e.info.uncompressed_size - static_cast<ZPOS64_T>(plain.size());
        const uLong oldStart =
            crc32(0, reinterpret_cast<const Bytef*>(plain.constData()), static_cast<uInt>(plain.size()));
        const uLong rest =
            static_cast<uLong>(e.info.crc) ^ crc32_combine(oldStart, 0, static_cast<z_off_t>(restSize));
        const uLong newStart =
            crc32(0, reinterpret_cast<const Bytef*>(start.constData()), static_cast<uInt>(start.size()));
        const uLong crc = crc32_combine(newStart, rest, static_cast<z_off_t>(restSize));

        if (!beginRaw(e, out, method, level, {}))
            return Splice::Failed;
        const bool ok = out.write(out8);
        return zipCloseFileInZipRaw64(out.handle(), static_cast<ZPOS64_T>(start.size()) + restSize, crc) ==
                           ZIP_OK &&
                       ok
                   ? Splice::Done
                   : Splice::Failed;
    }

private:
    // Starts an entry in `out` that takes compressed bytes as they are, with the dates and
    // attributes of `e`, under its own name or under `name`.
    bool beginRaw(const Entry& e, ZipOut& out, int method, int level, const QByteArray& name)
    {
        zip_fileinfo zi{};
        zi.tmz_date.tm_sec = e.info.tmu_date.tm_sec;
        zi.tmz_date.tm_min = e.info.tmu_date.tm_min;
        zi.tmz_date.tm_hour = e.info.tmu_date.tm_hour;
        zi.tmz_date.tm_mday = e.info.tmu_date.tm_mday;
        zi.tmz_date.tm_mon = e.info.tmu_date.tm_mon;
        zi.tmz_date.tm_year = e.info.tmu_date.tm_year;
        zi.dosDate = e.info.dosDate;
        zi.internal_fa = e.info.internal_fa;
        zi.external_fa = e.info.external_fa;
        const int zip64 =
            (e.info.uncompressed_size >= 0xffffffffULL || e.info.compressed_size >= 0xffffffffULL);
        const QByteArray& entryName = name.isEmpty() ? e.rawName : name;
        const uLong utf8Flag = name.isEmpty() ? (e.info.flag & 0x800) : 0x800;
        return zipOpenNewFileInZip4_64(out.handle(), entryName.constData(), &zi, nullptr, 0, nullptr, 0,
                                       nullptr, method, level, 1, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY, nullptr,
                                       0, 0, utf8Flag, zip64) == ZIP_OK;
    }

    unzFile uf_;
    bool ok_ = false;
    QString oversized_;
    std::vector<Entry> entries_;
    std::map<QString, size_t> index_;
};

// ---------------------------------------------------------------- XML parts edited in place

// A part's text with the position of every element, so that edits touch only what they
// change and leave the rest of the text as it was.
struct XmlDoc
{
    struct El
    {
        QString qname, local, ns;
        QXmlStreamAttributes attrs;
        QXmlStreamNamespaceDeclarations nsDecls;
        qsizetype startBegin = 0, startEnd = 0, endBegin = 0, endEnd = 0;
        bool selfClosing = false;
        int parent = -1;
        std::vector<int> kids;
    };

    QString text;
    std::vector<El> els; // els[0] is the root

    bool parse(const QByteArray& bytes)
    {
        text = QString::fromUtf8(bytes);
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        els.clear();
        QXmlStreamReader r(text);
        std::vector<int> stack;
        while (!r.atEnd()) {
            const auto t = r.readNext();
            if (t == QXmlStreamReader::StartElement) {
                El e;
                e.qname = r.qualifiedName().toString();
                e.local = r.name().toString();
                e.ns = r.namespaceUri().toString();
                e.attrs = r.attributes();
                e.nsDecls = r.namespaceDeclarations();
                e.startEnd = r.characterOffset();
                e.startBegin = text.lastIndexOf(QLatin1Char('<'), e.startEnd - 1);
                e.parent = stack.empty() ? -1 : stack.back();
                const int idx = static_cast<int>(els.size());
                if (e.parent >= 0)
                    els[e.parent].kids.push_back(idx);
                els.push_back(std::move(e));
                stack.push_back(idx);
            } else if (t == QXmlStreamReader::EndElement) {
                El& e = els[stack.back()];
                stack.pop_back();
                const qsizetype end = r.characterOffset();
                if (end == e.startEnd) {
                    e.selfClosing = true;
                    e.endBegin = e.endEnd = end;
                } else {
                    e.endEnd = end;
                    e.endBegin = text.lastIndexOf(QLatin1Char('<'), end - 1);
                }
            }
        }
        return !r.hasError() && !els.empty();
    }

    std::vector<int> children(int parent, QStringView local) const
    {
        std::vector<int> out;
        for (int k : els[parent].kids)
            if (els[k].local == local)
                out.push_back(k);
        return out;
    }
    int child(int parent, QStringView local) const
    {
        for (int k : els[parent].kids)
            if (els[k].local == local)
                return k;
        return -1;
    }
    QString attr(int el, const QString& name) const
    {
        return els[el].attrs.value(QString(), name).toString();
    }
    QString raw(int el) const { return text.mid(els[el].startBegin, els[el].endEnd - els[el].startBegin); }
    QString inner(int el) const
    {
        const El& e = els[el];
        return e.selfClosing ? QString() : text.mid(e.startEnd, e.endBegin - e.startEnd);
    }
    // "p:" when the element's name has the prefix p, else empty.
    QString prefixOf(int el) const
    {
        const qsizetype colon = els[el].qname.indexOf(QLatin1Char(':'));
        return colon < 0 ? QString() : els[el].qname.left(colon + 1);
    }
    // The prefix bound to ns by the root, or a null string.
    QString rootPrefixFor(const QString& ns) const
    {
        for (const auto& d : els[0].nsDecls)
            if (d.namespaceUri() == ns && !d.prefix().isEmpty())
                return d.prefix().toString();
        return {};
    }
};

class XmlEdits
{
public:
    explicit XmlEdits(const XmlDoc& doc) : doc_(doc) {}

    bool empty() const { return list_.empty(); }

    void appendChildren(int el, const QString& xml)
    {
        const auto& e = doc_.els[el];
        if (e.selfClosing) {
            const qsizetype slash = doc_.text.lastIndexOf(QLatin1Char('/'), e.startEnd - 1);
            add(slash, e.startEnd - slash,
                QStringLiteral(">") + xml + QStringLiteral("</") + e.qname + QLatin1Char('>'));
        } else {
            add(e.endBegin, 0, xml);
        }
    }
    void insertBefore(int el, const QString& xml) { add(doc_.els[el].startBegin, 0, xml); }
    void remove(int el)
    {
        const auto& e = doc_.els[el];
        add(e.startBegin, e.endEnd - e.startBegin, QString());
    }
    void setAttr(int el, const QString& name, const QString& value)
    {
        const auto& e = doc_.els[el];
        if (const auto m = findAttr(el, name); m.hasMatch()) {
            add(e.startBegin + m.capturedStart(2) + 1, m.capturedLength(2) - 2, escapeXml(value));
            return;
        }
        add(e.startBegin + 1 + e.qname.size(), 0,
            QLatin1Char(' ') + name + QStringLiteral("=\"") + escapeXml(value) + QLatin1Char('"'));
    }
    void removeAttr(int el, const QString& name)
    {
        if (const auto m = findAttr(el, name); m.hasMatch())
            add(doc_.els[el].startBegin + m.capturedStart(0), m.capturedLength(0), QString());
    }

    QString apply() const
    {
        auto sorted = list_;
        std::sort(sorted.begin(), sorted.end(), [](const Edit& a, const Edit& b) {
            return a.pos != b.pos ? a.pos > b.pos : a.seq > b.seq;
        });
        QString out = doc_.text;
        for (const auto& ed : sorted)
            out.replace(ed.pos, ed.len, ed.text);
        return out;
    }
    QByteArray applyUtf8() const { return apply().toUtf8(); }

private:
    struct Edit
    {
        qsizetype pos, len;
        QString text;
        int seq;
    };
    // The attribute in the element's start tag: whole match from the blank before it, name (1)
    // and quoted value (2), offsets from the tag's start.
    QRegularExpressionMatch findAttr(int el, const QString& name) const
    {
        const auto& e = doc_.els[el];
        const QString tag = doc_.text.mid(e.startBegin, e.startEnd - e.startBegin);
        static const QRegularExpression any(QStringLiteral(R"(\s([\w:.-]+)\s*=\s*("[^"]*"|'[^']*'))"));
        auto it = any.globalMatch(tag);
        while (it.hasNext()) {
            const auto m = it.next();
            if (m.captured(1) == name)
                return m;
        }
        return {};
    }
    void add(qsizetype pos, qsizetype len, const QString& text)
    {
        list_.push_back({pos, len, text, static_cast<int>(list_.size())});
    }
    const XmlDoc& doc_;
    std::vector<Edit> list_;
};

// ---------------------------------------------------------------- package structure

QString dirOf(const QString& part)
{
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : part.left(slash);
}

QString resolveTarget(const QString& fromPart, const QString& target0)
{
    const QString target = QUrl::fromPercentEncoding(target0.toUtf8());
    if (target.startsWith(QLatin1Char('/')))
        return target.mid(1);
    QStringList parts = dirOf(fromPart).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& p : target.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (p == QLatin1String(".."))
            parts.isEmpty() ? void() : parts.removeLast();
        else if (p != QLatin1String("."))
            parts << p;
    }
    return parts.join(QLatin1Char('/'));
}

QString relsPartOf(const QString& part)
{
    const QString dir = dirOf(part);
    const QString file = part.mid(dir.isEmpty() ? 0 : dir.size() + 1);
    return (dir.isEmpty() ? QString() : dir + QLatin1Char('/')) + QStringLiteral("_rels/") + file +
           QStringLiteral(".rels");
}

struct Rel
{
    QString id, type, target, part;
    bool external = false;
    int el = -1;
};

std::vector<Rel> readRels(const XmlDoc& doc, const QString& fromPart)
{
    std::vector<Rel> out;
    for (int k : doc.children(0, u"Relationship")) {
        Rel r;
        r.id = doc.attr(k, QStringLiteral("Id"));
        r.type = doc.attr(k, QStringLiteral("Type"));
        r.target = doc.attr(k, QStringLiteral("Target"));
        r.external = doc.attr(k, QStringLiteral("TargetMode"))
                         .compare(QLatin1String("External"), Qt::CaseInsensitive) == 0;
        r.part = r.external ? QString() : resolveTarget(fromPart, r.target);
        r.el = k;
        out.push_back(r);
    }
    return out;
}

struct Workbook
{
    QString part, relsPart;
    XmlDoc wb, rels, types;
    std::vector<Rel> relList;
    std::vector<SheetInfo> sheetList;
    std::vector<int> sheetEls;
    int sheetsEl = -1;

    const Rel* relOfType(const QString& type) const
    {
        for (const auto& r : relList)
            if (r.type == type && !r.external)
                return &r;
        return nullptr;
    }
};

// Reads the structure of a workbook package; an empty text when it is one this program can write into.
QString loadWorkbook(ZipIn& zip, Workbook* w)
{
    if (!zip.ok() || !zip.has(kContentTypesPart))
        return zip.failure(notWorkbookText());
    if (!w->types.parse(zip.read(kContentTypesPart)) || w->types.els[0].local != QLatin1String("Types"))
        return zip.failure(notWorkbookText());
    XmlDoc root;
    if (zip.has(QStringLiteral("_rels/.rels")) && root.parse(zip.read(QStringLiteral("_rels/.rels")))) {
        for (const Rel& r : readRels(root, QString()))
            if (r.type == kOfficeDocumentType && !r.external && zip.has(r.part))
                w->part = zip.find(r.part)->name;
    }
    if (w->part.isEmpty())
        return zip.failure(notWorkbookText());
    if (!w->wb.parse(zip.read(w->part)) || w->wb.els[0].local != QLatin1String("workbook"))
        return zip.failure(notWorkbookText());
    if (w->wb.els[0].ns != kMainNs)
        return QStringLiteral("不支持这种格式的Excel工作簿");
    w->relsPart = relsPartOf(w->part);
    if (zip.has(w->relsPart)) {
        w->relsPart = zip.find(w->relsPart)->name;
        if (!w->rels.parse(zip.read(w->relsPart)) || w->rels.els[0].local != QLatin1String("Relationships"))
            return zip.failure(notWorkbookText());
        w->relList = readRels(w->rels, w->part);
    } else {
        return zip.failure(notWorkbookText());
    }
    w->sheetsEl = w->wb.child(0, u"sheets");
    if (w->sheetsEl < 0)
        return zip.failure(notWorkbookText());
    for (int k : w->wb.children(w->sheetsEl, u"sheet")) {
        SheetInfo s;
        s.name = w->wb.attr(k, QStringLiteral("name"));
        s.sheetId = w->wb.attr(k, QStringLiteral("sheetId")).toInt();
        s.relId = w->wb.els[k].attrs.value(kRelNs, QStringLiteral("id")).toString();
        for (const Rel& r : w->relList) {
            if (r.id == s.relId) {
                const auto* e = zip.find(r.part);
                s.part = e ? e->name : r.part;
                s.worksheet = (r.type == kWorksheetType);
            }
        }
        w->sheetList.push_back(s);
        w->sheetEls.push_back(k);
    }
    return {};
}

// ---------------------------------------------------------------- results that read a replaced sheet

// One formula cell as a sheet streams through.
struct FormulaCell
{
    QString ref;          // its cell name; empty when the cell does not say
    QString formula;      // its formula; for a cell sharing one, the shared formula as first written
    bool sharing = false; // a cell that shares the formula of a cell before it
};

// Walks the cells of a worksheet part as it streams through and leaves out the cached result
// (the v element) of every formula cell for which `drop` says so; every other byte passes on as
// it came. `drop` is asked about every formula cell, in the order of the part.
class ResultDropper
{
public:
    explicit ResultDropper(std::function<bool(const FormulaCell&)> drop) : drop_(std::move(drop)) {}

    void feed(QByteArrayView chunk, QByteArray* out)
    {
        buf_.append(chunk);
        qsizetype pos = 0; // what lies before has been passed on
        // Most sheets hold no formula at all: without the start of one in the buffer, what lies
        // before its last cell passes on as it is, without taking the cells apart. The last
        // cell, or a tag the chunk cut off, waits for the next chunk.
        if (!mayHoldFormula()) {
            pos = lastCellStart();
            out->append(QByteArrayView(buf_).first(pos));
            buf_.remove(0, pos);
            return;
        }
        for (;;) {
            QByteArray qname;
            qsizetype keep = 0;
            const qsizetype start = nextCell(pos, &qname, &keep);
            if (start < 0) {
                out->append(QByteArrayView(buf_).sliced(pos, keep - pos));
                pos = keep;
                break;
            }
            out->append(QByteArrayView(buf_).sliced(pos, start - pos));
            pos = start;
            const qsizetype end = cellEnd(start, qname);
            if (end < 0)
                break; // the rest of the cell comes with the next chunk
            passCell(QByteArrayView(buf_).sliced(start, end - start), qname.chopped(1), out);
            pos = end;
        }
        buf_.remove(0, pos);
    }
    void finish(QByteArray* out)
    {
        out->append(buf_);
        buf_.clear();
    }

private:
    static bool endsName(char c) { return c == '>' || c == '/' || QChar::isSpace(static_cast<uchar>(c)); }

    // Whether a formula element ("<f" or "<p:f") may start in the buffer: false only when none
    // does. A text that reads like one merely takes the cell-by-cell road.
    bool mayHoldFormula() const
    {
        for (const char* mark : {"<f", ":f"})
            for (qsizetype at = buf_.indexOf(mark); at >= 0; at = buf_.indexOf(mark, at + 2))
                if (at + 2 >= buf_.size() || endsName(buf_[at + 2]))
                    return true;
        return false;
    }

    // Where the buffer's last cell start tag begins; else where a tag cut off by its end
    // begins; else its end.
    qsizetype lastCellStart() const
    {
        qsizetype cut = buf_.size();
        for (qsizetype lt = buf_.lastIndexOf('<'); lt >= 0;
             lt = lt > 0 ? buf_.lastIndexOf('<', lt - 1) : -1) {
            qsizetype j = lt + 1;
            while (j < buf_.size() && !endsName(buf_[j]))
                ++j;
            if (j == buf_.size()) {
                cut = lt;
                continue;
            }
            const QByteArrayView name = QByteArrayView(buf_).sliced(lt + 1, j - lt - 1);
            if (name == "c" || (name.endsWith(":c") && QChar::isLetter(name[0])))
                return lt;
        }
        return cut;
    }

    // The next start tag of a cell ("<c" or "<p:c") from `from` on, its qualified name in
    // *qname; -1 when there is none, with *keep where a tag cut off by the chunk's end begins
    // (the buffer's end when none is).
    qsizetype nextCell(qsizetype from, QByteArray* qname, qsizetype* keep) const
    {
        for (qsizetype lt = buf_.indexOf('<', from); lt >= 0; lt = buf_.indexOf('<', lt + 1)) {
            qsizetype j = lt + 1;
            while (j < buf_.size() && !endsName(buf_[j]))
                ++j;
            if (j == buf_.size()) {
                *keep = lt;
                return -1;
            }
            const QByteArrayView name = QByteArrayView(buf_).sliced(lt + 1, j - lt - 1);
            if (name == "c" || (name.endsWith(":c") && QChar::isLetter(name[0]))) {
                *qname = name.toByteArray();
                return lt;
            }
        }
        *keep = buf_.size();
        return -1;
    }

    // The end of the cell beginning at `start`, just after its end tag; -1 when it is not in
    // the buffer yet.
    qsizetype cellEnd(qsizetype start, const QByteArray& qname) const
    {
        const qsizetype gt = buf_.indexOf('>', start);
        if (gt < 0)
            return -1;
        if (buf_[gt - 1] == '/')
            return gt + 1;
        const QByteArray close = "</" + qname + ">";
        const qsizetype at = buf_.indexOf(close, gt);
        return at < 0 ? -1 : at + close.size();
    }

    struct Element
    {
        qsizetype begin = -1, end = -1, textBegin = -1, textEnd = -1;
        QByteArrayView startTag;
    };
    // The first element `name` (qualified) in the cell.
    static Element element(QByteArrayView cell, const QByteArray& name)
    {
        const QByteArray open = "<" + name;
        for (qsizetype at = cell.indexOf(open); at >= 0; at = cell.indexOf(open, at + 1)) {
            const qsizetype after = at + open.size();
            if (after >= cell.size() || !endsName(cell[after]))
                continue;
            const qsizetype gt = cell.indexOf('>', after);
            if (gt < 0)
                return {};
            Element e;
            e.begin = at;
            e.startTag = cell.sliced(at, gt + 1 - at);
            if (cell[gt - 1] == '/') {
                e.textBegin = e.textEnd = e.end = gt + 1;
                return e;
            }
            const QByteArray close = "</" + name + ">";
            const qsizetype c = cell.indexOf(close, gt);
            if (c < 0)
                return {};
            e.textBegin = gt + 1;
            e.textEnd = c;
            e.end = c + close.size();
            return e;
        }
        return {};
    }
    static QString attribute(QByteArrayView tag, QByteArrayView name)
    {
        for (qsizetype at = tag.indexOf(name); at > 0; at = tag.indexOf(name, at + 1)) {
            if (!QChar::isSpace(static_cast<uchar>(tag[at - 1])))
                continue;
            qsizetype i = at + name.size();
            while (i < tag.size() && QChar::isSpace(static_cast<uchar>(tag[i])))
                ++i;
            if (i >= tag.size() || tag[i] != '=')
                continue;
            ++i;
            while (i < tag.size() && QChar::isSpace(static_cast<uchar>(tag[i])))
                ++i;
            if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\''))
                continue;
            const qsizetype close = tag.indexOf(tag[i], i + 1);
            return close < 0 ? QString() : xmlText(QString::fromUtf8(tag.sliced(i + 1, close - i - 1)));
        }
        return {};
    }

    void passCell(QByteArrayView cell, const QByteArray& prefix, QByteArray* out)
    {
        const Element f = element(cell, prefix + "f");
        if (f.begin < 0) {
            out->append(cell);
            return;
        }
        FormulaCell c;
        c.ref = attribute(cell.first(cell.indexOf('>') + 1), "r");
        c.formula = xmlText(QString::fromUtf8(cell.sliced(f.textBegin, f.textEnd - f.textBegin)));
        if (attribute(f.startTag, "t") == QLatin1String("shared")) {
            const QString si = attribute(f.startTag, "si");
            if (c.formula.isEmpty()) {
                c.formula = shared_[si];
                c.sharing = true;
            } else {
                shared_[si] = c.formula;
            }
        }
        const Element v = element(cell, prefix + "v");
        if (drop_(c) && v.begin >= 0) {
            out->append(cell.first(v.begin));
            out->append(cell.sliced(v.end));
        } else {
            out->append(cell);
        }
    }

    QByteArray buf_;
    std::function<bool(const FormulaCell&)> drop_;
    std::map<QString, QString> shared_; // shared formula index -> formula
};

// Which results of formulas may be out of date once a sheet is replaced: those that read the
// replaced sheet, a defined name that does, another sheet holding such a result, or a cell of
// their own sheet that holds one. Sheets are met one cell at a time (stale()); rounds over all
// sheets go on until a round finds nothing new.
class StaleResults
{
public:
    StaleResults(const Workbook& w, int replaced) : replaced_(replaced)
    {
        for (const SheetInfo& s : w.sheetList)
            sheetNames_ << s.name.toLower();
        cells_.resize(w.sheetList.size());
        changed_.assign(w.sheetList.size(), false);
        changed_[static_cast<size_t>(replaced)] = true;
        if (const int dn = w.wb.child(0, u"definedNames"); dn >= 0)
            for (int k : w.wb.children(dn, u"definedName"))
                names_.push_back(
                    {w.wb.attr(k, QStringLiteral("name")).toLower(), formulaRefs(xmlText(w.wb.inner(k)))});
        settleNames();
    }

    // Whether the result of a formula cell of sheet `sheet` may be out of date; one that is
    // counts as changed for every formula that reads it.
    bool stale(int sheet, const FormulaCell& c)
    {
        auto& mine = cells_[static_cast<size_t>(sheet)];
        int col = 0, row = 0;
        const bool placed = cellAddress(c.ref, &col, &row);
        if (placed && mine.count({col, row}))
            return true;
        const FormulaRefs& r = refs(c.formula);
        bool s = readsChanged(r);
        if (!s && !mine.empty())
            // A shared formula shifts its references from cell to cell: any one may meet.
            s = c.sharing ? !r.local.empty()
                          : std::any_of(r.local.begin(), r.local.end(),
                                        [&](const CellBlock& b) { return meets(mine, b); });
        if (!s)
            return false;
        if (!changed_[static_cast<size_t>(sheet)])
            grew_ = changed_[static_cast<size_t>(sheet)] = true;
        if (placed && mine.insert({col, row}).second)
            grew_ = true;
        return true;
    }

    void beginRound() { grew_ = false; }
    // Whether the round found stale results not known before.
    bool grew()
    {
        if (grew_)
            settleNames();
        return grew_;
    }
    // Whether a sheet other than the replaced one holds stale results.
    bool holdsStale(int sheet) const { return sheet != replaced_ && changed_[static_cast<size_t>(sheet)]; }

private:
    using Cells = std::set<std::pair<int, int>>; // (column, row)

    static bool meets(const Cells& cells, const CellBlock& b)
    {
        auto it = cells.lower_bound({b.col1, b.row1});
        while (it != cells.end() && it->first <= b.col2) {
            if (it->second >= b.row1 && it->second <= b.row2)
                return true;
            it = it->second < b.row1 ? cells.lower_bound({it->first, b.row1})
                                     : cells.lower_bound({it->first + 1, b.row1});
        }
        return false;
    }

    bool sheetChanged(const QString& name) const
    {
        const qsizetype i = sheetNames_.indexOf(name);
        return i >= 0 && changed_[static_cast<size_t>(i)];
    }
    bool readsChanged(const FormulaRefs& r) const
    {
        for (const QString& s : r.sheets)
            if (sheetChanged(s))
                return true;
        for (const auto& [a, b] : r.spans) {
            qsizetype i = sheetNames_.indexOf(a), j = sheetNames_.indexOf(b);
            if (i > j)
                std::swap(i, j);
            for (qsizetype k = i; i >= 0 && k <= j; ++k)
                if (changed_[static_cast<size_t>(k)])
                    return true;
        }
        for (const QString& w : r.words)
            if (staleNames_.count(w))
                return true;
        return false;
    }
    void settleNames()
    {
        for (bool more = true; more;) {
            more = false;
            for (const auto& [name, r] : names_)
                if (!staleNames_.count(name) && readsChanged(r))
                    more = staleNames_.insert(name).second;
        }
    }
    const FormulaRefs& refs(const QString& formula)
    {
        auto it = refs_.find(formula);
        if (it == refs_.end())
            it = refs_.emplace(formula, formulaRefs(formula)).first;
        return it->second;
    }

    int replaced_;
    QStringList sheetNames_;
    std::vector<Cells> cells_;
    std::vector<bool> changed_;
    std::vector<std::pair<QString, FormulaRefs>> names_;
    std::set<QString> staleNames_;
    std::map<QString, FormulaRefs> refs_;
    bool grew_ = false;
};

// ---------------------------------------------------------------- styles

struct MergedStyles
{
    QByteArray xml;
    std::vector<int> xfMap; // source cellXfs index -> target cellXfs index
    bool identity = false;  // every source index maps to itself
};

// The target's style sheet with the entries of the source's appended, one list at a time:
// number formats, then fonts, fills and borders, then the cell formats that point at them.
class StyleSheetMerge
{
public:
    StyleSheetMerge(const XmlDoc& target, const XmlDoc& source)
        : t_(target), s_(source), ed_(target), prefixed_(target.els[0].qname.contains(QLatin1Char(':'))),
          prefix_(target.prefixOf(0))
    {
    }

    // Built-in number formats keep their ids; custom ones reuse an equal target format or get a
    // fresh id.
    void appendNumberFormats();

    void appendFontsFillsAndBorders();

    // The source's cell formats from index `from` on, pointing at the entries appended before;
    // sets out's index map.
    void appendCellFormats(int from, MergedStyles* out);

    QByteArray result() const { return ed_.applyUtf8(); }

private:
    // Raw elements of the source are in the default namespace; under a prefixed target they say so.
    QString inTargetNamespace(const QString& raw) const;

    QStringList sourceItems(const char16_t* container, const char16_t* item) const;

    // Appends items to the target's container (creating it at its place when missing); returns
    // the index the first item gets.
    int appendItems(const QString& container, const QString& item, const QStringList& items);

    // A source cell format with its number format, font, fill and border ids as the target
    // numbers them.
    QString remappedCellFormat(int k) const;

    const XmlDoc& t_;
    const XmlDoc& s_;
    XmlEdits ed_;
    const bool prefixed_;
    const QString prefix_;
    std::map<int, int> fmtMap_; // source numFmtId -> target numFmtId
    int fontBase_ = 0, fillBase_ = 0, borderBase_ = 0;
};

void StyleSheetMerge::appendNumberFormats()
{
    std::map<QString, int> targetCodes;
    int maxId = 163;
    const int tc = t_.child(0, u"numFmts");
    if (tc >= 0) {
        for (int k : t_.children(tc, u"numFmt")) {
            const int id = t_.attr(k, QStringLiteral("numFmtId")).toInt();
            targetCodes.emplace(t_.attr(k, QStringLiteral("formatCode")), id);
            maxId = std::max(maxId, id);
        }
    }
    QStringList added;
    const int sc = s_.child(0, u"numFmts");
    if (sc >= 0) {
        for (int k : s_.children(sc, u"numFmt")) {
            const int id = s_.attr(k, QStringLiteral("numFmtId")).toInt();
            const QString code = s_.attr(k, QStringLiteral("formatCode"));
            auto found = targetCodes.find(code);
            if (found != targetCodes.end()) {
                fmtMap_[id] = found->second;
            } else {
                fmtMap_[id] = ++maxId;
                targetCodes.emplace(code, maxId);
                added << QStringLiteral("<numFmt numFmtId=\"%1\" formatCode=\"%2\"/>")
                             .arg(maxId)
                             .arg(escapeXml(code));
            }
        }
    }
    appendItems(QStringLiteral("numFmts"), QStringLiteral("numFmt"), added);
}

void StyleSheetMerge::appendFontsFillsAndBorders()
{
    fontBase_ = appendItems(QStringLiteral("fonts"), QStringLiteral("font"), sourceItems(u"fonts", u"font"));
    fillBase_ = appendItems(QStringLiteral("fills"), QStringLiteral("fill"), sourceItems(u"fills", u"fill"));
    borderBase_ =
        appendItems(QStringLiteral("borders"), QStringLiteral("border"), sourceItems(u"borders", u"border"));
}

void StyleSheetMerge::appendCellFormats(int from, MergedStyles* out)
{
    QStringList xfs;
    const int sx = s_.child(0, u"cellXfs");
    const std::vector<int> sourceXfs = sx >= 0 ? s_.children(sx, u"xf") : std::vector<int>{};
    from = std::clamp(from, 0, static_cast<int>(sourceXfs.size()));
    if (sx >= 0)
        for (int k : std::vector<int>(sourceXfs.begin() + from, sourceXfs.end()))
            xfs << remappedCellFormat(k);
    const int xfBase = appendItems(QStringLiteral("cellXfs"), QStringLiteral("xf"), xfs);
    out->xfMap.resize(sourceXfs.size());
    for (int i = 0; i < static_cast<int>(sourceXfs.size()); ++i)
        out->xfMap[static_cast<size_t>(i)] = i < from ? i : xfBase + i - from;
    out->identity = (xfBase == from);
}

QString StyleSheetMerge::inTargetNamespace(const QString& raw) const
{
    if (!prefixed_)
        return raw;
    qsizetype nameEnd = 1;
    while (nameEnd < raw.size() && !raw.at(nameEnd).isSpace() && raw.at(nameEnd) != QLatin1Char('>') &&
           raw.at(nameEnd) != QLatin1Char('/'))
        ++nameEnd;
    return raw.left(nameEnd) + QStringLiteral(" xmlns=\"") + kMainNs + QLatin1Char('"') + raw.mid(nameEnd);
}

QStringList StyleSheetMerge::sourceItems(const char16_t* container, const char16_t* item) const
{
    QStringList items;
    const int c = s_.child(0, container);
    if (c >= 0)
        for (int k : s_.children(c, item))
            items << s_.raw(k);
    return items;
}

int StyleSheetMerge::appendItems(const QString& container, const QString& item, const QStringList& items)
{
    static const QStringList order{"numFmts",    "fonts", "fills",       "borders", "cellStyleXfs", "cellXfs",
                                   "cellStyles", "dxfs",  "tableStyles", "colors",  "extLst"};
    const int c = t_.child(0, container);
    int base = 0;
    if (c >= 0)
        base = static_cast<int>(t_.children(c, item).size());
    if (items.isEmpty())
        return base;
    QString joined;
    for (const QString& i : items)
        joined += inTargetNamespace(i);
    if (c >= 0) {
        ed_.setAttr(c, QStringLiteral("count"), QString::number(base + items.size()));
        ed_.appendChildren(c, joined);
        return base;
    }
    const QString element =
        QStringLiteral("<%1%2 count=\"%3\">%4</%1%2>").arg(prefix_, container).arg(items.size()).arg(joined);
    const int rank = static_cast<int>(order.indexOf(container));
    for (int k : t_.els[0].kids) {
        if (order.indexOf(t_.els[k].local) > rank) {
            ed_.insertBefore(k, element);
            return base;
        }
    }
    ed_.appendChildren(0, element);
    return base;
}

QString StyleSheetMerge::remappedCellFormat(int k) const
{
    static const QRegularExpression ids(
        QStringLiteral(R"re(\b(numFmtId|fontId|fillId|borderId|xfId)="(\d+)")re"));
    const QString raw = s_.raw(k);
    const qsizetype tagEnd = raw.indexOf(QLatin1Char('>'));
    const QString tag = raw.left(tagEnd);
    QString rebuilt;
    qsizetype last = 0;
    auto it = ids.globalMatch(tag);
    while (it.hasNext()) {
        const auto m = it.next();
        const QString which = m.captured(1);
        const int v = m.captured(2).toInt();
        int mapped = 0;
        if (which == QLatin1String("numFmtId")) {
            const auto f = fmtMap_.find(v);
            mapped = f != fmtMap_.end() ? f->second : v;
        } else if (which == QLatin1String("fontId")) {
            mapped = fontBase_ + v;
        } else if (which == QLatin1String("fillId")) {
            mapped = fillBase_ + v;
        } else if (which == QLatin1String("borderId")) {
            mapped = borderBase_ + v;
        }
        rebuilt += tag.mid(last, m.capturedStart(2) - last) + QString::number(mapped);
        last = m.capturedEnd(2);
    }
    rebuilt += tag.mid(last);
    return rebuilt + raw.mid(tagEnd);
}

// Appends the fonts, fills, borders, number formats and the cell formats from index `from` on
// of `source` to `target`; source cell formats below `from` stand for the target's own of the
// same index. Existing entries keep their positions, so every other sheet's style indices
// still mean what they meant.
QString mergeStyles(const QByteArray& targetXml, const QByteArray& sourceXml, int from, MergedStyles* out)
{
    XmlDoc t, s;
    if (!t.parse(targetXml) || t.els[0].local != QLatin1String("styleSheet"))
        return notWorkbookText();
    if (!s.parse(sourceXml) || s.els[0].local != QLatin1String("styleSheet"))
        return writeFailedText();
    StyleSheetMerge merge(t, s);
    merge.appendNumberFormats();
    merge.appendFontsFillsAndBorders();
    merge.appendCellFormats(from, out);
    out->xml = merge.result();
    return {};
}

// ---------------------------------------------------------------- the new sheet

std::vector<QByteArray> sharedStrings(const QByteArray& xml)
{
    std::vector<QByteArray> out;
    XmlDoc d;
    if (xml.isEmpty() || !d.parse(xml))
        return out;
    for (int k : d.children(0, u"si"))
        out.push_back(d.inner(k).toUtf8());
    return out;
}

qsizetype findIn(QByteArrayView hay, QByteArrayView needle)
{
    return hay.indexOf(needle);
}

// Rewrites the style index found after `attr` (e.g. ` s="`) in a start tag; an empty map keeps it.
void appendRemapped(QByteArray& out, QByteArrayView tag, QByteArrayView attr, const std::vector<int>& map)
{
    const qsizetype at = map.empty() ? -1 : findIn(tag, attr);
    if (at < 0) {
        out.append(tag);
        return;
    }
    const qsizetype vBegin = at + attr.size();
    const qsizetype vEnd = tag.indexOf('"', vBegin);
    bool ok = false;
    const int v = QByteArray(tag.sliced(vBegin, vEnd - vBegin).toByteArray()).toInt(&ok);
    out.append(tag.first(vBegin));
    if (ok && v >= 0 && static_cast<size_t>(v) < map.size())
        out.append(QByteArray::number(map[static_cast<size_t>(v)]));
    else
        out.append(tag.sliced(vBegin, vEnd - vBegin));
    out.append(tag.sliced(vEnd));
}

// The sheet as it goes into the target: style indices remapped and shared strings stored
// inline. Works on the part as it streams through, a chunk at a time.
class SheetTransform
{
public:
    SheetTransform(const std::vector<int>& xfMap, const std::vector<QByteArray>& sst)
        : xfMap_(xfMap), sst_(sst)
    {
    }

    void feed(QByteArrayView chunk, QByteArray* out)
    {
        carry_.append(chunk);
        const QByteArrayView all(carry_);
        qsizetype pos = 0;
        for (;;) {
            const qsizetype lt = all.indexOf('<', pos);
            if (lt < 0) {
                out->append(all.sliced(pos));
                pos = all.size();
                break;
            }
            out->append(all.sliced(pos, lt - pos));
            pos = lt;
            const qsizetype gt = all.indexOf('>', lt);
            if (gt < 0)
                break; // the tag goes on in the next chunk
            const QByteArrayView tag = all.sliced(lt, gt - lt + 1);
            if (tag.startsWith("<c ")) {
                QByteArray cell;
                appendRemapped(cell, tag, " s=\"", xfMap_);
                const qsizetype t = cell.indexOf(" t=\"s\"");
                if (t >= 0 && !cell.endsWith("/>")) {
                    const qsizetype cEnd = all.indexOf("</c>", gt + 1);
                    if (cEnd < 0)
                        break; // the cell goes on in the next chunk
                    const QByteArrayView content = all.sliced(gt + 1, cEnd - gt - 1);
                    if (content.startsWith("<v>") && content.endsWith("</v>")) {
                        const int idx = content.sliced(3, content.size() - 7).toByteArray().toInt();
                        cell.replace(t, 6, " t=\"inlineStr\"");
                        out->append(cell);
                        out->append("<is>");
                        if (idx >= 0 && static_cast<size_t>(idx) < sst_.size())
                            out->append(sst_[static_cast<size_t>(idx)]);
                        out->append("</is></c>");
                        pos = cEnd + 4;
                        continue;
                    }
                }
                out->append(cell);
            } else if (tag.startsWith("<row ")) {
                appendRemapped(*out, tag, " s=\"", xfMap_);
            } else if (tag.startsWith("<col ")) {
                appendRemapped(*out, tag, " style=\"", xfMap_);
            } else {
                out->append(tag);
            }
            pos = gt + 1;
        }
        carry_.remove(0, pos);
    }

    void finish(QByteArray* out)
    {
        out->append(carry_);
        carry_.clear();
    }

private:
    const std::vector<int>& xfMap_;
    const std::vector<QByteArray>& sst_;
    QByteArray carry_;
};

// A sheet's head: what comes before its cell data (or its first bytes when it has none).
// The sheet views, and with them the selection of the tab, are there.
constexpr qsizetype kSheetHeadLimit = 1 << 16;

qsizetype cellDataAt(QByteArrayView head)
{
    for (qsizetype at = head.indexOf("sheetData"); at >= 0; at = head.indexOf("sheetData", at + 1)) {
        // The element's start tag, with or without a prefix.
        qsizetype lt = at - 1;
        while (lt >= 0 && head[lt] != '<' && head[lt] != '>' && !QChar::isSpace(head[lt]))
            --lt;
        if (lt >= 0 && head[lt] == '<')
            return lt;
    }
    return -1;
}

// The head without the tabSelected mark of its sheet views; *found tells whether one was set.
QByteArray dropTabSelected(QByteArrayView head, bool* found)
{
    QByteArray out;
    *found = false;
    qsizetype pos = 0;
    for (;;) {
        qsizetype at = head.indexOf("sheetView", pos);
        if (at < 0)
            break;
        const qsizetype nameEnd = at + 9;
        qsizetype lt = at - 1;
        while (lt >= 0 && head[lt] != '<' && head[lt] != ':' && head[lt] != '>' && !QChar::isSpace(head[lt]))
            --lt;
        if (lt >= 0 && head[lt] == ':')
            while (lt >= 0 && head[lt] != '<' && head[lt] != '>' && !QChar::isSpace(head[lt]))
                --lt;
        const qsizetype gt = head.indexOf('>', nameEnd);
        if (lt < 0 || head[lt] != '<' || gt < 0 || nameEnd >= head.size() ||
            !(QChar::isSpace(head[nameEnd]) || head[nameEnd] == '/' || head[nameEnd] == '>')) {
            out.append(head.sliced(pos, nameEnd - pos));
            pos = nameEnd;
            continue;
        }
        // Inside the tag: a blank, tabSelected, =, a quoted true value.
        QByteArrayView tag = head.sliced(nameEnd, gt - nameEnd);
        static const QRegularExpression mark(
            QStringLiteral(R"re(\s+tabSelected\s*=\s*("(1|true)"|'(1|true)'))re"));
        const auto m = mark.match(QString::fromLatin1(tag));
        out.append(head.sliced(pos, nameEnd - pos));
        if (m.hasMatch()) {
            *found = true;
            out.append(tag.first(m.capturedStart(0)));
            out.append(tag.sliced(m.capturedEnd(0)));
        } else {
            out.append(tag);
        }
        pos = gt;
    }
    out.append(head.sliced(pos));
    return out;
}

// Whether a sheet's part marks its tab as selected.
bool tabSelected(ZipIn& zip, const ZipIn::Entry& e)
{
    const QByteArray head = zip.readHead(e, kSheetHeadLimit);
    const qsizetype data = cellDataAt(head);
    bool found = false;
    dropTabSelected(QByteArrayView(head).first(data < 0 ? head.size() : data), &found);
    return found;
}

// A sheet passed through with its tab no longer selected: only its head changes.
class DeselectTransform
{
public:
    void feed(QByteArrayView chunk, QByteArray* out)
    {
        if (done_) {
            out->append(chunk);
            return;
        }
        head_.append(chunk);
        const qsizetype data = cellDataAt(head_);
        if (data >= 0 || head_.size() >= kSheetHeadLimit)
            flush(out, data < 0 ? head_.size() : data);
    }
    void finish(QByteArray* out)
    {
        if (!done_)
            flush(out, head_.size());
    }

private:
    void flush(QByteArray* out, qsizetype end)
    {
        bool found = false;
        out->append(dropTabSelected(QByteArrayView(head_).first(end), &found));
        out->append(QByteArrayView(head_).sliced(end));
        head_.clear();
        done_ = true;
    }
    QByteArray head_;
    bool done_ = false;
};

// The parts a package reaches through its relationships, from its root on.
class RelGraph
{
public:
    struct Link
    {
        QString type, part; // part: lower-case name
    };
    explicit RelGraph(ZipIn& zip) : zip_(zip) {}

    // The internal targets of `part` (lower-case name; empty for the package itself).
    const std::vector<Link>& links(const QString& part)
    {
        auto it = cache_.find(part);
        if (it != cache_.end())
            return it->second;
        std::vector<Link> out;
        if (const ZipIn::Entry* e = zip_.find(relsPartOf(part))) {
            QByteArray xml;
            XmlDoc doc;
            if (zip_.read(*e, &xml) && doc.parse(xml))
                for (const Rel& r : readRels(doc, part))
                    if (!r.external)
                        out.push_back({r.type, r.part.toLower()});
        }
        return cache_.emplace(part, std::move(out)).first->second;
    }

    // Every part reached, leaving out the links for which `skip` says so.
    std::set<QString> reached(const std::function<bool(const QString& from, const Link&)>& skip)
    {
        std::set<QString> seen;
        std::vector<QString> todo{QString()};
        while (!todo.empty()) {
            const QString from = todo.back();
            todo.pop_back();
            for (const Link& l : links(from)) {
                if (skip(from, l) || !seen.insert(l.part).second)
                    continue;
                todo.push_back(l.part);
            }
        }
        return seen;
    }

private:
    ZipIn& zip_;
    std::map<QString, std::vector<Link>> cache_;
};

int countCellFormats(const QByteArray& stylesXml)
{
    QXmlStreamReader r(stylesXml);
    int depth = 0, count = 0;
    bool inXfs = false;
    while (!r.atEnd()) {
        const auto t = r.readNext();
        if (t == QXmlStreamReader::StartElement) {
            ++depth;
            if (depth == 2 && r.name() == QLatin1String("cellXfs"))
                inXfs = true;
            else if (inXfs && depth == 3 && r.name() == QLatin1String("xf"))
                ++count;
        } else if (t == QXmlStreamReader::EndElement) {
            if (depth == 2)
                inXfs = false;
            --depth;
        }
    }
    return r.hasError() ? -1 : count;
}

// Where a child of the workbook element goes among the others, by the schema's order.
int workbookChildRank(QStringView local)
{
    static const QStringList order{"fileVersion",    "fileSharing",
                                   "workbookPr",     "workbookProtection",
                                   "bookViews",      "sheets",
                                   "functionGroups", "externalReferences",
                                   "definedNames",   "calcPr",
                                   "oleSize",        "customWorkbookViews",
                                   "pivotCaches",    "smartTagPr",
                                   "smartTagTypes",  "webPublishing",
                                   "fileRecoveryPr", "webPublishObjects",
                                   "extLst"};
    const qsizetype i = order.indexOf(local.toString());
    return i < 0 ? static_cast<int>(order.size()) : static_cast<int>(i);
}

// Inserts a new child of the workbook element at its place by the schema's order.
void insertWorkbookChild(const XmlDoc& wb, XmlEdits& ed, const QString& local, const QString& xml)
{
    const int rank = workbookChildRank(local);
    for (int k : wb.els[0].kids) {
        if (workbookChildRank(wb.els[k].local) > rank) {
            ed.insertBefore(k, xml);
            return;
        }
    }
    ed.appendChildren(0, xml);
}

// ---------------------------------------------------------------- putting the sheet in

// One sheet put into a user's workbook. The parts that change are gathered step by step, each
// step named after the part of the package it edits (the edits of one part are made in the
// order they are recorded, which decides how edits at one place line up); then the package is
// written, every other part passed through.
class SheetPut
{
public:
    SheetPut(const QString& targetPath, const QString& sourcePath, const QString& sheetName)
        : tz_(targetPath), sz_(sourcePath), sheetName_(sheetName)
    {
    }
    SheetPut(const SheetPut&) = delete;
    SheetPut& operator=(const SheetPut&) = delete;

    QString run(const QString& outPath, int sourceFormatsFrom);

private:
    // Both workbooks, the sheet the new one replaces (if any), the source's sheet and its
    // shared strings.
    QString loadWorkbooks();

    // The style sheet: the source's formats appended to the target's, or, for a workbook without
    // styles, the source's style sheet as it is.
    QString mergeStyleSheet(int sourceFormatsFrom);

    // The replaced sheet's part takes the new sheet. What the old sheet alone reached goes with
    // it: its relationships, and the drawings, comments, images, tables ... that nothing else
    // reaches; so do its own defined names. A hidden sheet that is replaced is shown.
    QString removeReplacedSheet();

    // Marks for removal the parts that only the old sheet reached, with their relationships. The
    // calculation chain goes too: it may name formula cells of the old sheet, and every reader
    // rebuilds it.
    QString removePartsOnlyTheOldSheetReached(const QString& part);

    // The old sheet's own names (its print area and titles, its filter range) go with it. The
    // new sheet takes the old one's place, so the names of the others keep their numbers.
    void removeOldSheetsDefinedNames();

    // A new sheet after the last: its part, its relationship, its element in the workbook's list
    // of sheets and its content type.
    void addSheetToWorkbook();

    // The content types declared for the parts removed go with them.
    void dropContentTypesOfRemovedParts();

    // The workbook's view: the new sheet is the active tab, in sight, and the window is shown.
    void showNewSheetTab();

    // The other sheets whose tab is selected lose that mark: two selected tabs would be edited
    // together.
    void deselectOtherTabs();

    // Results elsewhere that read the replaced sheet (directly, through a defined name, or
    // through other such results) lose their cached values, so that every reader computes them
    // afresh: not every reader heeds the mark of recalculateOnOpening().
    QString findStaleResults();

    // Formulas elsewhere may refer to the sheet: every reader recalculates on opening.
    void recalculateOnOpening();

    // The workbook part, its relationships and the content types, as edited.
    void takeEditedWorkbookParts();

    // The target's parts in their order, each removed, replaced, rewritten as it streams through
    // or copied still compressed; then the parts added, and the new sheet when it replaces none.
    QString writePackage(const QString& outPath);

    // The new sheet goes in still compressed when nothing in it changes.
    bool writeNewSheet(ZipOut& out, const QByteArray& name);

    // A sheet passed through with its tab unselected and/or its stale results left out.
    bool writeThrough(ZipOut& out, const ZipIn::Entry& e, bool deselect, int staleSheet);

    // The lower-case part name a content-type override names.
    QString overridden(int k) const;

    // Whether a part name is taken: by a part, a content type or a part added before.
    bool isUsed(const QString& part) const;

    QString newRelId();

    // A relationship of the workbook to `part`; returns its id.
    QString addRel(const QString& type, const QString& part);

    void addOverride(const QString& part, const QString& contentType);

    ZipIn tz_; // the user's workbook, only read
    Workbook tw_;
    ZipIn sz_; // the workbook holding the new sheet
    Workbook sw_;
    const QString sheetName_;

    XmlEdits wbEdits_{tw_.wb};
    XmlEdits relEdits_{tw_.rels};
    XmlEdits typeEdits_{tw_.types};
    std::map<QString, QByteArray> replaced_; // lower-case part name -> new content
    std::set<QString> removed_;              // lower-case part names
    std::set<QString> deselected_;           // lower-case part names of sheets whose tab is unselected
    std::vector<std::pair<QString, QByteArray>> added_;
    int nextRel_ = 1;
    QString wbDirSlash_; // the workbook part's folder with its slash; empty at the package's root

    int match_ = -1; // the sheet replaced, if any
    const ZipIn::Entry* sourceSheet_ = nullptr;
    std::vector<QByteArray> sst_; // the source's shared strings
    std::vector<int> xfMap_;      // source style index -> target style index
    bool sameIndices_ = true;     // every source style index maps to itself
    QString newSheetPart_;        // the new sheet goes from the source into this part
    int position_ = 0;            // its place among the tabs
    std::optional<StaleResults> stale_;
    std::map<QString, int> staleSheets_; // lower-case part name -> sheet index
};

QString SheetPut::run(const QString& outPath, int sourceFormatsFrom)
{
    if (QString err = loadWorkbooks(); !err.isEmpty())
        return err;
    if (QString err = mergeStyleSheet(sourceFormatsFrom); !err.isEmpty())
        return err;
    if (match_ >= 0) {
        if (QString err = removeReplacedSheet(); !err.isEmpty())
            return err;
    } else {
        addSheetToWorkbook();
    }
    dropContentTypesOfRemovedParts();
    showNewSheetTab();
    deselectOtherTabs();
    if (match_ >= 0)
        if (QString err = findStaleResults(); !err.isEmpty())
            return err;
    recalculateOnOpening();
    takeEditedWorkbookParts();
    return writePackage(outPath);
}

QString SheetPut::loadWorkbooks()
{
    if (QString err = loadWorkbook(tz_, &tw_); !err.isEmpty())
        return err;
    if (!loadWorkbook(sz_, &sw_).isEmpty() || sw_.sheetList.empty())
        return writeFailedText();
    for (size_t i = 0; i < tw_.sheetList.size(); ++i) {
        const SheetInfo& s = tw_.sheetList[i];
        if (s.name == sheetName_ && s.worksheet) {
            match_ = static_cast<int>(i);
        } else if (s.name.compare(sheetName_, Qt::CaseInsensitive) == 0) {
            return QStringLiteral("工作簿中已有同名的工作表：%1").arg(s.name);
        }
    }
    sourceSheet_ = sz_.find(sw_.sheetList.front().part);
    if (!sourceSheet_)
        return writeFailedText();
    if (const Rel* r = sw_.relOfType(kSharedStringsType))
        sst_ = sharedStrings(sz_.read(r->part));
    nextRel_ = static_cast<int>(tw_.relList.size()) + 1;
    const QString wbDir = dirOf(tw_.part);
    wbDirSlash_ = wbDir.isEmpty() ? QString() : wbDir + QLatin1Char('/');
    return {};
}

QString SheetPut::mergeStyleSheet(int sourceFormatsFrom)
{
    const Rel* sourceStylesRel = sw_.relOfType(kStylesType);
    const QByteArray sourceStyles = sourceStylesRel ? sz_.read(sourceStylesRel->part) : QByteArray();
    if (const Rel* r = tw_.relOfType(kStylesType); r && tz_.has(r->part)) {
        MergedStyles merged;
        const QByteArray targetStyles = tz_.read(r->part);
        if (targetStyles.isNull())
            return tz_.failure(readFailedText());
        if (!sourceStyles.isEmpty()) {
            if (QString err = mergeStyles(targetStyles, sourceStyles, sourceFormatsFrom, &merged);
                !err.isEmpty())
                return err;
            replaced_[tz_.find(r->part)->name.toLower()] = merged.xml;
            xfMap_ = merged.xfMap;
            sameIndices_ = merged.identity;
        }
    } else if (!sourceStyles.isEmpty()) {
        QString part = wbDirSlash_ + QStringLiteral("styles.xml");
        for (int n = 2; isUsed(part); ++n)
            part = wbDirSlash_ + QStringLiteral("styles%1.xml").arg(n);
        added_.emplace_back(part, sourceStyles);
        addRel(kStylesType, part);
        addOverride(part, kStylesContent);
    }
    return {};
}

QString SheetPut::removeReplacedSheet()
{
    const QString part = tw_.sheetList[static_cast<size_t>(match_)].part;
    if (!tz_.has(part))
        return notWorkbookText();
    newSheetPart_ = part;
    const int sheetEl = tw_.sheetEls[static_cast<size_t>(match_)];
    position_ = match_;
    if (QString err = removePartsOnlyTheOldSheetReached(part); !err.isEmpty())
        return err;
    for (const Rel& r : tw_.relList)
        if (!r.external && removed_.count(r.part.toLower()))
            relEdits_.remove(r.el);
    wbEdits_.removeAttr(sheetEl, QStringLiteral("state"));
    removeOldSheetsDefinedNames();
    return {};
}

QString SheetPut::removePartsOnlyTheOldSheetReached(const QString& part)
{
    const QString oldLower = part.toLower();
    RelGraph graph(tz_);
    const std::set<QString> before =
        graph.reached([](const QString&, const RelGraph::Link&) { return false; });
    const std::set<QString> after = graph.reached([&](const QString& from, const RelGraph::Link& l) {
        return from == oldLower || l.type == kCalcChainType;
    });
    if (!tz_.oversized().isEmpty())
        return tz_.failure(readFailedText());
    removed_.insert(relsPartOf(part).toLower());
    for (const QString& p : before) {
        if (after.count(p) || p == oldLower)
            continue;
        removed_.insert(p);
        removed_.insert(relsPartOf(p).toLower());
    }
    return {};
}

void SheetPut::removeOldSheetsDefinedNames()
{
    const int names = tw_.wb.child(0, u"definedNames");
    if (names < 0)
        return;
    std::vector<int> own;
    for (int k : tw_.wb.children(names, u"definedName")) {
        bool local = false;
        if (tw_.wb.attr(k, QStringLiteral("localSheetId")).trimmed().toInt(&local) == match_ && local)
            own.push_back(k);
    }
    if (!own.empty() && own.size() == tw_.wb.els[static_cast<size_t>(names)].kids.size())
        wbEdits_.remove(names); // an empty list of names is not allowed
    else
        for (int k : own)
            wbEdits_.remove(k);
}

void SheetPut::addSheetToWorkbook()
{
    int n = static_cast<int>(tw_.sheetList.size()) + 1;
    QString part;
    do {
        part = wbDirSlash_ + QStringLiteral("worksheets/sheet%1.xml").arg(n++);
    } while (isUsed(part));
    int sheetId = 0;
    for (const auto& s : tw_.sheetList)
        sheetId = std::max(sheetId, s.sheetId);
    const QString id = addRel(kWorksheetType, part);
    QString relPrefix = tw_.wb.rootPrefixFor(kRelNs);
    QString ridAttr = relPrefix.isEmpty() ? QStringLiteral("xmlns:r=\"%1\" r:id").arg(kRelNs)
                                          : relPrefix + QStringLiteral(":id");
    wbEdits_.appendChildren(tw_.sheetsEl, QStringLiteral("<%1sheet name=\"%2\" sheetId=\"%3\" %4=\"%5\"/>")
                                              .arg(tw_.wb.prefixOf(tw_.sheetsEl), escapeXml(sheetName_))
                                              .arg(sheetId + 1)
                                              .arg(ridAttr, id));
    addOverride(part, kWorksheetContent);
    newSheetPart_ = part;
    position_ = static_cast<int>(tw_.sheetList.size());
}

void SheetPut::dropContentTypesOfRemovedParts()
{
    for (int k : tw_.types.children(0, u"Override"))
        if (removed_.count(overridden(k)))
            typeEdits_.remove(k);
}

void SheetPut::showNewSheetTab()
{
    const QString prefix = tw_.wb.prefixOf(0);
    const int bookViews = tw_.wb.child(0, u"bookViews");
    const int view = bookViews < 0 ? -1 : tw_.wb.child(bookViews, u"workbookView");
    const QString activeView =
        QStringLiteral("<%1workbookView activeTab=\"%2\"/>").arg(prefix).arg(position_);
    if (bookViews < 0) {
        insertWorkbookChild(tw_.wb, wbEdits_, QStringLiteral("bookViews"),
                            QStringLiteral("<%1bookViews>%2</%1bookViews>").arg(prefix, activeView));
    } else if (view < 0) {
        wbEdits_.appendChildren(bookViews, activeView);
    } else {
        wbEdits_.setAttr(view, QStringLiteral("activeTab"), QString::number(position_));
        if (tw_.wb.attr(view, QStringLiteral("firstSheet")).toInt() > position_)
            wbEdits_.setAttr(view, QStringLiteral("firstSheet"), QString::number(position_));
        wbEdits_.removeAttr(view, QStringLiteral("visibility"));
    }
}

void SheetPut::deselectOtherTabs()
{
    for (size_t i = 0; i < tw_.sheetList.size(); ++i) {
        if (static_cast<int>(i) == match_)
            continue;
        const ZipIn::Entry* e = tz_.find(tw_.sheetList[i].part);
        if (e && !removed_.count(e->name.toLower()) && tabSelected(tz_, *e))
            deselected_.insert(e->name.toLower());
    }
}

QString SheetPut::findStaleResults()
{
    stale_.emplace(tw_, match_);
    do {
        stale_->beginRound();
        for (size_t i = 0; i < tw_.sheetList.size(); ++i) {
            const int sheet = static_cast<int>(i);
            const ZipIn::Entry* e = tz_.find(tw_.sheetList[i].part);
            if (sheet == match_ || !tw_.sheetList[i].worksheet || !e || removed_.count(e->name.toLower()))
                continue;
            ResultDropper walk([&](const FormulaCell& c) { return stale_->stale(sheet, c); });
            QByteArray scratch;
            if (!tz_.stream(*e, [&](QByteArrayView chunk) {
                    scratch.clear();
                    walk.feed(chunk, &scratch);
                    return true;
                }))
                return tz_.failure(readFailedText());
        }
    } while (stale_->grew());
    for (size_t i = 0; i < tw_.sheetList.size(); ++i)
        if (stale_->holdsStale(static_cast<int>(i)))
            staleSheets_[tw_.sheetList[i].part.toLower()] = static_cast<int>(i);
    return {};
}

void SheetPut::recalculateOnOpening()
{
    if (const int calc = tw_.wb.child(0, u"calcPr"); calc >= 0)
        wbEdits_.setAttr(calc, QStringLiteral("fullCalcOnLoad"), QStringLiteral("1"));
    else
        insertWorkbookChild(tw_.wb, wbEdits_, QStringLiteral("calcPr"),
                            QStringLiteral("<%1calcPr fullCalcOnLoad=\"1\"/>").arg(tw_.wb.prefixOf(0)));
}

void SheetPut::takeEditedWorkbookParts()
{
    replaced_[tw_.part.toLower()] = wbEdits_.applyUtf8();
    if (!relEdits_.empty())
        replaced_[tw_.relsPart.toLower()] = relEdits_.applyUtf8();
    if (!typeEdits_.empty())
        replaced_[kContentTypesPart.toLower()] = typeEdits_.applyUtf8();
}

QString SheetPut::writePackage(const QString& outPath)
{
    ZipOut out(outPath);
    if (!out.ok())
        return writeFailedText();
    bool newSheetWritten = false;
    for (const auto& e : tz_.entries()) {
        const QString key = e.name.toLower();
        if (removed_.count(key))
            continue;
        auto it = replaced_.find(key);
        bool ok = false;
        if (key == newSheetPart_.toLower()) {
            ok = writeNewSheet(out, e.rawName);
            newSheetWritten = true;
        } else if (it != replaced_.end()) {
            ok = out.add(e.rawName, it->second);
        } else if (deselected_.count(key) || staleSheets_.count(key)) {
            const auto st = staleSheets_.find(key);
            ok = writeThrough(out, e, deselected_.count(key) > 0, st == staleSheets_.end() ? -1 : st->second);
        } else {
            ok = tz_.copyRaw(e, out);
        }
        if (!ok)
            return writeFailedText();
    }
    for (const auto& [part, data] : added_)
        if (!out.add(part.toUtf8(), data))
            return writeFailedText();
    if (!newSheetWritten && !writeNewSheet(out, newSheetPart_.toUtf8()))
        return writeFailedText();
    if (!out.close())
        return writeFailedText();
    return {};
}

bool SheetPut::writeNewSheet(ZipOut& out, const QByteArray& name)
{
    if (sameIndices_ && sst_.empty())
        return sz_.copyRaw(*sourceSheet_, out, name);
    if (!out.begin(name, sourceSheet_->info.uncompressed_size >= 0x7fffffffULL))
        return false;
    SheetTransform transform(xfMap_, sst_);
    QByteArray buf;
    bool ok = sz_.stream(*sourceSheet_, [&](QByteArrayView chunk) {
        buf.clear();
        transform.feed(chunk, &buf);
        return out.write(buf);
    });
    buf.clear();
    transform.finish(&buf);
    ok = ok && out.write(buf);
    return out.end() && ok;
}

bool SheetPut::writeThrough(ZipOut& out, const ZipIn::Entry& e, bool deselect, int staleSheet)
{
    if (deselect && staleSheet < 0) {
        // Only its head changes: the rest goes in as it is packed.
        const auto headEnd = [](QByteArrayView plain) -> qsizetype {
            const qsizetype data = cellDataAt(plain.first(std::min(plain.size(), kSheetHeadLimit)));
            return data >= 0 ? data : plain.size() >= kSheetHeadLimit ? kSheetHeadLimit : -1;
        };
        const auto unselect = [](QByteArrayView head) {
            bool found = false;
            return dropTabSelected(head, &found);
        };
        const ZipIn::Splice s = tz_.copyWithNewHead(e, out, headEnd, unselect);
        if (s != ZipIn::Splice::NotPossible)
            return s == ZipIn::Splice::Done;
    }
    if (!out.begin(e.rawName, e.info.uncompressed_size >= 0x7fffffffULL))
        return false;
    DeselectTransform deselector;
    ResultDropper dropper([&](const FormulaCell& c) { return stale_->stale(staleSheet, c); });
    auto pass = [&](QByteArrayView chunk, bool last) {
        QByteArray a, b;
        if (!deselect)
            a = chunk.toByteArray();
        else if (last)
            deselector.finish(&a);
        else
            deselector.feed(chunk, &a);
        if (staleSheet < 0)
            return out.write(a);
        dropper.feed(a, &b);
        if (last)
            dropper.finish(&b);
        return out.write(b);
    };
    bool ok = tz_.stream(e, [&](QByteArrayView chunk) { return pass(chunk, false); });
    ok = ok && pass({}, true);
    return out.end() && ok;
}

QString SheetPut::overridden(int k) const
{
    QString part = tw_.types.attr(k, QStringLiteral("PartName"));
    if (part.startsWith(QLatin1Char('/')))
        part.remove(0, 1);
    return QUrl::fromPercentEncoding(part.toUtf8()).toLower();
}

bool SheetPut::isUsed(const QString& part) const
{
    if (tz_.has(part))
        return true;
    for (int k : tw_.types.children(0, u"Override"))
        if (overridden(k) == part.toLower())
            return true;
    for (const auto& a : added_)
        if (a.first.compare(part, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString SheetPut::newRelId()
{
    for (;; ++nextRel_) {
        const QString id = QStringLiteral("rId%1").arg(nextRel_);
        if (std::none_of(tw_.relList.begin(), tw_.relList.end(), [&](const Rel& r) { return r.id == id; })) {
            ++nextRel_;
            return id;
        }
    }
}

QString SheetPut::addRel(const QString& type, const QString& part)
{
    const QString id = newRelId();
    const QString target =
        part.startsWith(wbDirSlash_) ? part.mid(wbDirSlash_.size()) : QLatin1Char('/') + part;
    relEdits_.appendChildren(0, QStringLiteral("<%1Relationship Id=\"%2\" Type=\"%3\" Target=\"%4\"/>")
                                    .arg(tw_.rels.prefixOf(0), id, type, escapeXml(target)));
    return id;
}

void SheetPut::addOverride(const QString& part, const QString& contentType)
{
    typeEdits_.appendChildren(0, QStringLiteral("<%1Override PartName=\"/%2\" ContentType=\"%3\"/>")
                                     .arg(tw_.types.prefixOf(0), escapeXml(part), contentType));
}

} // namespace

// ---------------------------------------------------------------- public

QStringList partNames(const QString& zipPath, QString* error)
{
    ZipIn zip(zipPath);
    QStringList out;
    if (!zip.ok()) {
        if (error)
            *error = notWorkbookText();
        return out;
    }
    for (const auto& e : zip.entries())
        out << e.name;
    return out;
}

QByteArray readPart(const QString& zipPath, const QString& partName, QString* error)
{
    ZipIn zip(zipPath);
    if (!zip.ok()) {
        if (error)
            *error = notWorkbookText();
        return {};
    }
    const QByteArray out = zip.read(partName);
    if (out.isNull() && error)
        *error = readFailedText();
    return out;
}

std::vector<SheetInfo> sheets(const QString& path, QString* error)
{
    ZipIn zip(path);
    Workbook w;
    const QString err = loadWorkbook(zip, &w);
    if (error)
        *error = err;
    return err.isEmpty() ? w.sheetList : std::vector<SheetInfo>{};
}

bool partsComplete(const QString& zipPath)
{
    ZipIn zip(zipPath);
    if (!zip.ok())
        return false;
    for (const auto& e : zip.entries()) {
        QByteArray head, tail;
        const bool read = zip.stream(e, [&](QByteArrayView chunk) {
            if (head.size() < 1024)
                head.append(chunk.first(std::min<qsizetype>(chunk.size(), 1024 - head.size())));
            tail.append(chunk.last(std::min<qsizetype>(chunk.size(), 256)));
            tail = tail.right(256);
            return true;
        });
        if (!read)
            return false;
        if (!e.name.endsWith(QLatin1String(".xml"), Qt::CaseInsensitive) &&
            !e.name.endsWith(QLatin1String(".rels"), Qt::CaseInsensitive))
            continue;
        // The root element's name: the first start tag after the declaration and comments.
        qsizetype at = 0;
        while ((at = head.indexOf('<', at)) >= 0 && at + 1 < head.size() &&
               (head[at + 1] == '?' || head[at + 1] == '!'))
            ++at;
        if (at < 0)
            return false;
        qsizetype end = at + 1;
        while (end < head.size() && !QChar::isSpace(head[end]) && head[end] != '>' && head[end] != '/')
            ++end;
        const QByteArray root = head.mid(at + 1, end - at - 1);
        const QByteArray closing = tail.trimmed();
        if (!closing.endsWith("</" + root + ">") && !(closing.endsWith("/>") && !tail.contains("</")))
            return false;
    }
    return true;
}

bool isWorkbook(const QString& path)
{
    QString err;
    sheets(path, &err);
    return err.isEmpty();
}

int cellFormatCount(const QString& path, QString* error)
{
    ZipIn zip(path);
    Workbook w;
    QString err = loadWorkbook(zip, &w);
    int count = -1;
    if (err.isEmpty()) {
        const Rel* r = w.relOfType(kStylesType);
        if (!r || !zip.has(r->part)) {
            count = 0;
        } else {
            const QByteArray xml = zip.read(r->part);
            count = xml.isNull() ? -1 : countCellFormats(xml);
            if (count < 0)
                err = zip.failure(notWorkbookText());
        }
    }
    if (error)
        *error = err;
    return err.isEmpty() ? count : -1;
}

QString putWorksheet(const QString& targetPath, const QString& sourcePath, const QString& sheetName,
                     const QString& outPath, int sourceFormatsFrom)
{
    return SheetPut(targetPath, sourcePath, sheetName).run(outPath, sourceFormatsFrom);
}

} // namespace q::xlsx
