// The player's mod.io subscriptions for BONELAB, read page by page into a sorted list.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "core/error.h"
#include "solo/subscribed_mod.h"

namespace avrel {

inline constexpr size_t kSubscriptionPageSize = 100;
// A hostile "result_total" must not keep a worker busy for ever: 100,000 subscriptions at most.
inline constexpr size_t kMaxSubscriptionPages = 1000;

// Every subscription to a mod of game 3809, each with its live Windows file (0 when it has none),
// sorted by sort_by_lower_name. Mods of other games are left out; a listed BONELAB mod without a
// usable "id" fails with "ID mod.io absent", and a listing longer than the page cap with
// "Liste mod.io trop longue". Any error drops the pages already read.
Result<std::vector<SubscribedMod>> fetch_subscriptions(std::string_view token);

// Stable sort by mod_name in full Unicode lower case, the lowered texts compared byte by byte.
void sort_by_lower_name(std::vector<SubscribedMod>& mods);

}  // namespace avrel
