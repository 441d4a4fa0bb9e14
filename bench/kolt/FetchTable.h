// The 10-column table both fetch benchmarks read, how it is filled on each
// engine, and the plain engine loops they are measured against.
#pragma once

#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "kolt/Engine.h"
#include "kolt/Value.h"

namespace fetchbench {

using Clock = std::chrono::steady_clock;

// ORLUND_BENCH_ROWS sets another count, for runs under a profiler.
inline long RowCount() {
  const char* n = std::getenv("ORLUND_BENCH_ROWS");
  if (n && std::atol(n) > 0) return std::atol(n);
  const char* f = std::getenv("ORLUND_BENCH_FULL");
  return f && std::string(f) == "1" ? 1000000 : 50000;
}

inline std::string Env(const char* n, const char* d) {
  const char* v = std::getenv(n);
  return v && *v ? v : d;
}

inline std::string PgConninfo() {
  return "host=" + Env("ORLUND_PG_HOST", "127.0.0.1") + " port=" + Env("ORLUND_PG_PORT", "5432") +
         " dbname=" + Env("ORLUND_PG_DB", "postgres");
}

inline PGconn* PgConnect() {
  std::string ci = PgConninfo() + " user=" + Env("ORLUND_PG_USER", "postgres") +
                   " password=" + Env("ORLUND_PG_PASSWORD", "");
  return PQconnectdb(ci.c_str());
}

// CREATE TABLE <table> with the ten columns; PostgreSQL spells FLOAT out.
inline std::string CreateSql(const char* table, bool postgres) {
  return std::string("CREATE TABLE ") + table + " (ID INTEGER NOT NULL, I2 INTEGER, BIG BIGINT, F " +
         (postgres ? "DOUBLE PRECISION" : "FLOAT") +
         ", DEC DECIMAL(9,2), NAME VARCHAR(30), CODE CHAR(8), D DATE, TS TIMESTAMP, NOTE VARCHAR(60))";
}

inline std::string InsertRow(long i) {
  return "(" + std::to_string(i) + "," + std::to_string(i % 1000) + "," + std::to_string(i * 1000003LL) + "," +
         std::to_string(i * 0.25) + "," + std::to_string(i % 100000) + ".25,'name " + std::to_string(i) + "','C" +
         std::to_string(i % 9999999) + "','2024-01-" + std::to_string(10 + i % 18) +
         "','2024-01-02 13:04:05.123456','a note of moderate length for row " + std::to_string(i) + "')";
}

// What every cell read contributes, so that nothing is optimised away.
inline std::size_t Touch(const kolt::Value& v) {
  switch (v.kind()) {
    case kolt::ValueKind::Null: return 0;
    case kolt::ValueKind::Int: return static_cast<std::size_t>(v.asInt());
    case kolt::ValueKind::Double: return static_cast<std::size_t>(v.asDouble());
    default: return v.str().size();
  }
}

// Creates T10 in a SQLite owner file and fills it.
inline void FillSqliteFile(const std::string& path) {
  sqlite3* db;
  sqlite3_open(path.c_str(), &db);
  sqlite3_exec(db, CreateSql("T10", false).c_str(), nullptr, nullptr, nullptr);
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  long n = RowCount();
  for (long i = 0; i < n; i += 500) {
    std::string sql = "INSERT INTO T10 VALUES ";
    for (long j = i; j < i + 500 && j < n; ++j) sql += (j > i ? "," : "") + InsertRow(j);
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
  }
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

// Creates BENCH.T10 on the test PostgreSQL afresh and fills it.
inline void FillPostgres() {
  PGconn* c = PgConnect();
  PQsetNoticeProcessor(c, [](void*, const char*) {}, nullptr);
  PQclear(PQexec(c, "DROP SCHEMA IF EXISTS bench CASCADE"));
  PQclear(PQexec(c, "CREATE SCHEMA bench"));
  PQclear(PQexec(c, CreateSql("BENCH.T10", true).c_str()));
  long n = RowCount();
  for (long i = 0; i < n; i += 1000) {
    std::string sql = "INSERT INTO BENCH.T10 VALUES ";
    for (long j = i; j < i + 1000 && j < n; ++j) sql += (j > i ? "," : "") + InsertRow(j);
    PQclear(PQexec(c, sql.c_str()));
  }
  PQclear(PQexec(c, "ANALYZE bench.t10"));
  PQfinish(c);
}

// The plain sqlite3 step loop over T10; returns seconds. Not inlined, so
// that a profiler can count it alone.
[[gnu::noinline]] inline double SqlitePlain(sqlite3* db) {
  auto t0 = Clock::now();
  sqlite3_stmt* s;
  sqlite3_prepare_v2(db, "SELECT ID, I2, BIG, F, DEC, NAME, CODE, D, TS, NOTE FROM T10", -1, &s, nullptr);
  std::size_t sum = 0;
  while (sqlite3_step(s) == SQLITE_ROW) {
    for (int i = 0; i < 10; ++i) {
      switch (sqlite3_column_type(s, i)) {
        case SQLITE_INTEGER: sum += static_cast<std::size_t>(sqlite3_column_int64(s, i)); break;
        case SQLITE_FLOAT: sum += static_cast<std::size_t>(sqlite3_column_double(s, i)); break;
        case SQLITE_NULL: break;
        default: sqlite3_column_text(s, i); sum += static_cast<std::size_t>(sqlite3_column_bytes(s, i));
      }
    }
  }
  sqlite3_finalize(s);
  benchmark::DoNotOptimize(sum);
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

// The plain libpq cursor over BENCH.T10, fetched in the component's batch
// size; returns seconds.
inline double PgPlain(PGconn* c) {
  auto t0 = Clock::now();
  PQclear(PQexec(c, "BEGIN"));
  PQclear(PQexec(c, "DECLARE plain NO SCROLL CURSOR FOR SELECT ID, I2, BIG, F, DEC, NAME, CODE, D, TS, NOTE FROM BENCH.T10"));
  std::string fetch = "FETCH FORWARD " + std::to_string(kolt::kFetchBatchRows) + " FROM plain";
  std::size_t sum = 0;
  for (;;) {
    PGresult* r = PQexec(c, fetch.c_str());
    int n = PQntuples(r);
    for (int row = 0; row < n; ++row)
      for (int i = 0; i < 10; ++i)
        if (!PQgetisnull(r, row, i)) {
          const char* v = PQgetvalue(r, row, i);
          sum += static_cast<std::size_t>(PQgetlength(r, row, i)) + static_cast<unsigned char>(v[0]);
        }
    PQclear(r);
    if (n == 0) break;
  }
  PQclear(PQexec(c, "CLOSE plain"));
  PQclear(PQexec(c, "COMMIT"));
  benchmark::DoNotOptimize(sum);
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

// The console report that also keeps each benchmark's counters, so that a
// program can print its ratios against their goals at the end.
class GoalReporter : public benchmark::ConsoleReporter {
 public:
  // Plain text: the report goes to logs.
  GoalReporter() : ConsoleReporter(OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration && !run.error_occurred)
        for (const auto& [name, counter] : run.counters) counters_[run.run_name.function_name][name] = counter.value;
    ConsoleReporter::ReportRuns(runs);
  }
  // "ratio <what> = r (goal at most g)" when the benchmark ran.
  void PrintGoal(const std::string& benchmark, const std::string& counter, const char* what, double goal) {
    const auto b = counters_.find(benchmark);
    if (b == counters_.end()) return;
    const auto c = b->second.find(counter);
    if (c != b->second.end()) std::printf("ratio %s = %.3f (goal at most %.2f)\n", what, c->second, goal);
  }

 private:
  std::map<std::string, std::map<std::string, double>> counters_;
};

}  // namespace fetchbench
