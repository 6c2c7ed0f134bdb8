#include "workflow/personnel_desk/DeskRules.h"

#include "approval/ApprovalFlows.h"
#include "approval/ApprovalInbox.h"
#include "core/Dates.h"
#include "core/Money.h"
#include "core/Password.h"
#include "core/RowCheck.h"
#include "organisation/PostHoldings.h"
#include "personnel/record/CardHoldings.h"
#include "personnel/record/EmployeeRecordFields.h"
#include "personnel/record/EmployeeRecordRules.h"
#include "personnel/settings/EmployeeCategories.h"
#include "personnel/settings/StaffNumber.h"

#include <QHash>

namespace q::workflow::desk {

namespace {

const QString kHireType = QStringLiteral("员工录用");
const QString kIdentityColumn = QStringLiteral("身份证号码");
const QString kChangeType = QStringLiteral("档案信息修改");

// A final action that cannot be done: thrown inside the engine's transaction so that nothing of
// the decision stays, and turned into the refusal by the decision.
struct Refusal
{
    QString text;
};

using Items = std::vector<std::pair<QString, QString>>;

// Items written "column" or "label=column", separated by blanks: the label shown and the
// column read (of the request row unless it names its own table).
Items itemsOf(const QString& text)
{
    Items out;
    for (const QString& item : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const int eq = item.indexOf(QLatin1Char('='));
        out.emplace_back(eq < 0 ? item : item.left(eq), eq < 0 ? item : item.mid(eq + 1));
    }
    return out;
}

// The hire view's items.
const Items& hireItems()
{
    static const Items items = itemsOf(QStringLiteral(
        "工号 姓名 英文名 身份证号码 出生日期 性别 籍贯 民族 婚姻状况 户籍地址=户口所在地 户口所在地街道 "
        "户口所在地邮编 "
        "居住地地址=家庭地址 居住所在地街道 居住地邮编=邮政编码 居住地电话=家庭电话 手机号码 政治面貌 "
        "文化程度=学历 "
        "毕业院校 专业 外语水平=语言能力 职称 技能等级 参加工作日期 工种 宗教信仰 身高 体重 视力 血型 "
        "入党日期 社保卡号 "
        "社保缴费基数 公积金账户 公积金基数 户口类型 累计工龄 兵役 军种 残疾等级 残疾证 临时居住证 传染病 "
        "健康证 "
        "健康状况 员工类别 合同类型 拟入岗位=p.岗位名称 入司日期=入职日期 试用期截止日期 转正日期 录用日期 "
        "基本工资=岗位薪金 入档日期 档案保管起始日期 档案保管结束日期 社保缴纳日期 公积金缴纳日期 "
        "补充公积金缴纳日期 "
        "退工日期 社保转出日期 公积金转出日期 补充公积金转出日期 员工登记表 面试评价表 存档流水号 福利待遇 "
        "工作小时制 "
        "年休假天数 试用期 入司培训 政审 劳动手册 培训协议 原单位 原单位职务职位=职务职位 备注 复转 "
        "劳务代理公司 "
        "劳务代理公司开户银行=开户银行L 劳务代理公司银行帐号=银行账号L 录用说明 紧急联系人 紧急联系电话 "
        "原籍地址=户籍地址"));
    return items;
}

// The record-change view's items, compared between the staged copy and the employee's record.
const Items& changeItems()
{
    static const Items items = itemsOf(QStringLiteral(
        "工号 姓名 英文名 身份证号码 出生日期 性别 籍贯 民族 婚姻状况 户籍地址=户口所在地 户口所在地街道 "
        "户口所在地邮编 "
        "居住地地址=家庭地址 居住所在地街道 居住地邮编=邮政编码 居住地电话=家庭电话 手机号码 政治面貌 "
        "文化程度=学历 "
        "毕业院校 专业 语言能力 职称 技能等级 参加工作日期 工种 宗教信仰 身高 体重 视力 血型 入党日期 "
        "社保卡号 "
        "社保缴费基数 公积金账户 公积金基数 户口类型 累计工龄 兵役 残疾人 残疾等级 残疾证 临时居住证 传染病 "
        "健康证 "
        "健康状况 员工类别 合同类型 入司日期=入职日期 试用期截止日期 转正日期 录用日期 基本工资=岗位薪金 "
        "入档日期 "
        "档案保管起始日期 档案保管结束日期 社保缴纳日期 公积金缴纳日期 补充公积金缴纳日期 退工日期 "
        "社保转出日期 "
        "公积金转出日期 补充公积金转出日期 员工登记表 面试评价表 存档流水号 福利待遇 工作小时制 年休假天数 "
        "试用期 "
        "入司培训 政审 劳动手册 培训协议 原单位 原职务职位=职务职位 备注 劳务代理公司 开户银行L 银行账号L "
        "划账金额 "
        "公积金账户类型 社保账户类型 紧急联系人 紧急联系电话 原籍地址=户籍地址 开户银行 银行帐号 军种"));
    return items;
}

// The columns an approved hire copies from its staged row into the new employee row, besides
// the staff number, the serial 序, the password and the identity number (written by its owner).
QStringList hireCopiedColumns()
{
    return QStringLiteral(
               "姓名 性别 员工类别 出生日期 社保卡号 家庭地址 家庭电话 手机号码 民族 籍贯 "
               "户口所在地 "
               "政治面貌 入党日期 宗教信仰 血型 视力 身高 体重 婚姻状况 专业 学历 语言能力 开户银行 银行帐号 "
               "职称 "
               "入职日期 离职日期 离职类别 离职原因 合同类型 工种 岗位薪金 福利待遇 备注 岗位编号 技能等级 "
               "参加工作日期 紧急联系人 紧急联系电话 户籍地址 最低标准缴纳 最高标准缴纳 社保账户类型 "
               "公积金账户类型 "
               "公积金账户 公积金基数 社保缴费基数 政审 入司培训 邮政编码 劳动手册 转正日期 入档日期 "
               "员工登记表 "
               "存档流水号 兵役 复转 军种 残疾人 残疾等级 残疾证 传染病 原单位 职务职位 健康证 临时居住证 "
               "面试评价表 健康状况 试用期 试用期截止日期 劳务代理公司 开户银行L 银行账号L 提交部门 CzyDH "
               "英文名 "
               "户口所在地街道 居住所在地街道 户口所在地邮编 录用日期 社保缴纳日期 公积金缴纳日期 培训协议 "
               "划账金额 "
               "补充公积金缴纳日期 退工日期 社保转出日期 公积金转出日期 补充公积金转出日期 毕业院校 "
               "工作小时制 "
               "年休假天数 户口类型 档案保管起始日期 档案保管结束日期 累计工龄 证件名 外籍")
        .split(QLatin1Char(' '));
}

// The columns an approved record change copies onto the employee's row, besides the identity
// number (written by its owner, kIdentityColumn). The post, the formal
// number, the bank, the departure, the contribution limits and account types, the position, the
// submitter and the password stay as they are; so do the document type and 外籍, which the copy
// for approval does not carry.
QStringList changeCopiedColumns()
{
    return QStringLiteral(
               "姓名 性别 员工类别 出生日期 婚姻状况 政治面貌 入党日期 学历 职称 工种 技能等级 "
               "参加工作日期 入职日期 入司培训 政审 劳动手册 社保卡号 公积金账户 社保缴费基数 公积金基数 "
               "转正日期 "
               "入档日期 员工登记表 存档流水号 兵役 残疾等级 残疾证 原单位 健康证 传染病 临时居住证 健康状况 "
               "面试评价表 试用期 试用期截止日期 邮政编码 户籍地址 紧急联系电话 紧急联系人 户口所在地 "
               "家庭地址 "
               "家庭电话 手机号码 民族 籍贯 宗教信仰 复转 军种 残疾人 血型 视力 身高 体重 语言能力 "
               "劳务代理公司 "
               "开户银行L 银行账号L 划账金额 合同类型 岗位薪金 福利待遇 备注 英文名 户口所在地街道 "
               "居住所在地街道 "
               "户口所在地邮编 录用日期 社保缴纳日期 公积金缴纳日期 补充公积金缴纳日期 退工日期 培训协议 "
               "社保转出日期 公积金转出日期 补充公积金转出日期 专业 毕业院校 工作小时制 年休假天数 户口类型 "
               "档案保管起始日期 档案保管结束日期 累计工龄")
        .split(QLatin1Char(' '));
}

personnel::ColumnKind columnKind(const QString& column)
{
    static const QHash<QString, personnel::ColumnKind> kinds = [] {
        QHash<QString, personnel::ColumnKind> h;
        for (const personnel::RecordField& f : personnel::recordFields())
            h.insert(f.column, f.kind);
        return h;
    }();
    return kinds.value(column, personnel::ColumnKind::Text);
}

QString bare(const QString& column)
{
    const int dot = column.indexOf(QLatin1Char('.'));
    return dot < 0 ? column : column.mid(dot + 1);
}

// The select list of items read from a row aliased r (columns with their own alias as given).
QString selectList(const Items& items)
{
    QStringList out;
    for (const auto& [label, column] : items)
        out << (column.contains(QLatin1Char('.')) ? column : QStringLiteral("r.") + column);
    return out.join(QStringLiteral(", "));
}

// A value read by the query at column i: an amount as a Money.
QVariant readValue(const Query& r, int i, const QString& column)
{
    if (personnel::isAmountColumn(column) && !r.isNull(i))
        return QVariant::fromValue(r.money(i));
    return r.value(i);
}

QString timeText(const Query& r, int i)
{
    if (r.isNull(i))
        return {};
    const QDateTime t = r.dateTime(i);
    if (!t.isValid())
        return r.str(i);
    return t.time() == QTime(0, 0) ? isoDate(t.date()) : t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

std::vector<DeskTrailRow> deskTrail(Db& db, RequestKind k, qint64 requestId, const QString& operatorName)
{
    std::vector<DeskTrailRow> out;
    for (const approval::TrailRow& t : approval::ShowApprovalTrail(db, deskFlow(k), requestId)) {
        DeskTrailRow r;
        r.stepId = t.stepId;
        r.open = t.open();
        // The open step is shown as the operator's, who is about to decide it.
        r.shown = t.deptName + QLatin1Char(' ') + (t.open() ? operatorName : t.approver);
        r.opinion = t.opinion + t.reason;
        out.push_back(r);
    }
    return out;
}

QString requestTable(RequestKind k)
{
    return k == RequestKind::Confirmation ? QStringLiteral("员工档案") : QStringLiteral("员工档案Temp");
}

} // namespace

// ---------------------------------------------------------------- kinds and flows

QString rootKey(RequestKind k)
{
    switch (k) {
    case RequestKind::Change:
        return QStringLiteral("X");
    case RequestKind::Hire:
        return QStringLiteral("L");
    case RequestKind::Confirmation:
        return QStringLiteral("Z");
    }
    return {};
}

QString rootCaption(RequestKind k)
{
    switch (k) {
    case RequestKind::Change:
        return QStringLiteral("员工档案信息修改审批");
    case RequestKind::Hire:
        return QStringLiteral("员工信息录用审批");
    case RequestKind::Confirmation:
        return QStringLiteral("员工转正审批");
    }
    return {};
}

std::optional<RequestKind> kindOfRootKey(const QString& key)
{
    for (RequestKind k : kInboxOrder)
        if (rootKey(k) == key)
            return k;
    return std::nullopt;
}

approval::ApprovalFlowSpec deskFlow(RequestKind k)
{
    approval::ApprovalFlowSpec f = k == RequestKind::Hire     ? approval::hireFlow()
                                   : k == RequestKind::Change ? approval::recordChangeFlow()
                                                              : approval::confirmationFlow();
    f.nextAboveStepCount = true;
    return f;
}

// ---------------------------------------------------------------- inbox

std::vector<InboxEntry> loadDeskInbox(Db& db, RequestKind k, const QString& deptCode, const QString& postCode,
                                      bool byName)
{
    const approval::ApprovalFlowSpec f = deskFlow(k);
    const bool confirmation = k == RequestKind::Confirmation;
    const QString submitter = confirmation ? QStringLiteral("NULL") : QStringLiteral("e.姓名");
    const QString submitterJoin =
        confirmation ? QString() : QStringLiteral(" LEFT JOIN 员工档案 e ON r.CzyDH = e.工号");
    const QString typeFilter = confirmation ? QString() : QStringLiteral(" AND r.类型 = ?");
    std::vector<QVariant> params{deptCode, postCode};
    if (!confirmation)
        params.push_back(k == RequestKind::Hire ? kHireType : kChangeType);
    Query q(
        db,
        QStringLiteral("SELECT s.ID, r.ID, r.姓名, d.职能部门名称, %1 FROM %2 s JOIN %3 r ON s.TempID = r.ID "
                       "JOIN 职能部门new d ON r.提交部门 = d.职能部门编号%4 "
                       "WHERE s.部门 = ? AND s.岗位 = ? AND s.审批日期 IS NULL AND COALESCE(s.退回, 0) = 0 "
                       "AND r.审批日期 IS NULL AND COALESCE(r.退回管理处, 0) = 0%5 ORDER BY r.%6, s.ID")
            .arg(submitter, f.stepTable, requestTable(k), submitterJoin, typeFilter,
                 byName ? QStringLiteral("姓名") : QStringLiteral("提交时间")),
        params);
    std::vector<InboxEntry> out;
    while (q.next()) {
        InboxEntry e;
        e.stepId = q.value(0).toLongLong();
        e.requestId = q.value(1).toLongLong();
        const QString dept = q.str(3).remove(QStringLiteral("\r\n"));
        e.text = confirmation ? dept + QLatin1Char(' ') + q.str(2)
                              : dept + QLatin1Char('[') + q.str(4) + QStringLiteral("] ") + q.str(2);
        out.push_back(e);
    }
    return out;
}

// ---------------------------------------------------------------- views

QString deskValueText(const QString& column, const QVariant& v, bool moneyTwoPlaces)
{
    if (!v.isValid() || v.isNull())
        return {};
    if (v.userType() == qMetaTypeId<Money>()) {
        const Money m = v.value<Money>();
        return moneyTwoPlaces ? m.toString(2) : m.toString();
    }
    switch (columnKind(bare(column))) {
    case personnel::ColumnKind::Flag:
    case personnel::ColumnKind::Bool: {
        const QString t = v.toString().trimmed();
        const bool on = t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || t.toLongLong() != 0;
        return on ? QStringLiteral("是") : QStringLiteral("否");
    }
    case personnel::ColumnKind::Date: {
        const QDate d = Query::toDate(v);
        return d.isValid() ? isoDate(d) : v.toString();
    }
    default:
        return v.toString();
    }
}

RequestView hireView(Db& db, qint64 requestId, const QString& operatorName)
{
    RequestView v;
    const auto& items = hireItems();
    Query r(db,
            QStringLiteral("SELECT r.部门, r.姓名, r.提交时间, r.岗位编号, %1 FROM 员工档案Temp r "
                           "LEFT JOIN 岗位信息new p ON r.岗位编号 = p.岗位代号 WHERE r.ID = ?")
                .arg(selectList(items)),
            {requestId});
    if (!r.next())
        return v;
    v.found = true;
    v.dept = r.str(0);
    v.name = r.str(1);
    v.submitted = timeText(r, 2);
    v.postCode = r.str(3).trimmed();
    for (int i = 0; i < int(items.size()); ++i)
        v.rows.push_back({items[i].first,
                          deskValueText(items[i].second, readValue(r, 4 + i, items[i].second), false),
                          {}});
    Query photo(db,
                QStringLiteral("SELECT f.照片 FROM 员工录用照片 f JOIN 员工档案Temp r ON f.工号 = r.工号 "
                               "WHERE r.ID = ?"),
                {requestId});
    if (photo.next() && !photo.isNull(0)) {
        v.hasPhoto = true;
        v.photo = photo.value(0).toByteArray();
    }
    v.trail = deskTrail(db, RequestKind::Hire, requestId, operatorName);
    return v;
}

RequestView changeView(Db& db, qint64 requestId, const QString& operatorName)
{
    RequestView v;
    const auto& items = changeItems();
    Query r(db,
            QStringLiteral(
                "SELECT d.职能部门名称, r.姓名, r.提交时间, r.岗位编号, r.工号, %1 FROM 员工档案Temp r "
                "LEFT JOIN 职能部门new d ON r.部门 = d.职能部门编号 WHERE r.ID = ?")
                .arg(selectList(items)),
            {requestId});
    if (!r.next())
        return v;
    v.dept = r.str(0);
    v.name = r.str(1);
    v.submitted = timeText(r, 2);
    v.postCode = r.str(3).trimmed();
    v.staffNo = r.str(4);
    Query e(db, QStringLiteral("SELECT %1 FROM 员工档案 r WHERE r.工号 = ?").arg(selectList(items)),
            {v.staffNo});
    if (!e.next())
        return v; // the employee is gone: nothing to compare with
    v.found = true;
    for (int i = 0; i < int(items.size()); ++i) {
        const QString& column = items[i].second;
        DetailRow d{items[i].first, deskValueText(column, readValue(r, 5 + i, column), true),
                    deskValueText(column, readValue(e, i, column), true)};
        if (d.newValue != d.oldValue)
            v.rows.push_back(d);
    }
    v.trail = deskTrail(db, RequestKind::Change, requestId, operatorName);
    return v;
}

RequestView confirmationView(Db& db, qint64 requestId, const QString& operatorName)
{
    RequestView v;
    Query r(db,
            QStringLiteral(
                "SELECT d.职能部门名称, r.姓名, r.提交时间, r.岗位编号, r.工号, p.岗位名称, r.入职日期, "
                "r.试用期截止日期, r.转正日期, r.试用情况 FROM 员工档案 r "
                "LEFT JOIN 岗位信息new p ON r.岗位编号 = p.岗位代号 "
                "LEFT JOIN 职能部门new d ON p.职能部门代号 = d.职能部门编号 WHERE r.ID = ?"),
            {requestId});
    if (!r.next())
        return v;
    v.found = true;
    v.dept = r.isNull(0) ? kNoPostDept : r.str(0);
    v.name = r.str(1);
    v.submitted = timeText(r, 2);
    v.postCode = r.str(3).trimmed();
    const std::pair<const char*, const char*> items[] = {{"工号", "工号"},
                                                         {"姓名", "姓名"},
                                                         {"岗位名称", "岗位名称"},
                                                         {"入司日期", "入职日期"},
                                                         {"试用期截止日期", "试用期截止日期"},
                                                         {"转正日期", "转正日期"},
                                                         {"试用情况", "试用情况"}};
    const int columns[] = {4, 1, 5, 6, 7, 8, 9};
    for (int i = 0; i < 7; ++i)
        v.rows.push_back({QString::fromUtf8(items[i].first),
                          deskValueText(QString::fromUtf8(items[i].second), r.value(columns[i]), false),
                          {}});
    v.trail = deskTrail(db, RequestKind::Confirmation, requestId, operatorName);
    return v;
}

// ---------------------------------------------------------------- side lists

SideLists loadPendingSideLists(Db& db, qint64 requestId)
{
    SideLists out;
    const auto text = [](const Query& q, int i) { return q.isNull(i) ? QString() : q.str(i); };
    const auto day = [&](const Query& q, int i) {
        const QDate d = q.date(i);
        return d.isValid() ? isoDate(d) : text(q, i);
    };
    {
        Query q(
            db,
            QStringLiteral("SELECT ID, 姓名, 关系, 职业, 工作单位, 家庭地址, 联系电话 FROM 社会关系new_temp "
                           "WHERE TempID = ? ORDER BY ID"),
            {requestId});
        while (q.next())
            out.relations.push_back(
                {{text(q, 1), text(q, 2), text(q, 3), text(q, 4), text(q, 5), text(q, 6), QString()},
                 q.value(0).toLongLong()});
    }
    {
        Query q(db,
                QStringLiteral(
                    "SELECT ID, 开始时间, 结束时间, 毕业学校, 专业, 学历, 学位, 证书名, 发证单位, 脱产 "
                    "FROM 教育经历new_temp WHERE TempID = ? ORDER BY ID"),
                {requestId});
        while (q.next())
            out.education.push_back({{text(q, 1) + QStringLiteral(" - ") + text(q, 2), text(q, 3), text(q, 4),
                                      text(q, 5), text(q, 6), text(q, 7), text(q, 8),
                                      Query::toBool(q.value(9)) ? QStringLiteral("是") : QString()},
                                     q.value(0).toLongLong()});
    }
    {
        Query q(db,
                QStringLiteral("SELECT ID, 起始日期, 终止日期, 公司名称, 职位描述, 离职原因, 证明人 FROM "
                               "工作经历new_temp WHERE TempID = ? ORDER BY ID"),
                {requestId});
        while (q.next())
            out.work.push_back({{text(q, 1) + QStringLiteral(" - ") + text(q, 2), text(q, 3), text(q, 4),
                                 text(q, 5), text(q, 6), QString()},
                                q.value(0).toLongLong()});
    }
    {
        Query q(db,
                QStringLiteral(
                    "SELECT ID, 操作证, 审证日期, 有效期限, 审证单位 FROM 操作证New_temp WHERE TempID = ? "
                    "ORDER BY ID"),
                {requestId});
        while (q.next())
            out.certificates.push_back(
                {{text(q, 1), day(q, 2), day(q, 3), text(q, 4)}, q.value(0).toLongLong()});
    }
    return out;
}

// ---------------------------------------------------------------- staff numbers

QString StaffNumberAsk::caption() const
{
    if (formal)
        return QStringLiteral("转正员工：") + name + QStringLiteral("  系统编号【") + systemNumber +
               QStringLiteral("】");
    return QStringLiteral("新员工姓名：") + name;
}

std::optional<StaffNumberAsk> staffNumberAsk(Db& db, RequestKind k, qint64 requestId)
{
    Query r(db,
            QStringLiteral("SELECT 员工类别, 姓名, 身份证号码, 岗位编号, 工号 FROM %1 WHERE ID = ?")
                .arg(requestTable(k)),
            {requestId});
    if (!r.next())
        return std::nullopt;
    StaffNumberAsk a;
    a.formal = k == RequestKind::Confirmation;
    a.categoryName = r.str(0);
    a.name = r.str(1);
    a.idNumber = r.str(2);
    a.postCode = r.str(3).trimmed();
    a.systemNumber = r.str(4);
    return a;
}

namespace {

struct PostCodes
{
    QString dept, category;
};

PostCodes postCodes(Db& db, const QString& postCode)
{
    Query p(db, QStringLiteral("SELECT 职能部门代号, 岗位类别代号 FROM 岗位信息new WHERE 岗位代号 = ?"),
            {postCode});
    if (!p.next())
        return {};
    return {p.str(0), p.str(1)};
}

} // namespace

DrawnNumber drawStaffNumber(Db& db, const StaffNumberAsk& ask)
{
    const PostCodes post = postCodes(db, ask.postCode);
    const personnel::StaffNumberResult r =
        personnel::NextStaffNumber(db, ask.categoryName, post.dept, post.category, ask.formal);
    if (!r.ok())
        return {{}, r.message.isEmpty() ? kNoNumberRule : r.message, 0};
    return {r.number, {}, r.serial};
}

QString confirmedNumberTaken(const QString& number)
{
    return QStringLiteral("确认的员工编号%1已经被使用，请重新审批并确定员工编号").arg(number);
}

QString confirmedNumberNotDrawn(const QString& number)
{
    return QStringLiteral("工号编号规则已改变，自动获取的员工编号已不是确认的%1，请重新审批并确定员工编号")
        .arg(number);
}

TypedCode checkTypedStaffNumber(Db& db, const QString& number, bool formal)
{
    if (number.trimmed().isEmpty())
        return {{}, kNumberMissing};
    const QString column = formal ? QStringLiteral("正式工号") : QStringLiteral("工号");
    TypedCode typed = typedCode(db, number,
                                {formal ? QStringLiteral("正式工号") : QStringLiteral("员工编号"),
                                 QStringLiteral("员工档案"), column});
    if (!typed.ok())
        return typed;
    // A formal number is a staff number too: nobody else may hold it as either.
    if (personnel::staffNumberHeld(db, typed.code))
        typed.refusal = kNumberTaken;
    return typed;
}

namespace {

// Inside the decision's transaction: the number the approver confirmed, for good, or a refusal
// that says why it cannot be had. A drawn number is claimed by the rule with the counter row
// locked and the counter advanced, and must come out as the number confirmed: when it was taken
// meanwhile or the rule changed, the claim is undone with the decision. A typed one is checked
// free with the employee table locked for new numbers.
StaffNumberChoice settleNumber(Db& db, const StaffNumberAsk& ask, const StaffNumberChoice& choice)
{
    lockTableForNewCodes(db, QStringLiteral("员工档案"));
    if (choice.drawn) {
        const PostCodes post = postCodes(db, ask.postCode);
        const personnel::StaffNumberResult r =
            personnel::ClaimStaffNumber(db, ask.categoryName, post.dept, post.category, ask.formal);
        if (!r.ok())
            throw Refusal{r.message.isEmpty() ? kNoNumberRule : r.message};
        if (r.number != choice.number) {
            const bool taken = personnel::staffNumberHeld(db, choice.number);
            throw Refusal{taken ? confirmedNumberTaken(choice.number)
                                : confirmedNumberNotDrawn(choice.number)};
        }
        return {r.number, true, r.serial};
    }
    const TypedCode typed = checkTypedStaffNumber(db, choice.number, ask.formal);
    if (!typed.ok())
        throw Refusal{typed.refusal};
    return {typed.code, false, choice.serial};
}

// The staged request's columns copied onto the employee's row (none of them a number or card).
void copyStagedColumns(Db& db, qint64 requestId, qint64 employeeId, const QStringList& columns)
{
    if (columns.isEmpty())
        return;
    db.exec(QStringLiteral("UPDATE 员工档案 SET %1 FROM 员工档案Temp t WHERE t.ID = ? AND 员工档案.ID = ?")
                .arg(personnel::recordColumnList(columns, QStringLiteral("%1 = t.%1"))),
            {requestId, employeeId});
}

void applyHire(Db& db, qint64 requestId, const StaffNumberChoice& number, const QVariant& passwordHash)
{
    Query r(db, QStringLiteral("SELECT 工号, 入职日期, 类型, 身份证号码 FROM 员工档案Temp WHERE ID = ?"),
            {requestId});
    if (!r.next() || r.str(2) != kHireType)
        throw Refusal{kRequestMissing};
    const QString tempNumber = r.str(0);
    const QDate hired = r.date(1);
    const QVariant identity = r.value(3);
    // The post reserved under the temporary number passes to the new employee, who holds it
    // from the hire date on; never a post that has ended (a revocation refuses a reserved post,
    // but an older database may hold one), nor while a holder who moves on or leaves later still
    // holds it on that day: refused before anything is written.
    const QDate firstDay = hired.isValid() ? hired : QDate::currentDate();
    const auto post = q::organisation::lockReservedPost(db, tempNumber);
    if (post && post->ended)
        throw Refusal{kHirePostEnded};
    if (post)
        if (const auto other = q::organisation::holdingFrom(db, post->postCode, firstDay, tempNumber))
            throw Refusal{q::organisation::heldUntilText(*other, firstDay)};
    // The new employee's row under his number, from the numbers' owner (which holds the number
    // for him), then what the hire staged copied onto it.
    const qint64 employeeId = personnel::insertNumberedRecord(
        db, number.number, {QStringLiteral("序"), QStringLiteral("帐号密码")}, {number.serial, passwordHash});
    if (employeeId == 0)
        throw Refusal{confirmedNumberTaken(number.number)};
    copyStagedColumns(db, requestId, employeeId, hireCopiedColumns());
    // The staged hire's identity passes to the employee he now is, written by its owner: one
    // employed meanwhile under the same number, however typed, on a day from the hire's start on
    // (another hire of him agreed first, or a leaver whose last day is not passed), refuses it.
    if (QString refusal = personnel::holdIdentity(
            db, {personnel::IdentityHolder::Kind::Employed, employeeId, identity, false, requestId});
        !refusal.isEmpty())
        throw Refusal{refusal};
    const struct
    {
        const char *target, *source, *columns;
    } sides[] = {
        {"社会关系new", "社会关系new_temp", "姓名, 关系, 职业, 工作单位, 家庭地址, 联系电话"},
        {"教育经历new", "教育经历new_temp",
         "开始时间, 结束时间, 毕业学校, 专业, 学历, 学位, 证书名, 发证单位, 脱产"},
        {"工作经历new", "工作经历new_temp", "起始日期, 终止日期, 职位描述, 公司名称, 离职原因, 证明人"},
        {"操作证New", "操作证New_temp", "操作证, 有效期限, 审证日期, 审证单位"},
    };
    for (const auto& s : sides)
        db.exec(
            QStringLiteral("INSERT INTO %1 (工号, %3) SELECT CAST(? AS VARCHAR(50)), %3 FROM %2 "
                           "WHERE TempID = ? ORDER BY ID")
                .arg(QString::fromUtf8(s.target), QString::fromUtf8(s.source), QString::fromUtf8(s.columns)),
            {number.number, requestId});
    db.exec(QStringLiteral(
                "INSERT INTO 员工照片 (工号, 照片) SELECT CAST(? AS VARCHAR(50)), 照片 FROM 员工录用照片 "
                "WHERE 工号 = ?"),
            {number.number, tempNumber});
    if (post)
        q::organisation::enterPost(db, {post->postCode, number.number, true, firstDay});
}

void applyChange(Db& db, qint64 requestId)
{
    Query r(db, QStringLiteral("SELECT 工号, 类型 FROM 员工档案Temp WHERE ID = ?"), {requestId});
    if (!r.next() || r.str(1) != kChangeType)
        throw Refusal{kRequestMissing};
    const QString staffNo = r.str(0);
    // The employee the copy was made for, locked while his row is written.
    Query e(db, QStringLiteral("SELECT ID FROM 员工档案 WHERE 工号 = ?") + db.dialect().forUpdate(),
            {staffNo});
    if (!e.next())
        throw Refusal{kChangeEmployeeMissing};
    const qint64 employeeId = e.value(0).toLongLong();
    // Only what the copy changed: a column it carries as it was read stays as the record now has
    // it (changed directly, or by another copy approved meanwhile). A copy older than that record
    // of its changes writes every column, as it always did.
    const QVariant listed =
        db.scalar(QStringLiteral("SELECT 修改项目 FROM 员工档案Temp WHERE ID = ?"), {requestId});
    const QStringList changed = listed.isNull()
                                    ? changeCopiedColumns()
                                    : listed.toString().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QStringList copied;
    for (const QString& c : changeCopiedColumns())
        if (changed.contains(c))
            copied << c;
    const QDate startBefore = personnel::recordStart(db, employeeId);
    copyStagedColumns(db, requestId, employeeId, copied);
    // A card typed on the record is his from the record's start: a corrected start carries it.
    personnel::carryCardsToRecordStart(db, employeeId, startBefore, personnel::recordStart(db, employeeId));
    // A changed identity number is written by its owner, which refuses it while another person
    // stands for it on a day this employee does (from today to his leaving day).
    if (listed.isNull() || changed.contains(kIdentityColumn)) {
        const QVariant number =
            db.scalar(QStringLiteral("SELECT 身份证号码 FROM 员工档案Temp WHERE ID = ?"), {requestId});
        if (QString refusal = personnel::holdIdentity(
                db, {personnel::IdentityHolder::Kind::Employed, employeeId, number, true});
            !refusal.isEmpty())
            throw Refusal{refusal};
    }
    personnel::carryEmployeeCategory(db, employeeId);
}

// A confirmed employee's formal number, held by him from now on (the numbers' owner gives it).
void giveFormalNumber(Db& db, qint64 employeeId, const QString& number)
{
    switch (personnel::giveFormalNumber(db, employeeId, number)) {
    case personnel::FormalNumberGiven::Given:
        return;
    case personnel::FormalNumberGiven::RecordMissing:
        throw Refusal{kRequestMissing};
    case personnel::FormalNumberGiven::Taken:
        throw Refusal{confirmedNumberTaken(number)};
    }
}

approval::ApprovalStepEngine engineFor(Db& db, approval::ApprovalFlowSpec flow, const approval::Operator& op,
                                       approval::AgreeingAsker& asker, const QDateTime& now)
{
    return approval::ApprovalStepEngine(db, std::move(flow), op, asker, now);
}

} // namespace

// ---------------------------------------------------------------- decisions

QString newEmployeePassword(Db& db)
{
    return personnel::defaultEmployeePassword(db);
}

bool agreeNeedsStaffNumber(Db& db, const approval::Operator& op, const DeskDecision& d, bool formalNumbers)
{
    if (d.kind == RequestKind::Change || (d.kind == RequestKind::Confirmation && !formalNumbers))
        return false;
    approval::AgreeingAsker asker;
    approval::ApprovalStepEngine engine(db, deskFlow(d.kind), op, asker);
    return engine.agreeingEnds({d.stepId, d.requestId});
}

AgreeResult agreeRequest(Db& db, const approval::Operator& op, const DeskDecision& d,
                         const std::optional<StaffNumberChoice>& number, bool formalNumbers,
                         const QDateTime& now)
{
    AgreeResult out;
    approval::ApprovalFlowSpec flow = deskFlow(d.kind);
    const bool needsNumber =
        d.kind == RequestKind::Hire || (d.kind == RequestKind::Confirmation && formalNumbers);
    std::optional<StaffNumberAsk> ask;
    if (needsNumber)
        ask = staffNumberAsk(db, d.kind, d.requestId);
    // Hashing takes a while: done before the transaction.
    QVariant hash;
    if (d.kind == RequestKind::Hire)
        if (const QString password = newEmployeePassword(db); !password.isEmpty())
            hash = hashPassword(password);
    flow.afterApproved = [&](Db& on, const approval::RequestRef& ref) {
        const qint64 id = ref.key.toLongLong();
        if (d.kind == RequestKind::Change)
            return applyChange(on, id);
        if (!needsNumber)
            return;
        if (!number || !ask)
            throw Refusal{kNumberNeeded};
        const StaffNumberChoice settled = settleNumber(on, *ask, *number);
        out.staffNumber = settled.number;
        if (d.kind == RequestKind::Hire)
            return applyHire(on, id, settled, hash);
        giveFormalNumber(on, id, settled.number);
    };
    approval::AgreeingAsker asker;
    approval::ApprovalStepEngine engine = engineFor(db, std::move(flow), op, asker, now);
    try {
        const approval::EngineResult r = engine.decide({d.stepId, d.requestId}, true, d.opinion);
        out.outcome = r.outcome;
        if (!r.done())
            out.refusal = r.message;
    } catch (const Refusal& r) {
        out.outcome = approval::Outcome::Refused;
        out.refusal = r.text;
        out.staffNumber.clear();
    }
    return out;
}

QString rejectRequest(Db& db, const approval::Operator& op, const DeskDecision& d, const QDateTime& now)
{
    approval::ApprovalFlowSpec flow = deskFlow(d.kind);
    if (!flow.opinionMissing.isEmpty() && d.opinion.isEmpty())
        return flow.opinionMissing;
    if (d.kind == RequestKind::Hire)
        // A rejected hire gives up the post it reserved; the staged row keeps its number, so
        // the reservation is found by it.
        flow.afterRejected = [](Db& on, const approval::RequestRef& ref) {
            const QVariant temp =
                on.scalar(QStringLiteral("SELECT 工号 FROM 员工档案Temp WHERE ID = ?"), {ref.key});
            if (temp.isNull() || temp.toString().isEmpty())
                return;
            q::organisation::releaseReservations(on, temp.toString());
        };
    approval::AgreeingAsker asker;
    approval::ApprovalStepEngine engine = engineFor(db, std::move(flow), op, asker, now);
    const approval::EngineResult r = engine.decide({d.stepId, d.requestId}, false, d.opinion);
    return r.done() ? QString() : r.message;
}

QString returnRequest(Db& db, const approval::Operator& op, const DeskDecision& d, const QDateTime& now)
{
    approval::ApprovalFlowSpec flow = deskFlow(d.kind);
    if (d.opinion.trimmed().isEmpty())
        return flow.reasonMissing;
    approval::AgreeingAsker asker;
    approval::ApprovalStepEngine engine = engineFor(db, std::move(flow), op, asker, now);
    const approval::EngineResult r = engine.handBack({d.stepId, d.requestId}, d.opinion);
    return r.done() ? QString() : r.message;
}

} // namespace q::workflow::desk
