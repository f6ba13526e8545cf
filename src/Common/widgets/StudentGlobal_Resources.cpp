/*
 * Starts the download of the resources that a set of items still lacks, through the hooks in
 * studentglobal::services(), and shows a brief message over the container when it fails. The
 * completion runs at once when there is nothing to fetch and otherwise after success; a failure
 * does not run it.
 */
#include "base/Value.h"
#include "src/Common/state/StudentGlobal.h"
#include "src/Common/state/StudentGlobal_Services.h"
#include "src/Common/widgets/AutoRemoveMessageView.h"
#include "ui/View.h"

void StudentGlobal::downloadMissResourcesWithInfo_container_completion(
    const base::Value& items, const std::shared_ptr<ui::View>& container,
    std::function<void()> completion) {
    const auto& hooks = studentglobal::services();
    // A hook that is not set counts as nothing to download, so the caller still goes on.
    if (!hooks.hasMissedResources || !hooks.downloadMissedResources ||
        !hooks.hasMissedResources(items)) {
        if (completion) completion();
        return;
    }
    std::weak_ptr<ui::View> weakContainer = container;
    auto succeeded = [completion = std::move(completion)] {
        if (completion) completion();
    };
    auto failed = [weakContainer] {
        const auto view = weakContainer.lock();
        if (!view) return;  // the screen went away with its download
        AutoRemoveMessageView::show_withContainerView_completion(kResourceDownloadFailedMessage,
                                                                 view, nullptr);
    };
    // The previous download (finished or not) is released here.
    missingResourceManager_ =
        hooks.downloadMissedResources(items, container, std::move(succeeded), std::move(failed));
}
