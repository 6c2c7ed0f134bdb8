#pragma once
// What a reader that takes its rows one by one (Db::readEach) uses to keep them in its own form.

#include <QtGlobal>

#include <functional>
#include <string_view>

namespace q {

class Dialect;
class ReadRow;

// Hashes texts by their bytes, so that a map keyed by std::string finds a value as
// ReadRow::bytes gives it, without a string made of it
// (std::unordered_map<std::string, T, BytesHash, std::equal_to<>>).
struct BytesHash
{
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
};

// A {DATETIME} column selected as d.storedMoment() gives it, taken from the row as
// Dialect::storedMomentAt takes it from a batch.
qint64 storedMomentAt(const Dialect& d, ReadRow& row, int column);

} // namespace q
