/*
 * Makes the story layer's data records and components known to a TypeRegistry, each under a string
 * name. Scene loading finds a component by that name, so the registration has to run before a
 * scene that uses these types is loaded. Records and components go through separate calls, and
 * their order in the function matters.
 */
#include "game/story/story_types.h"

#include "game/story/AudioManager.h"
#include "game/story/CameraTrigger.h"
#include "game/story/CaptionDisplay.h"
#include "game/story/DialogueManager.h"
#include "game/story/EnemyCaptions.h"
#include "game/story/EventTrigger.h"
#include "game/story/NotificationManager.h"
#include "game/story/Objective.h"
#include "game/story/ObjectiveManager.h"
#include "game/story/SceneObjectives.h"
#include "game/story/SubObjective.h"
#include "game/story/UIFollowTarget.h"
#include "game/story/BindingPrompt.h"

namespace unseen {

void RegisterStoryTypes(TypeRegistry& registry) {
    // Records first: the objective manager's fields are read through them.
    registry.Record<SubObjective>("SubObjective");
    registry.Record<Objective>("Objective");
    registry.Record<SceneObjectives>("SceneObjectives");
    // Scene data picks a component by this string in its "type" entry, so renaming one breaks the
    // scenes that use it.
    registry.Component<NotificationManager>("NotificationManager");
    registry.Component<ObjectiveManager>("ObjectiveManager");
    registry.Component<UIFollowTarget>("UIFollowTarget");
    registry.Record<PromptGlyph>("PromptGlyph");
    registry.Component<BindingPrompt>("BindingPrompt");
    registry.Component<AudioManager>("AudioManager");
    registry.Component<DialogueManager>("DialogueManager");
    registry.Component<EventTrigger>("EventTrigger");
    registry.Component<CameraTrigger>("CameraTrigger");
    registry.Component<CaptionDisplay>("CaptionDisplay");
    registry.Component<EnemyCaptions>("EnemyCaptions");
}

}  // namespace unseen
