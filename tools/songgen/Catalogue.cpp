/*
 * Looks up one song in the JSON catalogue by its id and copies its fields into the facts that the
 * composer works from.
 */
#include "Catalogue.h"

#include <fstream>

#include <nlohmann/json.hpp>

namespace songgen {

bool readCatalogueEntry(const std::filesystem::path& catalogue, int id, SongFacts& facts,
                        std::string& error) {
    std::ifstream in(catalogue);
    if (!in) {
        error = "cannot open " + catalogue.string();
        return false;
    }
    try {
        nlohmann::json doc = nlohmann::json::parse(in);
        for (const auto& s : doc.at("songs")) {
            if (s.at("id").get<int>() != id)
                continue;
            // Fields are filled one by one and a missing one throws, so facts may be half written
            // when this returns false. Only mp3_start is optional; its 0 means no preview wish to
            // compose.
            facts.id = id;
            facts.bpm = s.at("bpm").get<double>();
            facts.seconds = s.at("seconds").get<double>();
            facts.difficulty = s.at("difficulty").get<int>();
            facts.key = s.at("key").get<std::string>();
            facts.previewStart = s.value("mp3_start", 0.0);
            return true;
        }
        error = "song " + std::to_string(id) + " is not in the catalogue";
    } catch (const std::exception& e) {
        error = e.what();
    }
    return false;
}

}  // namespace songgen
