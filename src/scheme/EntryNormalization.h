#pragma once

// Turns what a user typed into a rule's pattern and location into the form the search expects:
// switches in the pattern ("/s", "/A", "/f") set the location kind and the subfolders flag, a
// folder typed in front of the pattern moves into the location, and a location that names a
// folder ends in "\". Serves the scheme tree's rules and the protection list's rules alike.

#include "platform/Platform.h"
#include "storage/NodeTree.h"
#include "storage/SchemeTree.h"

namespace tidora {

// The level whose nodes hold rules: level 1 under the items of the scheme tree, the top level
// in the protection list.
inline constexpr int kSchemeRuleLevel = 1;
inline constexpr int kProtectionRuleLevel = 0;

// Normalises one record's pattern, location and subfolders flag.
void NormalizeEntry(Platform& platform, tWhatFind& entry);

// Normalises every node at `level`, in depth-first order. In the scheme tree that includes the
// caption rows, whose fields nothing reads.
void NormalizeEntries(Platform& platform, NodeTree<tWhatFind>& tree, int level);

}  // namespace tidora
