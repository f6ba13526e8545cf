#include "src/shell/CommonGuideManager.h"

#include "base/RunLoop.h"
#include "ui/View.h"

void CommonGuideManager::initContent() {
    guideInfos_ = base::Value::array();
}

void CommonGuideManager::showGuide(const std::shared_ptr<ui::View>& view) {
    if (!view) return;
    container_ = ui::View::create(view->bounds());
    view->addSubview(container_);
    if (guideInfos_.empty()) {
        // Nothing to page through: the guide is over at once, on the next turn of the loop so
        // the caller can still set its end block.
        base::RunLoop::main().post([weak = weak_from_this()] {
            if (auto self = weak.lock()) self->didOverPageEdge();
        });
    }
}

void CommonGuideManager::didOverPageEdge() {
    auto container = container_;
    container_.reset();
    auto finish = [block = didGuideEnded_] {
        if (block) block();
    };
    if (!container) return finish();
    ui::View::animate(
        0.5, [container] { container->setAlpha(0); },
        [container, finish](bool) {
            container->removeFromSuperview();
            finish();
        });
}
