#pragma once
// UIView(WebCacheOperation): the picture downloads a view is waiting for, registered on the view
// under a key, so that a new request for the same purpose cancels the old one first. The views
// are held weakly; downloads of a view that is gone are cancelled the next time the registry is
// touched. Main thread.

#include <memory>
#include <string>
#include <vector>

#include "net/ImageCache.h"

namespace ui {
class View;
}

namespace UIView_WebCacheOperation {

using Operations = std::vector<std::shared_ptr<net::ImageCache::Operation>>;

// Cancels what was registered under the key before, then registers `operations`.
void setImageLoadOperations_forKey(const std::shared_ptr<ui::View>& view, Operations operations,
                                   const std::string& key);
// Cancels every operation registered on the view under the key and forgets them.
void cancelImageLoadOperationWithKey(const ui::View* view, const std::string& key);
// What is registered now (empty when nothing).
Operations imageLoadOperationsForKey(const ui::View* view, const std::string& key);

}  // namespace UIView_WebCacheOperation
