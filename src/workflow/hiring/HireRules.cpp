#include "workflow/hiring/HireRules.h"

#include "core/Dates.h"
#include "core/Db.h"
#include "organisation/PostHoldings.h"
#include "organisation/PostRules.h"
#include "personnel/requests/PersonnelRequests.h"
#include "personnel/settings/StaffNumber.h"

#include <QSqlRecord>

namespace q::workflow::hiring {


QString temporaryStaffNumber(qint64 id)
{
    return QStringLiteral("LS-") + QStringLiteral("%1").arg(id, 6, 10, QLatin1Char('0'));
}

QString drawTemporaryStaffNumber(Db& db, qint64 id)
{
    // Waits for the savers of records and recruits, who check their numbers under this lock.
    lockTableForNewCodes(db, QStringLiteral("员工档案"));
    QString number = temporaryStaffNumber(id);
    while (personnel::staffNumberHeld(db, number))
        number = temporaryStaffNumber(++id);
    return number;
}

bool isNewMode(const QString& mode)
{
    return mode == kStaffNew || mode == kDeptNew;
}

bool isEditMode(const QString& mode)
{
    return mode == kStaffEdit || mode == kDeptEdit;
}

QString modeAfterStaging(const QString& mode)
{
    if (mode == kStaffNew)
        return kStaffEdit;
    if (mode == kDeptNew)
        return kDeptEdit;
    return mode;
}

// ---------------------------------------------------------------- fields

personnel::Conv hireConv(const personnel::RecordField& f)
{
    if (!personnel::onHiringForm(f) || f.display == personnel::Display::Post)
        return personnel::Conv::Skip;
    // A hire is written as a new record is: the name without blanks, the amounts as the number
    // they start with, the document type's name as shown and the foreigner box as a flag.
    return f.onNew;
}

// ---------------------------------------------------------------- checks

HireEntryRefusal checkHireEntry(const RecordValues& v, const personnel::IdRule& rule, bool postChosen,
                                bool deptMode)
{
    const auto text = [&](const char* control) { return v.value(QString::fromUtf8(control)); };
    const auto trimmed = [&](const char* control) { return personnel::trimBlanks(text(control)); };
    const auto badDate = [&](const char* control) {
        return !text(control).isEmpty() && !personnel::recordDate(text(control)).isValid();
    };
    if (trimmed("txtName").isEmpty())
        return {QStringLiteral("请输入员工姓名！")};
    if (trimmed("txtID").isEmpty())
        return {QStringLiteral("请输入身份证号码！")};
    if (personnel::idNumberInvalid(rule, trimmed("txtID")))
        return {QStringLiteral("请输入证件号码正确格式！")};
    if (badDate("txtBirth"))
        return {QStringLiteral("出生日期非法")};
    if (badDate("Text7"))
        return {QStringLiteral("入党日期非法")};
    if (badDate("TxtGZRQ"))
        return {QStringLiteral("参加工作日期非法")};
    if (!personnel::recordDate(text("txtRZDate")).isValid())
        return {QStringLiteral("入司日期非法")};
    if (trimmed("cobLB").isEmpty())
        return {QStringLiteral("请确定员工类别"), false};
    if (badDate("Text28"))
        return {QStringLiteral("试用期截止日期非法")};
    if (text("txtGWXZ").isEmpty())
        return {QStringLiteral("请输入基本工资"), false};
    if (badDate("Text14"))
        return {QStringLiteral("转正日期非法")};
    if (deptMode && !postChosen)
        return {QStringLiteral("请选择拟入岗岗位"), false};
    return {};
}

// ---------------------------------------------------------------- rehire check

FormerEmployee lookupFormerEmployee(Db& db, const QString& idNumber, const QDate& from)
{
    FormerEmployee out;
    // A rehired person has a record for each time he was employed: still employed under any of
    // them on a day from the hire's start on (his leaving day not passed by then), or staged for
    // hiring already, he is no former employee; otherwise his latest record tells of his last
    // leaving.
    if (const personnel::IdentityHolder h = personnel::identityHolder(db, idNumber, 0, from); h.held()) {
        out.verdict = FormerEmployee::Verdict::StillEmployed;
        out.refusal = h.kind == personnel::IdentityHolder::Kind::Employed ? kStillEmployed
                                                                          : personnel::identityHeldRefusal(h);
        return out;
    }
    Query r(db,
            QStringLiteral("SELECT 姓名, 入职日期, 离职日期, 离职原因, 离职类别 FROM 员工档案 "
                           "WHERE 身份证号码 IN (?, ?) ORDER BY ID DESC"),
            {idNumber.trimmed(), personnel::identityKey(idNumber)});
    if (!r.next())
        return out;
    out.verdict = FormerEmployee::Verdict::Former;
    const auto text = [&](int i) { return r.isNull(i) ? QString() : r.str(i); };
    const auto day = [&](int i) {
        const QDate d = r.date(i);
        return d.isValid() ? isoDate(d) : text(i);
    };
    out.captions = {QStringLiteral("姓名：") + text(0), QStringLiteral("入司日期：") + day(1),
                    QStringLiteral("离职日期：") + day(2), QStringLiteral("离职原因：") + text(3),
                    QStringLiteral("离职类型：") + text(4)};
    return out;
}

QString rehireQuestion(const QStringList& captions)
{
    return QStringLiteral("系统中已经存在相同身份证号的员工信息\n\n") + captions.join(QLatin1Char('\n')) +
           QStringLiteral("\n\n是否要继续保存信息?");
}

// ---------------------------------------------------------------- posts

QString hireDepartment(Db& db, qint64 requestId, const QString& browserNode)
{
    if (requestId > 0) {
        const QVariant dept = db.scalar(QStringLiteral("SELECT 岗位信息new.职能部门代号 FROM 员工档案Temp "
                                                       "INNER JOIN 岗位信息new ON 岗位信息new.岗位代号 = "
                                                       "员工档案Temp.岗位编号 WHERE 员工档案Temp.ID = ?"),
                                        {requestId});
        if (dept.isValid() && !dept.isNull())
            return dept.toString();
    }
    if (const QString d = personnel::departmentOfNode(browserNode); !d.isEmpty() || requestId <= 0)
        return d;
    const QVariant staged =
        db.scalar(QStringLiteral("SELECT 提交部门 FROM 员工档案Temp WHERE ID = ?"), {requestId});
    return staged.isValid() && !staged.isNull() ? staged.toString() : QString();
}

QStringList hirePostChoices(Db& db, const QString& deptCode, const QString& ownNumber)
{
    QStringList out;
    if (deptCode.isEmpty())
        return out;
    QString sql = QStringLiteral("SELECT 岗位信息new.岗位代号, 岗位信息new.岗位名称 FROM 岗位信息new "
                                 "INNER JOIN 岗位类别 ON 岗位信息new.岗位类别代号 = 岗位类别.岗位类别编号 "
                                 "WHERE 岗位信息new.职能部门代号 = ? ");
    std::vector<QVariant> params{deptCode};
    sql += QStringLiteral("AND ") + organisation::posts::freePostCondition(!ownNumber.isEmpty());
    for (QVariant& v : organisation::posts::freePostValues(QDate::currentDate(), ownNumber))
        params.push_back(std::move(v));
    sql += QStringLiteral(" ORDER BY 岗位信息new.岗位代号");
    Query r(db, sql, params);
    while (r.next())
        out << r.str(0) + QLatin1Char(' ') + r.str(1);
    return out;
}

QStringList hirePostsOffered(Db& db, qint64 requestId, const QString& browserNode)
{
    QString own;
    if (requestId != 0)
        own = db.scalar(QStringLiteral("SELECT 工号 FROM 员工档案Temp WHERE ID = ?"), {requestId}).toString();
    return hirePostChoices(db, hireDepartment(db, requestId, browserNode), own);
}

// ---------------------------------------------------------------- staging and changing

namespace {

struct Written
{
    QStringList columns;
    std::vector<QVariant> values;
    QString refusal, focus;
};

// The religion of a hire staged new is nothing when its box holds only blanks, and otherwise
// its text as typed; a later save of the staged hire writes the box as typed.
const QString kReligion = QStringLiteral("宗教信仰");

Written hireColumns(const HireEntry& e, bool staging)
{
    Written w;
    for (const personnel::RecordField& f : personnel::recordFields()) {
        const personnel::Conv c = hireConv(f);
        if (c == personnel::Conv::Skip)
            continue;
        personnel::RecordField asHire = f;
        asHire.onNew = c;
        const personnel::SaveValue s =
            personnel::convertForSave(asHire, personnel::RecordMode::New, e.values.value(f.control));
        if (!s.refusal.isEmpty()) {
            w.refusal = s.refusal;
            w.focus = f.control;
            return w;
        }
        if (!s.write)
            continue;
        w.columns << f.column;
        const bool blanks =
            staging && f.column == kReligion && personnel::trimBlanks(e.values.value(f.control)).isEmpty();
        w.values.push_back(blanks ? QVariant() : s.value);
    }
    if (const QString code = personnel::postCodeOf(e.postEntry); !code.isEmpty()) {
        w.columns << QStringLiteral("岗位编号");
        w.values.push_back(code);
    }
    w.columns << QStringLiteral("类型") << QStringLiteral("CzyDH") << QStringLiteral("Updatedate");
    w.values.insert(w.values.end(),
                    {personnel::kHireRequestType, e.operatorNo,
                     updateStamp(e.updatedAt.isValid() ? e.updatedAt : QDateTime::currentDateTime())});
    return w;
}

QString marks(qsizetype n)
{
    QStringList p;
    for (qsizetype i = 0; i < n; ++i)
        p << QStringLiteral("?");
    return p.join(QStringLiteral(", "));
}

// Inside a transaction: locks the staged hire and tells whether the form may still change it.
// The staff number goes to *staffNo.
QString lockEditableHire(Db& db, qint64 id, QString* staffNo = nullptr)
{
    Query r(
        db,
        QStringLiteral("SELECT 工号, 提交时间, 退回管理处, 审批日期, 类型 FROM 员工档案Temp WHERE ID = ?") +
            db.dialect().forUpdate(),
        {id});
    if (!r.next() || personnel::stagedRequestKind(r.str(4)) != personnel::RequestKind::Hire)
        return kHireGone;
    const personnel::PendingState s = personnel::pendingState(r.value(1), r.value(3), r.value(2), QVariant());
    if (s != personnel::PendingState::Unsubmitted && s != personnel::PendingState::Returned)
        return kHireUnderApproval;
    if (staffNo)
        *staffNo = r.str(0).trimmed();
    return {};
}

// Inside a transaction, after the staged row `id` is written: reserves the post for the staff
// number, refused when it has been revoked, someone else holds or reserves it, or a holder who
// moves on or leaves on a later day still holds it on the hire's first day (the agreement enters
// the hire from that day, and a post-day has one holder). The row is locked so that two clerks
// cannot both take it, and a revocation either waits for the reservation (and is then refused)
// or is seen.
QString reservePost(Db& db, const QString& code, const QString& staffNo, qint64 id)
{
    const organisation::posts::LockedPost p = organisation::posts::lockPost(db, code);
    if (!p.found)
        return personnel::kPostTaken;
    if (p.ended)
        return organisation::posts::kPostEnded;
    const auto freeOrOwn = [&](const QString& number) { return number.isEmpty() || number == staffNo; };
    if (!freeOrOwn(p.holder) || !freeOrOwn(p.reservedBy) || q::organisation::postHeld(db, code))
        return personnel::kPostTaken;
    // The first day as the agreement takes it: the hire date staged, today without one.
    const QDate hired =
        Query::toDate(db.scalar(QStringLiteral("SELECT 入职日期 FROM 员工档案Temp WHERE ID = ?"), {id}));
    const QDate day = hired.isValid() ? hired : QDate::currentDate();
    if (const auto other = q::organisation::holdingFrom(db, code, day, staffNo))
        return q::organisation::heldUntilText(*other, day);
    q::organisation::reservePost(db, code, staffNo);
    return {};
}

// Inside a transaction: frees every post the staff number holds or reserves.
void releasePosts(Db& db, const QString& staffNo)
{
    q::organisation::releaseReservations(db, staffNo);
}

// The department name a hire is staged under: the node's text after its code, none for the
// unplaced staff or without a node.
QVariant departmentName(const QString& node)
{
    if (node.isEmpty() || node == personnel::kUnplacedNode)
        return {};
    const qsizetype i = node.indexOf(QLatin1Char(' '));
    return i < 0 ? node : node.mid(i + 1);
}

} // namespace

RowStamp hireStamp(Db& db, qint64 id)
{
    return stampRow(db, QStringLiteral("员工档案Temp"), {QStringLiteral("ID")}, {id});
}

HireSaved stageHire(Db& db, const HireEntry& e)
{
    HireSaved out;
    Written w = hireColumns(e, true);
    if (!w.refusal.isEmpty()) {
        out.refusal = w.refusal;
        out.focus = w.focus;
        return out;
    }
    // The request belongs to the operator's department, or, for an operator without one (the
    // super user), to the department chosen in the records browser: its review list and the
    // approvers' inbox find it only through 提交部门. Without either the hire is not staged,
    // so that no request nobody sees reserves a post.
    const QString submitting = personnel::submittingDepartment(e.operatorDeptCode, e.browserNode);
    if (submitting.isEmpty()) {
        out.refusal = kChooseHireDepartment;
        return out;
    }
    w.columns << QStringLiteral("部门") << QStringLiteral("提交部门");
    w.values.push_back(departmentName(e.browserNode));
    w.values.push_back(submitting);
    // The identity number is written by its owner once the row is there.
    const std::optional<QVariant> identity = personnel::takeIdentityColumn(w.columns, w.values);
    Transaction t(db);
    // Every writer of employees and their numbers takes the employee table's lock first, then
    // the post rows: staging, the record form, a recruit's review and the desk's agreement never
    // wait for each other in a circle.
    lockTableForNewCodes(db, QStringLiteral("员工档案"));
    const qint64 id =
        db.insertReturningId(QStringLiteral("INSERT INTO 员工档案Temp (%1) VALUES (%2)")
                                 .arg(personnel::stagedColumnList(w.columns), marks(w.columns.size())),
                             w.values);
    const QString number = drawTemporaryStaffNumber(db, id);
    db.exec(QStringLiteral("UPDATE 员工档案Temp SET 工号 = ? WHERE ID = ?"), {number, id});
    if (!personnel::holdNumber(db, number, {personnel::NumberHolder::Kind::StagedHire, id, number})) {
        out.refusal = personnel::kStaffNumberTaken;
        return out;
    }
    // One person staged or employed once: another standing for the number on a day from the
    // hire's start on refuses it.
    if (out.refusal = personnel::holdIdentity(
            db, {personnel::IdentityHolder::Kind::Staged, id, identity.value_or(QVariant())});
        !out.refusal.isEmpty())
        return out;
    if (const QString code = personnel::postCodeOf(e.postEntry); !code.isEmpty()) {
        if (QString r = reservePost(db, code, number, id); !r.isEmpty()) {
            out.refusal = r;
            return out; // the row goes with the transaction
        }
    }
    out.stamp = hireStamp(db, id); // read before the commit: no save comes between
    t.commit();
    out.id = id;
    out.staffNo = number;
    return out;
}

HireSaved saveHireChange(Db& db, qint64 id, const HireEntry& e, const RowStamp& loaded)
{
    HireSaved out;
    Written w = hireColumns(e, false);
    if (!w.refusal.isEmpty()) {
        out.refusal = w.refusal;
        out.focus = w.focus;
        return out;
    }
    const std::optional<QVariant> identity = personnel::takeIdentityColumn(w.columns, w.values);
    Transaction t(db);
    lockTableForNewCodes(db, QStringLiteral("员工档案"));
    if (out.refusal = checkRowUnchanged(db, loaded); !out.refusal.isEmpty())
        return out;
    QString number;
    if (out.refusal = lockEditableHire(db, id, &number); !out.refusal.isEmpty())
        return out;
    std::vector<QVariant> values = w.values;
    values.push_back(id);
    db.exec(QStringLiteral("UPDATE 员工档案Temp SET %1 WHERE ID = ?")
                .arg(personnel::stagedColumnList(w.columns, QStringLiteral("%1 = ?"))),
            values);
    if (identity)
        if (out.refusal =
                personnel::holdIdentity(db, {personnel::IdentityHolder::Kind::Staged, id, *identity});
            !out.refusal.isEmpty())
            return out;
    if (const QString code = personnel::postCodeOf(e.postEntry); !code.isEmpty() && !number.isEmpty()) {
        releasePosts(db, number);
        if (out.refusal = reservePost(db, code, number, id); !out.refusal.isEmpty())
            return out;
    }
    out.stamp = hireStamp(db, id); // read before the commit: no save comes between
    t.commit();
    out.id = id;
    out.staffNo = number;
    return out;
}

// ---------------------------------------------------------------- loading

LoadedHire loadHire(Db& db, qint64 id)
{
    LoadedHire out;
    out.id = id;
    out.stamp = hireStamp(db, id);
    Query r(db, QStringLiteral("SELECT * FROM 员工档案Temp WHERE ID = ?"), {id});
    if (!r.next())
        return out;
    const QVariantMap row = personnel::recordRow(r);
    const auto text = [&](const char* column) {
        const QVariant v = row.value(QString::fromUtf8(column));
        return v.isNull() ? QString() : v.toString();
    };
    out.found = personnel::stagedRequestKind(text("类型")) == personnel::RequestKind::Hire;
    out.staffNo = text("工号");
    out.values = personnel::displayValues(row);
    out.docType = row.value(QStringLiteral("证件名"));
    out.postCode = text("岗位编号");
    const personnel::PendingState s = personnel::pendingState(
        row.value(QStringLiteral("提交时间")), row.value(QStringLiteral("审批日期")),
        row.value(QStringLiteral("退回管理处")), row.value(QStringLiteral("审批结果")));
    out.submitted = s != personnel::PendingState::Unsubmitted;
    out.returned = s == personnel::PendingState::Returned;
    return out;
}

// ---------------------------------------------------------------- photo

QString saveHirePhoto(Db& db, qint64 id, const QByteArray& picture)
{
    Transaction t(db);
    QString number;
    if (QString r = lockEditableHire(db, id, &number); !r.isEmpty())
        return r;
    // The staged row's lock orders two clerks storing at once; the second replaces the first.
    if (db.exec(QStringLiteral("UPDATE 员工录用照片 SET 照片 = ? WHERE 工号 = ?"), {picture, number}) == 0)
        db.exec(QStringLiteral("INSERT INTO 员工录用照片 (工号, 照片) VALUES (?, ?)"), {number, picture});
    t.commit();
    return {};
}

QString deleteHirePhoto(Db& db, qint64 id)
{
    Transaction t(db);
    QString number;
    if (QString r = lockEditableHire(db, id, &number); !r.isEmpty())
        return r;
    db.exec(QStringLiteral("DELETE FROM 员工录用照片 WHERE 工号 = ?"), {number});
    t.commit();
    return {};
}

std::optional<QByteArray> hirePhoto(Db& db, const QString& staffNo)
{
    Query r(db, QStringLiteral("SELECT 照片 FROM 员工录用照片 WHERE 工号 = ?"), {staffNo.trimmed()});
    if (!r.next())
        return std::nullopt;
    return r.value(0).toByteArray();
}

// ---------------------------------------------------------------- submission

bool asksForPhoto(Db& db, qint64 id)
{
    const std::optional<personnel::PendingRequest> p = personnel::pendingRequest(db, id);
    return p && p->state == personnel::PendingState::Unsubmitted &&
           !personnel::hasStagedPhoto(db, p->staffNo);
}

approval::EngineResult submitHire(Db& db, const approval::Operator& op, qint64 id, const QDateTime& now)
{
    return personnel::submitRequest(db, op, personnel::RequestKind::Hire, id, now);
}

// ---------------------------------------------------------------- side lists

const SideListDef& sideList(SideList l)
{
    static const std::vector<SideListDef> defs{
        {QStringLiteral("社会关系new_temp"),
         {QStringLiteral("姓名"), QStringLiteral("关系"), QStringLiteral("职业"), QStringLiteral("工作单位"),
          QStringLiteral("家庭地址"), QStringLiteral("联系电话")},
         false},
        {QStringLiteral("教育经历new_temp"),
         {QStringLiteral("开始时间"), QStringLiteral("结束时间"), QStringLiteral("毕业学校"),
          QStringLiteral("专业"), QStringLiteral("学历"), QStringLiteral("学位"), QStringLiteral("证书名"),
          QStringLiteral("发证单位"), QStringLiteral("脱产")},
         true},
        {QStringLiteral("工作经历new_temp"),
         {QStringLiteral("起始日期"), QStringLiteral("终止日期"), QStringLiteral("公司名称"),
          QStringLiteral("职位描述"), QStringLiteral("离职原因"), QStringLiteral("证明人")},
         true},
        {QStringLiteral("操作证New_temp"),
         {QStringLiteral("操作证"), QStringLiteral("审证日期"), QStringLiteral("有效期限"),
          QStringLiteral("审证单位")},
         false},
    };
    return defs[static_cast<size_t>(l)];
}

namespace {

RowStamp sideStamp(Db& db, SideList l, qint64 rowId)
{
    return stampRow(db, sideList(l).table, {QStringLiteral("ID")}, {rowId});
}

void appendSideStamp(const SideListDef& d, QStringList& cols, std::vector<QVariant>& vals,
                     const QString& operatorNo)
{
    if (!d.stamped)
        return;
    cols << QStringLiteral("CzyDH") << QStringLiteral("Updatedate");
    vals.push_back(operatorNo);
    vals.push_back(updateStamp());
}

} // namespace

std::vector<personnel::SideRow> loadSideRows(Db& db, SideList l, qint64 hireId)
{
    const SideListDef& d = sideList(l);
    return personnel::readSideRows(db, d.table, d.columns, QStringLiteral("TempID"), hireId);
}

SideWrite addSideRow(Db& db, SideList l, qint64 hireId, const std::vector<QVariant>& values,
                     const QString& operatorNo)
{
    const SideListDef& d = sideList(l);
    QStringList cols{QStringLiteral("TempID")};
    cols += d.columns;
    std::vector<QVariant> vals{hireId};
    vals.insert(vals.end(), values.begin(), values.end());
    appendSideStamp(d, cols, vals, operatorNo);
    SideWrite out;
    Transaction t(db);
    if (out.refusal = lockEditableHire(db, hireId); !out.refusal.isEmpty())
        return out;
    out.id = db.insertReturningId(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                      .arg(d.table, cols.join(QStringLiteral(", ")), marks(cols.size())),
                                  vals);
    out.stamp = sideStamp(db, l, out.id); // read before the commit: no save comes between
    t.commit();
    return out;
}

SideWrite changeSideRow(Db& db, SideList l, qint64 hireId, qint64 rowId, const std::vector<QVariant>& values,
                        const QString& operatorNo, const RowStamp& loaded)
{
    const SideListDef& d = sideList(l);
    QStringList cols = d.columns;
    std::vector<QVariant> vals = values;
    appendSideStamp(d, cols, vals, operatorNo);
    QStringList sets;
    for (const QString& c : cols)
        sets << c + QStringLiteral(" = ?");
    vals.push_back(rowId);
    vals.push_back(hireId);
    SideWrite out;
    Transaction t(db);
    if (out.refusal = lockEditableHire(db, hireId); !out.refusal.isEmpty())
        return out;
    if (out.refusal = checkRowUnchanged(db, loaded); !out.refusal.isEmpty())
        return out;
    if (db.exec(QStringLiteral("UPDATE %1 SET %2 WHERE ID = ? AND TempID = ?")
                    .arg(d.table, sets.join(QStringLiteral(", "))),
                vals) != 1) {
        out.refusal = kRowDeletedByOtherUser;
        return out;
    }
    out.stamp = sideStamp(db, l, rowId); // read before the commit: no save comes between
    t.commit();
    out.id = rowId;
    return out;
}

QString removeSideRow(Db& db, SideList l, qint64 hireId, qint64 rowId)
{
    Transaction t(db);
    if (QString r = lockEditableHire(db, hireId); !r.isEmpty())
        return r;
    db.exec(QStringLiteral("DELETE FROM %1 WHERE ID = ? AND TempID = ?").arg(sideList(l).table),
            {rowId, hireId});
    t.commit();
    return {};
}

} // namespace q::workflow::hiring
