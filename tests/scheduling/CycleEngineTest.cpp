// Golden cases of the cycle continuation: each file of the cycles folder holds the previous
// month's slot per day and what the new month must receive.
//
//   previous: A A B - ...   one token per day of the previous month, "-" for a free day
//   days: 31                days of the new month
//   expect: M=25 P=4        or "none"
//   result: B - A A ...     one token per day of the new month (only when a cycle is found)

#include "scheduling/plan/CycleEngine.h"

#include <QDir>
#include <QFile>
#include <QTextStream>
#include <gtest/gtest.h>

using namespace q;
using namespace q::scheduling;

namespace {

QStringList tokens(const QString& line)
{
    return line.section(QLatin1Char(':'), 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

QString free(const QString& t)
{
    return t == QLatin1String("-") ? QString() : t;
}

TEST(CycleEngine, GoldenCases)
{
    const QDir dir(QStringLiteral(CYCLE_CASES_DIR));
    const QStringList files = dir.entryList({QStringLiteral("*.case")}, QDir::Files, QDir::Name);
    ASSERT_GE(files.size(), 5);
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
        std::vector<QString> previous;
        int days = 0;
        QString expect;
        QStringList result;
        QTextStream in(&f);
        while (!in.atEnd()) {
            const QString line = in.readLine().trimmed();
            if (line.startsWith(QLatin1String("previous:")))
                for (const QString& t : tokens(line))
                    previous.push_back(free(t));
            else if (line.startsWith(QLatin1String("days:")))
                days = line.section(QLatin1Char(':'), 1).trimmed().toInt();
            else if (line.startsWith(QLatin1String("expect:")))
                expect = line.section(QLatin1Char(':'), 1).trimmed();
            else if (line.startsWith(QLatin1String("result:")))
                result = tokens(line);
        }
        const CycleResult r = continueCycle(previous, days);
        if (expect == QLatin1String("none")) {
            EXPECT_FALSE(r.found);
            EXPECT_TRUE(r.days.empty());
            continue;
        }
        ASSERT_TRUE(r.found);
        EXPECT_EQ(QStringLiteral("M=%1 P=%2").arg(r.start).arg(r.length), expect);
        ASSERT_EQ(static_cast<int>(r.days.size()), days);
        ASSERT_EQ(result.size(), days);
        for (int n = 0; n < days; ++n)
            EXPECT_EQ(r.days[static_cast<size_t>(n)], free(result[n])) << "day " << n + 1;
    }
}

} // namespace
