/*
 * Builds the local and the remote picture of the resource groups from text lists. The local one
 * starts from the packaged index and group lists, is overlaid with the lists saved in the cache
 * folder, and is written back there when needed. The remote one reads the server's index first and
 * then fetches lists only for requested groups that are new or newer than the local ones. Both
 * count outstanding lists in waiting_ and complete when it reaches zero. Group and entry names are
 * checked before they are stored, because they become parts of file paths.
 */
#include "game/resources/ResVersion.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/crypto/Crypto.h"
#include "engine/platform/Log.h"
#include "engine/text/Format.h"
#include "game/resources/FileUtility.h"
#include "game/resources/ResNames.h"
#include "game/resources/ResmgrNative.h"
#include "game/resources/VersionFormat.h"

namespace arcroll {
namespace fs = std::filesystem;
namespace vf = VersionFormat;

namespace {

std::optional<std::string> readWhole(const std::string& file) {
    // A read sees every version file queued for writing before it.
    ResmgrNative::Instance().FlushVersionFiles();
    // Binary mode keeps line ends and bytes as stored. A file that opens but is empty gives an
    // empty string, not nullopt.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Queued: the store's writer thread puts it on disk (see VersionFileWriter).
void writeWhole(const std::string& file, std::string text) {
    ResmgrNative::Instance().versionFiles->write(file, std::move(text));
}

void refuseName(const std::string& group, std::string_view name) {
    std::string shown;
    // Control characters become "?", so a refused name cannot split the log line. The unsigned
    // type matters: as negative chars, the bytes of UTF-8 text would also compare below 0x20.
    for (unsigned char c : name) {
        shown += c < 0x20 ? '?' : static_cast<char>(c);
    }
    engine::Log::error("(ver)Refused entry name outside its group " + group + ": \"" + shown + "\"");
}

std::string joinNames(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& n : names) {
        out += (out.empty() ? "" : ",") + n;
    }
    return out;
}

}  // namespace

ResInfo::ResInfo(std::string group_, std::string name_, std::string hash_, std::int64_t size_)
    : group(std::move(group_)), name(std::move(name_)), size(size_), hash(std::move(hash_)) {
    // Only this copy has its separators unified; name keeps the spelling it was given, since it is
    // the key in the lists. A name "Songs\a.mp3" gives the pieces "Songs" and "a.mp3", and the
    // last one becomes FileName.
    std::string unified = name;
    for (char& c : unified) {
        if (c == '\\') {
            c = '/';
        }
    }
    for (auto piece : vf::splitFields(unified, "/")) {
        PathList.emplace_back(piece);
    }
    FileName = PathList.empty() ? std::string() : PathList.back();
}

std::string ResInfo::ToString() const {
    // Packs the update mark into the state number, which must stay below 16. State 2 with
    // needupdate set is written as 18; ReadLocal gets 18 % 16 = 2 back as the state and 18 > 15 as
    // the mark.
    const int word = static_cast<int>(state) + (needupdate ? 16 : 0);
    return name + "|" + hash + "|" + std::to_string(size) + "|" + std::to_string(word);
}

VerInfo::VerInfo(std::string group_, std::string hash, int filecount)
    : group(std::move(group_)), grouphash(std::move(hash)), groupfilecount(filecount) {}

// Writes the head line and then one ToString line per entry, the form ReadLocal reads back.
// FileCount is the stored groupfilecount, not a count of the lines, so whoever adds entries must
// raise it too.
void VerInfo::SaveLocal(const std::string& filename) const {
    std::string text =
        "Ver:" + std::to_string(listverid) + "|FileCount:" + std::to_string(groupfilecount) + "\n";
    for (const auto& [key, info] : listfiles) {
        text += info->ToString() + "\n";
    }
    writeWhole(filename, text);
}

// Succeeds only when at least one entry was accepted: a missing file, or one with just a head
// line, returns false and the caller keeps its packaged list. Parse errors are not caught here;
// they pass through ReadLocalVer to the catch in MergeLocalVer.
bool VerInfo::ReadLocal(const std::string& filename) {
    auto text = readWhole(filename);
    if (!text) {
        return false;
    }
    int read = 0;
    for (auto line : vf::splitLines(*text)) {
        if (vf::isVersionLine(line)) {
            listverid = vf::parseListHead(line).listverid;
            continue;
        }
        auto e = vf::parseCachedEntry(line);
        if (!vf::isSafeEntryName(e.name)) {
            refuseName(group, e.name);
            continue;
        }
        auto info = std::make_shared<ResInfo>(group, e.name, e.hash, e.size);
        // Undoes the packing done by ResInfo::ToString.
        info->state = static_cast<ResState>(e.stateWord % 16);
        info->needupdate = e.stateWord > 15;
        listfiles[e.name] = std::move(info);
        ++read;
    }
    return read > 0;
}

void LocalVersion::BeginInit(std::function<void()> onInit, std::vector<std::string> groupsToLoad) {
    mGroups = std::move(groupsToLoad);
    onInit_ = std::move(onInit);
    // The loads may finish after this object is gone, so their callbacks hold it weakly and do
    // nothing once it has been destroyed.
    std::weak_ptr<LocalVersion> weak = shared_from_this();
    ResmgrNative::Instance().LoadFromStreamingAssets(
        ResNames::FILE_VERSION(), "", [weak](const RequestPtr& req, const std::string&) {
            auto self = weak.lock();
            if (!self) {
                return;
            }
            // Without a packaged index the cache is still merged and the caller still gets its
            // completion.
            if (!req || req->hasError()) {
                self->finishInit();
                return;
            }
            self->InitGroups(vf::stripBom(req->data()));
            std::vector<std::string> listed;
            // Groups the index does not name are left out, so no list is requested for them and
            // none is waited for.
            for (const auto& g : self->mGroups) {
                if (self->groups.count(g)) {
                    listed.push_back(g);
                }
            }
            // Set to the full number before the first load starts. Counting up inside the loop
            // would let a load that answers at once bring the count to zero while others are still
            // to be started.
            self->waiting_ = static_cast<int>(listed.size());
            if (listed.empty()) {
                self->finishInit();  // nothing to wait for: complete at once
                return;
            }
            for (const auto& g : listed) {
                ResmgrNative::Instance().LoadFromStreamingAssets(
                    g + ".ver.txt", g, [weak](const RequestPtr& r, const std::string& group) {
                        auto me = weak.lock();
                        if (!me) {
                            return;
                        }
                        if (r && !r->hasError()) {
                            auto it = me->groups.find(group);
                            // A hash mismatch is only logged; the list is used all the same.
                            if (it != me->groups.end() &&
                                engine::crypto::sha1Base64(r->data()) != it->second->grouphash) {
                                engine::Log::info("(Ver)hash 不匹配:" + group);
                            }
                            me->InitGroupOne(group, vf::stripBom(r->data()));
                        } else {
                            engine::Log::warning("(ver)packaged group list missing: " + group);
                        }
                        // Failed lists count as answered too; otherwise one missing list would
                        // keep start-up waiting for good.
                        if (--me->waiting_ == 0) {
                            engine::Log::info("(ver)InitEmbedVer LoadFinish.");
                            me->finishInit();
                        }
                    });
            }
        });
}

void LocalVersion::finishInit() {
    const std::string& cache = ResmgrNative::Instance().cacheurl;
    std::error_code ec;
    fs::create_directories(cache, ec);
    MergeLocalVer(cache, cache + "/vercache.ver.txt", mGroups);
    // The callback is moved out and the member cleared before the call, so a callback that starts
    // another BeginInit does not have its new onInit_ wiped afterwards.
    if (auto done = std::move(onInit_)) {
        onInit_ = nullptr;
        done();
    }
}

void LocalVersion::InitGroups(std::string_view text) {
    for (auto line : vf::splitLines(text)) {
        // The try sits inside the loop, so a bad line costs only itself and the remaining groups
        // are still read.
        try {
            if (vf::isVersionLine(line)) {
                ver = vf::parseIndexVersion(line);
                continue;
            }
            auto g = vf::parseIndexGroup(line);
            if (!vf::isSafeGroupName(g.group)) {
                refuseName("(index)", g.group);
                continue;
            }
            // The group starts without files; InitGroupOne fills them in from the group's own
            // list. A group named twice keeps the later line.
            groups[g.group] = std::make_shared<VerInfo>(g.group, g.hash, g.filecount);
        } catch (const std::exception& e) {
            engine::Log::error(std::string("(ver)bad version index line: ") + e.what());
        }
    }
}

// Expects InitGroups to have run, since it fills an existing group and compares against ver and
// the file count from the index. Differences in either are logged and the entries are taken
// anyway.
void LocalVersion::InitGroupOne(const std::string& group, std::string_view text) {
    auto it = groups.find(group);
    if (it == groups.end()) {
        return;
    }
    VerInfo& vi = *it->second;
    for (auto line : vf::splitLines(text)) {
        try {
            if (vf::isVersionLine(line)) {
                auto head = vf::parseListHead(line);
                vi.listverid = head.listverid;
                if (vi.listverid != ver) {
                    engine::Log::info("版本不匹配:" + group);
                }
                if (head.filecount != vi.groupfilecount) {
                    engine::Log::info("文件数量不匹配:" + group);
                }
                continue;
            }
            auto e = vf::parsePackagedEntry(line);
            if (!vf::isSafeEntryName(e.name)) {
                refuseName(group, e.name);
                continue;
            }
            vi.listfiles[e.name] = std::make_shared<ResInfo>(group, e.name, e.hash, e.size);
        } catch (const std::exception& ex) {
            engine::Log::error("(ver)bad group list line in " + group + ": " + ex.what());
        }
    }
}

// Overlays the packaged groups with the cached ones and returns early when the cache needs no
// rewriting. When the index is absent, ReadLocalVer returns false or reading throws, the groups as
// they then stand in memory are saved. Groups replaced before an exception keep their cached
// lists.
void LocalVersion::MergeLocalVer(const std::string& path, const std::string& filename,
                                 const std::vector<std::string>& names) {
    ResmgrNative::Instance().FlushVersionFiles();  // earlier saves count as there
    std::error_code ec;
    const bool exists = fs::exists(filename, ec);
    engine::Log::info(filename + "-----------" + (exists ? "True" : "False"));
    if (exists) {
        try {
            if (ReadLocalVer(path, filename, names)) {
                return;
            }
        } catch (const std::exception& e) {
            engine::Log::error(std::string("ReadLocalVer---------------------Error") + e.what());
        }
    }
    engine::Log::info("SaveLocalVer---" + path + "--" + filename + "--" + joinNames(names));
    SaveLocalVer(path, filename, names);
    // Start-up waits for these writes: a failure propagates to the caller.
    if (auto failure = ResmgrNative::Instance().FlushVersionFiles(); !failure.empty()) {
        throw std::runtime_error(failure);
    }
}

bool LocalVersion::ReadLocalVer(const std::string& path, const std::string& filename,
                                const std::vector<std::string>&) {
    auto text = readWhole(filename);
    if (!text) {
        throw std::runtime_error("cannot read " + filename);
    }
    for (auto line : vf::splitLines(*text)) {
        if (vf::isVersionLine(line)) {
            // The index version is only logged; which list a group ends up with is decided group
            // by group below.
            const int stored = vf::parseIndexVersion(line);
            if (stored < ver) {
                engine::Log::info("(ver)储存版本旧了,使用嵌入");
            } else if (stored > ver) {
                engine::Log::info("(ver)储存版本新，覆盖嵌入");
            }
            continue;
        }
        auto g = vf::parseIndexGroup(line);
        auto packaged = groups.find(g.group);
        auto cached = std::make_shared<VerInfo>(g.group, g.hash, g.filecount);
        // The name is checked first, and the short circuit keeps a refused name from ever forming
        // a path.
        const bool read =
            vf::isSafeGroupName(g.group) && cached->ReadLocal(path + "/" + g.group + ".ver.txt");
        // Skipping leaves the packaged list of that group in place; a cached group that is no
        // longer packaged is dropped.
        if (!read || packaged == groups.end()) {
            engine::Log::info("Group读取失败:" + g.group);
            continue;
        }
        int added = 0;
        // Files that are new in the packaged list are added to the cached one, while entries
        // present in both keep their cached state. With a, b and c packaged and a and b cached, c
        // is added and groupfilecount goes from 2 to 3.
        for (const auto& [name, info] : packaged->second->listfiles) {
            if (!cached->listfiles.count(name)) {
                cached->listfiles[name] = info;
                ++added;
                ++cached->groupfilecount;
            }
        }
        // Read before the assignment below, which replaces the packaged list it comes from.
        const int packagedVer = packaged->second->listverid;
        packaged->second = cached;
        engine::Log::info("(ver)覆盖Group: " + g.group + " local ver " + std::to_string(cached->listverid) +
                          " " + std::to_string(packagedVer));
        if (added > 0 || cached->listverid < packagedVer) {
            cached->listverid = packagedVer;
            return false;
        }
    }
    // True lets MergeLocalVer return without writing anything.
    return true;
}

// Queues one list per named group and then the index that refers to them. A name without a group
// is logged and left out of both, so the index does not point to a list that was not written. The
// writes are only queued here; a caller that needs them on disk must flush, as MergeLocalVer does.
void LocalVersion::SaveLocalVer(const std::string& path, const std::string& filename,
                                const std::vector<std::string>& names) {
    std::string text = "Ver:" + std::to_string(ver) + "\n";
    for (const auto& g : names) {
        auto it = groups.find(g);
        if (it == groups.end()) {
            engine::Log::warning("指定的Group:" + g + " 不存在于版本库中，无法保存");
            continue;
        }
        it->second->SaveLocal(path + "/" + g + ".ver.txt");
        text += g + "|" + it->second->grouphash + "|" + std::to_string(it->second->groupfilecount) + "\n";
    }
    writeWhole(filename, text);
    engine::Log::info("(ver)SaveLocalVer 生成全部信息");
}

void LocalVersion::Save(const std::vector<std::string>& names) {
    const std::string& cache = ResmgrNative::Instance().cacheurl;
    // Unlike in finishInit, a folder that cannot be created throws here, before anything is
    // queued.
    fs::create_directories(cache);
    SaveLocalVer(cache, cache + "/vercache.ver.txt", names);
}

// Writes just this group's list, not the index; an unknown group is ignored.
void LocalVersion::SaveGroup(const std::string& group) {
    auto it = groups.find(group);
    if (it == groups.end()) {
        return;
    }
    const std::string& cache = ResmgrNative::Instance().cacheurl;
    fs::create_directories(cache);
    it->second->SaveLocal(cache + "/" + group + ".ver.txt");
}

// Parse errors are left to the caller, and the entries read before the bad line stay in files. A
// repeated name keeps its last line.
void RemoteVersion::Group::Read(std::string_view text) {
    for (auto line : vf::splitLines(vf::stripBom(text))) {
        if (vf::isVersionLine(line)) {
            ver = vf::parseListHead(line).listverid;
            continue;
        }
        auto e = vf::parsePackagedEntry(line);
        if (!vf::isSafeEntryName(e.name)) {
            refuseName(group, e.name);
            continue;
        }
        files[e.name] = FileInfo{e.name, e.hash, e.size};
    }
}

// A line that fails to parse ends the whole read, unlike in LocalVersion::InitGroups, and
// BeginInit reports it as the failure. The groups carry only hash and count at this point; their
// files come later through Group::Read.
void RemoteVersion::ReadVerAll(std::string_view text) {
    for (auto line : vf::splitLines(text)) {
        engine::Log::info("(ver)Server Down File Data--------->" + std::string(line));
        if (vf::isVersionLine(line)) {
            ver = vf::parseIndexVersion(line);
            continue;
        }
        auto g = vf::parseIndexGroup(line);
        if (!vf::isSafeGroupName(g.group)) {
            refuseName("(remote index)", g.group);
            continue;
        }
        Group group;
        group.group = g.group;
        group.hash = g.hash;
        group.filecount = g.filecount;
        engine::Log::info(
            engine::text::formatText("(ver)Server Down File ----Count = {0}, Hash = {1}, Ver = {2}",
                                     group.filecount, group.hash, ver));
        engine::Log::info(
            engine::text::formatText("(ver)ResmgrNative.verRemote----Count = {0}, Hash = {1}, Ver = {2}",
                                     group.filecount, group.hash, ver));
        groups[g.group] = std::move(group);
    }
}

void RemoteVersion::BeginInit(InitCallback onload, std::vector<std::string> groupsToLoad) {
    onload_ = std::move(onload);
    std::weak_ptr<RemoteVersion> weak = shared_from_this();
    ResmgrNative::Instance().LoadFromRemote(
        ResNames::FILE_VERSION(), "",
        [weak, groupsToLoad](const RequestPtr& req, const std::string&) {
            auto self = weak.lock();
            if (!self) {
                return;
            }
            const std::string error = req ? req->error() : std::string("request dropped");
            engine::Log::info("ssss  error " + error);
            auto report = [&](const Failure& f) {
                // Calls a copy, so the function stays valid while it runs even if the callback
                // replaces onload_.
                if (auto cb = self->onload_) {
                    cb(f);
                }
            };
            if (!error.empty()) {
                report(error);
                return;
            }
            if (req->data().empty()) {
                report(std::string("fecth url failure"));
                return;
            }
            const std::string_view text = vf::stripBom(req->data());
            engine::Log::info("(ver)Server Version Down--------->>" + std::string(text));
            try {
                self->ReadVerAll(text);
            } catch (const std::exception& e) {
                report(std::string(e.what()));
                return;
            }
            std::vector<std::string> changed;
            const auto& local = ResmgrNative::Instance().verLocal;
            for (const auto& g : groupsToLoad) {
                if (!self->groups.count(g)) {
                    engine::Log::warning("(ver)指定的group:" + g + " 在资源服务器上不存在");
                    continue;
                }
                if (local) {
                    auto it = local->groups.find(g);
                    // The server's index version is compared with the version of the local list.
                    // With a local list at 7, a server at 7 skips the group and a server at 8
                    // fetches it; a group without a local list is fetched too.
                    if (it != local->groups.end() && !(self->ver > it->second->listverid)) {
                        engine::Log::info("(ver)group未改变:" + g);
                        continue;
                    }
                }
                changed.push_back(g);
            }
            // The full count is set before any load starts, for the same reason as in
            // LocalVersion::BeginInit.
            self->waiting_ = static_cast<int>(changed.size());
            if (changed.empty()) {
                // Nothing changed counts as success, and the groups then hold only what the index
                // said.
                report(std::nullopt);
                return;
            }
            for (const auto& g : changed) {
                ResmgrNative::Instance().LoadFromRemote(
                    g + ".ver.txt", g,
                    [weak](const RequestPtr& r, const std::string& group) {
                        auto me = weak.lock();
                        if (!me) {
                            return;
                        }
                        if (r && !r->hasError()) {
                            engine::Log::info("Remote Version 匹配:" + std::string(r->data()));
                            Group& grp = me->groups[group];
                            // A list that breaks off at a bad line is logged and keeps its earlier
                            // entries; catching here also lets the count below go on.
                            try {
                                grp.Read(r->data());
                            } catch (const std::exception& e) {
                                engine::Log::error("(ver)bad remote group list " + group + ": " + e.what());
                            }
                            if (grp.ver != me->ver) {
                                engine::Log::info("[ResourceManager] Remote Ver 不匹配:" + group);
                            }
                            if (grp.filecount != static_cast<int>(grp.files.size())) {
                                engine::Log::info("[ResourceManager] Remote FileCount 不匹配:" + group);
                            }
                        } else {
                            engine::Log::warning("下载" + (r ? r->url() : group) + "错误");
                        }
                        // A list that failed to download counts as answered, and completion is
                        // reported without an error. Callers should therefore not take success as
                        // proof that each group has its files.
                        if (--me->waiting_ == 0) {
                            if (auto cb = me->onload_) {
                                cb(std::nullopt);
                            }
                        }
                    },
                    nullptr, false);
            }
        },
        nullptr, false);
}

}  // namespace arcroll
