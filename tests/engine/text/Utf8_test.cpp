/*
 * Checks conversion between UTF-8 bytes and code points, and the string helpers built around it.
 * Decoding, length, validity and substring must agree on what one character is, including for
 * broken input, where each bad byte counts as one character. If they disagreed, an index taken
 * from decoded text would cut the bytes at the wrong place.
 */
#include "engine/text/Utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace engine::text;

// a, e-acute, a CJK character, an emoji: one to four bytes each.
const std::string kMixed = "a\xC3\xA9\xE9\x9F\xB3\xF0\x9F\x98\x80";

TEST(Utf8, DecodeEncodeRoundTrip) {
    const std::u32string cps = {U'a', 0xE9, 0x97F3, 0x1F600};
    EXPECT_EQ(utf8Decode(kMixed), cps);
    EXPECT_EQ(utf8Encode(cps), kMixed);
    // The length counts code points: these four take 1 + 2 + 3 + 4 = 10 bytes.
    EXPECT_EQ(utf8Length(kMixed), 4u);
    EXPECT_TRUE(utf8IsValid(kMixed));
    EXPECT_TRUE(utf8IsValid(""));
}

// Some literals are split after an escape because a hex escape would otherwise swallow the
// following A or b as further digits. The NUL row passes a length, since the string would end at
// the NUL without it.
TEST(Utf8, InvalidBytesDecodeAsOneReplacementEach) {
    const char32_t R = 0xFFFD;
    const struct {
        std::string text;
        std::u32string expected;
    } cases[] = {
        {"\x80", {R}},                       // lone continuation byte
        {"\xC0\xAF", {R, R}},                // overlong '/'
        {"\xED\xA0\x80", {R, R, R}},         // a surrogate
        {"\xF4\x90\x80\x80", {R, R, R, R}},  // above U+10FFFF
        {"\xE2\x82"
         "A",
         {R, R, U'A'}},  // cut short
        {"\xFF"
         "b\xC3\xA9",
         {R, U'b', 0xE9}},                       // never valid, then good text
        {std::string("\0x", 2), {U'\0', U'x'}},  // NUL is a character
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utf8Decode(c.text), c.expected);
        EXPECT_EQ(utf8Length(c.text), c.expected.size());
        // Valid means that decoding had nothing to replace. This works because no row contains a
        // properly encoded U+FFFD.
        EXPECT_EQ(utf8IsValid(c.text), c.expected.find(R) == std::u32string::npos);
    }
}

TEST(Utf8, EncodeReplacesCodePointsThatHaveNoEncoding) {
    EXPECT_EQ(utf8Encode(U"\U0010FFFF"), "\xF4\x8F\xBF\xBF");
    EXPECT_EQ(utf8Encode(std::u32string{0xD800, 0x110000}), "\xEF\xBF\xBD\xEF\xBF\xBD");
    std::string out = "x";
    // 0x7FF is the last code point that takes two bytes and 0x800 the first that takes three; the
    // "x" must survive, as the call appends.
    utf8Append(out, 0x7FF);
    utf8Append(out, 0x800);
    EXPECT_EQ(out, "x\xDF\xBF\xE0\xA0\x80");
}

// The arguments are a start and a count in code points. A count past the end is cut to what is
// left, and a start past the end gives an empty string.
TEST(Utf8, SubstringCountsCodePoints) {
    EXPECT_EQ(utf8Substring(kMixed, 1, 2), "\xC3\xA9\xE9\x9F\xB3");
    EXPECT_EQ(utf8Substring(kMixed, 3), "\xF0\x9F\x98\x80");
    EXPECT_EQ(utf8Substring(kMixed, 0, 0), "");
    EXPECT_EQ(utf8Substring(kMixed, 2, 100), "\xE9\x9F\xB3\xF0\x9F\x98\x80");
    EXPECT_EQ(utf8Substring(kMixed, 4), "");
    EXPECT_EQ(utf8Substring(kMixed, 99, 1), "");
    // A bad byte is one character, as in utf8Decode.
    EXPECT_EQ(utf8Substring("\xE2\x82"
                            "Ab",
                            2, 1),
              "A");
}

// Splitting gives one piece more than there are separators, so empty text gives one empty piece,
// not none.
TEST(Utf8, SplitKeepsEmptyPiecesAndTrimStripsAsciiSpace) {
    EXPECT_EQ(split("a||b|", '|'), (std::vector<std::string>{"a", "", "b", ""}));
    EXPECT_EQ(split("", ','), (std::vector<std::string>{""}));
    EXPECT_EQ(split("1_2_3", '_'), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(trim("  x y \t\r\n"), "x y");
    EXPECT_EQ(trim(" \t "), "");
    EXPECT_EQ(trim("\xC2\xA0x"), "\xC2\xA0x");  // a no-break space is not ASCII whitespace
}

}  // namespace
