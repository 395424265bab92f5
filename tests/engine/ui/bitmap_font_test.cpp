/*
 * Checks how an XML font descriptor becomes glyph metrics, and how named bitmap fonts are shared
 * and asked whether they can show a text. Pixel boxes in the descriptor turn into texture
 * coordinates with v counted upwards and into pen boxes measured down from the top of the line.
 * Input that is no descriptor must give no font and a message.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/BitmapFont.h"

namespace engine::ui {
namespace {

TEST(BitmapFontDescriptor, GlyphsGetTheirTextureBoxAndPenBox) {
    const std::string xml = R"(<?xml version="1.0"?>
<font>
 <info face="Test" size="32"/>
 <common lineHeight="40" scaleW="256" scaleH="128"/>
 <chars count="2">
  <char id="48" x="10" y="20" width="30" height="40" xoffset="2" yoffset="5" xadvance="33"/>
  <char/>
  <char id="43" x="0" y="0" width="8" height="8" xoffset="0" yoffset="0" xadvance="9"/>
 </chars>
</font>)";
    std::string error;
    const auto font = parseBitmapFontDescriptor(xml, error);
    ASSERT_TRUE(font) << error;
    EXPECT_EQ(font->lineHeight, 40);
    EXPECT_EQ(font->size, 32);
    ASSERT_EQ(font->characters.size(), 2u) << "a child without attributes is skipped";
    const CharacterInfo& zero = font->characters[0];
    EXPECT_EQ(zero.index, U'0');
    // u is pixels over the texture width: 10 / 256 on the left and (10 + 30) / 256 on the right.
    EXPECT_FLOAT_EQ(zero.uvBottomLeft.x, 0.0390625f);
    EXPECT_FLOAT_EQ(zero.uvBottomRight.x, 0.15625f);
    // v is flipped: the bottom is 1 - (20 + 40) / 128 = 0.53125 and the top is 1 - 20 / 128 =
    // 0.84375.
    EXPECT_FLOAT_EQ(zero.uvBottomLeft.y, 0.53125f);
    EXPECT_FLOAT_EQ(zero.uvTopLeft.y, 0.84375f);
    EXPECT_EQ(zero.uvTopRight, glm::vec2(0.15625f, 0.84375f));
    EXPECT_EQ(zero.uvBottomRight, glm::vec2(0.15625f, 0.53125f));
    EXPECT_FLOAT_EQ(zero.minX, 2.0f);
    EXPECT_FLOAT_EQ(zero.maxX, 32.0f);
    // The pen box starts yoffset below the line's top and reaches down by the height: -(5 + 40) =
    // -45.
    EXPECT_FLOAT_EQ(zero.minY, -45.0f);
    EXPECT_FLOAT_EQ(zero.maxY, -5.0f);
    EXPECT_FLOAT_EQ(zero.advance, 33.0f);
    EXPECT_EQ(zero.glyphWidth, 30);
    EXPECT_EQ(zero.glyphHeight, 40);
    EXPECT_EQ(font->characters[1].index, U'+');
}

TEST(BitmapFontDescriptor, RefusesWhatIsNotADescriptor) {
    for (const char* text :
         {"", "<font>", "<font><chars/></font>", "<atlas><common scaleW=\"4\" scaleH=\"4\"/></atlas>"}) {
        std::string error;
        EXPECT_FALSE(parseBitmapFontDescriptor(text, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST(BitmapFont, CoversOnlyTextsOfItsCharacters) {
    // Named fonts sit in a table shared by the process, so it is emptied before and after the
    // test.
    BitmapFont::clearNamed();
    EXPECT_FALSE(BitmapFont::find("digits"));
    auto font = BitmapFont::named("digits");
    // find() only looks, while named() creates the font on first use and then hands out the same
    // one.
    EXPECT_EQ(BitmapFont::named("digits"), font);
    EXPECT_FALSE(font->covers("12")) << "an empty font covers nothing";
    // The loop also visits the literal's terminating zero, which the test inside leaves out.
    for (char32_t c : U"0123456789+") {
        if (c) {
            CharacterInfo info;
            info.index = c;
            font->characterInfo.push_back(info);
        }
    }
    EXPECT_TRUE(font->covers("+120"));
    EXPECT_FALSE(font->covers("Lv1"));
    BitmapFont::clearNamed();
}

}  // namespace
}  // namespace engine::ui
