#include "src/Common/tools/NSMutableArray_Shuffling.h"

#include "base/Value.h"

namespace NSMutableArray_Shuffling {

void shuffle(base::Value& array) {
    if (!array.isArray()) return;
    std::vector<base::Value> items = array.items();
    shuffle(items);
    // Written back place by place, so every holder of the array sees the new order.
    for (std::size_t i = 0; i < items.size(); ++i) array.setAt(i, std::move(items[i]));
}

}  // namespace NSMutableArray_Shuffling
