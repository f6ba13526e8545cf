/*
 * Counts a dialogue line's segments, so callers need not check the value's type first.
 */
#include "DialogueActorInfo.h"

std::size_t DialogueActorInfo::segmentCount() const {
    return scriptArray.isArray() ? scriptArray.count() : 0;
}
