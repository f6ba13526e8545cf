/*
 * Keeps the installed maker in a function-local static, built on first use, so setMaker() may run
 * even during static initialisation.
 */
#include "src/storage/StoreRequest.h"

namespace {
StoreRequest::Maker& maker() {
    static StoreRequest::Maker instance;
    return instance;
}
}  // namespace

void StoreRequest::setMaker(Maker m) {
    maker() = std::move(m);
}

std::shared_ptr<StoreRequest> StoreRequest::make(Edition edition, Callbacks callbacks) {
    const auto& m = maker();
    return m ? m(edition, std::move(callbacks)) : nullptr;
}
