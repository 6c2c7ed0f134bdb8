#pragma once
// The PostgreSQL side of the bulk layer (Db::insertBatch, Db::updateBatch): a batch's values in
// the server's own binary forms, as one COPY stream, so that the server neither lexes them
// inside a statement's text nor parses them from their texts. A batch whose pair of batch
// column and table column has no binary form here (a text for a date column, say) travels as
// COPY's text form instead, which the server reads as it would read a bound text.

#include "core/ColumnBatch.h"

#include <QByteArray>
#include <QString>
#include <QStringEncoder>
#include <string>
#include <vector>

namespace q::serverrows {

using Oid = unsigned int;

// Whether values of a batch column of `type` travel in the binary form of a table column whose
// type is `oid`.
bool hasBinaryForm(ColumnBatch::Type type, Oid oid);

// Throws DbError, before anything is sent, for a value its table column cannot take in binary
// form: a whole number beyond a SMALLINT or INTEGER column, a date beyond the server's range.
// `oids` holds the table column's type of every batch column; `table` names the table for the
// message.
void checkRanges(const ColumnBatch& batch, const std::vector<Oid>& oids, const QString& table);

// The stream of "COPY … FROM STDIN", built a piece at a time: its header, any number of row
// ranges, its end. In binary form (FORMAT binary) every batch column must have a binary form
// for its table column's type in `oids`; in text form (the default format) the server reads
// every value from its text, as for a bound text.
class CopyStream
{
public:
    CopyStream(const ColumnBatch& batch, std::vector<Oid> oids, bool binary);
    void header();
    void rows(size_t first, size_t last);
    void end();
    const char* data() const { return buffer_.data(); }
    size_t size() const { return used_; }
    // Empties the buffer for the next piece, keeping its memory.
    void clear() { used_ = 0; }

private:
    char* reserve(size_t bytes);
    void textRows(size_t first, size_t last);
    const ColumnBatch& batch_;
    std::vector<Oid> oids_;
    bool binary_;
    QStringEncoder utf8_;
    std::string buffer_;
    std::string scratch_; // a text's UTF-8 before its escapes
    size_t used_ = 0;
};

} // namespace q::serverrows
