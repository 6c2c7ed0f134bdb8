/*
 * Removes stored results from formula cells in a sheet's XML and works out which of them are out
 * of date once one sheet is replaced. ResultDropper cuts the stream into whole cells, resolves
 * shared formulas and asks the drop_ callback about each formula cell. StaleResults decides
 * staleness from the changed sheets, the stale cells found so far and the defined names that
 * depend on them. Its knowledge only grows, so an answer of "not stale" can be overtaken by a
 * later finding; grew_ records that something new was learned.
 */
#include "output/xlsx/StaleResults.h"

#include <algorithm>

namespace q::output::xlsx {

void ResultDropper::feed(QByteArrayView chunk, QByteArray* out)
{
    buf_.append(chunk);
    qsizetype pos = 0; // what lies before has been passed on
    // Most sheets hold no formula at all: without the start of one in the buffer, what lies
    // before its last cell passes on as it is, without taking the cells apart. The last
    // cell, or a tag the chunk cut off, waits for the next chunk.
    if (!mayHoldFormula()) {
        // The last cell stays in the buffer even if it looks complete, so a formula that arrives
        // with the next chunk is still seen together with its cell.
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
            // No further cell starts here: everything up to keep is free to go, and a tag cut off
            // by the chunk stays.
            out->append(QByteArrayView(buf_).sliced(pos, keep - pos));
            pos = keep;
            break;
        }
        out->append(QByteArrayView(buf_).sliced(pos, start - pos));
        pos = start;
        const qsizetype end = cellEnd(start, qname);
        if (end < 0)
            break; // the rest of the cell comes with the next chunk
        // Chopping the final "c" off the qualified name leaves the prefix with its colon, "x:" for
        // "x:c" and nothing for a plain "c", ready to be put before "f" and "v".
        passCell(QByteArrayView(buf_).sliced(start, end - start), qname.chopped(1), out);
        pos = end;
    }
    buf_.remove(0, pos);
}

bool ResultDropper::mayHoldFormula() const
{
    for (const char* mark : {"<f", ":f"})
        for (qsizetype at = buf_.indexOf(mark); at >= 0; at = buf_.indexOf(mark, at + 2))
            if (at + 2 >= buf_.size() || endsName(buf_[at + 2]))
                return true;
    return false;
}

qsizetype ResultDropper::lastCellStart() const
{
    qsizetype cut = buf_.size();
    for (qsizetype lt = buf_.lastIndexOf('<'); lt >= 0; lt = lt > 0 ? buf_.lastIndexOf('<', lt - 1) : -1) {
        qsizetype j = lt + 1;
        while (j < buf_.size() && !endsName(buf_[j]))
            ++j;
        if (j == buf_.size()) {
            // The name is cut off, so this tag must wait; the search still goes further back,
            // because a cell start before it has to be held as well.
            cut = lt;
            continue;
        }
        const QByteArrayView name = QByteArrayView(buf_).sliced(lt + 1, j - lt - 1);
        if (name == "c" || (name.endsWith(":c") && QChar::isLetter(name[0])))
            return lt;
    }
    return cut;
}

// Returns the start of the next cell and its qualified name. On -1, keep is set instead and tells
// how far the buffer may be passed on.
qsizetype ResultDropper::nextCell(qsizetype from, QByteArray* qname, qsizetype* keep) const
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
        // Requiring a letter first rules out end tags, whose name here starts with a slash.
        if (name == "c" || (name.endsWith(":c") && QChar::isLetter(name[0]))) {
            *qname = name.toByteArray();
            return lt;
        }
    }
    *keep = buf_.size();
    return -1;
}

// Gives the position just past the cell, or -1 while its end has not arrived; a self-closing cell
// ends with its own tag.
qsizetype ResultDropper::cellEnd(qsizetype start, const QByteArray& qname) const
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

ResultDropper::Element ResultDropper::element(QByteArrayView cell, const QByteArray& name)
{
    const QByteArray open = "<" + name;
    for (qsizetype at = cell.indexOf(open); at >= 0; at = cell.indexOf(open, at + 1)) {
        const qsizetype after = at + open.size();
        // The name must end here, or a longer name that begins with the same letters would match.
        if (after >= cell.size() || !endsName(cell[after]))
            continue;
        const qsizetype gt = cell.indexOf('>', after);
        if (gt < 0)
            return {};
        Element e;
        e.begin = at;
        e.startTag = cell.sliced(at, gt + 1 - at);
        if (cell[gt - 1] == '/') {
            // A self-closing element gets an empty text range, which passCell reads as a formula
            // without text of its own.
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

QString ResultDropper::attribute(QByteArrayView tag, QByteArrayView name)
{
    for (qsizetype at = tag.indexOf(name); at > 0; at = tag.indexOf(name, at + 1)) {
        // White space before and "=" after make this a whole attribute name: a search for "s" does
        // not stop at "si".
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

void ResultDropper::passCell(QByteArrayView cell, const QByteArray& prefix, QByteArray* out)
{
    const Element f = element(cell, prefix + "f");
    if (f.begin < 0) {
        out->append(cell);
        return;
    }
    FormulaCell c;
    c.ref = attribute(cell.first(cell.indexOf('>') + 1), "r");
    c.formula = xmlText(QString::fromUtf8(cell.sliced(f.textBegin, f.textEnd - f.textBegin)));
    // In a shared group, the cell with the formula text is stored under its si, and later cells
    // without text take it from there. That text was written for another cell, which sharing tells
    // the callback. The group's text must therefore come before its followers in the stream.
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
    // The callback is asked first, so it sees every formula cell, even one without a stored value,
    // and can keep a full record. Only the v element is cut out; formula and attributes stay.
    if (drop_(c) && v.begin >= 0) {
        out->append(cell.first(v.begin));
        out->append(cell.sliced(v.end));
    } else {
        out->append(cell);
    }
}

// The position in sheetList is the index into sheetNames_, cells_ and changed_ alike, and replaced
// must be a valid one. Names are kept in lower case for the lookups.
StaleResults::StaleResults(const Workbook& w, int replaced) : replaced_(replaced)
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

bool StaleResults::stale(int sheet, const FormulaCell& c)
{
    auto& mine = cells_[static_cast<size_t>(sheet)];
    int col = 0, row = 0;
    const bool placed = cellAddress(c.ref, &col, &row);
    // A cell already recorded stays stale and does not set grew_ again, so repeated passes over
    // the same cells come to rest.
    if (placed && mine.count({col, row}))
        return true;
    const FormulaRefs& r = refs(c.formula);
    bool s = readsChanged(r);
    // Local references matter only if this sheet has stale cells. For a shared follower the exact
    // blocks are unknown, so any local reference counts, at the price of dropping some results
    // needlessly.
    if (!s && !mine.empty())
        // A shared formula shifts its references from cell to cell: any one may meet.
        s = c.sharing ? !r.local.empty()
                      : std::any_of(r.local.begin(), r.local.end(),
                                    [&](const CellBlock& b) { return meets(mine, b); });
    if (!s)
        return false;
    // The first stale cell makes its whole sheet count as changed for formulas on other sheets.
    // Names that read this sheet are not updated here; that takes another settleNames.
    if (!changed_[static_cast<size_t>(sheet)])
        grew_ = changed_[static_cast<size_t>(sheet)] = true;
    if (placed && mine.insert({col, row}).second)
        grew_ = true;
    return true;
}

bool StaleResults::meets(const Cells& cells, const CellBlock& b)
{
    // Cells are ordered by column, then row, so the search can jump over rows outside the block.
    // For columns 2 to 4 and rows 2 to 4 with cells (2,9), (4,1) and (4,3), it lands on (2,9),
    // skips to column 3, lands on (4,1), moves to row 2 of column 4 and hits (4,3).
    auto it = cells.lower_bound({b.col1, b.row1});
    while (it != cells.end() && it->first <= b.col2) {
        if (it->second >= b.row1 && it->second <= b.row2)
            return true;
        it = it->second < b.row1 ? cells.lower_bound({it->first, b.row1})
                                 : cells.lower_bound({it->first + 1, b.row1});
    }
    return false;
}

bool StaleResults::readsChanged(const FormulaRefs& r) const
{
    for (const QString& s : r.sheets)
        if (sheetChanged(s))
            return true;
    for (const auto& [a, b] : r.spans) {
        // A span covers all sheets between its two ends, in either order. An unknown name gives
        // -1, which the swap leaves in i, and the loop is then skipped.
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

void StaleResults::settleNames()
{
    // Names can refer to other names listed later, so rounds repeat until one adds nothing. If b
    // uses a and comes first, a is marked in round one and b in round two. Each further round
    // needs a new name, so the loop ends.
    for (bool more = true; more;) {
        more = false;
        for (const auto& [name, r] : names_)
            if (!staleNames_.count(name) && readsChanged(r))
                more = staleNames_.insert(name).second;
    }
}

const FormulaRefs& StaleResults::refs(const QString& formula)
{
    // Parsed references are cached by formula text, so followers of a shared formula and repeated
    // passes do not parse it again.
    auto it = refs_.find(formula);
    if (it == refs_.end())
        it = refs_.emplace(formula, formulaRefs(formula)).first;
    return it->second;
}

} // namespace q::output::xlsx
