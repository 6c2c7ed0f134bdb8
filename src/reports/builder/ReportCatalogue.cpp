/*
 * Keeps the fixed list of report columns and builds the FROM clause that their SQL expressions
 * read from. The list is built on first use and then shared; lookups by name go through a hash of
 * positions in it. Expressions name their tables in full, so the tables in reportSource must keep
 * the names used in the catalogue. The order of the list is also the order in which the scheme
 * panel shows columns and in which a scheme stores them.
 */
#include "reports/builder/ReportCatalogue.h"

#include "organisation/Contracts.h"
#include "organisation/PostHoldings.h"

#include <QHash>

namespace q::reports {

namespace {

// Builds the list in display order. A new column belongs where it should appear, and its table
// must be one that reportSource joins.
std::vector<CatalogueColumn> buildCatalogue()
{
    using K = ColumnKind;
    std::vector<CatalogueColumn> c;
    // The shown name is the column's own name, and the expression puts the table before it: 工号
    // becomes 员工档案.工号. Names have to be unique across the tables, since lookups use the name
    // alone.
    auto add = [&c](const QString& table, const char* name, K kind) {
        const QString n = QString::fromUtf8(name);
        c.push_back({n, table + QLatin1Char('.') + n, kind});
    };
    add(QStringLiteral("职能部门new"), "职能部门名称", K::Text);
    add(QStringLiteral("岗位类别"), "岗位类别名称", K::Text);
    add(QStringLiteral("岗位信息new"), "岗位名称", K::Text);
    const QString e = QStringLiteral("员工档案");
    struct Employee
    {
        const char* name;
        K kind;
    };
    // The kind follows how the value is stored, not what it means: 政审 and 培训协议 are both yes/no,
    // but one is a Flag and the other a Bool.
    static const Employee employee[] = {
        {"员工类别", K::Text},
        {"工号", K::Text},
        {"姓名", K::Text},
        {"英文名", K::Text},
        {"身份证号码", K::Text},
        {"出生日期", K::Date},
        {"性别", K::Text},
        {"民族", K::Text},
        {"籍贯", K::Text},
        {"政治面貌", K::Text},
        {"家庭地址", K::Text},
        {"居住所在地街道", K::Text},
        {"邮政编码", K::Text},
        {"家庭电话", K::Text},
        {"手机号码", K::Text},
        {"户口所在地", K::Text},
        {"户口所在地街道", K::Text},
        {"户籍地址", K::Text},
        {"户口所在地邮编", K::Text},
        {"宗教信仰", K::Text},
        {"血型", K::Text},
        {"视力", K::Text},
        {"身高", K::Text},
        {"体重", K::Text},
        {"婚姻状况", K::Text},
        {"专业", K::Text},
        {"学历", K::Text},
        {"毕业院校", K::Text},
        {"语言能力", K::Text},
        {"职称", K::Text},
        {"合同类型", K::Text},
        {"工种", K::Text},
        {"岗位薪金", K::Money},
        {"紧急联系人", K::Text},
        {"紧急联系电话", K::Text},
        {"公积金账户", K::Text},
        {"公积金基数", K::Money},
        {"社保卡号", K::Text},
        {"社保缴费基数", K::Money},
        {"政审", K::Flag},
        {"入司培训", K::Flag},
        {"参加工作日期", K::Date},
        {"入职日期", K::Date},
        {"试用期", K::Number},
        {"试用期截止日期", K::Date},
        {"录用日期", K::Date},
        {"转正日期", K::Date},
        {"社保缴纳日期", K::Date},
        {"公积金缴纳日期", K::Date},
        {"补充公积金缴纳日期", K::Date},
        {"工作小时制", K::Text},
        {"年休假天数", K::Text},
        {"培训协议", K::Bool},
        {"劳动手册", K::Flag},
        {"兵役", K::Flag},
        {"退工日期", K::Date},
        {"社保转出日期", K::Date},
        {"公积金转出日期", K::Date},
        {"补充公积金转出日期", K::Date},
        {"离职日期", K::Date},
        {"离职类别", K::Text},
        {"离职原因", K::Text},
        {"入党日期", K::Date},
        {"技能等级", K::Text},
    };
    for (const Employee& x : employee)
        add(e, x.name, x.kind);
    const QString contract = QStringLiteral("员工合同信息");
    add(contract, "合同编号", K::Text);
    add(contract, "合同起始日期", K::Date);
    add(contract, "合同到期日期", K::Date);
    return c;
}

} // namespace

const std::vector<CatalogueColumn>& reportCatalogue()
{
    // Built once and never changed afterwards, so references and pointers into it stay valid for
    // the rest of the program.
    static const std::vector<CatalogueColumn> catalogue = buildCatalogue();
    return catalogue;
}

const CatalogueColumn* catalogueColumn(const QString& name)
{
    // Maps each name to its position in the catalogue; built on the first lookup.
    static const QHash<QString, int> index = [] {
        QHash<QString, int> h;
        const auto& c = reportCatalogue();
        for (int i = 0; i < static_cast<int>(c.size()); ++i)
            h.insert(c[static_cast<size_t>(i)].name, i);
        return h;
    }();
    const auto it = index.constFind(name);
    return it == index.cend() ? nullptr : &reportCatalogue()[static_cast<size_t>(*it)];
}

QStringList catalogueNames()
{
    QStringList names;
    for (const CatalogueColumn& c : reportCatalogue())
        names << c.name;
    return names;
}

// Unknown names are skipped, and an empty list gives false. The window and schemeToRun use this to
// avoid running a report without columns.
bool anyCatalogueColumn(const QStringList& names)
{
    for (const QString& name : names)
        if (catalogueColumn(name))
            return true;
    return false;
}

// The inner joins drop an assignment whose post, department, category or employee has no matching
// record. 员工档案 must be joined before the contract, whose join refers to its 工号. The arg() call
// applies only to the first part, so the contract join is appended unchanged.
QString reportSource(const QString& trueLiteral)
{
    return QStringLiteral(" FROM 岗位信息new"
                          " INNER JOIN 职能部门new ON 岗位信息new.职能部门代号 = 职能部门new.职能部门编号"
                          " INNER JOIN 岗位类别 ON 岗位信息new.岗位类别代号 = 岗位类别.岗位类别编号"
                          " INNER JOIN %1 H ON 岗位信息new.岗位代号 = H.岗位代号"
                          " INNER JOIN 员工档案 ON H.员工代号 = 员工档案.工号")
               .arg(q::organisation::postHoldings()) +
           // The current contract, under the table's own name, which the catalogue's columns name;
           // it binds the day the report is about.
           q::organisation::currentContractJoin({}, QStringLiteral("员工档案.工号"), trueLiteral);
}

} // namespace q::reports
