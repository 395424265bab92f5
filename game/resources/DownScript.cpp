/*
 * Downloads a song's audio in a task that runs across frames. start() must have run first, because
 * it sets and creates the folder; down() then signs the address and starts downloadFile(). The
 * body is streamed by FileWriter into a ".temp" file, which is renamed to ".mp3" once the request
 * has ended without error. Progress goes into one field shared by the component's downloads.
 */
#include "game/resources/DownScript.h"

#include <cstdio>
#include <filesystem>

#include "engine/net/Http.h"
#include "engine/platform/Log.h"
#include "engine/storage/Paths.h"
#include "game/resources/CdnUrl.h"
#include "game/resources/FileUtility.h"
#include "game/resources/ResNames.h"

namespace arcroll {
namespace fs = std::filesystem;

DownScript* DownScript::s_instance = nullptr;

namespace {

// Writes the body to one file (the transfer thread calls it).
class FileWriter : public engine::net::ResponseHandler {
public:
    // A file that cannot be opened does not throw; it shows up at the first onData(), which
    // returns false.
    explicit FileWriter(const std::string& path) : file_(std::fopen(path.c_str(), "wb")) {}
    ~FileWriter() override { close(); }
    bool onData(const char* data, std::size_t size) override {
        return file_ && std::fwrite(data, 1, size, file_) == size;
    }
    std::string onComplete() override {
        // Closed here, not left to the destructor, so that buffered bytes are written out before
        // the file is renamed.
        close();
        return {};
    }
    void close() {
        if (file_) {
            std::fclose(file_);
            // The destructor calls close() again after onComplete(); the null keeps the file from
            // being closed twice.
            file_ = nullptr;
        }
    }

private:
    std::FILE* file_;
};

}  // namespace

void DownScript::awake() {
    s_instance = this;
}

void DownScript::onDestroy() {
    // If a newer component has already taken the slot, destroying this one must leave it alone.
    if (s_instance == this) {
        s_instance = nullptr;
    }
}

void DownScript::start() {
    savePath = engine::Paths::persistentDataPath().string() + "/download/";
    // A folder that already exists is no error. On failure the flag makes down() answer Error
    // without sending a request.
    try {
        fs::create_directories(savePath);
        createSavePath = true;
    } catch (const std::exception& e) {
        createSavePath = false;
        engine::Log::error(std::string("Directory.CreateDirectory(savePath)异常：") + e.what());
    }
}

std::string DownScript::getDownUrl(const std::string& songName) const {
    const std::string url = CdnUrl::SignWithSettings("/Velostep/" + songName + ".mp3");
    engine::Log::info("DownScript.down:url = " + url);
    return url;
}

void DownScript::down(const std::string& songName, std::function<void(DownResult)> callback) {
    downProgress = 0.0f;
    // An empty address stands for both a missing folder and failed signing; the callback then runs
    // before down() returns.
    const std::string url = createSavePath ? getDownUrl(songName) : std::string();
    if (url.empty()) {
        if (callback) {
            callback(DownResult::Error);
        }
        return;
    }
    startTask(downloadFile(url, savePath, songName, std::move(callback)));
}

// The strings are taken by value because the coroutine goes on after down() has returned, when
// references to its locals would dangle.
engine::Task DownScript::downloadFile(std::string url, std::string path, std::string fileName,
                                      std::function<void(DownResult)> callback) {
    const std::string temp = path + fileName + ".temp";
    const std::string final = path + fileName + ".mp3";
    std::shared_ptr<engine::net::Request> request;
    bool setUp = true;
    try {
        request = engine::net::Request::create(url);
        request->setBodyLimit(ResNames::UnsizedDownloadLimit());  // an endless answer must not fill the disk
        request->setHandler(std::make_shared<FileWriter>(temp));
        request->send();
        engine::Log::info("开始下载:" + url);
    } catch (const std::exception& e) {
        engine::Log::error("downloadFile异常1:" + fileName + "  " + e.what());
        // C++ does not allow co_await inside a catch handler, so the flag carries the failure out
        // to where the task can wait.
        setUp = false;
    }
    if (!setUp) {
        if (callback) {
            callback(DownResult::loading);
        }
        co_await engine::nextFrame();
        co_return;
    }
    while (!request->isDone()) {
        downProgress = request->downloadProgress();
        co_await engine::nextFrame();
    }
    if (request->hasError()) {
        engine::Log::info("下载失败:" + url);
        engine::Log::info("失败信息:" + request->error());
        FileUtility::SafeDeleteFile(temp);
        if (callback) {
            callback(DownResult::Fail);
        }
        co_return;
    }
    downProgress = 1.0f;
    engine::Log::info("下载结束:" + url);
    // Stays Error unless the rename below goes through.
    DownResult result = DownResult::Error;
    try {
        if (fs::exists(temp)) {
            // The old copy is removed only once the new one is complete, and the rename comes
            // last, so the final name does not appear on a half-written file.
            FileUtility::SafeDeleteFile(final);
            engine::Log::info("保存路径：" + final);
            fs::rename(temp, final);
            result = DownResult::Success;
        } else {
            engine::Log::info("本地文件不存在:" + fileName);
        }
    } catch (const std::exception& e) {
        engine::Log::error("downloadFile异常2:" + fileName + "  " + e.what());
    }
    if (callback) {
        callback(result);
    }
}

}  // namespace arcroll
