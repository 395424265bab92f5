#include "engine/analytics/Sanitise.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/platform/Log.h"

namespace engine::analytics {
namespace {

// The length of the valid UTF-8 sequence at the start of `text`, or 0.
std::size_t validSequence(std::string_view text) {
    const auto b0 = static_cast<unsigned char>(text[0]);
    if (b0 < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    std::uint32_t lowest = 0;
    std::uint32_t code = 0;
    if ((b0 & 0xE0) == 0xC0) {
        length = 2, lowest = 0x80, code = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        length = 3, lowest = 0x800, code = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        length = 4, lowest = 0x10000, code = b0 & 0x07;
    } else {
        return 0;
    }
    if (text.size() < length) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if ((b & 0xC0) != 0x80) {
            return 0;
        }
        code = (code << 6) | (b & 0x3F);
    }
    if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return 0;
    }
    return length;
}

void logRepair(std::string_view eventName, std::string_view key, std::string_view what) {
    Log::warning("Analytics: property \"" + repairedUtf8(key) + "\" of event \"" + repairedUtf8(eventName) +
                 "\" " + std::string(what));
}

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
    for (std::size_t i = 0; i < text.size();) {
        // ASCII runs are the common case.
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        const std::size_t n = validSequence(text.substr(i));
        if (n == 0) {
            return false;
        }
        i += n;
    }
    return true;
}

std::string repairedUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = validSequence(text.substr(i));
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            ++i;
        } else {
            out.append(text.substr(i, n));
            i += n;
        }
    }
    return out;
}

int sanitise(Properties& properties, std::string_view eventName) {
    if (!properties.is_object()) {
        return 0;
    }
    int repaired = 0;
    std::vector<std::string> brokenKeys;
    for (auto it = properties.begin(); it != properties.end(); ++it) {
        if (!isValidUtf8(it.key())) {
            brokenKeys.push_back(it.key());
        }
        repaired += sanitiseValue(it.value(), eventName, it.key());
    }
    for (const auto& key : brokenKeys) {
        logRepair(eventName, key, "has a name that is not valid UTF-8; renamed");
        Properties value = std::move(properties[key]);
        properties.erase(key);
        properties[repairedUtf8(key)] = std::move(value);
        ++repaired;
    }
    return repaired;
}

}  // namespace engine::analytics
