#pragma once
// Reads an input action document (JSON: "name", "maps" with "actions" and "bindings",
// "controlSchemes"). Any document of that form is read; nothing here knows the game's actions.
#include <memory>
#include <string>

#include "engine/input/input_action.h"

namespace unseen {

// Null on a malformed or incomplete document, with `error` naming the file (`label`) and the map,
// action or binding at fault.
std::unique_ptr<InputActionAsset> ReadActionDocument(const std::string& text, const std::string& label,
                                                     std::string& error);
std::unique_ptr<InputActionAsset> ReadActionDocumentFile(const std::string& path, std::string& error);

}  // namespace unseen
