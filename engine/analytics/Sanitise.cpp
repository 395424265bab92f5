/*
 * Repairs event properties in place so that they can be written as JSON. sanitise() walks an
 * object and hands each value to sanitiseValue(), which calls sanitise() again for nested objects,
 * so any depth is covered. Both add up the repairs made below them, and logRepair() reports each
 * one.
 */
#include "engine/analytics/Sanitise.h"

#include <cmath>
#include <vector>

#include "engine/platform/Log.h"
#include "engine/text/Utf8.h"

namespace engine::analytics {
namespace {

// Key and event name may be broken text themselves, so both are repaired before they reach the
// log.
void logRepair(std::string_view eventName, std::string_view key, std::string_view what) {
    Log::warning("Analytics: property \"" + repairedUtf8(key) + "\" of event \"" + repairedUtf8(eventName) +
                 "\" " + std::string(what));
}

// Returns the repairs made in `value` and below it. Integers, booleans and null pass through
// untouched.
int sanitiseValue(Properties& value, std::string_view eventName, std::string_view key) {
    int repaired = 0;
    if (value.is_number_float()) {
        if (!std::isfinite(value.get<double>())) {
            logRepair(eventName, key, "is not a finite number; sent as null");
            value = nullptr;
            ++repaired;
        }
    } else if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        if (!isValidUtf8(text)) {
            logRepair(eventName, key, "is not valid UTF-8; broken bytes sent as U+FFFD");
            value = repairedUtf8(text);
            ++repaired;
        }
    } else if (value.is_array()) {
        // Elements have no name of their own, so their repairs are logged under the array's key.
        for (auto& element : value) {
            repaired += sanitiseValue(element, eventName, key);
        }
    } else if (value.is_object()) {
        repaired += sanitise(value, eventName);
    }
    return repaired;
}

}  // namespace

bool isValidUtf8(std::string_view text) {
    return text::utf8IsValid(text);
}

std::string repairedUtf8(std::string_view text) {
    return text::utf8Encode(text::utf8Decode(text));
}

int sanitise(Properties& properties, std::string_view eventName) {
    if (!properties.is_object()) {
        return 0;
    }
    int repaired = 0;
    // Renaming erases and inserts entries, which would disturb the iteration, so broken keys are
    // collected first and renamed after the loop.
    std::vector<std::string> brokenKeys;
    for (auto it = properties.begin(); it != properties.end(); ++it) {
        if (!isValidUtf8(it.key())) {
            brokenKeys.push_back(it.key());
        }
        repaired += sanitiseValue(it.value(), eventName, it.key());
    }
    for (const auto& key : brokenKeys) {
        logRepair(eventName, key, "has a name that is not valid UTF-8; renamed");
        // The value is moved out before erase() destroys its entry. It was already sanitised in
        // the loop above, so an entry with a bad key and a bad value counts as two repairs.
        Properties value = std::move(properties[key]);
        properties.erase(key);
        properties[repairedUtf8(key)] = std::move(value);
        ++repaired;
    }
    return repaired;
}

}  // namespace engine::analytics
