#pragma once
// The edition a test runs as: the integer user default "AppType" that start-up reads (1 the
// teacher edition, 0 the student edition).

#include <cstdint>

#include "base/UserDefaults.h"

namespace editiontest {

inline void useEdition(std::int64_t appType) {
    base::UserDefaults::standard().setInteger_forKey(appType, "AppType");
}
inline void useTeacherEdition() {
    useEdition(1);
}
inline void useStudentEdition() {
    useEdition(0);
}

}  // namespace editiontest
