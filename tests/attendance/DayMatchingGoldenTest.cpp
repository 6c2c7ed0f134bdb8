// Runs every case of golden/matching: one employee's roster days, punches and tolerances in,
// the expected day results out. The format (one record a line, "#" starts a comment):
//
//   today 20180620                    the run's date (days from today on are not matched)
//   tolerances 5 5 1 1                迟到 早退 in minutes, 早到 晚退 in hours
//   run match all|unmatched|unprocessed   (default: match unmatched) or: run evaluate
//   carried 20180601 08:00            end of a shift begun before the period
//   day 20180605 <on> <off> [holiday=1|2] [stored=ID] [processed] [count=N] [actual <on> <off>]
//       <on>/<off>: "-", a bare "HH:MM" or "YYYYMMDD HH:MM"; actual times "-" or "YYYY-MM-DD HH:MM"
//       the day's prior values: [late=X] [early=X] [hours=X] [type=T] [state=N] [night]
//   punches 20180605 19:55 20:01:30   punches of the day (seconds are allowed)
//   after 20180701 <on> 07:58 08:05   a day after the period: roster start and punches
//   expect 20180605 <actual on> <actual off> [state=N] [count=N] [night] [late=X] [early=X]
//          [hours=X] [type=T] [unstored]
//   text 20180605 是夜班              the match text, "\n" standing for CR LF
//
// The days listed by "expect" are exactly the days the run evaluates; every field not named
// on an expect line must be empty, zero or false.

#include "attendance/daysheet/DayMatching.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>
#include <gtest/gtest.h>
#include <map>

using namespace q;
using namespace q::attendance;

namespace {

struct Expected
{
    EmployeeDay day;
    bool unstored = false;
    bool hasText = false;
};

struct GoldenCase
{
    QDate today;
    PunchTolerances tolerances;
    bool evaluateOnly = false;
    MatchScope scope = MatchScope::Unmatched;
    EmployeeDays days;
    EmployeeMatchInput input;
    std::map<QString, Expected> expected; // by day
};

QString casesDir()
{
    return QStringLiteral(GOLDEN_MATCHING_DIR);
}

bool isDay(const QString& s)
{
    static const QRegularExpression re(QStringLiteral("^\\d{8}$"));
    return re.match(s).hasMatch();
}

bool isIsoDay(const QString& s)
{
    static const QRegularExpression re(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    return re.match(s).hasMatch();
}

// Takes a scheduled time ("-", "HH:MM" or "YYYYMMDD HH:MM") off the front of the tokens.
QString takeScheduled(QStringList& t)
{
    const QString first = t.takeFirst();
    if (first == u'-')
        return {};
    if (isDay(first))
        return first + u' ' + t.takeFirst();
    return first;
}

// Takes an actual time ("-" or "YYYY-MM-DD HH:MM").
QString takeActual(QStringList& t)
{
    const QString first = t.takeFirst();
    if (first == u'-')
        return {};
    if (!isIsoDay(first))
        throw std::runtime_error(("bad actual time " + first).toStdString());
    return first + u' ' + t.takeFirst();
}

// key=value options and flags shared by day and expect lines.
void applyOption(EmployeeDay& d, const QString& o, Expected* e)
{
    const QString key = o.section(u'=', 0, 0), value = o.section(u'=', 1);
    if (key == u"holiday")
        d.holidayKind = value.toInt();
    else if (key == u"stored")
        d.resultId = value.toLongLong();
    else if (key == u"processed")
        d.processed = true;
    else if (key == u"count")
        d.punchCount = value.toInt();
    else if (key == u"late")
        d.lateMinutes = value.toDouble();
    else if (key == u"early")
        d.earlyLeaveMinutes = value.toDouble();
    else if (key == u"hours")
        d.overtimeHours = q::Decimal::parse(value).value_or(q::Decimal());
    else if (key == u"type")
        d.overtimeType = value;
    else if (key == u"state")
        d.dayState = value.toInt();
    else if (key == u"night")
        d.nightShift = true;
    else if (key == u"unstored" && e)
        e->unstored = true;
    else
        throw std::runtime_error(("unknown option " + o).toStdString());
}

QDateTime punchAt(const QString& day, const QString& time)
{
    const QDate d = QDate::fromString(day, QStringLiteral("yyyyMMdd"));
    const QTime t =
        QTime::fromString(time, time.size() == 5 ? QStringLiteral("HH:mm") : QStringLiteral("HH:mm:ss"));
    if (!d.isValid() || !t.isValid())
        throw std::runtime_error(("bad punch " + day + " " + time).toStdString());
    return QDateTime(d, t);
}

GoldenCase readCase(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        throw std::runtime_error(("cannot read " + path).toStdString());
    GoldenCase c;
    QTextStream in(&f);
    while (!in.atEnd()) {
        QString line = in.readLine();
        if (const int hash = line.indexOf(u'#'); hash >= 0)
            line.truncate(hash);
        QStringList t = line.split(u' ', Qt::SkipEmptyParts);
        if (t.isEmpty())
            continue;
        const QString what = t.takeFirst();
        if (what == u"today") {
            c.today = QDate::fromString(t.value(0), QStringLiteral("yyyyMMdd"));
        } else if (what == u"tolerances") {
            c.tolerances = PunchTolerances::fromStored(t.value(0).toDouble(), t.value(1).toDouble(),
                                                       t.value(2).toDouble(), t.value(3).toDouble());
        } else if (what == u"run") {
            c.evaluateOnly = t.value(0) == u"evaluate";
            const QString scope = t.value(1);
            c.scope = scope == u"all"           ? MatchScope::All
                      : scope == u"unprocessed" ? MatchScope::Unprocessed
                                                : MatchScope::Unmatched;
        } else if (what == u"carried") {
            c.input.offCarriedIntoPeriod = t.join(u' ');
        } else if (what == u"day") {
            EmployeeDay d;
            d.dayText = t.takeFirst();
            d.scheduledOn = takeScheduled(t);
            d.scheduledOff = takeScheduled(t);
            while (!t.isEmpty()) {
                const QString o = t.takeFirst();
                if (o == u"actual") {
                    d.actualOn = takeActual(t);
                    d.actualOff = takeActual(t);
                } else {
                    applyOption(d, o, nullptr);
                }
            }
            c.days.push_back(d);
        } else if (what == u"punches") {
            const QString day = t.takeFirst();
            for (const QString& time : t)
                c.input.punches.push_back(punchAt(day, time));
        } else if (what == u"after") {
            DayAfterPeriod a;
            a.dayText = t.takeFirst();
            a.scheduledOn = takeScheduled(t);
            for (const QString& time : t)
                a.punches.push_back(punchAt(a.dayText, time));
            c.input.daysAfterPeriod.push_back(a);
        } else if (what == u"expect") {
            Expected e;
            e.day.dayText = t.takeFirst();
            e.day.actualOn = takeActual(t);
            e.day.actualOff = takeActual(t);
            for (const QString& o : t)
                applyOption(e.day, o, &e);
            const bool hadText = c.expected[e.day.dayText].hasText;
            const QString text = c.expected[e.day.dayText].day.matchText;
            e.hasText = hadText;
            e.day.matchText = text;
            c.expected[e.day.dayText] = e;
        } else if (what == u"text") {
            Expected& e = c.expected[t.takeFirst()];
            e.hasText = true;
            e.day.matchText = t.join(u' ').replace(QStringLiteral("\\n"), QStringLiteral("\r\n"));
        } else {
            throw std::runtime_error(("unknown line " + line).toStdString());
        }
    }
    return c;
}

std::vector<std::string> caseNames()
{
    std::vector<std::string> out;
    for (const QString& f : QDir(casesDir()).entryList({QStringLiteral("*.case")}, QDir::Files, QDir::Name))
        out.push_back(f.chopped(5).toStdString());
    return out;
}

std::string show(const QString& s)
{
    return QString(s).replace(QStringLiteral("\r\n"), QStringLiteral("\\n")).toStdString();
}

class DayMatchingGolden : public ::testing::TestWithParam<std::string>
{
};

TEST_P(DayMatchingGolden, GivesTheExpectedDayResults)
{
    GoldenCase c = readCase(casesDir() + u'/' + QString::fromStdString(GetParam()) + QStringLiteral(".case"));
    ASSERT_TRUE(c.today.isValid()) << "the case names no day of the run";
    std::map<QString, bool> stored;
    if (c.evaluateOnly) {
        for (EmployeeDay& d : c.days)
            stored[d.dayText] = evaluateDay(d, c.tolerances, c.today);
    } else {
        const std::vector<QString> needed = daysNeededAfterPeriod(c.days);
        for (const DayAfterPeriod& a : c.input.daysAfterPeriod)
            EXPECT_NE(std::find(needed.begin(), needed.end(), a.dayText), needed.end())
                << "the run would not ask for " << a.dayText.toStdString();
        for (int i : matchEmployeeDays(c.days, c.input, c.scope, c.tolerances, c.today))
            stored[c.days[size_t(i)].dayText] = true;
    }
    for (const EmployeeDay& d : c.days) {
        SCOPED_TRACE(d.dayText.toStdString());
        const auto e = c.expected.find(d.dayText);
        if (e == c.expected.end()) {
            EXPECT_FALSE(stored.count(d.dayText))
                << "the day was evaluated but the case expects nothing of it";
            continue;
        }
        ASSERT_TRUE(stored.count(d.dayText)) << "the day was not evaluated";
        const EmployeeDay& x = e->second.day;
        EXPECT_EQ(stored[d.dayText], !e->second.unstored) << "stored";
        EXPECT_EQ(show(d.actualOn), show(x.actualOn)) << "actual on";
        EXPECT_EQ(show(d.actualOff), show(x.actualOff)) << "actual off";
        EXPECT_EQ(d.dayState, x.dayState) << "state";
        EXPECT_EQ(d.punchCount, x.punchCount) << "punch count";
        EXPECT_EQ(d.nightShift, x.nightShift) << "night shift";
        EXPECT_DOUBLE_EQ(d.lateMinutes, x.lateMinutes) << "late minutes";
        EXPECT_DOUBLE_EQ(d.earlyLeaveMinutes, x.earlyLeaveMinutes) << "early leave minutes";
        EXPECT_EQ(d.overtimeHours, x.overtimeHours) << "overtime hours";
        EXPECT_EQ(show(d.overtimeType), show(x.overtimeType)) << "overtime type";
        if (e->second.hasText) {
            EXPECT_EQ(show(d.matchText), show(x.matchText)) << "match text";
        }
    }
    for (const auto& [day, e] : c.expected)
        EXPECT_TRUE(
            std::any_of(c.days.begin(), c.days.end(), [&](const EmployeeDay& d) { return d.dayText == day; }))
            << "expected day " << day.toStdString() << " is not a day of the case";
}

INSTANTIATE_TEST_SUITE_P(Cases, DayMatchingGolden, ::testing::ValuesIn(caseNames()),
                         [](const auto& info) { return info.param; });

} // namespace
