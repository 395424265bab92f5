/*
 * Turns the game's analytics calls into events on the engine's hub, filed under one service name
 * for each of the three services. OpenAnalyticsHub must run before the clients are used, and
 * AnalyticDataHelper::start() calls it first. CreateAnalyticsObjects copies the settings into the
 * start-scene component, whose start() later builds the ThinkingAnalytics client from them.
 * Property lists are converted on the way: ToProperties keeps value types for the main stream,
 * while FirebaseParameters turns most of them into text.
 */
#include "game/analytics/AnalyticsServices.h"

#include <cctype>

#include "engine/analytics/Analytics.h"
#include "engine/platform/Config.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/Paths.h"
#include "game/analytics/FirebaseSDK.h"
#include "game/core/GameLog.h"

namespace arcroll {
namespace {

namespace Analytics = engine::analytics::Analytics;
using engine::analytics::Properties;

// Each alternative keeps its own type, so int 5 stays a number and a missing value becomes null.
Properties valueJson(const AnalyticValue& value) {
    struct Visitor {
        Properties operator()(std::monostate) const { return nullptr; }
        Properties operator()(bool b) const { return b; }
        Properties operator()(int i) const { return i; }
        Properties operator()(std::int64_t i) const { return i; }
        Properties operator()(double d) const { return d; }
        Properties operator()(const std::string& s) const { return s; }
    };
    return std::visit(Visitor{}, value);
}

// A value as Firebase's text parameter (booleans as the platform prints them).
std::string parameterText(const AnalyticValue& value) {
    if (const bool* b = std::get_if<bool>(&value)) {
        return *b ? "True" : "False";
    }
    if (const int* i = std::get_if<int>(&value)) {
        return std::to_string(*i);
    }
    if (const std::string* s = std::get_if<std::string>(&value)) {
        return *s;
    }
    // A missing value ends up here as empty text. FirebaseParameters handles doubles and 64-bit
    // integers itself before it calls this function.
    return {};
}

// Upper-case digits are refused, and so is an empty id, which is why the constructor tests for
// emptiness first.
bool isProjectId(std::string_view id) {
    return id.size() == 32 && std::all_of(id.begin(), id.end(), [](char c) {
               return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'f');
           });
}

}  // namespace

void OpenAnalyticsHub() {
    const auto dataFolder = engine::Paths::persistentDataPath();
    // The options are compared only when the hub is open. The settings below are read only on this
    // path, so a later change to them waits until the hub is opened again.
    if (!Analytics::isOpen() || Analytics::options().dataFolder != dataFolder) {
        engine::analytics::AnalyticsOptions o;
        o.dataFolder = dataFolder;
        o.receivers = {{std::string(kThinkingService), engine::Config::getString("thinkingReceiverUrl")},
                       {std::string(kFirebaseService), engine::Config::getString("firebaseReceiverUrl")},
                       {std::string(kAdjustService), engine::Config::getString("adjustReceiverUrl")}};
        o.maxQueuedEvents = engine::Config::getInt("analyticsMaxQueuedEvents", 50000);
        o.localFile = engine::Config::getBool("analyticsLocalFile", false);
        o.upload.retryBaseSeconds = engine::Config::getDouble("analyticsRetryBaseSeconds", 1.0);
        o.upload.retryMaxSeconds = engine::Config::getDouble("analyticsRetryMaxSeconds", 300.0);
        o.upload.answerTimeoutSeconds = engine::Config::getDouble("analyticsAnswerTimeoutSeconds", 30.0);
        o.dropReportService = std::string(kThinkingService);
        Analytics::open(o);
    }
    // Runs even when the hub was already open, so a new engine gets hooked in as well. Without a
    // running engine this step is skipped.
    if (engine::Engine* running = engine::Engine::current()) {
        Analytics::attachToEngine(*running);
    }
}

void CreateAnalyticsObjects(std::function<AnalyticProfile()> readProfile) {
    engine::GameObject* helperObject = engine::GameObject::create("AnalyticDataHelper");
    auto* helper = helperObject->addComponent<AnalyticDataHelper>();
    // start() uses whatever these fields hold when it runs, so they must be filled before that. An
    // empty `readProfile` is allowed and yields an empty profile.
    helper->readProfile = std::move(readProfile);
    helper->enableLog = engine::Config::getBool("thinkingEnableLog", false);
    helper->appId = engine::Config::getString("thinkingAppId");
    helper->serverUrl = engine::Config::getString("thinkingReceiverUrl");
    const auto mode = engine::Config::getInt("thinkingMode", 0);
    // Any number other than 1 or 2, such as 7 or -1, falls back to Normal. DebugOnly makes the
    // client log its events without sending them.
    helper->mode = mode == 1   ? AnalyticDataHelper::Mode::Debug
                   : mode == 2 ? AnalyticDataHelper::Mode::DebugOnly
                               : AnalyticDataHelper::Mode::Normal;
    // The Firebase object outlives scene changes, so a second call must not create another one.
    if (!FirebaseSDK::Instance()) {
        engine::GameObject* firebase = engine::GameObject::create("FirebaseSDK");
        engine::dontDestroyOnLoad(firebase);
        firebase->addComponent<FirebaseSDK>();
    }
}

Properties ToProperties(const AnalyticProperties& properties) {
    // Starting from an object makes an empty list come out as {} and not as null.
    Properties out = Properties::object();
    out.get_ref<Properties::object_t&>().reserve(properties.size());
    for (const auto& [name, value] : properties) {
        // A repeated name keeps its later value: a=1 followed by a=2 gives a=2.
        out[name] = valueJson(value);
    }
    return out;
}

// ---- ThinkingAnalytics

ThinkingAnalyticsClient::ThinkingAnalyticsClient(std::string appId, std::string serverUrl,
                                                 AnalyticDataHelper::Mode mode, bool enableLog)
    : appId_(std::move(appId)), serverUrl_(std::move(serverUrl)), mode_(mode), enableLog_(enableLog) {
    // An empty id passes without a word; a malformed one is only warned about, and the client is
    // still built.
    if (!appId_.empty() && !isProjectId(appId_)) {
        GameLog::Warn("ThinkingAnalytics: the project id setting thinkingAppId is not 32 hexadecimal digits");
    }
    if (serverUrl_.empty()) {
        GameLog::Info("ThinkingAnalytics: no receiver address; events stay queued");
    }
}

void ThinkingAnalyticsClient::logEvent(std::string_view what, const std::string& name,
                                       const AnalyticProperties* properties) const {
    // Debug and DebugOnly log whatever enableLog says. Returning early also spares Normal mode the
    // cost of building the text.
    if (!enableLog_ && mode_ == AnalyticDataHelper::Mode::Normal) {
        return;
    }
    GameLog::Info("[ThinkingAnalytics] {0} {1} {2}", what, name,
                  properties ? ToProperties(*properties).dump() : std::string("{}"));
}

void ThinkingAnalyticsClient::track(const std::string& eventName, const AnalyticProperties* properties) {
    // Logged before the mode check, so a DebugOnly event shows in the log although it is not sent.
    logEvent("track", eventName, properties);
    if (sends()) {
        Analytics::track(kThinkingService, eventName,
                         properties ? ToProperties(*properties) : Properties::object());
    }
}

void ThinkingAnalyticsClient::userSet(const std::string& name, const AnalyticValue& value) {
    // Wrapped in a one-entry list so that logEvent can print it like an event's properties.
    const AnalyticProperties one{{name, value}};
    logEvent("user_set", name, &one);
    if (sends()) {
        Analytics::userSet(kThinkingService, name, valueJson(value));
    }
}

void ThinkingAnalyticsClient::setSuperProperties(const AnalyticProperties& properties) {
    // Set in every mode; the sends() check applies to events and user properties.
    Analytics::setSuperProperties(kThinkingService, ToProperties(properties));
}

void ThinkingAnalyticsClient::trackAutomaticEvents(bool firstInstall) {
    if (firstInstall) {
        // On a first install this goes out ahead of "app_start". Both use this client's own track,
        // so they need no attached stream and precede the buffered events.
        track("app_install", nullptr);
    }
    track("app_start", nullptr);
    if (sends()) {
        // Only registers the name with the hub, so nothing is sent at this point.
        Analytics::setCloseEvent(kThinkingService, "app_end");
    }
}

std::string ThinkingAnalyticsClient::deviceId() const {
    return Analytics::deviceId();
}

std::string ThinkingAnalyticsClient::distinctId() const {
    return Analytics::deviceId();
}

// ---- Firebase

bool FirebaseClient::ready() const {
    const FirebaseSDK* sdk = FirebaseSDK::Instance();
    // Without a FirebaseSDK instance, or in any status but READY, AnalyticHelper drops its events.
    return sdk && sdk->firebaseStatus() == FirebaseSDK::Status::READY;
}

void FirebaseClient::logEvent(const std::string& name, const AnalyticProperties& parameters) {
    // Readiness is not checked here; AnalyticHelper asks ready() before it calls this.
    Analytics::track(kFirebaseService, name, FirebaseParameters(parameters));
}

// For example, true becomes "True" and int 7 becomes "7", while a 64-bit 7 and the double 0.5 stay
// numbers. As in ToProperties, the later of two equal names wins.
Properties FirebaseParameters(const AnalyticProperties& properties) {
    Properties out = Properties::object();
    for (const auto& [name, value] : properties) {
        if (const double* d = std::get_if<double>(&value)) {
            out[name] = *d;
        } else if (const std::int64_t* i = std::get_if<std::int64_t>(&value)) {
            out[name] = *i;
        } else {
            out[name] = parameterText(value);
        }
    }
    return out;
}

// ---- Adjust

void SendAdjustEvent(std::string_view name, std::string_view token) {
    Analytics::track(kAdjustService, name, {{"token", token}});
}

void SetAdjustGlobalCallbackParameter(std::string_view name, std::string_view value) {
    // start() stores the main stream's distinct id this way, so later Adjust events can be matched
    // to the same device.
    Analytics::setSuperProperty(kAdjustService, name, value);
}

}  // namespace arcroll
