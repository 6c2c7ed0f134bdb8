#pragma once
// What the read-only employee detail view (frm员工档案详细显示) shows of one person: the
// master record with the bank card and the current post, the photo, and seven side lists.
// Everything is read before anything is shown, so a failure or a missing person never
// leaves one person's data on the window under another person's number. No widgets.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace q {
class Db;
}

namespace q::personnel {

inline const QString kDetailNotFound = QStringLiteral("未找到匹配数据，请核对！");

// How a box shows its column.
enum class DetailShow {
    Text,        // the value as text; Null empty
    TwoDecimals, // "0.00"; Null "0"
    Sex,         // "男" selects 男, anything else 女
    Flag,        // a ticked box when the value is true
    Option,      // the option whose caption equals the value is chosen
};

struct DetailField
{
    QString block;   // the captioned block it stands in; empty for the personal data
    QString caption; // the label beside the box
    QString control; // the box's object name
    QString column;  // the column of 员工档案 (or of the bank card: 银行, 卡号)
    DetailShow show = DetailShow::Text;
};
// The boxes of the view, block by block, in the order they are laid out.
const std::vector<DetailField>& detailFields();

// The seven side lists, in the order they are shown on the page.
enum class DetailPage { Relations, Education, WorkHistory, Certificates, PostHistory, Rewards, Contracts };
inline constexpr int kDetailPages = 7;
struct DetailPageInfo
{
    DetailPage page;
    QString caption; // the heading over the grid
    QString grid;    // the grid's object name
    QString format;  // the grid's heading format
    int hiddenCol;   // a column kept at width 0, -1 for none
};
const std::array<DetailPageInfo, kDetailPages>& detailPages();

struct EmployeeDetail
{
    bool found = false;
    QHash<QString, QString> values; // box → text (check boxes and options "1" or "0")
    QString postName;               // the current post; empty without one
    std::array<std::vector<QStringList>, kDetailPages> pages; // rows, cells from column 1 on
    std::optional<QByteArray> photo;
};

// Reads everything the view shows of the staff number (as given). found is false when no
// record has it; nothing else is filled then.
EmployeeDetail loadEmployeeDetail(Db& db, const QString& staffNo);

} // namespace q::personnel
