#pragma once

#include <filesystem>
#include <string>

#include "Composer.h"

namespace songgen {

// Reads the entry `id` of the song catalogue into a spec; false (with a reason) when absent or malformed.
bool readCatalogueEntry(const std::filesystem::path& catalogue, int id, SongSpec& spec, std::string& error);

}  // namespace songgen
