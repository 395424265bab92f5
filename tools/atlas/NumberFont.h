#pragma once

#include <filesystem>
#include <string>

namespace arcroll::atlas {

// Paints the HUD's number font "hudnum" (digits and the signs of the score, the combo's "x" and "+N")
// from Noto Sans Bold: white letters with a dark outline, so the HUD can tint them. Writes
// "<atlasDir>/hudnum.png" with its atlas description "hudnum.json" (one sprite per character, named by
// its code) and the bitmap font descriptor "<fontDir>/hudnum.xml".
bool writeNumberFont(const std::filesystem::path& atlasDir, const std::filesystem::path& fontDir,
                     std::string& error);

}  // namespace arcroll::atlas
