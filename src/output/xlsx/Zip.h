#pragma once
// The zip container of a workbook package: entries written, and entries of a package read
// whole, streamed a chunk at a time or copied still compressed. Entry names compare without
// regard to letter case.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <functional>
#include <map>
#include <unzip.h>
#include <vector>
#include <zip.h>

namespace q::output::xlsx {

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
    bool begin(const QByteArray& name, bool large, int level = Z_DEFAULT_COMPRESSION);
    bool write(QByteArrayView data);
    bool end() { return zipCloseFileInZip(zf_) == ZIP_OK; }

    bool add(const QByteArray& name, const QByteArray& data);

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

    explicit ZipIn(const QString& path);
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
    bool stream(const Entry& e, const std::function<bool(QByteArrayView)>& sink);

    // The whole content, at most kMaxPartBytes of it: a larger part (by its declared size or by
    // what it unpacks to, whichever shows first) fails and is named by oversized().
    bool read(const Entry& e, QByteArray* out);

    // The first bytes of the content, up to `limit` (fewer when the part is shorter).
    QByteArray readHead(const Entry& e, qsizetype limit);

    // The part that was too large to read, if one was.
    const QString& oversized() const { return oversized_; }
    // `failure`, or the refusal of a part too large to read when that is why reading failed.
    QString failure(const QString& failure) const;

    QByteArray read(const QString& name);

    // Copies the entry's compressed bytes unchanged, under its own name or under `name`.
    bool copyRaw(const Entry& e, ZipOut& out, const QByteArray& name = {});

    enum class Splice { Done, NotPossible, Failed };
    // Copies a deflated entry with its head changed by `edit` (`headEnd` tells where the head of
    // the content read so far ends, or -1 while it cannot tell yet) and the rest left as it is,
    // still compressed: only the deflate blocks that hold the head and the 32 KB after it are
    // packed anew; the blocks after them reach back no further than those 32 KB, which stay the
    // same, so their bits follow unchanged. NotPossible (nothing written) when the entry does not
    // allow it: not deflated, or too small to hold a block boundary past the head.
    Splice copyWithNewHead(const Entry& e, ZipOut& out,
                           const std::function<qsizetype(QByteArrayView)>& headEnd,
                           const std::function<QByteArray(QByteArrayView)>& edit);

private:
    // Starts an entry in `out` that takes compressed bytes as they are, with the dates and
    // attributes of `e`, under its own name or under `name`.
    bool beginRaw(const Entry& e, ZipOut& out, int method, int level, const QByteArray& name);

    unzFile uf_;
    bool ok_ = false;
    QString oversized_;
    std::vector<Entry> entries_;
    std::map<QString, size_t> index_;
};

} // namespace q::output::xlsx
