/*
 * Checks how texts are translated: loading the language table, choosing a column, filling
 * placeholders, and telling handlers and visible text widgets about a change. A small table in
 * memory replaces the shipped one, so expected texts can be read off its rows. The usual path is
 * to store a language with GameData::SetLanguage, call InitLanguage to load that column, and then
 * read through Name. InitLanguage also runs the registered handlers, through which widgets with a
 * LocalizationText follow along. Two tests at the end cover locale lists and language names
 * without the fixture.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "DataTestSupport.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/MessageBus.h"
#include "engine/scene/Template.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/data/GameData.h"
#include "game/data/LangEnum.h"
#include "game/data/LanguagesManager.h"
#include "game/data/LocalizationText.h"
#include "game/data/SystemLanguage.h"

namespace arcroll {
namespace {

// A table of three languages; "Dup" is listed twice and "Short" lacks its German cell.
constexpr const char* kTable =
    "comment line\n"
    "Key\tEnglish\tArabic\t German \n"
    "LanguageName\tEnglish\tالعربية\tDeutsch\n"
    "\n"
    "Play\tPlay\tالعب\tSpielen\n"
    "Score\tScore {0} of {1}\tالنتيجة {٠} من {١}\tPunkte {0} von {1}\n"
    "Two_Lines\tfirst\\nsecond\tأول\\nثاني\terste\\nzweite\n"
    "Dup\tfirst\tأول\terste\n"
    "Dup\tsecond\tثاني\tzweite\n"
    "Short\tshort\tقصير\n";

// Provides the in-memory table, a log capture and an engine in which widgets can live.
class LanguagesManagerTest : public test::DataFolderTest {
protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        // Comes after the base setup, and the table is in place before any test asks the manager
        // to load.
        tables.emplace();  // in place of the shipped tables
        tables->set("Languages", kTable);
        manager = LanguagesManager::Instance();
    }
    void TearDown() override {
        GameData::SetSystemLanguageSource(nullptr);
        DataFolderTest::TearDown();
    }
    // Runs n engine frames of a quarter second each, for work that happens during a frame, such as
    // the registration of a text.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine.runFrame(0.25);
        }
    }
    // A text widget made from a template with a LocalizationText of `key` ("" leaves the widget's text as
    // the key).
    engine::ui::Text* localisedText(const std::string& shown, const std::string& key) {
        // Both component types have to be registered before the template is used, since it names
        // them only by text.
        engine::ui::UiSystem::registerComponents();
        LocalizationText::registerComponent();
        const nlohmann::json description = {{"name", "label"},
                                            {"components",
                                             {{{"type", "Text"}, {"fields", {{"text", shown}}}},
                                              {{"type", "LocalizationText"}, {"fields", {{"key", key}}}}}}};
        std::vector<engine::TemplateError> errors;
        auto tpl = engine::Template::parse(description.dump(), "label", &errors);
        EXPECT_TRUE(tpl && errors.empty());
        // EXPECT does not stop the function, so a failed parse must be caught here before the
        // template is dereferenced. Callers get null and check for it.
        engine::GameObject* object = tpl ? engine::instantiate(*tpl) : nullptr;
        return object ? object->getComponent<engine::ui::Text>() : nullptr;
    }

    engine::Engine engine;
    // Optional so that SetUp can create it after the base class has finished its own setup.
    std::optional<test::MemoryTables> tables;
    test::LogCapture log;
    LanguagesManager* manager = nullptr;
};

// Follows one manager through a full load, a stored language that is not listed, the device
// language and a missing table. The steps build on each other, so their order matters.
TEST_F(LanguagesManagerTest, LooksUpTheLanguageColumnWithItsFallbacks) {
    EXPECT_EQ(manager->Name("Play_Now"), "Play_Now") << "nothing loaded yet: the key itself";
    manager->Initialize("Languages", "German");
    // The key column is left out and the header cells are trimmed: the table has spaces around
    // German.
    EXPECT_EQ(manager->SupportedList(), (std::vector<std::string>{"English", "Arabic", "German"}));
    // The names shown to players come from the LanguageName row, each in its own language.
    EXPECT_EQ(manager->supportedListShow, (std::vector<std::string>{"English", "العربية", "Deutsch"}));
    EXPECT_EQ(manager->Name("Play"), "Spielen");
    EXPECT_EQ(manager->Name("LanguageName"), "Deutsch");
    // A key missing from a loaded table is shown with spaces for underscores; before loading, the
    // same key came back unchanged.
    EXPECT_EQ(manager->Name("Play_Now"), "Play Now");
    // The table cell holds a backslash and an n as two characters; the lookup turns them into a
    // real line break.
    EXPECT_EQ(manager->Name("Two_Lines"), "erste\nzweite");
    EXPECT_EQ(manager->Name("Dup"), "erste") << "the first text of a key stays";
    EXPECT_TRUE(log.has("[ERROR]--重复：Dup"));
    EXPECT_TRUE(log.has("[ERROR]--第3语种这一行有问题7"));
    // The missing German cell gives the key Short, not the English text, which is written in lower
    // case.
    EXPECT_EQ(manager->Name("Short"), "Short");

    // A stored language the table no longer lists reads English.
    GameData::SetLanguage("Klingon");
    manager->InitLanguage();
    EXPECT_EQ(manager->currentLanguage, "English");
    EXPECT_EQ(manager->Name("Play"), "Play");

    // Without a stored language the device's is used when the table lists it.
    engine::Preferences::setString("Language", "");
    GameData::SetSystemLanguageSource([] { return std::string("German"); });
    manager->InitLanguage();
    EXPECT_EQ(manager->currentLanguage, "German");
    // The table has no Japanese column, so the device language is passed over for English.
    GameData::SetSystemLanguageSource([] { return std::string("Japanese"); });
    manager->InitLanguage();
    EXPECT_EQ(manager->currentLanguage, "English");

    // Loading again without the table must drop the old rows; keeping them would show texts from a
    // table that is gone.
    tables->erase("Languages");
    manager->InitLanguage();
    EXPECT_TRUE(manager->GetAllItem().empty());
    EXPECT_EQ(manager->Name("Play_Now"), "Play Now") << "a missing table shows keys with spaces";
}

// The Arabic row writes its placeholders with Arabic-Indic digits, so {٠} and {١} must be filled
// like {0} and {1}.
TEST_F(LanguagesManagerTest, ArabicPlaceholdersTakeTheirArguments) {
    GameData::SetLanguage("Arabic");
    manager->InitLanguage();
    EXPECT_EQ(manager->Name("Score", 3, 5), "النتيجة 3 من 5");
    GameData::SetLanguage("English");
    manager->InitLanguage();
    EXPECT_EQ(manager->Name("Score", 3, 5), "Score 3 of 5");
    // The underscore becomes a space first and the argument is filled in afterwards: Play_{0}
    // turns into Play {0}, then Play 7.
    EXPECT_EQ(manager->Name("Play_{0}", 7), "Play 7") << "an unknown key formats as shown";
}

TEST_F(LanguagesManagerTest, HandlersRunOnlyWhileRegisteredAndAnnounceTheChange) {
    int messages = 0;
    // Counts only messages whose payload is the int 0. A payload of another type would make
    // any_cast throw.
    const auto listener = engine::MessageBus::shared().addListener(
        "LanguagleChangeUI", [&](const std::any& payload) { messages += std::any_cast<int>(payload) == 0; });
    manager->InitLanguage();
    EXPECT_EQ(messages, 0) << "nobody registered: no broadcast either";

    int calls = 0;
    const auto id = manager->AddLanguageChangeHandler([&] { ++calls; });
    manager->InitLanguage();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(messages, 1);
    // The first removal succeeds and the second finds nothing, so removing an id twice is harmless
    // and can be told apart.
    EXPECT_TRUE(manager->RemoveLanguageChangeHandler(id));
    EXPECT_FALSE(manager->RemoveLanguageChangeHandler(id));
    manager->InitLanguage();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(messages, 1);
    // The bus is shared and the listener refers to the local messages counter, so it must be gone
    // before the test returns.
    engine::MessageBus::shared().removeListener(listener);
}

// Four threads add 200 handlers each and remove 100 of their own while the others are still
// adding. 800 minus 400 leaves 400 above the starting count.
TEST_F(LanguagesManagerTest, RegistrationsFromManyThreadsAreNeverLost) {
    const std::size_t before = manager->LanguageChangeHandlerCount();
    std::vector<std::thread> threads;
    // Sized before the threads start, and each thread touches only its own list, so the test
    // itself needs no lock.
    std::vector<std::vector<LanguageHandlerId>> ids(4);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                ids[t].push_back(manager->AddLanguageChangeHandler([] {}));
            }
            for (int i = 0; i < 100; ++i) {
                manager->RemoveLanguageChangeHandler(ids[t][i]);
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(manager->LanguageChangeHandlerCount(), before + 400);
    // Removes the other half, ids 100 to 199 of each thread, to bring the manager back to its
    // starting count.
    for (const auto& list : ids) {
        for (std::size_t i = 100; i < list.size(); ++i) {
            manager->RemoveLanguageChangeHandler(list[i]);
        }
    }
}

TEST_F(LanguagesManagerTest, EveryVisibleTextFollowsALanguageChangeAtOnce) {
    manager->Initialize("Languages", "English");
    // One widget names its key in the field and the other uses its own text as the key, so both
    // ways of choosing a key are covered.
    engine::ui::Text* byField = localisedText("placeholder", "Play");
    engine::ui::Text* byText = localisedText("Two_Lines", "");
    ASSERT_TRUE(byField && byText);
    EXPECT_EQ(byField->text, "Play") << "translated from its first frame";
    frames(1);
    // One handler per widget, counted after a frame has run.
    EXPECT_EQ(manager->LanguageChangeHandlerCount(), 2u);
    EXPECT_EQ(byText->text, "first\nsecond");

    GameData::SetLanguage("Arabic");
    // No frame runs between this call and the checks, so the texts must change during InitLanguage
    // itself.
    manager->InitLanguage();
    EXPECT_EQ(byField->text, "العب");
    EXPECT_EQ(byText->text, "أول\nثاني");

    engine::destroy(byField->gameObject());
    frames(1);
    EXPECT_EQ(manager->LanguageChangeHandlerCount(), 1u) << "a destroyed text leaves the manager";
    // A new key takes effect at once in the current language, here Arabic, and again gives the
    // first of the two Dup rows.
    byText->gameObject()->getComponent<LocalizationText>()->ChangeKey("Dup");
    EXPECT_EQ(byText->text, "أول");
}

// Locales are tried in order of preference. C names no language, so the list with C and de_AT goes
// on to German, and an empty list gives Unknown. A bare zh counts as simplified.
TEST(SystemLanguageTest, TheFirstKnownPreferredLocaleWins) {
    struct Case {
        std::vector<std::string> locales;
        const char* language;
    };
    for (const auto& c : std::vector<Case>{{{"ja_JP"}, "Japanese"},
                                           {{"zh_TW", "en_US"}, "ChineseTraditional"},
                                           {{"zh_CN"}, "ChineseSimplified"},
                                           {{"zh"}, "ChineseSimplified"},
                                           {{"pt_BR"}, "Portuguese"},
                                           {{"C", "de_AT"}, "German"},
                                           {{"ar_EG.UTF-8"}, "Arabic"},
                                           {{}, "Unknown"}}) {
        EXPECT_EQ(SystemLanguageOfLocales(c.locales), c.language) << c.locales.size();
    }
}

// All is an enum value without a language name, so it gives an empty text. The reverse lookup
// returns no value for a name it does not know.
TEST(LangEnumTest, NamesFollowTheTableColumns) {
    EXPECT_EQ(LangName(LangEnum::English), "English");
    EXPECT_EQ(LangName(LangEnum::Vietnamese), "Vietnamese");
    EXPECT_EQ(LangName(LangEnum::All), "");
    EXPECT_EQ(LangOfName("ChineseTraditional"), LangEnum::ChineseTraditional);
    EXPECT_FALSE(LangOfName("Klingon"));
}

}  // namespace
}  // namespace arcroll
