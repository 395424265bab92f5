#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <thread>

#include <sys/stat.h>

#include "MenuHarness.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/input/Input.h"
#include "engine/input/InputStage.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/Browser.h"
#include "engine/platform/Config.h"
#include "engine/scene/Template.h"
#include "engine/text/Numbers.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/core/GameClock.h"
#include "game/data/EMessageType.h"
#include "game/data/LanguagesManager.h"
#include "game/data/TimingOffsets.h"
#include "game/ui/CalibrateLayer.h"
#include "game/ui/LanguageLayer.h"
#include "game/ui/MainLayer.h"
#include "game/ui/RateLayer.h"
#include "game/ui/ReviewUtils.h"
#include "game/ui/SetLayer.h"
#include "tests/support/Live.h"

namespace arcroll::testing {
namespace {

namespace fs = std::filesystem;

// These paths name the popup copies under Canvas_High, so find giving null means that the popup
// has closed. A settings screen opened as a tab sits under MainLayer instead and is not found by
// kSet.
constexpr const char* kSet = "Canvas_High/SetLayer(Clone)";
constexpr const char* kRate = "Canvas_High/RateLayer(Clone)";
constexpr const char* kLanguage = "Canvas_High/LanguageLayer(Clone)";

// A file that does not exist yet reads as an empty string, which pagesOpened relies on while it
// waits for the first page to be written.
std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The review flow as the platform would run it, counted.
struct ReviewLog {
    int requests = 0;
    int launches = 0;
    // Read when a request arrives, so a test has to set it before it opens the rating prompt.
    bool failRequests = false;
    // One entry for each launch, true when the launch carried the info of a successful request.
    // Comparing the whole vector therefore checks the number of launches as well.
    std::vector<bool> launchedWithRequest;
};

// Answers both calls before they return, so the platform's side adds no frames of its own. The
// counts live in a shared log, not in the manager, so they outlast it and add up over every
// manager the factory makes.
class RecordingReviews : public IReviewManager {
public:
    explicit RecordingReviews(std::shared_ptr<ReviewLog> log) : log_(std::move(log)) {}
    void RequestReviewFlow(RequestDone done) override {
        ++log_->requests;
        if (log_->failRequests) {
            // A failure is reported as null info with a message, a success as info with an empty
            // message.
            done(nullptr, "no connection");
        } else {
            done(std::make_shared<ReviewInfo>(ReviewInfo{"review"}), {});
        }
    }
    void LaunchReviewFlow(std::shared_ptr<const ReviewInfo> info, std::function<void()> done) override {
        ++log_->launches;
        log_->launchedWithRequest.push_back(info != nullptr);
        done();
    }

private:
    std::shared_ptr<ReviewLog> log_;
};

// The menus with the shipped settings and Languages table, a browser that writes down the pages it
// is asked to open, and a recorded review flow.
class SettingsScreens : public MenuScene {
protected:
    void SetUp() override {
        MenuScene::SetUp();
        GameData::SetLanguage("English");
        LanguagesManager::Instance()->InitLanguage();
        opened_ = dir_ / "opened.txt";
        const fs::path opener = dir_ / "opener.sh";
        // The script appends its first argument as one line, so several openings collect in the
        // same file. The temporary stream is closed at the end of this statement, so the script is
        // complete before it is made executable and can be run.
        std::ofstream(opener) << "#!/bin/sh\necho \"$1\" >> '" << opened_.string() << "'\n";
        ::chmod(opener.c_str(), 0755);
        engine::Browser::setOpenerProgram(opener.string());
        // The lambda keeps its own share of the log, and each manager made from it writes to the
        // same counts the test reads.
        ReviewUtils::SetManagerFactory([log = reviews] { return std::make_unique<RecordingReviews>(log); });
    }
    // The factory and the opener are set through static calls and do not go away with the fixture.
    // They are put back here so that the next test does not inherit them.
    void TearDown() override {
        ReviewUtils::SetManagerFactory(nullptr);
        engine::Browser::setOpenerProgram({});
        MenuScene::TearDown();
    }

    // Gives null when the layer could not be shown, or when its object carries no component of
    // type T. The type has to match the layer asked for.
    template <class T>
    T* open(Consts::Layer layer) {
        LayerBase* base = LayerManager::ShowLayer(layer);
        return base ? base->gameObject()->getComponent<T>() : nullptr;
    }
    // Presses the button component directly, without a pointer or a position on screen. A failed
    // ASSERT here leaves only this function: the test is marked failed but goes on with its next
    // line.
    static void press(const std::string& path) {
        engine::GameObject* o = find(path);
        ASSERT_NE(o, nullptr) << path;
        o->getComponent<engine::ui::Button>()->press();
    }
    static std::string text(const std::string& path) {
        engine::GameObject* o = find(path);
        // A missing object and an object without a Text give the same marker, so a comparison
        // fails with a readable value instead of following a null pointer.
        auto* t = o ? o->getComponent<engine::ui::Text>() : nullptr;
        return t ? t->text : std::string("<missing>");
    }
    // The pages the browser was asked to open, waiting (in real time) until `count` have been.
    std::vector<std::string> pagesOpened(std::size_t count) const {
        std::vector<std::string> lines;
        // At most 500 rounds of 20 ms, about ten seconds. When the time is up, the lines found so
        // far are returned and the caller's comparison fails, rather than the test hanging.
        for (int i = 0; i < 500; ++i) {
            // The whole file is read again in each round, so lines kept from the round before
            // would be counted twice.
            lines.clear();
            std::istringstream in(readFile(opened_));
            for (std::string line; std::getline(in, line);) {
                lines.push_back(line);
            }
            if (lines.size() >= count) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return lines;
    }

    // Created with the fixture, before SetUp hands it to the factory, so a test may change it
    // before opening a screen.
    std::shared_ptr<ReviewLog> reviews = std::make_shared<ReviewLog>();
    fs::path opened_;
    testsupport::ShippedTables tables_{{"Tables/Languages"}};
};

TEST_F(SettingsScreens, TheVibrationSwitchFlipsItsLooksItsKnobAndTheStoredValue) {
    SetLayer* set = open<SetLayer>(Consts::Layer::SetLayer);
    ASSERT_NE(set, nullptr);
    run();
    engine::ui::Image* sw = set->btn_vibrate.get();
    ASSERT_NE(sw, nullptr);
    auto* knob = sw->gameObject()->child(0);
    // Reads everything afresh at each call, so a single comparison shows that the stored value,
    // both sprites and the knob's side changed together.
    auto look = [&] {
        return std::make_tuple(GameData::getIsVibrate(), sw->sprite,
                               knob->getComponent<engine::ui::Image>()->sprite,
                               knob->getComponent<engine::ui::RectTransform>()->anchoredPosition.x);
    };
    EXPECT_EQ(look(), std::make_tuple(1, std::string("set_slider_vibrate_open"),
                                      std::string("set_btn_vibrate_open"), 42.0f));
    press(std::string(kSet) + "/panel/row_vibrate/btn_vibrate");
    run();
    EXPECT_EQ(look(), std::make_tuple(0, std::string("set_slider_vibrate_close"),
                                      std::string("set_btn_vibrate_close"), -42.0f));
    EXPECT_FLOAT_EQ(knob->transform()->localPosition().x, -42.0f);  // laid out at the switch's centre
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "tap_btn"), sounds.end());
    // Any other stored value counts as off and turns on.
    GameData::setIsVibrate(7);
    // No frame is run after this call, so the looks have to follow within the click handler
    // itself.
    set->onClickVibrate();
    EXPECT_EQ(look(), std::make_tuple(1, std::string("set_slider_vibrate_open"),
                                      std::string("set_btn_vibrate_open"), 42.0f));
    EXPECT_EQ(text(std::string(kSet) + "/panel/text_version"),
              "v " + engine::Config::getString("applicationVersion"));
}

TEST_F(SettingsScreens, TheSliderStartsAtTheStoredSensitivityAndOkStoresIt) {
    GameData::setSensitivity(1.7f);
    SetLayer* set = open<SetLayer>(Consts::Layer::SetLayer);
    ASSERT_NE(set, nullptr);
    engine::ui::Slider* slider = set->slider_sensitivity.get();
    EXPECT_FLOAT_EQ(slider->value, 1.7f);
    EXPECT_EQ(live(set->text_sensitivityValue).text, "1.7");
    // The label shows one decimal, so 0.94 reads as 0.9, while OK stores the slider's own 0.94 and
    // not the rounded text.
    slider->setValue(0.94f);
    EXPECT_EQ(live(set->text_sensitivityValue).text, "0.9");
    EXPECT_FLOAT_EQ(GameData::getSensitivity(), 1.7f);  // only OK keeps it
    press(std::string(kSet) + "/panel/btn_ok");
    run();
    EXPECT_FLOAT_EQ(GameData::getSensitivity(), 0.94f);
    EXPECT_EQ(find(kSet), nullptr);
}

TEST_F(SettingsScreens, PrivacyAndTermsOpenTheirConfiguredPagesAndOnlyWebAddresses) {
    open<SetLayer>(Consts::Layer::SetLayer);
    press(std::string(kSet) + "/panel/row_privacy");
    press(std::string(kSet) + "/panel/row_terms");
    auto pages = pagesOpened(2);
    // Each page is written by a separate run of the opener script, and either may finish first.
    // Both lists are sorted so that the order does not matter.
    std::sort(pages.begin(), pages.end());
    std::vector<std::string> expected = {engine::Config::getString("setLayerPrivacyUrl"),
                                         engine::Config::getString("setLayerTermsUrl")};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(pages, expected);
    // Refused addresses return false: here one with the file scheme, and one with a space in it.
    EXPECT_FALSE(engine::Browser::openUrl("file:///etc/passwd"));
    EXPECT_FALSE(engine::Browser::openUrl("http://a b"));
}

TEST_F(SettingsScreens, TheRatingPromptFillsTheChosenStarsAndAsksForAReviewOnceAMonth) {
    const auto start = GameClock::Clock::time_point(std::chrono::seconds(1767225600));  // 2026-01-01
    auto current = start;
    // The clock reads `current` through a reference, so assigning to it moves the game's time at
    // once, without any waiting.
    const testsupport::ClockAt clock([&current] { return current; });
    auto prompt = [&]() -> RateLayer* { return open<RateLayer>(Consts::Layer::RateLayer); };
    int closes = 0;
    // The listener counts into a local variable by reference, so it has to be removed before the
    // test returns.
    const auto token = engine::MessageBus::shared().addListener(EMessageType::RateLayerClose,
                                                                [&closes](const std::any&) { ++closes; });

    RateLayer* rate = prompt();
    ASSERT_NE(rate, nullptr);
    run(3);  // the review manager comes a frame after the service's first frame, then the request
    EXPECT_EQ(reviews->requests, 1);
    EXPECT_FALSE(live(rate->ensureBtn).gameObject()->activeSelf());
    // Draws the row as text from the active state of each star's first child, the filled picture.
    // Choosing the third star gives "***..", which also shows that the two above it were emptied
    // again.
    auto filled = [&] {
        std::string shown;
        for (const auto& star : rate->starLst) {
            shown += live(star).gameObject()->child(0)->activeSelf() ? '*' : '.';
        }
        return shown;
    };
    press(std::string(kRate) + "/panel/stars/star5");
    EXPECT_EQ(filled(), "*****");
    press(std::string(kRate) + "/panel/stars/star3");
    EXPECT_EQ(filled(), "***..");
    EXPECT_TRUE(live(rate->ensureBtn).gameObject()->activeSelf());
    // Three stars: it just closes.
    press(std::string(kRate) + "/panel/ensureBtn");
    run();
    EXPECT_EQ(find(kRate), nullptr);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(reviews->launches, 0);
    // Closing with three stars stores no time, so the next prompt still counts as the first one
    // and may lead to the review.
    EXPECT_EQ(GameData::ReviewTime(), 0);

    // Four stars on a fresh install: the in-app review, and the next one a calendar month on.
    rate = prompt();
    run(3);
    press(std::string(kRate) + "/panel/stars/star4");
    press(std::string(kRate) + "/panel/ensureBtn");
    run(3);
    EXPECT_EQ(reviews->launches, 1);
    EXPECT_EQ(reviews->launchedWithRequest, std::vector<bool>{true});
    EXPECT_EQ(GameData::ReviewTime(), RateLayer::TicksOf(RateLayer::OneMonthAfter(start)));
    // The 1767225600 seconds since 1970 make 17672256000000000 ticks of 100 ns. Adding the
    // 621355968000000000 ticks from the start of year 1 to 1970 gives this number.
    EXPECT_EQ(RateLayer::TicksOf(start), 639028224000000000LL);

    // Within the month five stars lead to the store page instead.
    current = start + std::chrono::hours(24 * 20);
    // The month stored from the start is 31 days long, so day 20 falls inside it and day 32, used
    // further down, falls after it.
    prompt();
    run(3);
    press(std::string(kRate) + "/panel/stars/star5");
    press(std::string(kRate) + "/panel/ensureBtn");
    run(3);
    EXPECT_EQ(reviews->launches, 1);
    EXPECT_EQ(pagesOpened(1), std::vector<std::string>{GlobalFunc::GetAppUrl()});

    // After it the review again; the close button never asks.
    current = start + std::chrono::hours(24 * 32);
    prompt();
    run(3);
    press(std::string(kRate) + "/panel/stars/star4");
    // Four stars are chosen and the month is over, so only the use of closeBtn instead of
    // ensureBtn keeps the launches at 1.
    press(std::string(kRate) + "/panel/closeBtn");
    run(3);
    EXPECT_EQ(reviews->launches, 1);
    prompt();
    run(3);
    press(std::string(kRate) + "/panel/stars/star4");
    press(std::string(kRate) + "/panel/ensureBtn");
    run(3);
    EXPECT_EQ(reviews->launches, 2);
    // One message for each closing: after three stars, after four, after five, by the close
    // button, and after four again.
    EXPECT_EQ(closes, 5);
    engine::MessageBus::shared().removeListener(token);
}

TEST_F(SettingsScreens, AFailedReviewRequestKeepsNoneAndTheFlowGetsNone) {
    reviews->failRequests = true;
    open<RateLayer>(Consts::Layer::RateLayer);
    run(3);
    press(std::string(kRate) + "/panel/stars/star5");
    press(std::string(kRate) + "/panel/ensureBtn");
    run(3);
    // The failed request does not stop the launch: the flow is started exactly once, with null
    // info.
    EXPECT_EQ(reviews->launchedWithRequest, std::vector<bool>{false});
}

TEST_F(SettingsScreens, MonthsEndOnTheirLastDay) {
    auto local = [](int y, int m, int d) {
        // The tm fields count years from 1900 and months from 0. Noon keeps the time well away
        // from the day's edges, and -1 leaves it to mktime to work out whether summer time
        // applies.
        std::tm t{};
        t.tm_year = y - 1900;
        t.tm_mon = m - 1;
        t.tm_mday = d;
        t.tm_hour = 12;
        t.tm_isdst = -1;
        return std::chrono::system_clock::from_time_t(std::mktime(&t));
    };
    // There is no 31 February, so the day is cut to the month's last: the 28th in 2026 and the
    // 29th in the leap year 2028. December rolls over into January of the next year.
    EXPECT_EQ(RateLayer::OneMonthAfter(local(2026, 1, 31)), local(2026, 2, 28));
    EXPECT_EQ(RateLayer::OneMonthAfter(local(2028, 1, 31)), local(2028, 2, 29));
    EXPECT_EQ(RateLayer::OneMonthAfter(local(2026, 12, 15)), local(2027, 1, 15));
}

TEST_F(SettingsScreens, TheLanguageListShowsEachNameAndSwitchingChangesEveryTextAtOnce) {
    SetLayer* set = open<SetLayer>(Consts::Layer::SetLayer);
    ASSERT_NE(set, nullptr);
    run();
    const std::string title = std::string(kSet) + "/panel/title";
    EXPECT_EQ(text(title), "Settings");
    press(std::string(kSet) + "/panel/row_language");
    run();
    LanguageLayer* screen = LanguageLayer::instance();
    ASSERT_NE(screen, nullptr);
    engine::GameObject* list = live(screen->root).gameObject();
    const auto& languages = *LanguagesManager::Instance();
    // The counts are checked first because the loop uses one index for the list's children, the
    // language keys and the shown names, which have to be in the same order.
    ASSERT_EQ(list->childCount(), 15u);
    ASSERT_EQ(languages.supportedList.size(), 15u);
    for (std::size_t i = 0; i < list->childCount(); ++i) {
        auto* item = list->child(i)->getComponent<UILanguageItem>();
        EXPECT_EQ(item->data, languages.supportedList[i]);
        EXPECT_EQ(live(item->mLanguageName).text, languages.supportedListShow[i]);
        EXPECT_EQ(live(item->mToggle).isOn, item->data == "English") << item->data;
    }
    // Items stack down the list.
    EXPECT_LT(list->child(1)->getComponent<engine::ui::RectTransform>()->anchoredPosition.y,
              list->child(0)->getComponent<engine::ui::RectTransform>()->anchoredPosition.y);

    // The current language again: its toggle stays on and nothing happens.
    auto* english = list->findChild("English")->getComponent<engine::ui::Toggle>();
    // Clicking a toggle that is already on could switch it off, so both its state and the screen
    // staying open are checked.
    english->onPointerClick({});
    run();
    EXPECT_TRUE(english->isOn);
    EXPECT_NE(LanguageLayer::instance(), nullptr);

    auto* french = list->findChild("French")->getComponent<engine::ui::Toggle>();
    // No frame runs between this click and the text checks, so the switch has to reach the open
    // screens inside the click. The English toggle is read before run(), since the language screen
    // is gone after it.
    french->onPointerClick({});
    EXPECT_EQ(GameData::Language(), "French");
    EXPECT_EQ(languages.currentLanguage, "French");
    EXPECT_EQ(text(title), "Paramètres");  // the settings screen behind it follows at once
    EXPECT_EQ(text(std::string(kSet) + "/panel/row_vibrate/label"), "Vibrations");
    EXPECT_FALSE(english->isOn);
    run();
    EXPECT_EQ(find(kLanguage), nullptr);
}

TEST_F(SettingsScreens, TheSettingsOpenFromTheTabTheGearAndTheResultsScreen) {
    LayerManager::ShowLayer(Consts::Layer::MainLayer);
    MainLayer* main = MainLayer::Instance();
    ASSERT_NE(main, nullptr);
    // The tab: inside the main screen's content root, the tab bar still in view.
    press("Canvas/SafeArea/MainLayer(Clone)/bottom/btn_set");
    ASSERT_TRUE(main->setLayer);
    EXPECT_EQ(live(main->setLayer).gameObject()->parent(), live(main->childRoot).gameObject());
    EXPECT_EQ(LayerManager::childLayer, Consts::Layer::SetLayer);
    EXPECT_NE(live(main->setLayer).gameObject()->getComponent<SetLayer>(), nullptr);
    // OK closes the tab's screen; choosing the tab again makes it anew.
    press("Canvas/SafeArea/MainLayer(Clone)/childRoot/SetLayer(Clone)/panel/btn_ok");
    run();
    // The reference held by the main screen turns false once the closed layer is gone, and
    // choosing the tab again fills it with a new one.
    EXPECT_FALSE(main->setLayer);
    main->onClickTab(MainLayer::Settings);
    EXPECT_TRUE(main->setLayer);

    // The gear: a popup over the whole main screen.
    press("Canvas/SafeArea/MainLayer(Clone)/top/btn_setting");
    // The tab's settings screen is still open under childRoot at this point, so the popup and the
    // tab exist side by side and kSet finds only the popup.
    ASSERT_NE(find(kSet), nullptr);
    press(std::string(kSet) + "/panel/btn_ok");
    run();
    EXPECT_EQ(find(kSet), nullptr);

    // The results screen's settings button, without closing it.
    GameOverLayer::SetRunSource([] {
        RunResult run;
        run.songListData = *SongListEntity::getInstance().getDataBySongId(1002);
        run.isEnd = true;
        return run;
    });
    LayerManager::ShowLayer(Consts::Layer::GameOverLayer);
    runSeconds(4.0);  // the show of a run without stars or diamonds, then the screen takes touches
    press("Canvas/SafeArea/GameOverLayer(Clone)/top/btn_set");
    EXPECT_NE(find(kSet), nullptr);
    EXPECT_NE(GameOverLayer::Instance(), nullptr);
}

// The calibration on a fine fixed step with the null audio device, so the metronome's clock and the
// scripted finger meet within a millisecond.
class Calibration : public SettingsScreens {
protected:
    // In seconds. A tap can only land on a frame, so this step bounds how exactly a lateness can
    // be played and has to stay below the two milliseconds the test allows.
    static constexpr double kStep = 0.001;
    void SetUp() override {
        SettingsScreens::SetUp();
        // The old engine is dropped before the new one is made, so the two never exist together.
        // Nothing attached to the old one carries over: the UI, tweens, audio and input are
        // attached again below, and the canvas roots are made anew.
        engine_.reset();
        engine::EngineOptions options;
        options.fixedStep = kStep;
        engine_ = std::make_unique<engine::Engine>(clock_, options);
        engine::ui::UiSystem::install(*engine_);
        tweens_ = engine::tween::attachToEngine(*engine_);
        engine::ui::UiSystem::ensureRoots();
        ASSERT_TRUE(engine::AudioSystem::init(std::make_unique<engine::NullAudioDevice>()));
        engine::AudioSystem::driveFrom(*engine_);
        // The input system is given a pointer to a member of this fixture, which TearDown has to
        // take back before the fixture goes.
        engine::input::Input::setSource(&finger);
        engine::input::Input::reset();
        engine::input::attachToEngine(*engine_);
        registerUiLayers();
        LanguagesManager::Instance()->InitLanguage();  // the manager lived in the scene just dropped
    }
    // Takes back the pointer to `finger` and shuts the audio down while the engine that drives it
    // still exists, then lets the base fixture clean up the rest.
    void TearDown() override {
        engine::input::Input::setSource(nullptr);
        engine::AudioSystem::shutdown();
        SettingsScreens::TearDown();
    }
    // Taps the pad `late` seconds after each of the next `taps` beats.
    void tapBeats(CalibrateLayer& layer, int taps, double late) {
        const engine::ui::UiRect pad =
            live(layer.tapPad).getComponent<engine::ui::RectTransform>()->screenRect();
        const glm::vec2 at = pad.center();
        for (int i = 0; i < taps; ++i) {
            // The place of the tap within a beat, from 0 up to one period. Adding a period first
            // keeps an early tap positive: -0.023 becomes the period less 0.023, just before the
            // next beat.
            const double target = std::fmod(late + CalibrateLayer::kBeatPeriod, CalibrateLayer::kBeatPeriod);
            // Step until the next frame's clock reaches the target, then put the finger down on that frame.
            const double phaseNow = [&] {
                return std::fmod(layer.clockNow(), CalibrateLayer::kBeatPeriod);
            }();
            // One step is held back because the frame that carries the press makes the last one.
            // With the target at 0.037 and the phase at 0.007 there are 30 steps to go: 29 are
            // waited here and the press falls on the 30th.
            int wait = static_cast<int>(std::ceil((target - phaseNow) / kStep)) - 1;
            // A target that has passed or is too near is taken one beat later. After a tap at
            // 0.037 the phase is about 0.057, which gives a wait of about -21, so the next tap
            // lands a full period after the last.
            if (wait < 10) {
                wait += static_cast<int>(std::lround(CalibrateLayer::kBeatPeriod / kStep));
            }
            run(wait);
            // The finger has to stay down for a frame to be seen, and the 20 frames after the
            // release keep the next press a separate tap.
            finger.press(at.x, at.y);
            run();
            finger.release();
            run(20);
        }
    }
    engine::input::ScriptedInput finger;
};

TEST_F(Calibration, TappingAKnownLatenessStoresItWithinTwoMilliseconds) {
    // A late and an early player, so that both signs of the offset are covered. Each round starts
    // from the zeros left by the reset at the end of the round before.
    for (const double late : {0.037, -0.023}) {
        SetLayer* set = open<SetLayer>(Consts::Layer::SetLayer);
        ASSERT_NE(set, nullptr);
        set->OnClickCalibrate();
        CalibrateLayer* layer = find("Canvas_High/CalibrateLayer(Clone)")->getComponent<CalibrateLayer>();
        run(200);  // the click is heard
        tapBeats(*layer, 7, late);
        EXPECT_FALSE(layer->calibration().ready());
        EXPECT_FLOAT_EQ(TimingOffsets::AudioOffsetMs(), 0.0f);  // nothing stored before eight taps
        tapBeats(*layer, 3, late);
        // Of the twelve sorted differences the sixth and seventh make the median. Two strays can
        // fill only two places at the ends, so both middle ones still come from the ten true taps.
        tapBeats(*layer, 2, late + 0.2);  // two stray taps do not move the median
        EXPECT_EQ(layer->calibration().tapCount(), 12);
        EXPECT_NEAR(TimingOffsets::AudioOffsetMs(), late * 1000.0, 2.0) << late;
        EXPECT_EQ(live(layer->text_taps).text, "Taps: 12/8");
        EXPECT_EQ(live(layer->text_audioOffset).text,
                  "Audio offset: " + engine::text::formatFixed(TimingOffsets::AudioOffsetMs(), 0) + " ms");
        // The level's clock reads it.
        EXPECT_NEAR(IPlayerProgress().audioOffset(), late, 0.002);

        // The visual offset by hand, then both reset.
        press("Canvas_High/CalibrateLayer(Clone)/panel/btn_visualPlus");
        press("Canvas_High/CalibrateLayer(Clone)/panel/btn_visualPlus");
        press("Canvas_High/CalibrateLayer(Clone)/panel/btn_visualMinus");
        // Two steps up and one down leave a single step of 5 ms.
        EXPECT_FLOAT_EQ(TimingOffsets::VisualOffsetMs(), 5.0f);
        EXPECT_EQ(live(layer->text_visualOffset).text, "Visual offset: 5 ms");
        // The offset is stored in milliseconds and read by the level in seconds, so 5 ms comes out
        // as 0.005.
        EXPECT_NEAR(IPlayerProgress().visualOffset(), 0.005f, 1e-6);
        press("Canvas_High/CalibrateLayer(Clone)/panel/btn_reset");
        // The reset also drops the collected taps. Otherwise the next round would start with
        // twelve and have a median before its own eighth tap.
        EXPECT_FLOAT_EQ(TimingOffsets::AudioOffsetMs(), 0.0f);
        EXPECT_FLOAT_EQ(TimingOffsets::VisualOffsetMs(), 0.0f);
        EXPECT_EQ(layer->calibration().tapCount(), 0);
        press("Canvas_High/CalibrateLayer(Clone)/panel/btn_back");
        set->onClickOK();
        run();
        EXPECT_EQ(find("Canvas_High/CalibrateLayer(Clone)"), nullptr);
    }
}

TEST(OffsetCalibrationRules, TheMedianOfTheNearestBeatDifferences) {
    OffsetCalibration c(0.5, 0.1);
    // The period is 0.5 and the first beat is at 0.1, so beats fall at 0.6, 1.1, 1.6 and so on.
    // 0.63 is nearest to 0.6 and comes out 0.03 late.
    EXPECT_NEAR(c.differenceToBeat(0.63), 0.03, 1e-9);
    EXPECT_NEAR(c.differenceToBeat(1.08), -0.02, 1e-9);  // early for the beat at 1.1
    for (double t : {0.64, 1.14, 1.62, 2.15, 2.63, 3.14, 3.62}) {
        c.addTap(t);
    }
    // Seven taps give no value at all rather than a rough one; the eighth makes it available.
    EXPECT_FALSE(c.offsetMs().has_value());
    c.addTap(4.14);
    ASSERT_TRUE(c.offsetMs().has_value());
    // In hundredths of a second the sorted differences are 2, 2, 3, 4, 4, 4, 4, 5. The middle two
    // are both 4, giving 40 ms, whereas a mean would give 35 ms.
    EXPECT_NEAR(*c.offsetMs(), 40.0, 1e-6);  // the middle two of the eight sorted differences
}

TEST(SettingsTemplates, LoadWithoutUnknownFieldsOrDanglingPaths) {
    // This test has no fixture to set things up, so it registers the components and layers itself,
    // before the templates that use them are loaded.
    engine::ui::UiSystem::registerComponents();
    registerUiLayers();
    const std::string folder = std::string(ARCROLL_SOURCE_DIR) + "/content/Resources/Prefabs/Layers/";
    for (const char* name : {"SetLayer", "LanguageLayer", "RateLayer", "CalibrateLayer"}) {
        // The problems are collected apart from the returned template and each is reported with
        // its file's name, so a template that loads but has problems fails too.
        std::vector<engine::TemplateError> errors;
        EXPECT_TRUE(engine::Template::loadFile(folder + name + ".json", &errors)) << name;
        for (const auto& e : errors) {
            ADD_FAILURE() << name << ": " << e.toString();
        }
    }
}

}  // namespace
}  // namespace arcroll::testing
