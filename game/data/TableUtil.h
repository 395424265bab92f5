#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace arcroll {

// List-valued table cells, '|' separated.
class TableUtil {
public:
    // The pieces as integers; a piece that does not parse gives 0.
    static std::vector<int> IntArray(std::string_view val);
    // The pieces as decimal numbers; a piece that does not parse gives 0.
    static std::vector<float> FloatArray(std::string_view val);
    // The pieces as written.
    static std::vector<std::string> StringArray(std::string_view val);
};

}  // namespace arcroll
