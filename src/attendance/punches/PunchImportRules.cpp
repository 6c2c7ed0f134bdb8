#include "attendance/punches/PunchImportRules.h"

#include "attendance/punches/PunchOwners.h"
#include "core/Numbers.h"
#include "core/ColumnBatch.h"
#include "core/Dates.h"
#include "core/IdSlices.h"
#include "core/RowCheck.h"
#include "core/RowReading.h"
#include "personnel/settings/StaffNumber.h"

#include <QHash>
#include <QPair>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <bit>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace q::attendance {

namespace {

// A code as the numbers are typed and stored: in its compatibility form, the full-width "１２３"
// being "123" and "Ｅ０１" "E01". A code of plain ASCII, as nearly every time clock writes it,
// is that form already and is not looked through again.
QString compatibleCode(const QString& code)
{
    for (const QChar c : code)
        if (c.unicode() >= 0x80)
            return code.normalized(QString::NormalizationForm_KC);
    return code;
}

// The employees' numbers, to find an external code among them as the code means it: "123" is
// the 工号 "000123" and the 工号 "123" alike. A number stored exactly as the code is written
// with six digits wins, then one stored as the code reads, then the first record (by ID) whose
// number means the same.
class NumberIndex
{
public:
    void reserve(size_t n) { numbers_.reserve(n); }
    // The numbers in the order their holders were filed (by ID).
    void add(const QString& number, const QString& staffNo)
    {
        if (!number.isEmpty())
            numbers_.push_back({number, staffNo});
    }
    // The 工号 of the employee whose number the code is; empty for nobody.
    QString find(const QString& code) const
    {
        if (exact_.isEmpty() && !numbers_.empty())
            index(exact_, [](const QString& number) { return number; });
        if (const auto it = exact_.constFind(sixDigitStaffNo(code)); it != exact_.cend())
            return *it;
        if (const auto it = exact_.constFind(compatibleCode(code).trimmed()); it != exact_.cend())
            return *it;
        // Codes are mostly found as they are written: the numbers by what they mean are looked
        // through only when one is not.
        if (byKey_.isEmpty() && !numbers_.empty())
            index(byKey_, staffNoKey);
        return byKey_.value(staffNoKey(code));
    }

private:
    // Each number under its key; the first holder's when two numbers have one key.
    template<typename Key>
    void index(QHash<QString, QString>& into, Key key) const
    {
        into.reserve(static_cast<qsizetype>(numbers_.size()));
        for (auto it = numbers_.crbegin(); it != numbers_.crend(); ++it)
            into.insert(key(it->first), it->second);
    }
    std::vector<std::pair<QString, QString>> numbers_; // number, 工号
    mutable QHash<QString, QString> exact_, byKey_;
};

// Every employee's 工号, and his 正式工号.
struct StaffNumbers
{
    NumberIndex staffNos, formalNos;
};

// Through personnel's owner of who a number names, where no number is two people's.
StaffNumbers readStaffNumbers(Db& db)
{
    StaffNumbers s;
    const std::vector<personnel::EmployeeNumbers> numbers = personnel::employeeNumbers(db);
    s.staffNos.reserve(numbers.size());
    s.formalNos.reserve(numbers.size());
    for (const personnel::EmployeeNumbers& n : numbers) {
        s.staffNos.add(n.staffNumber, n.staffNumber);
        s.formalNos.add(n.formalNumber, n.staffNumber);
    }
    return s;
}

// "YYYY-MM-DD hh:mm:ss", the form the database layer binds a date and time in.
QString punchTimeText(const QDateTime& t)
{
    const QDate d = t.date();
    const QTime h = t.time();
    char buf[20];
    const auto put = [&](int at, int value, int width) {
        for (int i = width - 1; i >= 0; --i, value /= 10)
            buf[at + i] = static_cast<char>('0' + value % 10);
    };
    put(0, d.year(), 4);
    buf[4] = '-';
    put(5, d.month(), 2);
    buf[7] = '-';
    put(8, d.day(), 2);
    buf[10] = ' ';
    put(11, h.hour(), 2);
    buf[13] = ':';
    put(14, h.minute(), 2);
    buf[16] = ':';
    put(17, h.second(), 2);
    return QString::fromLatin1(buf, 19);
}

// A punch time as read, as the text "YYYY-MM-DD hh:mm:ss": text of that form (the server's
// typed value read as text, or an embedded database's text) is taken as it is (a month of
// punches is tens of thousands of them), anything else goes through the database layer's
// reading of dates.
QString punchTime(const QVariant& v)
{
    if (v.typeId() == QMetaType::QString) {
        QString s = v.toString();
        if (momentOfText(s) >= 0)
            return s;
    }
    const QDateTime t = Query::toDateTime(v);
    return t.isValid() ? punchTimeText(t) : QString();
}

// "(?),(?),...": n rows of one value each.
QString valueList(qsizetype n)
{
    return QStringList(n, QStringLiteral("(?)")).join(QLatin1Char(','));
}

// A punch the import writes: the number of the 工号 it is filed under (NewPunches::staffNos),
// its time as read, "YYYY-MM-DD hh:mm:ss" (the read's own text, which outlives the import), and
// its marker (是否工号: 1 when the code was found as a 工号, 0 as a 正式工号).
struct NewPunch
{
    quint64 staff;
    const QString* time;
    int marker;
};

// Rows by a 64-bit key, open addressing in one flat table: a month's punches are tens of
// thousands, each looked up once or twice, and a node-based hash spent most of its time in the
// cache misses of its buckets.
class RowsByKey
{
public:
    void reserve(size_t n)
    {
        size_t capacity = 16;
        while (capacity < 2 * n)
            capacity *= 2;
        slots_.assign(capacity, Slot());
        mask_ = capacity - 1;
        shift_ = 64 - std::countr_zero(capacity);
    }
    // The row of the key, or nullptr.
    const size_t* find(quint64 key) const
    {
        if (slots_.empty())
            return nullptr;
        for (size_t i = slot(key);; i = (i + 1) & mask_) {
            if (slots_[i].key == key)
                return &slots_[i].row;
            if (slots_[i].key == kFree)
                return nullptr;
        }
    }
    // Files the row under the key unless the key has a row; false when it had one.
    bool insert(quint64 key, size_t row)
    {
        if (2 * (count_ + 1) > slots_.size())
            grow();
        for (size_t i = slot(key);; i = (i + 1) & mask_) {
            if (slots_[i].key == key)
                return false;
            if (slots_[i].key == kFree) {
                slots_[i] = {key, row};
                ++count_;
                return true;
            }
        }
    }

private:
    static constexpr quint64 kFree = ~quint64(0); // no punch key has every bit set
    // The top bits of the product: every bit of the key reaches them, the employee's number in the
    // key's high bits as much as the moment in its low ones (the low bits of a product depend on
    // the low bits of the key alone, and would file all employees' punches of one moment in one
    // run of slots).
    size_t slot(quint64 key) const { return size_t((key * 0x9E3779B97F4A7C15ull) >> shift_); }
    void grow()
    {
        std::vector<Slot> slots = std::move(slots_);
        reserve(std::max<size_t>(slots.size(), 8));
        count_ = 0;
        for (const Slot& s : slots)
            if (s.key != kFree)
                insert(s.key, s.row);
    }
    // A key and its row side by side: a lookup reads one place of the table.
    struct Slot
    {
        quint64 key = kFree;
        size_t row = 0;
    };
    std::vector<Slot> slots_;
    size_t mask_ = 0;
    int shift_ = 64;
    size_t count_ = 0;
};

// The punches an import writes, in the order read, and where to find each by its employee and
// moment: a month's punches are tens of thousands, and they are looked up as numbers.
//
// They mostly come by employee and time (a read by code), and the stored rows an import compares
// them with in the order an earlier import of the same punches wrote them. So a punch later than
// every one of its employee's so far is new without a lookup, and a stored row is looked for
// first where the last one was found, then among keys in order; the table of keys is made only
// for punches out of that order, where each lookup would otherwise be a search through them all.
class NewPunches
{
public:
    static constexpr size_t kNone = ~size_t(0);

    std::vector<NewPunch> rows;
    std::vector<qint8> markers;         // each row's marker
    QHash<QString, quint64> staffIndex; // the 工号 of the rows, numbered from 0
    std::vector<QString> staffNos;      // by their number

    // One 工号's moment; its number leaves 40 bits to the moment (a 4-digit year's moment fits).
    static quint64 punchKey(quint64 staff, qint64 moment) { return staff << 40 | quint64(moment); }

    void reserve(size_t n)
    {
        rows.reserve(n);
        markers.reserve(n);
        keys_.reserve(n);
    }
    // Adds the punch unless its employee has one of that moment; false when he has.
    bool add(quint64 staff, qint64 moment, NewPunch punch)
    {
        const quint64 key = punchKey(staff, moment);
        if (!indexed_) {
            if (staff >= last_.size())
                last_.resize(staff + 1, -1);
            if (moment > last_[staff])
                last_[staff] = moment;
            else
                index();
        }
        if (indexed_ && !at_.insert(key, rows.size()))
            return false;
        keys_.push_back(key);
        markers.push_back(static_cast<qint8>(punch.marker));
        rows.push_back(std::move(punch));
        return true;
    }
    // The row of the employee's punch of that moment, or kNone.
    size_t find(quint64 staff, qint64 moment)
    {
        const quint64 key = punchKey(staff, moment);
        if (!indexed_) {
            if (next_ < keys_.size() && keys_[next_] == key)
                return next_++;
            if (inOrder_ < 0)
                inOrder_ = std::is_sorted(keys_.begin(), keys_.end()) ? 1 : 0;
            if (inOrder_ == 0)
                index();
        }
        if (indexed_) {
            const size_t* row = at_.find(key);
            return row ? *row : kNone;
        }
        const auto it = std::lower_bound(keys_.begin(), keys_.end(), key);
        if (it == keys_.end() || *it != key)
            return kNone;
        next_ = static_cast<size_t>(it - keys_.begin()) + 1;
        return next_ - 1;
    }

private:
    // Files every row so far in the table of keys, which from now on finds them.
    void index()
    {
        at_.reserve(keys_.capacity());
        for (size_t i = 0; i < keys_.size(); ++i)
            at_.insert(keys_[i], i);
        indexed_ = true;
    }
    std::vector<quint64> keys_; // each row's key
    std::vector<qint64> last_;  // each employee's latest moment so far
    RowsByKey at_;              // key → row, once indexed_
    bool indexed_ = false;
    size_t next_ = 0;  // where the next stored row is looked for first
    int inOrder_ = -1; // whether the keys ascend with the rows; -1 not yet known
};

// The moments of punch times "YYYY-MM-DD hh:mm:ss", as momentOfText reads them: a month's
// punches are tens of thousands over a few dozen days, so each day's date is made once while
// its punches come.
class PunchMoments
{
public:
    qint64 of(const QString& t)
    {
        const QStringView s(t);
        if (s.size() != 19 || s.at(10) != u' ' || s.at(13) != u':' || s.at(16) != u':')
            return -1;
        if (const QStringView date = s.first(10); date != day_) {
            day_ = date.toString();
            dayStart_ = momentOfText(day_ + QStringLiteral(" 00:00:00")); // -1: no day
        }
        const int h = digitsAt(s, 11, 2), mi = digitsAt(s, 14, 2), sec = digitsAt(s, 17, 2);
        if (dayStart_ < 0 || h < 0 || h > 23 || mi < 0 || mi > 59 || sec < 0 || sec > 59)
            return -1;
        return dayStart_ + h * 3600 + mi * 60 + sec;
    }

private:
    QString day_;
    qint64 dayStart_ = -1;
};

// The punches of the read that the import writes: those of the employees found, each
// employee's punch of one moment once. Punches of nobody and punches without a time are counted.
NewPunches newPunches(const StaffNumbers& s, const std::vector<ReadEntry>& entries,
                      const std::vector<ExternalPunch>& punches, ImportedPunches& done)
{
    NewPunches out;
    // The 工号, its number and the marker of each code read; an empty 工号 for nobody's.
    struct Filing
    {
        QString staffNo;
        quint64 staff = 0;
        int marker = 0;
    };
    QHash<QString, Filing> filing;
    const auto file = [&](const QString& code, const ReadEntry* e) {
        Filing f;
        if (e && e->foundAsStaffNo)
            f = {s.staffNos.find(code), 0, 1};
        if (f.staffNo.isEmpty())
            f = {s.formalNos.find(code), 0, 0};
        if (!f.staffNo.isEmpty()) {
            const auto n = out.staffIndex.constFind(f.staffNo);
            if (n != out.staffIndex.cend()) {
                f.staff = *n;
            } else {
                f.staff = quint64(out.staffNos.size());
                out.staffIndex.insert(f.staffNo, f.staff);
                out.staffNos.push_back(f.staffNo);
            }
        }
        return filing.insert(code, f);
    };
    for (const ReadEntry& e : entries)
        if (!filing.contains(e.code))
            file(e.code, &e);
    out.reserve(punches.size());
    PunchMoments moments;
    // An employee's punches come together, mostly sharing his code's text.
    auto it = filing.cend();
    for (const ExternalPunch& p : punches) {
        if (it == filing.cend() || !(p.code.isSharedWith(it.key()) || p.code == it.key())) {
            it = filing.constFind(p.code);
            if (it == filing.cend()) // a code the check has not seen
                it = file(p.code, nullptr);
        }
        if (it->staffNo.isEmpty()) {
            ++done.unmatched;
            continue;
        }
        const qint64 moment = moments.of(p.time);
        if (moment < 0) {
            ++done.unreadable;
            continue;
        }
        out.add(it->staff, moment, {it->staff, &p.time, it->marker});
    }
    return out;
}

// Which stored rows of the period an import compares with its punches (the clock punches it
// filed, never a terminal's punch nor a day item a clerk typed): the statement tails
// (" FROM … WHERE …") that read them, slice by slice, with their values, and whether a row read
// under its code is one of the employees imported (a tail may read a few rows more).
using StatementTails = std::vector<std::pair<QString, std::vector<QVariant>>>;
struct StoredSelection
{
    StatementTails tails;
    std::function<bool(const QString& code)> ours;
    // The statement tails that remove every row of the employees in the period, given the
    // codes under which the tails found their rows.
    std::function<StatementTails(const QSet<QString>& codesFound)> removal;
};

StatementTails tailsOfCodes(const QStringList& codes, const QDateTime& start, const QDateTime& end)
{
    StatementTails tails;
    for (qsizetype from = 0; from < codes.size(); from += kIdSlice) {
        const QStringList part = codes.mid(from, kIdSlice);
        std::vector<QVariant> params{start, end};
        params.insert(params.end(), part.begin(), part.end());
        tails.emplace_back(
            QStringLiteral(" FROM 考勤机数据 WHERE 时间 >= ? AND 时间 <= ? AND 考勤机编号 IS NULL AND %1"
                           " AND CodeNo IN (SELECT column1 FROM (VALUES %2) AS codes)")
                .arg(attendance::clockPunchCondition(), valueList(part.size())),
            std::move(params));
    }
    return tails;
}

// The rows stored under these exact codes: a list of values, which a server looks up in a hash
// table (its plan for an IN list of bound values compares each row with every code in turn).
StoredSelection rowsOfCodes(const QSet<QString>& codeSet, const QDateTime& start, const QDateTime& end)
{
    StoredSelection sel;
    sel.tails = tailsOfCodes(QStringList(codeSet.begin(), codeSet.end()), start, end);
    sel.ours = [](const QString&) { return true; };
    sel.removal = [tails = sel.tails](const QSet<QString>&) { return tails; };
    return sel;
}

// Every row of the period, when the period holds little besides the employees' rows (a
// department's own database, or the only department imported): the server reads them by its
// index of times, where a list of codes would first have to be found and then cost it a
// comparison for each row. Rows of other employees are passed over as they are read.
StoredSelection rowsOfPeriod(std::function<bool(const QString&)> ours, const QDateTime& start,
                             const QDateTime& end)
{
    StoredSelection sel;
    sel.tails.emplace_back(
        QStringLiteral(" FROM 考勤机数据 WHERE 时间 >= ? AND 时间 <= ? AND 考勤机编号 IS NULL AND ") +
            attendance::clockPunchCondition(),
        std::vector<QVariant>{start, end});
    sel.ours = std::move(ours);
    sel.removal = [start, end](const QSet<QString>& codes) {
        return tailsOfCodes(QStringList(codes.begin(), codes.end()), start, end);
    };
    return sel;
}

// The stored rows the selection holds give way to the new punches. A month is imported again
// and again as its punches come in, and most of what an import brings is stored already: a
// stored row that the import would write again as it is (same code, time and marker, not taken
// by a sheet, nothing typed on it) stays, and its punch leaves `punches.rows`; rewriting it,
// with an entry in each of the table's indexes, was most of the import's time. The other rows
// are removed. When many are to go, they all go and every punch is written anew. `workOut`, when
// given, works out the punches (and whatever the selection's `ours` asks) while the server looks
// for the first rows.
void replaceStoredRows(Db& db, const StoredSelection& sel, NewPunches& punches,
                       const std::function<void()>& workOut = {})
{
    std::vector<NewPunch>& rows = punches.rows;
    std::vector<bool> kept;
    std::vector<qint64> stale;
    QSet<QString> staleCodes; // the codes of the stale rows; those of the kept rows are the import's
    // A month's stored rows are tens of thousands: they are read typed, column by column, the
    // time in the form the database hands over cheapest (a row whose time reads as no whole
    // second "YYYY-MM-DD hh:mm:ss" is merely written again). The marker is read only when every
    // column the import leaves to its default still holds it.
    const Dialect d = db.dialect();
    const QString select =
        QStringLiteral("SELECT ID, CodeNo, %1, CASE WHEN 读取 = 0 AND 考勤项目编号 IS NULL"
                       " AND 考勤项目名称 IS NULL AND 数量 IS NULL AND 备注 IS NULL AND CZYDH IS NULL"
                       " AND updatedate IS NULL THEN 是否工号 END")
            .arg(d.storedMoment(QStringLiteral("时间")));
    // The import's 工号 by their UTF-8: a row's code is looked up as read, and made a text only
    // when it is not one of them.
    std::unordered_map<std::string, quint64, BytesHash, std::equal_to<>> staffOf;
    const auto ready = [&] {
        if (workOut)
            workOut();
        kept.assign(rows.size(), false);
        staffOf.reserve(static_cast<size_t>(punches.staffIndex.size()));
        for (auto it = punches.staffIndex.cbegin(); it != punches.staffIndex.cend(); ++it)
            staffOf.emplace(it.key().toStdString(), it.value());
    };
    if (sel.tails.empty())
        ready();
    for (size_t i = 0; i < sel.tails.size(); ++i) {
        const auto& [tail, params] = sel.tails[i];
        db.readEach(select + tail, params, 4, i == 0 ? std::function<void()>(ready) : std::function<void()>(), [&](ReadRow& r) {
            // The new punch this row holds as the import would write it, if any; a code under
            // which the import files punches is one of the employees'.
            const auto staff = r.isNull(1) ? staffOf.end() : staffOf.find(r.bytes(1));
            QString code;
            if (staff == staffOf.end()) {
                code = r.text(1);
                if (!sel.ours(code))
                    return;
            }
            const qint64 moment = staff == staffOf.end() || r.isNull(3) ? -1 : storedMomentAt(d, r, 2);
            const size_t at = moment < 0 ? NewPunches::kNone : punches.find(staff->second, moment);
            if (at != NewPunches::kNone && !kept[at] && punches.markers[at] == r.integer(3)) {
                kept[at] = true;
            } else {
                stale.push_back(r.integer(0));
                staleCodes.insert(staff == staffOf.end() ? code : r.text(1));
            }
        });
    }
    if (stale.size() > size_t(kIdSlice)) {
        QSet<QString> codes = staleCodes;
        for (auto it = punches.staffIndex.cbegin(); it != punches.staffIndex.cend(); ++it)
            codes.insert(it.key());
        for (const auto& [tail, params] : sel.removal(codes))
            db.exec(QStringLiteral("DELETE") + tail, params);
        return;
    }
    std::sort(stale.begin(), stale.end());
    forIdSlices(stale, [&](const QString& marks, const std::vector<QVariant>& ids) {
        db.exec(QStringLiteral("DELETE FROM 考勤机数据 WHERE ID IN (%1)").arg(marks), ids);
    });
    size_t n = 0;
    for (size_t i = 0; i < rows.size(); ++i)
        if (!kept[i]) {
            if (n != i)
                rows[n] = std::move(rows[i]);
            ++n;
        }
    rows.resize(n);
}

// Adds the rows, typed as they are, without a value of each passing through a QVariant.
void insertPunches(Db& db, const std::vector<NewPunch>& rows, const std::vector<QString>& staffNos)
{
    ColumnBatch batch({{QStringLiteral("CodeNo"), ColumnBatch::Text},
                       {QStringLiteral("时间"), ColumnBatch::Text},
                       {QStringLiteral("是否工号"), ColumnBatch::Integer}});
    batch.reserve(rows.size());
    for (const NewPunch& p : rows)
        batch.add().text(staffNos[p.staff]).text(*p.time).integer(p.marker);
    db.insertBatch(QStringLiteral("考勤机数据"), batch);
}

} // namespace

QString sixDigitStaffNo(const QString& code)
{
    const QString c = compatibleCode(code), t = c.trimmed();
    if (!isDigitString(t))
        return c;
    return withoutLeadingZeros(t).rightJustified(6, u'0');
}

QString staffNoKey(const QString& code)
{
    const QString c = compatibleCode(code), t = c.trimmed();
    return isDigitString(t) ? withoutLeadingZeros(t) : c;
}

QDateTime serverMonthEnd(const QDateTime& now)
{
    return now.addMonths(1).addDays(-now.date().day());
}

ImportTimes openingImportTimes(Db& db)
{
    const QDateTime now = Query::toDateTime(db.scalar(QStringLiteral("SELECT ") + db.dialect().now()));
    const QDateTime end = serverMonthEnd(now.isValid() ? now : QDateTime::currentDateTime());
    return {QDateTime(QDate(end.date().year(), end.date().month(), 1), QTime(0, 0)), end};
}

ImportPeriod attendancePeriod(int cutoffDay, const QDate& shown)
{
    const int y = shown.year();
    const int m = shown.month();
    if (cutoffDay == 0) {
        const QDate first(y, m, 1);
        return {first, first.addDays(first.daysInMonth() - 1)};
    }
    // Day C + 1 of the previous month, running on past that month's end.
    const QDate previous = QDate(y, m, 1).addMonths(-1);
    return {previous.addDays(cutoffDay), QDate(y, m, cutoffDay)};
}

int cutoffDayOfType(Db& db, qint64 typeId)
{
    Query r(db, QStringLiteral("SELECT 考勤截止日期 FROM 考勤部门设置 WHERE 考勤ID = ?"), {typeId});
    if (!r.next())
        throw DbError(-1, QStringLiteral("该考勤类型已不存在。"));
    return r.isNull(0) ? 0 : r.integer(0);
}

QString tooManyPunchesText(qint64 punches)
{
    return QStringLiteral("所选时段内共有 %1 条打卡记录，超过一次最多可读取的 %2 条，没有读取。"
                          "请缩短时段，分几次读取和导入。")
        .arg(punches)
        .arg(kMaxPunchesPerRead);
}

QString importDoneText(const ImportedPunches& done)
{
    QString text = QStringLiteral("数据导入成功！");
    if (done.unmatched > 0)
        text += QStringLiteral("另有 %1 条打卡记录未匹配到员工，没有导入。").arg(done.unmatched);
    if (done.unreadable > 0)
        text += QStringLiteral("另有 %1 条打卡记录的时间无法识别，没有导入。").arg(done.unreadable);
    return text;
}

ExternalRead readExternalPunches(Db& ext, const QString& deptName, const QDateTime& start,
                                 const QDateTime& end, bool byCode, qint64 maxPunches)
{
    ExternalRead out;
    out.departmentFound = ext.exists(QStringLiteral("SELECT 1 FROM KQZ_Brch WHERE BrchName = ?"), {deptName});
    if (!out.departmentFound)
        return out;
    const QString len = ext.dialect().length(QStringLiteral("KQZ_Employee.EmployeeCode"));
    const QString from = QStringLiteral(
        " FROM KQZ_Card INNER JOIN KQZ_Employee ON KQZ_Card.EmployeeID = KQZ_Employee.EmployeeID"
        " INNER JOIN KQZ_Brch ON KQZ_Employee.BrchID = KQZ_Brch.BrchID"
        " WHERE KQZ_Brch.BrchName = ? AND KQZ_Employee.BrchID <> '-3'"
        " AND KQZ_Card.CardTime >= ? AND KQZ_Card.CardTime <= ?");
    const std::vector<QVariant> params{deptName, start, end};
    // Counted first, so that a period too long for one read reads nothing.
    const qint64 total = ext.scalar(QStringLiteral("SELECT COUNT(*)") + from, params).toLongLong();
    if (total > maxPunches) {
        out.tooMany = total;
        return out;
    }
    out.punches.reserve(size_t(total));
    {
        // An employee's code and name are kept once for all his punches.
        QSet<QString> texts;
        const auto kept = [&](const QString& s) {
            const auto it = texts.constFind(s);
            return it != texts.cend() ? *it : *texts.insert(s);
        };
        const QString order =
            byCode ? QStringLiteral(" ORDER BY %1, KQZ_Employee.EmployeeCode, KQZ_Card.CardTime").arg(len)
                   : QStringLiteral(" ORDER BY KQZ_Card.CardTime, %1, KQZ_Employee.EmployeeCode").arg(len);
        Query r(
            ext,
            QStringLiteral("SELECT KQZ_Employee.EmployeeCode, KQZ_Employee.EmployeeName, %1, KQZ_Card.CardID")
                    .arg(ext.dialect().storedDateTimeText(QStringLiteral("KQZ_Card.CardTime"))) +
                from + order,
            params);
        while (r.next()) {
            if (out.punches.size() == size_t(maxPunches)) { // the source grew since the count
                out.tooMany = maxPunches + 1;
                out.punches.clear();
                return out;
            }
            out.punches.push_back({kept(r.str(0)), kept(r.str(1)), punchTime(r.value(2)), r.str(3)});
        }
    }
    // One entry per distinct code and name of the punches read, by code length, code and name.
    QSet<QPair<QString, QString>> seen;
    for (const ExternalPunch& p : out.punches)
        if (!seen.contains({p.code, p.name})) {
            seen.insert({p.code, p.name});
            out.entries.push_back({p.code, p.name});
        }
    std::sort(out.entries.begin(), out.entries.end(), [](const ReadEntry& a, const ReadEntry& b) {
        if (a.code.size() != b.code.size())
            return a.code.size() < b.code.size();
        if (a.code != b.code)
            return a.code < b.code;
        return a.name < b.name;
    });
    return out;
}

int checkStaffCodes(Db& db, std::vector<ReadEntry>& entries)
{
    const StaffNumbers s = readStaffNumbers(db);
    int matches = 0;
    for (ReadEntry& e : entries) {
        e.foundAsStaffNo = !s.staffNos.find(e.code).isEmpty();
        e.found = e.foundAsStaffNo || !s.formalNos.find(e.code).isEmpty();
        if (e.found)
            ++matches;
    }
    return matches;
}

ImportedPunches importPunches(Db& db, const std::vector<ReadEntry>& entries,
                              const std::vector<ExternalPunch>& punches, const QDateTime& start,
                              const QDateTime& end, const std::function<void()>& cleared)
{
    ImportedPunches done;
    if (punches.empty())
        return done;
    Transaction t(db);
    // Two clerks importing at once: the second compares with what the first has written.
    lockTableAgainstOtherWriters(db, QStringLiteral("考勤机数据"));
    const StaffNumbers s = readStaffNumbers(db);
    NewPunches rows;
    // Who is imported: the employees the codes read were found to be, by the 工号 they are
    // filed under ("123" and "000123" alike).
    QSet<QString> keys;
    const auto workOut = [&] {
        rows = newPunches(s, entries, punches, done);
        done.imported = static_cast<int>(rows.rows.size());
        for (auto it = rows.staffIndex.cbegin(); it != rows.staffIndex.cend(); ++it)
            keys.insert(staffNoKey(it.key()));
    };
    const auto ours = [&keys](const QString& code) { return keys.contains(staffNoKey(code)); };
    // A period that by the database's estimate holds not many more rows than the import brings
    // is read whole by its index of times, the punches worked out while the server reads (with
    // no employee among them, no row read is theirs). The estimate, from the server's
    // statistics, decides only how the import reads the rows it compares with, never which rows
    // (those are chosen by their codes as they are read), so it serves where a count would cost
    // a pass over the period's index; without one the rows are read by their codes.
    const std::optional<qint64> periodRows = db.estimatedRows(
        QStringLiteral("SELECT 1 FROM 考勤机数据 WHERE 时间 >= ? AND 时间 <= ?"), {start, end});
    if (periodRows && *periodRows <= 2 * qint64(punches.size()) + 1000) {
        replaceStoredRows(db, rowsOfPeriod(ours, start, end), rows, workOut);
    } else {
        workOut();
        if (!keys.isEmpty()) {
            // The codes stored in the period that mean one of these employees ("123" and
            // "000123"), read from the index of times and codes alone. A terminal's punches are
            // filed under a card, never under an employee, and stay: the rows are chosen by
            // their codes and the absence of a terminal.
            QSet<QString> stored;
            ColumnBatch codes({{QStringLiteral("CodeNo"), ColumnBatch::Text}});
            db.readBatch(QStringLiteral("SELECT DISTINCT CodeNo FROM 考勤机数据 WHERE 时间 >= ? AND 时间 <= ?"),
                         {start, end}, codes);
            for (size_t i = 0; i < codes.rows(); ++i)
                if (!codes.isNull(0, i) && ours(codes.text(0, i)))
                    stored.insert(codes.text(0, i));
            if (!stored.isEmpty())
                replaceStoredRows(db, rowsOfCodes(stored, start, end), rows);
        }
    }
    // Rows an import once wrote without a time belong to no period and no reader finds them.
    db.exec(QStringLiteral("DELETE FROM 考勤机数据 WHERE 时间 IS NULL AND 是否工号 IS NOT NULL"
                           " AND 考勤机编号 IS NULL"));
    if (cleared)
        cleared();
    insertPunches(db, rows.rows, rows.staffNos);
    t.commit();
    return done;
}

} // namespace q::attendance
