/*
 * Fills in a period's id, user and times, with the main run loop as its clock.
 */
#include "src/tracking/UseEvent.h"

#include "base/Crypto.h"
#include "base/RunLoop.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"

namespace {
std::uint64_t useEventNowSeconds() {
    const double now = base::RunLoop::main().now();
    // Converting -1.0 to unsigned is undefined, so non-positive times give 0; 12.9 gives 12.
    return now > 0 ? static_cast<std::uint64_t>(now) : 0;
}
}  // namespace

void UseEvent::initVariables() {
    eventId_ = base::crypto::uuidString();
    setUserId();
}

void UseEvent::setUserId() {
    const base::Value saved = CommonInfoPersistenceManager::getSavedUserId();
    // Without a saved id, the earlier userId_ stays.
    if (!saved.isNilOrNull()) userId_ = saved.stringValue();
}

void UseEvent::setStartTime() {
    startTime_ = useEventNowSeconds();
}

void UseEvent::setEndTime() {
    endTime_ = useEventNowSeconds();
}
