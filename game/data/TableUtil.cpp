/*
 * Splits '|' lists and converts them piece by piece, with one output entry for each piece, so
 * positions stay aligned when one does not parse: "3|x|5" gives 3, 0, 5.
 */
#include "game/data/TableUtil.h"

#include "engine/text/Numbers.h"
#include "engine/text/Utf8.h"

namespace arcroll {

std::vector<int> TableUtil::IntArray(std::string_view val) {
    std::vector<int> out;
    for (const auto& piece : engine::text::split(val, '|')) {
        out.push_back(engine::text::parseInt(piece).value_or(0));
    }
    return out;
}

std::vector<float> TableUtil::FloatArray(std::string_view val) {
    std::vector<float> out;
    for (const auto& piece : engine::text::split(val, '|')) {
        out.push_back(engine::text::parseFloat(piece).value_or(0.0f));
    }
    return out;
}

std::vector<std::string> TableUtil::StringArray(std::string_view val) {
    return engine::text::split(val, '|');
}

}  // namespace arcroll
