#pragma once

#include <functional>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Task.h"

namespace arcroll {

// Downloads a song's audio from the content delivery network into the
// download folder through a signed URL.
class DownScript : public engine::Component {
public:
    enum class DownResult { Success = 0, Fail = 1, loading = 2, Error = 3 };

    static DownScript* s_instance;

    std::string savePath;
    bool createSavePath = true;
    float downProgress = 0.0f;

    // The download folder (persistent data path + "/download/").
    std::string getDownloadSongPath() const { return savePath; }
    // True when the download folder exists.
    bool checkCanDown() const { return createSavePath; }
    // The signed URL of "/Velostep/<songName>.mp3"; empty when it cannot be built.
    std::string getDownUrl(const std::string& songName) const;
    // Downloads "<songName>.mp3" into the folder; callback(result) when it ends.
    void down(const std::string& songName, std::function<void(DownResult)> callback);

protected:
    void awake() override;
    void start() override;
    void onDestroy() override;

private:
    engine::Task downloadFile(std::string url, std::string path, std::string fileName,
                              std::function<void(DownResult)> callback);
};

}  // namespace arcroll
