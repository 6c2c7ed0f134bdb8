/*
 * Builds the reads and writes of an employee's side tables from one description of their columns,
 * so the SQL below follows the lists in sideTable. Values travel as plain vectors in the order of
 * those columns. A row is read together with its stamp; an update takes that stamp back, refuses
 * when the row no longer matches it, and hands out a new one for the next edit, as an insert does.
 * Apart from that, period cells are joined and split, and a person's stays in posts are read.
 */
#include "personnel/record/SideRecords.h"

#include "core/Dates.h"
#include "core/Db.h"
#include "organisation/PostHoldings.h"

#include <QDate>

namespace q::personnel {

// The enum value is the index into the list, so the entries must stand in the order of SideTab.
// The list is built on the first call and lives on, so callers may keep the reference.
const SideTableDef& sideTable(SideTab tab)
{
    static const std::vector<SideTableDef> defs{
        {QStringLiteral("社会关系new"),
         QStringLiteral("工号"),
         {QStringLiteral("姓名"), QStringLiteral("关系"), QStringLiteral("职业"), QStringLiteral("工作单位"),
          QStringLiteral("家庭地址"), QStringLiteral("联系电话")},
         SideStamp::Text,
         {}},
        {QStringLiteral("教育经历new"),
         QStringLiteral("工号"),
         {QStringLiteral("开始时间"), QStringLiteral("结束时间"), QStringLiteral("毕业学校"),
          QStringLiteral("专业"), QStringLiteral("学历"), QStringLiteral("学位"), QStringLiteral("金额"),
          QStringLiteral("证书名"), QStringLiteral("发证单位"), QStringLiteral("脱产")},
         SideStamp::Text,
         {}},
        {QStringLiteral("工作经历new"),
         QStringLiteral("工号"),
         {QStringLiteral("起始日期"), QStringLiteral("终止日期"), QStringLiteral("公司名称"),
          QStringLiteral("职位描述"), QStringLiteral("离职原因"), QStringLiteral("证明人")},
         SideStamp::Text,
         {}},
        {QStringLiteral("操作证New"),
         QStringLiteral("工号"),
         {QStringLiteral("操作证"), QStringLiteral("审证日期"), QStringLiteral("有效期限"),
          QStringLiteral("审证单位")},
         SideStamp::None,
         {}},
        {QStringLiteral("奖惩记录"),
         QStringLiteral("员工编号"),
         {QStringLiteral("档案编号"), QStringLiteral("奖惩"), QStringLiteral("奖惩名称"),
          QStringLiteral("奖惩原因"), QStringLiteral("奖惩办法"), QStringLiteral("奖惩日期"),
          QStringLiteral("批准部门"), QStringLiteral("批准人")},
         SideStamp::Date,
         QStringLiteral("奖惩, 奖惩名称")},
    };
    return defs[static_cast<size_t>(tab)];
}

std::vector<SideRow> loadSideRows(Db& db, SideTab tab, const QString& staffNo)
{
    const SideTableDef& d = sideTable(tab);
    return readSideRows(db, d.table, d.columns, d.owner, staffNo, d.orderBy);
}

std::vector<SideRow> readSideRows(Db& db, const QString& table, const QStringList& columns, const QString& key,
                                  const QVariant& value, const QString& orderBy)
{
    // ID closes the ordering, so rows that tie keep a fixed order: rewards sort by 奖惩, 奖惩名称, ID.
    const QString order = orderBy.isEmpty() ? QStringLiteral("ID") : orderBy + QStringLiteral(", ID");
    std::vector<SideRow> out;
    {
        // Names cannot be bound, so table, columns and key are put into the text; the value goes
        // in as a parameter. ID is read first, which is why column i sits at i + 1.
        Query r(db,
                QStringLiteral("SELECT ID, %1 FROM %2 WHERE %3 = ? ORDER BY %4")
                    .arg(columns.join(QStringLiteral(", ")), table, key, order),
                {value});
        while (r.next()) {
            SideRow row;
            row.id = r.value(0).toLongLong();
            for (int i = 0; i < columns.size(); ++i)
                row.values.push_back(r.value(i + 1));
            out.push_back(std::move(row));
        }
    }
    // Runs after the block above has ended its query, since each stamp is a read of its own on the
    // same db.
    for (SideRow& row : out)
        row.stamp = stampRow(db, table, {QStringLiteral("ID")}, {row.id});
    return out;
}

RowStamp sideRowStamp(Db& db, SideTab tab, qint64 id)
{
    return stampRow(db, sideTable(tab).table, {QStringLiteral("ID")}, {id});
}

namespace {

// Names and values grow in step, by the same two entries in the same order, or by none for a table
// without a stamp.
void appendStamp(const SideTableDef& d, QStringList& cols, std::vector<QVariant>& vals,
                 const QString& operatorNo)
{
    if (d.stamp == SideStamp::None)
        return;
    cols << QStringLiteral("CzyDH") << QStringLiteral("Updatedate");
    vals.push_back(operatorNo);
    vals.push_back(d.stamp == SideStamp::Text ? QVariant(updateStamp()) : QVariant(QDate::currentDate()));
}

} // namespace

// `values` needs one entry per column of the table, in its order, since the marks are counted from
// the names. Relations: the owner, 6 columns and 2 stamp columns make 9 marks and 9 values;
// certificates, unstamped, come to 5.
qint64 insertSideRow(Db& db, SideTab tab, const QString& staffNo, const std::vector<QVariant>& values,
                     const QString& operatorNo, RowStamp* stamp)
{
    const SideTableDef& d = sideTable(tab);
    QStringList cols{d.owner};
    cols += d.columns;
    std::vector<QVariant> vals{staffNo};
    vals.insert(vals.end(), values.begin(), values.end());
    appendStamp(d, cols, vals, operatorNo);
    QStringList marks;
    for (qsizetype i = 0; i < cols.size(); ++i)
        marks << QStringLiteral("?");
    Transaction t(db);
    const qint64 id = db.insertReturningId(
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(d.table, cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
        vals);
    if (stamp)
        *stamp = sideRowStamp(db, tab, id); // read before the commit: no save comes between
    t.commit();
    return id;
}

// The owner column is not among those set, so a row stays with its employee. The check, the write
// and the new stamp share one transaction, and both refusals leave before the commit.
SideRowUpdate updateSideRow(Db& db, SideTab tab, qint64 id, const std::vector<QVariant>& values,
                            const QString& operatorNo, const RowStamp& loaded)
{
    const SideTableDef& d = sideTable(tab);
    QStringList cols = d.columns;
    std::vector<QVariant> vals = values;
    appendStamp(d, cols, vals, operatorNo);
    QStringList sets;
    for (const QString& c : cols)
        sets << c + QStringLiteral(" = ?");
    // Goes last because the ID's mark stands in the WHERE, after the SET marks: for relations 8
    // values, then the ID as the ninth.
    vals.push_back(id);
    SideRowUpdate out;
    Transaction t(db);
    if (out.refusal = checkRowUnchanged(db, loaded); !out.refusal.isEmpty())
        return out;
    // A count of 0 means the row was gone by the time of the write.
    if (db.exec(QStringLiteral("UPDATE %1 SET %2 WHERE ID = ?").arg(d.table, sets.join(QStringLiteral(", "))),
                vals) != 1) {
        out.refusal = kRowDeletedByOtherUser;
        return out;
    }
    out.stamp = sideRowStamp(db, tab, id); // read before the commit: no save comes between
    t.commit();
    return out;
}

// Works by ID alone, with no stamp to compare; the count is not looked at, so a row already gone
// passes as deleted.
void deleteSideRow(Db& db, SideTab tab, qint64 id)
{
    db.exec(QStringLiteral("DELETE FROM %1 WHERE ID = ?").arg(sideTable(tab).table), {id});
}

// Column names are spelt as in sideTable. Some columns have no entry here: 脱产, 审证日期, 有效期限, 奖惩 and
// 奖惩日期.
const std::vector<SideBox>& sideBoxes()
{
    const auto s = [](const char* text) { return QString::fromUtf8(text); };
    static const std::vector<SideBox> boxes{
        {s("txtJName"), SideTab::Relations, s("姓名")},
        {s("txtJGX"), SideTab::Relations, s("关系")},
        {s("txtJZY"), SideTab::Relations, s("职业")},
        {s("txtJWork"), SideTab::Relations, s("工作单位")},
        {s("txtJAdderss"), SideTab::Relations, s("家庭地址")},
        {s("txtJPhone"), SideTab::Relations, s("联系电话")},
        {s("txtYTime(0)"), SideTab::Education, s("开始时间")},
        {s("txtYTime(1)"), SideTab::Education, s("结束时间")},
        {s("txtYShoocl"), SideTab::Education, s("毕业学校")},
        {s("txtYZY"), SideTab::Education, s("专业")},
        {s("txtYXL"), SideTab::Education, s("学历")},
        {s("Text23"), SideTab::Education, s("学位")},
        {s("Text34"), SideTab::Education, s("金额")},
        {s("Text24"), SideTab::Education, s("证书名")},
        {s("Text25"), SideTab::Education, s("发证单位")},
        {s("txtGTime(0)"), SideTab::WorkHistory, s("起始日期")},
        {s("txtGTime(1)"), SideTab::WorkHistory, s("终止日期")},
        {s("txtGName"), SideTab::WorkHistory, s("公司名称")},
        {s("txtGZW"), SideTab::WorkHistory, s("职位描述")},
        {s("txtGLZ"), SideTab::WorkHistory, s("离职原因")},
        {s("txtZMR"), SideTab::WorkHistory, s("证明人")},
        {s("Combo2"), SideTab::Certificates, s("操作证")},
        {s("Text3"), SideTab::Certificates, s("审证单位")},
        {s("Text35(0)"), SideTab::Rewards, s("档案编号")},
        {s("Text35(1)"), SideTab::Rewards, s("奖惩名称")},
        {s("Text35(2)"), SideTab::Rewards, s("奖惩原因")},
        {s("Text35(3)"), SideTab::Rewards, s("奖惩办法")},
        {s("Text35(5)"), SideTab::Rewards, s("批准部门")},
        {s("Text35(6)"), SideTab::Rewards, s("批准人")},
    };
    return boxes;
}

QString periodText(const QString& start, const QString& end)
{
    return start + QStringLiteral(" - ") + end;
}

// The blanks belong to the separator, so the hyphens inside YYYY-MM-DD do not split. "2020-01-01 -
// 2021-06-30" is cut at 10 and the end starts at 13; "2020-01-01 - " gives an empty end. A cell
// whose outer blanks were cut, "2020-01-01 -", no longer holds the separator and comes back with
// ok false.
PeriodParts splitPeriod(const QString& cell)
{
    if (cell == QStringLiteral(" - "))
        return {true, {}, {}};
    const qsizetype i = cell.indexOf(QStringLiteral(" - "));
    if (i < 0)
        return {};
    return {true, cell.left(i), cell.mid(i + 3)};
}

std::vector<PostStay> postHistory(Db& db, const QString& staffNo, bool withEnded)
{
    QString sql =
        QStringLiteral("SELECT H.入岗日期, H.离岗日期, 职能部门new.职能部门名称, 岗位类别.岗位类别名称, "
                       "岗位信息new.岗位名称, 岗位信息new.层次, H.主要岗位, H.岗位代号, "
                       "H.入岗说明 "
                       "FROM 岗位信息new "
                       "INNER JOIN 职能部门new ON 岗位信息new.职能部门代号 = 职能部门new.职能部门编号 "
                       "INNER JOIN 岗位类别 ON 岗位信息new.岗位类别代号 = 岗位类别.岗位类别编号 "
                       "INNER JOIN %1 H ON 岗位信息new.岗位代号 = H.岗位代号 "
                       "WHERE H.员工代号 = ?")
            .arg(q::organisation::postHoldings());
    std::vector<QVariant> values{staffNo};
    // The current stays are those he holds today: a move or leaving dated ahead keeps a post his
    // up to that day.
    if (!withEnded) {
        // Appended last, so its marks follow the staff number's and its values can simply be
        // pushed behind it. Passing today as both bounds narrows the period to one day.
        sql += QStringLiteral(" AND ") + q::organisation::heldInCondition(QStringLiteral("H"));
        for (QVariant& v : q::organisation::heldInValues(QDate::currentDate(), QDate::currentDate()))
            values.push_back(std::move(v));
    }
    sql += QStringLiteral(" ORDER BY H.入岗日期 DESC, H.ID");
    Query r(db, sql, values);
    // A missing date, such as the leaving day of an open stay, becomes an empty text.
    const auto day = [](const QVariant& v) { return v.isNull() ? QString() : isoDate(Query::toDate(v)); };
    std::vector<PostStay> out;
    while (r.next()) {
        PostStay s;
        s.entered = day(r.value(0));
        s.left = day(r.value(1));
        s.department = r.str(2);
        s.category = r.str(3);
        s.post = r.str(4);
        s.level = r.str(5);
        s.main = r.boolean(6);
        s.postCode = r.str(7);
        s.note = r.str(8);
        out.push_back(s);
    }
    return out;
}

} // namespace q::personnel
