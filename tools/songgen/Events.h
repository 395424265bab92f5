#pragma once

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "game/chart/Score.h"

namespace songgen {

// The landmarks of a composed song the chart generator works from: sections,
// drum hits and lead notes, all in seconds from sample 0 of the audio.
nlohmann::json eventsJson(const Score& score, int difficulty);
// Reads an events document back into a score (notes: drums and lead only). False when malformed.
bool scoreFromEvents(const nlohmann::json& doc, Score& score, int& difficulty, std::string& error);

}  // namespace songgen
