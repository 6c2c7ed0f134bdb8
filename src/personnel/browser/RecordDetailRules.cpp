/*
 * Collects everything the detail view shows of one employee as ready-made texts. Two static tables
 * describe the view: detailFields ties each control to a column of the employee record, and
 * detailPages gives the headings of each grid. loadEmployeeDetail walks the field table over a
 * single record row, adds the current post, then fills the grid pages and the photo. The pages are
 * filled by index, so their order there must match detailPages, and the cells of a row must match
 * the headings after the leading 序 column.
 */
#include "personnel/browser/RecordDetailRules.h"

#include "core/Dates.h"
#include "core/Db.h"
#include "organisation/Contracts.h"
#include "organisation/PostHoldings.h"
#include "personnel/record/EmployeeRecordRules.h"
#include "personnel/record/SideRecords.h"

#include <QSqlRecord>

namespace q::personnel {

namespace {

// Lets the table below be written as plain literals; an entry that names no DetailShow is shown as
// text.
DetailField f(const char* block, const char* caption, const char* control, const char* column,
              DetailShow show = DetailShow::Text)
{
    return {QString::fromUtf8(block), QString::fromUtf8(caption), QString::fromUtf8(control),
            QString::fromUtf8(column), show};
}

// Turns a database value into display text by its type; Null and invalid values become an empty
// text.
QString valueText(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return {};
    // Money is a custom type without a QMetaType constant, so it has to be recognised before the
    // switch on typeId.
    if (v.metaType() == QMetaType::fromType<Money>())
        return v.value<Money>().toString();
    switch (v.typeId()) {
    case QMetaType::QDate:
        return isoDate(v.toDate());
    case QMetaType::QDateTime: {
        // A time of midnight is taken as a plain date: 2024-03-05 00:00 shows as 2024-03-05, while
        // 08:30 on that day shows as 2024-03-05 08:30:00.
        const QDateTime t = v.toDateTime();
        return t.time() == QTime(0, 0) ? isoDate(t.date())
                                       : t.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    }
    case QMetaType::Double:
        return QString::number(v.toDouble());
    case QMetaType::Bool:
        // QVariant's own conversion would give "true" and "false"; the view's flags are the texts
        // "1" and "0".
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        return v.toString();
    }
}

QString text(const Query& q, int i)
{
    return q.isNull(i) ? QString() : valueText(q.value(i));
}

// Every row of a query as cells, built by `cells` from the row.
template <class F>
std::vector<QStringList> rowsOf(Db& db, const QString& sql, const QString& staffNo, F cells)
{
    // The SQL must hold exactly one placeholder, for the staff number. The rows keep the order of
    // the query, and no match gives an empty page.
    std::vector<QStringList> out;
    Query q(db, sql, {staffNo});
    while (q.next())
        out.push_back(cells(q));
    return out;
}

} // namespace

// The control name is the key under which loadEmployeeDetail stores the value, so it must stay
// unique in the table. The column must be a name in the result of the employee query, including
// its aliases 卡银行 and 卡卡号. Caption and column often differ: 文化程度 reads 学历. The entry for Combo1
// has no column because the post comes from the post holdings and not from the record.
const std::vector<DetailField>& detailFields()
{
    using S = DetailShow;
    static const std::vector<DetailField> fields = {
        f("", "员工姓名", "txtName", "姓名"),
        f("", "英文名", "txtEName", "英文名"),
        f("", "身份证号", "txtID", "身份证号码"),
        f("", "出生日期", "txtBirth", "出生日期"),
        f("", "性    别", "optMan", "性别", S::Sex),
        f("", "籍    贯", "cobJG", "籍贯"),
        f("", "民    族", "cobMZ", "民族"),
        f("", "婚姻状况", "Combo5", "婚姻状况"),
        f("", "户籍地址", "txtHK", "户口所在地"),
        f("", "户籍所属街道", "txtHjjd", "户口所在地街道"),
        f("", "户籍地邮编", "txtHjyb", "户口所在地邮编"),
        f("", "居住地地址", "txtAddress", "家庭地址"),
        f("", "居住地所属街道", "txtJdjd", "居住所在地街道"),
        f("", "居住地邮编", "Text8", "邮政编码"),
        f("", "居住地电话", "txtPhone", "家庭电话"),
        f("", "手机号码", "txtTelPhone", "手机号码"),
        f("", "政治面貌", "Combo3", "政治面貌"),
        f("", "文化程度", "cobXL", "学历"),
        f("", "外语水平", "cobLanguage", "语言能力"),
        f("", "专    业", "txtZY", "专业"),
        f("", "毕业院校", "txtBYYX", "毕业院校"),
        f("", "参加工作日期", "TxtGZRQ", "参加工作日期"),
        f("", "职    称", "cobZC", "职称"),
        f("", "户口类型", "cobHKLX", "户口类型"),
        f("", "入党年月", "Text7", "入党日期"),
        f("", "技术能级", "cobJSNJ", "技能等级"),
        f("", "宗    教", "cobZJ", "宗教信仰"),
        f("", "身    高(CM)", "txtSG", "身高"),
        f("", "体    重(KG)", "txtTZ", "体重"),
        f("", "血型", "cobBlood", "血型"),
        f("", "视    力", "txtSL", "视力"),
        f("", "主要工种", "cobGZ", "工种"),
        f("", "公积金帐号", "Text4", "公积金账户"),
        f("", "公积金基数", "Text5", "公积金基数", S::TwoDecimals),
        f("", "社保卡号", "txtSBK", "社保卡号"),
        f("", "社保基数", "Text6", "社保缴费基数", S::TwoDecimals),
        f("", "健康状况", "Text17", "健康状况"),
        f("", "健康证/体检日期", "Text11", "健康证"),
        f("", "传染病史", "Text10", "传染病"),
        f("", "临时居住证、签发日期", "Text12", "临时居住证"),
        f("", "兵役", "Check4", "兵役", S::Flag),
        f("", "军种：", "Text19", "军种"),
        f("", "转业|复员", "Option2", "复转", S::Option),
        f("", "残疾", "Check5", "残疾人", S::Flag),
        f("", "等级：", "Text20", "残疾等级"),
        f("", "残疾证：", "Text21", "残疾证"),
        f("入职信息", "员工类别", "cobLB", "员工类别"),
        f("入职信息", "合同类型", "cobHTLX", "合同类型"),
        f("入职信息", "岗    位", "Combo1", ""),
        f("入职信息", "入司日期", "txtRZDate", "入职日期"),
        f("入职信息", "试用截止日期", "Text28", "试用期截止日期"),
        f("入职信息", "转正日期", "Text14", "转正日期"),
        f("入职信息", "录用日期", "txtLyDate", "录用日期"),
        f("入职信息", "基本工资", "txtGWXZ", "岗位薪金"),
        f("入职信息", "入档日期", "Text15", "入档日期"),
        f("入职信息", "档案保管期限", "txtDASDate", "档案保管起始日期"),
        f("入职信息", "至", "txtDAEDate", "档案保管结束日期"),
        f("入职信息", "社保缴纳日期", "txtSbDate", "社保缴纳日期"),
        f("入职信息", "公积金缴纳日期", "txtGjjdate", "公积金缴纳日期"),
        f("入职信息", "补充公积金缴纳日期", "txtBcgjjDate", "补充公积金缴纳日期"),
        f("入职信息", "退工日期", "txtTgcDate", "退工日期"),
        f("入职信息", "社保转出日期", "txtSbcDate", "社保转出日期"),
        f("入职信息", "公积金转出日期", "txtGjjcdate", "公积金转出日期"),
        f("入职信息", "补充公积金转出日期", "txtBcgjjcDate", "补充公积金转出日期"),
        f("入职信息", "员工登记表", "Text16", "员工登记表"),
        f("入职信息", "面试评价表", "Text13", "面试评价表"),
        f("入职信息", "存档流水号", "Text18", "存档流水号"),
        f("入职信息", "小时制(小时)", "txtGzxss", "工作小时制"),
        f("入职信息", "年休假(小时)", "txtNxjts", "年休假天数"),
        f("入职信息", "福利待遇", "txtFLDY", "福利待遇"),
        f("入职信息", "原公司", "Text9", "原单位"),
        f("入职信息", "原职位", "Text29", "职务职位"),
        f("入职信息", "备  注", "Text38", "备注"),
        f("入职信息", "试用期", "Check7", "试用期", S::Flag),
        f("入职信息", "入司培训", "Check1", "入司培训", S::Flag),
        f("入职信息", "政审", "Check2", "政审", S::Flag),
        f("入职信息", "劳动手册", "Check3", "劳动手册", S::Flag),
        f("入职信息", "培训协议", "Check9", "培训协议", S::Flag),
        f("劳务公司", "劳务代理公司", "Text30", "劳务代理公司"),
        f("劳务公司", "代理公司开户银行", "Text31", "开户银行L"),
        f("劳务公司", "代理公司银行账号", "Text32", "银行账号L"),
        f("劳务公司", "劳务代理划账金额", "Text33", "划账金额"),
        f("紧急联系人", "联系人", "Text1", "紧急联系人"),
        f("紧急联系人", "电    话", "Text2", "紧急联系电话"),
        f("紧急联系人", "原籍地址", "Text22", "户籍地址"),
        f("其他信息", "考勤卡号", "txtCard", "员工卡号"),
        f("其他信息", "开户银行", "txtBank", "卡银行"),
        f("其他信息", "银行帐号", "txtBankNumber", "卡卡号"),
        f("其他信息", "离职日期", "Text26", "离职日期"),
        f("其他信息", "离职类型", "Combo4", "离职类别"),
        f("其他信息", "离职原因", "Text27", "离职原因"),
    };
    return fields;
}

// Each heading text separates its columns with "|". The number that closes an entry is a column
// index counted from 序 as 0: 7 is 岗位代号 on the post page and 9 is ID on the rewards page; -1 stands
// where no column is named. Adding or moving a heading means changing the matching cells in
// loadEmployeeDetail as well, and this number where there is one.
const std::array<DetailPageInfo, kDetailPages>& detailPages()
{
    static const std::array<DetailPageInfo, kDetailPages> pages = {{
        {DetailPage::Relations, QStringLiteral("社会关系"), QStringLiteral("MSFlexGrid2"),
         QStringLiteral(
             "<序|<姓名   |<关系         |<职业                  |<工作单位                         "
             "|<家庭地址                        |<联系电话                 ||"),
         -1},
        {DetailPage::Education, QStringLiteral("教育、培训经历"), QStringLiteral("MSFlexGrid3"),
         QStringLiteral(
             "<序|<学习、培训时间|<就读学校、培训单位     |<所学专业、培训课程|<学历        |学位      "
             "|>金额     |证书名称及编号|证书发放单位        |脱产培训|"),
         -1},
        {DetailPage::WorkHistory, QStringLiteral("工作经历"), QStringLiteral("MSFlexGrid4"),
         QStringLiteral("<序|<起止时间             |<单位名称                     |<职位描述               "
                        "|<离职原因                      |<证明人  |"),
         -1},
        {DetailPage::Certificates, QStringLiteral("工作证"), QStringLiteral("MSFlexGrid1"),
         QStringLiteral("<序|<操作证                           |<审证日期      |<有效期限      "
                        "|审证单位                             |"),
         -1},
        {DetailPage::PostHistory, QStringLiteral("岗位变动情况"), QStringLiteral("MSFlexGrid5"),
         QStringLiteral("<序 |<入岗日期        |<离岗日期    |<部门                     "
                        "|<岗位                           |<层次    |<兼职|岗位代号"),
         7},
        {DetailPage::Rewards, QStringLiteral("奖惩情况"), QStringLiteral("MSFlexGrid6"),
         QStringLiteral("<序|<奖惩类别|<档案编号|<奖惩名称|<奖惩原因                  "
                        "|<奖惩办法                              |<奖惩日期   |<审批部门    |<审批人|ID"),
         9},
        {DetailPage::Contracts, QStringLiteral("合同信息"), QStringLiteral("MSFlexGrid7"),
         QStringLiteral(
             "<序|<合同编号|<合同起始日期|<合同到期日期|<试用期起始日期|<试用期结束日期|<合同签订日期"
             "|<合同解除日期|合同类型"),
         -1},
    }};
    return pages;
}

// An unknown staff number returns at once, with no values, pages or photo, and runs none of the
// later queries.
EmployeeDetail loadEmployeeDetail(Db& db, const QString& staffNo)
{
    EmployeeDetail d;
    {
        // A person with several bank cards shows the first one.
        Query q(
            db,
            QStringLiteral("SELECT A.*, B.银行 AS 卡银行, B.卡号 AS 卡卡号 FROM 员工档案 A "
                           "LEFT JOIN 银行卡设置 B ON A.工号 = B.员工编号 WHERE A.工号 = ? ORDER BY B.ID") +
                db.dialect().limit(1),
            {staffNo});
        // The left join keeps a person without a bank card; the two card columns are then Null.
        if (!q.next())
            return d;
        d.found = true;
        // The query selects A.*, so positions depend on the table layout; the record lets the loop
        // find each column by its name.
        const QSqlRecord rec = q.raw().record();
        for (const DetailField& field : detailFields()) {
            // Combo1 is skipped here and gets its value after the post query.
            if (field.column.isEmpty())
                continue;
            const int i = rec.indexOf(field.column);
            // A column that the result does not have gives index -1 and is treated like Null, so
            // its control shows the same as for a missing value.
            const QVariant v = i < 0 || q.isNull(i) ? QVariant() : recordColumnValue(q, i, field.column);
            QString shown;
            switch (field.show) {
            case DetailShow::Text:
            case DetailShow::Option:
            case DetailShow::Sex:
                // Option and Sex keep the stored value as text at this point, just like Text.
                shown = valueText(v);
                break;
            case DetailShow::TwoDecimals:
                // A missing amount shows as "0", without decimals.
                shown = v.isNull() ? QStringLiteral("0") : v.value<Money>().toString(2);
                break;
            case DetailShow::Flag:
                // Null counts as not set, and the null test comes first so that toBool sees only
                // real values.
                shown = !v.isNull() && Query::toBool(v) ? QStringLiteral("1") : QStringLiteral("0");
                break;
            }
            d.values.insert(field.control, shown);
        }
    }
    {
        // The post he holds today (a move or leaving dated ahead leaves it his up to that day).
        std::vector<QVariant> values{staffNo};
        // The same day as start and end narrows the holding period to today. These values go
        // behind the staff number because their condition stands behind 员工代号 = ? in the SQL.
        for (QVariant& v : q::organisation::heldInValues(QDate::currentDate(), QDate::currentDate()))
            values.push_back(std::move(v));
        // The two-argument arg() fills both markers in one pass, so the inserted SQL is not
        // searched for markers again. A post with a 终止日期 is left out, and of several posts the one
        // with the lowest 岗位代号 is shown.
        Query q(db,
                QStringLiteral("SELECT p.岗位名称 FROM 岗位信息new p JOIN %1 ph ON ph.岗位代号 = p.岗位代号 "
                               "WHERE ph.员工代号 = ? AND %2 AND p.终止日期 IS NULL ORDER BY p.岗位代号")
                        .arg(q::organisation::postHoldings(), q::organisation::heldInCondition(QStringLiteral("ph"))) +
                    db.dialect().limit(1),
                values);
        if (q.next())
            d.postName = text(q, 0);
    }
    // Stored even when no post is held, so Combo1 has an entry for every person found.
    d.values.insert(QStringLiteral("Combo1"), d.postName);

    auto& p = d.pages;
    p[0] = rowsOf(db,
                  QStringLiteral("SELECT 姓名, 关系, 职业, 工作单位, 家庭地址, 联系电话, ID FROM 社会关系new "
                                 "WHERE 工号 = ? ORDER BY ID"),
                  staffNo, [](const Query& q) {
                      QStringList c;
                      for (int i = 0; i < 7; ++i)
                          c << text(q, i);
                      // The headings end in two untitled columns: the ID fills the first and this
                      // empty cell the second.
                      return c << QString();
                  });
    p[1] =
        rowsOf(db,
               QStringLiteral(
                   "SELECT 开始时间, 结束时间, 毕业学校, 专业, 学历, 学位, 金额, 证书名, 发证单位, 脱产, ID "
                   "FROM 教育经历new WHERE 工号 = ? ORDER BY ID"),
               staffNo, [](const Query& q) {
                   // Start and end share one cell, so the eleven selected columns become ten
                   // cells, matching the ten headings after 序.
                   QStringList c{periodText(text(q, 0), text(q, 1))};
                   for (int i = 2; i < 9; ++i)
                       c << text(q, i);
                   // Only a true 脱产 shows 是; false and Null both stay blank. The ID closes the row
                   // under the untitled heading.
                   return c << (!q.isNull(9) && q.boolean(9) ? QStringLiteral("是") : QString())
                            << text(q, 10);
               });
    // Same pattern as the education page: the period is merged into the first cell and the ID
    // comes last, giving six cells from seven columns.
    p[2] = rowsOf(
        db,
        QStringLiteral("SELECT 起始日期, 终止日期, 公司名称, 职位描述, 离职原因, 证明人, ID FROM 工作经历new "
                       "WHERE 工号 = ? ORDER BY ID"),
        staffNo, [](const Query& q) {
            QStringList c{periodText(text(q, 0), text(q, 1))};
            for (int i = 2; i < 7; ++i)
                c << text(q, i);
            return c;
        });
    // The columns map one to one to the cells, with the ID again under the untitled last heading.
    p[3] = rowsOf(
        db,
        QStringLiteral(
            "SELECT 操作证, 审证日期, 有效期限, 审证单位, ID FROM 操作证New WHERE 工号 = ? ORDER BY ID"),
        staffNo, [](const Query& q) {
            QStringList c;
            for (int i = 0; i < 5; ++i)
                c << text(q, i);
            return c;
        });
    // Lists the newest holding first, with the higher ID first when two start on the same day.
    // Unlike the query for the current post, it adds no condition on today. The inner joins drop a
    // holding whose post or department row no longer exists.
    p[4] = rowsOf(
        db,
        QStringLiteral(
            "SELECT B.入岗日期, B.离岗日期, D.职能部门名称, P.岗位名称, P.层次, B.主要岗位, B.岗位代号 "
            "FROM 岗位信息new P INNER JOIN 职能部门new D ON P.职能部门代号 = D.职能部门编号 "
            "INNER JOIN %1 B ON P.岗位代号 = B.岗位代号 WHERE B.员工代号 = ? "
            "ORDER BY B.入岗日期 DESC, B.ID DESC")
            .arg(q::organisation::postHoldings()),
        staffNo, [](const Query& q) {
            QStringList c;
            for (int i = 0; i < 5; ++i)
                c << text(q, i);
            // A Null 主要岗位 counts as a side post. The 岗位代号 that follows is the seventh cell and so
            // lands in grid column 7.
            return c << (!q.isNull(5) && q.boolean(5) ? QStringLiteral("主") : QStringLiteral("兼"))
                     << text(q, 6);
        });
    p[5] = rowsOf(
        db,
        QStringLiteral("SELECT 奖惩, 档案编号, 奖惩名称, 奖惩原因, 奖惩办法, 奖惩日期, 批准部门, 批准人, ID "
                       "FROM 奖惩记录 WHERE 员工编号 = ? ORDER BY 奖惩, 奖惩名称"),
        staffNo, [](const Query& q) {
            // Only the value 1 is a reward; every other number, and Null, shows as 处罚.
            QStringList c{!q.isNull(0) && q.integer(0) == 1 ? QStringLiteral("奖励")
                                                            : QStringLiteral("处罚")};
            for (int i = 1; i < 9; ++i)
                c << text(q, i);
            return c;
        });
    for (const organisation::ContractRow& c : organisation::contractRowsOf(db, staffNo)) {
        // A date that was never set gives an empty cell.
        const auto day = [](const QDate& d) { return d.isValid() ? isoDate(d) : QString(); };
        // The cells follow the order of the contract headings, with the type last; the rows keep
        // the order in which contractRowsOf returns them.
        p[6].push_back({c.number, day(c.start), day(c.end), day(c.probationStart), day(c.probationEnd),
                        day(c.signedOn), day(c.stoppedOn), c.type});
    }
    // An empty number would list every stored photo; the detail view shows one person's.
    if (!staffNo.isEmpty()) {
        const auto photos = cmdlYGDA(db).GetGYZPInfo(staffNo);
        // Without a stored photo d.photo keeps its initial value; of several, the first returned
        // is shown.
        if (!photos.empty())
            d.photo = photos.front().picture;
    }
    return d;
}

} // namespace q::personnel
