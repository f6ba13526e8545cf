/*
 * Shows the storage-full message through AutoRemoveMessageView, and drops repeats that come within
 * kQuietSeconds of the last one shown.
 */
#include "src/Common/widgets/StorageFullMessage.h"

#include <optional>

#include "base/RunLoop.h"
#include "base/TestReset.h"
#include "src/Common/widgets/AutoRemoveMessageView.h"

namespace storage_full {

namespace {
std::optional<double>& lastShown() {
    static std::optional<double> shown;
    return shown;
}
const base::TestResetRegistration reset("StorageFullMessage", base::ResetLayer::App,
                                        [] { lastShown().reset(); });
}  // namespace

void showMessage() {
    const double now = base::RunLoop::main().now();
    // A dropped call leaves the stored time alone, so frequent calls cannot keep postponing the
    // next message.
    if (lastShown() && now - *lastShown() < kQuietSeconds) return;
    lastShown() = now;
    AutoRemoveMessageView::show_withContainerView_duration_completion(kMessage, nullptr, kSeconds,
                                                                      nullptr);
}

}  // namespace storage_full
