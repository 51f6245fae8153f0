#pragma once
// The scene the enemy tests and the enemy benchmark share: a long floor with a navigation surface,
// a stand-in player (the capsule tagged "Player", the camera pivot and the view frustum tagged
// "PlayerFoV", as the level scenes carry them) and the enemy as the scenes build it, with its jitter
// volume, body nodes for the clips, the head's aim constraint and its weight.
#include <cmath>
#include <string>

#include "engine/core/math.h"

namespace unseen::test {

struct EnemySceneOptions {
    Vec3 player{0, 0, 0};
    float playerYaw = 0;  // degrees; 0 looks along +Z
    Vec3 enemy{0, 0, 15};
    std::string enemyFields;   // JSON text of extra EnemyAI fields
    std::string extraObjects;  // JSON text of more scene objects
};

inline std::string JsonVec(Vec3 v) {
    return "[" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + "]";
}

// The camera's view: 65 degrees high at 16:9, from 0.1 m to 25 m ahead of the eye.
inline std::string FrustumVertices() {
    const float th = std::tan(65.0f * 0.5f * kDegToRad), tw = th * 16.0f / 9.0f;
    std::string out = "[";
    for (float z : {0.1f, 25.0f})
        for (float sx : {-1.0f, 1.0f})
            for (float sy : {-1.0f, 1.0f}) out += (out.size() > 1 ? ", " : "") + JsonVec({sx * tw * z, sy * th * z, z});
    return out + "]";
}

inline std::string EnemySceneJson(const EnemySceneOptions& s) {
    std::string extra = s.extraObjects.empty() ? "" : ", " + s.extraObjects;
    std::string fields = s.enemyFields.empty() ? "" : ", " + s.enemyFields;
    return R"({"objects": [
      {"name": "Layers", "components": [{"type": "SetPhysicsLayersMatrix"}]},
      {"name": "Navigation", "components": [{"type": "NavMeshSurface", "agentRadius": 0.35, "cellSize": 0.3}]},
      {"name": "Floor", "position": [0, -0.5, 40], "components": [{"type": "BoxCollider", "size": [60, 1, 130]}]},
      {"name": "Player", "tag": "Player", "layer": 8, "position": )" + JsonVec(s.player) + R"(, "rotation": [0, )" +
           std::to_string(s.playerYaw) + R"(, 0], "components": [
        {"type": "CharacterController", "height": 1.8, "radius": 0.4, "center": [0, 0.9, 0]}],
       "children": [{"name": "CameraTarget", "position": [0, 1.6, 0], "children": [
         {"name": "PlayerFoV", "tag": "PlayerFoV", "layer": 2, "components": [
           {"type": "MeshCollider", "isTrigger": true, "convex": true, "vertices": )" + FrustumVertices() + R"(}]}]}]},
      {"name": "Enemy", "tag": "Enemy", "layer": 9, "position": )" + JsonVec(s.enemy) + R"(, "rotation": [0, 180, 0], "components": [
        {"type": "CapsuleCollider", "isTrigger": true, "radius": 0.4, "height": 2.4, "center": [0, 1.2, 0]},
        {"type": "NavMeshAgent", "speed": 6, "angularSpeed": 720, "acceleration": 60, "radius": 0.35, "height": 2.4,
         "updateRotation": false},
        {"type": "Animator", "controller": "animations/enemy.controller.json"},
        {"type": "AudioSource", "playOnAwake": false, "loop": true},
        {"type": "EnemyAI", "player": "Player", "enemyAnimator": "Enemy", "obstacleLayer": [10],
         "chaseMusic": "sounds/chase.ogg", "angryChaseMusic": "sounds/chase_angry.ogg")" + fields + R"(},
        {"type": "MultiAimConstraint", "constrainedObject": "Enemy/Body/Head", "sourceObject": "Player/CameraTarget", "weight": 0},
        {"type": "DynamicMultiAimConstraintWeight", "multiAimConstraint": "Enemy", "targetObject": "Player/CameraTarget",
         "minDistance": 2, "maxDistance": 9}],
       "children": [
         {"name": "JitterRadius", "layer": 2, "components": [
           {"type": "SphereCollider", "isTrigger": true, "radius": 3, "center": [0, 1.2, 0]},
           {"type": "JitterHeadBehaviour", "enemyAI": "Enemy", "characterAnimator": "Enemy"}]},
         {"name": "Body", "children": [{"name": "Head", "position": [0, 2.2, 0]}, {"name": "ArmL"}, {"name": "ArmR"},
                                       {"name": "LegL"}, {"name": "LegR"}]}]})" +
           extra + "]}";
}

}  // namespace unseen::test
