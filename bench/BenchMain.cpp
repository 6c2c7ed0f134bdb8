#include "BenchMain.h"

#include "DbFixture.h"
#include "core/Heap.h"
#include "ui/Desktop.h"
#include "ui/Messages.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <unistd.h>

int runBenchmarks(int argc, char** argv, const std::function<void(q::Db&)>& fill)
{
    q::keepFreedHeap(); // as the program does
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    q::Messages::setRecording(true);
    q::Desktop::setRecording(true);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (fill) {
        qt_test::openFreshDatabase();
        // The test fixture leaves a throwaway database's file unsynced; a benchmark measures the
        // program, which syncs as core's Db::open sets it.
        if (!qt_test::usingPostgres())
            q::Db::shared().exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
        fill(q::Db::shared());
        if (qt_test::usingPostgres())
            q::Db::shared().exec(QStringLiteral("ANALYZE")); // a database in use has its statistics
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (fill)
        qt_test::dropFreshDatabase();
    return 0;
}

void cleanAfterRewrites(q::Db& db, const QStringList& tables)
{
    if (!qt_test::usingPostgres())
        return;
    for (const QString& table : tables)
        db.exec(QStringLiteral("VACUUM ANALYZE ") + table);
}

void settleEarlierWrites()
{
    if (!qt_test::usingPostgres())
        sqlite3_wal_checkpoint_v2(nativeHandle<sqlite3*>("sqlite3*"), nullptr, SQLITE_CHECKPOINT_TRUNCATE,
                                  nullptr, nullptr);
    ::sync();
}
