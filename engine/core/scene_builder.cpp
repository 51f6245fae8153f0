/*
 * Turns scene and template JSON into GameObject trees that the caller owns, in two passes. The
 * first walks the document depth first, creating each object with its components and children,
 * while field readers queue fixups for references they can't settle yet. The second runs those
 * fixups once the whole tree exists, so a field can name an object that comes later in the file. A
 * template entry is merged with its own keys before it is built, so it then goes through the same
 * steps as a plain one. All builds share one reading context, path index and pointer to the
 * caller's list.
 */
#include "engine/core/scene_builder.h"

#include <optional>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace unseen {

namespace {
// Roots are depth 0, so 64 levels below a root are built and the next one is refused. This bounds
// the recursion in buildObject, and it also ends a template that lists itself among its own
// children: the walk goes down the first such child each time and fails at depth 65.
constexpr int kMaxDepth = 64;

// Sets the template root for the objects read while it lives, and restores the outer one.
class TemplateRootScope {
public:
    // The outer root is moved into saved_ before the new one is stored, so scopes nest: with root
    // "A" outside and "A/B" inside, the destructor puts "A" back on whichever return path leaves
    // the block.
    TemplateRootScope(ReadContext& ctx, std::string root) : ctx_(ctx), saved_(std::move(ctx.templateRoot)) {
        ctx_.templateRoot = std::move(root);
    }
    ~TemplateRootScope() { ctx_.templateRoot = std::move(saved_); }
    TemplateRootScope(const TemplateRootScope&) = delete;
    TemplateRootScope& operator=(const TemplateRootScope&) = delete;

private:
    ReadContext& ctx_;
    std::string saved_;
};

// A template entry's "overrides": {"Below/The/Root": {keys}, "": {keys for the root}}. Each names an
// object of the template; its keys replace the object's (active, position, ...), a "components"
// entry {"type": T, fields...} lays its fields over the object's first T, and "children" are added.
bool ApplyOverrides(Json& root, const Json& overrides, std::string& error) {
    // Edits root in place and stops at the first error, which leaves earlier patches applied;
    // buildObject drops its merged copy in that case. Nested template entries are still unexpanded
    // here, so a path can reach such an entry but not the objects its template would add.
    if (!overrides.is_object()) {
        error = "expected an object of paths below the template's root";
        return false;
    }
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
        const std::string& path = it.key();
        const Json& patch = it.value();
        // Each path starts again from the root and no pointer is kept between paths, since
        // appending to a "children" list can move its elements.
        Json* node = &root;
        // For "Body/Arm" the first step takes "Body" (slash at 4) and sets start to 5; the second
        // finds no slash, takes "Arm" and leaves the loop. An empty path skips the loop, so the
        // patch lands on the root.
        for (size_t start = 0; !path.empty() && start <= path.size();) {
            size_t slash = path.find('/', start);
            std::string name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
            Json* next = nullptr;
            if (node->contains("children") && (*node)["children"].is_array())
                for (Json& child : (*node)["children"])
                    if (JsonTextOr(child, "name") == name) {
                        next = &child;
                        break;
                    }
            if (!next) {
                error = "'" + path + "': the template has no object '" + name + "' there";
                return false;
            }
            node = next;
            if (slash == std::string::npos) break;
            start = slash + 1;
        }
        if (!patch.is_object()) {
            error = "'" + path + "': expected an object of keys";
            return false;
        }
        for (auto k = patch.begin(); k != patch.end(); ++k) {
            if (k.key() == "name" || k.key() == "template") {
                error = "'" + path + "': \"" + k.key() + "\" cannot be overridden";
                return false;
            }
            if (k.key() == "children" && k.value().is_array()) {
                // Indexing adds a null "children" when the object has none, and push_back turns
                // that null into a list, so null has to pass the check below.
                Json& children = (*node)["children"];
                if (!children.is_null() && !children.is_array()) {
                    error = "'" + path + "': the template's object has \"children\" that are not a list";
                    return false;
                }
                for (const Json& child : k.value()) children.push_back(child);
            } else if (k.key() == "components") {
                if (!k.value().is_array()) {
                    error = "'" + path + "': \"components\" must be a list";
                    return false;
                }
                for (const Json& c : k.value()) {
                    std::string type = JsonTextOr(c, "type");
                    Json* target = nullptr;
                    if (node->contains("components") && (*node)["components"].is_array())
                        for (Json& existing : (*node)["components"])
                            if (JsonTextOr(existing, "type") == type) {
                                target = &existing;
                                break;
                            }
                    if (!target) {
                        error = "'" + path + "': the template's object has no component '" + type + "' to override";
                        return false;
                    }
                    // Laid over field by field: {a: 1, b: 2} patched with {b: 3} gives {a: 1, b:
                    // 3}. A field whose value is itself an object is replaced whole, not merged
                    // deeper.
                    for (auto f = c.begin(); f != c.end(); ++f) (*target)[f.key()] = f.value();
                }
            } else {
                (*node)[k.key()] = k.value();
            }
        }
    }
    return true;
}

// FNV-1a over a path, fed a piece at a time: the hash of "A/B" continues the hash of "A".
constexpr uint64_t kPathHashStart = 14695981039346656037ull;
// Reading bytes as unsigned char keeps those above 127 from being sign-extended into the upper
// bits. The multiplication wraps, which unsigned arithmetic defines.
uint64_t HashMore(uint64_t h, std::string_view text) {
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// A scene file's path rule: an object under a parent whose path is empty is known by its name alone.
uint64_t ChildPathHash(uint64_t parentHash, bool parentPathEmpty, std::string_view name) {
    // With parent "A" and name "B" this hashes "/" and then "B" onto the hash of "A", giving the
    // hash of "A/B" that findBuiltByPath computes from the text. Under an unnamed root the hash
    // starts afresh and is that of "B".
    return HashMore(parentPathEmpty ? kPathHashStart : HashMore(parentHash, "/"), name);
}

// True for null as well, so a root counts as being under an empty path and callers need no
// separate check for a missing parent.
bool PathIsEmpty(const GameObject* o) {
    for (; o; o = o->parent())
        if (!o->name().empty()) return false;
    return true;
}

// Whether `o`'s path, by the rule above, is `path`; walks up from the object, never building it.
bool HasPath(const GameObject* o, std::string_view path) {
    // For "A/B" on object B under A: "B" is cut off, then the slash, then "A", and nothing may be
    // left but unnamed ancestors. Comparing whole names rather than splitting at slashes lets a
    // name contain a slash itself.
    for (;;) {
        const std::string& name = o->name();
        if (path.size() < name.size() || path.substr(path.size() - name.size()) != name) return false;
        path.remove_suffix(name.size());
        o = o->parent();
        if (path.empty()) return PathIsEmpty(o);
        if (!o || path.back() != '/') return false;
        path.remove_suffix(1);
    }
}

std::string BuiltPath(const GameObject& o) {
    std::string parent = o.parent() ? BuiltPath(*o.parent()) : std::string();
    return parent.empty() ? o.name() : parent + "/" + o.name();
}

// A slash and a dot are allowed, so "enemies/boss" names a file in a subfolder; spaces,
// backslashes and colons are refused. isalnum is undefined for most negative values, hence the
// cast.
bool SafeContentName(const std::string& name) {
    if (!StaysInsideContent(name)) return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '/' || c == '.')) return false;
    return true;
}
}  // namespace

// Both lookups capture this, so the context works only while this builder stays alive at the same
// address.
SceneBuilder::SceneBuilder(World& world) : world_(world), ctx_(world.registry(), world.assets()) {
    ctx_.resolveObject = [this](const std::string& path) -> GameObject* {
        if (GameObject* o = findBuiltByPath(path)) return o;
        // A scene file sees its own objects and those kept across loads, never the scene it replaces;
        // a template also sees the scene it joins.
        return joinsActiveScene_ ? world_.FindByPath(path, true) : world_.FindKeptByPath(path);
    };
    // Objects of the file being built win over those in the world. The visitor below has no way to
    // end the walk, so its !found test is what keeps the first match.
    ctx_.findObjectNamed = [this](const std::string& name) -> GameObject* {
        if (built_)
            for (const auto& o : *built_)
                if (o->name() == name) return o.get();
        GameObject* found = nullptr;
        world_.ForEachObject([&](GameObject& o) {
            if (!found && o.name() == name) found = &o;
        });
        return found;
    };
}

GameObject* SceneBuilder::findBuiltByPath(std::string_view path) const {
    // Equal hashes don't prove equal paths, so each candidate in the bucket is checked against the
    // text.
    auto it = byPathHash_.find(HashMore(kPathHashStart, path));
    if (it == byPathHash_.end()) return nullptr;
    for (GameObject* o : it->second)  // the first object read with this path
        if (HasPath(o, path)) return o;
    return nullptr;
}

std::string SceneBuilder::objectPlace(const GameObject& o) const { return file_ + ": object '" + BuiltPath(o) + "'"; }

bool SceneBuilder::readFile(const std::string& file, Json& doc, std::string& error) {
    std::string full;
    if (!world_.assets().contentPath(file, full, error)) return false;
    if (!ReadJsonFile(full, doc, error)) {
        error = file + ": " + error;
        return false;
    }
    return true;
}

bool SceneBuilder::BuildScene(const std::string& file, std::vector<std::unique_ptr<GameObject>>& built,
                              std::vector<GameObject*>& roots, std::string& error) {
    Json doc;
    // This fails before guarded is entered, so built and roots keep whatever the caller passed in.
    if (!readFile(file, doc, error)) return false;
    return BuildFromJson(doc, file, built, roots, error);
}

bool SceneBuilder::BuildFromText(std::string_view text, const std::string& fileLabel,
                                 std::vector<std::unique_ptr<GameObject>>& built, std::vector<GameObject*>& roots,
                                 std::string& error) {
    Json doc;
    if (!ParseJsonText(text, doc, error)) {
        error = fileLabel + ": invalid JSON, " + error;
        return false;
    }
    return BuildFromJson(doc, fileLabel, built, roots, error);
}

bool SceneBuilder::BuildFromJson(const Json& doc, const std::string& fileLabel,
                                 std::vector<std::unique_ptr<GameObject>>& built, std::vector<GameObject*>& roots,
                                 std::string& error) {
    return guarded(fileLabel, built, roots, error, [&] { return buildFromJson(doc, fileLabel, built, roots, error); });
}

bool SceneBuilder::guarded(const std::string& fileLabel, std::vector<std::unique_ptr<GameObject>>& built,
                           std::vector<GameObject*>& roots, std::string& error, const std::function<bool()>& build) {
    // Every read above checks its value's type first; should one slip, the document is refused with
    // one error instead of the exception ending the process.
    if (CatchingJsonErrors(error, build)) return true;
    // A message that already starts with the label is left alone. One that starts with another
    // file, as when a template used by a scene has no "object", becomes "scenes/a.json:
    // templates/b.json: expected ...".
    if (error.find(fileLabel) != 0) error = fileLabel + ": " + error;
    built.clear();
    roots.clear();
    return false;
}

bool SceneBuilder::buildFromJson(const Json& doc, const std::string& fileLabel,
                                 std::vector<std::unique_ptr<GameObject>>& built, std::vector<GameObject*>& roots,
                                 std::string& error) {
    file_ = fileLabel;
    built_ = &built;
    joinsActiveScene_ = false;
    auto fail = [&](std::string message) {
        error = std::move(message);
        built.clear();
        roots.clear();
        return false;
    };
    if (!doc.is_object()) return fail(file_ + ": expected an object with \"objects\"");
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "name" && it.key() != "objects" && it.key() != "notes")
            return fail(file_ + ": unknown key '" + it.key() + "'");
    if (!doc.contains("objects") || !doc["objects"].is_array()) return fail(file_ + ": \"objects\" must be a list");
    for (const Json& entry : doc["objects"]) {
        std::string err;
        GameObject* o = buildObject(entry, nullptr, kPathHashStart, 0, err);
        if (!o) return fail(err);
        roots.push_back(o);
    }
    std::string err;
    if (!resolveAll(err)) return fail(err);
    return true;
}

bool SceneBuilder::BuildTemplate(const std::string& name, std::vector<std::unique_ptr<GameObject>>& built,
                                 std::vector<GameObject*>& roots, std::string& error) {
    return guarded("templates/" + name + ".json", built, roots, error,
                   [&] { return buildTemplate(name, built, roots, error); });
}

bool SceneBuilder::buildTemplate(const std::string& name, std::vector<std::unique_ptr<GameObject>>& built,
                                 std::vector<GameObject*>& roots, std::string& error) {
    if (!SafeContentName(name)) {
        error = "template name '" + name + "' is not a plain content name";
        return false;
    }
    std::string file = "templates/" + name + ".json";
    Json doc;
    if (!readFile(file, doc, error)) return false;
    if (!doc.is_object() || !doc.contains("object") || !doc["object"].is_object()) {
        error = file + ": expected {\"object\": {...}}";
        return false;
    }
    file_ = file;
    built_ = &built;
    joinsActiveScene_ = true;
    std::string err;
    // The two arms yield one temporary Json, which the const reference keeps alive. A missing or
    // non-text name gives an empty template root here, and buildObject then refuses the object for
    // lacking a name.
    const Json& rootName = doc["object"].contains("name") ? doc["object"]["name"] : Json();
    TemplateRootScope scope(ctx_, rootName.is_string() ? rootName.get<std::string>() : std::string());
    GameObject* o = buildObject(doc["object"], nullptr, kPathHashStart, 0, err);
    if (!o || !resolveAll(err)) {
        error = err;
        built.clear();
        return false;
    }
    roots.push_back(o);
    return true;
}

GameObject* SceneBuilder::buildObject(const Json& entryIn, GameObject* parent, uint64_t parentPathHash, int depth,
                                      std::string& error) {
    if (depth > kMaxDepth) {
        error = file_ + ": objects nested deeper than " + std::to_string(kMaxDepth) + " under '" +
                (parent ? BuiltPath(*parent) : std::string()) + "'";
        return nullptr;
    }
    // The name is needed even on a template entry, since it is the entry's name, not the
    // template's, that the object gets.
    if (!entryIn.is_object() || !entryIn.contains("name") || !entryIn["name"].is_string()) {
        std::string under = parent ? BuiltPath(*parent) : std::string();
        error = file_ + ": an object under '" + (under.empty() ? "<root>" : under) + "' needs a \"name\" text";
        return nullptr;
    }
    const std::string& name = entryIn["name"].get_ref<const std::string&>();
    const bool parentPathEmpty = PathIsEmpty(parent);
    // Spelled out only for messages and for a template's root. PathIsEmpty is true for null, so a
    // null parent takes the first arm and isn't dereferenced.
    auto pathText = [&] { return parentPathEmpty ? name : BuiltPath(*parent) + "/" + name; };

    // A template entry: the template's object, with this entry's keys laid over it.
    const Json* entry = &entryIn;
    // Has to live as long as this call, because entry points at it and the children are built from
    // it by reference.
    Json merged;
    bool isTemplateRoot = false;
    if (entryIn.contains("template")) {
        if (!entryIn["template"].is_string() || !SafeContentName(entryIn["template"].get<std::string>())) {
            error = file_ + ": object '" + pathText() + "': \"template\" must be a plain content name";
            return nullptr;
        }
        std::string tfile = "templates/" + entryIn["template"].get<std::string>() + ".json";
        Json tdoc;
        if (!readFile(tfile, tdoc, error)) {
            error = file_ + ": object '" + pathText() + "': " + error;
            return nullptr;
        }
        if (!tdoc.is_object() || !tdoc.contains("object") || !tdoc["object"].is_object()) {
            error = tfile + ": expected {\"object\": {...}}";
            return nullptr;
        }
        merged = std::move(tdoc["object"]);
        // Lists add up and other keys replace: template components [A] with entry components [B]
        // give [A, B], while the entry's "position" takes the place of the template's. If either
        // side isn't a list, the entry's value wins.
        for (auto it = entryIn.begin(); it != entryIn.end(); ++it) {
            if (it.key() == "template" || it.key() == "overrides") continue;
            if ((it.key() == "components" || it.key() == "children") && merged.contains(it.key()) &&
                merged[it.key()].is_array() && it.value().is_array()) {
                for (const auto& e : it.value()) merged[it.key()].push_back(e);
            } else {
                merged[it.key()] = it.value();
            }
        }
        // Applied after the merge, so an override can also patch children and components that the
        // entry itself added.
        if (entryIn.contains("overrides") && !ApplyOverrides(merged, entryIn["overrides"], error)) {
            error = file_ + ": object '" + pathText() + "': \"overrides\": " + error;
            return nullptr;
        }
        entry = &merged;
        isTemplateRoot = true;
    }
    // Paths written "~/..." inside the template name its own objects, under this entry's path.
    std::optional<TemplateRootScope> scope;
    if (isTemplateRoot) scope.emplace(ctx_, pathText());

    auto owned = std::make_unique<GameObject>(world_, name);
    GameObject* o = owned.get();
    // The list takes ownership before anything below can fail. Growing it moves only the
    // unique_ptrs, so o and the parent and child pointers stay valid.
    built_->push_back(std::move(owned));
    if (parent) {
        // Linked before the keys are read, since error messages find the object's path by walking
        // up through its parents.
        o->parent_ = parent;
        parent->children_.push_back(o);
    }
    const uint64_t pathHash = ChildPathHash(parentPathHash, parentPathEmpty, name);
    byPathHash_[pathHash].push_back(o);

    if (!applyObjectKeys(*o, *entry, error)) return nullptr;
    if (entry->contains("components") && !buildComponents(*o, (*entry)["components"], error)) return nullptr;
    if (entry->contains("children")) {
        const Json& children = (*entry)["children"];
        if (!children.is_array()) {
            error = objectPlace(*o) + ": \"children\" must be a list";
            return nullptr;
        }
        for (const Json& child : children)
            if (!buildObject(child, o, pathHash, depth + 1, error)) return nullptr;
    }
    return o;
}

// A key that isn't known here refuses the file, so a new object field needs a branch in this loop.
bool SceneBuilder::applyObjectKeys(GameObject& o, const Json& entry, std::string& error) {
    auto fail = [&](const std::string& key, const std::string& message) {
        error = objectPlace(o) + ": field '" + key + "': " + message;
        return false;
    };
    for (auto it = entry.begin(); it != entry.end(); ++it) {
        const std::string& key = it.key();
        const Json& v = it.value();
        std::string err;
        if (key == "name" || key == "components" || key == "children" || key == "notes") continue;  // notes: for authors
        if (key == "tag") {
            if (!v.is_string()) return fail(key, "expected a text");
            o.tag_ = v.get<std::string>();
        } else if (key == "layer") {
            if (!JsonToInt(v, o.layer_, 0, 31)) return fail(key, "expected a layer 0 to 31");
        } else if (key == "active") {
            if (!v.is_boolean()) return fail(key, "expected true or false");
            o.activeSelf_ = v.get<bool>();
        } else if (key == "position") {
            Vec3 p;
            if (!FieldCodec<Vec3>::Read(p, v, ctx_, err)) return fail(key, err);
            o.transform().setLocalPosition(p);
        } else if (key == "rotation") {
            Quat q;
            if (!FieldCodec<Quat>::Read(q, v, ctx_, err)) return fail(key, err);
            o.transform().setLocalRotation(q);
        } else if (key == "scale") {
            Vec3 s;
            if (!FieldCodec<Vec3>::Read(s, v, ctx_, err)) return fail(key, err);
            o.transform().setLocalScale(s);
        } else {
            return fail(key, "unknown object field");
        }
    }
    return true;
}

bool SceneBuilder::buildComponents(GameObject& o, const Json& list, std::string& error) {
    if (!list.is_array()) {
        error = objectPlace(o) + ": \"components\" must be a list";
        return false;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        const Json& entry = list[i];
        if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
            error = objectPlace(o) + ": component [" + std::to_string(i) + "]: needs a \"type\" text";
            return false;
        }
        const std::string& typeName = entry["type"].get_ref<const std::string&>();
        const TypeInfo* type = world_.registry().find(typeName);
        if (!type || !type->isComponent || !type->create) {
            error = objectPlace(o) + ": component [" + std::to_string(i) + "]: unknown component type '" + typeName + "'";
            return false;
        }
        auto where = [&] { return objectPlace(o) + ": component '" + typeName + "'"; };
        std::unique_ptr<Component> c = type->create();
        Component* raw = c.get();
        // The object owns the component from here on, so a later error leaves cleanup to built_.
        // raw stays usable because ownership moves, not the component.
        o.attachComponentInert(std::move(c));
        void* self = type->selfOf(raw);
        for (auto it = entry.begin(); it != entry.end(); ++it) {
            const std::string& key = it.key();
            if (key == "type") continue;
            if (key == "enabled") {
                if (!it.value().is_boolean()) {
                    error = where() + ": field 'enabled': expected true or false";
                    return false;
                }
                raw->enabled_ = it.value().get<bool>();
                continue;
            }
            // "type" and "enabled" are taken above, so a reflected field by either name can't be
            // set from a file.
            const FieldInfo* f = type->findField(key);
            if (!f) {
                error = where() + ": unknown field '" + key + "'";
                return false;
            }
            if (!f->stored) {
                error = where() + ": field '" + key + "' is runtime state, not set by content";
                return false;
            }
            // A read may queue fixups. If there were 3 and this field adds 2, slots 3 and 4 of
            // fixupOrigins_ both get this object, type and key, which keeps the two lists index
            // for index.
            std::string err;
            if (!f->read(self, it.value(), ctx_, err)) {
                error = where() + ": field '" + key + "': " + err;
                return false;
            }
            // References this field added are resolved later; remember where they came from.
            if (ctx_.fixups.size() > fixupOrigins_.size())
                fixupOrigins_.resize(ctx_.fixups.size(), FixupOrigin{&o, typeName, key});
        }
    }
    return true;
}

bool SceneBuilder::resolveAll(std::string& error) {
    for (size_t i = 0; i < ctx_.fixups.size(); ++i) {
        std::string err;
        if (!ctx_.fixups[i](err)) {
            std::string origin = file_;
            if (i < fixupOrigins_.size()) {
                const FixupOrigin& from = fixupOrigins_[i];
                origin = objectPlace(*from.object) + ": component '" + from.typeName + "': field '" + from.field + "'";
            }
            error = origin + ": " + err;
            return false;
        }
    }
    // Cleared together, as the origin of a fixup is found by its index.
    ctx_.fixups.clear();
    fixupOrigins_.clear();
    return true;
}

}  // namespace unseen
