#include "game/story/story_types.h"

namespace unseen {

void RegisterStoryTypes(TypeRegistry& /*registry*/) {}

}  // namespace unseen
