#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/resources/ResTypes.h"

// The version lists of the resource store: which files each group holds,
// their hashes and sizes, and where each file's current copy lives.
namespace arcroll {

enum ResState {
    ResState_Error = 0,
    ResState_UseLocal = 1,       // packaged read-only folder
    ResState_UseDownloaded = 2,  // cache folder
    ResState_UseRemote = 3,      // only on the server
    ResState_NeedUpdate = 16,
    ResState_InUpdate = 32,
};

class ResInfo;
using ResInfoPtr = std::shared_ptr<ResInfo>;
using DownCallback = std::function<void(const ResInfoPtr& res, const Failure& error)>;

// One file of a group.
class ResInfo : public std::enable_shared_from_this<ResInfo> {
public:
    ResInfo(std::string group, std::string name, std::string hash, std::int64_t size);

    std::string FileName;
    std::vector<std::string> PathList;
    ResState state = ResState_UseLocal;
    bool needupdate = false;
    std::string group;
    std::string name;
    std::int64_t size = 0;
    std::string hash;

    // The group-file line: name|hash|size|state (+16 with the update mark).
    std::string ToString() const;

    // Downloads the file from the server into the cache (the store's queue).
    void Download(DownCallback onDown, ProgressCallback onProgress, bool UpdateVerInfo);
    // Loads the current copy from the packaged folder or the cache.
    void BeginLoadAssetBundle(std::string tag, BundleCallback onLoad);
    void BeginLoadAssetAudio(std::string tag, AudioCallback onLoad);
    void BeginLoadAssetImage(std::string tag, ImageCallback onLoad);
    void BeginLoadAssetByte(std::string tag, BytesCallback onLoad);
    void BeginLoadTextAsset(std::string tag, TextCallback onLoad);
    // Like BeginLoadTextAsset, but an empty text gives no callback at all.
    void BeginLoadString(std::string tag, TextCallback onLoad);

private:
    // Requests the current copy in memory; false (after reporting) when it cannot be loaded.
    bool requestCopy(const std::string& tag, LoadCallback handler, const std::function<void()>& onRefused);
};

// The version list of one group.
class VerInfo {
public:
    VerInfo(std::string group, std::string hash, int filecount);

    std::string group;
    std::string grouphash;
    int groupfilecount = 0;
    int listverid = 0;
    std::map<std::string, ResInfoPtr> listfiles;

    // Queues the cached group file (one ResInfo line per entry) for writing.
    void SaveLocal(const std::string& filename) const;
    // Reads a cached group file; true when at least one entry was read. Throws on a malformed file.
    bool ReadLocal(const std::string& filename);
};
using VerInfoPtr = std::shared_ptr<VerInfo>;

// The device's view of every group.
class LocalVersion : public std::enable_shared_from_this<LocalVersion> {
public:
    int ver = 0;
    std::vector<std::string> mGroups;
    std::map<std::string, VerInfoPtr> groups;

    // Reads the packaged lists, merges them with the cache and calls `onInit`.
    void BeginInit(std::function<void()> onInit, std::vector<std::string> groupsToLoad);
    // Writes the cached index and the group files of `names` into the cache
    // folder. The files are queued for the store's writer thread: a read of them,
    // or ResmgrNative::FlushVersionFiles, waits until they are on disk.
    void Save(const std::vector<std::string>& names);
    void Save() { Save(mGroups); }
    // Writes only the cached group file of `group` (queued the same way).
    void SaveGroup(const std::string& group);

    // The parts of the local initialisation (also used by tests).
    void InitGroups(std::string_view text);
    void InitGroupOne(const std::string& group, std::string_view text);
    void MergeLocalVer(const std::string& path, const std::string& filename,
                       const std::vector<std::string>& names);
    bool ReadLocalVer(const std::string& path, const std::string& filename,
                      const std::vector<std::string>& names);
    void SaveLocalVer(const std::string& path, const std::string& filename,
                      const std::vector<std::string>& names);

private:
    void finishInit();
    std::function<void()> onInit_;
    int waiting_ = 0;
};

// The server's view, built by the remote comparison.
class RemoteVersion : public std::enable_shared_from_this<RemoteVersion> {
public:
    struct FileInfo {
        std::string name;
        std::string hash;
        std::int64_t length = 0;
    };
    struct Group {
        std::string group;
        std::string hash;
        int filecount = 0;
        int ver = 0;
        std::map<std::string, FileInfo> files;
        // Parses a server group list file. Throws on a malformed line.
        void Read(std::string_view text);
    };

    int ver = 0;
    std::map<std::string, Group> groups;

    // Reads the server's index and the lists of the groups that changed; then `onload(error)`.
    void BeginInit(InitCallback onload, std::vector<std::string> groupsToLoad);
    // Parses the server's index text.
    void ReadVerAll(std::string_view text);

private:
    int waiting_ = 0;
    InitCallback onload_;
};

}  // namespace arcroll
