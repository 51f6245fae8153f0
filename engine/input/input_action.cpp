/*
 * Turns the state of device controls into action values and tells listeners when those values
 * start, change or end. prepareBinding parses a binding's text into its state, resolve collects
 * the controls the parsed path matches, and applyMask marks which bindings may be read. An asset's
 * Update resolves again when devices, the device filter or overrides have changed, then lets the
 * actions of enabled maps read their controls and compare with what they saw before. bindings_ and
 * states_ run in parallel by index, and a composite's parts follow it directly. Listeners run
 * inside the update and may disable the map under it.
 */
#include "engine/input/input_action.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/input/input_devices.h"

namespace unseen {

namespace {
// Empty pieces are dropped, so "a;;b" gives a and b, and an empty text gives an empty list. Spaces
// are not trimmed.
std::vector<std::string> SplitGroups(std::string_view text) {
    std::vector<std::string> out;
    size_t begin = 0;
    // The last piece sets end to text.size(), so begin becomes size + 1 and ends the loop; the <=
    // lets a text ending in ';' take one more, empty round.
    while (begin <= text.size()) {
        size_t end = text.find(';', begin);
        if (end == std::string_view::npos) end = text.size();
        std::string_view g = text.substr(begin, end - begin);
        if (!g.empty()) out.emplace_back(g);
        begin = end + 1;
    }
    return out;
}

// Keeps empty segments and returns at least one, so the count is the number of slashes plus one:
// "touch0/press" gives two. The views point into name, which must outlive them.
std::vector<std::string_view> SplitPath(std::string_view name) {
    std::vector<std::string_view> parts;
    size_t begin = 0;
    while (true) {
        size_t end = name.find('/', begin);
        parts.push_back(name.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin));
        if (end == std::string_view::npos) break;
        begin = end + 1;
    }
    return parts;
}

// Leaves out untouched when the name is unknown, so a caller may use it only after a true result.
bool PartFromName(std::string_view name, ControlPart& out) {
    static const std::pair<const char*, ControlPart> kParts[] = {{"up", ControlPart::Up},       {"down", ControlPart::Down},
                                                                 {"left", ControlPart::Left},   {"right", ControlPart::Right},
                                                                 {"x", ControlPart::X},         {"y", ControlPart::Y}};
    for (const auto& [n, p] : kParts)
        if (EqualsIgnoreCase(name, n)) {
            out = p;
            return true;
        }
    return false;
}

// Whether a device control is what the path names: the whole control, or one direction of a stick.
bool MatchControl(const ControlPath& path, const InputControl& control, ControlPart& part) {
    // A path with a usage is decided by the usage alone; its control names are not looked at.
    if (!path.usage.empty()) {
        part = ControlPart::Whole;
        return std::any_of(control.usages.begin(), control.usages.end(),
                           [&](const std::string& u) { return EqualsIgnoreCase(u, path.usage); });
    }
    std::vector<std::string_view> names = SplitPath(control.name);
    const auto& wanted = path.controls;
    // One extra wanted segment is allowed on a vector control, where it names a direction:
    // leftStick/up has two segments against the one of leftStick. Rejecting other lengths here
    // also keeps wanted[i] in range below.
    if (wanted.size() != names.size() && !(wanted.size() == names.size() + 1 && control.isVector())) return false;
    for (size_t i = 0; i < names.size(); ++i)
        if (!GlobMatch(wanted[i], names[i])) return false;
    if (wanted.size() == names.size()) {
        part = ControlPart::Whole;
        return true;
    }
    // The names matched and one segment is left over, so it must be a known part; leftStick/foo
    // matches nothing.
    return PartFromName(wanted.back(), part);
}
}  // namespace

// ---- bindings and schemes ----

bool InputBinding::InGroup(std::string_view group) const {
    if (groups.empty()) return true;
    // Groups are compared as whole names, ignoring case, so "Pad" does not match a binding in
    // "Gamepad".
    for (const auto& g : SplitGroups(groups))
        if (EqualsIgnoreCase(g, group)) return true;
    return false;
}

// One matching entry is enough; isOptional and isOR play no part in the answer. A scheme without
// devices supports none.
bool InputControlScheme::SupportsDevice(const InputDevice& device) const {
    for (const auto& d : devices) {
        std::string_view p = d.devicePath;
        // "<Keyboard>" becomes "Keyboard", the bare form IsA compares. A text without both
        // brackets is used as it stands.
        if (p.size() > 2 && p.front() == '<' && p.back() == '>') p = p.substr(1, p.size() - 2);
        if (device.IsA(p)) return true;
    }
    return false;
}

// ---- action ----

bool InputAction::enabled() const { return map_ && map_->enabled(); }

// Parses the effective texts, overrides included, into the binding's state. On failure the state
// may be half changed, so a caller that goes on using the binding must restore its text and
// prepare it again.
bool InputAction::prepareBinding(size_t index, std::string& error) {
    const InputBinding& b = bindings_[index];
    BindingState& s = states_[index];
    // The old controls belong to the old path. The binding reads nothing until the next resolve
    // fills the list, which is why callers that change a binding also set resolveDirty_.
    s.controls.clear();
    if (!ParseProcessors(b.effectiveProcessors(), s.processors, error)) return false;
    if (b.isComposite) {
        NamedParameters np;
        if (!ParseNamedParameters(b.effectivePath(), np, error)) return false;
        if (!EqualsIgnoreCase(np.name, "2DVector") && !EqualsIgnoreCase(np.name, "Dpad")) {
            error = "unknown composite '" + np.name + "'";
            return false;
        }
        // Back to the default first, or a mode from an earlier text would survive a new text that
        // doesn't give one.
        s.compositeMode = 0;
        for (const auto& [key, value] : np.parameters) {
            if (!EqualsIgnoreCase(key, "mode") || (value != "0" && value != "1" && value != "2")) {
                error = "composite parameter '" + key + "=" + value + "' is not mode=0, 1 or 2";
                return false;
            }
            // The check above leaves only the one-character texts 0, 1 and 2, so "2" gives '2' -
            // '0' = 2.
            s.compositeMode = value[0] - '0';
        }
        // A composite's path names its kind and not a control, so it must not reach
        // ParseControlPath.
        return true;
    }
    if (b.isPartOfComposite) {
        ControlPart part;
        // X and Y are valid parts of a stick path but not of a composite, which is put together
        // from four one-sided directions.
        if (!PartFromName(b.name, part) || part == ControlPart::X || part == ControlPart::Y) {
            error = "composite part '" + b.name + "' is not up, down, left or right";
            return false;
        }
        s.compositePart = part;
    }
    return ParseControlPath(b.effectivePath(), s.path, error);
}

// Rebuilds the control list of each binding that has a control path, whatever the mask says, so a
// later mask change needs no new resolve. A null only means no device filter; an empty list lets
// no device through.
void InputAction::resolve(const InputDevices& devices, const std::vector<InputDevice*>* only, bool devicesChanged) {
    for (size_t i = 0; i < states_.size(); ++i) {
        BindingState& s = states_[i];
        std::vector<ResolvedControl> before;
        // The old entries are kept aside so that controls found again can carry their last value
        // over.
        before.swap(s.controls);
        // A composite has no controls of its own; its parts hold them.
        if (bindings_[i].isComposite) continue;
        for (const auto& device : devices.all()) {
            if (only && std::find(only->begin(), only->end(), device.get()) == only->end()) continue;
            // The layout test accepts base layouts too, so a path for Gamepad also takes a
            // DualShockGamepad.
            if (!s.path.anyDevice && !device->IsA(s.path.layout)) continue;
            for (auto& control : device->controls()) {
                ControlPart part;
                if (!MatchControl(s.path, control, part)) continue;
                // A control read before keeps what was last seen of it; a new one (a gamepad plugged in
                // with a button already down, in the same frame) starts from rest, so that press counts.
                Vec2 last = control.Read(part);
                auto known = std::find_if(before.begin(), before.end(),
                                          [&](const ResolvedControl& rc) { return rc.control == &control && rc.part == part; });
                if (known != before.end()) last = known->last;
                else if (devicesChanged) last = Vec2{};
                // The entry points at the control inside the device, so the device and its control
                // list must stay in place until the next resolve.
                s.controls.push_back({&control, part, last});
            }
        }
    }
}

// Works in two passes, because a composite depends on the flags of parts that come after it. With
// a mask on one group, a composite without groups passes the first pass, then goes inactive if its
// parts all belong to other groups.
void InputAction::applyMask(const std::vector<std::string>& groups) {
    auto inMask = [&](const InputBinding& b) {
        if (groups.empty()) return true;
        return std::any_of(groups.begin(), groups.end(), [&](const std::string& g) { return b.InGroup(g); });
    };
    for (size_t i = 0; i < states_.size(); ++i) states_[i].active = inMask(bindings_[i]);
    // A composite is read while it and at least one of its parts are.
    for (size_t i = 0; i < states_.size(); ++i) {
        if (!bindings_[i].isComposite || !states_[i].active) continue;
        bool anyPart = false;
        // Parts have no link to their composite; the run of isPartOfComposite bindings after it is
        // what ties them to it, and the first other binding ends it.
        for (size_t j = i + 1; j < states_.size() && bindings_[j].isPartOfComposite; ++j) anyPart |= states_[j].active;
        states_[i].active = anyPart;
    }
}

// Returns the strongest of the binding's controls after the binding's own processors: readings of
// 0.3 and 0.8 give 0.8. The first control wins a tie. With everything at rest *control is not
// written, so the caller must set it beforehand.
Vec2 InputAction::readBinding(size_t index, const InputControl** control) const {
    const BindingState& s = states_[index];
    Vec2 best;
    float bestMagnitude = 0;
    for (const auto& rc : s.controls) {
        Vec2 v = ApplyProcessors(s.processors, rc.control->Read(rc.part));
        float m = v.magnitude();
        if (m > bestMagnitude) {
            best = v;
            bestMagnitude = m;
            if (control) *control = rc.control;
        }
    }
    return best;
}

// Adds the parts up to a vector with right and up positive. Opposite parts cancel: left and right
// both held give x = 0.
Vec2 InputAction::readComposite(size_t index) const {
    const BindingState& s = states_[index];
    float up = 0, down = 0, left = 0, right = 0;
    for (size_t j = index + 1; j < states_.size() && bindings_[j].isPartOfComposite; ++j) {
        if (!states_[j].active) continue;
        // Only the length of a part counts, so a negative reading still pushes in the part's own
        // direction.
        float v = readBinding(j, nullptr).magnitude();
        // In modes 0 and 1 a part at 0.6 counts as 1 and a part at 0.4 as 0; mode 2 keeps 0.6 and
        // 0.4.
        if (s.compositeMode != 2) v = v >= kPressPoint ? 1.0f : 0.0f;  // digital parts
        float* slot = nullptr;
        switch (states_[j].compositePart) {
            case ControlPart::Up: slot = &up; break;
            case ControlPart::Down: slot = &down; break;
            case ControlPart::Left: slot = &left; break;
            case ControlPart::Right: slot = &right; break;
            default: break;
        }
        if (slot) *slot = std::max(*slot, v);  // a part with several bindings is pressed when any is
    }
    Vec2 v{right - left, up - down};
    // Up and right together give (1, 1) with length about 1.41, which mode 0 scales to about
    // (0.71, 0.71) so that diagonals are no stronger than straight directions. The test on m
    // avoids dividing by zero at rest.
    if (s.compositeMode == 0) {
        float m = v.magnitude();
        if (m > 0) v = v / m;
    }
    return ApplyProcessors(s.processors, v);
}

void InputAction::fire(ActionSignal& signal, InputActionPhase phase, Vec2 value, const InputControl* control,
                       double time) {
    // Set before the signal goes out, so a performed listener that asks for lastControl() gets
    // this control. Started and canceled leave the former one in place.
    if (phase == InputActionPhase::Performed) lastControl_ = control;
    CallbackContext ctx;
    ctx.action = this;
    ctx.phase = phase;
    ctx.value = value;
    ctx.control = control;
    ctx.time = time;
    signal.Raise(ctx);
}

// Reads the bindings once and moves value_, phase_ and the remembered readings on. With notify
// false the same bookkeeping is done without telling anyone, which is how onEnable takes a held
// control as the starting point.
void InputAction::update(double time, bool notify) {
    if (type_ == InputActionType::PassThrough) {
        for (size_t i = 0; i < states_.size(); ++i) {
            BindingState& s = states_[i];
            if (!s.active || bindings_[i].isPartOfComposite) continue;
            if (bindings_[i].isComposite) {
                // The composite's processors have already run inside readComposite; the action's
                // own come after them.
                Vec2 v = ApplyProcessors(processors_, readComposite(i));
                if (v == s.last) continue;
                // State is stored before the listener runs. If the listener disables the map,
                // onDisable resets this state, and a write after the call would undo that.
                s.last = v;
                value_ = v;
                phase_ = InputActionPhase::Performed;
                if (notify) fire(performed, phase_, v, nullptr, time);
                if (!enabled()) return;
                continue;
            }
            // Each control is compared with its own last value, so two buttons on one binding
            // report separately, and one step can raise performed several times.
            for (auto& rc : s.controls) {
                Vec2 v = ApplyProcessors(processors_, ApplyProcessors(s.processors, rc.control->Read(rc.part)));
                if (v == rc.last) continue;
                rc.last = v;
                value_ = v;
                phase_ = InputActionPhase::Performed;
                if (notify) fire(performed, phase_, v, rc.control, time);
                if (!enabled()) return;  // a listener switched the map off
            }
        }
        return;
    }

    // Value and Button: the strongest active binding drives the action; the first one wins a tie.
    Vec2 best;
    float bestMagnitude = 0;
    // Stays null when a composite wins, since no single control stands for it.
    const InputControl* driver = nullptr;
    for (size_t i = 0; i < states_.size(); ++i) {
        // Parts count only through their composite; read here as well, they would act as bindings
        // of their own.
        if (!states_[i].active || bindings_[i].isPartOfComposite) continue;
        const InputControl* control = nullptr;
        Vec2 v = bindings_[i].isComposite ? readComposite(i) : readBinding(i, &control);
        float m = v.magnitude();
        if (m > bestMagnitude) {
            best = v;
            bestMagnitude = m;
            driver = control;
        }
    }
    best = ApplyProcessors(processors_, best);

    // For readings of 0, 0.4, 0.7, 0.7, 0 a Value action raises started and performed at 0.4,
    // performed at 0.7, nothing for the repeat, and canceled at the end. The press point plays no
    // part.
    if (type_ == InputActionType::Value) {
        if (best == value_ && phase_ != InputActionPhase::Disabled) return;
        // Must be taken before value_ is overwritten, as it tells a first movement from a further
        // change.
        bool wasActuated = value_.sqrMagnitude() > 0;
        value_ = best;
        if (best.sqrMagnitude() > 0) {
            if (!wasActuated) {
                phase_ = InputActionPhase::Started;
                if (notify) fire(started, phase_, best, driver, time);
                // If the started listener disabled the map, onDisable has already raised canceled;
                // going on would send performed after it.
                if (!enabled()) return;
            }
            phase_ = InputActionPhase::Performed;
            if (notify) fire(performed, phase_, best, driver, time);
        } else {
            phase_ = InputActionPhase::Waiting;
            // The action itself is back in Waiting; Canceled is only the phase the listeners are
            // told.
            if (notify && wasActuated) fire(canceled, InputActionPhase::Canceled, best, nullptr, time);
        }
        return;
    }

    // The value follows the controls in each step, while listeners hear only about crossing the
    // press point.
    value_ = best;
    // Press and release share one threshold, tested on the strength before the action's own
    // processors. Readings of 0.3, 0.5, 0.7, 0.4 press at 0.5, stay silent at 0.7 and cancel at
    // 0.4.
    bool pressed = bestMagnitude >= kPressPoint;
    if (pressed == pressed_) return;
    pressed_ = pressed;
    if (pressed) {
        phase_ = InputActionPhase::Started;
        if (notify) fire(started, phase_, best, driver, time);
        if (!enabled()) return;
        phase_ = InputActionPhase::Performed;
        if (notify) fire(performed, phase_, best, driver, time);
    } else {
        phase_ = InputActionPhase::Waiting;
        if (notify) fire(canceled, InputActionPhase::Canceled, best, nullptr, time);
    }
}

// Clears everything remembered first, so that a control already held differs from rest and is
// noticed by the update below.
void InputAction::onEnable(double time) {
    phase_ = InputActionPhase::Waiting;
    value_ = {};
    pressed_ = false;
    for (auto& s : states_) {
        s.last = {};
        for (auto& rc : s.controls) rc.last = {};
    }
    // Without the initial state check a control already held is taken as the starting point and
    // only its next change counts.
    if (!initialStateCheck_) update(time, false);
    // Here the held control does notify, so a listener may switch the map off again while it is
    // still being enabled.
    if (initialStateCheck_) update(time, true);
}

// Only an action that was actuated raises canceled. The signal goes out last, so listeners that
// query the action already find it at rest and Disabled.
void InputAction::onDisable(double time) {
    bool actuated = value_.sqrMagnitude() > 0 || pressed_;
    value_ = {};
    pressed_ = false;
    for (auto& s : states_) {
        s.last = {};
        for (auto& rc : s.controls) rc.last = {};
    }
    phase_ = InputActionPhase::Disabled;
    if (actuated) fire(canceled, InputActionPhase::Canceled, {}, nullptr, time);
}

// Puts the new text in, tries to parse it, and takes it back if that fails. A field left unset in
// the argument keeps the override the binding already has.
bool InputAction::ApplyBindingOverride(int bindingIndex, const InputBindingOverride& override) {
    if (bindingIndex < 0 || static_cast<size_t>(bindingIndex) >= bindings_.size()) {
        Log::Error("Input action '" + name_ + "': no binding at index " + std::to_string(bindingIndex) + " (it has " +
                   std::to_string(bindings_.size()) + ")");
        return false;
    }
    size_t i = static_cast<size_t>(bindingIndex);
    InputBinding saved = bindings_[i];
    if (override.overridePath) bindings_[i].overridePath = override.overridePath;
    if (override.overrideProcessors) bindings_[i].overrideProcessors = override.overrideProcessors;
    std::string error;
    if (!prepareBinding(i, error)) {
        Log::Error("Input action '" + name_ + "', binding " + std::to_string(bindingIndex) + ": override refused: " + error);
        bindings_[i] = saved;
        // The failed attempt has cleared the controls and may have replaced parsed state, so the
        // restored text is parsed again and a resolve is requested to find its controls.
        prepareBinding(i, error);
        map_->asset().resolveDirty_ = true;
        return false;
    }
    map_->asset().resolveDirty_ = true;
    return true;
}

// Sets the processors only; the path, overridden or not, stays as it is.
bool InputAction::ApplyBindingOverride(int bindingIndex, std::string_view processorText) {
    InputBindingOverride o;
    o.overrideProcessors = std::string(processorText);
    return ApplyBindingOverride(bindingIndex, o);
}

// Drops both overrides. Unlike applying one, a bad index is ignored without a log message.
void InputAction::RemoveBindingOverride(int bindingIndex) {
    if (bindingIndex < 0 || static_cast<size_t>(bindingIndex) >= bindings_.size()) return;
    size_t i = static_cast<size_t>(bindingIndex);
    bindings_[i].overridePath.reset();
    bindings_[i].overrideProcessors.reset();
    std::string error;
    prepareBinding(i, error);  // the document's own text was valid when it was read
    map_->asset().resolveDirty_ = true;
}

void InputAction::RemoveBindingPathOverride(int bindingIndex) {
    if (bindingIndex < 0 || static_cast<size_t>(bindingIndex) >= bindings_.size()) return;
    size_t i = static_cast<size_t>(bindingIndex);
    // With no path override there is nothing to undo, and returning here spares a resolve.
    if (!bindings_[i].overridePath) return;
    bindings_[i].overridePath.reset();
    std::string error;
    prepareBinding(i, error);
    map_->asset().resolveDirty_ = true;
}

// Tests the parsed paths directly, so it works without attached devices and also ignores the
// asset's device filter.
bool InputAction::BindsControl(const InputDevice& device, const InputControl& control) const {
    for (size_t i = 0; i < states_.size(); ++i) {
        if (bindings_[i].isComposite) continue;
        const ControlPath& path = states_[i].path;
        if (!path.anyDevice && !device.IsA(path.layout)) continue;
        ControlPart part;
        if (MatchControl(path, control, part)) return true;
    }
    return false;
}

// ---- map ----

InputAction* InputActionMap::FindAction(std::string_view nameOrId) const {
    // Names ignore case, ids must match exactly. The first action that fits either way wins.
    for (const auto& a : actions_)
        if (EqualsIgnoreCase(a->name(), nameOrId) || a->id() == nameOrId) return a.get();
    return nullptr;
}

// order_ holds pairs of action and index because the document may interleave the bindings of
// several actions, while each action stores only its own. The pointers lead into those actions'
// vectors.
std::vector<const InputBinding*> InputActionMap::bindings() const {
    std::vector<const InputBinding*> out;
    for (const auto& [action, index] : order_) out.push_back(&action->bindings()[index]);
    return out;
}

void InputActionMap::Enable() {
    if (enabled_) return;
    // Set before the actions run, as update stops after a notification once it finds the map
    // disabled. The loop tests the flag too, in case a listener calls Disable halfway.
    enabled_ = true;
    asset_->resolveIfNeeded();
    for (size_t i = 0; i < actions_.size() && enabled_; ++i) actions_[i]->onEnable(asset_->time_);
}

void InputActionMap::Disable() {
    if (!enabled_) return;
    // Cleared first, so a canceled listener that calls Disable again returns at once.
    enabled_ = false;
    for (auto& a : actions_) a->onDisable(asset_->time_);
}

// ---- asset ----

InputActionMap* InputActionAsset::FindActionMap(std::string_view nameOrId) const {
    for (const auto& m : maps_)
        if (EqualsIgnoreCase(m->name(), nameOrId) || m->id() == nameOrId) return m.get();
    return nullptr;
}

// "Player/Move" looks for Move in the map Player only, with no search elsewhere if that map is
// unknown. Without a slash the maps are tried in order, so for a name used in two maps the first
// one wins.
InputAction* InputActionAsset::FindAction(std::string_view nameOrPath) const {
    size_t slash = nameOrPath.find('/');
    if (slash != std::string_view::npos) {
        InputActionMap* map = FindActionMap(nameOrPath.substr(0, slash));
        return map ? map->FindAction(nameOrPath.substr(slash + 1)) : nullptr;
    }
    for (const auto& m : maps_)
        if (InputAction* a = m->FindAction(nameOrPath)) return a;
    return nullptr;
}

int InputActionAsset::FindControlSchemeIndex(std::string_view name) const {
    for (size_t i = 0; i < schemes_.size(); ++i)
        if (EqualsIgnoreCase(schemes_[i].name, name)) return static_cast<int>(i);
    return -1;
}

const InputControlScheme* InputActionAsset::FindControlScheme(std::string_view name) const {
    int i = FindControlSchemeIndex(name);
    return i < 0 ? nullptr : &schemes_[static_cast<size_t>(i)];
}

// An empty mask fits the first binding there is. Groups are compared as one text: a mask of "A"
// does not fit a binding in "A;B". The path compared is the effective one, so overrides are seen.
int InputActionAsset::FindBinding(const InputBinding& mask, InputAction** action) const {
    auto fits = [](const std::string& want, const std::string& have) { return want.empty() || EqualsIgnoreCase(want, have); };
    for (const auto& m : maps_)
        for (const auto& a : m->actions())
            for (size_t i = 0; i < a->bindings().size(); ++i) {
                const InputBinding& b = a->bindings()[i];
                if (fits(mask.name, b.name) && fits(mask.path, b.effectivePath()) && fits(mask.groups, b.groups) &&
                    fits(mask.action, b.action) && fits(mask.id, b.id)) {
                    if (action) *action = a.get();
                    return static_cast<int>(i);
                }
            }
    if (action) *action = nullptr;
    return -1;
}

// Compares the action's map with the asset's maps and does not search for the action itself. Null
// gives false; another pointer must lead to a live action.
bool InputActionAsset::Contains(const InputAction* action) const {
    return action && std::any_of(maps_.begin(), maps_.end(), [&](const auto& m) { return &action->actionMap() == m.get(); });
}

std::vector<InputAction*> InputActionAsset::allActions() const {
    std::vector<InputAction*> out;
    for (const auto& m : maps_)
        for (const auto& a : m->actions()) out.push_back(a.get());
    return out;
}

std::vector<const InputBinding*> InputActionAsset::bindings() const {
    std::vector<const InputBinding*> out;
    for (const auto& m : maps_)
        for (const InputBinding* b : m->bindings()) out.push_back(b);
    return out;
}

void InputActionAsset::Enable() {
    for (auto& m : maps_) m->Enable();
}

void InputActionAsset::Disable() {
    for (auto& m : maps_) m->Disable();
}

bool InputActionAsset::enabled() const {
    return std::any_of(maps_.begin(), maps_.end(), [](const auto& m) { return m->enabled(); });
}

// Takes effect at once by changing flags only. A control held on a binding that drops out of the
// mask is noticed as a change by the action's next update.
void InputActionAsset::SetBindingMask(std::optional<std::string> groups) {
    bindingMask_ = std::move(groups);
    maskGroups_ = bindingMask_ ? SplitGroups(*bindingMask_) : std::vector<std::string>{};
    for (auto& m : maps_)
        for (auto& a : m->actions_) a->applyMask(maskGroups_);
}

// The filter is used at the next resolve, which compares the pointers without following them. A
// list that is set but empty shuts out every device, unlike an unset one.
void InputActionAsset::SetDevices(std::optional<std::vector<InputDevice*>> devices) {
    deviceFilter_ = std::move(devices);
    resolveDirty_ = true;
}

void InputActionAsset::AttachDevices(InputDevices* devices, double time) {
    devices_ = devices;
    time_ = time;
    resolveDirty_ = true;
    resolveIfNeeded();
}

// Does the costly matching only when a path, the filter or the attachment changed, or when the
// device version moved on. Without devices the dirty flag stays set for later.
void InputActionAsset::resolveIfNeeded() {
    if (!devices_) return;
    if (!resolveDirty_ && resolvedVersion_ == devices_->version()) return;
    resolveAll();
}

void InputActionAsset::resolveAll() {
    // Worked out before resolvedVersion_ is overwritten. Going from -1 to 3 is the first resolve
    // and not a device change, 3 to 4 is one, and a resolve at 3 caused by an override is not.
    const bool devicesChanged = resolvedVersion_ != -1 && resolvedVersion_ != devices_->version();
    resolvedVersion_ = devices_->version();
    resolveDirty_ = false;
    const std::vector<InputDevice*>* only = deviceFilter_ ? &*deviceFilter_ : nullptr;
    for (auto& m : maps_)
        for (auto& a : m->actions_) {
            a->resolve(*devices_, only, devicesChanged);
            a->applyMask(maskGroups_);
        }
}

void InputActionAsset::Update(double time) {
    // Kept so that maps enabled or disabled between steps, or by a listener during this one, stamp
    // their notifications with this time.
    time_ = time;
    if (!devices_) return;
    resolveIfNeeded();
    for (size_t m = 0; m < maps_.size(); ++m) {
        InputActionMap& map = *maps_[m];
        // The flag is read again before each action, so a map that a listener switches off stops
        // there, while a later map it switches on is still read in this step.
        for (size_t a = 0; a < map.actions_.size() && map.enabled_; ++a) map.actions_[a]->update(time, true);
    }
}

}  // namespace unseen
