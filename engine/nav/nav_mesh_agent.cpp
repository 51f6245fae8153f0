/*
 * Moves a game object as one agent of a shared Detour crowd. _agentIndex is the link: while it is
 * negative the object is outside the crowd, and path requests are refused. BeforeCrowdStep carries
 * outside teleports and changed settings into the crowd, and AfterCrowdStep brings position,
 * velocity and remaining distance back, so they belong on either side of the crowd's update. The
 * last seen transform version and written position tell the agent's own writes from those of other
 * code.
 */
#include "engine/nav/nav_mesh_agent.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/nav/navigation_server.h"

namespace unseen {

namespace {

constexpr float kArrivalTolerance = 0.05f;
// A destination that moves less than this (a chased player, frame to frame) slides the end of the
// current path instead of planning a new one, so the path stays whole while the target walks.
constexpr float kSlideTargetDistance = 1.0f;
constexpr float kTurnMinSpeed = 0.1f;

Vec3 ToVec3(const float* p) { return {p[0], p[1], p[2]}; }

// A failed request is neither pending nor valid, so hasPath and pathPending then both return
// false.
bool IsPending(unsigned char state) {
    return state == DT_CROWDAGENT_TARGET_REQUESTING || state == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           state == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

}  // namespace

void NavMeshAgent::Reflect(TypeBuilder<NavMeshAgent>& b) {
    b.field("speed", &NavMeshAgent::speed)
        .field("angularSpeed", &NavMeshAgent::angularSpeed)
        .field("acceleration", &NavMeshAgent::acceleration)
        .field("stoppingDistance", &NavMeshAgent::stoppingDistance)
        .field("radius", &NavMeshAgent::radius)
        .field("height", &NavMeshAgent::height)
        .field("baseOffset", &NavMeshAgent::baseOffset)
        .field("isStopped", &NavMeshAgent::isStopped)
        .field("updatePosition", &NavMeshAgent::updatePosition)
        .field("updateRotation", &NavMeshAgent::updateRotation)
        .state("_agentIndex", &NavMeshAgent::_agentIndex)
        .state("_destination", &NavMeshAgent::_destination)
        .state("_velocity", &NavMeshAgent::_velocity)
        .state("_remainingDistance", &NavMeshAgent::_remainingDistance)
        .state("_offMeshWarned", &NavMeshAgent::_offMeshWarned)
        .state("_writtenPosition", &NavMeshAgent::_writtenPosition)
        .method("ResetPath", &NavMeshAgent::ResetPath);
}

void NavMeshAgent::Awake() { server_ = world().services().Get<NavigationServer>(); }

void NavMeshAgent::OnEnable() {
    if (server_) server_->AddAgent(*this);
}

void NavMeshAgent::OnDisable() {
    if (server_) server_->RemoveAgent(*this);
}

// Agent positions lie on the mesh and the object sits baseOffset above them: with an offset of 1,
// an object at y = 3 has its agent at y = 2. writeObjectPosition applies the inverse.
Vec3 NavMeshAgent::agentPositionOfObject() const { return transform().position() - Vec3::up() * baseOffset; }

void NavMeshAgent::writeObjectPosition(Vec3 agentPosition) {
    transform().setPosition(agentPosition + Vec3::up() * baseOffset);
    // Read back rather than copied from the argument, so BeforeCrowdStep later compares against
    // exactly what the transform reports.
    _writtenPosition = transform().position();
    _seenTransformVersion = transform().version();
}

// Can be called repeatedly: it does nothing once the agent is placed or while there is no crowd,
// and after a failed placement the index stays negative, so the next call tries again.
void NavMeshAgent::TryPlace() {
    if (_agentIndex >= 0 || !server_ || !server_->crowd()) return;
    placeAt(agentPositionOfObject());
}

bool NavMeshAgent::placeAt(Vec3 wanted) {
    // Recorded before anything can fail, so BeforeCrowdStep does not mistake this same position
    // for a new teleport.
    _seenTransformVersion = transform().version();
    _writtenPosition = transform().position();
    dtPolyRef ref = 0;
    Vec3 onMesh;
    // The search grows with the agent but stays at 2 m or more: radius 0.5 gives 2 m, radius 1
    // gives 4 m.
    const float reach = std::max(2.0f, radius * 4.0f);
    const Vec3 extents{reach, std::max(2.0f, height), reach};
    if (!server_->FindNearest(wanted, extents, ref, onMesh)) {
        // Warns once per spell off the mesh; a successful placement below re-arms the warning.
        if (!_offMeshWarned) {
            _offMeshWarned = true;
            Log::Warning("NavMeshAgent on '" + gameObject().path() + "': no navigation mesh within " +
                         std::to_string(static_cast<int>(reach)) + " m of (" + std::to_string(wanted.x) + ", " +
                         std::to_string(wanted.y) + ", " + std::to_string(wanted.z) + "); it stays where it is");
        }
        return false;
    }
    dtCrowdAgentParams params{};
    dtCrowd& crowd = *server_->crowd();
    // Joins with zeroed parameters, because applyParams needs the index this call returns. A full
    // crowd gives a negative index.
    _agentIndex = crowd.addAgent(&onMesh.x, &params);
    if (_agentIndex < 0) {
        Log::Warning("NavMeshAgent on '" + gameObject().path() + "': the crowd is full (" +
                     std::to_string(NavigationServer::kMaxAgents) + " agents); it stays where it is");
        return false;
    }
    _offMeshWarned = false;
    // Forced because the _applied values may still match from an earlier stay in the crowd, while
    // the new slot holds only zeros.
    applyParams(/*force=*/true);
    _velocity = {};
    _remainingDistance = 0;
    if (updatePosition) writeObjectPosition(onMesh);
    return true;
}

// The path is lost with the crowd slot. The index is cleared even when there is no crowd left to
// remove it from, so later checks see the agent as unplaced.
void NavMeshAgent::DetachFromCrowd() {
    if (_agentIndex >= 0 && server_ && server_->crowd()) server_->crowd()->removeAgent(_agentIndex);
    _agentIndex = -1;
    _velocity = {};
}

// Sends settings to the crowd only when one of them changed, unless forced. The agent must already
// be placed. Being stopped is expressed as a top speed of 0, which leaves the path intact for when
// isStopped is cleared.
void NavMeshAgent::applyParams(bool force) {
    const float maxSpeed = isStopped ? 0.0f : std::max(speed, 0.0f);
    if (!force && maxSpeed == _appliedSpeed && acceleration == _appliedAcceleration && radius == _appliedRadius &&
        height == _appliedHeight)
        return;
    _appliedSpeed = maxSpeed;
    _appliedAcceleration = acceleration;
    _appliedRadius = radius;
    _appliedHeight = height;
    dtCrowdAgentParams p{};
    p.radius = std::max(radius, 0.0f);
    p.height = std::max(height, 0.01f);
    p.maxAcceleration = std::max(acceleration, 0.0f);
    p.maxSpeed = maxSpeed;
    // Both ranges scale with the radius above a minimum: radius 0.5 looks 6 m ahead for collisions
    // and 15 m for path shortcuts.
    p.collisionQueryRange = std::max(p.radius * 12.0f, 1.0f);
    p.pathOptimizationRange = std::max(p.radius * 30.0f, 5.0f);
    p.separationWeight = 2.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    p.obstacleAvoidanceType = 0;
    p.queryFilterType = 0;
    p.userData = this;
    server_->crowd()->updateAgentParameters(_agentIndex, &p);
}

// Moves the target to the nearest mesh point, then slides the current path's end, leaves a pending
// plan alone, or requests a new path. False means the agent is unplaced, no mesh lies near the
// target, or the crowd refused the request.
bool NavMeshAgent::SetDestination(Vec3 target) {
    if (_agentIndex < 0) return false;
    dtCrowd& crowd = *server_->crowd();
    dtPolyRef ref = 0;
    Vec3 onMesh;
    const float* near = crowd.getQueryHalfExtents();
    // The crowd's own search box is tried first; destinationSearchExtents is used only when that
    // finds nothing.
    if (!server_->FindNearest(target, ToVec3(near), ref, onMesh) &&
        !server_->FindNearest(target, server_->destinationSearchExtents, ref, onMesh))
        return false;

    dtCrowdAgent* agent = crowd.getEditableAgent(_agentIndex);
    // Squared lengths are compared to avoid a root. A target that moved 0.6 m slides the path; one
    // that moved 1.2 m is planned anew.
    if (agent->targetState == DT_CROWDAGENT_TARGET_VALID &&
        (onMesh - ToVec3(agent->targetPos)).sqrMagnitude() < kSlideTargetDistance * kSlideTargetDistance) {
        NavMesh& mesh = *server_->navMesh();
        // The slide can stop short at a mesh edge, so its end must lie within 1 cm of the wanted
        // point (1e-4 is the squared distance). Otherwise control falls through to a full request.
        if (agent->corridor.moveTargetPosition(&onMesh.x, &mesh.query(), &mesh.filter()) &&
            (ToVec3(agent->corridor.getTarget()) - onMesh).sqrMagnitude() < 1e-4f) {
            // The crowd's record of the target must follow the corridor's new end, since the next
            // slide test and updateRemainingDistance read it.
            dtVcopy(agent->targetPos, agent->corridor.getTarget());
            agent->targetRef = agent->corridor.getLastPoly();
            _destination = onMesh;
            return true;
        }
    } else if (IsPending(agent->targetState) &&
               (onMesh - ToVec3(agent->targetPos)).sqrMagnitude() < kSlideTargetDistance * kSlideTargetDistance) {
        // The path being planned ends close enough; the next call after it lands slides it.
        return true;
    }
    if (!crowd.requestMoveTarget(_agentIndex, ref, &onMesh.x)) return false;
    _destination = onMesh;
    // Stays infinite until the path is valid and AfterCrowdStep measures it, so a caller comparing
    // distances does not see an arrival during planning.
    _remainingDistance = std::numeric_limits<float>::infinity();
    return true;
}

void NavMeshAgent::ResetPath() {
    if (_agentIndex < 0) return;
    stopNow();
    // stopNow leaves this value alone, so that after an arrival the last measured distance remains
    // readable.
    _remainingDistance = 0;
}

void NavMeshAgent::stopNow() {
    // Detour only clears the wish to move and lets the agent brake; the enemy must stop dead.
    dtCrowd& crowd = *server_->crowd();
    crowd.resetMoveTarget(_agentIndex);
    dtCrowdAgent* agent = crowd.getEditableAgent(_agentIndex);
    dtVset(agent->nvel, 0, 0, 0);
    dtVset(agent->vel, 0, 0, 0);
    _velocity = {};
}

// Leaves and rejoins the crowd, so the old path is dropped. If no mesh is near the new position,
// the agent ends up outside the crowd.
bool NavMeshAgent::Warp(Vec3 position) {
    if (!server_ || !server_->crowd()) return false;
    DetachFromCrowd();
    return placeAt(position);
}

bool NavMeshAgent::hasPath() const {
    if (_agentIndex < 0) return false;
    return server_->crowd()->getAgent(_agentIndex)->targetState == DT_CROWDAGENT_TARGET_VALID;
}

bool NavMeshAgent::pathPending() const {
    if (_agentIndex < 0) return false;
    return IsPending(server_->crowd()->getAgent(_agentIndex)->targetState);
}

Vec3 NavMeshAgent::nextPosition() const {
    if (_agentIndex < 0) return agentPositionOfObject();
    return ToVec3(server_->crowd()->getAgent(_agentIndex)->npos);
}

void NavMeshAgent::BeforeCrowdStep() {
    // Someone else moved the object (a teleport by game code): the agent follows it there. Without
    // updatePosition the object is the game's own business.
    if (updatePosition && transform().version() != _seenTransformVersion) {
        _seenTransformVersion = transform().version();
        // A new version alone does not prove a move, so the position must also differ by more than
        // 1 mm (1e-6 squared). Re-placing drops the path, which small differences must not cause.
        if ((transform().position() - _writtenPosition).sqrMagnitude() > 1e-6f) {
            Vec3 wanted = agentPositionOfObject();
            DetachFromCrowd();
            placeAt(wanted);
        }
    }
    // The index is tested again because the placement above may have failed.
    if (_agentIndex >= 0) applyParams(/*force=*/false);
}

void NavMeshAgent::AfterCrowdStep(float deltaTime) {
    if (_agentIndex < 0) return;
    const dtCrowdAgent* agent = server_->crowd()->getAgent(_agentIndex);
    _velocity = ToVec3(agent->vel);
    if (updatePosition) writeObjectPosition(ToVec3(agent->npos));
    if (updateRotation) turnTowardVelocity(deltaTime);
    // Turning can change the transform after writeObjectPosition noted its version, so it is noted
    // again.
    _seenTransformVersion = transform().version();
    // Comes last because arrival zeroes _velocity, which the turn above still needs.
    if (agent->targetState == DT_CROWDAGENT_TARGET_VALID) updateRemainingDistance();
}

// Adds up the legs through the corners the crowd has looked ahead to. Legs of 2 m and 3 m with the
// target another 4 m beyond the last corner give 9 m.
void NavMeshAgent::updateRemainingDistance() {
    const dtCrowdAgent* agent = server_->crowd()->getAgent(_agentIndex);
    Vec3 at = ToVec3(agent->npos);
    float distance = 0;
    // No corners means nothing is left to walk: the distance stays 0 and the arrival test below
    // passes.
    bool endKnown = agent->ncorners == 0;
    for (int i = 0; i < agent->ncorners; ++i) {
        Vec3 corner = ToVec3(&agent->cornerVerts[i * 3]);
        distance += Distance(at, corner);
        at = corner;
        if (agent->cornerFlags[i] & DT_STRAIGHTPATH_END) endKnown = true;
    }
    // Beyond the corners the crowd looks ahead to, the straight line is the best estimate.
    if (!endKnown) distance += Distance(at, ToVec3(agent->targetPos));
    _remainingDistance = distance;
    // An estimated distance cannot trigger arrival, since its straight line may cut through a
    // wall. The tolerance lets an agent with stoppingDistance 0 arrive without hitting the point
    // exactly.
    if (endKnown && distance <= std::max(stoppingDistance, kArrivalTolerance)) {
        stopNow();
    }
}

void NavMeshAgent::turnTowardVelocity(float deltaTime) {
    Vec3 flat{_velocity.x, 0, _velocity.z};
    // Near standstill the direction is unreliable, and a zero vector has none, so the current
    // facing is kept.
    if (flat.sqrMagnitude() < kTurnMinSpeed * kTurnMinSpeed) return;
    Quat current = transform().rotation();
    Quat target = Quat::LookRotation(flat.normalized());
    float angle = AngleBetween(current, target);
    float step = angularSpeed * deltaTime;
    // A step that covers the whole angle lands on the target instead of overshooting. Otherwise
    // Slerp receives the share covered, so a step of a quarter of the angle turns a quarter of the
    // way. Tiny angles snap too, which avoids dividing by nearly zero.
    transform().setRotation(angle <= step || angle < 1e-3f ? target : Slerp(current, target, step / angle));
}

}  // namespace unseen
