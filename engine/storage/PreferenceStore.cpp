// The preferences database: one table of (key, type, value) rows in a SQLite
// file kept in WAL mode with synchronous=FULL, so a write that returned true
// has been fsynced and survives the process being killed or the power failing.
// The file is locked exclusively while open, so the WAL index lives in memory
// and no shared-memory file is needed: a full disk still opens and reads.
//
// Sections: statements and errors · opening (damage detection, schema) ·
// reads · writes · transactions.
#include <sqlite3.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <utility>

#include "engine/platform/Log.h"
#include "engine/storage/DatabaseFiles.h"
#include "engine/storage/KeyText.h"
#include "engine/storage/Preferences.h"

namespace engine {
namespace {

// Long enough to ride out a store on the same file that is just closing, short
// enough that a second game instance holding the file shows up as a logged
// failure to open, not a hang.
constexpr int kBusyTimeoutMs = 1000;
constexpr int kSchemaVersion = 1;
// "ARCP" in the file header marks the file as ours for anyone inspecting it.
constexpr int kApplicationId = 0x41524350;

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " type INTEGER NOT NULL CHECK (type IN (1, 2, 3)),"
    " value"
    ") WITHOUT ROWID";

// Resets a cached statement when a call is done with it, so no read snapshot
// or half-run write outlives the call.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* s) : s_(s) {}
    ~StatementUse() {
        sqlite3_reset(s_);
        sqlite3_clear_bindings(s_);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

private:
    sqlite3_stmt* s_;
};

bool isDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

bool isBusy(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

enum class OpenResult { Ok, Damaged, Failed };

struct Attempt {
    OpenResult result = OpenResult::Failed;
    std::string reason;
};

}  // namespace

struct PreferenceStore::Impl {
    enum Stmt {
        Get,
        Has,
        Upsert,
        Delete,
        DeleteAll,
        Begin,
        Commit,
        Rollback,
        Savepoint,
        Release,
        RollbackTo,
        Count
    };

    sqlite3* db = nullptr;
    std::filesystem::path file;
    sqlite3_stmt* stmts[Count] = {};
    int depth = 0;         // open Transaction scopes
    bool spoiled = false;  // a write or scope step failed inside the current transaction
    std::function<void()> onWriteFailure;

    // One try at opening `file` as a sound store; `out` is set on success.
    static Attempt openFile(const std::filesystem::path& file, std::unique_ptr<Impl>& out);

    ~Impl() {
        for (auto* s : stmts) {
            sqlite3_finalize(s);
        }
        // Closing the last connection checkpoints the WAL into the main file;
        // an open transaction is rolled back.
        sqlite3_close_v2(db);
    }

    std::string errorText() const {
        return std::string(sqlite3_errmsg(db)) + " (code " + std::to_string(sqlite3_extended_errcode(db)) +
               ")";
    }

    void logError(std::string_view what) const {
        Log::error("Preferences: " + std::string(what) + " in \"" + file.string() +
                   "\" failed: " + errorText());
    }

    // Runs a statement that returns no rows; the result code.
    int run(Stmt which) {
        StatementUse use(stmts[which]);
        const int rc = sqlite3_step(stmts[which]);
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    }

    bool bindKey(sqlite3_stmt* s, std::string_view key) {
        return sqlite3_bind_text64(s, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8) == SQLITE_OK;
    }

    void tellWriteFailure() const {
        if (onWriteFailure) {
            onWriteFailure();
        }
    }

    // Notes a failed write: inside a transaction it spoils the whole of it.
    void writeFailed() {
        if (depth > 0) {
            spoiled = true;
        }
        tellWriteFailure();
    }

    // Writes are refused inside a spoiled transaction: SQLite may already have
    // rolled it back, and running them on their own would split a purchase.
    bool mayWrite(std::string_view what, std::string_view key) {
        if (depth > 0 && spoiled) {
            Log::error("Preferences: " + std::string(what) + " " + storage::quotedKey(key) + " in \"" +
                       file.string() + "\" refused: the transaction already failed and will be rolled back");
            return false;
        }
        return true;
    }

    template <typename BindValue>
    bool upsert(std::string_view what, std::string_view key, Type type, BindValue bindValue) {
        if (!mayWrite(what, key)) {
            return false;
        }
        sqlite3_stmt* s = stmts[Upsert];
        StatementUse use(s);
        if (!bindKey(s, key) || sqlite3_bind_int(s, 2, static_cast<int>(type)) != SQLITE_OK ||
            bindValue(s) != SQLITE_OK || sqlite3_step(s) != SQLITE_DONE) {
            logError(std::string(what) + " " + storage::quotedKey(key));
            writeFailed();
            return false;
        }
        return true;
    }

    // Finds `key`; true with the statement on its row when it holds a value of `type`.
    bool findTyped(std::string_view key, Type type) {
        sqlite3_stmt* s = stmts[Get];
        if (!bindKey(s, key)) {
            logError("reading " + storage::quotedKey(key));
            return false;
        }
        const int rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) {
            return sqlite3_column_int(s, 0) == static_cast<int>(type);
        }
        if (rc != SQLITE_DONE) {
            logError("reading " + storage::quotedKey(key));
        }
        return false;
    }

    void rollbackAll() {
        if (!sqlite3_get_autocommit(db) && run(Rollback) != SQLITE_OK) {
            logError("rolling back");
        }
    }

    void beginScope() {
        ++depth;
        if (depth == 1) {
            spoiled = false;
            // IMMEDIATE takes the write lock now, so a second instance holding the
            // file fails here rather than halfway through the writes.
            if (run(Begin) != SQLITE_OK) {
                logError("starting a transaction");
                spoiled = true;
                tellWriteFailure();
            }
        } else if (!spoiled && run(Savepoint) != SQLITE_OK) {
            logError("starting a nested transaction");
            spoiled = true;
            tellWriteFailure();
        }
    }

    bool endScope(bool commit) {
        --depth;
        if (depth > 0) {
            if (spoiled) {
                return false;
            }
            if (commit) {
                if (run(Release) == SQLITE_OK) {
                    return true;
                }
                logError("closing a nested transaction");
            } else if (run(RollbackTo) == SQLITE_OK && run(Release) == SQLITE_OK) {
                return false;
            } else {
                logError("rolling back a nested transaction");
            }
            spoiled = true;
            tellWriteFailure();
            return false;
        }
        if (commit && !spoiled) {
            if (run(Commit) == SQLITE_OK) {
                return true;
            }
            logError("committing a transaction");
            tellWriteFailure();
        } else if (commit) {
            Log::error("Preferences: a transaction in \"" + file.string() +
                       "\" was rolled back because one of its steps failed");
        }
        rollbackAll();
        spoiled = false;
        return false;
    }
};

// ---------------------------------------------------------------------------
// Opening
// ---------------------------------------------------------------------------
namespace {

Attempt fail(sqlite3* db, int rc, std::string_view step) {
    Attempt a;
    a.result = isDamage(rc) ? OpenResult::Damaged : OpenResult::Failed;
    a.reason = std::string(step) + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)) + " (code " +
               std::to_string(rc) + ")";
    if (isBusy(rc)) {
        a.reason += "; another instance of the game is using this data folder";
    }
    return a;
}

// Runs `sql` and hands each first-column text to `onRow`; a result code.
template <typename OnRow>
int query(sqlite3* db, const char* sql, OnRow onRow) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    if (rc != SQLITE_OK) {
        return rc;
    }
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        const auto* text = sqlite3_column_text(s, 0);
        onRow(text ? reinterpret_cast<const char*>(text) : "");
    }
    sqlite3_finalize(s);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// The first line of PRAGMA quick_check, or the failing result code.
int quickCheck(sqlite3* db, std::string& firstLine) {
    firstLine.clear();
    return query(db, "PRAGMA quick_check", [&](const char* line) {
        if (firstLine.empty()) {
            firstLine = line;
        }
    });
}

// Makes a new file a store: WAL mode, the table and the version marks, in one
// transaction. Only a file without our version mark gets here, so opening an
// existing store writes nothing (it must work on a full disk too).
int createSchema(sqlite3* db) {
    const std::string sql = std::string("BEGIN IMMEDIATE; ") + kSchema +
                            "; PRAGMA user_version = " + std::to_string(kSchemaVersion) +
                            "; PRAGMA application_id = " + std::to_string(kApplicationId) + "; COMMIT;";
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK && !sqlite3_get_autocommit(db)) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    return rc;
}

}  // namespace

Attempt PreferenceStore::Impl::openFile(const std::filesystem::path& file, std::unique_ptr<Impl>& out) {
    auto impl = std::make_unique<Impl>();
    impl->file = file;
    int rc = sqlite3_open_v2(file.c_str(), &impl->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        return fail(impl->db, rc, "open");
    }
    sqlite3_extended_result_codes(impl->db, 1);
    sqlite3_busy_timeout(impl->db, kBusyTimeoutMs);
    sqlite3* db = impl->db;
    // Until the file is known to be sound, closing must not fold its log into
    // it or delete the log: a damaged set is kept aside exactly as found.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    // Before the first read: the connection then keeps its lock on the file and
    // its WAL index in memory. Without the shared-memory file a full disk cannot
    // stop the store from opening, and a second game instance on the same data
    // folder is refused at once instead of writing beside this one.
    if ((rc = sqlite3_exec(db, "PRAGMA locking_mode = EXCLUSIVE", nullptr, nullptr, nullptr)) != SQLITE_OK) {
        return fail(db, rc, "locking mode");
    }
    if ((rc = sqlite3_exec(db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr)) != SQLITE_OK) {
        return fail(db, rc, "synchronous");
    }
    std::string check;
    if ((rc = quickCheck(db, check)) != SQLITE_OK) {
        return fail(db, rc, "integrity check");
    }
    if (check != "ok") {
        return {OpenResult::Damaged, "integrity check: " + check};
    }
    int version = 0;
    if ((rc = query(db, "PRAGMA user_version", [&](const char* v) { version = std::atoi(v); })) !=
        SQLITE_OK) {
        return fail(db, rc, "schema version");
    }
    // A new file switches to WAL before its first transaction; an existing one
    // has its table checked first, so a file that is no store stays untouched.
    const auto useWal = [&]() -> Attempt {
        std::string mode;
        if ((rc = query(db, "PRAGMA journal_mode = WAL", [&](const char* m) { mode = m; })) != SQLITE_OK) {
            return fail(db, rc, "journal mode");
        }
        if (mode != "wal") {
            return {OpenResult::Failed,
                    "journal mode: the file system does not allow WAL (got \"" + mode + "\")"};
        }
        return {OpenResult::Ok, {}};
    };
    if (version == 0) {
        if (Attempt a = useWal(); a.result != OpenResult::Ok) {
            return a;
        }
        if ((rc = createSchema(db)) != SQLITE_OK) {
            return fail(db, rc, "creating the table");
        }
    }

    static constexpr const char* kStatements[Count] = {
        "SELECT type, value FROM prefs WHERE key = ?1",
        "SELECT 1 FROM prefs WHERE key = ?1",
        ("INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3)"
         " ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value"),
        "DELETE FROM prefs WHERE key = ?1",
        "DELETE FROM prefs",
        "BEGIN IMMEDIATE",
        "COMMIT",
        "ROLLBACK",
        "SAVEPOINT nested",
        "RELEASE nested",
        "ROLLBACK TO nested",
    };
    for (int i = 0; i < Count; ++i) {
        rc = sqlite3_prepare_v3(db, kStatements[i], -1, SQLITE_PREPARE_PERSISTENT, &impl->stmts[i], nullptr);
        if (rc != SQLITE_OK) {
            // A sound SQLite file whose prefs table has another shape is no
            // store of ours: keep it aside rather than guess at its rows.
            Attempt a = fail(db, rc, "preparing statements");
            if ((rc & 0xff) == SQLITE_ERROR) {
                a.result = OpenResult::Damaged;
            }
            return a;
        }
    }
    if (version != 0) {
        if (Attempt a = useWal(); a.result != OpenResult::Ok) {
            return a;
        }
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    out = std::move(impl);
    return {OpenResult::Ok, {}};
}

std::unique_ptr<PreferenceStore> PreferenceStore::open(const std::filesystem::path& dbFile) {
    std::error_code ec;
    const std::filesystem::path file = std::filesystem::absolute(dbFile, ec);
    if (ec) {
        Log::error("Preferences: cannot resolve \"" + dbFile.string() + "\": " + ec.message());
        return nullptr;
    }
    const std::filesystem::path dir = file.parent_path();
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        Log::error("Preferences: cannot create the folder \"" + dir.string() + "\": " + ec.message());
        return nullptr;
    }

    for (int attempt = 0; attempt < 2; ++attempt) {
        const bool existed = std::filesystem::exists(file, ec);
        std::unique_ptr<Impl> impl;
        const Attempt a = Impl::openFile(file, impl);
        if (a.result == OpenResult::Ok) {
            if (!existed) {
                // The new file's directory entry must survive a power cut too.
                storage::syncDirectory(dir);
            }
            return std::unique_ptr<PreferenceStore>(new PreferenceStore(std::move(impl)));
        }
        impl.reset();  // openFile's handle is closed when its Impl dies; nothing holds the file now
        if (a.result == OpenResult::Failed || attempt > 0) {
            Log::error("Preferences: cannot open \"" + file.string() + "\": " + a.reason);
            return nullptr;
        }
        std::string error;
        const auto aside = storage::moveDatabaseAside(file, error);
        if (!aside) {
            Log::error("Preferences: \"" + file.string() + "\" is damaged (" + a.reason +
                       ") and cannot be moved aside: " + error);
            return nullptr;
        }
        Log::warning("Preferences: \"" + file.string() + "\" is damaged (" + a.reason + "); moved it to \"" +
                     aside->string() + "\" and started a fresh store");
    }
    return nullptr;
}

PreferenceStore::PreferenceStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

PreferenceStore::~PreferenceStore() {
    if (impl_->depth > 0) {
        Log::warning("Preferences: \"" + impl_->file.string() +
                     "\" closed inside a transaction; rolled back");
    }
}

const std::filesystem::path& PreferenceStore::path() const {
    return impl_->file;
}

void PreferenceStore::setWriteFailureListener(std::function<void()> listener) {
    impl_->onWriteFailure = std::move(listener);
}

bool PreferenceStore::checkIntegrity() {
    std::string line;
    const int rc = quickCheck(impl_->db, line);
    if (rc != SQLITE_OK) {
        impl_->logError("integrity check");
        return false;
    }
    if (line != "ok") {
        Log::error("Preferences: integrity check of \"" + impl_->file.string() + "\" failed: " + line);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Reads
// ---------------------------------------------------------------------------

int PreferenceStore::getInt(std::string_view key, int defaultValue) {
    const std::int64_t v = getInt64(key, std::int64_t{INT_MAX} + 1);
    return (v < INT_MIN || v > INT_MAX) ? defaultValue : static_cast<int>(v);
}

std::int64_t PreferenceStore::getInt64(std::string_view key, std::int64_t defaultValue) {
    sqlite3_stmt* s = impl_->stmts[Impl::Get];
    StatementUse use(s);
    if (!impl_->findTyped(key, Type::Int) || sqlite3_column_type(s, 1) != SQLITE_INTEGER) {
        return defaultValue;
    }
    return sqlite3_column_int64(s, 1);
}

float PreferenceStore::getFloat(std::string_view key, float defaultValue) {
    sqlite3_stmt* s = impl_->stmts[Impl::Get];
    StatementUse use(s);
    if (!impl_->findTyped(key, Type::Float)) {
        return defaultValue;
    }
    switch (sqlite3_column_type(s, 1)) {
        case SQLITE_FLOAT:
            return static_cast<float>(sqlite3_column_double(s, 1));
        case SQLITE_NULL:
            // SQLite keeps a NaN as NULL; this row was written as a float.
            return std::numeric_limits<float>::quiet_NaN();
        default:
            return defaultValue;
    }
}

std::string PreferenceStore::getString(std::string_view key, std::string_view defaultValue) {
    sqlite3_stmt* s = impl_->stmts[Impl::Get];
    StatementUse use(s);
    if (!impl_->findTyped(key, Type::String) || sqlite3_column_type(s, 1) != SQLITE_TEXT) {
        return std::string(defaultValue);
    }
    const auto* text = static_cast<const char*>(sqlite3_column_blob(s, 1));
    return std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(s, 1)));
}

bool PreferenceStore::hasKey(std::string_view key) {
    sqlite3_stmt* s = impl_->stmts[Impl::Has];
    StatementUse use(s);
    if (!impl_->bindKey(s, key)) {
        impl_->logError("looking up " + storage::quotedKey(key));
        return false;
    }
    const int rc = sqlite3_step(s);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        impl_->logError("looking up " + storage::quotedKey(key));
    }
    return rc == SQLITE_ROW;
}

// ---------------------------------------------------------------------------
// Writes
// ---------------------------------------------------------------------------

bool PreferenceStore::setInt(std::string_view key, int value) {
    return impl_->upsert("writing", key, Type::Int,
                         [value](sqlite3_stmt* s) { return sqlite3_bind_int(s, 3, value); });
}

bool PreferenceStore::setFloat(std::string_view key, float value) {
    return impl_->upsert("writing", key, Type::Float, [value](sqlite3_stmt* s) {
        return sqlite3_bind_double(s, 3, static_cast<double>(value));
    });
}

bool PreferenceStore::setString(std::string_view key, std::string_view value) {
    return impl_->upsert("writing", key, Type::String, [value](sqlite3_stmt* s) {
        // A non-null pointer even for "" so the value is an empty text, not NULL.
        return sqlite3_bind_text64(s, 3, value.empty() ? "" : value.data(), value.size(), SQLITE_STATIC,
                                   SQLITE_UTF8);
    });
}

bool PreferenceStore::deleteKey(std::string_view key) {
    if (!impl_->mayWrite("deleting", key)) {
        return false;
    }
    sqlite3_stmt* s = impl_->stmts[Impl::Delete];
    StatementUse use(s);
    if (!impl_->bindKey(s, key) || sqlite3_step(s) != SQLITE_DONE) {
        impl_->logError("deleting " + storage::quotedKey(key));
        impl_->writeFailed();
        return false;
    }
    return true;
}

bool PreferenceStore::deleteAll() {
    if (!impl_->mayWrite("deleting", "every key")) {
        return false;
    }
    if (impl_->run(Impl::DeleteAll) != SQLITE_OK) {
        impl_->logError("deleting every key");
        impl_->writeFailed();
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Transactions
// ---------------------------------------------------------------------------

PreferenceStore::Transaction::Transaction(PreferenceStore& store) : store_(&store) {
    store_->impl_->beginScope();
}

PreferenceStore::Transaction::Transaction(PreferenceStore* store) : store_(store) {
    if (store_) {
        store_->impl_->beginScope();
    }
}

PreferenceStore::Transaction::~Transaction() {
    if (store_ && !done_) {
        store_->impl_->endScope(false);
    }
}

bool PreferenceStore::Transaction::commit() {
    if (done_) {
        return false;
    }
    done_ = true;
    if (!store_) {
        Log::error("Preferences: cannot commit: no store is open");
        return false;
    }
    return store_->impl_->endScope(true);
}

}  // namespace engine
