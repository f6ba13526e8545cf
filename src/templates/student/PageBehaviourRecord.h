#pragma once
// The behaviour record of a student page: counts this showing of the page (by its "checksum")
// and gives the page's record with "page_times" added; nullopt when records are not collected,
// or when this page's record was abandoned (the abandon mark is then cleared). Main thread.

#include <functional>
#include <optional>

#include "base/Value.h"

std::optional<base::Value> countedPageBehaviourData(const base::Value& pageInfo,
                                                    const std::function<base::Value()>& makeData);
