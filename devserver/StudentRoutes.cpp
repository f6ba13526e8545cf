#include "devserver/StudentRoutes.h"

#include "devserver/ContentStore.h"

namespace devserver {

std::vector<RestRoute> studentRoutes(const ContentStore& content) {
    (void)content;
    return {};
}

}  // namespace devserver
