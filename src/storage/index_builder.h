// Builds a whole key index at once from keys given in ascending order (the
// restore, which knows all keys before it writes): pages as full as the tree
// rules allow, written once each, in one pass.
//
// The tree has the shape every index of the engine has (1-20 items per page,
// 10 or more below the root, all leaves at one depth): the height is the
// least that holds the keys, every page is split into as few children as
// that height allows, and the keys are spread evenly over them.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "storage/key_index.h"
#include "storage/key_sorter.h"

inline namespace ZM_STORAGE_ABI {

// Key i (0-based) and its DataRef; keys must rise strictly.
using IndexSource = std::function<void(std::int64_t i, std::string_view& key, std::int32_t& dataRef)>;

// ix must be a key index just created (no pages yet).  Afterwards it holds
// the count keys; it stays open.
void BuildKeyIndex(KeyIndex& ix, std::int64_t count, const IndexSource& source);

// The same from every pair of the sorter, whose keys must differ.
void BuildKeyIndex(KeyIndex& ix, KeySorter& keys);

}  // namespace ZM_STORAGE_ABI
