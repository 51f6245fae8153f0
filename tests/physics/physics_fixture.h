#pragma once
// A world with real Bullet physics and helpers to put level pieces, volumes and a character in it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/core_types.h"
#include "engine/core/world.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_module.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/primitive_colliders.h"
#include "engine/physics/rigidbody.h"

namespace unseen::test {

// Writes every trigger call it receives as "Enter <other object>" and so on, into a shared list.
class TriggerRecorder : public Component {
public:
    std::vector<std::string>* log = nullptr;
    bool logUpdates = false;
    // Runs on the receiving side's first enter (game code that reacts to a contact).
    std::function<void(Collider&)> onEnter;
    static void Reflect(TypeBuilder<TriggerRecorder>&) {}
    void Update() override {
        if (logUpdates && log) log->push_back(gameObject().name() + ": Update " + std::to_string(world().time().frameCount));
    }
    void OnTriggerEnter(Collider& other) override {
        note("Enter", other);
        if (onEnter) onEnter(other);
    }
    void OnTriggerStay(Collider& other) override { note("Stay", other); }
    void OnTriggerExit(Collider& other) override { note("Exit", other); }

private:
    void note(const char* what, Collider& other) {
        if (log)
            log->push_back(gameObject().name() + ": " + what + " " + other.gameObject().name() + " " +
                           std::to_string(world().time().frameCount));
    }
};

class PhysicsFixture : public ::testing::Test {
protected:
    PhysicsFixture();
    ~PhysicsFixture() override;

    static constexpr float kDt = 1.0f / 60.0f;

    GameObject* Object(const std::string& name, Vec3 position, int layer = 0);
    BoxCollider* Box(const std::string& name, Vec3 position, Vec3 size, int layer = 0);
    BoxCollider* Volume(const std::string& name, Vec3 position, Vec3 size, int layer = 0);
    // Feet at `feet`: capsule 2 m tall, radius 0.5.
    CharacterController* Character(const std::string& name, Vec3 feet, float stepOffset = 0.35f);
    TriggerRecorder* Record(GameObject& object);

    // One frame of the world (physics, then updates).
    void Tick(int frames = 1);
    // Walks the character for `seconds` at `speed` along `direction`, with gravity like the player's.
    void Walk(CharacterController& cc, Vec3 direction, float speed, float seconds);

    TypeRegistry registry_;
    AssetStore assets_;
    std::unique_ptr<World> world_;
    std::unique_ptr<PhysicsWorld> physics_;
    std::vector<std::string> triggerLog_;
};

}  // namespace unseen::test
