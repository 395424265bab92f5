#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/analytics/AnalyticsEvent.h"

namespace engine::analytics {

// Every event as one JSON line in a file of the data folder, for a developer
// to read or filter with jq. Past `maxBytes` the file is renamed to "<name>.1"
// (replacing the older one) and a new one begun, so it never fills the disk.
class JsonLinesFile final : public EventSink {
public:
    JsonLinesFile(std::filesystem::path file, std::uintmax_t maxBytes);
    void record(const AnalyticsEvent& event, const std::string& jsonText) override;
    void endFrame() override;

    const std::filesystem::path& file() const { return file_; }

private:
    void reopen();

    std::filesystem::path file_;
    std::uintmax_t maxBytes_;
    std::uintmax_t size_ = 0;
    std::ofstream out_;
    bool failed_ = false;  // logged once
};

}  // namespace engine::analytics
