/*
 * Supplies the components and the registration step that the core tests share. A fixture registers
 * the types by name, after which scenes in JSON can create them and named calls can reach their
 * operations. Probe reports through a static journal pointer as well as through its own fields, so
 * a test can check either the order of calls or their effect.
 */
#pragma once
// Test components that write every lifecycle call into a shared journal.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/reflection.h"
#include "engine/core/scene_event.h"
#include "engine/core/world.h"

namespace unseen::test {

// Lines stay in order of arrival across all probes, which is what lets a test compare the order
// between objects.
struct Journal {
    std::vector<std::string> lines;
    void add(const std::string& s) { lines.push_back(s); }
    void clear() { lines.clear(); }
};

// The values leave a gap, so a name cannot be found by using the value as an index.
enum class Mood { Calm = 0, Angry = 3 };
UNSEEN_ENUM_NAMES(Mood, {Mood::Calm, "Calm"}, {Mood::Angry, "Angry"})

class Probe : public Component {
public:
    static Journal* journal;  // test-local sink; reset by each fixture
    std::string label = "probe";
    int counter = 0;
    float speed = 1.5f;
    bool flag = false;
    Vec3 offset{};
    Handle<GameObject> other;
    Handle<Probe> peer;
    std::vector<Handle<GameObject>> list;
    std::string lastText;
    Mood mood = Mood::Calm;

    // These strings are the names used in scene JSON, dumps and named calls, so renaming one
    // breaks the test data. lastText is not registered and can be read only from C++.
    static void Reflect(TypeBuilder<Probe>& b) {
        b.field("label", &Probe::label)
            .field("counter", &Probe::counter)
            .field("speed", &Probe::speed)
            .field("flag", &Probe::flag)
            .field("offset", &Probe::offset)
            .field("other", &Probe::other)
            .field("peer", &Probe::peer)
            .field("list", &Probe::list)
            .field("mood", &Probe::mood)
            .method("Bump", &Probe::Bump)
            .method("AddCount", &Probe::AddCount)
            .method("SetSpeed", &Probe::SetSpeed)
            .method("SetFlag", &Probe::SetFlag)
            .method("Say", &Probe::Say);
    }

    // Bump and AddCount also leave a journal line; the three setters below change only their
    // field.
    void Bump() { ++counter; log("Bump"); }
    void AddCount(int n) { counter += n; log("AddCount"); }
    void SetSpeed(float s) { speed = s; }
    void SetFlag(bool f) { flag = f; }
    void Say(const std::string& text) { lastText = text; }

    void Awake() override { log("Awake"); }
    void OnEnable() override { log("OnEnable"); }
    void Start() override { log("Start"); }
    void Update() override { log("Update"); }
    void LateUpdate() override { log("LateUpdate"); }
    void OnDisable() override { log("OnDisable"); }
    void OnDestroy() override { log("OnDestroy"); }

    // Label "a" and "Awake" give "a.Awake". With no journal set the call is dropped, so probes
    // also work in fixtures that record nothing.
    void log(const std::string& what) {
        if (journal) journal->add(label + "." + what);
    }
};

// No per-frame steps: the world must stop calling it.
class Quiet : public Component {
public:
    static void Reflect(TypeBuilder<Quiet>&) {}
};

// Holds scene events for tests of named calls.
class EventHolder : public Component {
public:
    // The tests invoke onFire without a value and onValue with one, which entries lacking their
    // own argument receive.
    SceneEvent onFire;
    SceneEvent onValue;
    static void Reflect(TypeBuilder<EventHolder>& b) { b.field("onFire", &EventHolder::onFire).field("onValue", &EventHolder::onValue); }
};

// Must run before a scene that names these types is built.
inline void RegisterProbeTypes(TypeRegistry& r) {
    r.Component<Probe>("Probe");
    r.Component<Quiet>("Quiet");
    r.Component<EventHolder>("EventHolder");
}

}  // namespace unseen::test
