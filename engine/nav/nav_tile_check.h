#pragma once
// Detour trusts tile data completely: it takes every count and index in the tile as given and reads
// wherever they point. A cache file is read from the data folder, where anything may have written it
// (its checksum proves nothing about the writer), so each tile is checked here before Detour sees it.
#include <span>
#include <string>

namespace unseen {

// True when every count of the tile agrees with the bytes present and every index stays inside its
// array; else false with what is wrong in `problem`.
bool CheckTileData(std::span<const unsigned char> data, std::string& problem);

}  // namespace unseen
