#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class PreferenceStore;

// The key-value preferences of the player: typed int / float / string values
// by key, kept in one SQLite file in the data folder. Every write is durable
// when the call returns. A static facade over the store that `open` made
// current, so game code reads like the engine API it was designed against.
class Preferences {
public:
    class Transaction;

    // Opens (or creates) the store at `dbFile` and makes it current. Returns false when it cannot.
    // Any store that was current before is closed first, so after a failure none is open.
    static bool open(const std::filesystem::path& dbFile);
    // The store file in the data folder ("<persistent data path>/prefs.db").
    static std::filesystem::path defaultFile();
    // Closes the current store.
    static void close();
    // True while a store is open.
    static bool isOpen();
    // The current store, or null when none is open.
    static PreferenceStore* store();

    // Reads `key`; the default when absent, unreadable or stored as another type.
    static int getInt(std::string_view key, int defaultValue = 0);
    // An int row in full, also one beyond the 32-bit range (which getInt answers with the default).
    static std::int64_t getInt64(std::string_view key, std::int64_t defaultValue = 0);
    static float getFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string getString(std::string_view key, std::string_view defaultValue = "");
    // Writes `key`; true once the value is durable, false (logged) when the write failed.
    static bool setInt(std::string_view key, int value);
    static bool setFloat(std::string_view key, float value);
    static bool setString(std::string_view key, std::string_view value);
    // True when `key` holds a value of any type.
    static bool hasKey(std::string_view key);
    // Removes `key`; true when the removal is durable.
    static bool deleteKey(std::string_view key);
    // Removes every key; true when durable.
    static bool deleteAll();

    // Called after every write that failed (the disk is full, the file cannot be written), in this
    // store and every store opened later, and for writes refused because no store is open. Null: none.
    static void setWriteFailureListener(std::function<void()> listener);
};

// One preferences database. Not thread-safe: used from the main thread.
// Outside a Transaction every successful write has reached the disk (WAL,
// synchronous=FULL) before the call returns. A write refused by a full disk
// returns false and is logged; everything stored before stays readable. An open
// store holds its file for itself: no second store, in this process or another,
// can open the same file until it is closed.
class PreferenceStore {
public:
    enum class Type { Int = 1, Float = 2, String = 3 };

    // Opens `dbFile`; a damaged file is moved aside (logged) and a fresh one created.
    // Returns null only when no store can be made at that place at all, or when
    // another store holds the file (logged as such).
    static std::unique_ptr<PreferenceStore> open(const std::filesystem::path& dbFile);
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // Reads `key`; the default when absent, unreadable or stored as another type.
    int getInt(std::string_view key, int defaultValue = 0);
    // An int row in full, also one beyond the 32-bit range (which getInt answers with the default).
    std::int64_t getInt64(std::string_view key, std::int64_t defaultValue = 0);
    float getFloat(std::string_view key, float defaultValue = 0.0f);
    std::string getString(std::string_view key, std::string_view defaultValue = "");
    // Writes `key` (replacing a value of any type); true once durable, or once
    // staged when inside a Transaction. False (logged) when the write failed.
    bool setInt(std::string_view key, int value);
    bool setFloat(std::string_view key, float value);
    bool setString(std::string_view key, std::string_view value);
    // True when `key` holds a value of any type.
    bool hasKey(std::string_view key);
    // Removes `key` (an absent key is not an error); true when durable.
    bool deleteKey(std::string_view key);
    // Removes every key; true when durable.
    bool deleteAll();

    // Runs a quick integrity check; true when the database is sound.
    bool checkIntegrity();
    // The file this store keeps its values in.
    const std::filesystem::path& path() const;
    // Called after every write, delete or commit that failed (not for writes refused inside a transaction
    // that had already failed). Null: none.
    void setWriteFailureListener(std::function<void()> listener);

    // Makes every write until `commit` one transaction (for a purchase: the
    // debit and the grant together). Scopes nest; only the outermost commits.
    // A scope that ends without `commit` rolls its writes back: an inner scope
    // its own writes, the outermost all of them. A write that fails inside any
    // scope spoils the whole transaction: later writes in it are refused and
    // the outermost commit rolls everything back and returns false, so a debit
    // never lands without its grant. A scope must end before its store closes.
    class Transaction {
    public:
        explicit Transaction(PreferenceStore& store);
        // A scope over `store`, which may be null (no store open): then every
        // write is refused anyway and commit returns false.
        explicit Transaction(PreferenceStore* store);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        // Makes the writes durable; false (logged) when that failed and everything was rolled back.
        bool commit();

    private:
        PreferenceStore* store_;
        bool done_ = false;
    };

private:
    struct Impl;
    explicit PreferenceStore(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// A transaction over the store that is current when it begins (PreferenceStore::Transaction): the
// writes made through the facade until `commit` land together or not at all. With no store open every
// write is refused and commit returns false. It must end before the store is closed or replaced.
class Preferences::Transaction {
public:
    Transaction();
    // Makes the writes durable; false (logged) when that failed and everything was rolled back.
    bool commit();

private:
    PreferenceStore::Transaction tx_;
};

}  // namespace engine
