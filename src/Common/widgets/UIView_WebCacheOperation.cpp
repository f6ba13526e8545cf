/*
 * Keeps one process-wide table from a view's address and a key to the operations running for that
 * pair. Storing goes through cancelling, so a pair holds one set at a time. Nothing happens at the
 * moment a view dies: the next store, cancel or lookup sweeps out the dead entries first.
 */
#include "src/Common/widgets/UIView_WebCacheOperation.h"

#include <map>
#include <unordered_map>

#include "base/TestReset.h"
#include "ui/View.h"

namespace UIView_WebCacheOperation {

namespace {

struct Entry {
    std::weak_ptr<ui::View> view;
    std::map<std::string, Operations> operations;
};

// By the view's address, with a weak link that tells a live view from a new one at the same
// address.
std::unordered_map<const ui::View*, Entry>& registry() {
    static std::unordered_map<const ui::View*, Entry> entries;
    return entries;
}

void cancelAll(Operations& operations) {
    for (auto& operation : operations)
        if (operation) operation->cancel();
    operations.clear();
}

void dropGoneViews() {
    for (auto it = registry().begin(); it != registry().end();) {
        if (!it->second.view.expired()) {
            ++it;
            continue;
        }
        for (auto& [key, operations] : it->second.operations) cancelAll(operations);
        it = registry().erase(it);
    }
}

const base::TestResetRegistration operationsReset("UIView_WebCacheOperation", base::ResetLayer::App,
                                                  [] {
                                                      for (auto& [view, entry] : registry())
                                                          for (auto& [key, operations] :
                                                               entry.operations)
                                                              cancelAll(operations);
                                                      registry().clear();
                                                  });

// The sweep has to come before the search: a new view allocated at a dead view's address would
// otherwise inherit its operations. The answer points into the table and is good only until that
// entry is erased.
Entry* entryFor(const ui::View* view) {
    dropGoneViews();
    auto it = registry().find(view);
    return it == registry().end() ? nullptr : &it->second;
}

}  // namespace

void setImageLoadOperations_forKey(const std::shared_ptr<ui::View>& view, Operations operations,
                                   const std::string& key) {
    if (!view) return;
    // Runs before the empty check, so storing an empty list amounts to a plain cancel.
    cancelImageLoadOperationWithKey(view.get(), key);
    if (operations.empty()) return;
    Entry& entry = registry()[view.get()];
    entry.view = view;
    entry.operations[key] = std::move(operations);
}

void cancelImageLoadOperationWithKey(const ui::View* view, const std::string& key) {
    Entry* entry = entryFor(view);
    if (!entry) return;
    auto it = entry->operations.find(key);
    if (it == entry->operations.end()) return;
    // The list leaves the table before anything is cancelled, so a cancel that led back into this
    // registry would find the key already gone.
    Operations operations = std::move(it->second);
    entry->operations.erase(it);
    cancelAll(operations);
}

Operations imageLoadOperationsForKey(const ui::View* view, const std::string& key) {
    Entry* entry = entryFor(view);
    if (!entry) return {};
    auto it = entry->operations.find(key);
    return it == entry->operations.end() ? Operations{} : it->second;
}

}  // namespace UIView_WebCacheOperation
