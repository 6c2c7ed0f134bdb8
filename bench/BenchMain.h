#pragma once
// The shared entry of the benchmark programs.

#include "core/Db.h"

#include <QSqlDriver>
#include <QStringList>

#include <functional>
#include <stdexcept>
#include <string>

// Runs the program's benchmarks in an offscreen application with recorded message boxes.
// With a fill function they run on a scratch database of the test backend
// (QUILLON_TEST_BACKEND), filled first and with its statistics up to date.
int runBenchmarks(int argc, char** argv, const std::function<void(q::Db&)>& fill = {});

// For cases that change the same rows again on every run, outside the timing: on PostgreSQL
// the tables' dead row versions are cleaned away and their statistics taken anew, as the
// server's own cleaning does in a database in use between two such actions. Nothing to do on
// SQLite, which writes in place.
void cleanAfterRewrites(q::Db& db, const QStringList& tables);

// Before a case's or its floor's runs, outside the timing: what earlier work left to write back
// (SQLite's log of written pages folded into the database file and emptied, and the system's
// dirty pages put on the disk), so that neither pays for another's writes while it runs.
void settleEarlierWrites();

// The shared connection's handle of the database's own client library ("sqlite3*" or
// "pg_conn*"), for the floor cases that write the same rows by bare statements.
template <class Handle> Handle nativeHandle(const char* type)
{
    const QVariant h = q::Db::shared().handle().driver()->handle();
    if (qstrcmp(h.typeName(), type) != 0)
        throw std::runtime_error(std::string("the driver has no native handle: ") + h.typeName());
    return *static_cast<const Handle*>(h.constData());
}
