/*
 * Tests the step from code points to positioned glyphs. FontLibrary finds faces by family and
 * style and builds chains of them; Shaper cuts a range of text into runs that each use one face,
 * going beyond the primary face for letters it lacks. Glyphs and runs come out in visual order,
 * and each glyph's cluster leads back to its code point. The last test adds font files to a
 * separate library and checks that they take precedence.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/text/FontLibrary.h"
#include "engine/text/Shaper.h"
#include "engine/text/Utf8.h"

using namespace engine::text;

namespace {

class ShapingTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, so chain_ is set before any of them reads it.
    static void SetUpTestSuite() {
        chain_ = FontLibrary::shared().chain("Noto Sans");
        ASSERT_FALSE(chain_.empty()) << "no fonts found: run scripts/setup.sh";
    }
    // Adds up the advances of all runs, so text that falls back to a second face is measured in
    // full.
    float width(const std::string& utf8, float size = 32.0f, bool rtl = false) {
        const std::u32string t = utf8Decode(utf8);
        float w = 0;
        for (const auto& r : shaper_.shape(t, 0, t.size(), rtl, chain_, size)) {
            w += r.advance;
        }
        return w;
    }
    static FontChain chain_;
    Shaper shaper_{FontLibrary::shared()};
};
FontChain ShapingTest::chain_;

// An unknown family still gives a usable chain, so callers need not handle a missing font name.
TEST_F(ShapingTest, ChainStartsWithTheNamedFamilyAndFallsBackToDefaults) {
    FontLibrary& fonts = FontLibrary::shared();
    EXPECT_EQ(fonts.familyName(chain_.primary()), "Noto Sans");
    const FontChain unknown = fonts.chain("No Such Family At All");
    ASSERT_FALSE(unknown.empty());
    EXPECT_EQ(fonts.find("Noto Sans"), fonts.find("Noto Sans")) << "faces are opened once";
    EXPECT_NE(fonts.find("Noto Sans", FontStyle::Bold), fonts.find("Noto Sans"));
}

TEST_F(ShapingTest, LatinAndCyrillicShapeWithRealGlyphsInThePrimaryFace) {
    for (const char* text : {"Hello, world", "\u041f\u0440\u0438\u0432\u0435\u0442, \u043c\u0438\u0440"}) {
        const std::u32string t = utf8Decode(text);
        const auto runs = shaper_.shape(t, 0, t.size(), false, chain_, 32.0f);
        ASSERT_EQ(runs.size(), 1u) << text;
        EXPECT_EQ(runs[0].face, chain_.primary()) << text;
        ASSERT_EQ(runs[0].glyphs.size(), t.size()) << text;
        for (std::size_t i = 0; i < t.size(); ++i) {
            // Glyph index 0 is the font's "missing" glyph, so a nonzero index shows that the face
            // really has the letter.
            EXPECT_NE(runs[0].glyphs[i].index, 0u) << text << " letter " << i << " is missing";
            EXPECT_EQ(runs[0].glyphs[i].cluster, i);
        }
    }
}

TEST_F(ShapingTest, AdvancesAreSaneAndKerned) {
    EXPECT_GT(width("W"), width("i"));
    // Advances must scale with the size. Rounding them to whole pixels could break this, as the
    // errors at 32 and 64 would differ.
    EXPECT_NEAR(width("Hello", 64.0f), 2.0f * width("Hello", 32.0f), 0.01f);
    EXPECT_NEAR(width("ab"), width("a") + width("b"), 0.01f) << "no kerning pair: widths add up";
    // "AV" and "To" are kerned pairs: the pair is narrower than its letters side by side.
    EXPECT_LT(width("AV"), width("A") + width("V") - 0.5f);
    EXPECT_LT(width("\u0413\u0414"), width("\u0413") + width("\u0414") + 0.01f);
    const float em = width("\u2014");  // an em dash is about one em wide
    EXPECT_GT(em, 20.0f);
    EXPECT_LT(em, 40.0f);
}

TEST_F(ShapingTest, LettersMissingFromTheChainFallBackPerRun) {
    FontLibrary& fonts = FontLibrary::shared();
    const std::u32string t = utf8Decode("ab \u05e9\u05dc\u05d5\u05dd");
    // The Latin part and the Hebrew part are shaped as pieces of their own, each with a face that has it.
    const auto latin = shaper_.shape(t, 0, 3, false, chain_, 32.0f);
    const auto hebrew = shaper_.shape(t, 3, t.size(), true, chain_, 32.0f);
    ASSERT_EQ(latin.size(), 1u);
    ASSERT_EQ(hebrew.size(), 1u);
    EXPECT_EQ(latin[0].face, chain_.primary());
    // If the primary face had Hebrew letters, the fallback would never be used and the checks
    // below would prove nothing.
    EXPECT_FALSE(fonts.hasGlyph(chain_.primary(), U'\u05e9'))
        << "the test needs a primary face without Hebrew";
    EXPECT_NE(hebrew[0].face, chain_.primary());
    EXPECT_TRUE(fonts.hasGlyph(hebrew[0].face, U'\u05e9'));
    for (const auto& g : hebrew[0].glyphs) {
        EXPECT_NE(g.index, 0u);
    }
    // Right to left: the glyphs come out in visual order, last letter first.
    EXPECT_EQ(hebrew[0].glyphs.front().cluster, t.size() - 1);
    EXPECT_EQ(hebrew[0].glyphs.back().cluster, 3u);
}

// The caller's direction holds for the whole range, even for the Latin letter. Splitting by face
// must therefore also reverse the pieces, or the two would swap places on screen.
TEST_F(ShapingTest, OneRunWithTwoFacesSplitsAndKeepsVisualOrder) {
    // Latin letter, then Hebrew letters forced into one right-to-left run: two pieces, reversed.
    const std::u32string t = utf8Decode("a\u05d0\u05d1");
    const auto runs = shaper_.shape(t, 0, t.size(), true, chain_, 32.0f);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].start, 1u) << "the Hebrew piece is the leftmost in a right-to-left run";
    EXPECT_EQ(runs[1].start, 0u);
    EXPECT_NE(runs[0].face, runs[1].face);
}

TEST_F(ShapingTest, ArabicFallsBackAndJoins) {
    FontLibrary& fonts = FontLibrary::shared();
    const std::u32string t = utf8Decode("\u0628\u0628\u0628");
    const auto runs = shaper_.shape(t, 0, t.size(), true, chain_, 32.0f);
    ASSERT_EQ(runs.size(), 1u);
    // The face is not compared with a fixed name, since which fallback is found depends on the
    // installed fonts; it only has to contain the letter.
    EXPECT_TRUE(fonts.hasGlyph(runs[0].face, U'\u0628'));
    ASSERT_EQ(runs[0].glyphs.size(), 3u);
    // Initial, medial and final forms are different glyphs of the same letter.
    EXPECT_NE(runs[0].glyphs[0].index, runs[0].glyphs[1].index);
    EXPECT_NE(runs[0].glyphs[1].index, runs[0].glyphs[2].index);
}

TEST_F(ShapingTest, EmptyAndOutOfRangeGiveNothing) {
    const std::u32string t = utf8Decode("abc");
    EXPECT_TRUE(shaper_.shape(t, 2, 2, false, chain_, 32.0f).empty());
    // The start lies past the three letters, so the range must be treated as empty and not read
    // beyond the text.
    EXPECT_TRUE(shaper_.shape(t, 5, 9, false, chain_, 32.0f).empty());
}

TEST(ShippedFontTest, AnswersItsFamilyAndComesFirstInTheFallbackSearch) {
    namespace fs = std::filesystem;
    FontLibrary fonts;  // a library of its own: the shared one stays as the other tests expect it
    const FaceId system = fonts.find("DejaVu Sans");
    ASSERT_NE(system, kNoFace);
    // The process id keeps test processes running at the same time out of each other's directory.
    const fs::path dir = fs::temp_directory_path() / ("arcroll_fonts_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // The copy has the same family name and the same letters as the installed font, so only the
    // order of precedence can decide between them.
    fs::copy_file(fonts.filePath(system), dir / "Shipped.ttf", fs::copy_options::overwrite_existing);
    // The temporary stream closes at the end of this statement, so the bytes are on file before
    // the library opens it.
    std::ofstream(dir / "Broken.ttf") << "not a font";
    const FaceId before = fonts.fallbackFor(U'\u05e9');  // an answer the cache keeps until a font is added

    const FaceId shipped = fonts.addFontFile((dir / "Shipped.ttf").string());
    EXPECT_EQ(fonts.addFontFile((dir / "Broken.ttf").string()), kNoFace);
    EXPECT_EQ(fonts.addFontFile((dir / "Missing.ttf").string()), kNoFace);
    // Removed before the fatal check, so a failure leaves nothing behind. The lookups below must
    // then work without the file on disk.
    fs::remove_all(dir);
    ASSERT_NE(shipped, kNoFace);
    // The same font data under another path is a face of its own.
    EXPECT_NE(shipped, system);
    EXPECT_NE(before, shipped);
    EXPECT_EQ(fonts.find("DejaVu Sans"), shipped);
    EXPECT_EQ(fonts.find("dejavu sans"), shipped) << "family names match whatever their case";
    EXPECT_NE(fonts.find("DejaVu Sans", FontStyle::Bold), shipped) << "a bold text still gets a bold face";
    // The same question was answered with another face before the file was added, so this shows
    // that the remembered answer was dropped.
    EXPECT_EQ(fonts.fallbackFor(U'\u05e9'), shipped);
    // The primary face of this chain lacks the Hebrew letter, so the search goes on to the
    // fallbacks, where the added font comes first.
    EXPECT_EQ(fonts.faceFor(U'\u05e9', fonts.chain("Noto Sans")), shipped);
    EXPECT_EQ(fonts.faceFor(U'a', fonts.chain("Noto Sans")), fonts.find("Noto Sans"))
        << "letters the chain has stay with the chain";
}

}  // namespace
