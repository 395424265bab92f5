#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/net/Http.h"

// Callback and result types shared by the resource store, its version lists
// and the facade.
namespace arcroll {

using RequestPtr = std::shared_ptr<engine::net::Request>;
// A finished (or dropped: null) request and the caller's tag.
using LoadCallback = std::function<void(const RequestPtr& request, const std::string& tag)>;
using ProgressCallback = std::function<void(float progress)>;
// An operation's outcome: nullopt on success, else the failure text (the "exception").
using Failure = std::optional<std::string>;
using InitCallback = std::function<void(const Failure& error)>;

// A song clip, streamed by the audio layer from the bytes that were loaded.
using AudioClip = std::shared_ptr<engine::AudioClip>;
using Texture = std::shared_ptr<const engine::net::Image>;
// The engine has no bundle format: a bundle is the named bytes it was made from.
struct AssetBundle {
    std::string name;
    std::string bytes;
};
using AssetBundlePtr = std::shared_ptr<const AssetBundle>;

// Typed results: an empty optional / null pointer means failure.
using TextCallback = std::function<void(const std::optional<std::string>& text, const std::string& tag)>;
using BytesCallback = std::function<void(const std::optional<std::string>& bytes, const std::string& tag)>;
using AudioCallback = std::function<void(const AudioClip& clip, const std::string& tag)>;
using ImageCallback = std::function<void(const Texture& texture, const std::string& tag)>;
using BundleCallback = std::function<void(const AssetBundlePtr& bundle, const std::string& tag)>;

}  // namespace arcroll
