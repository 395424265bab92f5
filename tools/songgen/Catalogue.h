#pragma once

#include <filesystem>
#include <string>

#include "Composer.h"

namespace songgen {

// Reads the entry `id` of the song catalogue into a facts; false (with a reason) when absent or malformed.
bool readCatalogueEntry(const std::filesystem::path& catalogue, int id, SongFacts& facts, std::string& error);

}  // namespace songgen
