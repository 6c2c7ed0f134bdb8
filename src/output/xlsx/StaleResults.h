#pragma once
// Results of formulas that a replaced sheet may have made out of date, and the walk over a
// sheet's cells that leaves their cached values out.

#include "output/FormulaRefs.h"
#include "output/xlsx/Package.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace q::output::xlsx {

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

    void feed(QByteArrayView chunk, QByteArray* out);
    void finish(QByteArray* out)
    {
        out->append(buf_);
        buf_.clear();
    }

private:
    static bool endsName(char c) { return c == '>' || c == '/' || QChar::isSpace(static_cast<uchar>(c)); }

    // Whether a formula element ("<f" or "<p:f") may start in the buffer: false only when none
    // does. A text that reads like one merely takes the cell-by-cell road.
    bool mayHoldFormula() const;

    // Where the buffer's last cell start tag begins; else where a tag cut off by its end
    // begins; else its end.
    qsizetype lastCellStart() const;

    // The next start tag of a cell ("<c" or "<p:c") from `from` on, its qualified name in
    // *qname; -1 when there is none, with *keep where a tag cut off by the chunk's end begins
    // (the buffer's end when none is).
    qsizetype nextCell(qsizetype from, QByteArray* qname, qsizetype* keep) const;

    // The end of the cell beginning at `start`, just after its end tag; -1 when it is not in
    // the buffer yet.
    qsizetype cellEnd(qsizetype start, const QByteArray& qname) const;

    struct Element
    {
        qsizetype begin = -1, end = -1, textBegin = -1, textEnd = -1;
        QByteArrayView startTag;
    };
    // The first element `name` (qualified) in the cell.
    static Element element(QByteArrayView cell, const QByteArray& name);
    static QString attribute(QByteArrayView tag, QByteArrayView name);

    void passCell(QByteArrayView cell, const QByteArray& prefix, QByteArray* out);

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
    StaleResults(const Workbook& w, int replaced);

    // Whether the result of a formula cell of sheet `sheet` may be out of date; one that is
    // counts as changed for every formula that reads it.
    bool stale(int sheet, const FormulaCell& c);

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

    static bool meets(const Cells& cells, const CellBlock& b);

    bool sheetChanged(const QString& name) const
    {
        const qsizetype i = sheetNames_.indexOf(name);
        return i >= 0 && changed_[static_cast<size_t>(i)];
    }
    bool readsChanged(const FormulaRefs& r) const;
    void settleNames();
    const FormulaRefs& refs(const QString& formula);

    int replaced_;
    QStringList sheetNames_;
    std::vector<Cells> cells_;
    std::vector<bool> changed_;
    std::vector<std::pair<QString, FormulaRefs>> names_;
    std::set<QString> staleNames_;
    std::map<QString, FormulaRefs> refs_;
    bool grew_ = false;
};

} // namespace q::output::xlsx
