/*
 * Turns JSON text into a detached tree of objects and makes live instances from it. loadFile reads
 * the bytes and passes them to parse, where a TemplateReader walks the document, building objects
 * and components as it goes. References between objects are queued during the walk and bound after
 * it, since a path may name an object that is not built yet. The reader tracks the current object,
 * component and field so that each problem carries its place. Problems are collected, and a single
 * one is enough for parse to discard the tree.
 */
#include "engine/scene/Template.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/platform/Log.h"

namespace engine {
namespace {

using nlohmann::json;

// Reads one template, collecting every problem instead of stopping at the first.
class TemplateReader final : public FieldReader {
public:
    explicit TemplateReader(std::string source) : source_(std::move(source)) {}

    // The place comes from the reader's current state, so callers, field readers included, pass
    // only the message and must have the path members set beforehand.
    void fail(std::string message) override {
        errors.push_back({source_, objectPath_, component_, field_, std::move(message)});
    }

    // The current place is stored with the request, because by the time the path is resolved the
    // walk has moved on and an error would otherwise name the wrong field.
    void deferPath(std::string path, std::function<bool(GameObject*)> bind, std::string expected) override {
        deferred_.push_back(
            {std::move(path), std::move(bind), std::move(expected), objectPath_, component_, field_});
    }

    // Returns the root even when errors were collected, so the caller must check errors as well as
    // null. Only a document that is not an object yields null.
    std::unique_ptr<GameObject> read(const json& doc, const std::string& defaultName) {
        if (!doc.is_object()) {
            fail("the template must be a JSON object, got " + jsonTypeName(doc));
            return nullptr;
        }
        std::string name = defaultName;
        // A name of the wrong type leaves the default in place here; fillObject reports it.
        if (auto it = doc.find("name"); it != doc.end() && it->is_string()) {
            name = it->get<std::string>();
        }
        auto root = GameObject::createDetached(name);
        objectPath_ = name;
        fillObject(doc, *root);
        resolveReferences(*root);
        return root;
    }

    std::vector<TemplateError> errors;

private:
    struct Deferred {
        std::string path;
        std::function<bool(GameObject*)> bind;
        std::string expected;
        std::string objectPath, component, field;
    };

    // For problems with a key of the object or component itself, where field_ is not set: the key
    // takes the field's place in the error.
    void keyError(const std::string& key, std::string message) {
        errors.push_back({source_, objectPath_, component_, key, std::move(message)});
    }

    // Children recurse through readChildren, so one call fills a whole subtree. nlohmann::json
    // keeps keys sorted by default, so the order here is alphabetical and not that of the file:
    // "children" is handled before "components".
    void fillObject(const json& j, GameObject& o) {
        for (const auto& [key, value] : j.items()) {
            // The name was already applied when the object was created, so only its type is
            // checked.
            if (key == "name") {
                if (!value.is_string()) {
                    keyError(key, "expected string, got " + jsonTypeName(value));
                }
            } else if (key == "tag") {
                value.is_string() ? o.setTag(value.get<std::string>())
                                  : keyError(key, "expected string, got " + jsonTypeName(value));
            } else if (key == "active") {
                value.is_boolean() ? o.setActive(value.get<bool>())
                                   : keyError(key, "expected bool, got " + jsonTypeName(value));
            } else if (key == "transform") {
                readTransform(value, *o.transform());
            } else if (key == "components") {
                readComponents(value, o);
            } else if (key == "children") {
                readChildren(value, o);
            } else if (key != "comment") {
                keyError(key, "unknown key");
            }
        }
    }

    void readTransform(const json& j, Transform& t) {
        if (!j.is_object()) {
            keyError("transform", "expected object, got " + jsonTypeName(j));
            return;
        }
        for (const auto& [key, value] : j.items()) {
            // Gives errors a dotted field name, such as transform.position, for the trait readers
            // and for the unknown key below.
            field_ = "transform." + key;
            if (key == "position") {
                // Starting from the current value means that whatever the reader leaves untouched
                // keeps it.
                glm::vec3 p = t.localPosition();
                FieldTraits<glm::vec3>::read(value, p, *this);
                t.setLocalPosition(p);
            } else if (key == "rotation") {
                glm::quat q = t.localRotation();
                FieldTraits<glm::quat>::read(value, q, *this);
                t.setLocalRotation(q);
            } else if (key == "scale") {
                glm::vec3 s = t.localScale();
                FieldTraits<glm::vec3>::read(value, s, *this);
                t.setLocalScale(s);
            } else {
                fail("unknown key");
            }
        }
        field_.clear();
    }

    void readComponents(const json& j, GameObject& o) {
        if (!j.is_array()) {
            keyError("components", "expected array, got " + jsonTypeName(j));
            return;
        }
        for (const auto& entry : j) {
            readComponent(entry, o);
        }
    }

    // The type is looked up before the other keys, because both "enabled" and "fields" need the
    // created component. Without a known type nothing is added to the object, and the walk goes on
    // with the next entry.
    void readComponent(const json& j, GameObject& o) {
        if (!j.is_object()) {
            keyError("components", "each component must be an object, got " + jsonTypeName(j));
            return;
        }
        auto typeIt = j.find("type");
        if (typeIt == j.end() || !typeIt->is_string()) {
            keyError("type", "a component needs a \"type\" string");
            return;
        }
        const std::string typeName = typeIt->get<std::string>();
        const ComponentType* type = ComponentRegistry::instance().find(typeName);
        // Set before the check so that the unknown type error names the component too; both exits
        // below clear it, or later errors on the object would be blamed on this component.
        component_ = typeName;
        if (!type) {
            keyError("type", "unknown component type '" + typeName + "'");
            component_.clear();
            return;
        }
        Component* c = o.addComponent(type->create());
        for (const auto& [key, value] : j.items()) {
            if (key == "type") {
                continue;
            }
            if (key == "enabled") {
                value.is_boolean() ? c->setEnabled(value.get<bool>())
                                   : keyError(key, "expected bool, got " + jsonTypeName(value));
            } else if (key == "fields") {
                readFields(value, *type, *c);
            } else {
                keyError(key, "unknown key");
            }
        }
        component_.clear();
    }

    // Each value goes to the reader registered for that field. A reference field can call
    // deferPath from there, which is why field_ is set first.
    void readFields(const json& j, const ComponentType& type, Component& c) {
        if (!j.is_object()) {
            keyError("fields", "expected object, got " + jsonTypeName(j));
            return;
        }
        for (const auto& [key, value] : j.items()) {
            field_ = key;
            if (const FieldInfo* f = type.field(key)) {
                f->read(c, value, *this);
            } else {
                fail("unknown field '" + key + "' of " + type.name);
            }
        }
        field_.clear();
    }

    void readChildren(const json& j, GameObject& o) {
        if (!j.is_array()) {
            keyError("children", "expected array, got " + jsonTypeName(j));
            return;
        }
        // A copy, because objectPath_ changes for each child and must return to this value: parent
        // "GameOverLayer" with child "root" gives "GameOverLayer/root", then goes back for the
        // next sibling.
        const std::string parentPath = objectPath_;
        for (const auto& entry : j) {
            if (!entry.is_object()) {
                keyError("children", "each child must be an object, got " + jsonTypeName(entry));
                continue;
            }
            std::string name = "GameObject";
            if (auto it = entry.find("name"); it != entry.end() && it->is_string()) {
                name = it->get<std::string>();
            }
            // The child is attached to its parent before it is filled, so it belongs to the
            // template's tree from the start.
            GameObject* child = GameObject::create(name, &o);
            objectPath_ = parentPath + "/" + name;
            fillObject(entry, *child);
            objectPath_ = parentPath;
        }
    }

    // Runs once the tree is complete, so a reference may point forward, backward or to a sibling.
    // Paths are looked up from the template's root, not from the object that holds the field.
    void resolveReferences(GameObject& root) {
        for (auto& d : deferred_) {
            // Restores the place where the reference was read, so that fail reports that field.
            objectPath_ = d.objectPath;
            component_ = d.component;
            field_ = d.field;
            GameObject* target = root.findChild(d.path);
            if (!target) {
                fail("dangling path '" + d.path + "': no such object in the template");
            } else if (!d.bind(target)) {
                fail("path '" + d.path + "' has no " + d.expected);
            }
        }
        deferred_.clear();
    }

    std::string source_;
    std::string objectPath_;
    std::string component_;
    std::string field_;
    std::vector<Deferred> deferred_;
};

// Logs each problem and appends it to the caller's list without clearing it, which lets
// checkTemplates gather the problems of many files in one vector.
void report(const std::vector<TemplateError>& found, std::vector<TemplateError>* errors) {
    for (const auto& e : found) {
        Log::error("template " + e.toString());
    }
    if (errors) {
        errors->insert(errors->end(), found.begin(), found.end());
    }
}

}  // namespace

// Empty parts are left out, and the separators depend on what came before: file a.json, object
// A/B, no component and field tag give "a.json: object 'A/B', field 'tag': unknown key".
std::string TemplateError::toString() const {
    std::string out = file + ":";
    if (!objectPath.empty()) {
        out += " object '" + objectPath + "'";
    }
    if (!component.empty()) {
        out += (objectPath.empty() ? " component '" : ", component '") + component + "'";
    }
    if (!field.empty()) {
        out += (objectPath.empty() && component.empty() ? " field '" : ", field '") + field + "'";
    }
    return out + ": " + message;
}

Template::Template(std::unique_ptr<GameObject> root, std::string source)
    : root_(std::move(root)), source_(std::move(source)) {}

Template::~Template() = default;

std::shared_ptr<Template> Template::parse(std::string_view text, const std::string& source,
                                          std::vector<TemplateError>* errors) {
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        report({{source, "", "", "", std::string("invalid JSON: ") + e.what()}}, errors);
        return nullptr;
    }
    TemplateReader reader(source);
    // The file stem is the fallback name: a source of "Layers/GameOver.json" gives a root called
    // GameOver.
    auto root = reader.read(doc, std::filesystem::path(source).stem().string());
    // All or nothing: a tree with any problem is dropped here, so a non-null Template was read
    // without errors.
    if (!reader.errors.empty() || !root) {
        report(reader.errors, errors);
        return nullptr;
    }
    return std::make_shared<Template>(std::move(root), source);
}

std::shared_ptr<Template> Template::loadFile(const std::filesystem::path& file,
                                             std::vector<TemplateError>* errors) {
    // Binary mode passes the bytes on without newline translation.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        report({{file.string(), "", "", "", "cannot read the file"}}, errors);
        return nullptr;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parse(text.str(), file.string(), errors);
}

// Loads each template only for its problems; the result is dropped at once. A folder that does not
// exist counts as a problem, while an existing one without .json files gives an empty list.
std::vector<TemplateError> checkTemplates(const std::filesystem::path& folder) {
    std::vector<TemplateError> errors;
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        errors.push_back({folder.string(), "", "", "", "no such folder"});
        return errors;
    }
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, ec)) {
        if (entry.is_regular_file() && entry.path().extension() == ".json") {
            files.push_back(entry.path());
        }
    }
    // Directory iteration has no set order, so sorting keeps the report the same from run to run.
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        Template::loadFile(f, &errors);
    }
    return errors;
}

GameObject* instantiate(const Template& source, GameObject* parent) {
    return instantiate(source.root(), parent);
}

// A null Transform means no parent, as in the overload above.
GameObject* instantiate(const Template& source, Transform* parent) {
    return instantiate(source.root(), parent ? parent->gameObject() : nullptr);
}

GameObject* instantiate(const std::shared_ptr<Template>& source, GameObject* parent) {
    return source ? instantiate(*source, parent) : nullptr;
}

GameObject* instantiate(const std::shared_ptr<Template>& source, Transform* parent) {
    return source ? instantiate(*source, parent) : nullptr;
}

}  // namespace engine
