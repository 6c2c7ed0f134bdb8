#include "personnel/record/EmployeeRecordRules.h"

#include "core/Codes.h"
#include "core/Dates.h"
#include "core/Db.h"
#include "core/Password.h"
#include "organisation/PostHoldings.h"
#include "organisation/PostRules.h"
#include "personnel/record/CardHoldings.h"
#include "personnel/settings/EmployeeCategories.h"
#include "personnel/settings/StaffNumber.h"

#include <QHash>
#include <QSqlRecord>

namespace q::personnel {

namespace {

const QString kRecordTable = QStringLiteral("员工档案");

RowStamp stampOf(Db& db, qint64 id)
{
    return stampRow(db, kRecordTable, {QStringLiteral("ID")}, {id});
}

// The department and post category of a post, for the staff-number rule.
struct PostPlace
{
    QString dept;
    QString category;
};
PostPlace postPlace(Db& db, const QString& postCode)
{
    PostPlace p;
    if (postCode.isEmpty())
        return p;
    Query r(db, QStringLiteral("SELECT 职能部门代号, 岗位类别代号 FROM 岗位信息new WHERE 岗位代号 = ?"),
            {postCode});
    if (r.next()) {
        p.dept = r.str(0);
        p.category = r.str(1);
    }
    return p;
}

QString numberRefusal(const StaffNumberResult& r)
{
    return r.outcome == StaffNumberResult::Outcome::NoRule ? kNoStaffNumberRuleMessage : r.message;
}

// The columns a mode writes from the form, converted; the first refusal stops.
struct Written
{
    QStringList columns;
    std::vector<QVariant> values;
    QString refusal;
    QString focus;
};
Written converted(RecordMode mode, const RecordValues& v)
{
    Written w;
    for (const RecordField& f : recordFields()) {
        if (f.display == Display::Post)
            continue; // the post is written by each save itself
        const SaveValue s = convertForSave(f, mode, v.value(f.control));
        if (!s.refusal.isEmpty()) {
            w.refusal = s.refusal;
            w.focus = f.control;
            return w;
        }
        if (!s.write)
            continue;
        w.columns << f.column;
        w.values.push_back(s.value);
    }
    return w;
}

QString placeholders(qsizetype n)
{
    QStringList p;
    for (qsizetype i = 0; i < n; ++i)
        p << QStringLiteral("?");
    return p.join(QStringLiteral(", "));
}

QString rowUpdateStamp(const QDateTime& serverTime)
{
    return updateStamp(serverTime.isValid() ? serverTime : QDateTime::currentDateTime());
}

// The columns an approved record change may write onto the record (the copy also carries its
// staff number, department, type, submitter and post, which it never changes).
bool isChangeColumn(const QString& column)
{
    static const QStringList bookkeeping{QStringLiteral("工号"),  QStringLiteral("部门"),
                                         QStringLiteral("类型"),  QStringLiteral("提交部门"),
                                         QStringLiteral("CzyDH"), QStringLiteral("岗位编号")};
    return !bookkeeping.contains(column);
}

} // namespace

// ---------------------------------------------------------------- lists

QString departmentOfNode(const QString& node)
{
    if (node == kUnplacedNode || node == kDepartedNode)
        return {};
    const qsizetype i = node.indexOf(QLatin1Char(' '));
    return i < 0 ? QString() : node.left(i);
}

QString submittingDepartment(const QString& operatorDeptCode, const QString& browserNode)
{
    return operatorDeptCode.isEmpty() ? departmentOfNode(browserNode) : operatorDeptCode;
}

QStringList postChoices(Db& db, const QString& labelTag, const QString& browserNode)
{
    QStringList out;
    const QString dept = departmentOfNode(browserNode);
    if (dept.isEmpty() || (!labelTag.isEmpty() && labelTag != QStringLiteral("修改")))
        return out;
    QString sql = QStringLiteral("SELECT 岗位信息new.岗位代号, 岗位信息new.岗位名称 FROM 岗位信息new "
                                 "INNER JOIN 岗位类别 ON 岗位信息new.岗位类别代号 = 岗位类别.岗位类别编号 "
                                 "WHERE 岗位信息new.职能部门代号 = ?");
    std::vector<QVariant> values{dept};
    if (labelTag.isEmpty()) {
        sql += QStringLiteral(" AND ") + organisation::posts::freePostCondition();
        values.push_back(QDate::currentDate());
    }
    sql += QStringLiteral(" ORDER BY 岗位信息new.岗位代号");
    Query r(db, sql, values);
    while (r.next())
        out << r.str(0) + QLatin1Char(' ') + r.str(1);
    return out;
}

std::vector<IdDocType> idDocTypes(Db& db)
{
    std::vector<IdDocType> out;
    Query r(db, QStringLiteral("SELECT 名称, 长度, 生日验证, 外籍 FROM 证件类型 ORDER BY ID"));
    while (r.next()) {
        IdDocType t;
        t.name = r.str(0);
        t.rule.length = r.integer(1);
        t.rule.birthRule = r.isNull(2) ? QString() : r.str(2);
        t.foreign = r.boolean(3);
        out.push_back(t);
    }
    return out;
}

StaffNumberProposal proposeStaffNumber(Db& db, const QString& categoryName, const QString& postEntry)
{
    const PostPlace p = postPlace(db, postCodeOf(postEntry));
    const StaffNumberResult r = NextStaffNumber(db, trimBlanks(categoryName), p.dept, p.category);
    if (!r.ok())
        return {numberRefusal(r), {}};
    return {{}, r.number};
}

// ---------------------------------------------------------------- checks

EntryRefusal checkRecordEntry(const RecordValues& v, const IdRule& rule)
{
    const auto t = [&](const char* control) { return trimBlanks(v.value(QString::fromUtf8(control))); };
    if (t("txtName").isEmpty())
        return {QStringLiteral("请输入员工姓名！"), QStringLiteral("txtName")};
    if (t("txtID").isEmpty())
        return {QStringLiteral("请输入证件号码！"), QStringLiteral("txtID")};
    if (idNumberInvalid(rule, t("txtID")))
        return {QStringLiteral("请输入身份证正确格式！"), QStringLiteral("txtID")};
    if (t("txtRZDate").isEmpty())
        return {QStringLiteral("请输入入司日期！"), QStringLiteral("txtRZDate")};
    if (!recordDate(t("txtRZDate")).isValid())
        return {QStringLiteral("请输入日期格式！"), QStringLiteral("txtRZDate")};
    if (t("txtGWXZ").isEmpty())
        return {QStringLiteral("请输入基本工资！"), QStringLiteral("txtGWXZ")};
    if (t("cobLB").isEmpty())
        return {QStringLiteral("请选择员工类别！"), {}};
    return {};
}

// ---------------------------------------------------------------- loading

LoadedRecord loadRecord(Db& db, qint64 id, const QString& browserNode)
{
    LoadedRecord out;
    out.id = id;
    out.stamp = stampOf(db, id);
    // The person with his bank card and his open post in the browser's department. A person with
    // several bank cards or several such posts gives several rows; the first in the order of the
    // post's entry, then of the bank cards, is shown. (His attendance card is 员工卡号 of his row.)
    const QString dept = departmentOfNode(browserNode);
    const QString cards =
        QStringLiteral(" FROM 员工档案 LEFT JOIN 银行卡设置 ON 员工档案.工号 = 银行卡设置.员工编号");
    QString sql;
    std::vector<QVariant> params;
    if (dept.isEmpty()) {
        sql = QStringLiteral("SELECT 员工档案.*, 银行卡设置.银行, 银行卡设置.卡名, 银行卡设置.卡号, "
                             "NULL AS 岗位代号, NULL AS 主要岗位") +
              cards + QStringLiteral(" WHERE 员工档案.ID = ? ORDER BY 银行卡设置.ID");
        params = {id};
    } else {
        sql = QStringLiteral("SELECT 员工档案.*, 银行卡设置.银行, 银行卡设置.卡名, 银行卡设置.卡号, "
                             "GW.岗位代号, GW.主要岗位") +
              cards +
              QStringLiteral(" LEFT JOIN (SELECT H.ID AS 岗位行, H.岗位代号, H.员工代号, "
                             "H.主要岗位 FROM %1 H INNER JOIN 岗位信息new "
                             "ON H.岗位代号 = 岗位信息new.岗位代号 WHERE 岗位信息new.职能部门代号 = ? AND %2) GW "
                             "ON 员工档案.工号 = GW.员工代号"
                             " WHERE 员工档案.ID = ? ORDER BY GW.岗位行, 银行卡设置.ID")
                  .arg(q::organisation::postHoldings(), q::organisation::heldInCondition(QStringLiteral("H")));
        // The post he holds today: a move or leaving dated ahead leaves it his up to that day.
        const QDate today = QDate::currentDate();
        params = {dept};
        for (QVariant& v : q::organisation::heldInValues(today, today))
            params.push_back(std::move(v));
        params.push_back(id);
    }
    Query r(db, sql, params);
    if (!r.next())
        return out;
    out.found = true;
    const QVariantMap row = recordRow(r);
    out.staffNumber = row.value(QStringLiteral("工号")).toString();
    out.values = displayValues(row);
    out.docType = row.value(QStringLiteral("证件名"));
    const auto text = [&](const char* column) {
        const QVariant v = row.value(QString::fromUtf8(column));
        return v.isNull() ? QString() : v.toString();
    };
    out.postCode = text("岗位代号");
    out.bank = text("银行");
    out.cardName = text("卡名");
    out.cardNumber = text("卡号");
    return out;
}

QVariant recordColumnValue(const Query& r, int i, const QString& column)
{
    if (!isAmountColumn(column))
        return r.value(i);
    return r.isNull(i) ? QVariant() : QVariant::fromValue(r.money(i));
}

QVariantMap recordRow(const Query& r)
{
    static const QHash<QString, QString> spelled = [] {
        QHash<QString, QString> h;
        for (const RecordField& f : recordFields())
            h.insert(f.column.toLower(), f.column);
        return h;
    }();
    QVariantMap row;
    const int n = r.columnCount();
    for (int i = 0; i < n; ++i) {
        const QString name = r.columnName(i);
        const QString column = spelled.value(name.toLower(), name);
        if (!row.contains(column)) // the first of equal names, as Query::value reads them
            row.insert(column, recordColumnValue(r, i, column));
    }
    return row;
}

bool recordChangedSince(Db& db, const RowStamp& stamp)
{
    if (stamp.isNull())
        return false;
    const RowStamp now = stampRow(db, stamp.table, stamp.keyColumns, stamp.keyValues, stamp.columns);
    return now.existed != stamp.existed || now.digest != stamp.digest;
}

// ---------------------------------------------------------------- saving

QString defaultEmployeePassword(Db& db)
{
    const QVariant v =
        db.scalar(QStringLiteral("SELECT 值 FROM 系统设置表 WHERE 名称 = ?"), {kDefaultPasswordSetting});
    return v.isNull() ? QString() : v.toString();
}

bool staffNumberTaken(Db& db, const QString& staffNumber)
{
    return staffNumberHeld(db, staffNumber);
}

NewRecordResult saveNewRecord(Db& db, const NewRecord& in)
{
    NewRecordResult out;
    const QString postCode = in.unplaced ? QString() : postCodeOf(in.postEntry);
    if (!in.unplaced && postCode.isEmpty()) {
        out.refusal = QStringLiteral("请选择岗位！");
        return out;
    }
    Written w = converted(RecordMode::New, in.values);
    if (!w.refusal.isEmpty()) {
        out.refusal = w.refusal;
        out.focus = w.focus;
        return out;
    }
    // The identity number is written by its owner once the record is there.
    const std::optional<QVariant> identity = takeIdentityColumn(w.columns, w.values);
    // Without a default password the record gets no hash, and no password opens it until
    // one is set.
    // Each record's hash has its own salt: hashed for this record alone (it takes a while, so
    // before the transaction).
    const QString password = defaultEmployeePassword(db);
    const QVariant hash = password.isEmpty() ? QVariant() : QVariant(hashPassword(password));

    Transaction t(db);
    // Savers of new records wait for each other here, so the number checked free below is
    // still free when the row is inserted.
    lockTableForNewCodes(db, kRecordTable);
    QString number;
    if (!in.autoNumber && !in.staffNumber.trimmed().isEmpty()) {
        const TypedCode typed =
            typedCode(db, in.staffNumber, {QStringLiteral("员工编号"), kRecordTable, QStringLiteral("工号")});
        if (!typed.ok()) {
            out.refusal = typed.refusal;
            out.focus = QStringLiteral("txtNumber");
            return out;
        }
        number = typed.code;
    }
    if (in.autoNumber) {
        const PostPlace p = postPlace(db, postCode);
        const StaffNumberResult r =
            ClaimStaffNumber(db, trimBlanks(in.values.value(QStringLiteral("cobLB"))), p.dept, p.category);
        if (!r.ok()) {
            out.refusal = numberRefusal(r);
            return out;
        }
        number = r.number;
        out.serial = r.serial;
    }
    if (number.isEmpty()) {
        out.refusal = QStringLiteral("请输入员工编号！");
        out.focus = QStringLiteral("txtNumber");
        return out;
    }
    if (staffNumberTaken(db, number)) {
        out.refusal = kStaffNumberTaken;
        out.focus = QStringLiteral("txtNumber");
        return out;
    }
    if (!postCode.isEmpty()) {
        // Taken only while it is free, decided on the row as the update locks it.
        if (!q::organisation::claimFreePost(db, postCode, number,
                                            recordDate(in.values.value(QStringLiteral("txtRZDate"))))) {
            out.refusal = organisation::posts::lockPost(db, postCode).ended ? organisation::posts::kPostEnded : kPostTaken;
            return out;
        }
    }
    const QDateTime now = QDateTime::currentDateTime();
    if (!postCode.isEmpty()) {
        w.columns << QStringLiteral("岗位编号");
        w.values.push_back(postCode);
    }
    w.columns << QStringLiteral("临时工号") << QStringLiteral("序") << QStringLiteral("帐号密码")
              << QStringLiteral("CzyDH") << QStringLiteral("Updatedate");
    w.values.insert(w.values.end(), {number, out.serial, hash, in.operatorNo, rowUpdateStamp(in.updatedAt)});
    // The card typed on the record is a holding from the record's start, written by the card
    // record's owner once the record is there.
    QString card;
    if (const qsizetype at = w.columns.indexOf(QStringLiteral("员工卡号")); at >= 0) {
        card = w.values[size_t(at)].toString().trimmed();
        w.columns.removeAt(at);
        w.values.erase(w.values.begin() + at);
    }
    // The row under its number, written by the numbers' owner, which holds the number for it:
    // given at the same moment to another (a hire agreed, a recruit passed), the second is refused.
    out.id = insertNumberedRecord(db, number, w.columns, w.values);
    if (out.id == 0) {
        out.refusal = kStaffNumberTaken;
        out.focus = QStringLiteral("txtNumber");
        return out;
    }
    // The person he is, written and held by the owner of who a person is: one employed on a day
    // from his start on, or staged, under the same identity number, however it was typed, refuses
    // the record.
    if (QString refusal = holdIdentity(db, {IdentityHolder::Kind::Employed, out.id, identity.value_or(QVariant())});
        !refusal.isEmpty()) {
        out = {};
        out.refusal = refusal;
        out.focus = QStringLiteral("txtID");
        return out;
    }
    if (!card.isEmpty())
        if (QString refusal = holdCard(db, out.id, card, now.date(), HoldingFrom::RecordStart);
            !refusal.isEmpty()) {
            out = {};
            out.refusal = refusal;
            out.focus = QStringLiteral("txtCard");
            return out;
        }
    if (!postCode.isEmpty()) {
        q::organisation::enterPost(db, {postCode,
                                        number,
                                        true,
                                        recordDate(in.values.value(QStringLiteral("txtRZDate"))),
                                        {},
                                        {},
                                        in.operatorNo,
                                        updateStamp(now)});
        db.exec(QStringLiteral(
                    "INSERT INTO 员工岗位调动信息 (工号, 类别, 原岗位, 新岗位, 日期, UpdateDate, CzyDH) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                {number, QStringLiteral("入岗"), QVariant(), postCode, now.date(), now, in.operatorNo});
    }
    out.stamp = stampOf(db, out.id); // read before the commit: no save comes between
    t.commit();
    out.staffNumber = number;
    return out;
}

RecordChangeResult saveRecordChange(Db& db, const RecordChange& c)
{
    RecordChangeResult out;
    Written w = converted(RecordMode::ChangeNow, c.values);
    if (!w.refusal.isEmpty()) {
        out.refusal = w.refusal;
        return out;
    }
    const std::optional<QVariant> identity = takeIdentityColumn(w.columns, w.values);
    Transaction t(db);
    if (QString r = checkRowUnchanged(db, c.stamp); !r.isEmpty()) {
        out.refusal = r;
        return out;
    }
    const QDate startBefore = recordStart(db, c.id);
    w.columns << QStringLiteral("CzyDH") << QStringLiteral("Updatedate");
    w.values.insert(w.values.end(), {c.operatorNo, rowUpdateStamp(c.updatedAt), c.id});
    if (db.exec(QStringLiteral("UPDATE 员工档案 SET %1 WHERE ID = ?")
                    .arg(recordColumnList(w.columns, QStringLiteral("%1 = ?"))),
                w.values) != 1) {
        out.refusal = kRowDeletedByOtherUser;
        return out;
    }
    if (identity)
        if (QString refusal = holdIdentity(db, {IdentityHolder::Kind::Employed, c.id, *identity, true});
            !refusal.isEmpty()) {
            out.refusal = refusal;
            return out;
        }
    // A card typed on the record is his from the record's start: a corrected start carries it.
    carryCardsToRecordStart(db, c.id, startBefore, recordStart(db, c.id));
    carryEmployeeCategory(db, c.id);
    out.stamp = stampOf(db, c.id); // read before the commit: no save comes between
    t.commit();
    return out;
}

QDate recordStart(Db& db, qint64 id)
{
    return Query::toDate(db.scalar(QStringLiteral("SELECT 入职日期 FROM 员工档案 WHERE ID = ?"), {id}));
}

bool categoryNeedsPersonnelRight(Db& db, const QString& categoryName, bool operatorHasPersonnelRight)
{
    if (operatorHasPersonnelRight)
        return false;
    Query r(db, QStringLiteral("SELECT 人事部门修改 FROM 员工类别 WHERE 类别名称 = ?"),
            {trimBlanks(categoryName)});
    while (r.next())
        if (r.boolean(0))
            return true;
    return false;
}

ApprovalCopyResult saveApprovalCopy(Db& db, const ApprovalCopy& c)
{
    ApprovalCopyResult out;
    Written w = converted(RecordMode::ChangeByApproval, c.values);
    if (!w.refusal.isEmpty()) {
        out.refusal = w.refusal;
        return out;
    }
    const QString submitting = submittingDepartment(c.operatorDeptCode, c.browserNode);
    if (submitting.isEmpty()) {
        out.refusal = kChooseChangeDepartment;
        return out;
    }
    if (const QString code = postCodeOf(c.postEntry); !code.isEmpty()) {
        w.columns << QStringLiteral("岗位编号");
        w.values.push_back(code);
    }
    // The identity number is written onto the copy by its owner.
    const std::optional<QVariant> identity = takeIdentityColumn(w.columns, w.values);
    Transaction t(db);
    if (QString r = checkRowUnchanged(db, c.stamp); !r.isEmpty()) {
        out.refusal = r;
        return out;
    }
    // The employee's row, locked: two clerks making a copy of one employee at once take turns.
    const QVariant number = db.scalar(
        QStringLiteral("SELECT 工号 FROM 员工档案 WHERE ID = ?") + db.dialect().forUpdate(), {c.id});
    if (!number.isValid() || number.isNull()) {
        out.refusal = kRecordMissing;
        return out;
    }
    out.staffNumber = number.toString();
    if (pendingChangeOf(db, out.staffNumber)) {
        out.refusal = kChangeAlreadyPending;
        return out;
    }
    w.columns << QStringLiteral("工号") << QStringLiteral("部门") << QStringLiteral("类型")
              << QStringLiteral("提交部门") << QStringLiteral("CzyDH");
    w.values.insert(w.values.end(), {out.staffNumber, nullIfEmpty(departmentOfNode(c.browserNode)),
                                     kRecordChangeType, submitting, c.operatorNo});
    out.copyId =
        db.insertReturningId(QStringLiteral("INSERT INTO 员工档案Temp (%1) VALUES (%2)")
                                 .arg(stagedColumnList(w.columns), placeholders(w.columns.size())),
                             w.values);
    if (identity) {
        // Another person standing for the number is named now; the agreement asks again.
        if (QString refusal = stageIdentityChange(db, out.copyId, c.id, *identity); !refusal.isEmpty()) {
            out = {};
            out.refusal = refusal;
            return out;
        }
        w.columns << QStringLiteral("身份证号码");
    }
    // Which of its columns the copy changes from the record as it stands: an approval writes those
    // alone, so that a change made meanwhile (directly or by another copy) is not undone.
    QStringList compared;
    for (const QString& col : w.columns)
        if (isChangeColumn(col))
            compared << QStringLiteral("CASE WHEN COALESCE(CAST(t.%1 AS VARCHAR(4000)), '') = "
                                       "COALESCE(CAST(e.%1 AS VARCHAR(4000)), '') THEN 0 ELSE 1 END")
                            .arg(col);
    QStringList changed;
    if (!compared.isEmpty()) {
        Query d(db,
                QStringLiteral("SELECT %1 FROM 员工档案Temp t, 员工档案 e WHERE t.ID = ? AND e.ID = ?")
                    .arg(compared.join(QStringLiteral(", "))),
                {out.copyId, c.id});
        if (d.next()) {
            int i = 0;
            for (const QString& col : w.columns)
                if (isChangeColumn(col) && d.integer(i++) == 1)
                    changed << col;
        }
    }
    db.exec(QStringLiteral("UPDATE 员工档案Temp SET 修改项目 = ? WHERE ID = ?"),
            {changed.join(QLatin1Char(' ')), out.copyId});
    t.commit();
    return out;
}

bool pendingChangeOf(Db& db, const QString& staffNumber)
{
    return db.exists(
        QStringLiteral("SELECT 1 FROM 员工档案Temp WHERE 工号 = ? AND 类型 = ? AND 审批日期 IS NULL"),
        {staffNumber, kRecordChangeType});
}

// ---------------------------------------------------------------- review list

QStringList reviewListRow(Db& db, qint64 copyId, int index)
{
    Query r(db,
            QStringLiteral(
                "SELECT 类型, 工号, 姓名, 提交时间, 审批日期, 退回管理处, 审批结果, 身份证号码, 性别, "
                "出生日期, 民族, 籍贯, 家庭地址, 手机号码, 婚姻状况, 政治面貌, 学历, 技能等级, 职称, "
                "参加工作日期, 入职日期, 试用期截止日期, 员工类别, 工种, 合同类型, 岗位薪金, 岗位编号, "
                "审批日期, 部门, ID FROM 员工档案Temp WHERE ID = ?"),
            {copyId});
    if (!r.next())
        return {};
    const auto text = [&](int i) { return r.isNull(i) ? QString() : r.str(i); };
    const auto day = [&](int i) {
        const QDate d = r.date(i);
        return d.isValid() ? isoDate(d) : text(i);
    };
    const PendingStateCells state =
        pendingStateCells(pendingState(r.value(3), r.value(4), r.value(5), r.value(6)));
    QStringList row{QString::number(index), text(0), text(1), text(2), state.submission, state.result};
    for (int i = 7; i <= 8; ++i)
        row << text(i);
    row << day(9);
    for (int i = 10; i <= 18; ++i)
        row << text(i);
    for (int i = 19; i <= 21; ++i)
        row << day(i);
    for (int i = 22; i <= 24; ++i)
        row << text(i);
    row << (r.isNull(25) ? QStringLiteral("0") : r.money(25).toString(2));
    row << text(26);
    const QDateTime decided = r.dateTime(27);
    row << (decided.isValid() ? decided.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : text(27));
    row << text(28) << text(29);
    return row;
}

// ---------------------------------------------------------------- photos

void cmdlYGDA::InsertYGZP(const QString& staffNo, const QByteArray& photo)
{
    Transaction t(db_);
    const QVariant id =
        db_.scalar(QStringLiteral("SELECT ID FROM 员工照片 WHERE 工号 = ? ORDER BY ID"), {staffNo});
    if (id.isValid() && !id.isNull())
        db_.exec(QStringLiteral("UPDATE 员工照片 SET 照片 = ? WHERE ID = ?"), {photo, id});
    else
        db_.exec(QStringLiteral("INSERT INTO 员工照片 (工号, 照片) VALUES (?, ?)"), {staffNo, photo});
    t.commit();
}

void cmdlYGDA::DeleteYGZP(const QString& staffNo)
{
    db_.exec(QStringLiteral("DELETE FROM 员工照片 WHERE 工号 = ?"), {staffNo});
}

std::vector<StoredPhoto> cmdlYGDA::GetGYZPInfo(const QString& staffNo)
{
    std::vector<StoredPhoto> out;
    const bool every = staffNo.isEmpty();
    Query r(db_,
            every ? QStringLiteral("SELECT 工号, 照片 FROM 员工照片 ORDER BY ID")
                  : QStringLiteral("SELECT 工号, 照片 FROM 员工照片 WHERE 工号 = ? ORDER BY ID"),
            every ? std::vector<QVariant>{} : std::vector<QVariant>{staffNo});
    while (r.next()) {
        StoredPhoto p{r.str(0), std::nullopt};
        if (!r.isNull(1))
            p.picture = r.value(1).toByteArray();
        out.push_back(std::move(p));
    }
    return out;
}

} // namespace q::personnel
