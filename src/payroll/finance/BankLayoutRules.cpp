/*
 * Keeps the bank layout table for the layout window: lists and adds banks, judges a typed layout
 * and stores it. The stamp taken when a bank is loaded goes back into the save, which compares it
 * with the row before updating. The refusals for suffixes and pictures are shared by the checks
 * and the save, so both judge a layout alike.
 */
#include "payroll/finance/BankLayoutRules.h"

namespace q::payroll {

namespace {

// What no layout is saved with: a suffix that leaves the folder, a picture no number has.
QString layoutRefusal(const BankLayout& l)
{
    if (QString refused = bankSuffixRefusal(l); !refused.isEmpty())
        return refused;
    return bankPictureRefusal(l);
}

} // namespace

std::vector<BankEntry> bankEntries(Db& db)
{
    std::vector<BankEntry> out;
    Query r(db, QStringLiteral("SELECT ID, 银行 FROM 银行入卡文件格式 ORDER BY ID"));
    while (r.next())
        out.push_back({r.value(0).toLongLong(), r.str(1)});
    return out;
}

qint64 addBank(Db& db, const QString& name)
{
    return db.insertReturningId(QStringLiteral("INSERT INTO 银行入卡文件格式 (银行) VALUES (?)"), {name});
}

RowStamp stampBank(Db& db, qint64 id)
{
    return stampRow(db, QStringLiteral("银行入卡文件格式"), {QStringLiteral("ID")}, {id});
}

// The refusals run again here, so a caller that skipped layoutChecks still cannot store such a
// layout. The bank's name is not among the columns written, so l.bank may be empty.
QString saveBankLayout(Db& db, qint64 id, const BankLayout& l, const RowStamp& loaded)
{
    if (QString refused = layoutRefusal(l); !refused.isEmpty())
        return refused;
    Transaction t(db);
    if (QString refused = checkRowUnchanged(db, loaded); !refused.isEmpty())
        return refused;
    // A text as typed: an empty box is stored as an empty text, not NULL.
    const auto typed = [](const QString& s) { return QVariant(s.isNull() ? QStringLiteral("") : s); };
    const int n = db.exec(
        QStringLiteral(
            "UPDATE 银行入卡文件格式 SET 头文件格式 = ?, 分隔符 = ?, 合并生成 = ?, 置顶 = ?, 保留小数 = ?,"
            " 头金额格式 = ?, 日期格式 = ?, 头后缀 = ?, 数据格式 = ?, 数据分隔符 = ?, 金额格式 = ?,"
            " 数据保留小数 = ?, 数据后缀 = ?, 总数格式 = ? WHERE ID = ?"),
        {typed(l.headerFormat), typed(l.headerSeparator), int(l.oneFile), int(l.headerFirst),
         int(l.headerKeepsDecimals), typed(l.headerAmountPicture), typed(l.datePicture),
         typed(l.headerSuffix), typed(l.dataFormat), typed(l.dataSeparator), typed(l.amountPicture),
         int(l.dataKeepsDecimals), typed(l.dataSuffix), typed(l.countPicture), id});
    // No row bore the ID any more; the return comes before the commit.
    if (n != 1)
        return kRowDeletedByOtherUser;
    t.commit();
    return {};
}

// A message ends the list, since nothing after it could be asked; questions pile up in the order
// of the boxes.
std::vector<LayoutCheck> layoutChecks(const BankLayout& l)
{
    std::vector<LayoutCheck> checks;
    if (QString refused = layoutRefusal(l); !refused.isEmpty()) {
        checks.push_back({refused, false});
        return checks;
    }
    if (!l.headerFormat.isEmpty()) {
        // Without a separator the whole format is one token, so a field name counts only when it
        // is the entire format.
        if (l.headerSeparator.isEmpty())
            checks.push_back({QStringLiteral("确定文件中无分隔符"), true});
        if (!l.oneFile && l.headerSuffix.isEmpty())
            checks.push_back({QStringLiteral("确定头文件无后缀名"), true});
        // With decimals kept, an empty picture writes the total as listed, 86.40. Without them the
        // total becomes 8640 cents, and a picture such as 00000000 must give its width: 00008640.
        if (l.headerAmountPicture.isEmpty() && !l.headerKeepsDecimals) {
            checks.push_back({QStringLiteral("请输入头文件金额格式"), false});
            return checks;
        }
        if (l.datePicture.isEmpty())
            checks.push_back({QStringLiteral("确定日期格式采用计算机默认格式"), true});
    }
    if (l.dataFormat.isEmpty() || (l.amountPicture.isEmpty() && !l.dataKeepsDecimals)) {
        checks.push_back({QStringLiteral("请输入数据金额格式"), false});
        return checks;
    }
    if (!dataFormatHoldsData(l))
        checks.push_back({kNoDataTokenQuestion, true});
    if (l.dataSuffix.isEmpty())
        checks.push_back({QStringLiteral("确定数据文件无后缀名"), true});
    return checks;
}

} // namespace q::payroll
