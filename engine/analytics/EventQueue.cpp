// The analytics queue database: events(seq, service, uuid, body) plus a small
// meta table. WAL with synchronous=NORMAL: a committed frame survives the
// process being killed at any moment (the commit is in the WAL before the call
// returns); only a power cut may lose the last frames, which costs events, never
// the file. Every SQL text is a constant; values are bound parameters.
#include "engine/analytics/EventQueue.h"

#include <sqlite3.h>

#include "engine/platform/Log.h"
#include "engine/storage/DatabaseFiles.h"

namespace engine::analytics {
namespace {

// Long enough for the other connection's short write to end; the frame never
// waits for more than one small delete of acknowledged rows.
constexpr int kBusyTimeoutMs = 2000;
// "ARCA" marks the file as the game's analytics queue.
constexpr int kApplicationId = 0x41524341;

// Runs at every open, so each statement must be harmless on an existing file; the last one
// recounts the rows and so resets the counter to the truth. AUTOINCREMENT keeps SQLite from
// reusing the seq of a deleted row, so a late acknowledgement cannot delete a newer event. The
// index on (service, seq) lets oldest() read one service in order without sorting.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS events ("
    " seq INTEGER PRIMARY KEY AUTOINCREMENT,"
    " service TEXT NOT NULL,"
    // No index on uuid: ids are random, and an index over them would touch a page per event per frame.
    " uuid TEXT NOT NULL,"
    " body TEXT NOT NULL);"
    "CREATE INDEX IF NOT EXISTS events_by_service ON events(service, seq);"
    "CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) WITHOUT ROWID;"
    // The row count, kept in step by every write, so the bound costs no scan of a long queue.
    "CREATE TABLE IF NOT EXISTS counter (id INTEGER PRIMARY KEY CHECK (id = 1), n INTEGER NOT NULL);"
    "INSERT OR REPLACE INTO counter(id, n) VALUES (1, (SELECT count(*) FROM events));";

// Owns one prepared statement. When preparing fails the handle stays null, so callers test the
// object before stepping it; finalizing null does nothing.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &s_, nullptr); }
    ~Statement() { sqlite3_finalize(s_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    explicit operator bool() const { return s_ != nullptr; }
    sqlite3_stmt* get() const { return s_; }
    void text(int index, std::string_view value) {
        // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's buffer need not outlive the
        // call.
        sqlite3_bind_text64(s_, index, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    void integer(int index, std::int64_t value) { sqlite3_bind_int64(s_, index, value); }
    int step() { return sqlite3_step(s_); }
    // A statement that has been stepped must be reset before new values can be bound; the loops in
    // append() and remove() rely on this.
    void reset() {
        sqlite3_reset(s_);
        sqlite3_clear_bindings(s_);
    }

private:
    sqlite3_stmt* s_ = nullptr;
};

std::string columnText(sqlite3_stmt* s, int column) {
    // The text is fetched before its length, because sqlite3_column_bytes then reports the size of
    // that UTF-8 form. SQL NULL becomes an empty string.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(s, column)))
                : std::string();
}

}  // namespace

struct EventQueue::Impl {
    sqlite3* db = nullptr;
    std::filesystem::path file;

    // SQLite can hand out a handle even when opening fails; it is closed here as well, and closing
    // null does nothing.
    ~Impl() { sqlite3_close_v2(db); }

    // Describes the connection's most recent failure, so it has to be read before another call on
    // the connection replaces it.
    std::string errorText() const {
        return std::string(sqlite3_errmsg(db)) + " (code " + std::to_string(sqlite3_extended_errcode(db)) +
               ")";
    }
    void logError(std::string_view what) const {
        Log::error("Analytics queue: " + std::string(what) + " in \"" + file.string() +
                   "\" failed: " + errorText());
    }
    std::int64_t storedCount() {
        Statement s(db, "SELECT n FROM counter WHERE id = 1");
        return s && s.step() == SQLITE_ROW ? sqlite3_column_int64(s.get(), 0) : 0;
    }
    // Must run inside the same transaction as the insert or delete it accounts for, so that the
    // counter and the rows commit or roll back together.
    bool adjustCount(std::int64_t delta) {
        Statement s(db, "UPDATE counter SET n = n + ?1 WHERE id = 1");
        if (!s) {
            return false;
        }
        s.integer(1, delta);
        return s.step() == SQLITE_DONE;
    }
    bool exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

    std::string pragmaText(const char* sql) {
        Statement s(db, sql);
        return s && s.step() == SQLITE_ROW ? columnText(s.get(), 0) : std::string();
    }

    // One try at opening `path` as a sound queue.
    static std::unique_ptr<Impl> tryOpen(const std::filesystem::path& path, std::string& reason) {
        auto impl = std::make_unique<Impl>();
        impl->file = path;
        if (sqlite3_open_v2(path.c_str(), &impl->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
            SQLITE_OK) {
            reason = impl->db ? impl->errorText() : "out of memory";
            return nullptr;
        }
        // Set before the first statement, so the check and the schema below also wait for the
        // other connection's lock rather than failing at once.
        sqlite3_busy_timeout(impl->db, kBusyTimeoutMs);
        const std::string check = impl->pragmaText("PRAGMA quick_check");
        if (check != "ok") {
            reason = check.empty() ? impl->errorText() : "quick_check: " + check;
            return nullptr;
        }
        if (impl->pragmaText("PRAGMA journal_mode=WAL") != "wal" ||
            !impl->exec("PRAGMA synchronous=NORMAL") || !impl->exec(kSchema)) {
            reason = impl->errorText();
            return nullptr;
        }
        const std::string id = impl->pragmaText("PRAGMA application_id");
        if (id == "0") {
            impl->exec(("PRAGMA application_id=" + std::to_string(kApplicationId)).c_str());
        } else if (id != std::to_string(kApplicationId)) {
            reason = "the file belongs to another program (application_id " + id + ")";
            return nullptr;
        }
        return impl;
    }
};

EventQueue::EventQueue(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
EventQueue::~EventQueue() = default;

std::unique_ptr<EventQueue> EventQueue::open(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    // The error code is ignored here: if the folder is missing, opening the file fails and reports
    // it.
    std::filesystem::create_directories(file.parent_path(), ec);
    std::string reason;
    auto impl = Impl::tryOpen(file, reason);
    // The failed attempt has already closed its connection, so the file is no longer held open
    // when it is moved. If no file exists there is nothing to move, and the first reason is
    // reported.
    if (!impl && std::filesystem::exists(file, ec)) {
        // A damaged queue costs its events, never the start of the game.
        Log::error("Analytics queue: \"" + file.string() + "\" is unusable (" + reason +
                   "); moving it aside");
        std::string moveError;
        if (!storage::moveDatabaseAside(file, moveError)) {
            error = moveError;
            return nullptr;
        }
        impl = Impl::tryOpen(file, reason);
    }
    if (!impl) {
        error = "cannot open the analytics queue \"" + file.string() + "\": " + reason;
        return nullptr;
    }
    return std::unique_ptr<EventQueue>(new EventQueue(std::move(impl)));
}

bool EventQueue::append(const std::vector<NewRow>& rows, std::int64_t maxEvents, std::int64_t& dropped) {
    if (rows.empty()) {
        return true;
    }
    sqlite3* db = impl_->db;
    // IMMEDIATE takes the write lock at the start, so a wait for the other connection happens
    // here, before any row is written.
    if (!impl_->exec("BEGIN IMMEDIATE")) {
        impl_->logError("starting the frame's write");
        return false;
    }
    // Prepared once and reused for every row of the frame.
    Statement insert(db, "INSERT INTO events(service, uuid, body) VALUES (?1, ?2, ?3)");
    bool ok = static_cast<bool>(insert);
    std::int64_t added = 0;
    for (const auto& row : rows) {
        if (!ok) {
            break;
        }
        insert.text(1, row.service);
        insert.text(2, row.uuid);
        insert.text(3, row.body);
        ok = insert.step() == SQLITE_DONE;
        added += sqlite3_changes(db);
        insert.reset();
    }
    std::int64_t removed = 0;
    if (ok) {
        ok = impl_->adjustCount(added);
    }
    // A limit of zero or less means no bound. With a limit of 50000, 49990 rows stored and 30
    // added, the counter reads 50020 and the 20 oldest go, whichever service they belong to.
    if (ok && maxEvents > 0) {
        const std::int64_t excess = impl_->storedCount() - maxEvents;
        if (excess > 0) {
            Statement over(db,
                           "DELETE FROM events WHERE seq IN (SELECT seq FROM events ORDER BY seq LIMIT ?1)");
            over.integer(1, excess);
            ok = over && over.step() == SQLITE_DONE;
            removed = sqlite3_changes(db);
            ok = ok && impl_->adjustCount(-removed);
        }
    }
    // COMMIT is tried when every step worked; if it fails too, the transaction is rolled back. The
    // error is logged first, since ROLLBACK would replace it.
    if (!ok || !impl_->exec("COMMIT")) {
        impl_->logError("writing the frame's events");
        impl_->exec("ROLLBACK");
        return false;
    }
    // Changed after the commit, so a rolled-back trim is not reported as dropped events.
    dropped += removed;
    return true;
}

std::vector<EventQueue::Row> EventQueue::oldest(std::string_view service, int maxRows, std::size_t maxBytes) {
    std::vector<Row> rows;
    Statement s(impl_->db, "SELECT seq, uuid, body FROM events WHERE service = ?1 ORDER BY seq LIMIT ?2");
    if (!s) {
        impl_->logError("reading events");
        return rows;
    }
    s.text(1, service);
    s.integer(2, maxRows);
    std::size_t bytes = 0;
    int rc = SQLITE_ROW;
    while ((rc = s.step()) == SQLITE_ROW) {
        const auto size = static_cast<std::size_t>(sqlite3_column_bytes(s.get(), 2));
        // With a limit of 1048576 bytes, bodies of 600000 and 500000 bytes give one row, as
        // together they exceed it. The first row is taken whatever its size; otherwise one
        // oversized event would block its service for good.
        if (!rows.empty() && bytes + size > maxBytes) {
            break;
        }
        bytes += size;
        rows.push_back({sqlite3_column_int64(s.get(), 0), columnText(s.get(), 1), columnText(s.get(), 2)});
    }
    // SQLITE_ROW here means that the loop stopped at the byte limit, which is normal. After a real
    // error the rows read so far are still returned.
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        impl_->logError("reading events");
    }
    return rows;
}

// Zero can mean an empty list, a failed transaction or rows that were already gone. After a
// failure the rows are still queued, so they are sent again.
std::int64_t EventQueue::remove(const std::vector<std::int64_t>& seqs) {
    if (seqs.empty() || !impl_->exec("BEGIN IMMEDIATE")) {
        return 0;
    }
    Statement s(impl_->db, "DELETE FROM events WHERE seq = ?1");
    std::int64_t removed = 0;
    bool ok = static_cast<bool>(s);
    for (std::int64_t seq : seqs) {
        if (!ok) {
            break;
        }
        s.integer(1, seq);
        ok = s.step() == SQLITE_DONE;
        // A row that append() has trimmed in the meantime adds 0. Three numbers with one already
        // gone give 2, and the counter goes down by 2 as well.
        removed += sqlite3_changes(impl_->db);
        s.reset();
    }
    ok = ok && impl_->adjustCount(-removed);
    if (!ok || !impl_->exec("COMMIT")) {
        impl_->logError("removing acknowledged events");
        impl_->exec("ROLLBACK");
        return 0;
    }
    return removed;
}

// Reads the one counter row, so the cost does not grow with the queue.
std::int64_t EventQueue::count() {
    return impl_->storedCount();
}

std::int64_t EventQueue::count(std::string_view service) {
    // There is no counter per service, so this walks all of the service's rows and gets slower as
    // they pile up.
    Statement s(impl_->db, "SELECT count(*) FROM events WHERE service = ?1");
    if (!s) {
        return 0;
    }
    s.text(1, service);
    return s.step() == SQLITE_ROW ? sqlite3_column_int64(s.get(), 0) : 0;
}

std::string EventQueue::meta(std::string_view key) {
    Statement s(impl_->db, "SELECT value FROM meta WHERE key = ?1");
    if (!s) {
        return {};
    }
    s.text(1, key);
    // An unset key and a failed read both give an empty string, so callers cannot tell them apart.
    return s.step() == SQLITE_ROW ? columnText(s.get(), 0) : std::string();
}

bool EventQueue::setMeta(std::string_view key, std::string_view value) {
    // The key is the primary key, so an existing value is replaced. Outside a transaction the
    // statement commits by itself.
    Statement s(impl_->db, "INSERT OR REPLACE INTO meta(key, value) VALUES (?1, ?2)");
    if (!s) {
        return false;
    }
    s.text(1, key);
    s.text(2, value);
    return s.step() == SQLITE_DONE;
}

void EventQueue::setAutoCheckpoint(bool on) {
    // The number is a WAL size in pages, and 1000 is SQLite's own default; 0 turns the automatic
    // checkpoint off, and the WAL then grows until some connection checkpoints it.
    sqlite3_wal_autocheckpoint(impl_->db, on ? 1000 : 0);
}

void EventQueue::checkpoint() {
    // The result is not looked at: whatever a passive pass could not move stays in the WAL, still
    // readable, for a later call.
    sqlite3_wal_checkpoint_v2(impl_->db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

bool EventQueue::quickCheck() {
    return impl_->pragmaText("PRAGMA quick_check") == "ok";
}

const std::filesystem::path& EventQueue::file() const {
    return impl_->file;
}

}  // namespace engine::analytics
