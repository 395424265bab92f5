/*
 * Pins down how table text becomes rows or a grid, using small texts held in memory. Parse takes a
 * table name and binds cells to the fields of a row type, ParseValue does the same for text passed
 * in directly below a description line, and ParseTable keeps the cells as a grid of strings. When
 * a read fails the result is empty and the reason goes to the log, so the failure tests check
 * both. The exact wording of the messages is part of what is tested.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "DataTestSupport.h"
#include "game/data/ShopType.h"
#include "game/data/TableParser.h"

namespace arcroll {
namespace {

using test::LogCapture;
using test::MemoryTables;

// A row with a field of every kind a table can bind.
struct ProbeRow {
    // The defaults of number, small, ratio and text differ from zero and from empty, so a field
    // that was left alone can be told from one set to zero.
    int number = -1;
    std::uint8_t small = 7;
    float ratio = 0.5f;
    double precise = 0;
    std::string text = "default";
    ShopType shop = ShopType::Scene;

    // Pairs column names with members. The list is built on the first call and the same one is
    // returned by reference after that.
    static const std::vector<TableField<ProbeRow>>& Fields() {
        static const std::vector<TableField<ProbeRow>> fields = {
            BindField("number", &ProbeRow::number), BindField("small", &ProbeRow::small),
            BindField("ratio", &ProbeRow::ratio),   BindField("precise", &ProbeRow::precise),
            BindField("text", &ProbeRow::text),     BindField("shop", &ProbeRow::shop),
        };
        return fields;
    }
};

// Shared start of the message for too few lines. Parse and ParseTable put the table name after it,
// ParseValue the whole text.
const std::string kLineCount = "[ERROR]--表格文件行数错误，【1】属性名称【2】变量名称【3-...】值：";

class TableParserTest : public ::testing::Test {
protected:
    MemoryTables tables;
    LogCapture log;
};

// The names are number, text and unknown once the empty header cell is dropped, so they take cells
// 1, 2 and 3. "third" falls to unknown, which no field has, and is ignored; the second row lacks
// that cell and still parses.
TEST_F(TableParserTest, HeaderBindsTheKthNonEmptyNameToCellK) {
    // "text" follows an empty header cell yet binds the second cell, not the third.
    tables.set("probe", "number\t\ttext\tunknown\n1\tfirst\tthird\n2\tsecond\n");
    const auto rows = TableParser::Parse<ProbeRow>("probe");
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 2u);
    EXPECT_EQ((*rows)[0].number, 1);
    EXPECT_EQ((*rows)[0].text, "first");
    EXPECT_EQ((*rows)[1].text, "second");
    EXPECT_EQ((*rows)[0].ratio, 0.5f) << "a field no column names keeps its default";
}

TEST_F(TableParserTest, CountsOnlyNonEmptyLinesCutAtLineFeedsAndCarriageReturns) {
    // Two non-empty lines remain, "number" and "5", which is one short of the three a table needs:
    // a header and two rows.
    tables.set("two", "\n\nnumber\r\n\r\n5\r\n\n");
    EXPECT_FALSE(TableParser::Parse<ProbeRow>("two"));
    EXPECT_TRUE(log.has(kLineCount + "two"));

    // Carriage returns and line feeds both end a line, and the empty pieces between them drop out,
    // leaving "number", "5" and "6".
    tables.set("three", "number\r5\r\r\n6");
    const auto rows = TableParser::Parse<ProbeRow>("three");
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 2u);
    EXPECT_EQ((*rows)[1].number, 6);
}

TEST_F(TableParserTest, MissingTextIsLoggedAndAnswersNothing) {
    EXPECT_FALSE(TableParser::Parse<ProbeRow>("absent"));
    EXPECT_TRUE(log.has("[ERROR]--无法加载表格文件：absent"));
    EXPECT_FALSE(TableParser::ParseTable("absent"));
}

// Rows and columns count from 1 with the header as row 1, so "seven" sits at row 2, column 2. The
// good row after it is not returned either.
TEST_F(TableParserTest, SecondLineIsARowAndABadCellAbortsTheWholeTable) {
    tables.set("bad", "text\tnumber\nfine\tseven\nok\t8\n");
    EXPECT_FALSE(TableParser::Parse<ProbeRow>("bad"));
    const auto lines = log.lines();
    // Guards the index below: with fewer than two lines the unsigned subtraction would wrap
    // around.
    ASSERT_GE(lines.size(), 2u);
    // The message about the cell comes first and the one about the table follows it.
    EXPECT_EQ(lines[lines.size() - 2],
              "[ERROR]--ParseError: Row=2 Column=2 Name=number Want=Int32 Get=seven");
    EXPECT_EQ(lines.back(), "[ERROR]--表格文件行数错误：bad");
}

// One cell text put into one column of ProbeRow, and whether it should convert. want stays empty
// for cells that do.
struct CellCase {
    const char* column;
    const char* cell;
    bool converts;
    const char* want;  // type name in the error message
};

// gtest finds this overload by the argument type and uses it to print the case when a test fails.
void PrintTo(const CellCase& c, std::ostream* os) {
    *os << c.column << " <- '" << c.cell << "'";
}

class CellConversionTest : public TableParserTest, public ::testing::WithParamInterface<CellCase> {};

TEST_P(CellConversionTest, ConvertsOrNamesTheWantedType) {
    const auto& c = GetParam();
    tables.set("cells", std::string(c.column) + "\n" + c.cell + "\n" + c.cell + "\n");
    const auto rows = TableParser::Parse<ProbeRow>("cells");
    EXPECT_EQ(rows.has_value(), c.converts) << c.column << " <- '" << c.cell << "'";
    if (!c.converts) {
        EXPECT_TRUE(log.has(std::string("[ERROR]--ParseError: Row=2 Column=1 Name=") + c.column +
                            " Want=" + c.want + " Get=" + c.cell));
    }
}

// Whole-number columns take "7.0" and "1,234" but no real fraction and nothing outside the range
// of the type: 99999999999 is above 2147483647, and a byte ends at 255. An enum cell may hold the
// name, with matching case, or the number.
INSTANTIATE_TEST_SUITE_P(
    Cells, CellConversionTest,
    ::testing::Values(CellCase{"number", "7", true, ""}, CellCase{"number", " -3 ", true, ""},
                      CellCase{"number", "7.0", true, ""}, CellCase{"number", "1,234", true, ""},
                      CellCase{"number", "7.2", false, "Int32"}, CellCase{"number", "3.5", false, "Int32"},
                      CellCase{"number", "99999999999", false, "Int32"}, CellCase{"small", "255", true, ""},
                      CellCase{"small", "256", false, "Byte"}, CellCase{"small", "-1", false, "Byte"},
                      CellCase{"ratio", "1,234.5", true, ""}, CellCase{"ratio", "abc", false, "Single"},
                      CellCase{"precise", "0.1", true, ""}, CellCase{"precise", "1;5", false, "Double"},
                      CellCase{"shop", "Ball", true, ""}, CellCase{"shop", "2", true, ""},
                      CellCase{"shop", "ball", false, "ShopType"}));

TEST_F(TableParserTest, ConvertedValues) {
    // The second row is four empty cells and a 2, so shop is the one field it sets.
    tables.set("values", "number\tsmall\tratio\tprecise\tshop\n7.0\t200\t1,234.5\t-0.25\tBall\n\t\t\t\t2\n");
    const auto rows = TableParser::Parse<ProbeRow>("values");
    ASSERT_TRUE(rows);
    EXPECT_EQ((*rows)[0].number, 7);
    EXPECT_EQ((*rows)[0].small, 200);
    EXPECT_FLOAT_EQ((*rows)[0].ratio, 1234.5f);
    EXPECT_DOUBLE_EQ((*rows)[0].precise, -0.25);
    EXPECT_EQ((*rows)[0].shop, ShopType::Ball);
    // Empty cells leave the defaults.
    EXPECT_EQ((*rows)[1].number, -1);
    EXPECT_EQ((*rows)[1].small, 7);
    EXPECT_EQ((*rows)[1].shop, ShopType::Ball);
}

// The results fit collapsing first and stripping second: two quotes alone become one, which has no
// partner left to strip. A single leading quote stays for the same reason.
TEST_F(TableParserTest, StringCellsCollapseDoubledQuotesAndDropOuterQuotes) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"\"a\"\"b\"", "a\"b"}, {"\"\"", "\""}, {"\"x\"", "x"},
        {"plain", "plain"},     {"\"a", "\"a"}, {"say \"\"hi\"\"", "say \"hi\""},
    };
    std::string text = "text\n";
    for (const auto& [cell, expected] : cases)
        text += cell + "\n";
    tables.set("strings", text);
    const auto rows = TableParser::Parse<ProbeRow>("strings");
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ((*rows)[i].text, cases[i].second) << "cell " << cases[i].first;
    }
}

TEST_F(TableParserTest, ParseValueSkipsTheDescriptionLine) {
    const auto rows = TableParser::ParseValue<ProbeRow>("countries of the store\nnumber\ttext\n1\ta\n2\tb\n");
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 2u);
    EXPECT_EQ((*rows)[1].text, "b");

    // An empty text has its own message and does not reach the line count.
    EXPECT_FALSE(TableParser::ParseValue<ProbeRow>(""));
    EXPECT_TRUE(log.has("[ERROR]--数据为空"));

    const std::string shortText = "description\nnumber\n";
    // With the description line, two lines are still one too few.
    EXPECT_FALSE(TableParser::ParseValue<ProbeRow>(shortText));
    EXPECT_TRUE(log.has(kLineCount + shortText));

    const std::string badText = "description\nnumber\nx\n";
    EXPECT_FALSE(TableParser::ParseValue<ProbeRow>(badText));
    // The row number counts the description line too: description 1, header 2, so the first value
    // row is 3.
    EXPECT_TRUE(log.has("[ERROR]--ParseError: Row=3 Column=1 Name=number Want=Int32 Get=x"));
    EXPECT_TRUE(log.has("[ERROR]--表格文件行数错误：" + badText));
}

TEST_F(TableParserTest, GridIsIndexedByColumnThenRowWithAnEmptyLastRow) {
    tables.set("Languages", "skipped line\nkey\tEnglish\tGerman\nhello\tHello\t\"\"Hallo\"\"\n\nbye\tBye\n");
    const auto grid = TableParser::ParseTable("Languages");
    ASSERT_TRUE(grid);
    // Row 0 of the grid is the second line of the text, as the first is skipped. The four
    // non-empty lines thus fill rows 0 to 2 and leave row 3 empty.
    EXPECT_EQ(grid->columns(), 4);  // three cells on line 2, plus one
    EXPECT_EQ(grid->rows(), 4);     // four non-empty lines
    // A missing cell reads as "(null)", which no expected text is.
    const auto cell = [&](int column, int row) {
        const std::string* text = grid->Get(column, row);
        return text ? *text : std::string("(null)");
    };
    EXPECT_EQ(cell(1, 0), "English");
    // Unlike the string fields of a parsed row, grid cells keep a surrounding pair of quotes.
    EXPECT_EQ(cell(2, 1), "\"Hallo\"") << "doubled quotes collapse, outer quotes stay";
    EXPECT_EQ(cell(0, 2), "bye");
    EXPECT_EQ(grid->Get(2, 2), nullptr) << "a short line leaves its remaining cells null";
    for (int c = 0; c < grid->columns(); ++c) {
        EXPECT_EQ(grid->Get(c, 3), nullptr);
    }
}

TEST_F(TableParserTest, GridLineLongerThanTheGridFails) {
    // The header has two cells, so the grid is three columns wide. The row with three cells still
    // fits into the spare column; the one with four does not, and the whole grid fails.
    tables.set("wide", "skipped\na\tb\n1\t2\t3\n1\t2\t3\t4\n");
    EXPECT_FALSE(TableParser::ParseTable("wide"));
    EXPECT_TRUE(log.has("[ERROR]--表格文件行数错误：wide"));

    tables.set("short", "skipped\na\tb\n");
    EXPECT_FALSE(TableParser::ParseTable("short"));
    EXPECT_TRUE(log.has(kLineCount + "short"));
}

// Three tabs make four cells, the last one empty, and an empty line is one empty cell rather than
// none. Dropping them would shift later cells to the wrong column.
TEST(TableParserLine, KeepsEmptyCells) {
    EXPECT_EQ(TableParser::ParseLine("a\t\tb\t"), (std::vector<std::string>{"a", "", "b", ""}));
    EXPECT_EQ(TableParser::ParseLine(""), (std::vector<std::string>{""}));
}

}  // namespace
}  // namespace arcroll
