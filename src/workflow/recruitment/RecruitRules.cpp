/*
 * Keeps the register of recruits from entry to review: their records, target posts, side lists,
 * photo and pick-list values. A recruit is stored under a staff number that must be free, gets
 * target posts, and is then refused or passed by recordReview, which turns him into an employee in
 * one transaction. Functions that change a recruit or his targets first lock his row through
 * lockRecruit and stop if he has already passed or is gone. Expected refusals come back as text,
 * with an empty text for success, and rely on the uncommitted transaction to undo earlier writes.
 */
#include "workflow/recruitment/RecruitRules.h"

#include "core/Codes.h"
#include "core/Dates.h"
#include "core/Db.h"
#include "core/Money.h"
#include "core/Password.h"
#include "core/RowCheck.h"
#include "organisation/PostHoldings.h"
#include "organisation/PostRules.h"
#include "personnel/record/CardHoldings.h"
#include "personnel/record/EmployeeRecordRules.h"
#include "personnel/settings/PickLists.h"
#include "personnel/settings/StaffNumber.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

namespace q::workflow {

namespace {

const QString kRecruits = QStringLiteral("招聘人员信息");

// A column absent from the record reads like an empty one, so callers cannot tell the two apart.
QString valueOf(const RecruitRecord& r, const QString& column)
{
    const auto it = r.find(column);
    return it == r.end() ? QString() : it->second;
}

// Only the ASCII digits 0 to 9 count. An empty text passes, which is why a missing phone number
// raises no warning in checkRecruit.
bool allDigits(const QString& s)
{
    for (const QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// Trimmed when a new recruit is stored; kept as typed when a stored one is changed.
bool trimmedOnInsert(const QString& column)
{
    return column == QStringLiteral("户口所在地") || column == QStringLiteral("福利待遇") ||
           column == QStringLiteral("备注");
}

// The columns and bound values of a save: dates and 婚姻状况 only when given.
void recordValues(const RecruitRecord& r, bool isNew, QStringList& columns, std::vector<QVariant>& values)
{
    // columns and values grow in step, and callers rely on entry i of one belonging to entry i of
    // the other. A column skipped here is not named in the statement, so an insert leaves it to
    // the table's default and an update leaves the stored value alone.
    for (const QString& c : recruitColumns()) {
        QString v = valueOf(r, c);
        if (isRecruitDateColumn(c)) {
            if (v.trimmed().isEmpty())
                continue;
            columns << c;
            values.emplace_back(recruitDate(v));
            continue;
        }
        if (c == QStringLiteral("婚姻状况") && v.isEmpty())
            continue;
        if (isNew && trimmedOnInsert(c))
            v = v.trimmed();
        columns << c;
        values.emplace_back(v);
    }
}

// The recruit's row locked for this transaction: its review columns, or nullopt when gone.
struct ReviewColumns
{
    bool reviewed = false;
    int result = 0;
};
std::optional<ReviewColumns> lockRecruit(Db& db, const QString& staffNo)
{
    // Call it inside a transaction: the lock lasts only until that ends. Other writers of the same
    // recruit then wait, so what is decided from the returned columns still holds when the change
    // is written.
    Query q(db,
            QStringLiteral("SELECT 审核日期, 审核情况 FROM 招聘人员信息 WHERE 工号 = ?") +
                db.dialect().forUpdate(),
            {staffNo});
    if (!q.next())
        return std::nullopt;
    return ReviewColumns{!q.isNull(0), q.integer(1)};
}

bool passed(const ReviewColumns& c)
{
    // Both columns are needed: a refused recruit also has a review date, but with result 0, and he
    // may still be changed and reviewed again.
    return c.reviewed && c.result != 0;
}

// A recruit's target posts, his main one first, then in the order they were added.
const QString kTargetOrder =
    QStringLiteral(" ORDER BY CASE WHEN 招聘岗位员工new.主要岗位 THEN 0 ELSE 1 END, 招聘岗位员工new.ID");

// The passed recruit's study and work rows as the employee record reads them: each period text
// cut into start and end, where the row holds neither yet. A bound longer than its column keeps
// what fits (the whole text stays in the register's column).
void carryPeriods(Db& db, const QString& staffNo)
{
    const struct
    {
        const char *table, *period, *start, *end;
    } lists[] = {{"教育经历new", "学习时间", "开始时间", "结束时间"},
                 {"工作经历new", "工作时间", "起始日期", "终止日期"}};
    for (const auto& l : lists) {
        const QString table = QString::fromUtf8(l.table), start = QString::fromUtf8(l.start),
                      end = QString::fromUtf8(l.end);
        // The rows are collected first, so the query is finished before the same table is updated.
        // Rows that already hold a start or an end are not selected, which protects values entered
        // separately.
        std::vector<std::pair<qint64, QString>> rows;
        for (Query q(db,
                     QStringLiteral("SELECT ID, %2 FROM %1 WHERE 工号 = ? AND COALESCE(%2, '') <> '' "
                                    "AND COALESCE(%3, '') = '' AND COALESCE(%4, '') = '' ORDER BY ID")
                         .arg(table, QString::fromUtf8(l.period), start, end),
                     {staffNo});
             q.next();)
            rows.emplace_back(q.value(0).toLongLong(), q.str(1));
        if (rows.empty())
            continue;
        const int startLength = db.textColumnLength(table, start),
                  endLength = db.textColumnLength(table, end);
        // A length of 0 or less is taken as no limit. With length 10, "2008-09-01 09:00" becomes
        // "2008-09-01".
        const auto fit = [](const QString& s, int n) { return n > 0 ? s.left(n) : s; };
        for (const auto& [id, text] : rows) {
            const RecruitPeriod p = recruitPeriod(text);
            db.exec(QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ? WHERE ID = ?").arg(table, start, end),
                    {fit(p.start, startLength), fit(p.end, endLength), id});
        }
    }
}

} // namespace

RecruitPeriod recruitPeriod(const QString& text)
{
    const QString t = text.trimmed();
    // Separators that are not a bare hyphen come first, because a date may contain hyphens itself:
    // "2008-09-01 - 2012-07-01" is cut cleanly at " - ". A separator found twice is ambiguous, so
    // the next one is tried.
    for (const char* separator : {" - ", "~", "～", "至", "到", "—", "－"}) {
        const QString sep = QString::fromUtf8(separator);
        if (t.count(sep) == 1) {
            const qsizetype i = t.indexOf(sep);
            return {t.left(i).trimmed(), t.mid(i + sep.size()).trimmed()};
        }
    }
    // A lone hyphen can be taken as the separator: "2008.09-2012.07" gives "2008.09" and
    // "2012.07".
    if (t.count(QLatin1Char('-')) == 1) {
        const qsizetype i = t.indexOf(QLatin1Char('-'));
        return {t.left(i).trimmed(), t.mid(i + 1).trimmed()};
    }
    // Dates written with hyphens ("2008-09-01-2012-07-01", "2008-09-2012-07"): cut at the one
    // hyphen that a four-digit year follows.
    static const QRegularExpression beforeYear(QStringLiteral("-(?=\\s*\\d{4}(?!\\d))"));
    // In "2008-09-01-2012-07-01" only the hyphen at index 10 has four digits after it, so cuts is
    // 1 and cut is 10. The parts are "2008-09-01" and "2012-07-01".
    qsizetype cut = -1;
    int cuts = 0;
    for (auto m = beforeYear.globalMatch(t); m.hasNext(); ++cuts)
        cut = m.next().capturedStart();
    // A position of 0 would leave the start empty, and several matches would leave the cut open.
    // Such texts fall through and are returned whole as the start, with an empty end.
    if (cuts == 1 && cut > 0)
        return {t.left(cut).trimmed(), t.mid(cut + 1).trimmed()};
    return {t, {}};
}

const QStringList& recruitColumns()
{
    // This order is relied on elsewhere: loadRecruit reads its result by these positions, and
    // saveRecruitChange expects 工号 in first place. The names must also exist as employee columns,
    // because recordReview copies them across.
    static const QStringList columns = {
        QStringLiteral("工号"),       QStringLiteral("姓名"),       QStringLiteral("性别"),
        QStringLiteral("员工类别"),   QStringLiteral("工种"),       QStringLiteral("出生日期"),
        QStringLiteral("身份证号码"), QStringLiteral("社保卡号"),   QStringLiteral("家庭地址"),
        QStringLiteral("家庭电话"),   QStringLiteral("手机号码"),   QStringLiteral("民族"),
        QStringLiteral("籍贯"),       QStringLiteral("户口所在地"), QStringLiteral("政治面貌"),
        QStringLiteral("宗教信仰"),   QStringLiteral("血型"),       QStringLiteral("视力"),
        QStringLiteral("身高"),       QStringLiteral("体重"),       QStringLiteral("婚姻状况"),
        QStringLiteral("专业"),       QStringLiteral("学历"),       QStringLiteral("语言能力"),
        QStringLiteral("开户银行"),   QStringLiteral("银行帐号"),   QStringLiteral("职称"),
        QStringLiteral("入职日期"),   QStringLiteral("合同类型"),   QStringLiteral("岗位薪金"),
        QStringLiteral("福利待遇"),   QStringLiteral("备注")};
    return columns;
}

bool isRecruitDateColumn(const QString& column)
{
    return column == QStringLiteral("出生日期") || column == QStringLiteral("入职日期");
}

bool isValidIdCardNumber(const QString& s)
{
    // Checks the form only: 17 or 14 digits, then a digit or the letter X in either case.
    // "11010119900101123x" has 18 characters and passes.
    if (s.size() != 18 && s.size() != 15)
        return false;
    if (!allDigits(s.left(s.size() - 1)))
        return false;
    const QChar last = s.back();
    return (last >= u'0' && last <= u'9') || last == u'x' || last == u'X';
}

QDate recruitDate(const QString& text)
{
    return parseDate(text);
}

RecruitCheck checkRecruit(const RecruitRecord& r)
{
    RecruitCheck c;
    const QString no = valueOf(r, QStringLiteral("工号")).trimmed();
    const QString id = valueOf(r, QStringLiteral("身份证号码"));
    const QString birth = valueOf(r, QStringLiteral("出生日期"));
    const QString join = valueOf(r, QStringLiteral("入职日期"));
    // The first failing test decides the message. An empty identity number is accepted, but one
    // that is given must have the right length and characters.
    if (no.isEmpty())
        c.refusal = kRecruitNoMissing;
    else if (valueOf(r, QStringLiteral("姓名")).isEmpty())
        c.refusal = kRecruitNameMissing;
    else if (!id.isEmpty() && id.size() != 18 && id.size() != 15)
        c.refusal = kIdCardLength;
    else if (!id.isEmpty() && !isValidIdCardNumber(id))
        c.refusal = kIdCardCharacters;
    else if (valueOf(r, QStringLiteral("员工类别")).isEmpty())
        c.refusal = kRecruitCategoryMissing;
    // Warnings are gathered only for a record that got past these tests, so a refusal from the
    // chain above comes without them.
    if (!c.refusal.isEmpty())
        return c;
    // Warnings do not stop the checks below, so a result can hold both warnings and a refusal. The
    // caller has to look at both.
    if (!allDigits(valueOf(r, QStringLiteral("手机号码"))))
        c.warnings << kMobileNotDigits;
    if (!allDigits(valueOf(r, QStringLiteral("家庭电话"))))
        c.warnings << kPhoneNotDigits;
    // An empty date is allowed and is left out when saving. Only a text that cannot be read as a
    // date is refused.
    if (!birth.trimmed().isEmpty() && !recruitDate(birth).isValid())
        c.refusal = kBirthNotDate;
    else if (!join.trimmed().isEmpty() && !recruitDate(join).isValid())
        c.refusal = kJoinNotDate;
    else if (no.contains(u' '))
        c.refusal = kRecruitNoBlank;
    return c;
}

QString reviewStateText(const QVariant& reviewedAt, int result)
{
    // Without a review date the result means nothing, so it is tested first. This order also keeps
    // a new recruit, stored with result 0, from being shown as refused.
    if (reviewedAt.isNull() || !reviewedAt.isValid())
        return QStringLiteral("未审核");
    return result == 0 ? QStringLiteral("未通过审核") : QStringLiteral("通过审核");
}

std::vector<RecruitListRow> recruitList(Db& db)
{
    const Dialect d = db.dialect();
    // Lists the recruits still open to review: those without a review date and those refused.
    // Sorting by length before the number puts "99" ahead of "100", which plain text order would
    // reverse.
    Query q(db,
            QStringLiteral("SELECT 审核日期, 审核情况, 工号, 姓名, 身份证号码, 性别, 出生日期, 民族, 籍贯, "
                           "入职日期, 员工类别, 工种, 合同类型, 学历 FROM 招聘人员信息 "
                           "WHERE 审核日期 IS NULL OR 审核情况 = 0 ORDER BY %1, 工号")
                .arg(d.length(QStringLiteral("工号"))));
    std::vector<RecruitListRow> rows;
    auto dateText = [&](int i) { return q.isNull(i) ? QString() : isoDate(q.date(i)); };
    while (q.next())
        rows.push_back({reviewStateText(q.value(0), q.integer(1)), q.str(2), q.str(3), q.str(4), q.str(5),
                        dateText(6), q.str(7), q.str(8), dateText(9), q.str(10), q.str(11), q.str(12),
                        q.str(13)});
    return rows;
}

std::optional<LoadedRecruit> loadRecruit(Db& db, const QString& staffNo)
{
    // The two review columns follow the record columns, so they are found at columns.size() and
    // the position after it, whatever the list's length.
    Query q(db,
            QStringLiteral("SELECT %1, 审核日期, 审核情况 FROM 招聘人员信息 WHERE 工号 = ?")
                .arg(recruitColumns().join(QStringLiteral(", "))),
            {staffNo});
    if (!q.next())
        return std::nullopt;
    LoadedRecruit r;
    const QStringList& columns = recruitColumns();
    for (int i = 0; i < columns.size(); ++i) {
        if (isRecruitDateColumn(columns[i]))
            r.record[columns[i]] = q.isNull(i) ? QString() : isoDate(q.date(i));
        else
            r.record[columns[i]] = q.str(i);
    }
    r.state = reviewStateText(q.value(int(columns.size())), q.integer(int(columns.size()) + 1));
    // The stamp describes the row as loaded. saveRecruitChange compares it later to notice that
    // someone else has changed the row in the meantime.
    r.stamp = stampRow(db, kRecruits, {QStringLiteral("工号")}, {staffNo});
    return r;
}

QString saveNewRecruit(Db& db, const RecruitRecord& typed, const QString& operatorNo)
{
    // The typed number is brought into its stored form before the transaction starts, so a
    // malformed one is refused without taking locks. From here on the record carries no.code
    // instead of the typed text.
    const TypedCode no =
        typedCode(db, valueOf(typed, QStringLiteral("工号")),
                  {QStringLiteral("员工编号"), kRecruits, QStringLiteral("工号"), kRecruitNoBlank});
    if (!no.ok())
        return no.refusal;
    RecruitRecord r = typed;
    r[QStringLiteral("工号")] = no.code;
    Transaction t(db);
    // Two users storing the same staff number at once: the second waits and is refused. The
    // savers of new employee records take the employee table's lock too, so a number is not given
    // to a recruit and an employee at once.
    lockTableForNewCodes(db, kRecruits);
    lockTableForNewCodes(db, QStringLiteral("员工档案"));
    const QString number = valueOf(r, QStringLiteral("工号"));
    // Asked only after both locks are held. Before them, another user could take the number
    // between this test and the insert.
    if (personnel::staffNumberHeld(db, number))
        return kRecruitNoTaken;
    QStringList columns;
    std::vector<QVariant> values;
    recordValues(r, true, columns, values);
    columns << QStringLiteral("审核情况") << QStringLiteral("CzyDH") << QStringLiteral("Updatedate");
    // The three values match the three columns just added. Result 0 with no review date is the
    // state of a recruit not yet reviewed.
    values.insert(values.end(), {0, operatorNo, updateStamp()});
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    db.exec(QStringLiteral("INSERT INTO 招聘人员信息 (%1) VALUES (%2)")
                .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
            values);
    // Registers the recruit as the holder of the number. If that fails, the function leaves before
    // the commit and so depends on the transaction to drop the row just inserted.
    if (!personnel::holdNumber(db, number, {personnel::NumberHolder::Kind::Recruit, 0, number}))
        return kRecruitNoTaken;
    t.commit();
    return {};
}

QString saveRecruitChange(Db& db, const RecruitRecord& r, const QString& operatorNo, const RowStamp& loaded)
{
    const QString no = valueOf(r, QStringLiteral("工号"));
    Transaction t(db);
    // Locked before anything is tested, so a review cannot pass the recruit between the tests and
    // the update. A passed recruit is fixed because his data has been copied to an employee record
    // by then.
    const auto state = lockRecruit(db, no);
    if (!state)
        return kRowDeletedByOtherUser;
    if (passed(*state))
        return kRecruitApprovedFixed;
    // The row lock does not show that the row changed between loading and saving. The stamp does,
    // and it prevents overwriting another user's entries.
    if (QString refusal = checkRowUnchanged(db, loaded); !refusal.isEmpty())
        return refusal;
    QStringList columns;
    std::vector<QVariant> values;
    recordValues(r, false, columns, values);
    // Works because recruitColumns starts with 工号 and recordValues does not skip it. Both lists
    // lose their first entry, so they stay in step.
    columns.removeFirst(); // the staff number is the key, never changed
    values.erase(values.begin());
    columns << QStringLiteral("审核情况") << QStringLiteral("CzyDH") << QStringLiteral("Updatedate");
    // A change sets the result to 0 but does not touch 审核日期, so a recruit refused earlier still
    // reads as refused.
    values.insert(values.end(), {0, operatorNo, updateStamp()});
    QStringList sets;
    for (const QString& c : columns)
        sets << c + QStringLiteral(" = ?");
    // Last, because the WHERE mark follows the marks of the SET list.
    values.emplace_back(no);
    db.exec(QStringLiteral("UPDATE 招聘人员信息 SET %1 WHERE 工号 = ?").arg(sets.join(QStringLiteral(", "))),
            values);
    t.commit();
    return {};
}

QString recruitLinkedText(const QString& staffNo)
{
    return QStringLiteral("员工") + staffNo + QStringLiteral("已经与岗位关联,不能删除!");
}

bool recruitHasTargetPosts(Db& db, const QString& staffNo)
{
    return db.exists(QStringLiteral("SELECT 1 FROM 招聘岗位员工new WHERE 员工代号 = ?"), {staffNo});
}

QString deleteRecruit(Db& db, const QString& staffNo)
{
    Transaction t(db);
    // Taken for the lock as much as for the test: addTargetPost waits for the same row.
    if (!lockRecruit(db, staffNo))
        return kRowDeletedByOtherUser;
    // Target posts are added under the recruit's lock, so none can arrive after this check.
    if (recruitHasTargetPosts(db, staffNo))
        return recruitLinkedText(staffNo);
    db.exec(QStringLiteral("DELETE FROM 招聘人员信息 WHERE 工号 = ?"), {staffNo});
    // Released before numberHolder is asked below, so that the answer is no longer this recruit
    // but whoever else holds the number.
    personnel::releaseNumber(db, staffNo, {personnel::NumberHolder::Kind::Recruit, 0, staffNo});
    // His photo and side rows go with him, so that they never pass to the next holder of the
    // number; under an employee's number (kept from before numbers were checked across the
    // register) they are the employee's.
    if (personnel::numberHolder(db, staffNo).kind != personnel::NumberHolder::Kind::Employee) {
        // The side tables and the photo table are keyed by staff number alone and do not say
        // whether a recruit or an employee owns a row. The holder test above is what tells them
        // apart.
        for (RecruitSide side : {RecruitSide::Relations, RecruitSide::Education, RecruitSide::WorkHistory})
            db.exec(QStringLiteral("DELETE FROM %1 WHERE 工号 = ?").arg(recruitSide(side).table), {staffNo});
        deleteRecruitPhoto(db, staffNo);
    }
    t.commit();
    return {};
}

// ---- target posts

QString recruitName(Db& db, const QString& staffNo)
{
    return db.scalar(QStringLiteral("SELECT 姓名 FROM 招聘人员信息 WHERE 工号 = ?"), {staffNo}).toString();
}

std::vector<OfferedPost> offeredPosts(Db& db, const QString& departmentCode)
{
    // A post is offered when it is free today and no target row without a 离职日期 reserves it. Both
    // the department code and today's date are bound, in the order of the marks.
    Query q(
        db,
        QStringLiteral("SELECT 岗位代号, 岗位名称, 主要职责 FROM 岗位信息new WHERE 职能部门代号 = ? AND ") +
            organisation::posts::freePostCondition() +
            QStringLiteral(
                " AND 岗位代号 NOT IN (SELECT 岗位代号 FROM 招聘岗位员工new WHERE 离职日期 IS NULL) "
                "ORDER BY 岗位ID"),
        {departmentCode, QDate::currentDate()});
    std::vector<OfferedPost> posts;
    // The label joins name and main duty, with 无 for a missing duty: a post "会计" without one is
    // shown as "会计(无)". The code stays apart from it, so labels need not be unique.
    while (q.next())
        posts.push_back({q.str(0), q.str(1) + QStringLiteral("(") +
                                       (q.isNull(2) ? QStringLiteral("无") : q.str(2)) +
                                       QStringLiteral(")")});
    return posts;
}

QString addTargetPost(Db& db, const TargetPost& t, const QString& operatorNo)
{
    Transaction tr(db);
    // Additions for one recruit queue up on this lock. That is enough for the main-post test
    // below, which concerns his own rows only; the post needs the wider table lock taken after it.
    const auto state = lockRecruit(db, t.recruit);
    if (!state)
        return kRowDeletedByOtherUser;
    if (passed(*state))
        return kRecruitApprovedFixed;
    // Only a main post is limited to one at a time. Part-time posts skip the test, and a main post
    // whose row has a 离职日期 no longer counts.
    if (t.main &&
        db.exists(QStringLiteral("SELECT 1 FROM 招聘岗位员工new WHERE 员工代号 = ? AND 主要岗位 = ? "
                                 "AND 离职日期 IS NULL"),
                  {t.recruit, true}))
        return recruitName(db, t.recruit) + QStringLiteral(" ") + kOneMainPost;
    // Another user may have reserved the post since it was offered; the unique index
    // backs this check.
    lockTableForNewCodes(db, QStringLiteral("招聘岗位员工new"));
    if (organisation::posts::lockPost(db, t.post).ended)
        return organisation::posts::kPostEnded;
    // Two separate tests: nobody else may have targeted the post, and it must be free in the post
    // table. The second asks for the entry day, or today when no valid day was given.
    if (db.exists(QStringLiteral("SELECT 1 FROM 招聘岗位员工new WHERE 岗位代号 = ? AND 离职日期 IS NULL"),
                  {t.post}) ||
        !db.exists(QStringLiteral("SELECT 1 FROM 岗位信息new WHERE 岗位代号 = ? AND ") +
                       organisation::posts::freePostCondition(),
                   {t.post, t.entry.isValid() ? t.entry : QDate::currentDate()}))
        return kTargetPostTaken;
    // Notes left empty are stored as null instead of an empty text. The null is typed as a string,
    // so the driver knows the column type.
    auto orNull = [](const QString& s) {
        return s.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s);
    };
    db.exec(
        QStringLiteral(
            "INSERT INTO 招聘岗位员工new (岗位代号, 员工代号, 主要岗位, 入职日期, 入职说明, 备注, CzyDH, "
            "Updatedate) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
        {t.post, t.recruit, t.main, t.entry, orNull(t.note), orNull(t.remark), operatorNo, updateStamp()});
    tr.commit();
    return {};
}

QString recruitPostLines(Db& db, const QString& staffNo)
{
    Query q(db,
            QStringLiteral(
                "SELECT 职能部门new.职能部门名称, 岗位信息new.岗位名称, 招聘岗位员工new.主要岗位 "
                "FROM 招聘岗位员工new INNER JOIN 岗位信息new ON 招聘岗位员工new.岗位代号 = "
                "岗位信息new.岗位代号 INNER JOIN 职能部门new ON 职能部门new.职能部门编号 = "
                "岗位信息new.职能部门代号 WHERE 招聘岗位员工new.员工代号 = ? ORDER BY 招聘岗位员工new.ID"),
            {staffNo});
    QString text;
    // Each post gives one line ended by a carriage return and line feed, such as "财务部-会计(主要)".
    // Without targets the text is empty.
    while (q.next())
        text += q.str(0) + QStringLiteral("-") + q.str(1) +
                (q.boolean(2) ? QStringLiteral("(主要)") : QStringLiteral("(兼职)")) + QStringLiteral("\r\n");
    return text;
}

// ---- the review

QString employeeExistsText(const QString& staffNo)
{
    return QStringLiteral("人事员工档案中已有工号") + staffNo + QStringLiteral(",不能审核通过!");
}

std::optional<ReviewPost> reviewPost(Db& db, const QString& staffNo)
{
    Query q(db,
            QStringLiteral(
                "SELECT 岗位类别.岗位类别名称, 岗位信息new.岗位名称 FROM 招聘岗位员工new INNER JOIN "
                "岗位信息new ON 招聘岗位员工new.岗位代号 = 岗位信息new.岗位代号 INNER JOIN 岗位类别 ON "
                "岗位类别.岗位类别编号 = 岗位信息new.岗位类别代号 WHERE 员工代号 = ?") +
                kTargetOrder,
            {staffNo});
    // Only the first row is used. By kTargetOrder that is the main post, or the earliest added
    // when none is marked main.
    if (!q.next())
        return std::nullopt;
    return ReviewPost{q.str(0), q.str(1)};
}

QString recordReview(Db& db, const QString& staffNo, bool pass, const QString& cardNo,
                     const QString& operatorNo)
{
    if (pass && cardNo.isEmpty())
        return kCardMissing;
    // The card number may be written as the user's locale or the plain C locale writes numbers.
    // "12A4" fails in both. A refusal needs no card, so these tests apply to a pass only.
    if (pass) {
        bool ok = false;
        QLocale().toDouble(cardNo, &ok);
        if (!ok)
            QLocale::c().toDouble(cardNo, &ok);
        if (!ok)
            return kCardNotNumber;
    }
    // Hashing takes a while: done before the transaction.
    QVariant passwordHash;
    // Stays null when no default password is set, and the employee's 帐号密码 then receives that null.
    if (pass)
        if (const QString password = personnel::defaultEmployeePassword(db); !password.isEmpty())
            passwordHash = hashPassword(password);
    Transaction t(db);
    const auto state = lockRecruit(db, staffNo);
    if (!state)
        return kRowDeletedByOtherUser;
    // Tested under the lock, so two reviewers passing the same recruit at once cannot create two
    // employees: the second waits and is then turned away here.
    if (passed(*state))
        return kAlreadyApproved;
    // Applies to both outcomes: a recruit without a target post can be neither passed nor refused.
    // Whether a target is still open is asked again further down.
    if (!recruitHasTargetPosts(db, staffNo))
        return kNoTargetPost;
    // Read once, so that the review date, the stamps, the card's date and the closing of the
    // targets agree even when the work runs past midnight.
    const QDateTime now = QDateTime::currentDateTime();
    // A refusal ends here. It keeps the record and its target posts, so the recruit can be
    // corrected and reviewed again.
    if (!pass) {
        db.exec(QStringLiteral("UPDATE 招聘人员信息 SET 审核情况 = 0, 审核日期 = ? WHERE 工号 = ?"),
                {now, staffNo});
        t.commit();
        return {};
    }
    // One lock order for every writer of employees and posts: the recruit's row, then the
    // employee table (as the record form, hire staging and the desk take it), then the posts.
    db.exec(QStringLiteral("UPDATE 招聘人员信息 SET 审核情况 = 1, 审核日期 = ? WHERE 工号 = ?"),
            {now, staffNo});
    lockTableForNewCodes(db, QStringLiteral("员工档案"));
    // Asked under the employee table's lock, so no employee can be given the number after the
    // answer. The recruit himself may hold it; only an employee stands in the way.
    if (personnel::numberHolder(db, staffNo).kind == personnel::NumberHolder::Kind::Employee)
        return employeeExistsText(staffNo);
    // Read within the transaction while his row is locked, so it is present and cannot differ from
    // what was just marked as passed.
    const auto recruit = loadRecruit(db, staffNo);
    QStringList columns;
    std::vector<QVariant> values;
    for (const QString& c : recruitColumns()) {
        if (c == QStringLiteral("工号"))
            continue; // his number: the record is written under it below
        const QString v = valueOf(recruit->record, c);
        // These columns are left out when empty, so the employee row takes the table's default for
        // them. An empty text would not be a usable date.
        if ((isRecruitDateColumn(c) || c == QStringLiteral("婚姻状况") || c == QStringLiteral("性别")) &&
            v.isEmpty())
            continue;
        // From here on each path that stays in the loop must add exactly one value, or later
        // values would land in the wrong columns. That is why the empty pay adds a null before it
        // continues.
        columns << c;
        if (isRecruitDateColumn(c)) {
            values.emplace_back(recruitDate(v));
        } else if (c == QStringLiteral("岗位薪金")) {
            // The employee record keeps the post pay as an amount.
            if (v.trimmed().isEmpty()) {
                values.emplace_back(QVariant());
                continue;
            }
            // The register keeps the pay as free text, so it may hold something that is no amount.
            // The whole review is then refused and nothing of it is committed.
            const auto pay = Money::parse(v.trimmed());
            if (!pay)
                return kPayNotAmount;
            values.emplace_back(QVariant::fromValue(*pay));
        } else if (c == QStringLiteral("户口所在地") && v.isEmpty()) {
            values.emplace_back(QVariant(QMetaType(QMetaType::QString)));
        } else {
            values.emplace_back(v);
        }
    }
    // Each of his target posts becomes his, as a hire's reserved post does: its holder and his
    // post row, main or part-time as it was targeted; the main one (the first when none is main)
    // is his record's post. The posts are locked, in key order, and each must still be free: a
    // post taken, reserved or revoked since it was targeted is never held twice nor entered.
    std::vector<q::organisation::HoldingEntry> occupancies;
    for (Query post(db,
                    QStringLiteral("SELECT 岗位代号, 主要岗位, 入职日期, 入职说明, 备注 FROM 招聘岗位员工new "
                                   "WHERE 员工代号 = ? AND 离职日期 IS NULL") +
                        kTargetOrder,
                    {staffNo});
         post.next();)
        occupancies.push_back({post.str(0), staffNo, post.boolean(1), post.date(2), post.str(3), post.str(4),
                               operatorNo, updateStamp(now)});
    // The earlier test also accepts closed target rows. Here at least one open target is required,
    // which postCodes.front() below depends on.
    if (occupancies.empty())
        return kNoTargetPost;
    std::vector<QVariant> postCodes;
    for (const auto& o : occupancies)
        postCodes.push_back(o.postCode);
    // Locking in key order keeps two reviews with overlapping posts from each holding a row the
    // other waits for. Target order would not ensure that.
    lockRowsInKeyOrder(db, QStringLiteral("岗位信息new"), QStringLiteral("岗位代号"), postCodes);
    for (const auto& o : occupancies) {
        // The state is read now that the lock is held, so it stays true until the commit. A
        // missing post and an ended one get their own messages.
        const organisation::posts::LockedPost p = organisation::posts::lockPost(db, o.postCode);
        if (!p.found)
            return kReviewPostGone;
        if (p.ended)
            return kReviewPostEnded;
        // Each post is tested for its own entry day, or for the review day when the target has no
        // valid one.
        if (!db.exists(QStringLiteral("SELECT 1 FROM 岗位信息new WHERE 岗位代号 = ? AND ") +
                           organisation::posts::freePostCondition(),
                       {o.postCode, o.day.isValid() ? o.day : now.date()}))
            return kReviewPostTaken;
    }
    // Filled in target order, so the front is the main post or, failing one, the earliest added.
    // Sorting postCodes before this line would put the wrong post on the record.
    const QString postCode = postCodes.front().toString();
    columns << QStringLiteral("岗位编号") << QStringLiteral("帐号密码") << QStringLiteral("CzyDH")
            << QStringLiteral("Updatedate");
    values.insert(values.end(), {postCode, passwordHash, operatorNo, updateStamp(now)});
    // His record under his number, written by the numbers' owner: the recruit's number passes to
    // the employee he now is.
    const std::optional<QVariant> identity = personnel::takeIdentityColumn(columns, values);
    // Comes after takeIdentityColumn, which removes the identity number so that holdIdentity can
    // write it. The returned id is needed by the identity and card steps below, and 0 means the
    // number could not be used.
    const qint64 employeeId = personnel::insertNumberedRecord(db, staffNo, columns, values);
    if (employeeId == 0)
        return employeeExistsText(staffNo);
    // One person employed once: a recruit whose identity number an employee (on a day from his
    // start on) or a staged hire holds (however it was typed) is refused; the number is written by
    // its owner.
    if (QString refusal = personnel::holdIdentity(
            db, {personnel::IdentityHolder::Kind::Employed, employeeId, identity.value_or(QVariant())});
        !refusal.isEmpty())
        return refusal;
    // The card he is given is his from his record's start, written by the card record's owner:
    // refused while another employee still employed carries it.
    if (QString refusal = q::personnel::holdCard(db, employeeId, cardNo.trimmed(), now.date(),
                                                 q::personnel::HoldingFrom::RecordStart);
        !refusal.isEmpty())
        return refusal;
    // The study and work rows are keyed by the staff number, which the employee keeps, so they
    // need no copying. Only their periods have to be split.
    carryPeriods(db, staffNo);
    // Runs after the insert, since the holdings name the employee by his staff number, and after
    // the tests above have found the posts free.
    for (const auto& occupancy : occupancies) {
        q::organisation::enterPost(db, occupancy);
    }
    // Held now, the posts are no longer his targets: no target row keeps one reserved after he
    // leaves it.
    db.exec(QStringLiteral("UPDATE 招聘岗位员工new SET 离职日期 = ? WHERE 员工代号 = ? AND 离职日期 IS NULL"),
            {now.date(), staffNo});
    // Everything since the recruit's row was locked takes effect together. A refusal on the way
    // leaves no employee without posts and no passed recruit without an employee.
    t.commit();
    return {};
}

// ---- side lists

const RecruitSideDef& recruitSide(RecruitSide side)
{
    // Indexed by the enum's value, so the entries must stand in the order of RecruitSide. The
    // column order within an entry is also the order in which callers give and receive values.
    static const RecruitSideDef defs[] = {
        {QStringLiteral("社会关系new"),
         {QStringLiteral("姓名"), QStringLiteral("关系"), QStringLiteral("职业"), QStringLiteral("家庭地址"),
          QStringLiteral("工作单位"), QStringLiteral("联系电话")},
         QStringLiteral("社会关系")},
        {QStringLiteral("教育经历new"),
         {QStringLiteral("学习时间"), QStringLiteral("毕业学校"), QStringLiteral("专业"),
          QStringLiteral("学历")},
         QStringLiteral("教育经历")},
        {QStringLiteral("工作经历new"),
         {QStringLiteral("工作时间"), QStringLiteral("职位描述"), QStringLiteral("公司名称"),
          QStringLiteral("离职原因"), QStringLiteral("证明人")},
         QStringLiteral("工作经历")},
    };
    return defs[int(side)];
}

std::vector<RecruitSideRow> recruitSideRows(Db& db, RecruitSide side, const QString& staffNo)
{
    const RecruitSideDef& d = recruitSide(side);
    Query q(db,
            QStringLiteral("SELECT ID, %1 FROM %2 WHERE 工号 = ? ORDER BY ID")
                .arg(d.columns.join(QStringLiteral(", ")), d.table),
            {staffNo});
    std::vector<RecruitSideRow> rows;
    while (q.next()) {
        // The ID comes first in the query, so column i of the definition is result column i + 1.
        // Callers need the ID to change or delete the row.
        RecruitSideRow r{q.value(0).toLongLong(), {}};
        for (int i = 0; i < d.columns.size(); ++i)
            r.values << q.str(i + 1);
        rows.push_back(std::move(r));
    }
    return rows;
}

void addRecruitSideRow(Db& db, RecruitSide side, const QString& staffNo, const QStringList& values,
                       const QString& operatorNo)
{
    // values must hold one entry for each column of the definition. For the education list, 4
    // values give 5 marks with the staff number, and the 2 fixed marks make 7, matching the 7
    // columns named.
    const RecruitSideDef& d = recruitSide(side);
    std::vector<QVariant> params{staffNo};
    QStringList marks{QStringLiteral("?")};
    for (const QString& v : values) {
        params.emplace_back(v);
        marks << QStringLiteral("?");
    }
    params.insert(params.end(), {operatorNo, updateStamp()});
    db.exec(QStringLiteral("INSERT INTO %1 (工号, %2, CzyDH, Updatedate) VALUES (%3, ?, ?)")
                .arg(d.table, d.columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
            params);
}

QString changeRecruitSideRow(Db& db, RecruitSide side, qint64 id, const QStringList& values,
                             const QString& operatorNo)
{
    const RecruitSideDef& d = recruitSide(side);
    QStringList sets;
    std::vector<QVariant> params;
    for (int i = 0; i < d.columns.size(); ++i) {
        sets << d.columns[i] + QStringLiteral(" = ?");
        // value(i) returns an empty text when the list is too short, so missing entries clear
        // their columns instead of reading past the end.
        params.emplace_back(values.value(i));
    }
    params.insert(params.end(), {operatorNo, updateStamp(), id});
    // The row is found by its ID alone. No row updated means it has been deleted since the list
    // was read, which is reported to the user instead of being passed over.
    const int n = db.exec(QStringLiteral("UPDATE %1 SET %2, CzyDH = ?, Updatedate = ? WHERE ID = ?")
                              .arg(d.table, sets.join(QStringLiteral(", "))),
                          params);
    return n == 0 ? kRowDeletedByOtherUser : QString();
}

void deleteRecruitSideRow(Db& db, RecruitSide side, qint64 id)
{
    db.exec(QStringLiteral("DELETE FROM %1 WHERE ID = ?").arg(recruitSide(side).table), {id});
}

// ---- photo

std::optional<RecruitPhoto> recruitPhoto(Db& db, const QString& staffNo)
{
    // Sorted so that the choice is steady if a number has more than one photo row: the oldest ID
    // wins.
    Query q(db, QStringLiteral("SELECT 照片, 扩展名 FROM 员工照片 WHERE 工号 = ? ORDER BY ID"), {staffNo});
    if (!q.next())
        return std::nullopt;
    return RecruitPhoto{q.value(0).toByteArray(), q.str(1)};
}

QString photoExtension(const QString& fileName)
{
    const int dot = fileName.indexOf(u'.');
    return dot < 0 ? fileName : fileName.mid(dot);
}

void storeRecruitPhoto(Db& db, const QString& staffNo, const RecruitPhoto& photo)
{
    Transaction t(db);
    // Updating first and inserting when nothing matched is only sound while nobody else does the
    // same. The lock keeps two users from both finding no row and adding two photos.
    lockTableForNewCodes(db, QStringLiteral("员工照片"));
    const int n = db.exec(QStringLiteral("UPDATE 员工照片 SET 照片 = ?, 扩展名 = ? WHERE 工号 = ?"),
                          {photo.bytes, photo.extension, staffNo});
    if (n == 0)
        db.exec(QStringLiteral("INSERT INTO 员工照片 (工号, 照片, 扩展名) VALUES (?, ?, ?)"),
                {staffNo, photo.bytes, photo.extension});
    t.commit();
}

void deleteRecruitPhoto(Db& db, const QString& staffNo)
{
    db.exec(QStringLiteral("DELETE FROM 员工照片 WHERE 工号 = ?"), {staffNo});
}

// ---- value lists

QString addListValue(Db& db, const QString& key, const QString& value)
{
    if (value.isEmpty())
        return kListValueEmpty;
    Transaction t(db);
    // Taken before the list is read, so that two users adding the same value cannot both find it
    // missing. The same text may exist under another key, as only this key's list is searched.
    lockTableForNewCodes(db, QStringLiteral("编辑列表信息"));
    if (q::personnel::FillListFromTable(db, q::personnel::kPickListTable, q::personnel::kPickListText, key)
            .contains(value))
        return kListValueExists;
    db.exec(QStringLiteral("INSERT INTO 编辑列表信息 (NewAdd_Text, Index_Text) VALUES (?, ?)"), {value, key});
    t.commit();
    return {};
}

void deleteListValue(Db& db, const QString& key, const QString& value)
{
    // Matches the value within its own list only. A value that is already gone causes no error,
    // and duplicates under the same key go together.
    db.exec(QStringLiteral("DELETE FROM 编辑列表信息 WHERE NewAdd_Text = ? AND Index_Text = ?"),
            {value, key});
}

} // namespace q::workflow
