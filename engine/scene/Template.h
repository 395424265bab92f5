#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/GameObject.h"

// Object templates: a JSON file describes a tree of objects with components
// and their field values.
//
//   { "name": "GameOverLayer", "tag": "Untagged", "active": true,
//     "transform": { "position": [0, 0, 0], "rotation": [0, 0, 90], "scale": [1, 1, 1] },
//     "components": [ { "type": "GameOverLayer", "enabled": true,
//                       "fields": { "mCloseMode": 0, "scoreText": "root/Score" } } ],
//     "children": [ { "name": "root", "children": [ { "name": "Score" } ] } ] }
//
// Every key is optional except a component's "type"; the root's name defaults
// to the file's stem. "rotation" takes Euler degrees [x, y, z] or a quaternion
// [x, y, z, w]. A reference field holds a path relative to the template's root.
namespace engine {

// One problem found in a template.
struct TemplateError {
    std::string file;        // the template's source (resource path or file)
    std::string objectPath;  // the object inside the template ("GameOverLayer/root/Score")
    std::string component;   // the component type, when the problem is inside one
    std::string field;       // the field or key, when there is one
    std::string message;

    // "file: object 'a/b', component 'T', field 'f': message".
    std::string toString() const;
};

// A loaded template: a tree of objects outside every scene whose components
// are built and filled in but never run. Its values may be changed in code
// before instances are made (the change shows in later instances).
class Template {
public:
    Template(std::unique_ptr<GameObject> root, std::string source);
    ~Template();
    Template(const Template&) = delete;
    Template& operator=(const Template&) = delete;

    // The template's root object.
    GameObject* root() const { return root_.get(); }
    // Where it was read from.
    const std::string& source() const { return source_; }

    // Reads a template from JSON text. On any problem: null, every problem in
    // `errors` (when given) and each one logged.
    static std::shared_ptr<Template> parse(std::string_view text, const std::string& source,
                                           std::vector<TemplateError>* errors = nullptr);
    // Reads a template file; a missing or unreadable file is an error too.
    static std::shared_ptr<Template> loadFile(const std::filesystem::path& file,
                                              std::vector<TemplateError>* errors = nullptr);

private:
    std::unique_ptr<GameObject> root_;
    std::string source_;
};

// Loads every "*.json" template under `folder` (recursively) and returns all
// their problems; empty when every template loads.
std::vector<TemplateError> checkTemplates(const std::filesystem::path& folder);

// Makes a live instance of the template under `parent` (null: a scene root) in
// the current scene; awake()/onEnable() run before it returns.
GameObject* instantiate(const Template& source, GameObject* parent = nullptr);
GameObject* instantiate(const Template& source, Transform* parent);
// The same for a loaded template; null when `source` is null.
GameObject* instantiate(const std::shared_ptr<Template>& source, GameObject* parent = nullptr);
GameObject* instantiate(const std::shared_ptr<Template>& source, Transform* parent);

}  // namespace engine
