/*
 * Cuts tab-separated text into lines, cells and string grids, and holds the plain helpers that the
 * row templates call. Text passes from loadText through SplitLines to SplitCells. Both splitters
 * return views into the caller's text, so that text must outlive the lines and cells. Missing
 * text, too few lines or an over-wide row is logged and ends in nullopt.
 */
#include "game/data/TableParser.h"

#include "game/core/GameLog.h"
#include "game/data/TableTextSource.h"

namespace arcroll {

// An empty line gives one empty cell, and a trailing tab gives a last empty one. `cells` keeps its
// capacity when cleared, so callers reuse one vector across lines.
void SplitCells(std::string_view line, std::vector<std::string_view>& cells) {
    cells.clear();
    std::size_t start = 0;
    while (true) {
        const auto tab = line.find('\t', start);
        if (tab == std::string_view::npos) {
            cells.push_back(line.substr(start));
            return;
        }
        cells.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
}

std::vector<std::string_view> TableParser::SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    // Runs one step past the last character so that a final line without a terminator is still
    // closed. For "a\r\nb" the empty piece between the two terminators fails `i > start` and is
    // dropped.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '\n' || text[i] == '\r') {
            if (i > start) {
                lines.push_back(text.substr(start, i - start));
            }
            start = i + 1;
        }
    }
    return lines;
}

std::vector<std::string> TableParser::ParseLine(std::string_view line) {
    std::vector<std::string_view> views;
    SplitCells(line, views);
    return {views.begin(), views.end()};
}

std::optional<std::string> TableParser::loadText(std::string_view name) {
    auto text = TableTextSource::GetTableText("Tables/" + std::string(name));
    if (!text) {
        logError(std::string(kMissingTable) + std::string(name));
    }
    return text;
}

// ParseObject passes 1-based numbers; `line` counts only non-empty lines, so it can be lower than
// the line number in the file.
void TableParser::logConversionFailure(std::size_t line, int column, std::string_view field,
                                       std::string_view typeName, std::string_view cell) {
    GameLog::Exception(engine::text::formatText("'{0}' is not a valid {1}", cell, typeName));
    GameLog::Error("ParseError: Row={0} Column={1} Name={2} Want={3} Get={4}", static_cast<long long>(line),
                   column, field, typeName, cell);
}

void TableParser::logError(std::string_view message) {
    GameLog::Error(message);
}

std::optional<TableGrid> TableParser::ParseTable(std::string_view name) {
    const auto text = loadText(name);
    if (!text) {
        return std::nullopt;
    }
    const auto lines = SplitLines(*text);
    if (lines.size() < 3) {
        logError(std::string(kLineCountError) + std::string(name));
        return std::nullopt;
    }
    std::vector<std::string_view> cells;
    SplitCells(lines[1], cells);
    // The second line sets the width, with one spare column. With 10 lines and 4 cells in
    // lines[1], the grid is 5 by 10: lines[1] to lines[9] fill rows 0 to 8, row 9 stays null, and
    // a line of 6 cells fails the whole table.
    TableGrid grid(static_cast<int>(cells.size()) + 1, static_cast<int>(lines.size()));
    for (std::size_t i = 1; i < lines.size(); ++i) {
        SplitCells(lines[i], cells);
        if (cells.size() > static_cast<std::size_t>(grid.columns())) {
            logError(std::string(kParseFailed) + std::string(name));
            return std::nullopt;
        }
        for (std::size_t c = 0; c < cells.size(); ++c) {
            grid.Set(static_cast<int>(c), static_cast<int>(i - 1), TableCell::UnescapeQuotes(cells[c]));
        }
    }
    return grid;
}

}  // namespace arcroll
