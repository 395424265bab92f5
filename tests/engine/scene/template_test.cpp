/*
 * Loads object trees from JSON templates, makes instances of them and checks both the results and
 * the error reports. Components are registered by name with their fields, Resources finds the
 * files under a test root, and instantiate turns a loaded Template into objects in the scene.
 * References inside the tree must end up pointing into the new instance, while those leading
 * outside stay as they are. The later tests cover missing files, loaders for new types and the
 * messages for broken templates.
 */
#include <algorithm>
#include <filesystem>

#include "SceneTestSupport.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"

using namespace engine;

namespace {

// Built from the ARCROLL_SOURCE_DIR macro, so the data is looked up in the source tree.
const std::filesystem::path kData = std::filesystem::path(ARCROLL_SOURCE_DIR) / "tests/engine/scene/data";

struct Label : Component {
    std::string text;
    Color color;
};

// Has one field of each kind that a template is expected to fill: number, enum, flag, vector,
// list, and references to a component, a Transform and an object. The defaults differ from the
// values the test expects, so a field that was not read shows up.
struct TestLayer : Component {
    enum class Mode { A, B, C };
    int mLayer = 0;
    Mode mode = Mode::A;
    float speed = 0;
    bool flag = false;
    glm::vec3 offset{0};
    std::vector<Color> listColors;
    Ref<Label> title;
    Ref<Transform> blockTrans;
    Ref<GameObject> panel;
    std::vector<Ref<Transform>> slots;
    // Not registered as a field, so a template file cannot set it; instances get it from the
    // template's component.
    Ref<GameObject> outside;  // set in code, points outside the tree
};

// Holds something that cannot be copied, so instances are built fresh and get the registered fields.
struct Mesh : Component {
    // A unique_ptr member removes the implicit copy constructor. The buffer is not a registered
    // field either, so each new Mesh gets its own from this initialiser.
    std::unique_ptr<int> buffer = std::make_unique<int>(0);
    int segments = 0;
    Ref<Label> label;
};

// The components these templates are made of, registered once.
void registerTestComponents() {
    // The fixture's constructor runs for each test, but a static local is initialised once per
    // process, so the names are registered a single time. The returned true only gives the static
    // a value.
    static const bool done = [] {
        auto& registry = ComponentRegistry::instance();
        // These strings are the "type" and "fields" names used in the JSON, so renaming one means
        // changing the data files too.
        registry.add<Mesh>("Mesh").field("segments", &Mesh::segments).field("label", &Mesh::label);
        registry.add<Label>("Label").field("text", &Label::text).field("color", &Label::color);
        registry.add<TestLayer>("TestLayer")
            .field("mLayer", &TestLayer::mLayer)
            .field("mode", &TestLayer::mode)
            .field("speed", &TestLayer::speed)
            .field("flag", &TestLayer::flag)
            .field("offset", &TestLayer::offset)
            .field("listColors", &TestLayer::listColors)
            .field("title", &TestLayer::title)
            .field("blockTrans", &TestLayer::blockTrans)
            .field("panel", &TestLayer::panel)
            .field("slots", &TestLayer::slots);
        return true;
    }();
    (void)done;
}

class TemplateTest : public scenetest::SceneTest {
protected:
    TemplateTest() {
        registerTestComponents();
        Resources::setRoot(kData / "Resources");
    }
    // An empty path takes the test root away again, so it does not carry over to tests that run
    // later in the same process.
    ~TemplateTest() override { Resources::setRoot({}); }
};

TEST_F(TemplateTest, LoadsFieldsAndInstancesPointIntoThemselves) {
    auto tpl = Resources::load<Template>("Prefabs/Layers/TestLayer");
    ASSERT_TRUE(tpl);
    EXPECT_EQ(Resources::load<Template>("Prefabs/Layers/TestLayer.json"),
              Resources::load<Template>("Prefabs/Layers/TestLayer.json"));
    EXPECT_EQ(Resources::load<Template>("Prefabs/Layers/TestLayer"), tpl);  // cached

    auto* source = tpl->root()->getComponent<TestLayer>();
    ASSERT_NE(source, nullptr);
    auto* outside = GameObject::create("outside");
    source->outside = outside;
    // The template is edited in memory, not in its file, so the 11 expected below shows that
    // instances follow the loaded Template object.
    source->mLayer = 11;  // a change to the template shows in later instances

    auto* canvas = GameObject::create("Canvas");
    // The parent can be given as an object or, as in the next line, as its Transform; both must
    // place the instance under canvas.
    GameObject* a = instantiate(tpl, canvas);
    GameObject* b = instantiate(tpl, canvas->transform());
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    for (GameObject* inst : {a, b}) {
        auto* layer = inst->getComponent<TestLayer>();
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->mLayer, 11);
        EXPECT_EQ(layer->mode, TestLayer::Mode::C);
        EXPECT_FLOAT_EQ(layer->speed, 24.5f);
        EXPECT_TRUE(layer->flag);
        EXPECT_EQ(layer->offset, glm::vec3(0, 0.5f, -3));
        ASSERT_EQ(layer->listColors.size(), 3u);
        EXPECT_EQ(layer->listColors[0], Color(1, 0, 0, 1));
        // 128 of 255 steps is about 0.502, which a float holds only rounded, so the comparison
        // allows a small error.
        EXPECT_NEAR(layer->listColors[1].a, 128.0f / 255.0f, 1e-6);
        // References were re-pointed at this instance's own objects.
        EXPECT_EQ(layer->title.get(), inst->findChild("root/Title")->getComponent<Label>());
        EXPECT_EQ(layer->title->text, "Score");
        EXPECT_EQ(layer->blockTrans.get(), inst->findChild("root/Blocks")->transform());
        // In the template this reference leads to the template's own root, so in the instance it
        // must lead to the instance's root.
        EXPECT_EQ(layer->panel.get(), inst);
        ASSERT_EQ(layer->slots.size(), 2u);
        EXPECT_EQ(layer->slots[1].get(), inst->findChild("root")->transform());
        EXPECT_EQ(layer->outside.get(), outside);  // outside the tree: kept
        EXPECT_EQ(inst->tag(), "Layer");
        EXPECT_EQ(inst->parent(), canvas);
        EXPECT_FALSE(inst->findChild("root/Blocks")->activeSelf());
        EXPECT_NEAR(inst->transform()->localEulerZ(), 90.0f, 1e-3);
        EXPECT_EQ(inst->transform()->localPosition(), glm::vec3(1, 2, 3));
    }
    // Two instances of one template must not share a Label.
    EXPECT_NE(a->getComponent<TestLayer>()->title.get(), b->getComponent<TestLayer>()->title.get());
    // Instances are named after the template with "(Clone)" added. Both have the same name here,
    // and the path search finds the one created first.
    EXPECT_EQ(GameObject::find("Canvas/TestLayer(Clone)/root/Title"), a->findChild("root/Title"));
    // Template objects are outside the scene and never run.
    EXPECT_EQ(tpl->root()->scene(), nullptr);
    EXPECT_FALSE(tpl->root()->activeInHierarchy());
}

TEST_F(TemplateTest, LoadingASceneReplacesEveryRootButTheKeptOnes) {
    auto* kept = GameObject::create("Kept");
    dontDestroyOnLoad(kept);
    Ref<GameObject> old(GameObject::create("Old"));
    GameObject* loaded = engine.scene().load("Prefabs/Layers/TestLayer");
    ASSERT_NE(loaded, nullptr);
    // The old root is already gone when load returns, before a frame has run.
    EXPECT_FALSE(old);
    frames(1);
    ASSERT_EQ(engine.scene().rootCount(), 2u);
    // The kept root stays first and the loaded one follows it.
    EXPECT_EQ(engine.scene().root(0), kept);
    EXPECT_EQ(engine.scene().root(1), loaded);
    EXPECT_EQ(findObjectOfType<Label>(), loaded->findChild("root/Title")->getComponent<Label>());
    // A scene that does not exist gives null and no exception.
    EXPECT_EQ(engine.scene().load("Scenes/Missing"), nullptr);
}

TEST_F(TemplateTest, ComponentsThatCannotBeCopiedAreClonedFromTheirFields) {
    auto tpl = Template::parse(
        R"({"components": [{"type": "Label"}, {"type": "Mesh", "fields": {"segments": 60, "label": "."}}]})",
        "mesh.json");
    ASSERT_TRUE(tpl);
    GameObject* inst = instantiate(tpl);
    auto* mesh = inst->getComponent<Mesh>();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->segments, 60);
    EXPECT_NE(mesh->buffer, nullptr);
    // The path "." means the object that holds the component, so label must lead to the Label
    // beside the Mesh in the instance, not to the template's.
    EXPECT_EQ(mesh->label.get(), inst->getComponent<Label>());
}

TEST_F(TemplateTest, MissingResourcesAreEmptyResults) {
    EXPECT_EQ(Resources::load<Template>("Prefabs/Layers/NoSuchLayer"), nullptr);
    EXPECT_EQ(Resources::load<TextAsset>("Tables/Nothing"), nullptr);
    // The bad folder next to Resources does hold an unknown_type.json, so the null result comes
    // from refusing the "..", not from an absent file.
    EXPECT_EQ(Resources::load<TextAsset>("../bad/unknown_type"), nullptr);  // stays inside the root
    EXPECT_EQ(instantiate(std::shared_ptr<Template>{}), nullptr);
    // The requested type selects the loader: the path that gives a Template elsewhere gives the
    // raw JSON text here.
    auto text = Resources::load<TextAsset>("Prefabs/Layers/TestLayer");
    ASSERT_TRUE(text);
    EXPECT_NE(text->text().find("\"TestLayer\""), std::string_view::npos);
}

TEST_F(TemplateTest, ModulesAddLoadersForTheirOwnTypes) {
    struct Atlas {
        std::string file;
    };
    int loads = 0;
    Resources::addLoader<Atlas>(
        [&](const std::filesystem::path& root, std::string_view path) -> std::shared_ptr<Atlas> {
            ++loads;
            // Tries the path with the listed extensions, so "TestLayer" finds TestLayer.json. With
            // no match the loader returns null.
            auto file = Resources::resolve(root, path, {".json"});
            return file ? std::make_shared<Atlas>(Atlas{file->filename().string()}) : nullptr;
        });
    auto atlas = Resources::load<Atlas>("Prefabs/Layers/TestLayer");
    ASSERT_TRUE(atlas);
    EXPECT_EQ(atlas->file, "TestLayer.json");
    Resources::load<Atlas>("Prefabs/Layers/TestLayer");
    // The second load of the same path and type was answered without calling the loader again.
    EXPECT_EQ(loads, 1);
}

struct BadCase {
    const char* file;
    const char* objectPath;
    const char* field;
    const char* text;  // a part of the message
};

TEST_F(TemplateTest, EveryProblemNamesTheFileTheObjectAndTheField) {
    const BadCase cases[] = {
        {"unknown_type.json", "A/B", "type", "unknown component type 'NoSuchComponent'"},
        {"unknown_field.json", "unknown_field", "colour", "unknown field"},
        {"dangling_path.json", "L", "title", "dangling path 'root/Missing'"},
        {"wrong_type.json", "wrong_type", "speed", "expected float, got string"},
        {"wrong_type.json", "wrong_type", "title", "has no"},  // "." is the root, which carries no Label
    };
    const auto errors = checkTemplates(kData / "bad");
    // Five problems from four files: wrong_type.json has two, so checking goes on after the first
    // one. The exact count also rules out additional reports.
    EXPECT_EQ(errors.size(), std::size(cases));
    for (const BadCase& c : cases) {
        auto hit = std::find_if(errors.begin(), errors.end(), [&](const TemplateError& e) {
            // Only the end of the file name is compared, as the cases list bare names without
            // their folder.
            return e.file.ends_with(c.file) && e.objectPath == c.objectPath && e.field == c.field &&
                   e.message.find(c.text) != std::string::npos;
        });
        EXPECT_NE(hit, errors.end()) << c.file << " " << c.field;
        // EXPECT_NE does not end the test, so without this check a missing error would lead to
        // dereferencing end().
        if (hit != errors.end()) {
            const std::string line = hit->toString();
            EXPECT_NE(line.find(c.file), std::string::npos);
            EXPECT_NE(line.find(c.field), std::string::npos);
        }
    }
    // Only checkTemplates has run up to here, so the message in the log comes from that check.
    EXPECT_TRUE(log.contains("dangling_path.json", "root/Missing"));
    // A single dangling reference is enough for the whole file to give no template.
    EXPECT_EQ(Template::loadFile(kData / "bad/dangling_path.json"), nullptr);
    EXPECT_TRUE(checkTemplates(kData / "Resources").empty());
}

TEST_F(TemplateTest, MalformedTextIsAnErrorNotACrash) {
    std::vector<TemplateError> errors;
    EXPECT_EQ(Template::parse("{ \"name\": ", "inline.json", &errors), nullptr);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].message.find("invalid JSON"), std::string::npos);
    // Empties the list so that the next count covers the second text alone.
    errors.clear();
    EXPECT_EQ(
        Template::parse(R"({"components": [{"type": "Label", "fields": {"color": "#12"}}], "colour": 1})",
                        "inline.json", &errors),
        nullptr);
    EXPECT_EQ(errors.size(), 2u);  // the bad colour and the unknown key
}

}  // namespace
