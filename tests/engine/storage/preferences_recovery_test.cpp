/*
 * Checks what opening a preference store does when the file at its path is unusable or locked.
 * Each damage case leaves a bad prefs.db in its own temporary directory, and one shared test then
 * opens the store over it and compares what was set aside with the bytes read beforehand. Two
 * further tests damage the same path twice and hold the file through a raw SQLite connection. The
 * log is part of the evidence: a warning goes with a file moved aside, an error with a refused
 * open.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <random>
#include <string>

#include "StorageTestSupport.h"
#include "engine/storage/Preferences.h"

using engine::LogLevel;
using engine::PreferenceStore;
using storage_test::filesStartingWith;
using storage_test::LogCapture;
using storage_test::readFile;
using storage_test::TempDir;
using storage_test::writeFile;

namespace {

// Turns page numbers into byte offsets in the CorruptedPage case, so it must equal the page size
// of the store's file; 4096 is SQLite's default.
constexpr int kPageSize = 4096;

// The same seed gives the same bytes on every run, so a failing case can be repeated; different
// seeds keep the files apart.
std::string randomBytes(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string out(n, '\0');
    for (auto& c : out) {
        c = static_cast<char>(rng());
    }
    return out;
}

// A sound store with enough rows for several pages, closed (the WAL folded in).
void writeSoundStore(const std::filesystem::path& file) {
    // Declared before the transaction, so it is destroyed after it; the file is closed by the time
    // the caller starts to damage it.
    auto store = PreferenceStore::open(file);
    ASSERT_TRUE(store);
    PreferenceStore::Transaction tx(*store);
    for (int i = 0; i < 400; ++i) {
        ASSERT_TRUE(store->setString("song_" + std::to_string(i), std::string(60, 'r')));
    }
    ASSERT_TRUE(tx.commit());
}

// One way to spoil the file. apply gets a path where nothing exists yet and must leave a file
// there; name becomes part of the test name, so it keeps to letters and digits.
struct Damage {
    const char* name;
    std::function<void(const std::filesystem::path&)> apply;
};

void PrintTo(const Damage& d, std::ostream* os) {
    *os << d.name;
}

class DamagedFile : public ::testing::TestWithParam<Damage> {
protected:
    std::filesystem::path file() const { return dir_.path() / "prefs.db"; }
    TempDir dir_;
};

// The damaged file is kept aside with its logs, byte for byte, the warning
// names where it went, and a fresh store takes its place.
TEST_P(DamagedFile, IsMovedAsideAndAFreshStoreWorks) {
    GetParam().apply(file());
    // Read before the open, because opening moves this file away and puts a new one under the same
    // name.
    const std::string damaged = readFile(file());
    const bool hadWal = std::filesystem::exists(file().string() + "-wal");
    const std::string wal = hadWal ? readFile(file().string() + "-wal") : "";

    // Capturing starts after the damage is done, so messages from building the sound store cannot
    // count towards the single warning expected below.
    LogCapture log;
    auto store = PreferenceStore::open(file());
    ASSERT_TRUE(store);
    // Logs kept aside share this prefix, so the list may hold several names; the first is taken as
    // the database itself.
    const auto aside = filesStartingWith(dir_.path(), "prefs.db.corrupt-");
    ASSERT_FALSE(aside.empty());
    const std::filesystem::path moved = aside.front();
    EXPECT_TRUE(readFile(moved) == damaged) << "the moved file differs from the damaged one";
    if (hadWal) {
        EXPECT_TRUE(readFile(moved.string() + "-wal") == wal) << "the moved log differs";
    }
    const auto warnings = log.at(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(moved.string()), std::string::npos) << warnings[0];

    // The truncated and corrupted cases did hold song_1 before, so its absence shows that the new
    // store starts empty.
    EXPECT_FALSE(store->hasKey("song_1"));
    EXPECT_TRUE(store->setInt("diamond", 7));
    EXPECT_TRUE(store->checkIntegrity());
    store.reset();

    // Drops the first open's warning, so the check after the second open proves that a recovered
    // file is not treated as damaged again.
    log.clear();
    store = PreferenceStore::open(file());
    ASSERT_TRUE(store);
    EXPECT_EQ(store->getInt("diamond"), 7);
    EXPECT_TRUE(log.at(LogLevel::Warning).empty());
    EXPECT_EQ(filesStartingWith(dir_.path(), "prefs.db.corrupt-").size(), aside.size());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedFile,
    ::testing::Values(Damage{"GarbageWithStaleLogs",
                             [](const std::filesystem::path& f) {
                                 writeFile(f, randomBytes(3 * kPageSize, 1));
                                 writeFile(f.string() + "-wal", randomBytes(kPageSize, 2));
                                 writeFile(f.string() + "-shm", randomBytes(32768, 3));
                             }},
                      Damage{"ShorterThanTheHeader",
                             [](const std::filesystem::path& f) { writeFile(f, "SQLite format 3"); }},
                      Damage{"TruncatedToHalf",
                             [](const std::filesystem::path& f) {
                                 writeSoundStore(f);
                                 // The start of the file survives, so it still looks like a
                                 // database whose later pages are missing.
                                 std::filesystem::resize_file(f, std::filesystem::file_size(f) / 2);
                             }},
                      Damage{"CorruptedPage",
                             [](const std::filesystem::path& f) {
                                 writeSoundStore(f);
                                 std::string bytes = readFile(f);
                                 // Page 3 covers bytes 8192 to 12287, so a file of more than 16384
                                 // bytes contains it whole.
                                 ASSERT_GT(bytes.size(), 4u * kPageSize);
                                 // Page 3's b-tree header and cell pointers become noise.
                                 bytes.replace(2 * kPageSize, 64, randomBytes(64, 4));
                                 writeFile(f, bytes);
                             }},
                      Damage{"ForeignTableShape",
                             [](const std::filesystem::path& f) {
                                 // SQLite finds nothing wrong with this file; the damage is a
                                 // prefs table with a single name column and no key or value.
                                 sqlite3* db = nullptr;
                                 sqlite3_open(f.c_str(), &db);
                                 sqlite3_exec(db, "CREATE TABLE prefs(name TEXT); PRAGMA user_version = 1;",
                                              nullptr, nullptr, nullptr);
                                 sqlite3_close(db);
                             }}),
    [](const auto& instance) { return std::string(instance.param.name); });

TEST(DamagedFileTwice, KeepsBothDamagedCopies) {
    TempDir dir;
    LogCapture log;
    const auto file = dir.path() / "prefs.db";
    for (unsigned round = 0; round < 2; ++round) {
        // Seeds 10 and 11 give different contents, so the final comparison would catch one damaged
        // copy being kept twice or overwriting the other.
        writeFile(file, randomBytes(kPageSize, round + 10));
        ASSERT_TRUE(PreferenceStore::open(file));
    }
    const auto aside = filesStartingWith(dir.path(), "prefs.db.corrupt-");
    ASSERT_EQ(aside.size(), 2u);
    EXPECT_FALSE(readFile(aside[0]) == readFile(aside[1]));
}

// A file locked by another process is busy, not damaged: the player's
// progress must never be moved away because a second instance holds it.
TEST(LockedFile, IsNotTakenForDamage) {
    TempDir dir;
    LogCapture log;
    const auto file = dir.path() / "prefs.db";
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // Exclusive locking mode keeps the lock after the INSERT has finished, so the file stays held
    // until sqlite3_close.
    ASSERT_EQ(sqlite3_exec(other,
                           "PRAGMA locking_mode = EXCLUSIVE; PRAGMA journal_mode = DELETE;"
                           "CREATE TABLE t(x); INSERT INTO t VALUES (1);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);

    EXPECT_FALSE(PreferenceStore::open(file));
    EXPECT_FALSE(log.at(LogLevel::Error).empty());
    EXPECT_TRUE(log.at(LogLevel::Warning).empty());
    EXPECT_TRUE(filesStartingWith(dir.path(), "prefs.db.corrupt-").empty());

    sqlite3_close(other);
    // The same file opens once the lock is gone, even though it now carries the unrelated table t.
    auto store = PreferenceStore::open(file);
    ASSERT_TRUE(store);
    EXPECT_TRUE(store->setInt("diamond", 1));
    EXPECT_TRUE(filesStartingWith(dir.path(), "prefs.db.corrupt-").empty());
}

}  // namespace
