#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/TableField.h"
#include "game/data/TableGrid.h"

namespace arcroll {

// Reads the game's tab-separated tables into typed rows or string grids.
// Row tables: line 1 names the columns, every later line is a row. Lines are
// cut at line feeds and carriage returns; empty lines do not count. Every
// failure is logged and answers nothing.
class TableParser {
public:
    // Message of a table with fewer than three lines (the table name or text follows).
    static constexpr std::string_view kLineCountError =
        "表格文件行数错误，【1】属性名称【2】变量名称【3-...】值：";
    // Message of a table that failed to parse (the table name or text follows).
    static constexpr std::string_view kParseFailed = "表格文件行数错误：";
    // Message of a table whose text is missing (the table name follows).
    static constexpr std::string_view kMissingTable = "无法加载表格文件：";
    // Message of an empty text value.
    static constexpr std::string_view kEmptyValue = "数据为空";

    // The rows of the table "Tables/" + name, or nothing.
    template <typename Row>
    static std::optional<std::vector<Row>> Parse(std::string_view name);
    // The rows of a table text whose first line is a description, or nothing.
    template <typename Row>
    static std::optional<std::vector<Row>> ParseValue(std::string_view text);
    // The grid of the table "Tables/" + name, or nothing.
    static std::optional<TableGrid> ParseTable(std::string_view name);
    // The line's cells, cut at tabs, empty cells kept.
    static std::vector<std::string> ParseLine(std::string_view line);

    // The non-empty lines of `text`.
    static std::vector<std::string_view> SplitLines(std::string_view text);
    // Header to bound fields: the k-th non-empty name binds cell k.
    template <typename Row>
    static std::map<int, const TableField<Row>*> GetPropertyInfos(std::string_view memberLine);
    // Reads line `idx` (0-based) into `row`; false (logged) when a cell does not convert.
    template <typename Row>
    static bool ParseObject(const std::vector<std::string_view>& lines, std::size_t idx,
                            const std::map<int, const TableField<Row>*>& propertyInfos, Row& row);

private:
    template <typename Row>
    static std::optional<std::vector<Row>> parseRows(const std::vector<std::string_view>& lines,
                                                     std::size_t headerIndex, std::string_view subject);
    static std::optional<std::string> loadText(std::string_view name);
    static void logConversionFailure(std::size_t line, int column, std::string_view field,
                                     std::string_view typeName, std::string_view cell);
    static void logError(std::string_view message);
};

// Cuts `line` at tabs into views, empty cells kept (the parser's hot path).
void SplitCells(std::string_view line, std::vector<std::string_view>& cells);

template <typename Row>
std::map<int, const TableField<Row>*> TableParser::GetPropertyInfos(std::string_view memberLine) {
    std::map<int, const TableField<Row>*> bound;
    std::vector<std::string_view> names;
    SplitCells(memberLine, names);
    const auto& fields = Row::Fields();
    int column = 0;
    for (const auto name : names) {
        if (name.empty()) {
            continue;
        }
        for (const auto& field : fields) {
            if (field.name == name) {
                bound[column] = &field;
                break;
            }
        }
        ++column;
    }
    return bound;
}

template <typename Row>
bool TableParser::ParseObject(const std::vector<std::string_view>& lines, std::size_t idx,
                              const std::map<int, const TableField<Row>*>& propertyInfos, Row& row) {
    thread_local std::vector<std::string_view> cells;
    SplitCells(lines[idx], cells);
    for (const auto& [column, field] : propertyInfos) {
        if (static_cast<std::size_t>(column) >= cells.size() || cells[column].empty()) {
            continue;
        }
        if (!field->fromCell(row, cells[column])) {
            logConversionFailure(idx + 1, column + 1, field->name, field->typeName, cells[column]);
            return false;
        }
    }
    return true;
}

template <typename Row>
std::optional<std::vector<Row>> TableParser::parseRows(const std::vector<std::string_view>& lines,
                                                       std::size_t headerIndex, std::string_view subject) {
    const auto propertyInfos = GetPropertyInfos<Row>(lines[headerIndex]);
    std::vector<Row> rows;
    rows.reserve(lines.size() - headerIndex - 1);
    for (std::size_t i = headerIndex + 1; i < lines.size(); ++i) {
        Row row{};
        if (!ParseObject(lines, i, propertyInfos, row)) {
            logError(std::string(kParseFailed) + std::string(subject));
            return std::nullopt;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

template <typename Row>
std::optional<std::vector<Row>> TableParser::Parse(std::string_view name) {
    const auto text = loadText(name);
    if (!text) {
        return std::nullopt;
    }
    const auto lines = SplitLines(*text);
    if (lines.size() < 3) {
        logError(std::string(kLineCountError) + std::string(name));
        return std::nullopt;
    }
    return parseRows<Row>(lines, 0, name);
}

template <typename Row>
std::optional<std::vector<Row>> TableParser::ParseValue(std::string_view text) {
    if (text.empty()) {
        logError(kEmptyValue);
        return std::nullopt;
    }
    const auto lines = SplitLines(text);
    if (lines.size() < 3) {
        logError(std::string(kLineCountError) + std::string(text));
        return std::nullopt;
    }
    return parseRows<Row>(lines, 1, text);
}

}  // namespace arcroll
