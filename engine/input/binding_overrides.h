#pragma once
// The player's own bindings: path overrides of an action asset, written as text for the preferences
// store and read back onto a fresh copy of the same document. Bindings are named by their document
// id, so a document whose bindings move keeps every override on the binding it was made for.
//   {"bindings": [{"action": "Gameplay/Jump", "id": "<binding id>", "path": "<Keyboard>/f"}]}
// Processor overrides (the look inversion the settings set) are not part of it.
#include <string>
#include <string_view>

#include "engine/input/input_action.h"

namespace unseen {

std::string SaveBindingOverridesAsJson(const InputActionAsset& asset);

// Applies each entry whose action and binding exist and whose path reads; an entry that does not
// (a damaged store, a binding the document no longer has) is skipped with one warning naming
// `source` and the entry. Text that is not such an object changes nothing and warns once. Returns
// the number of overrides applied.
int LoadBindingOverridesFromJson(InputActionAsset& asset, std::string_view json, std::string_view source);

// Back to the document's paths (processor overrides stay).
void RemoveAllBindingPathOverrides(InputActionAsset& asset);

// The device layout a path names: "Keyboard" for "<Keyboard>/e", empty for "*/{Submit}".
std::string PathLayout(std::string_view path);

}  // namespace unseen
