/*
 * Runs number and date pictures through formatNumber and formatDate and compares the text with
 * fixed expectations, covering padding, optional digits, grouping, rounding, literal text and the
 * empty picture. The cases sit in tables walked by a loop, and a failing case prints its own
 * picture.
 */
#include "core/Pictures.h"

#include <gtest/gtest.h>

using namespace q;

namespace {

// Dereferences the parse result unchecked, so the text must be a valid number; meant for the fixed
// literals of the table only.
Decimal dec(const char* text)
{
    return *Decimal::parse(QString::fromLatin1(text));
}

} // namespace

TEST(Pictures, NumbersFollowTheirPicture)
{
    struct Case
    {
        const char* value;
        const char* picture;
        const char* expected;
    };
    const Case cases[] = {
        {"8640", "000000", "008640"}, // cents of 86.40 padded as a bank wants them
        {"29", "000000", "000029"},
        {"3", "000000", "000003"},
        {"1234567", "0000", "1234567"}, // more digits than places: written in full
        {"0.29", "0.00", "0.29"},
        {"0.29", "#.00", ".29"},
        {"86.4", "0.00", "86.40"},
        {"86.405", "0.00", "86.41"}, // halves away from zero
        {"-86.405", "0.00", "-86.41"},
        {"86.40", "0.##", "86.4"}, // optional decimals drop trailing zeros
        {"86", "0.##", "86."},
        {"1234567.5", "#,##0.00", "1,234,567.50"},
        {"999", "#,##0", "999"},
        {"0", "#,##0", "0"},
        {"0", "###", ""},
        {"12.5", "0", "13"},
        {"12", "RMB0.00元", "RMB12.00元"},
        {"12", "", "12"},
        {"12.50", "", "12.5"},
        {"0", "0.00", "0.00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatNumber(dec(c.value), QString::fromUtf8(c.picture)), QString::fromUtf8(c.expected))
            << c.value << " with " << c.picture;
    EXPECT_EQ(formatNumber(qint64(3), QStringLiteral("000000")), QStringLiteral("000003"));
    // The units are ten-thousandths: 8640000 / 10000 = 864, shown with the two places of the
    // picture.
    EXPECT_EQ(formatNumber(Money::fromUnits(8640000), QStringLiteral("0.00")), QStringLiteral("864.00"));
}

TEST(Pictures, DatesFollowTheirPicture)
{
    const QDate d(2026, 3, 5);
    struct Case
    {
        const char* picture;
        const char* expected;
    };
    const Case cases[] = {
        {"yyyymmdd", "20260305"}, {"YYYYMMDD", "20260305"},         {"yyyy-mm-dd", "2026-03-05"},
        {"yy/m/d", "26/3/5"},     {"yyyy年m月d日", "2026年3月5日"}, {"dd.mm.yyyy", "05.03.2026"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatDate(d, QString::fromUtf8(c.picture)), QString::fromUtf8(c.expected)) << c.picture;
    // An empty picture falls back to the short date format of the locale handed in. Naming the
    // locale, and taking the expected text from it too, keeps the result independent of the
    // machine's settings.
    const QLocale china(QLocale::Chinese, QLocale::China);
    EXPECT_EQ(formatDate(d, QString(), china), china.toString(d, QLocale::ShortFormat));
}
