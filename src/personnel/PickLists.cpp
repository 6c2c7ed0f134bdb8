/*
 * Holds the fixed table that pairs each tab caption with its storage key, and runs the statements
 * that change the entries. The key goes into Index_Text and so decides which list an entry belongs
 * to.
 */
#include "personnel/PickLists.h"

#include "core/Db.h"

namespace q {

const std::vector<PickListTab>& personnelPickLists()
{
    static const std::vector<PickListTab> lists = [] {
        // Caption first, key second. They differ in three rows: 文化程度, for example, is stored under
        // 学历.
        const char* const pairs[][2] = {
            {"籍贯", "籍贯"},         {"民族", "民族"},         {"文化程度", "学历"},
            {"职称", "职称"},         {"政治面貌", "政治面貌"}, {"外语水平", "语言能力"},
            {"技术能级", "技术能级"}, {"工种", "工种"},         {"合同类型", "合同类型"},
            {"证书", "操作证"},       {"血型", "血型"},         {"离职类别", "离职类别"},
            {"宗教信仰", "宗教信仰"}, {"户口类型", "户口类型"},
        };
        std::vector<PickListTab> out;
        for (const auto& p : pairs)
            out.push_back({QString::fromUtf8(p[0]), QString::fromUtf8(p[1])});
        return out;
    }();
    return lists;
}

qint64 addPickListEntry(Db& db, const QString& key, const QString& value)
{
    // The values follow the column order of the statement, so value comes before key, the reverse
    // of the parameters.
    return db.insertReturningId(
        QStringLiteral("INSERT INTO 编辑列表信息 (NewAdd_Text, Index_Text) VALUES (?, ?)"), {value, key});
}

void changePickListEntry(Db& db, qint64 id, const QString& key, const QString& value)
{
    db.exec(QStringLiteral("UPDATE 编辑列表信息 SET NewAdd_Text = ?, Index_Text = ? WHERE ID = ?"),
            {value, key, id});
}

void deletePickListEntry(Db& db, qint64 id)
{
    db.exec(QStringLiteral("DELETE FROM 编辑列表信息 WHERE ID = ?"), {id});
}

} // namespace q
