#pragma once
// A character that walks the navigation mesh: one slot of the server's Detour crowd. The crowd
// moves the agent; the object follows the agent's position (and turns toward its velocity) after
// every crowd step. Game code reads and writes `speed` every frame.
#include <DetourNavMesh.h>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/reflection.h"

namespace unseen {

class NavigationServer;

class NavMeshAgent : public Component {
public:
    float speed = 3.5f;           // top speed, m/s
    float angularSpeed = 120.0f;  // turning rate toward the velocity, degrees/s
    float acceleration = 8.0f;    // m/s²
    float stoppingDistance = 0;   // the agent stops this close to its destination
    float radius = 0.5f;
    float height = 2.0f;
    float baseOffset = 0;         // height of the object's origin above the agent's feet
    bool isStopped = false;       // keeps the path but brakes to a halt
    bool updatePosition = true;
    bool updateRotation = true;

    static void Reflect(TypeBuilder<NavMeshAgent>& b);

    // Plans a path to the mesh point nearest `target`. False when the agent is not on a mesh or
    // no mesh lies near the target.
    bool SetDestination(Vec3 target);
    // Clears the path; the agent stops where it is.
    void ResetPath();
    // Moves the agent to the mesh point nearest `position` and clears its path. False (and the
    // agent stays) when no mesh is near.
    bool Warp(Vec3 position);

    bool hasPath() const;
    bool pathPending() const;
    // Along the path's corners to the destination; infinity while a new path is being planned.
    float remainingDistance() const { return _remainingDistance; }
    Vec3 velocity() const { return _velocity; }
    Vec3 destination() const { return _destination; }
    Vec3 nextPosition() const;
    bool isOnNavMesh() const { return _agentIndex >= 0; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // ---- used by NavigationServer ----
    void TryPlace();
    void DetachFromCrowd();
    void BeforeCrowdStep();
    void AfterCrowdStep(float deltaTime);

private:
    bool placeAt(Vec3 agentPosition);
    void applyParams(bool force);
    void stopNow();
    void turnTowardVelocity(float deltaTime);
    void updateRemainingDistance();
    Vec3 agentPositionOfObject() const;
    void writeObjectPosition(Vec3 agentPosition);

    NavigationServer* server_ = nullptr;
    // Working state (registered, so scene dumps show it).
    int _agentIndex = -1;
    Vec3 _destination{};
    Vec3 _velocity{};
    float _remainingDistance = 0;
    bool _offMeshWarned = false;
    Vec3 _writtenPosition{};
    unsigned _seenTransformVersion = 0;
    float _appliedSpeed = -1;
    float _appliedAcceleration = -1;
    float _appliedRadius = -1;
    float _appliedHeight = -1;
};

}  // namespace unseen
