#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The content packer: turns the authored tables and the generated songs into
// the packaged versioned folder and the resource server's folder, both laid
// out as the resource store reads them.
namespace respack {

struct Options {
    std::filesystem::path tables;  // text tables (may be missing or empty)
    std::filesystem::path
        songs;  // generated songs: Songs/<id>.mp3, Notes/<id>, manifest.json (may be missing)
    std::filesystem::path package;  // output: the packaged read-only folder
    std::filesystem::path server;   // output: the remote server folder
    std::string resVer;             // "_" + application version without dots
    std::string key;                // cipher key of the text files
    int listVersion = 1;            // version of the index and of every group list
};

// One packed file.
struct Packed {
    std::string group;
    std::string entry;  // name inside the group (folder + stored name)
    std::string bytes;  // as stored (enciphered for texts)
    bool serverOnly = false;
};

// Collects and encodes every input file; throws std::runtime_error on a bad input.
std::vector<Packed> collect(const Options& options);
// Writes both folders (index, group lists, files); files whose bytes are
// unchanged are left alone and files no longer produced are removed.
void write(const Options& options, const std::vector<Packed>& files);

}  // namespace respack
