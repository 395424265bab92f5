#pragma once

#include <optional>
#include <string>
#include <string_view>

// Safe file operations on absolute paths: every "Safe" call returns true on
// success and false after logging the failure as an error.
namespace arcroll::FileUtility {

// Moves `source` to `dest`, replacing `dest`; false for an empty or failed move.
bool SafeRenameFile(const std::string& source, const std::string& dest);
// The whole file, or nullopt when the path is empty or the file is missing;
// a relative path is taken under the writable path.
std::optional<std::string> LoadFile(const std::string& filePath, bool isAbsolutePath);
// The packaged read-only folder, joined with `assetPath` when it is not empty.
std::string GetStreamingAssetsFilePath(const std::string& assetPath = "");
// Persistent data path + "/" + relative.
std::string GetWritablePath(const std::string& relative);
// Persistent data path + "/".
std::string GetPersistentPath();
// Deletes the file when it exists (relative paths under the writable path).
void DeleteFile(const std::string& filePath, bool isAbsolutePath);
// Creates the folder of `filePath` when missing.
bool CheckFileAndCreateDirWhenNeeded(const std::string& filePath);
// Creates the folder (and its parents) when missing; true for an empty path.
bool CheckDirAndCreateWhenNeeded(const std::string& folderPath);
// Creates the folder and writes the whole content, replacing the file.
bool SafeWriteAllBytes(const std::string& file, std::string_view bytes);
bool SafeWriteAllText(const std::string& file, std::string_view text);
// Deletes the folder with everything in it, read-only entries included; true when it is gone.
bool DeleteDirectory(const std::string& dirPath);
// Deletes an existing file.
bool SafeDeleteFile(const std::string& filePath);

}  // namespace arcroll::FileUtility
