#pragma once
// A sheet's part edited as it streams through, a chunk at a time: the new sheet's style
// indices and shared strings, and the selection mark of another sheet's tab.

#include "output/xlsx/Zip.h"

#include <QByteArray>
#include <vector>

namespace q::output::xlsx {

// The entries of a shared strings part, each as the XML inside its si element.
std::vector<QByteArray> sharedStrings(const QByteArray& xml);

// The sheet as it goes into the target: style indices remapped and shared strings stored
// inline. Works on the part as it streams through, a chunk at a time.
class SheetTransform
{
public:
    SheetTransform(const std::vector<int>& xfMap, const std::vector<QByteArray>& sst)
        : xfMap_(xfMap), sst_(sst)
    {
    }

    void feed(QByteArrayView chunk, QByteArray* out);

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
inline constexpr qsizetype kSheetHeadLimit = 1 << 16;

// Where the cell data of a sheet's head begins; -1 when the head does not reach it.
qsizetype cellDataAt(QByteArrayView head);

// The head without the tabSelected mark of its sheet views; *found tells whether one was set.
QByteArray dropTabSelected(QByteArrayView head, bool* found);

// Whether a sheet's part marks its tab as selected.
bool tabSelected(ZipIn& zip, const ZipIn::Entry& e);

// A sheet passed through with its tab no longer selected: only its head changes.
class DeselectTransform
{
public:
    void feed(QByteArrayView chunk, QByteArray* out);
    void finish(QByteArray* out)
    {
        if (!done_)
            flush(out, head_.size());
    }

private:
    void flush(QByteArray* out, qsizetype end);
    QByteArray head_;
    bool done_ = false;
};

} // namespace q::output::xlsx
