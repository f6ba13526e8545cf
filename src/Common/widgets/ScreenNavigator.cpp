/*
 * Holds the installed navigator in one shared slot; current() lends a raw pointer, null before
 * install(), that does not extend its life.
 */
#include "src/Common/widgets/ScreenNavigator.h"

namespace {
std::shared_ptr<ScreenNavigator>& installedScreenNavigator() {
    static std::shared_ptr<ScreenNavigator> navigator;
    return navigator;
}
}  // namespace

ScreenNavigator* ScreenNavigator::current() {
    return installedScreenNavigator().get();
}

void ScreenNavigator::install(std::shared_ptr<ScreenNavigator> navigator) {
    installedScreenNavigator() = std::move(navigator);
}
