// Reading a song record goes to the store and parses it every time (no cache);
// it should cost little more than the bare SQLite select of the same key.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/platform/Config.h"
#include "engine/platform/Log.h"
#include "engine/storage/Paths.h"
#include "engine/storage/Preferences.h"
#include "game/data/Entities.h"
#include "game/data/GameData.h"

namespace {

using namespace arcroll;

std::filesystem::path g_dir;
class BareSelect;
BareSelect* g_select = nullptr;

// A prepared select of one text value by key, on a copy of the preferences file.
class BareSelect {
public:
    explicit BareSelect(const std::filesystem::path& file) {
        if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            return;
        // The store's table and columns, whatever it calls them: the table holding our key.
        sqlite3_stmt* tables = nullptr;
        sqlite3_prepare_v2(db_, "SELECT name FROM sqlite_master WHERE type='table'", -1, &tables, nullptr);
        while (tables && sqlite3_step(tables) == SQLITE_ROW) {
            const std::string table = reinterpret_cast<const char*>(sqlite3_column_text(tables, 0));
            sqlite3_stmt* cols = nullptr;
            sqlite3_prepare_v2(db_, ("PRAGMA table_info(\"" + table + "\")").c_str(), -1, &cols, nullptr);
            std::vector<std::string> names;
            while (cols && sqlite3_step(cols) == SQLITE_ROW) {
                names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(cols, 1)));
            }
            sqlite3_finalize(cols);
            for (const auto& keyCol : names) {
                for (const auto& valueCol : names) {
                    if (keyCol == valueCol || stmt_)
                        continue;
                    const std::string sql =
                        "SELECT \"" + valueCol + "\" FROM \"" + table + "\" WHERE \"" + keyCol + "\" = ?1";
                    sqlite3_stmt* s = nullptr;
                    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) != SQLITE_OK)
                        continue;
                    stmt_ = s;
                    if (read("1003") == "1003_1_3_98765")
                        break;
                    sqlite3_finalize(stmt_);
                    stmt_ = nullptr;
                }
            }
        }
        sqlite3_finalize(tables);
    }
    ~BareSelect() {
        sqlite3_finalize(stmt_);
        sqlite3_close(db_);
    }
    bool ok() const { return stmt_ != nullptr; }
    std::string read(const char* key) {
        sqlite3_bind_text(stmt_, 1, key, -1, SQLITE_STATIC);
        std::string out;
        if (sqlite3_step(stmt_) == SQLITE_ROW) {
            if (const auto* text = sqlite3_column_text(stmt_, 0))
                out = reinterpret_cast<const char*>(text);
        }
        sqlite3_reset(stmt_);  // ends the read, as the store does after each call
        return out;
    }

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
};

void BM_GetLocalSongData(benchmark::State& state) {
    for (auto _ : state) {
        auto record = GameData::getLocalSongData(1003);
        benchmark::DoNotOptimize(record);
    }
}
BENCHMARK(BM_GetLocalSongData);

void BM_BareSqliteSelect(benchmark::State& state) {
    if (!g_select || !g_select->ok()) {
        state.SkipWithError("no key-value table found in the preferences file");
        return;
    }
    for (auto _ : state) {
        auto text = g_select->read("1003");
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_BareSqliteSelect);

// Nanoseconds per call of `f` over `calls` calls.
template <typename F>
double timeCalls(F&& f, int calls) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i)
        f();
    const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
    return took.count() / calls;
}

}  // namespace

int main(int argc, char** argv) {
    engine::Log::setStderrEnabled(false);
    g_dir = std::filesystem::temp_directory_path() / ("arcroll_bench_gamedata_" + std::to_string(::getpid()));
    std::filesystem::remove_all(g_dir);
    engine::Paths::setPersistentDataPath(g_dir);
    engine::Paths::setAssetsPath(ARCROLL_ASSETS_DIR);
    std::string error;
    engine::Config::loadDefaults(std::filesystem::path(ARCROLL_ASSETS_DIR) / "settings.json", error);
    if (!engine::Preferences::open(g_dir / "prefs.db")) {
        std::fprintf(stderr, "cannot open the preferences store\n");
        return 1;
    }
    SongListEntity::getInstance();  // the catalogue is read once per process, not per record
    GameData::setLocalSongData(1003, LocalSongData(1003, 1, 3, 98765));
    // The store holds its file alone while open: the bare select reads a copy of the same rows.
    engine::Preferences::close();
    std::filesystem::copy_file(g_dir / "prefs.db", g_dir / "bare.db");
    engine::Preferences::open(g_dir / "prefs.db");
    BareSelect select(g_dir / "bare.db");
    g_select = &select;

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    if (select.ok()) {
        // Rounds alternate so both sides see the same machine load; the medians are compared.
        constexpr int kRounds = 9, kCalls = 20000;
        std::vector<double> record, bare;
        for (int r = 0; r < kRounds; ++r) {
            record.push_back(
                timeCalls([] { benchmark::DoNotOptimize(GameData::getLocalSongData(1003)); }, kCalls));
            bare.push_back(timeCalls([&] { benchmark::DoNotOptimize(select.read("1003")); }, kCalls));
        }
        std::sort(record.begin(), record.end());
        std::sort(bare.begin(), bare.end());
        const double a = record[kRounds / 2], b = bare[kRounds / 2];
        std::printf("getLocalSongData %.0f ns, bare select %.0f ns, ratio %.2f (goal at most 1.50)\n", a, b,
                    a / b);
    }
    g_select = nullptr;
    engine::Preferences::close();
    std::filesystem::remove_all(g_dir);
    return 0;
}
