/*
 * Builds UI scenes, turns them into a UiDrawList and checks the resulting quads: corners in screen
 * pixels, texture coordinates, colour, texture and clip rectangle. Scenes are laid out in canvas
 * units with y up, while quads are in pixels with y down, so the expected numbers go through a
 * scale and a flip. Further tests follow text through layout, shrinking and the choice of font,
 * and read sprite atlases from JSON. The atlas table, the font library and the resource root are
 * shared by the whole process, so tests that change them have to mind what they leave behind.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "UiTestScene.h"
#include "engine/scene/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FontAsset.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/Text.h"

using namespace engine::ui;
using engine::GameObject;

namespace {

// Adds a registered atlas and a draw list to the UI scene. Set-up starts with the base class and
// tear-down ends with it, so the atlas is registered and cleared while the engine exists. The same
// list is passed to repeated builds, each of which replaces its contents.
class DrawListTest : public UiScene {
protected:
    void SetUp() override {
        UiScene::SetUp();
        auto atlas = std::make_shared<SpriteAtlas>("testatlas", "testatlas.png", glm::vec2(256, 128));
        atlas->addSprite("heart", {64, 32, 32, 16});
        SpriteAtlas::registerAtlas(atlas);
    }
    void TearDown() override {
        SpriteAtlas::clearRegistered();
        UiScene::TearDown();
    }
    UiDrawList list_;
};

TEST_F(DrawListTest, ImagesBecomeScreenQuadsWithTheirSpriteAndColour) {
    GameObject* o = box("Heart", safeArea_, {0, 0}, {100, 50});
    auto* img = o->getComponent<Image>();
    img->setSprite("testatlas", "heart");
    img->color = {1, 0, 0, 0.5f};
    UiSystem::setScreen({1080, 2340});  // one canvas unit is 1.5 pixels
    UiSystem::buildDrawList(list_);
    ASSERT_EQ(list_.quads.size(), 1u);
    const UiQuad& q = list_.quads[0];
    // Corner 0 is bottom-left and corner 2 top-right. The canvas is 720 by 1560 units, so its
    // centre is (360, 780), and the box reaches 50 units sideways and 25 up and down from there.
    EXPECT_FLOAT_EQ(q.pos[0].x, (360 - 50) * 1.5f);
    EXPECT_FLOAT_EQ(q.pos[0].y, 2340 - (780 - 25) * 1.5f) << "bottom-left corner, y down on screen";
    EXPECT_FLOAT_EQ(q.pos[2].x, (360 + 50) * 1.5f);
    EXPECT_FLOAT_EQ(q.uv[0].x, 0.25f);
    // The sprite's rectangle counts from the top of the texture, so its bottom edge is (32 + 16) /
    // 128.
    EXPECT_FLOAT_EQ(q.uv[0].y, 48.0f / 128.0f) << "bottom of the sprite";
    EXPECT_FLOAT_EQ(q.uv[2].y, 32.0f / 128.0f);
    EXPECT_EQ(q.colour, glm::vec4(1, 0, 0, 0.5f));
    ASSERT_LT(q.texture, list_.textures.size());
    EXPECT_EQ(list_.textures[q.texture].kind, UiTextureKind::SpriteAtlas);
    EXPECT_EQ(list_.textures[q.texture].atlas, "testatlas");
    EXPECT_EQ(q.clip, (UiRect{0, 0, 1080, 2340}));

    // Keeping the sprite's 2:1 shape in a 100 x 50 box that was made square.
    auto* rect = o->getComponent<RectTransform>();
    ASSERT_NE(rect, nullptr);
    rect->sizeDelta = {100, 100};
    // A 2:1 sprite in a 100 x 100 box keeps the full width and gets half the height. Its bottom
    // edge then lies 25 units below the centre, at 780 - 25 = 755.
    img->preserveAspect = true;
    UiSystem::setScreen({720, 1560});
    UiSystem::buildDrawList(list_);
    ASSERT_EQ(list_.quads.size(), 1u);
    EXPECT_FLOAT_EQ(list_.quads[0].pos[2].x - list_.quads[0].pos[0].x, 100.0f);
    EXPECT_FLOAT_EQ(list_.quads[0].pos[0].y - list_.quads[0].pos[2].y, 50.0f);
    EXPECT_FLOAT_EQ(list_.quads[0].pos[0].y, 1560.0f - 755.0f) << "centred in the box";

    // An unknown sprite name and no sprite at all are different cases: the first draws nothing,
    // the second a plain rectangle.
    img->setSprite("testatlas", "no_such_sprite");
    UiSystem::buildDrawList(list_);
    EXPECT_TRUE(list_.quads.empty()) << "a missing sprite leaves the image empty";
    img->clearSprite();
    UiSystem::buildDrawList(list_);
    ASSERT_EQ(list_.quads.size(), 1u);
    EXPECT_EQ(list_.quads[0].texture, 0) << "no sprite: a plain colour rectangle";
}

TEST_F(DrawListTest, DrawOrderGroupsTintsAndClips) {
    box("Popup", high_, {0, 0}, {10, 10})->getComponent<Image>()->color = {0, 0, 1, 1};
    // With the high canvas first among its siblings, the order checked below cannot come from its
    // place in the hierarchy.
    high_->transform()->setAsFirstSibling();
    GameObject* panel = box("Panel", safeArea_, {0, 0}, {300, 300});
    panel->getComponent<Image>()->color = {1, 0, 0, 1};
    auto* group = panel->addComponent<CanvasGroup>();
    group->alpha = 0.5f;
    panel->addComponent<RectMask>();
    GameObject* b = box("Button", panel, {0, 0}, {100, 100});
    auto* button = b->addComponent<Button>();
    auto* invisible = box("Invisible", panel, {0, 0}, {10, 10})->getComponent<Image>();
    ASSERT_NE(invisible, nullptr);
    invisible->color = {1, 1, 1, 0};

    UiSystem::buildDrawList(list_);
    ASSERT_EQ(list_.quads.size(), 3u) << "fully transparent graphics are left out";
    EXPECT_EQ(list_.quads[0].colour, glm::vec4(1, 0, 0, 0.5f))
        << "main canvas first, the group's alpha applied";
    EXPECT_EQ(list_.quads[1].colour, glm::vec4(1, 1, 1, 0.5f));
    EXPECT_EQ(list_.quads[2].colour, glm::vec4(0, 0, 1, 1)) << "the high canvas is drawn last";
    // The 300 x 300 panel is centred at (360, 780), so the mask starts at (360 - 150, 780 - 150) =
    // (210, 630). The panel's own quad gets the same clip as its child.
    EXPECT_EQ(list_.quads[1].clip, (UiRect{210, 630, 300, 300})) << "children clipped to the mask";
    EXPECT_EQ(list_.quads[0].clip, (UiRect{210, 630, 300, 300}));
    EXPECT_EQ(list_.quads[2].clip, (UiRect{0, 0, 720, 1560}));
    // The panel and the button share texture and clip, and their different colours do not split
    // them; the popup has another clip and starts a second batch.
    EXPECT_EQ(list_.batchCount(), 2u);

    pointer(true, {390, 780});  // held on the button (beside the invisible square): pressed tint
    UiSystem::buildDrawList(list_);
    // The image is white, so the tinted colour equals the button's pressed colour.
    EXPECT_NEAR(list_.quads[1].colour.r, button->pressedColor.r, 1e-6f);
    // The pointer is released before the button is disabled, so the pressed state is over when the
    // disabled tint is measured.
    pointer(false, {390, 780});
    button->interactable = false;
    UiSystem::buildDrawList(list_);
    // The button's tint and the group's alpha multiply, hence the factor 0.5.
    EXPECT_NEAR(list_.quads[1].colour.a, button->disabledColor.a * 0.5f, 1e-6f);
}

TEST_F(DrawListTest, FilledImagesDrawOnlyTheirShare) {
    auto* img = box("Ring", safeArea_, {0, 0}, {100, 100})->getComponent<Image>();
    img->type = Image::Type::Filled;
    img->fillMethod = FillMethod::Radial360;
    img->fillOrigin = 2;
    // 0.7 of a turn is 252 degrees. Clockwise from the top, a square's corners lie at 45, 135, 225
    // and 315 degrees, so the sweep passes three of them and is cut into four pieces.
    img->setFillAmount(0.7f);
    UiSystem::buildDrawList(list_);
    EXPECT_EQ(list_.quads.size(), 4u) << "from the top, clockwise past three corners";
    img->setFillAmount(0.0f);
    UiSystem::buildDrawList(list_);
    EXPECT_TRUE(list_.quads.empty());
    // The setter itself limits the amount to 1, so the field is already right without building a
    // list.
    img->setFillAmount(7.0f);
    EXPECT_FLOAT_EQ(img->fillAmount, 1.0f);
}

TEST_F(DrawListTest, TextDrawsGlyphQuadsInsideItsRectangle) {
    GameObject* o = GameObject::create("Score", safeArea_);
    auto* rt = o->addComponent<RectTransform>();
    rt->sizeDelta = {400, 100};
    auto* text = o->addComponent<Text>();
    text->setText("Score 1234");
    text->fontSize = 40.0f;
    text->alignment = engine::text::TextAnchor::MiddleCenter;
    UiSystem::setScreen({1440, 3120});  // glyphs drawn at 80 px
    UiSystem::buildDrawList(list_);
    ASSERT_EQ(list_.quads.size(), 9u) << "one quad per visible letter, none for the space";
    // The bounds start inside out, so the first corner visited replaces all four.
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    for (const UiQuad& q : list_.quads) {
        EXPECT_EQ(list_.textures[q.texture].kind, UiTextureKind::GlyphPage);
        for (const auto& p : q.pos) {
            x0 = std::min(x0, p.x);
            x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y);
            y1 = std::max(y1, p.y);
        }
    }
    // The rectangle is in the same screen pixels as the quads, so the two can be compared
    // directly.
    const UiRect box = rt->screenRect();
    EXPECT_GT(x0, box.x);
    EXPECT_LT(x1, box.xMax());
    EXPECT_GT(y0, box.y);
    EXPECT_LT(y1, box.yMax());
    // The bounds are those of the drawn glyph boxes, not of the pen advances that centring works
    // with, so a few pixels of difference are allowed.
    EXPECT_NEAR((x0 + x1) * 0.5f, box.center().x, 6.0f) << "centred";
    EXPECT_GT(x1 - x0, 300.0f) << "about the text's width at 2 px per unit";
    const auto& glyph = list_.textures[list_.quads[0].texture];
    EXPECT_TRUE(UiFonts::glyphAtlas().dirty(glyph.page)) << "new glyphs wait for an upload";
    EXPECT_EQ(text->lastLayout().lines.size(), 1u);
}

TEST_F(DrawListTest, TextShrinksToFitItsRectangleDownToItsSmallestSize) {
    auto label = [&](float width, float height, bool wrap, float minSize) {
        GameObject* o = GameObject::create("Title", safeArea_);
        o->addComponent<RectTransform>()->sizeDelta = {width, height};
        auto* t = o->addComponent<Text>();
        t->setText("Midnight Circuit Extended Mix");
        t->fontSize = 40.0f;
        t->wrap = wrap;
        t->shrinkToFit = true;
        t->minFontSize = minSize;
        return t;
    };
    // The four labels cover the cases in turn: enough room, too little width, a smallest size that
    // stops the shrinking, and wrapped text limited by its height.
    Text* roomy = label(2000, 60, false, 0);
    Text* narrow = label(300, 60, false, 0);
    Text* floor = label(40, 60, false, 30);
    Text* wrapped = label(300, 70, true, 0);
    UiSystem::setScreen({720, 1560});
    UiSystem::buildDrawList(list_);

    EXPECT_EQ(roomy->lastLayout().size, 40.0f) << "a text that fits keeps its size";
    // The width at the full size of 40 serves as the yardstick for the fitted size below.
    const float full = roomy->lastLayout().width;
    EXPECT_LE(narrow->lastLayout().width, 300.0f);
    EXPECT_GT(narrow->lastLayout().width, 270.0f) << "no smaller than it needs to be";
    // Text width grows roughly in step with font size, so the fitting size is near 40 * 300 /
    // full; the extra 1 leaves room for rounding.
    EXPECT_LT(narrow->lastLayout().size, 40.0f * 300.0f / full + 1.0f);
    EXPECT_EQ(narrow->lastLayout().lines.size(), 1u);
    EXPECT_EQ(floor->lastLayout().size, 30.0f) << "never below the smallest size";
    EXPECT_LE(wrapped->lastLayout().height, 70.0f);
    EXPECT_LT(wrapped->lastLayout().size, 40.0f);
    // The glyphs are drawn at the fitted size: the narrow title stays inside its box.
    for (Text* other : {roomy, floor, wrapped}) {
        // Inactive objects add no quads, so what is left in the next list belongs to the narrow
        // label alone.
        other->gameObject()->setActive(false);
    }
    UiSystem::buildDrawList(list_);
    ASSERT_FALSE(list_.quads.empty());
    const UiRect box = narrow->gameObject()->getComponent<RectTransform>()->screenRect();
    for (const UiQuad& q : list_.quads) {
        for (const auto& p : q.pos) {
            // Glyph boxes may stick out slightly beyond the pen positions the layout measures,
            // hence the 2 pixels of slack.
            EXPECT_GE(p.x, box.x - 2.0f);
            EXPECT_LE(p.x, box.xMax() + 2.0f);
        }
    }
}

TEST_F(DrawListTest, TextsUseAFontTheGameShips) {
    namespace fs = std::filesystem;
    // The font library is the process's and keeps what it opened: the system's face is the one
    // it knew before a shipped copy joined the family, and a repeated run ships the same file.
    const fs::path root = fs::temp_directory_path() / ("arcroll_ui_fonts_" + std::to_string(::getpid()));
    fs::create_directories(root / "Fonts");
    engine::text::FontLibrary& fonts = engine::text::FontLibrary::shared();
    static const engine::text::FaceId system = fonts.find("DejaVu Sans");
    ASSERT_NE(system, engine::text::kNoFace);
    // The shipped font is a copy of the system's file, so both carry the same family name and only
    // the face id tells them apart.
    fs::copy_file(fonts.filePath(system), root / "Fonts" / "Shipped.ttf",
                  fs::copy_options::overwrite_existing);
    std::ofstream(root / "Fonts" / "Broken.ttf") << "not a font";
    engine::Resources::setRoot(root);

    EXPECT_FALSE(engine::Resources::load<FontAsset>("Fonts/Missing"));
    EXPECT_FALSE(engine::Resources::load<FontAsset>("Fonts/Broken"));
    const auto shipped = engine::Resources::load<FontAsset>("Fonts/Shipped");
    // The root is reset and the directory removed before the result is asserted, so a failed load
    // leaves neither behind. The layouts below then use the shipped face after its file is gone.
    engine::Resources::setRoot({});
    fs::remove_all(root);
    ASSERT_TRUE(shipped);
    EXPECT_EQ(shipped->family, "DejaVu Sans");
    EXPECT_NE(shipped->face, system) << "its own file, not the system's copy";

    auto label = [this](const std::string& font, const std::string& value) {
        auto* t = GameObject::create("Label", safeArea_)->addComponent<Text>();
        t->gameObject()->addComponent<RectTransform>()->sizeDelta = {400, 100};
        t->font = font;
        t->setText(value);
        return t;
    };
    Text* named = label("DejaVu Sans", "Ab");
    Text* fallback = label("Noto Sans", "Ab \u05e9");  // Hebrew: not in Noto Sans, in the shipped font
    UiSystem::buildDrawList(list_);
    // Two quads for each "Ab" and one for the Hebrew letter; the space draws nothing.
    EXPECT_EQ(list_.quads.size(), 5u);
    ASSERT_EQ(named->lastLayout().glyphs.size(), 2u);
    EXPECT_EQ(named->lastLayout().glyphs[0].face, shipped->face) << "the family names the shipped font";
    // The layout does keep an entry for the space, so the Hebrew letter is glyph 3.
    ASSERT_EQ(fallback->lastLayout().glyphs.size(), 4u);
    EXPECT_EQ(fallback->lastLayout().glyphs[0].face, fonts.find("Noto Sans"));
    EXPECT_EQ(fallback->lastLayout().glyphs[3].face, shipped->face)
        << "the shipped font comes before the system's in the fallback search";
}

}  // namespace

namespace {

TEST(SpriteAtlasTest, ParsesRectsAndBordersAndRefusesWhatIsNotAnAtlas) {
    // A sprite is written either as a bare array of x, y, width and height or as an object that
    // adds a border.
    const auto atlas = SpriteAtlas::parse("common", R"({ "texture": "common.png", "width": 200, "height": 100,
        "sprites": { "star1": [0, 0, 50, 50], "btn": { "rect": [100, 20, 80, 40], "border": [8, 4, 8, 4] },
                     "broken": [1, 2] } })");
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->texture(), "common.png");
    const Sprite* btn = atlas->sprite("btn");
    ASSERT_NE(btn, nullptr);
    // Pixels over the texture size: 100 / 200 and 20 / 100 for the near corner, 180 / 200 and 60 /
    // 100 for the far one. v counts from the top here.
    EXPECT_FLOAT_EQ(btn->u0, 0.5f);
    EXPECT_FLOAT_EQ(btn->v0, 0.2f);
    EXPECT_FLOAT_EQ(btn->u1, 0.9f);
    EXPECT_FLOAT_EQ(btn->v1, 0.6f);
    EXPECT_EQ(btn->border, glm::vec4(8, 4, 8, 4));
    EXPECT_NE(atlas->sprite("star1"), nullptr);
    // A malformed entry is dropped by itself; the rest of the atlas still loads.
    EXPECT_EQ(atlas->sprite("broken"), nullptr);
    EXPECT_FALSE(SpriteAtlas::parse("x", "not json"));
    EXPECT_FALSE(SpriteAtlas::parse("x", R"({ "sprites": {} })")) << "no texture size";
}

}  // namespace
