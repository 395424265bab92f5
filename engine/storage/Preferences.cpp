/*
 * Keeps one preference store current for the whole process and passes reads and writes on to it.
 * With no store open, reads give the caller's default, while writes and deletes go through
 * `refused`, which logs, tells the failure listener and returns false. The listener is held apart
 * from the store, so it outlives a close and is handed to the next store opened.
 */
#include "engine/storage/Preferences.h"

#include "engine/platform/Log.h"
#include "engine/storage/KeyText.h"
#include "engine/storage/Paths.h"

namespace engine {
namespace {

// The function-local static is built on first use, so a call made during another file's static
// initialization still finds a valid, empty pointer.
std::unique_ptr<PreferenceStore>& current() {
    static std::unique_ptr<PreferenceStore> store;
    return store;
}

std::function<void()>& writeFailureListener() {
    static std::function<void()> listener;
    return listener;
}

bool refused(std::string_view what, std::string_view key) {
    Log::error("Preferences: " + std::string(what) + " " + storage::quotedKey(key) +
               " refused: no store is open");
    // An empty listener tests false and is skipped; calling an empty std::function would throw.
    if (const auto& listener = writeFailureListener()) {
        listener();
    }
    return false;
}

}  // namespace

bool Preferences::open(const std::filesystem::path& dbFile) {
    // The old store must go first: it holds its file exclusively, so reopening the same path would
    // fail while it lives.
    current().reset();
    current() = PreferenceStore::open(dbFile);
    if (current()) {
        current()->setWriteFailureListener(writeFailureListener());
    }
    return current() != nullptr;
}

std::filesystem::path Preferences::defaultFile() {
    return Paths::persistentDataPath() / "prefs.db";
}

void Preferences::close() {
    current().reset();
}

bool Preferences::isOpen() {
    return current() != nullptr;
}

PreferenceStore* Preferences::store() {
    return current().get();
}

int Preferences::getInt(std::string_view key, int defaultValue) {
    return current() ? current()->getInt(key, defaultValue) : defaultValue;
}

std::int64_t Preferences::getInt64(std::string_view key, std::int64_t defaultValue) {
    return current() ? current()->getInt64(key, defaultValue) : defaultValue;
}

float Preferences::getFloat(std::string_view key, float defaultValue) {
    return current() ? current()->getFloat(key, defaultValue) : defaultValue;
}

std::string Preferences::getString(std::string_view key, std::string_view defaultValue) {
    return current() ? current()->getString(key, defaultValue) : std::string(defaultValue);
}

bool Preferences::setInt(std::string_view key, int value) {
    return current() ? current()->setInt(key, value) : refused("writing", key);
}

bool Preferences::setFloat(std::string_view key, float value) {
    return current() ? current()->setFloat(key, value) : refused("writing", key);
}

bool Preferences::setString(std::string_view key, std::string_view value) {
    return current() ? current()->setString(key, value) : refused("writing", key);
}

bool Preferences::hasKey(std::string_view key) {
    return current() && current()->hasKey(key);
}

bool Preferences::deleteKey(std::string_view key) {
    return current() ? current()->deleteKey(key) : refused("deleting", key);
}

bool Preferences::deleteAll() {
    return current() ? current()->deleteAll() : refused("deleting", "every key");
}

void Preferences::setWriteFailureListener(std::function<void()> listener) {
    writeFailureListener() = std::move(listener);
    if (current()) {
        current()->setWriteFailureListener(writeFailureListener());
    }
}

// The store pointer is taken once, here; a later `open` does not move this scope to the new store.
Preferences::Transaction::Transaction() : tx_(Preferences::store()) {}

bool Preferences::Transaction::commit() {
    return tx_.commit();
}

}  // namespace engine
