#pragma once

#include <string>
#include <string_view>

#include "engine/analytics/AnalyticsEvent.h"

namespace engine::analytics {

// Makes every value of `properties` sendable: a number that is not finite
// becomes null, text that is not valid UTF-8 has each broken sequence replaced
// by U+FFFD (keys too). Each repair is logged with the event's name. Returns
// how many values were repaired.
int sanitise(Properties& properties, std::string_view eventName);

// True when `text` is valid UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool isValidUtf8(std::string_view text);
// `text` with every invalid byte replaced by U+FFFD.
std::string repairedUtf8(std::string_view text);

}  // namespace engine::analytics
