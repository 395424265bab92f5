// The cost of a durable preferences write through the store, against the same
// upsert done straight on the SQLite API with the same journal settings (WAL,
// synchronous=FULL), the same file system and a reused prepared statement.
// Goal: the store takes at most 1.3 times as long per write, read from the
// ratio counters of BM_StoreVsDirectInTurns.
//
// The database files live in a scratch folder next to this executable (the
// build folder, on the real disk, so every write pays its fsync), unless
// ARCROLL_BENCH_DIR names another folder.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/Log.h"
#include "engine/storage/Paths.h"
#include "engine/storage/Preferences.h"

namespace {

constexpr int kKeys = 64;

std::filesystem::path scratchDir() {
    const char* env = std::getenv("ARCROLL_BENCH_DIR");
    std::filesystem::path dir = (env && *env) ? std::filesystem::path(env)
                                              : engine::Paths::executableDir() / "preferences_bench_data";
    std::filesystem::create_directories(dir);
    return dir;
}

std::vector<std::string> makeKeys() {
    std::vector<std::string> keys;
    for (int i = 0; i < kKeys; ++i) {
        keys.push_back("song_" + std::to_string(1001 + i) + "_best");
    }
    return keys;
}

void removeDb(const std::filesystem::path& file) {
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::filesystem::remove(file.string() + suffix);
    }
}

void reportRate(benchmark::State& state) {
    state.counters["writes_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_StoreSetInt(benchmark::State& state) {
    const auto file = scratchDir() / "store.db";
    removeDb(file);
    auto store = engine::PreferenceStore::open(file);
    if (!store) {
        state.SkipWithError("cannot open the store");
        return;
    }
    const auto keys = makeKeys();
    int i = 0;
    for (auto _ : state) {
        if (!store->setInt(keys[static_cast<size_t>(i % kKeys)], i)) {
            state.SkipWithError("write failed");
            break;
        }
        ++i;
    }
    reportRate(state);
    store.reset();
    removeDb(file);
}

// The same table, the same upsert and the same settings, with nothing around it.
class DirectUpsert {
public:
    explicit DirectUpsert(const std::filesystem::path& file) : file_(file) {
        removeDb(file_);
        if (sqlite3_open(file_.c_str(), &db_) != SQLITE_OK ||
            sqlite3_exec(db_,
                         "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL;"
                         "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL,"
                         " type INTEGER NOT NULL CHECK (type IN (1, 2, 3)), value) WITHOUT ROWID;",
                         nullptr, nullptr, nullptr) != SQLITE_OK ||
            sqlite3_prepare_v3(
                db_,
                "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3)"
                " ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value",
                -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr) != SQLITE_OK) {
            error_ = sqlite3_errmsg(db_);
        }
    }
    ~DirectUpsert() {
        sqlite3_finalize(upsert_);
        sqlite3_close(db_);
        removeDb(file_);
    }
    DirectUpsert(const DirectUpsert&) = delete;
    DirectUpsert& operator=(const DirectUpsert&) = delete;

    const std::string& error() const { return error_; }
    bool write(const std::string& key, int value) {
        sqlite3_bind_text64(upsert_, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
        sqlite3_bind_int(upsert_, 2, 1);
        sqlite3_bind_int(upsert_, 3, value);
        const bool ok = sqlite3_step(upsert_) == SQLITE_DONE;
        sqlite3_reset(upsert_);
        return ok;
    }

private:
    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    std::string error_;
};

void BM_DirectSqliteUpsert(benchmark::State& state) {
    DirectUpsert direct(scratchDir() / "direct.db");
    if (!direct.error().empty()) {
        state.SkipWithError(direct.error().c_str());
        return;
    }
    const auto keys = makeKeys();
    int i = 0;
    for (auto _ : state) {
        if (!direct.write(keys[static_cast<size_t>(i % kKeys)], i)) {
            state.SkipWithError("write failed");
            break;
        }
        ++i;
    }
    reportRate(state);
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// The goal's measure. The disk's fsync latency drifts by tens of percent over
// seconds (and with other work on the machine), so the two take turns write
// by write, each timed on its own; one iteration is one write of each.
void BM_StoreVsDirectInTurns(benchmark::State& state) {
    const auto storeFile = scratchDir() / "turns_store.db";
    removeDb(storeFile);
    auto store = engine::PreferenceStore::open(storeFile);
    DirectUpsert direct(scratchDir() / "turns_direct.db");
    if (!store || !direct.error().empty()) {
        state.SkipWithError("cannot open the databases");
        return;
    }
    const auto keys = makeKeys();
    std::vector<double> storeTimes;
    std::vector<double> directTimes;
    using Clock = std::chrono::steady_clock;
    int i = 0;
    for (auto _ : state) {
        const std::string& key = keys[static_cast<size_t>(i % kKeys)];
        const auto t0 = Clock::now();
        const bool a = store->setInt(key, i);
        const auto t1 = Clock::now();
        const bool b = direct.write(key, i);
        const auto t2 = Clock::now();
        if (!a || !b) {
            state.SkipWithError("write failed");
            break;
        }
        storeTimes.push_back(std::chrono::duration<double>(t1 - t0).count());
        directTimes.push_back(std::chrono::duration<double>(t2 - t1).count());
        ++i;
    }
    double storeTotal = 0;
    double directTotal = 0;
    for (size_t k = 0; k < storeTimes.size(); ++k) {
        storeTotal += storeTimes[k];
        directTotal += directTimes[k];
    }
    if (storeTotal > 0 && directTotal > 0) {
        const auto n = static_cast<double>(storeTimes.size());
        state.counters["store_writes_per_second"] = n / storeTotal;
        state.counters["direct_writes_per_second"] = n / directTotal;
        state.counters["ratio_total"] = storeTotal / directTotal;
        state.counters["ratio_median"] = median(storeTimes) / median(directTimes);
    }
    store.reset();
    removeDb(storeFile);
}

BENCHMARK(BM_StoreSetInt)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_DirectSqliteUpsert)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_StoreVsDirectInTurns)->MinTime(4.0)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    engine::Log::setStderrEnabled(false);
    std::printf("database folder: %s\n", scratchDir().c_str());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
