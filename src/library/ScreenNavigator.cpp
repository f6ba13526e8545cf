/*
 * Keeps the installed navigator alive in a function-local static; current() lends a raw pointer,
 * to be used before any later install().
 */
#include "src/library/ScreenNavigator.h"

#include "base/TestReset.h"

namespace {
std::shared_ptr<ScreenNavigator>& installed() {
    static std::shared_ptr<ScreenNavigator> navigator;
    return navigator;
}
}  // namespace

ScreenNavigator* ScreenNavigator::current() {
    return installed().get();
}

void ScreenNavigator::install(std::shared_ptr<ScreenNavigator> navigator) {
    installed() = std::move(navigator);
}
