/*
 * Keeps the one process-wide dispatcher, null until installed; a later install replaces it and
 * installing null clears it.
 */
#include "ui/TouchDispatch.h"

namespace ui {

namespace {
std::shared_ptr<TouchDispatch>& slot() {
    static std::shared_ptr<TouchDispatch> dispatch;
    return dispatch;
}
}  // namespace

void TouchDispatch::install(std::shared_ptr<TouchDispatch> dispatch) {
    slot() = std::move(dispatch);
}
std::shared_ptr<TouchDispatch> TouchDispatch::installed() {
    return slot();
}

}  // namespace ui
