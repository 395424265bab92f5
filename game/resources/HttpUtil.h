#pragma once

#include <functional>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Task.h"

namespace arcroll {

// Plain GET and POST requests as step-wise tasks, and signed CDN file URLs.
class HttpUtil : public engine::Component {
public:
    using Callback = std::function<void(bool ok, const std::string& text)>;

    static HttpUtil* s_instance;

    // GETs `url`; callback(true, body) or, after logging, callback(false, "").
    void reqGet(const std::string& url, Callback callback);
    // POSTs `data` as JSON to `url`.
    void reqPost(const std::string& url, const std::string& data, Callback callback);
    // The signed URL of "/brightmarsh/<fileName>" followed by "?" and the Unix time in seconds.
    std::string getDownFileUrl(const std::string& fileName) const;
    // reqGet of getDownFileUrl(fileName).
    void downFile(const std::string& fileName, Callback callback);

protected:
    void awake() override;
    void onDestroy() override;

private:
    engine::Task request(std::string url, bool post, std::string data, Callback callback);
};

}  // namespace arcroll
