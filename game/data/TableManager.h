#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "game/core/GameLog.h"
#include "game/data/TableParser.h"

namespace arcroll {

// A table row: answers the integer key its table indexes it by.
class ITableItem {
public:
    virtual ~ITableItem() = default;
    // The row's key.
    virtual int Key() const = 0;
};

// What every row table offers without knowing its row type.
class ITableManager {
public:
    virtual ~ITableManager() = default;
    // The table's file name.
    virtual std::string_view TableName() const = 0;
    // Every row, in file order.
    virtual std::vector<const ITableItem*> TableData() const = 0;
};

// A row table held for the whole run by its process-wide instance: rows in
// file order and an index by key (key 0 is not indexed). `Table` names the
// concrete table, which calls Reload() from its constructor and may keep its
// own index in OnRowsLoaded(). Rows are shared with callers; a reload swaps in
// new rows and leaves rows callers still hold alive.
template <typename Row, typename Table>
class TableManager : public ITableManager {
public:
    using RowPtr = std::shared_ptr<const Row>;

    // The table, read on first use and never released.
    static Table* Instance() {
        static Table* const created = (ms_instance = new Table());
        return created;
    }

    // Does nothing; kept for tables that need a later set-up step.
    virtual void Init() {}

    std::vector<const ITableItem*> TableData() const override {
        std::vector<const ITableItem*> out;
        out.reserve(mItemArray.size());
        for (const auto& row : mItemArray) {
            out.push_back(row.get());
        }
        return out;
    }

    // Reads the table again from its own name.
    void Reload() { load(TableName(), "Table paser err: " + std::string(TableName()) + " is null."); }
    // Reads the rows from the table named `tableName`.
    void Reload(std::string_view tableName) {
        load(tableName, "Table paser err: SongData_" + std::string(tableName) + " is null.");
    }

    // The row with `key`, or null.
    RowPtr GetItem(int key) const {
        const auto it = mKeyItemMap.find(key);
        return it == mKeyItemMap.end() ? nullptr : mItemArray[it->second];
    }
    // Whether `key` is indexed.
    bool ContainsItem(int key) const { return mKeyItemMap.count(key) != 0; }
    // Every row in file order.
    const std::vector<RowPtr>& GetAllItem() const { return mItemArray; }
    // The number of rows.
    int GetAllCount() const { return static_cast<int>(mItemArray.size()); }

protected:
    TableManager() = default;

    // Called after every (re)load with the new rows in place.
    virtual void OnRowsLoaded() {}

    std::vector<RowPtr> mItemArray;
    std::unordered_map<int, std::size_t> mKeyItemMap;
    static inline Table* ms_instance = nullptr;

private:
    void load(std::string_view tableName, const std::string& nullMessage) {
        auto rows = TableParser::Parse<Row>(tableName);
        mItemArray.clear();
        mKeyItemMap.clear();
        if (!rows) {
            GameLog::Error(nullMessage);
        } else {
            mItemArray.reserve(rows->size());
            for (auto& row : *rows) {
                mItemArray.push_back(std::make_shared<const Row>(std::move(row)));
            }
        }
        for (std::size_t i = 0; i < mItemArray.size(); ++i) {
            const int key = mItemArray[i]->Key();
            if (key != 0) {
                mKeyItemMap[key] = i;
            }
        }
        OnRowsLoaded();
    }
};

}  // namespace arcroll
