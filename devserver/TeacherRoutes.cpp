#include "devserver/TeacherRoutes.h"

#include "devserver/ContentStore.h"

namespace devserver {

std::vector<RestRoute> teacherRoutes(const ContentStore& content) {
    (void)content;
    return {};
}

}  // namespace devserver
