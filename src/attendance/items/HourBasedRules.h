#pragma once
// The hour-based attendance sheet's settings: which department and post-category pairs are
// attended by working hours (工时考勤设置), and which attendance item each of its seven hour
// quantities feeds (工时项目对应考勤项目设置). No widgets.
//
// A pair is current while its 终止日期 is Null; pairs are ended, never deleted, and a pair
// has at most one current row. Refusals come back as the text to show; database failures
// are thrown as DbError.

#include "core/Db.h"
#include "core/RowCheck.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace q::attendance {

struct HourChoice
{
    QString code, name;
    QString text() const { return code + QLatin1Char(' ') + name; }
};

// Post categories ordered by the length of their code, then the code.
std::vector<HourChoice> postCategoriesByCodeLength(Db& db);

struct HourPair
{
    QString deptCode, deptName, categoryName, categoryCode;
    QDate setDate;
};
// The current pairs whose department and category exist, of one department or (empty code)
// of all; ordered by department, then category code.
std::vector<HourPair> currentHourPairs(Db& db, const QString& deptCode = {});

inline const QString kPairExists = QStringLiteral("该部门已存在相同的岗位类别！请重新选择");
struct PairKey
{
    QString deptCode, categoryCode;
};
// Whether one of codes is already listed for the department: kPairExists, else empty.
QString checkNewPairs(const std::vector<PairKey>& listed, const QString& deptCode, const QStringList& codes);
// Adds the pending pairs with 设置日期 = day in one transaction. A pair that has become
// current meanwhile (another user) refuses the whole save with kPairExists.
QString saveHourPairs(Db& db, const std::vector<PairKey>& pending, const QDate& day,
                      const QString& operatorNo);
// Ends the current row of the pair (终止日期 = day); the rows changed (0 or 1).
int endHourPair(Db& db, const PairKey& pair, const QDate& day);

// ---- hour quantities mapped to attendance items

// The seven hour quantities, in the order the window offers them.
inline const QStringList kHourQuantities = {QStringLiteral("法定工作小时"), QStringLiteral("实际出勤天数"),
                                            QStringLiteral("实际出勤小时"), QStringLiteral("夜班天数"),
                                            QStringLiteral("平时加班小时"), QStringLiteral("节日加班小时"),
                                            QStringLiteral("午餐补贴天数")};

struct HourMappingRow
{
    QString hourName, categoryName, itemName, notes;
};
// The mappings whose item and category exist, in the order they were added.
std::vector<HourMappingRow> hourMappings(Db& db);
// The items of a category as (code, name), ordered by code.
std::vector<HourChoice> itemsOfCategory(Db& db, const QString& categoryCode);

struct HourMapping
{
    QString hourName, itemCode, notes;
};
inline const QString kMappingExists = QStringLiteral("已存在相同项目名称，不能重复设置！");
struct MappingSave
{
    QString refusal;
    bool stored = false;
};
// Adds the mapping of a name that has none (kMappingExists otherwise).
MappingSave addHourMapping(Db& db, const HourMapping& m, const QString& operatorNo);
RowStamp stampHourMapping(Db& db, const QString& hourName);
// Points the name's row at another item; nothing is written when the name has no row. When
// `shown` is the stamp of the same name, another user's change since is refused.
MappingSave changeHourMapping(Db& db, const HourMapping& m, const QString& operatorNo, const RowStamp& shown);
int deleteHourMapping(Db& db, const QString& hourName);

} // namespace q::attendance
