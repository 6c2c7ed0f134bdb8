#include "personnel/settings/StaffNumber.h"

#include "core/Codes.h"
#include "core/ColumnBatch.h"
#include "core/Db.h"
#include "core/Schema.h"

#include <limits>
#include <optional>

namespace q::personnel {

namespace {

struct Rule
{
    int option = 0;
    QString mask;
    QString code;
};

struct Counter
{
    qint64 id = 0;
    QString deptText;
    QString postText;
    qint64 last = 0;
};

// The condition that the number given by the SQL expression `number` is free: a formal number
// and a staff number are drawn from the same numbers held.
QString numberFree(const QString& number)
{
    return QStringLiteral("NOT EXISTS (SELECT 1 FROM %1 held WHERE held.工号 = %2)")
        .arg(staffNumbersHeld(), number);
}

QString serialColumn(bool formal)
{
    return formal ? QStringLiteral("正式流水号") : QStringLiteral("流水号");
}

// The category's rule and the counter row it draws from, read together: which counter row
// belongs to the rule depends on the rule's option (one for the company, per post category, per
// department, or per department and post category).
struct RuleAndCounter
{
    Rule rule;
    std::optional<Counter> counter;
};

// The rule and counter columns of a category, first category row first. Binds the post
// category, the department twice, the post category again and the category's name.
QString ruleAndCounterSelect(bool formal)
{
    return QStringLiteral("SELECT n.类别码, n.编码规则, n.流水号位数, c.ID, c.部门代码, c.岗位代码, c.%1"
                          " FROM 员工类别 k LEFT OUTER JOIN 员工工号编码规则名称 n ON k.类别码 = n.类别码"
                          " LEFT OUTER JOIN 员工工号编码规则 c ON c.类别代码 = COALESCE(n.类别码, '') AND ("
                          "(COALESCE(n.编码规则, 0) IN (0, 1) AND c.部门编号 IS NULL AND c.岗位类别 IS NULL)"
                          " OR (n.编码规则 = 2 AND c.部门编号 IS NULL AND c.岗位类别 = ?)"
                          " OR (n.编码规则 IN (3, 6) AND c.部门编号 = ? AND c.岗位类别 IS NULL)"
                          " OR (n.编码规则 IN (4, 5) AND c.部门编号 = ? AND c.岗位类别 = ?))"
                          " WHERE k.类别名称 = ? ORDER BY k.ID, c.ID")
        .arg(serialColumn(formal));
}

std::optional<RuleAndCounter> findRuleAndCounter(Db& db, const QString& categoryName, const QString& dept,
                                                 const QString& post, bool formal)
{
    Query r(db, ruleAndCounterSelect(formal), {post, dept, dept, post, categoryName});
    if (!r.next())
        return std::nullopt;
    RuleAndCounter out;
    Rule& rule = out.rule;
    rule.code = r.isNull(0) ? QString() : r.str(0);
    rule.option = r.isNull(1) ? 0 : r.integer(1);
    rule.mask = r.isNull(2) ? kDefaultSerialMask : r.str(2);
    if (rule.code.isNull())
        rule.code = QStringLiteral("");
    if (!r.isNull(3)) {
        Counter c;
        c.id = r.value(3).toLongLong();
        c.deptText = r.str(4);
        c.postText = r.str(5);
        c.last = r.isNull(6) ? 0 : r.value(6).toLongLong();
        out.counter = c;
    }
    return out;
}

QString badOptionMessage(int option)
{
    return QStringLiteral(
               "工号编号规则的编码规则“%1”无效（只能是0到6），不能采用自动编号，请在工号编号规则设置中改正")
        .arg(option);
}

// The rule and the counter row of a category, or the refusal.
struct Source
{
    StaffNumberResult refusal;
    Rule rule;
    Counter counter;
    bool found = false;
};

Source findSource(Db& db, const QString& categoryName, const QString& dept, const QString& post, bool formal)
{
    Source s;
    const std::optional<RuleAndCounter> found = findRuleAndCounter(db, categoryName, dept, post, formal);
    if (!found)
        return s;
    if (!isStaffNumberOption(found->rule.option)) {
        s.refusal.outcome = StaffNumberResult::Outcome::BadOption;
        s.refusal.message = badOptionMessage(found->rule.option);
        return s;
    }
    if (!found->counter)
        return s;
    s.rule = found->rule;
    s.counter = *found->counter;
    s.found = true;
    return s;
}

// The first serial from last + 1 on whose number is not in use.
StaffNumberResult firstFree(Db& db, const Rule& rule, const Counter& counter)
{
    const QString prefix = staffNumberPrefix(rule.option, rule.code, counter.deptText, counter.postText);
    const QString usedSql =
        QStringLiteral("SELECT 1 FROM %1 held WHERE held.工号 = ?").arg(staffNumbersHeld());
    StaffNumberResult out;
    qint64 serial = counter.last + 1;
    for (int tries = 0; tries < kStaffNumberMaxTries && serial <= std::numeric_limits<qint32>::max();
         ++tries, ++serial) {
        const QString candidate = prefix + formatSerial(serial, rule.mask);
        if (db.exists(usedSql, {candidate}))
            continue;
        out.outcome = StaffNumberResult::Outcome::Ok;
        out.number = candidate;
        out.counterId = QString::number(counter.id);
        out.serial = static_cast<qint32>(serial);
        return out;
    }
    out.outcome = StaffNumberResult::Outcome::Exhausted;
    out.message = QStringLiteral("从“%1”起连续的工号均已被使用，不能采用自动编号，请检查工号编号规则的流水号")
                      .arg(prefix + formatSerial(counter.last + 1, rule.mask));
    return out;
}

QString columnsOf(const QStringList& columns, const QString& form, const QString& table,
                  const std::function<bool(const QString&)>& owned)
{
    QStringList out;
    for (const QString& c : columns) {
        if (owned(c))
            throw DbError(-1, QStringLiteral("%1的%2只能由它的管理规则写入。").arg(table, c.trimmed()), table);
        out << form.arg(c);
    }
    return out.join(QStringLiteral(", "));
}

// The column however it is written: quoted, or named with its table.
QString bareColumn(const QString& column)
{
    QString name = column;
    name.remove(QLatin1Char('"'));
    return name.mid(name.lastIndexOf(QLatin1Char('.')) + 1).trimmed();
}

} // namespace

QString staffNumbersHeld()
{
    return QStringLiteral("(SELECT 工号 FROM 员工档案 UNION ALL SELECT 正式工号 FROM 员工档案 "
                          "WHERE 正式工号 IS NOT NULL UNION ALL SELECT 工号 FROM 招聘人员信息 "
                          "UNION ALL SELECT 工号 FROM 员工档案Temp "
                          "UNION ALL SELECT 编号 FROM 员工编号占用 WHERE 持有 = '卡')");
}

namespace {

// The type of a staged hire's row (员工档案Temp.类型).
const QString kStagedHireType = QStringLiteral("员工录用");

QString kindText(NumberHolder::Kind k)
{
    switch (k) {
    case NumberHolder::Kind::Employee:
        return QStringLiteral("员工");
    case NumberHolder::Kind::Recruit:
        return QStringLiteral("招聘");
    case NumberHolder::Kind::StagedHire:
        return QStringLiteral("录用");
    case NumberHolder::Kind::Card:
        return QStringLiteral("卡");
    case NumberHolder::Kind::Nobody:
        break;
    }
    return {};
}

NumberHolder::Kind kindOfText(const QString& t)
{
    for (NumberHolder::Kind k : {NumberHolder::Kind::Employee, NumberHolder::Kind::Recruit,
                                 NumberHolder::Kind::StagedHire, NumberHolder::Kind::Card})
        if (kindText(k) == t)
            return k;
    return NumberHolder::Kind::Nobody;
}

// The holder's row still carries the number (a row deleted or renumbered since does not).
bool stillHolds(Db& db, const NumberHolder& h, const QString& number)
{
    switch (h.kind) {
    case NumberHolder::Kind::Employee: {
        // Compared as numbers are typed now: a number an older database stored with a blank
        // around it or in full-width characters is held under the form it is compared in.
        Query r(db, QStringLiteral("SELECT 工号, 正式工号 FROM 员工档案 WHERE ID = ?"), {h.id});
        if (!r.next())
            return false;
        for (int column : {0, 1})
            if (const QString stored = r.isNull(column) ? QString() : r.str(column);
                !stored.isEmpty() && (stored == number || typedCode(stored, {}, 0).code == number))
                return true;
        return false;
    }
    case NumberHolder::Kind::Recruit:
        return db.exists(QStringLiteral("SELECT 1 FROM 招聘人员信息 WHERE 工号 = ?"), {number});
    case NumberHolder::Kind::StagedHire:
        return db.exists(QStringLiteral("SELECT 1 FROM 员工档案Temp WHERE ID = ? AND 工号 = ?"),
                         {h.id, number});
    case NumberHolder::Kind::Card: // the card history keeps it until its owner gives it up
        return true;
    case NumberHolder::Kind::Nobody:
        break;
    }
    return false;
}

} // namespace

QString cardCodeKey(const QString& code)
{
    // A clock writes plain ASCII nearly every time: no compatibility form to look through then.
    for (const QChar c : code)
        if (c.unicode() >= 0x80)
            return code.normalized(QString::NormalizationForm_KC).trimmed().toCaseFolded();
    return code.trimmed().toCaseFolded();
}

namespace {

// The first code held as `kind` (or as anything but a card when cards is false) whose card form is
// the code's, other than the code itself; empty when none. The table of numbers held holds every
// number and card, so one pass over it finds the spellings a comparison by bound value misses.
QString heldSpellingOf(Db& db, const QString& code, bool cards)
{
    const QString key = cardCodeKey(code);
    Query r(db,
            QStringLiteral("SELECT 编号 FROM 员工编号占用 WHERE 持有 %1 ? ORDER BY 编号")
                .arg(cards ? QStringLiteral("=") : QStringLiteral("<>")),
            {kindText(NumberHolder::Kind::Card)});
    while (r.next())
        if (const QString held = r.str(0); held != code && cardCodeKey(held) == key)
            return held;
    return {};
}

} // namespace

NumberHolder codeHolderOfCard(Db& db, const QString& card)
{
    NumberHolder h = numberHolder(db, card);
    if (h.held() && h.kind != NumberHolder::Kind::Card)
        return h;
    if (const QString number = heldSpellingOf(db, card, false); !number.isEmpty())
        if (NumberHolder other = numberHolder(db, number); other.held())
            return other;
    return h;
}

NumberHolder numberHolder(Db& db, const QString& number)
{
    NumberHolder out;
    if (number.isEmpty())
        return out;
    // An employee's own number first, then his formal one, a recruit, a staged request, a card.
    Query r(db,
            QStringLiteral("SELECT 1, ID, 工号 FROM 员工档案 WHERE 工号 = ? "
                           "UNION ALL SELECT 2, ID, 工号 FROM 员工档案 WHERE 正式工号 = ? "
                           "UNION ALL SELECT 3, 0, 工号 FROM 招聘人员信息 WHERE 工号 = ? "
                           "UNION ALL SELECT 4, ID, 工号 FROM 员工档案Temp WHERE 工号 = ? "
                           "UNION ALL SELECT 5, 0, 工号 FROM 员工编号占用 WHERE 编号 = ? AND 持有 = ? "
                           "ORDER BY 1, 2") +
                db.dialect().limit(1),
            {number, number, number, number, number, kindText(NumberHolder::Kind::Card)});
    if (!r.next()) {
        // A card is the same card in whatever case it is written: a number typed "e61" is the
        // card "E61" someone holds.
        const QString card = heldSpellingOf(db, number, true);
        if (card.isEmpty())
            return out;
        out.kind = NumberHolder::Kind::Card;
        out.staffNumber = db.scalar(QStringLiteral("SELECT 工号 FROM 员工编号占用 WHERE 编号 = ?"), {card}).toString();
        return out;
    }
    const int source = r.integer(0);
    out.kind = source <= 2   ? NumberHolder::Kind::Employee
               : source == 3 ? NumberHolder::Kind::Recruit
               : source == 4 ? NumberHolder::Kind::StagedHire
                             : NumberHolder::Kind::Card;
    out.id = r.value(1).toLongLong();
    out.staffNumber = r.str(2);
    return out;
}

bool staffNumberHeld(Db& db, const QString& number)
{
    return numberHolder(db, number).held();
}

bool holdNumber(Db& db, const QString& number, const NumberHolder& holder)
{
    if (number.isEmpty())
        return true;
    const QVariant id = holder.kind == NumberHolder::Kind::Recruit || holder.kind == NumberHolder::Kind::Card
                            ? QVariant()
                            : QVariant(holder.id);
    // Two writers giving one number at once: the second waits for the first and inserts nothing.
    if (db.exec(QStringLiteral("INSERT INTO 员工编号占用 (编号, 持有, 持有ID, 工号) VALUES (?, ?, ?, ?) "
                               "ON CONFLICT (编号) DO NOTHING"),
                {number, kindText(holder.kind), id, holder.staffNumber}) == 1)
        return true;
    Query r(db,
            QStringLiteral("SELECT 持有, 持有ID, 工号 FROM 员工编号占用 WHERE 编号 = ?") +
                db.dialect().forUpdate(),
            {number});
    if (!r.next())
        return false;
    NumberHolder was;
    was.kind = kindOfText(r.str(0));
    was.id = r.isNull(1) ? 0 : r.value(1).toLongLong();
    was.staffNumber = r.str(2);
    if (was.kind == holder.kind && was.id == holder.id)
        return db.exec(QStringLiteral("UPDATE 员工编号占用 SET 工号 = ? WHERE 编号 = ?"),
                       {holder.staffNumber, number}) == 1;
    // A recruit who passed is the employee under his number.
    const bool passed = was.kind == NumberHolder::Kind::Recruit &&
                        holder.kind == NumberHolder::Kind::Employee && holder.staffNumber == number;
    if (!passed && stillHolds(db, was, number))
        return false;
    return db.exec(QStringLiteral(
                       "UPDATE 员工编号占用 SET 持有 = ?, 持有ID = ?, 工号 = ? WHERE 编号 = ? AND 持有 = ?"),
                   {kindText(holder.kind), id, holder.staffNumber, number, r.str(0)}) == 1;
}

void releaseNumber(Db& db, const QString& number, const NumberHolder& holder)
{
    if (holder.kind == NumberHolder::Kind::Recruit || holder.kind == NumberHolder::Kind::Card)
        db.exec(QStringLiteral("DELETE FROM 员工编号占用 WHERE 编号 = ? AND 持有 = ?"),
                {number, kindText(holder.kind)});
    else
        db.exec(QStringLiteral("DELETE FROM 员工编号占用 WHERE 编号 = ? AND 持有 = ? AND 持有ID = ?"),
                {number, kindText(holder.kind), holder.id});
}

bool isOwnedRecordColumn(const QString& column)
{
    static const QStringList owned{QStringLiteral("工号"), QStringLiteral("正式工号"), QStringLiteral("员工卡号"),
                                   QStringLiteral("身份证号码")};
    return owned.contains(bareColumn(column));
}

QString recordColumnList(const QStringList& columns, const QString& form)
{
    return columnsOf(columns, form, QStringLiteral("员工档案"), isOwnedRecordColumn);
}

qint64 insertNumberedRecord(Db& db, const QString& number, const QStringList& columns,
                            const std::vector<QVariant>& values)
{
    std::vector<QVariant> params{number};
    params.insert(params.end(), values.begin(), values.end());
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    const qint64 id =
        columns.isEmpty()
            ? db.insertReturningId(QStringLiteral("INSERT INTO 员工档案 (工号) VALUES (?)"), params)
            : db.insertReturningId(QStringLiteral("INSERT INTO 员工档案 (工号, %1) VALUES (?, %2)")
                                       .arg(recordColumnList(columns), marks.join(QStringLiteral(", "))),
                                   params);
    // Given at the same moment to another (a hire agreed, a recruit passed, a record saved): the
    // second is refused.
    return holdNumber(db, number, {NumberHolder::Kind::Employee, id, number}) ? id : 0;
}

FormalNumberGiven giveFormalNumber(Db& db, qint64 employeeId, const QString& number)
{
    Query e(db, QStringLiteral("SELECT 工号, 正式工号 FROM 员工档案 WHERE ID = ?") + db.dialect().forUpdate(),
            {employeeId});
    if (!e.next())
        return FormalNumberGiven::RecordMissing;
    const NumberHolder him{NumberHolder::Kind::Employee, employeeId, e.str(0)};
    if (const QString before = e.isNull(1) ? QString() : e.str(1);
        !before.isEmpty() && before != number && before != him.staffNumber)
        releaseNumber(db, before, him);
    db.exec(QStringLiteral("UPDATE 员工档案 SET 正式工号 = ? WHERE ID = ?"), {number, employeeId});
    return holdNumber(db, number, him) ? FormalNumberGiven::Given : FormalNumberGiven::Taken;
}

std::vector<EmployeeNumbers> employeeNumbers(Db& db)
{
    ColumnBatch r(
        {{QStringLiteral("工号"), ColumnBatch::Text}, {QStringLiteral("正式工号"), ColumnBatch::Text}});
    db.readBatch(QStringLiteral("SELECT 工号, 正式工号 FROM 员工档案 ORDER BY ID"), {}, r);
    std::vector<EmployeeNumbers> out;
    out.reserve(r.rows());
    for (size_t i = 0; i < r.rows(); ++i)
        out.push_back({r.text(0, i), r.text(1, i)}); // a NULL as an empty text
    return out;
}

QHash<QString, QString> formalNumberHolders(Db& db)
{
    QHash<QString, QString> out;
    Query r(db, QStringLiteral("SELECT e.正式工号, e.工号 FROM 员工档案 e WHERE e.正式工号 IS NOT NULL "
                               "AND e.正式工号 <> '' AND e.工号 IS NOT NULL AND e.正式工号 <> e.工号 "
                               "AND NOT EXISTS (SELECT 1 FROM 员工档案 o WHERE o.工号 = e.正式工号) ORDER BY e.ID"));
    while (r.next()) {
        const QString formal = r.str(0).trimmed();
        if (!formal.isEmpty() && !out.contains(formal))
            out.insert(formal, r.str(1));
    }
    return out;
}

QString formalNumberCondition(const QString& codeColumn)
{
    return QStringLiteral("%1 IN (SELECT f.正式工号 FROM 员工档案 f WHERE f.正式工号 IS NOT NULL AND f.正式工号 <> '')")
        .arg(codeColumn);
}

QString identityKey(const QString& idNumber)
{
    const QString nfkc = idNumber.normalized(QString::NormalizationForm_KC);
    QString out;
    out.reserve(nfkc.size());
    // A blank, a tab, a zero-width space, a joiner, a direction mark, a variation selector, the
    // combining grapheme joiner: nothing a reader sees (what typedCode refuses in a code).
    forEachCharacter(nfkc, [&](char32_t point, qsizetype at, qsizetype units) {
        if (howCharacterShows(point, out.isEmpty()) == CharacterShows::AsItself)
            out += QStringView(nfkc).mid(at, units);
        return true;
    });
    if (out.endsWith(QLatin1Char('x')))
        out.back() = QLatin1Char('X');
    return out;
}

namespace {

const QString kIdentities = QStringLiteral("身份证号码占用");
const QString kIdentityColumn = QStringLiteral("身份证号码");
const QString kIdentityLabel = QStringLiteral("证件号码");
// How the upgrades name a second person standing for a number another holds.
const QString kEmployedNamed = QStringLiteral("身份证号码与另一在职员工相同，未登记，请核对");
const QString kStagedNamed = QStringLiteral("身份证号码与在职员工或另一录用申请相同，未登记，请核对");

QString identityKindText(IdentityHolder::Kind k)
{
    return k == IdentityHolder::Kind::Employed ? QStringLiteral("员工") : QStringLiteral("录用");
}

IdentityHolder::Kind identityKindOf(const QString& text)
{
    return text == identityKindText(IdentityHolder::Kind::Employed) ? IdentityHolder::Kind::Employed
                                                                    : IdentityHolder::Kind::Staged;
}

// The person of a row, as holdIdentity and identityHolder see him: his number, name, the
// compared form of his identity number and the days he stands for it, from his start (入职日期;
// invalid: every day before) to his leaving day (invalid: on), a staged hire from his hire date
// for good. Empty (no key) for a row without a number, gone, or a staged hire decided.
struct IdentityRow
{
    QString key, staffNumber, name;
    QDate first, last;

    bool standsOn(const QDate& day) const { return !key.isEmpty() && (!last.isValid() || last >= day); }
    bool meets(const IdentityRow& o) const
    {
        return (!first.isValid() || !o.last.isValid() || first <= o.last) &&
               (!o.first.isValid() || !last.isValid() || o.first <= last);
    }
};
IdentityRow identityRow(Db& db, IdentityHolder::Kind kind, qint64 rowId)
{
    const bool employed = kind == IdentityHolder::Kind::Employed;
    Query r(db,
            employed ? QStringLiteral("SELECT 身份证号码, 工号, 姓名, 入职日期, 离职日期 FROM 员工档案 WHERE ID = ?")
                     : QStringLiteral("SELECT 身份证号码, 工号, 姓名, 入职日期, NULL FROM 员工档案Temp "
                                      "WHERE ID = ? AND 类型 = ? AND 审批日期 IS NULL"),
            employed ? std::vector<QVariant>{rowId} : std::vector<QVariant>{rowId, kStagedHireType});
    if (!r.next() || r.isNull(0))
        return {};
    const auto day = [&](int i) { return r.isNull(i) ? QDate() : r.date(i); };
    return {identityKey(r.str(0)), r.str(1), r.str(2), day(3), day(4)};
}

// The people an upgrade named for standing for a number another held (05_7 and the step of
// 05_9): they hold nothing, so they are compared here, in the one form, whoever holds the key.
struct NamedPerson
{
    IdentityHolder::Kind kind;
    qint64 id = 0;
    IdentityRow row;
};
std::vector<NamedPerson> namedPeople(Db& db, const QString& key)
{
    std::vector<std::pair<IdentityHolder::Kind, qint64>> named;
    {
        Query r(db,
                QStringLiteral("SELECT DISTINCT 所在表, 行ID FROM 人事数据调整记录 WHERE 处理 IN (?, ?) "
                               "ORDER BY 所在表, 行ID"),
                {kEmployedNamed, kStagedNamed});
        while (r.next())
            named.emplace_back(r.str(0) == QStringLiteral("员工档案") ? IdentityHolder::Kind::Employed
                                                                    : IdentityHolder::Kind::Staged,
                               r.value(1).toLongLong());
    }
    std::vector<NamedPerson> out;
    for (const auto& [kind, id] : named)
        if (IdentityRow row = identityRow(db, kind, id); row.key == key)
            out.push_back({kind, id, std::move(row)});
    return out;
}

// The identity number as a writer stores it: in its compatibility form, without the blanks around
// it (Null for none); refused when it holds a character that shows as nothing, which no reader
// could tell from another number, or is longer than its column.
struct StoredIdentity
{
    QVariant value;
    QString refusal;
};
StoredIdentity storedIdentity(Db& db, const QVariant& typed)
{
    const QString text =
        typed.isNull() ? QString() : typed.toString().normalized(QString::NormalizationForm_KC).trimmed();
    if (text.isEmpty())
        return {QVariant(QMetaType(QMetaType::QString)), {}};
    if (holdsInvisibleCharacter(text))
        return {{}, codeInvisibleRefusal(kIdentityLabel)};
    qsizetype points = 0;
    forEachCharacter(text, [&](char32_t, qsizetype, qsizetype) { return ++points > 0; });
    if (const int most = db.textColumnLength(QStringLiteral("员工档案"), kIdentityColumn); most > 0 && points > most)
        return {{}, codeTooLongRefusal(kIdentityLabel, most)};
    return {text, {}};
}

} // namespace

IdentityHolder identityHolder(Db& db, const QString& idNumber, qint64 exceptStagedHire, const QDate& day)
{
    IdentityHolder out;
    const QString key = identityKey(idNumber);
    if (key.isEmpty())
        return out;
    const QDate from = day.isValid() ? day : QDate::currentDate();
    const auto holder = [&](IdentityHolder::Kind kind, const IdentityRow& row) {
        out.kind = kind;
        out.staffNumber = row.staffNumber;
        out.name = row.name;
        return out;
    };
    {
        Query r(db, QStringLiteral("SELECT 持有, 持有ID FROM 身份证号码占用 WHERE 号码 = ?"), {key});
        if (r.next()) {
            const IdentityHolder::Kind kind = identityKindOf(r.str(0));
            const qint64 id = r.value(1).toLongLong();
            if (!(kind == IdentityHolder::Kind::Staged && id == exceptStagedHire))
                if (const IdentityRow row = identityRow(db, kind, id); row.key == key && row.standsOn(from))
                    return holder(kind, row);
        }
    }
    for (const NamedPerson& p : namedPeople(db, key))
        if (!(p.kind == IdentityHolder::Kind::Staged && p.id == exceptStagedHire) && p.row.standsOn(from))
            return holder(p.kind, p.row);
    return out;
}

std::optional<QVariant> takeIdentityColumn(QStringList& columns, std::vector<QVariant>& values)
{
    std::optional<QVariant> out;
    for (qsizetype at = columns.size() - 1; at >= 0; --at)
        if (bareColumn(columns[at]) == kIdentityColumn) {
            out = size_t(at) < values.size() ? values[size_t(at)] : QVariant();
            columns.removeAt(at);
            if (size_t(at) < values.size())
                values.erase(values.begin() + at);
        }
    return out;
}

QString holdIdentity(Db& db, const IdentityWrite& w)
{
    const StoredIdentity typed = storedIdentity(db, w.number);
    if (!typed.refusal.isEmpty())
        return typed.refusal;
    const bool staged = w.kind == IdentityHolder::Kind::Staged;
    db.exec(staged ? QStringLiteral("UPDATE 员工档案Temp SET 身份证号码 = ? WHERE ID = ?")
                   : QStringLiteral("UPDATE 员工档案 SET 身份证号码 = ? WHERE ID = ?"),
            {typed.value, w.rowId});
    IdentityRow mine = identityRow(db, w.kind, w.rowId);
    // The days this write is about: a new record or a hire stands for the number from its start, a
    // change of a record from today (or its start, when later) to his leaving day.
    const QDate today = QDate::currentDate();
    mine.first = mine.first.isValid() && (!w.change || mine.first > today) ? mine.first : today;
    if (mine.key.isEmpty() || !mine.standsOn(mine.first))
        return {}; // no number, or gone by then: he holds nothing
    const QString kindText = identityKindText(w.kind);
    // Two writers holding one number at once: the second waits for the first, inserts nothing
    // and finds the first holding it.
    if (db.exec(QStringLiteral("INSERT INTO 身份证号码占用 (号码, 持有, 持有ID) VALUES (?, ?, ?) "
                               "ON CONFLICT (号码) DO NOTHING"),
                {mine.key, kindText, w.rowId}) != 1) {
        Query r(db,
                QStringLiteral("SELECT 持有, 持有ID FROM 身份证号码占用 WHERE 号码 = ?") +
                    db.dialect().forUpdate(),
                {mine.key});
        if (!r.next())
            return identityHeldRefusal({IdentityHolder::Kind::Staged, {}, {}});
        const IdentityHolder::Kind wasKind = identityKindOf(r.str(0));
        const qint64 wasId = r.value(1).toLongLong();
        const bool himself = wasKind == w.kind && wasId == w.rowId;
        // A hire agreed employs the person his staged hire names: another staged hire of him
        // (kept from before staging was checked) is then refused when agreed, not this one.
        const bool passing = wasKind == IdentityHolder::Kind::Staged && w.passingStagedHire != 0;
        bool takeOver = true;
        if (!himself && !passing)
            if (const IdentityRow was = identityRow(db, wasKind, wasId); was.key == mine.key) {
                // One person on two records on one day: refused. Apart in time (a leaver and his
                // hire again after his leaving day), the later of the two keeps the row.
                if (was.meets(mine))
                    return identityHeldRefusal({wasKind, was.staffNumber, was.name});
                takeOver = was.last.isValid() && was.last < mine.first;
            }
        // Left, decided, renumbered or deleted since, or holding days before this writer's: the
        // row is this writer's now.
        if (takeOver)
            db.exec(QStringLiteral("UPDATE 身份证号码占用 SET 持有 = ?, 持有ID = ? WHERE 号码 = ?"),
                    {kindText, w.rowId, mine.key});
    }
    // A person an upgrade named for standing for a number another held holds nothing: he is
    // compared here.
    for (const NamedPerson& p : namedPeople(db, mine.key)) {
        const bool own = p.kind == w.kind && p.id == w.rowId;
        const bool passing = p.kind == IdentityHolder::Kind::Staged && w.passingStagedHire != 0;
        if (!own && !passing && p.row.meets(mine))
            return identityHeldRefusal({p.kind, p.row.staffNumber, p.row.name});
    }
    return {};
}

QString stageIdentityChange(Db& db, qint64 copyId, qint64 employeeId, const QVariant& number)
{
    const StoredIdentity typed = storedIdentity(db, number);
    if (!typed.refusal.isEmpty())
        return typed.refusal;
    db.exec(QStringLiteral("UPDATE 员工档案Temp SET 身份证号码 = ? WHERE ID = ?"), {typed.value, copyId});
    if (typed.value.isNull())
        return {};
    // The employee he is stands for it from today (or his start, when later) to his leaving day:
    // one on another record on one of those days is named now, rather than at the agreement.
    const QString key = identityKey(typed.value.toString());
    IdentityRow him = identityRow(db, IdentityHolder::Kind::Employed, employeeId);
    const QDate today = QDate::currentDate();
    him.key = key;
    him.first = him.first.isValid() && him.first > today ? him.first : today;
    if (!him.standsOn(him.first))
        return {};
    const auto other = [&](IdentityHolder::Kind kind, qint64 id) -> QString {
        if (kind == IdentityHolder::Kind::Employed && id == employeeId)
            return {};
        const IdentityRow row = identityRow(db, kind, id);
        return row.key == key && row.meets(him) ? identityHeldRefusal({kind, row.staffNumber, row.name}) : QString();
    };
    if (Query r(db, QStringLiteral("SELECT 持有, 持有ID FROM 身份证号码占用 WHERE 号码 = ?"), {key}); r.next())
        if (QString refusal = other(identityKindOf(r.str(0)), r.value(1).toLongLong()); !refusal.isEmpty())
            return refusal;
    for (const NamedPerson& p : namedPeople(db, key))
        if (QString refusal = other(p.kind, p.id); !refusal.isEmpty())
            return refusal;
    return {};
}

QString stagedColumnList(const QStringList& columns, const QString& form)
{
    return columnsOf(columns, form, QStringLiteral("员工档案Temp"),
                     [](const QString& c) { return bareColumn(c) == kIdentityColumn; });
}

QString identityHeldRefusal(const IdentityHolder& h)
{
    if (h.kind == IdentityHolder::Kind::Employed)
        return QStringLiteral("身份证编号相同的员工还在公司任职（%1 %2），请核对身份证号")
            .arg(h.staffNumber, h.name);
    if (h.kind == IdentityHolder::Kind::Staged)
        return QStringLiteral("身份证编号相同的人员已在录用中（%1 %2），请核对身份证号")
            .arg(h.staffNumber, h.name);
    return {};
}

// ---------------------------------------------------------------- the upgrade's comparison

namespace {

// Every person standing for a number today or later is held under the form the rules compare
// in, the first employed (else the first staged) of each key; another whose days meet the
// holder's is named for the clerk, once. A holding whose key is not its holder's compared form
// (written by SQL that could not write it, or left by a holder gone or renumbered) goes.
void compareIdentitiesAsTheRulesDo(Db& db)
{
    struct Person
    {
        IdentityHolder::Kind kind;
        qint64 id = 0;
        IdentityRow row;
    };
    QHash<QString, std::vector<Person>> byKey;
    QStringList keys;
    const auto add = [&](IdentityHolder::Kind kind, qint64 id) {
        IdentityRow row = identityRow(db, kind, id);
        if (!row.standsOn(QDate::currentDate()))
            return;
        if (!byKey.contains(row.key))
            keys << row.key;
        byKey[row.key].push_back({kind, id, std::move(row)});
    };
    std::vector<qint64> employees, staged;
    for (Query r(db, QStringLiteral("SELECT ID FROM 员工档案 WHERE 身份证号码 IS NOT NULL ORDER BY ID")); r.next();)
        employees.push_back(r.value(0).toLongLong());
    for (Query r(db, QStringLiteral("SELECT ID FROM 员工档案Temp WHERE 身份证号码 IS NOT NULL AND 类型 = ? "
                                    "AND 审批日期 IS NULL ORDER BY ID"),
                 {kStagedHireType});
         r.next();)
        staged.push_back(r.value(0).toLongLong());
    for (qint64 id : employees)
        add(IdentityHolder::Kind::Employed, id);
    for (qint64 id : staged)
        add(IdentityHolder::Kind::Staged, id);

    struct Holding
    {
        QString key;
        IdentityHolder::Kind kind;
        qint64 id = 0;
    };
    std::vector<Holding> holdings;
    for (Query r(db, QStringLiteral("SELECT 号码, 持有, 持有ID FROM 身份证号码占用 ORDER BY 号码")); r.next();)
        holdings.push_back({r.str(0), identityKindOf(r.str(1)), r.value(2).toLongLong()});
    QHash<QString, const Person*> holder;
    for (const Holding& h : holdings) {
        const auto it = byKey.constFind(h.key);
        const Person* p = nullptr;
        if (it != byKey.cend())
            for (const Person& candidate : *it)
                if (candidate.kind == h.kind && candidate.id == h.id)
                    p = &candidate;
        if (p)
            holder.insert(h.key, p);
        else
            db.exec(QStringLiteral("DELETE FROM 身份证号码占用 WHERE 号码 = ?"), {h.key});
    }
    for (const QString& key : std::as_const(keys)) {
        const std::vector<Person>& people = byKey[key];
        const Person* kept = holder.value(key);
        // An employed person holds before a staged hire of him.
        if (!kept || (kept->kind == IdentityHolder::Kind::Staged &&
                      people.front().kind == IdentityHolder::Kind::Employed)) {
            const Person& first = people.front();
            db.exec(kept ? QStringLiteral("UPDATE 身份证号码占用 SET 持有 = ?, 持有ID = ? WHERE 号码 = ?")
                         : QStringLiteral("INSERT INTO 身份证号码占用 (持有, 持有ID, 号码) VALUES (?, ?, ?)"),
                    {identityKindText(first.kind), first.id, key});
            kept = &first;
        }
        for (const Person& p : people) {
            if (&p == kept || !p.row.meets(kept->row))
                continue;
            const bool employed = p.kind == IdentityHolder::Kind::Employed;
            const QString table = employed ? QStringLiteral("员工档案") : QStringLiteral("员工档案Temp");
            const QString named = employed ? kEmployedNamed : kStagedNamed;
            if (!db.exists(QStringLiteral("SELECT 1 FROM 人事数据调整记录 WHERE 所在表 = ? AND 行ID = ? AND 处理 = ?"),
                           {table, p.id, named}))
                db.exec(QStringLiteral("INSERT INTO 人事数据调整记录 (所在表, 行ID, 编号, 处理, 调整时间) "
                                       "VALUES (?, ?, ?, ?, ?)"),
                        {table, p.id, p.row.staffNumber, named, QDateTime::currentDateTime()});
        }
    }
}

} // namespace

void offerIdentitiesToSchema()
{
    installSchemaStep(QStringLiteral("identities_compared"), compareIdentitiesAsTheRulesDo);
}

bool isStaffNumberOption(int option)
{
    return option >= 0 && option < kStaffNumberOptionCount;
}

QString formatSerial(qint64 serial, const QString& mask)
{
    return zeroPad(serial, static_cast<int>(mask.size()));
}

QString staffNumberPrefix(int option, const QString& ruleCode, const QString& deptText,
                          const QString& postText)
{
    switch (option) {
    case 0:
        return QString();
    case 1:
        return ruleCode;
    case 2:
        return ruleCode + postText;
    case 3:
        return deptText;
    case 4:
        return deptText + postText;
    case 5:
        return deptText + ruleCode + postText;
    case 6:
        return deptText + ruleCode;
    default:
        return QString();
    }
}

StaffNumberResult NextStaffNumber(Db& db, const QString& categoryName, const QString& deptCode,
                                  const QString& postCategoryCode, bool formal)
{
    const Source s = findSource(db, categoryName, deptCode, postCategoryCode, formal);
    if (!s.found)
        return s.refusal;
    return firstFree(db, s.rule, s.counter);
}

namespace {

// The usual claim on the embedded database, after the rule and counter were read: one writing
// statement moves the counter on by one when the number that serial gives is free, and reports
// the serial it reached. A second user's claim waits for the write lock and then counts from the
// serial this one left. Empty when the number is taken (or the serials are used up): the locked
// search runs.
std::optional<StaffNumberResult> quickClaim(Db& db, const Source& s, bool formal)
{
    const QString col = serialColumn(formal);
    const QString next = QStringLiteral("CAST(COALESCE(员工工号编码规则.%1, 0) + 1 AS VARCHAR(20))").arg(col);
    // The serial padded with zeros to the mask's width, never cut (as formatSerial does).
    const QString number =
        QStringLiteral("? || CASE WHEN length(%1) >= ? THEN %1 ELSE substr(? || %1, length(%1) + 1) END")
            .arg(next);
    QString prefix = staffNumberPrefix(s.rule.option, s.rule.code, s.counter.deptText, s.counter.postText);
    if (prefix.isNull())
        prefix = QStringLiteral(""); // bound as text: a null would make the whole number Null
    const int width = static_cast<int>(s.rule.mask.size());
    const QVariant serial = db.scalar(
        QStringLiteral(
            "UPDATE 员工工号编码规则 SET %1 = COALESCE(%1, 0) + 1 WHERE ID = ? AND COALESCE(%1, 0) < ? "
            "AND %2 RETURNING %1")
            .arg(col, numberFree(number)),
        {s.counter.id, std::numeric_limits<qint32>::max(), prefix, width, QString(width, QLatin1Char('0'))});
    if (!serial.isValid())
        return std::nullopt;
    StaffNumberResult out;
    out.outcome = StaffNumberResult::Outcome::Ok;
    out.serial = serial.toInt();
    out.number = prefix + formatSerial(out.serial, s.rule.mask);
    out.counterId = QString::number(s.counter.id);
    return out;
}

// The usual claim on a server, in one round trip: the rule and counter lookup travels with the
// update, so two users claiming at once wait for the counter row rather than for the network.
// The server holds that row for this one statement only. The statement composes the number as
// staffNumberPrefix and formatSerial do. Empty whenever the quick claim does not apply (no rule
// or counter, a bad option, the number taken): the full claim then finds out why.
std::optional<StaffNumberResult> serverQuickClaim(Db& db, const QString& categoryName, const QString& dept,
                                                  const QString& post, bool formal)
{
    const QString col = serialColumn(formal);
    const QString width = QStringLiteral("length(COALESCE(s.位数, ?))");
    const QString prefix = QStringLiteral(
        "CASE COALESCE(s.规则, 0) WHEN 1 THEN s.代码 WHEN 2 THEN s.代码 || s.岗位 WHEN 3 THEN s.部门 "
        "WHEN 4 THEN s.部门 || s.岗位 WHEN 5 THEN s.部门 || s.代码 || s.岗位 WHEN 6 THEN s.部门 || s.代码 "
        "ELSE '' END");
    // The number of a serial: the prefix, then the serial padded to the mask's width, never cut.
    const auto numberOf = [&](const QString& serial) {
        const QString text = QStringLiteral("CAST(%1 AS VARCHAR(20))").arg(serial);
        return QStringLiteral("%1 || CASE WHEN length(%2) >= %3 THEN %2 ELSE lpad(%2, %3, '0') END")
            .arg(prefix, text, width);
    };
    const QString sql =
        QStringLiteral(
            "WITH f (代码, 规则, 位数, 计数ID, 部门, 岗位, 流水) AS (%1 LIMIT 1), "
            "s AS (SELECT COALESCE(代码, '') AS 代码, 规则, 位数, 计数ID, COALESCE(部门, '') AS 部门, "
            "COALESCE(岗位, '') AS 岗位 FROM f) "
            "UPDATE 员工工号编码规则 u SET %2 = COALESCE(u.%2, 0) + 1 FROM s "
            "WHERE u.ID = s.计数ID AND COALESCE(s.规则, 0) >= 0 AND COALESCE(s.规则, 0) < ? "
            "AND COALESCE(u.%2, 0) < ? AND %3 "
            "RETURNING u.%2, %4, u.ID")
            .arg(ruleAndCounterSelect(formal), col,
                 numberFree(numberOf(QStringLiteral("COALESCE(u.%1, 0) + 1").arg(col))),
                 numberOf(QStringLiteral("u.%1").arg(col)));
    // Each number binds the default mask twice (for its width).
    Query r(db, sql,
            {post, dept, dept, post, categoryName, kStaffNumberOptionCount,
             std::numeric_limits<qint32>::max(), kDefaultSerialMask, kDefaultSerialMask, kDefaultSerialMask,
             kDefaultSerialMask});
    if (!r.next())
        return std::nullopt;
    StaffNumberResult out;
    out.outcome = StaffNumberResult::Outcome::Ok;
    out.serial = r.integer(0);
    out.number = r.str(1);
    out.counterId = QString::number(r.value(2).toLongLong());
    return out;
}

} // namespace

StaffNumberResult ClaimStaffNumber(Db& db, const QString& categoryName, const QString& deptCode,
                                   const QString& postCategoryCode, bool formal)
{
    if (db.dialect().statementsAreRoundTrips()) {
        if (std::optional<StaffNumberResult> quick =
                serverQuickClaim(db, categoryName, deptCode, postCategoryCode, formal))
            return *quick;
    } else {
        const Source s = findSource(db, categoryName, deptCode, postCategoryCode, formal);
        if (!s.found)
            return s.refusal;
        if (std::optional<StaffNumberResult> quick = quickClaim(db, s, formal))
            return *quick;
    }
    // Another user was first or the number is taken: lock the counter and search.
    Transaction t(db);
    Source s = findSource(db, categoryName, deptCode, postCategoryCode, formal);
    if (!s.found)
        return s.refusal;
    const QString col = serialColumn(formal);
    // Lock the counter row first, then read its serial as it stands now.
    db.exec(QStringLiteral("UPDATE 员工工号编码规则 SET %1 = %1 WHERE ID = ?").arg(col), {s.counter.id});
    const QVariant last =
        db.scalar(QStringLiteral("SELECT %1 FROM 员工工号编码规则 WHERE ID = ?").arg(col), {s.counter.id});
    s.counter.last = last.isNull() ? 0 : last.toLongLong();
    StaffNumberResult out = firstFree(db, s.rule, s.counter);
    if (!out.ok())
        return out;
    db.exec(QStringLiteral("UPDATE 员工工号编码规则 SET %1 = ? WHERE ID = ?").arg(col),
            {out.serial, s.counter.id});
    t.commit();
    return out;
}

bool AdvanceStaffCounter(Db& db, qint64 counterId, qint32 serial, bool formal)
{
    const QString col = serialColumn(formal);
    db.exec(
        QStringLiteral("UPDATE 员工工号编码规则 SET %1 = ? WHERE ID = ? AND COALESCE(%1, 0) < ?").arg(col),
        {serial, counterId, serial});
    return db.exists(QStringLiteral("SELECT 1 FROM 员工工号编码规则 WHERE ID = ?"), {counterId});
}

} // namespace q::personnel
