#pragma once

#include <optional>
#include <string>
#include <vector>

namespace arcroll {

// A grid table: strings indexed [column, row]; cells no line reached are null.
class TableGrid {
public:
    TableGrid(int columns, int rows)
        : columns_(columns), rows_(rows), cells_(static_cast<std::size_t>(columns) * rows) {}

    int columns() const { return columns_; }
    int rows() const { return rows_; }
    // The cell, or null when no line set it (or the index is outside the grid).
    const std::string* Get(int column, int row) const {
        if (column < 0 || row < 0 || column >= columns_ || row >= rows_) {
            return nullptr;
        }
        const auto& cell = cells_[index(column, row)];
        return cell ? &*cell : nullptr;
    }
    // Sets one cell inside the grid.
    void Set(int column, int row, std::string value) { cells_[index(column, row)] = std::move(value); }

private:
    std::size_t index(int column, int row) const { return static_cast<std::size_t>(row) * columns_ + column; }

    int columns_;
    int rows_;
    std::vector<std::optional<std::string>> cells_;
};

}  // namespace arcroll
