/*
 * Checks fixed-point amounts, held as a 64-bit count of ten-thousandths, from text parsing through
 * rounding and arithmetic to storage in a database. The plain tests compare with literal results
 * or, near the ends of the range, with a quotient computed in a wider type. The database tests
 * share a fixture that creates one table with a money and a decimal column, then bind values, read
 * them back and compare them exactly. Throughout, a result that does not fit must be reported and
 * not wrapped.
 */
#include "DbFixture.h"

#include "core/Db.h"
#include "core/Money.h"
#include "core/RowCheck.h"

#include <stdexcept>

using q::Decimal;
using q::Money;
using qt_test::DbTest;

namespace {

// Turns a literal into an amount for the tests. EXPECT is used because ASSERT cannot stand in a
// function that returns a value; a bad literal is reported and the test goes on with zero.
Money m(const char* text)
{
    const auto v = Money::parse(QString::fromUtf8(text));
    EXPECT_TRUE(v.has_value()) << text;
    return v.value_or(Money());
}

Decimal d(const char* text)
{
    const auto v = Decimal::parse(QString::fromUtf8(text));
    EXPECT_TRUE(v.has_value()) << text;
    return v.value_or(Decimal());
}

} // namespace

// One unit is 0.0001, so "0.10" is 1000 units and ".5" is 5000. Digits may be missing on one side
// of the point but not on both, and surrounding blanks and a leading plus are accepted. Exponents
// and grouping commas are refused.
TEST(Money, TextIsReadDigitByDigitAndAnythingElseIsRefused)
{
    struct Case { const char* text; std::optional<qint64> units; };
    const Case cases[] = {
        {"0.10", 1000},           {"  12.5 ", 125000},        {"-0.0001", -1},
        {"+7", 70000},            {".5", 5000},               {"3.", 30000},
        {"922337203685477.5807", 9223372036854775807LL},
        {"922337203685477.5808", std::nullopt}, // one unit past the range
        {"1.23456", std::nullopt}, // finer than a ten-thousandth is refused, never cut
        {"NaN", std::nullopt},    {"inf", std::nullopt},      {"-infinity", std::nullopt},
        {"1e5", std::nullopt},    {"1,000.00", std::nullopt}, {"", std::nullopt},
        {"-", std::nullopt},      {".", std::nullopt},        {"12a", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto v = Money::parse(QString::fromUtf8(c.text));
        EXPECT_EQ(v.has_value(), c.units.has_value()) << c.text;
        // Units are compared only when both sides have a value; a mismatch was already reported by
        // the line before.
        if (v && c.units) {
            EXPECT_EQ(v->units(), *c.units) << c.text;
        }
    }
}

// 2.675 is 26750 units; in steps of 100 that is 267.5, which goes to 268 and shows as 2.68. A
// negative amount mirrors this, and one that rounds to zero loses its minus sign.
TEST(Money, RoundingToFenTakesHalvesAwayFromZero)
{
    struct Case { const char* value; int places; const char* shown; };
    const Case cases[] = {
        {"2.675", 2, "2.68"},   {"-2.675", 2, "-2.68"}, {"2.6749", 2, "2.67"}, {"0.005", 2, "0.01"},
        {"-0.005", 2, "-0.01"}, {"0.0049", 2, "0.00"},  {"12.5", 0, "13"},     {"-12.5", 0, "-13"},
        {"0.45", 1, "0.5"},     {"-0.4", 0, "0"},       {"1234.5", 4, "1234.5000"},
        // Already exact to the places asked: kept as it is, whatever its sign.
        {"-2.67", 2, "-2.67"},  {"-13", 0, "-13"},      {"0", 1, "0.0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(m(c.value).rounded(c.places).toString(c.places), QString::fromUtf8(c.shown))
            << c.value << " to " << c.places;
        // toString() with places rounds by itself, so it must show the same text whether or not
        // rounded() was called first.
        EXPECT_EQ(m(c.value).toString(c.places), QString::fromUtf8(c.shown)) << c.value;
    }
    // Without places, the text carries only the decimals needed, with no trailing zeros.
    EXPECT_EQ(m("2.675").toString(), "2.675");
    EXPECT_EQ(m("-3").toString(), "-3");
    // The lowest value has no positive counterpart in 64 bits, so its text cannot be made by
    // simply negating it first.
    EXPECT_EQ(Money::fromUnits(std::numeric_limits<qint64>::min()).toString(), "-922337203685477.5808");
}

// Rounding works in machine words; near either end of the range it must give what the wide
// quotient gives, and throw where that result leaves the range.
TEST(Money, RoundingAtTheEdgesOfTheRangeAgreesWithTheWideQuotient)
{
    // The largest value ends in 5807 units. Thus top - 5807 is a whole yuan, top - 57 lies exactly
    // half way between two fen and top - 58 just below that half. The offsets from the bottom pick
    // out similar points on the negative side.
    const qint64 top = std::numeric_limits<qint64>::max(), bottom = std::numeric_limits<qint64>::min();
    const qint64 values[] = {top,         top - 4999,    top - 5807,   top - 5808, top - 50,
                             top - 57,    top - 58,      bottom,       bottom + 1, bottom + 5807,
                             bottom + 5808, bottom + 58, bottom + 8,   -5000,      5000,
                             -4999,       4999,          -50,          50,         -1,
                             1,           0,             12345678,     -12345678};
    for (const qint64 units : values)
        for (int places = 0; places <= q::fixed::kPlaces; ++places) {
            // The step is the size of the last kept place in units: 10000 for 0 places, 100 for 2
            // and 1 for 4. Multiplying back in the wide type lets the expected result lie outside
            // 64 bits without wrapping, so `fits` can decide between a value and a throw.
            const auto step = static_cast<qint64>(q::fixed::pow10(q::fixed::kPlaces - places));
            const q::fixed::Wide wide = q::fixed::quotient(units, step, 0) * step;
            const bool fits = wide >= bottom && wide <= top;
            if (fits)
                EXPECT_EQ(q::fixed::round(units, places), static_cast<qint64>(wide)) << units << " to " << places;
            else
                EXPECT_THROW(q::fixed::round(units, places), std::overflow_error) << units << " to " << places;
        }
    // The ends rounded away from zero to the yuan leave the range; to the fen they stay.
    EXPECT_THROW(q::fixed::round(top, 0), std::overflow_error);
    EXPECT_THROW(q::fixed::round(bottom, 0), std::overflow_error);
    // 5807 to the nearest hundred is 5800, seven units below the top. In the next check top - 57
    // ends in 5750, and its half rounds up to the same 5800.
    EXPECT_EQ(q::fixed::round(top, 2), top - 7);
    EXPECT_EQ(q::fixed::round(top - 57, 2), top - 7);
    // Five places are finer than the four stored, which is an invalid argument and not a rounding
    // that does nothing.
    EXPECT_THROW(q::fixed::round(-5, 5), std::invalid_argument);
}

TEST(Money, SumsAreExactAndProductsRoundOnlyTheirLastPlace)
{
    Money total;
    // Binary floating point would drift over 5000 additions of 0.10; here 5000 times 1000 units is
    // exactly 5,000,000.
    for (int i = 0; i < 5000; ++i)
        total += m("0.10");
    EXPECT_EQ(total, m("500.00"));
    EXPECT_EQ(m("0.1") + m("0.2"), m("0.3"));

    // The product, 65250, is exact, so dividing by the same factor returns the starting amount.
    EXPECT_EQ(m("3000") * d("21.75") / d("21.75"), m("3000"));
    EXPECT_EQ(m("3000") / d("21.75"), m("137.931")); // 137.93103… to four places
    EXPECT_EQ(m("0.0001") * d("0.5"), m("0.0001"));  // a half of the last place goes away from zero
    EXPECT_EQ(m("-0.0001") * d("0.5"), m("-0.0001"));
    EXPECT_EQ(m("8888.88") * d("0.03"), m("266.6664"));
    EXPECT_EQ(m("19.99") * 3, m("59.97"));
    EXPECT_EQ(d("7.5") * d("8"), d("60"));
}

// The two modes differ only on an exact half. 2.5 * 0.0001 is 2.5 units, giving 2 to even and 3
// away from zero, whereas 0.0003 * 0.5 is 1.5 units and gives 2 either way. 1 / 3 has no half, so
// both agree.
TEST(Money, ProductsAndQuotientsCanSettleHalvesToTheEvenDigit)
{
    using q::fixed::Halves;
    struct Case { const char* a; char op; const char* b; const char* toEven; const char* awayFromZero; };
    const Case cases[] = {
        {"0.0001", '*', "0.5", "0", "0.0001"},       {"0.0003", '*', "0.5", "0.0002", "0.0002"},
        {"-0.0001", '*', "0.5", "0", "-0.0001"},     {"-0.0003", '*', "0.5", "-0.0002", "-0.0002"},
        {"2.5", '*', "0.0001", "0.0002", "0.0003"},  {"0.0001", '/', "2", "0", "0.0001"},
        {"-0.0005", '/', "2", "-0.0002", "-0.0003"}, {"1000", '/', "4", "250", "250"},
        {"80", '/', "250", "0.32", "0.32"},          {"1", '/', "3", "0.3333", "0.3333"},
        {"2", '/', "3", "0.6667", "0.6667"},         {"0.0001", '/', "-2", "0", "-0.0001"},
    };
    for (const Case& c : cases) {
        const qint64 a = m(c.a).units(), b = m(c.b).units();
        // Both operands are raw units, so mul() has to divide the scale out once and div() has to
        // multiply it in; the result is again in units.
        const auto at = [&](Halves h) {
            return Money::fromUnits(c.op == '*' ? q::fixed::mul(a, b, h) : q::fixed::div(a, b, h)).toString();
        };
        EXPECT_EQ(at(Halves::ToEven), c.toEven) << c.a << c.op << c.b;
        EXPECT_EQ(at(Halves::AwayFromZero), c.awayFromZero) << c.a << c.op << c.b;
    }
    const qint64 top = std::numeric_limits<qint64>::max();
    EXPECT_THROW(q::fixed::mul(top, m("2").units(), Halves::ToEven), std::overflow_error);
    // Dividing by 0.5 doubles the value, so a quotient can leave the range just as a product can.
    EXPECT_THROW(q::fixed::div(top, m("0.5").units(), Halves::ToEven), std::overflow_error);
    EXPECT_THROW(q::fixed::div(top, 0, Halves::ToEven), std::domain_error);
}

TEST(Money, ArithmeticPastTheRangeThrowsInsteadOfWrapping)
{
    const Money top = Money::fromUnits(std::numeric_limits<qint64>::max());
    EXPECT_THROW(top + Money::fromUnits(1), std::overflow_error);
    // Negating the lowest value would give one unit more than the largest.
    EXPECT_THROW(-Money::fromUnits(std::numeric_limits<qint64>::min()), std::overflow_error);
    EXPECT_THROW(top * d("2"), std::overflow_error);
    EXPECT_THROW(m("1") / Decimal(), std::domain_error);
    // A double that cannot be represented yields no value instead of throwing, unlike the
    // arithmetic above.
    EXPECT_FALSE(Money::fromDouble(std::nan("")).has_value());
    EXPECT_FALSE(Money::fromDouble(1e300).has_value());
    // The sum of these doubles is slightly above 0.3; conversion rounds it to the nearest unit,
    // 3000.
    EXPECT_EQ(Money::fromDouble(0.1 + 0.2), m("0.3"));
}

namespace {

// Gives each test its amounts table. The column types come from the dialect's placeholders, so the
// same statement serves whichever backend the fixture runs on.
class MoneyDb : public DbTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to come first, as the statements below already use the connection.
        DbTest::SetUp();
        const q::Dialect dl = db().dialect();
        sql("CREATE TABLE t_amounts (ID " + dl.schemaSql("{ID}") + ", 金额 " + dl.schemaSql("{MONEY}") +
            ", 天数 " + dl.schemaSql("{DECIMAL}") + ")");
    }
};

} // namespace

TEST_F(MoneyDb, StoredAmountsReadBackEqual)
{
    // The last two are the largest amount and its negative, where a column or binding that passed
    // through a double would lose the final digits.
    const char* values[] = {"0", "0.0001", "-0.0001", "0.1", "2.675", "12345.67", "-99999999.9999",
                            "922337203685477.5807", "-922337203685477.5807"};
    for (const char* v : values) {
        // Emptying the table leaves a single row per round, so the count by amount further down
        // must be exactly 1.
        sql("DELETE FROM t_amounts");
        // The same units go in once as Money and once as Decimal, testing both bindings and both
        // column types.
        sql("INSERT INTO t_amounts (金额, 天数) VALUES (?, ?)",
            {QVariant::fromValue(m(v)), QVariant::fromValue(Decimal::fromUnits(m(v).units()))});
        q::Query r(db(), "SELECT 金额, 天数 FROM t_amounts");
        ASSERT_TRUE(r.next());
        EXPECT_EQ(r.money(0), m(v)) << v;
        EXPECT_EQ(r.decimal("天数").units(), m(v).units()) << v;
        // And the bound value finds its row: comparisons in SQL see the same amount.
        EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM t_amounts WHERE 金额 = ?", {QVariant::fromValue(m(v))})
                      .toInt(),
                  1)
            << v;
    }
}

TEST_F(MoneyDb, FiveThousandDimesSumToExactlyFiveHundredInTheDatabase)
{
    std::vector<std::vector<QVariant>> rows(5000, {QVariant::fromValue(m("0.10"))});
    // Only the amount column is filled, which leaves 天数 NULL in all 5000 rows; its SUM is then
    // NULL too, not zero.
    db().insertRows("t_amounts", {"金额"}, rows);
    q::Query r(db(), "SELECT SUM(金额), MAX(金额), SUM(天数) FROM t_amounts");
    ASSERT_TRUE(r.next());
    EXPECT_EQ(r.money(0), m("500.00"));
    EXPECT_EQ(r.money(0).toString(2), "500.00");
    EXPECT_EQ(r.money(1), m("0.1"));
    EXPECT_TRUE(r.isNull(2));
    // isNull() is thus the way to tell an absent sum from a real zero.
    EXPECT_EQ(r.decimal(2), Decimal()); // NULL reads as zero
}

TEST_F(MoneyDb, ARowStampSeesAnotherUsersChangeOfOneFen)
{
    sql("INSERT INTO t_amounts (金额) VALUES (?)", {QVariant::fromValue(m("12345.67"))});
    const qint64 id = db().scalar("SELECT ID FROM t_amounts").toLongLong();
    // The stamp is taken before the update, so it stands for the row as the first user loaded it.
    const q::RowStamp loaded = q::stampRow(db(), "t_amounts", {"ID"}, {id});
    // The change is 100 units, from 123456700 to 123456800, and the stamp must still tell the two
    // apart.
    sql("UPDATE t_amounts SET 金额 = ? WHERE ID = ?", {QVariant::fromValue(m("12345.68")), id});
    q::Transaction t(db());
    EXPECT_EQ(q::checkRowUnchanged(db(), loaded), q::kRowChangedByOtherUser);
}

// A statement marked for one backend comes out of schemaSql() empty on the other. Both checks
// compare with the backend actually in use, so the test holds on either.
TEST_F(MoneyDb, AnEmbeddedOnlyStatementRunsOnTheEmbeddedBackendAlone)
{
    const q::Dialect dl = db().dialect();
    EXPECT_EQ(dl.schemaSql("{SQLITE} UPDATE x SET a = 1").isEmpty(), db().backend() != q::Backend::SQLite);
    EXPECT_EQ(dl.schemaSql("{POSTGRESQL} UPDATE x SET a = 1").isEmpty(), db().backend() == q::Backend::SQLite);
}
