/*
 * Exercises the preference store against real files: typed values, arbitrary keys, deletion,
 * nested transactions, locking between instances and the static facade. Most tests share a fixture
 * that opens the store on first use and can close and reopen it, so that results are read back
 * from disk and not from the live connection. Value and transaction cases are tables of parameters
 * run through one test body each. Where a test needs the file in a state the store would not
 * produce, or a competitor for its lock, it uses a raw SQLite connection, and the store must be
 * closed first if that connection is to write.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "StorageTestSupport.h"
#include "engine/storage/Preferences.h"

using engine::LogLevel;
using engine::PreferenceStore;
using storage_test::filesStartingWith;
using storage_test::LogCapture;
using storage_test::TempDir;
using namespace std::string_literals;

namespace {

class PreferenceStoreTest : public ::testing::Test {
protected:
    std::filesystem::path file() const { return dir_.path() / "prefs.db"; }
    // Opens the file on the first call and again after store_ has been reset, so a test can
    // release the file and later carry on with store().
    PreferenceStore& store() {
        if (!store_) {
            store_ = PreferenceStore::open(file());
        }
        return *store_;
    }
    // Closes and opens the file again, so what is read back came from disk.
    PreferenceStore& reopen() {
        // The old store has to go first: it holds the file alone, so opening a second one beside
        // it would be refused. References obtained from store() earlier are dead after this.
        store_.reset();
        return store();
    }

    // Members are destroyed in reverse order, so the store closes its file before the log capture
    // ends and the directory object goes.
    TempDir dir_;
    LogCapture log_;
    std::unique_ptr<PreferenceStore> store_;
};

using Value = std::variant<int, float, std::string>;

// The type held in value picks the setter and the getter used by the test, so string cases are
// written with the s suffix to make them std::string.
struct RoundTrip {
    const char* name;
    Value value;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in place of the raw
// bytes of the struct.
void PrintTo(const RoundTrip& r, std::ostream* os) {
    *os << r.name;
}

// Uses WithParamInterface because the fixture already derives from ::testing::Test; TestWithParam
// would bring in that base a second time.
class ValueRoundTrip : public PreferenceStoreTest, public ::testing::WithParamInterface<RoundTrip> {};

// Plain == is wrong at both ends here: NaN never equals itself, while 0.0f == -0.0f holds. Two
// NaNs therefore count as the same, and zeros must agree in sign.
bool sameFloat(float a, float b) {
    return (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b));
}

// Each value comes back exactly, as its own type only, after a reopen; read as
// another type it answers that type's default.
TEST_P(ValueRoundTrip, ComesBackAsItsOwnTypeOnly) {
    const Value& v = GetParam().value;
    std::visit(
        [&](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            // The lambda is compiled for each type in the variant, so the branch must be chosen at
            // compile time; setInt with a std::string would not build.
            if constexpr (std::is_same_v<T, int>) {
                ASSERT_TRUE(store().setInt("key", x));
            } else if constexpr (std::is_same_v<T, float>) {
                ASSERT_TRUE(store().setFloat("key", x));
            } else {
                ASSERT_TRUE(store().setString("key", x));
            }
        },
        v);
    PreferenceStore& s = reopen();
    EXPECT_TRUE(s.hasKey("key"));
    if (auto* i = std::get_if<int>(&v)) {
        // The defaults 7, 7.5f and "dflt" match none of the values in the table, so a lost value
        // cannot pass for a stored one.
        EXPECT_EQ(s.getInt("key", 7), *i);
        EXPECT_EQ(s.getFloat("key", 7.5f), 7.5f);
        EXPECT_EQ(s.getString("key", "dflt"), "dflt");
    } else if (auto* f = std::get_if<float>(&v)) {
        EXPECT_PRED2(sameFloat, s.getFloat("key", 7.5f), *f);
        EXPECT_EQ(s.getInt("key", 7), 7);
        EXPECT_EQ(s.getString("key", "dflt"), "dflt");
    } else {
        EXPECT_EQ(s.getString("key", "dflt"), std::get<std::string>(v));
        // For the text "42" this must still answer 7: a string that looks like a number is not
        // converted.
        EXPECT_EQ(s.getInt("key", 7), 7);
        EXPECT_EQ(s.getFloat("key", 7.5f), 7.5f);
    }
    // Reading a key as the wrong type is an ordinary miss and must not be logged as an error.
    EXPECT_TRUE(log_.at(LogLevel::Error).empty());
}

// Values at the edges of each type. The s suffix matters for "a\0b", which keeps all three bytes,
// where a plain C string would end after the first. The empty string must come back as a present
// key and not as the default. SQLite turns a NaN bound as a double into NULL, which makes that
// case worth its own row.
INSTANTIATE_TEST_SUITE_P(
    Values, ValueRoundTrip,
    ::testing::Values(RoundTrip{"IntZero", 0}, RoundTrip{"IntMin", std::numeric_limits<int>::min()},
                      RoundTrip{"IntMax", std::numeric_limits<int>::max()}, RoundTrip{"IntNegative", -1},
                      RoundTrip{"FloatFraction", 0.1f}, RoundTrip{"FloatNegativeZero", -0.0f},
                      RoundTrip{"FloatTiny", std::numeric_limits<float>::denorm_min()},
                      RoundTrip{"FloatMax", std::numeric_limits<float>::max()},
                      RoundTrip{"FloatInfinity", -std::numeric_limits<float>::infinity()},
                      RoundTrip{"FloatNaN", std::numeric_limits<float>::quiet_NaN()},
                      RoundTrip{"StringEmpty", ""s}, RoundTrip{"StringNumberText", "42"s},
                      RoundTrip{"StringEmbeddedNul", "a\0b"s}, RoundTrip{"StringUnicode", "钻石 ✨ ألماس"s},
                      RoundTrip{"StringNotUtf8", "\xff\xfe\x80"s},
                      RoundTrip{"StringRecord", "1002_1_3_98765"s},
                      RoundTrip{"StringLarge", std::string(300 * 1024, 'x')}),
    [](const auto& instance) { return std::string(instance.param.name); });

TEST_F(PreferenceStoreTest, AbsentKeyAnswersDefaultsAndWritingAnotherTypeReplacesTheValue) {
    EXPECT_FALSE(store().hasKey("diamond"));
    EXPECT_EQ(store().getInt("diamond", 5), 5);
    EXPECT_EQ(store().getString("diamond", "none"), "none");

    ASSERT_TRUE(store().setInt("diamond", 10));
    ASSERT_TRUE(store().setString("diamond", "ten"));
    // The string has replaced the int under the same key, so getInt gives the default -1 and not
    // the earlier 10.
    EXPECT_EQ(store().getInt("diamond", -1), -1);
    EXPECT_EQ(store().getString("diamond"), "ten");
    ASSERT_TRUE(store().setFloat("diamond", 2.5f));
    EXPECT_EQ(reopen().getFloat("diamond"), 2.5f);
    EXPECT_EQ(store().getString("diamond", "none"), "none");
}

// Keys are outside input: none of them may change what the SQL does, and each
// is its own key, byte for byte.
TEST_F(PreferenceStoreTest, KeysAreStoredByteForByteWhateverTheyContain) {
    // Besides SQL fragments, the list holds near twins: "a" and "A" would collide if case were
    // folded, "a" and "a\0b" if keys were cut at the NUL. "%" and "_" are wildcards to LIKE, and
    // "?1" is a parameter name in SQL.
    const std::vector<std::string> keys = {
        ""s,
        "it's"s,
        "\"quoted\""s,
        "'; DROP TABLE prefs; --"s,
        "x') ON CONFLICT DO NOTHING; DELETE FROM prefs WHERE ('1'='1"s,
        "?1"s,
        "%"s,
        "_"s,
        "a"s,
        "A"s,
        "a\0b"s,
        "line\nbreak"s,
        "ключ"s,
        "🎵 song_1001"s,
        std::string(10000, 'k'),
    };
    for (size_t i = 0; i < keys.size(); ++i) {
        // Each key gets its own number, so a collision shows up as a wrong value: if "A" overwrote
        // "a", reading "a" would give 109 instead of 108.
        ASSERT_TRUE(store().setInt(keys[i], static_cast<int>(i) + 100)) << i;
    }
    // The first pass reads through the open connection, the second after a reopen, so a key
    // changed on its way to disk is caught as well.
    for (bool reopened : {false, true}) {
        PreferenceStore& s = reopened ? reopen() : store();
        for (size_t i = 0; i < keys.size(); ++i) {
            EXPECT_EQ(s.getInt(keys[i], -1), static_cast<int>(i) + 100) << i << (reopened ? " reopened" : "");
        }
        // This key is two bytes long and lies between the stored "a" and "a\0b"; finding it would
        // mean that lengths are ignored somewhere.
        EXPECT_FALSE(s.hasKey("a\0"s));
        EXPECT_FALSE(s.hasKey("b"));
    }
    ASSERT_TRUE(store().deleteKey("'; DROP TABLE prefs; --"));
    EXPECT_FALSE(store().hasKey("'; DROP TABLE prefs; --"));
    // "a" is at index 8, hence 108. That it still reads shows the DROP TABLE text was deleted as a
    // key and not run.
    EXPECT_EQ(store().getInt("a", -1), 108);
    EXPECT_TRUE(store().checkIntegrity());
}

TEST_F(PreferenceStoreTest, DeleteKeyAndDeleteAllLastAcrossReopening) {
    ASSERT_TRUE(store().setInt("stars", 3));
    ASSERT_TRUE(store().setString("skin", "ball_2"));
    ASSERT_TRUE(store().setFloat("MusicVolume", 0.5f));

    EXPECT_TRUE(store().deleteKey("stars"));
    EXPECT_TRUE(store().deleteKey("stars"));  // already gone: still what was asked
    EXPECT_FALSE(reopen().hasKey("stars"));
    EXPECT_EQ(store().getString("skin"), "ball_2");

    EXPECT_TRUE(store().deleteAll());
    EXPECT_FALSE(reopen().hasKey("skin"));
    EXPECT_FALSE(store().hasKey("MusicVolume"));
    EXPECT_TRUE(store().setInt("stars", 1));  // the table is still there
    EXPECT_EQ(store().getInt("stars"), 1);
}

// --- Transactions -----------------------------------------------------------

using Tx = PreferenceStore::Transaction;

// One transaction scenario. run does the writes, and expected lists the keys to check afterwards;
// keys left out of the map are not looked at.
struct TxCase {
    const char* name;
    std::function<void(PreferenceStore&)> run;
    std::map<std::string, std::optional<int>> expected;  // nullopt: absent
};

void PrintTo(const TxCase& c, std::ostream* os) {
    *os << c.name;
}

class TransactionCase : public PreferenceStoreTest, public ::testing::WithParamInterface<TxCase> {};

// Starts from diamond=100, applies the case, and reads back after a reopen.
TEST_P(TransactionCase, LeavesExactlyTheCommittedWrites) {
    ASSERT_TRUE(store().setInt("diamond", 100));
    // Transactions opened by the case are locals of its function, so they have committed or rolled
    // back before the reopen below.
    GetParam().run(store());
    PreferenceStore& s = reopen();
    for (const auto& [key, value] : GetParam().expected) {
        if (value) {
            EXPECT_EQ(s.getInt(key, -1), *value) << key;
        } else {
            EXPECT_FALSE(s.hasKey(key)) << key;
        }
    }
    // The connection is back in autocommit: a plain write is durable on its own.
    ASSERT_TRUE(s.setInt("after", 1));
    // This reopen destroys the store that s refers to, so s must not be used after it.
    EXPECT_EQ(reopen().getInt("after"), 1);
}

// Each case starts from diamond = 100. A transaction that goes out of scope without commit() rolls
// back, so in many cases the closing brace is the step under test.
INSTANTIATE_TEST_SUITE_P(
    Cases, TransactionCase,
    ::testing::Values(TxCase{"CommitKeepsDebitAndGrant",
                             [](PreferenceStore& s) {
                                 Tx tx(s);
                                 s.setInt("diamond", 90);
                                 s.setInt("skin_3", 1);
                                 EXPECT_TRUE(tx.commit());
                             },
                             {{"diamond", 90}, {"skin_3", 1}}},
                      TxCase{"NoCommitRollsBack",
                             [](PreferenceStore& s) {
                                 Tx tx(s);
                                 s.setInt("diamond", 90);
                                 s.setInt("skin_3", 1);
                             },
                             {{"diamond", 100}, {"skin_3", std::nullopt}}},
                      TxCase{"ReadsInsideSeeTheOwnWrites",
                             [](PreferenceStore& s) {
                                 Tx tx(s);
                                 // Each read sees the write before it: 100 - 30 = 70, then 70 - 30
                                 // = 40. If reads saw the state before the transaction, the result
                                 // would be 70.
                                 s.setInt("diamond", s.getInt("diamond") - 30);
                                 s.setInt("diamond", s.getInt("diamond") - 30);
                                 EXPECT_EQ(s.getInt("diamond"), 40);
                                 EXPECT_TRUE(tx.commit());
                             },
                             {{"diamond", 40}}},
                      TxCase{"InnerCommitIsUndoneByOuterRollback",
                             [](PreferenceStore& s) {
                                 Tx outer(s);
                                 s.setInt("diamond", 90);
                                 {
                                     Tx inner(s);
                                     s.setInt("skin_3", 1);
                                     // An inner commit succeeds but only hands its writes to the
                                     // outer transaction. The outer one is never committed, so
                                     // skin_3 disappears together with the debit.
                                     EXPECT_TRUE(inner.commit());
                                 }
                             },
                             {{"diamond", 100}, {"skin_3", std::nullopt}}},
                      TxCase{"InnerRollbackKeepsOuterWrites",
                             [](PreferenceStore& s) {
                                 Tx outer(s);
                                 s.setInt("diamond", 90);
                                 {
                                     Tx inner(s);
                                     s.setInt("skin_3", 1);
                                     s.setInt("diamond", 0);
                                 }
                                 // The inner rollback goes back to the point where inner began,
                                 // not to the start of outer, so diamond returns from 0 to 90 and
                                 // not to 100.
                                 EXPECT_EQ(s.getInt("diamond"), 90);
                                 EXPECT_TRUE(outer.commit());
                             },
                             {{"diamond", 90}, {"skin_3", std::nullopt}}},
                      TxCase{"ThreeLevelsMiddleRollsBack",
                             [](PreferenceStore& s) {
                                 Tx a(s);
                                 s.setInt("a", 1);
                                 {
                                     // b ends without a commit and takes c with it, although c
                                     // committed. d opens afterwards directly under a, so it is
                                     // kept when a commits.
                                     Tx b(s);
                                     s.setInt("b", 1);
                                     {
                                         Tx c(s);
                                         s.setInt("c", 1);
                                         EXPECT_TRUE(c.commit());
                                     }
                                 }
                                 {
                                     Tx d(s);
                                     s.setInt("d", 1);
                                     EXPECT_TRUE(d.commit());
                                 }
                                 EXPECT_TRUE(a.commit());
                             },
                             {{"a", 1}, {"b", std::nullopt}, {"c", std::nullopt}, {"d", 1}}},
                      TxCase{"DeletesRollBackToo",
                             [](PreferenceStore& s) {
                                 Tx tx(s);
                                 s.deleteKey("diamond");
                                 s.deleteAll();
                                 // Inside the transaction the key is gone; the rollback at the end
                                 // of the function brings back diamond = 100.
                                 EXPECT_FALSE(s.hasKey("diamond"));
                             },
                             {{"diamond", 100}}},
                      TxCase{"SecondCommitIsRefusedAndLaterWritesStandAlone",
                             [](PreferenceStore& s) {
                                 Tx tx(s);
                                 s.setInt("diamond", 90);
                                 EXPECT_TRUE(tx.commit());
                                 // The first commit ended the transaction, so the second is
                                 // refused. tx is still in scope, yet the next write stands on its
                                 // own and its destructor does not undo it.
                                 EXPECT_FALSE(tx.commit());
                                 EXPECT_TRUE(s.setInt("skin_3", 1));
                             },
                             {{"diamond", 90}, {"skin_3", 1}}},
                      TxCase{"SequentialTransactions",
                             [](PreferenceStore& s) {
                                 {
                                     // The block ends first before second begins; without it,
                                     // second would be nested inside an uncommitted transaction
                                     // and its 80 would be lost.
                                     Tx first(s);
                                     s.setInt("diamond", 90);
                                 }
                                 Tx second(s);
                                 s.setInt("diamond", 80);
                                 EXPECT_TRUE(second.commit());
                             },
                             {{"diamond", 80}}}),
    [](const auto& instance) { return std::string(instance.param.name); });

// --- Another process holding the file ---------------------------------------

// A raw connection, as a second game instance would hold the file.
class OtherConnection {
public:
    explicit OtherConnection(const std::filesystem::path& file) {
        sqlite3_open(file.c_str(), &db_);
        // With no waiting time, a statement that meets a lock returns SQLITE_BUSY at once, which
        // is the result the tests compare against.
        sqlite3_busy_timeout(db_, 0);
    }
    ~OtherConnection() { sqlite3_close(db_); }
    // The destructor closes db_, so a copy would close the same connection twice.
    OtherConnection(const OtherConnection&) = delete;
    OtherConnection& operator=(const OtherConnection&) = delete;
    int exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }

private:
    sqlite3* db_ = nullptr;
};

// The store holds its file alone while open: another program's connection gets
// neither reads nor writes, and a second game instance fails to open, clearly,
// rather than write beside the first.
TEST_F(PreferenceStoreTest, ASecondInstanceOnTheSameFileIsRefusedAndTheFirstKeepsItsData) {
    // The fixture opens lazily, so this write also creates the table and takes hold of the file
    // before the competitor arrives.
    ASSERT_TRUE(store().setInt("diamond", 100));
    {
        OtherConnection other(file());
        EXPECT_EQ(other.exec("SELECT count(*) FROM prefs"), SQLITE_BUSY);
        EXPECT_EQ(other.exec("INSERT INTO prefs VALUES ('diamond', 1, 5)"), SQLITE_BUSY);
    }
    const pid_t pid = ::fork();
    // The child reports through its exit status, since assertion failures recorded there would not
    // reach the parent: 0 for refused with a clear message, 1 for opened, 2 for refused without
    // one. It leaves by _exit so that no destructors run; a normal return would run the fixture's
    // cleanup on the directory the parent still uses.
    if (pid == 0) {
        LogCapture childLog;
        const bool opened = PreferenceStore::open(file()) != nullptr;
        const auto errors = childLog.at(LogLevel::Error);
        const bool clear = !errors.empty() && errors.back().find(
                                                  "another instance of the game is using "
                                                  "this data folder") != std::string::npos;
        ::_exit(opened ? 1 : clear ? 0 : 2);
    }
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // A child that crashed has no exit status to read, so this is checked before WEXITSTATUS.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the second instance opened the file; 2: it did not say why not";
    EXPECT_FALSE(PreferenceStore::open(file()));  // in this process too
    EXPECT_TRUE(filesStartingWith(dir_.path(), "prefs.db.corrupt-").empty());

    // The refused attempts must leave the first store able to write, and its new value must reach
    // the disk.
    EXPECT_TRUE(store().setInt("diamond", 50));
    EXPECT_EQ(reopen().getInt("diamond"), 50);
    store_.reset();
    auto next = PreferenceStore::open(file());  // the next instance, once this one has quit
    ASSERT_TRUE(next);
    EXPECT_EQ(next->getInt("diamond"), 50);
}

// An int row beyond the 32-bit range (not something this store writes, but a
// file may hold one): getInt keeps to its default, getInt64 reads it whole.
TEST_F(PreferenceStoreTest, AnIntRowBeyondTheIntRangeReadsWholeAsInt64) {
    ASSERT_TRUE(store().setInt("diamond", 1));
    // Releases the file; while the store is open, the raw connection below would get SQLITE_BUSY.
    store_.reset();
    {
        OtherConnection other(file());
        // 1099511627776 is 2 to the power 40, whose low 32 bits are zero, so a truncating getInt
        // would answer 0 and not the default 7. The 'name' row holds digits as text, to show that
        // getInt64 does not convert it to 12.
        ASSERT_EQ(other.exec("UPDATE prefs SET value = 1099511627776 WHERE key = 'diamond';"
                             "INSERT INTO prefs VALUES ('debt', 1, -1099511627776), ('name', 3, '12')"),
                  SQLITE_OK);
    }
    EXPECT_EQ(store().getInt("diamond", 7), 7);
    EXPECT_EQ(store().getInt64("diamond", 7), 1099511627776);
    EXPECT_EQ(store().getInt64("debt"), -1099511627776);
    EXPECT_EQ(store().getInt64("name", 3), 3);  // a text row is no int
    EXPECT_EQ(store().getInt64("absent", 9), 9);
}

// --- The static facade ------------------------------------------------------

TEST(PreferencesFacade, ForwardsToTheOpenStoreAndRefusesWritesWithoutOne) {
    TempDir dir;
    LogCapture log;
    // The facade's state is static and outlives a single test, so this one starts by closing
    // whatever store may be open.
    engine::Preferences::close();
    EXPECT_FALSE(engine::Preferences::isOpen());
    EXPECT_EQ(engine::Preferences::getInt("KetCount", 2), 2);
    EXPECT_EQ(engine::Preferences::getString("SkinId", "1"), "1");
    int failures = 0;
    // Set while no store is open. The same listener stays in place through the opens and closes
    // below, so the final count covers the whole test.
    engine::Preferences::setWriteFailureListener([&failures] { ++failures; });
    EXPECT_FALSE(engine::Preferences::setInt("KetCount", 3));
    EXPECT_FALSE(engine::Preferences::hasKey("KetCount"));
    // One error for the refused setInt; the reads without a store, before and after it, answer
    // their defaults and log none.
    EXPECT_EQ(log.at(LogLevel::Error).size(), 1u);
    EXPECT_EQ(failures, 1);
    {
        engine::Preferences::Transaction tx;
        // With no store there is nothing to commit, so this is false. The listener is not told:
        // failures is still 1 at the end.
        EXPECT_FALSE(tx.commit());
    }

    // The test never creates "sub", so open has to make the missing directory itself.
    ASSERT_TRUE(engine::Preferences::open(dir.path() / "sub" / "prefs.db"));
    ASSERT_NE(engine::Preferences::store(), nullptr);
    EXPECT_TRUE(engine::Preferences::setInt("KetCount", 3));
    EXPECT_TRUE(engine::Preferences::setFloat("MusicVolume", 0.25f));
    EXPECT_TRUE(engine::Preferences::setString("LastSongPlay", "1003"));
    {
        // Left without a commit on purpose: the delete succeeds inside the transaction but is
        // rolled back, and LastSongPlay still reads "1003" after the reopen.
        engine::Preferences::Transaction tx;
        EXPECT_TRUE(engine::Preferences::deleteKey("LastSongPlay"));
    }
    {
        engine::Preferences::Transaction tx;
        EXPECT_TRUE(engine::Preferences::setInt("diamond", 10));
        EXPECT_TRUE(engine::Preferences::setInt("KetCount", 1));
        EXPECT_TRUE(tx.commit());
    }
    engine::Preferences::close();
    ASSERT_TRUE(engine::Preferences::open(dir.path() / "sub" / "prefs.db"));
    // 1 comes from the committed transaction and replaces the 3 written before it.
    EXPECT_EQ(engine::Preferences::getInt("KetCount"), 1);
    EXPECT_EQ(engine::Preferences::getInt64("diamond"), 10);
    EXPECT_EQ(engine::Preferences::getFloat("MusicVolume"), 0.25f);
    EXPECT_EQ(engine::Preferences::getString("LastSongPlay"), "1003");
    EXPECT_EQ(failures, 1);
    // The listener refers to the local failures, so it is removed before that variable goes out of
    // scope; the static facade would otherwise keep it.
    engine::Preferences::setWriteFailureListener(nullptr);
    EXPECT_TRUE(engine::Preferences::deleteAll());
    EXPECT_FALSE(engine::Preferences::hasKey("KetCount"));
    // Closes the static store while its directory still exists, as dir is a local that ends with
    // this test.
    engine::Preferences::close();
}

}  // namespace
