#pragma once
// Statements over a list of row IDs ("... WHERE ID IN (?, ?, ...)") bind every ID; long
// lists are cut into slices that stay below the backends' limits of bound values.

#include <QString>
#include <QVariant>
#include <algorithm>
#include <functional>
#include <vector>

namespace q {

inline constexpr int kIdSlice = 500;

// Calls fn once per slice with "?, ?, ..." for the slice and the slice's values.
inline void
forIdSlices(const std::vector<qint64>& ids,
            const std::function<void(const QString& marks, const std::vector<QVariant>& values)>& fn)
{
    for (size_t from = 0; from < ids.size(); from += kIdSlice) {
        const size_t to = std::min(ids.size(), from + kIdSlice);
        QString marks;
        std::vector<QVariant> values;
        values.reserve(to - from);
        for (size_t i = from; i < to; ++i) {
            marks += i == from ? QStringLiteral("?") : QStringLiteral(", ?");
            values.emplace_back(ids[i]);
        }
        fn(marks, values);
    }
}

} // namespace q
