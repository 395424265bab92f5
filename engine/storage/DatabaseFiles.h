#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace engine::storage {

// File-level care for a SQLite database: the main file travels with its
// "-wal", "-shm" and "-journal" companions, and renames are made durable.

// Renames `dbFile` and its companions to "<dbFile>.corrupt-<UTC time>" (plus
// the same suffixes, so the set still opens together for a later rescue).
// Returns the new main file name, or nothing with `error` set. The database
// must be closed by every connection of this process.
std::optional<std::filesystem::path> moveDatabaseAside(const std::filesystem::path& dbFile,
                                                       std::string& error);

// Flushes the folder's entries to disk so a rename or a newly created file
// survives a power cut. False when the folder cannot be opened or synced.
bool syncDirectory(const std::filesystem::path& dir);

}  // namespace engine::storage
