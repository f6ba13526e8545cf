#include "base/NotificationCenter.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

namespace base {

namespace {

// The observers of one centre. Tokens reach it through a weak pointer, so a token that outlives
// its centre does nothing when it dies.
struct ObserverList {
    struct Observer {
        std::uint64_t id = 0;
        const void* owner = nullptr;  // null for token observations
        std::string name;             // empty: every notification
        Value sender;                 // nil: any sender
        NotificationCallback callback;
        // Set when removed, so a post already under way skips it from then on.
        std::atomic<bool> removed{false};
    };

    // In the order added, which is the order of their ids. A removal by id leaves an empty slot
    // (found by a binary search, so a screen of thousands of observing views goes away in
    // n log n, not n squared); the slots are swept out once they are as many as the observers.
    struct Slot {
        std::uint64_t id = 0;
        std::shared_ptr<Observer> observer;  // null: removed
    };
    std::mutex mutex;
    std::vector<Slot> observers;
    std::size_t emptySlots = 0;
    std::uint64_t nextId = 1;

    std::uint64_t add(const void* owner, std::string name, NotificationCallback callback,
                      Value sender) {
        auto observer = std::make_shared<Observer>();
        observer->owner = owner;
        observer->name = std::move(name);
        observer->sender = std::move(sender);
        observer->callback = std::move(callback);
        std::lock_guard lock(mutex);
        observer->id = nextId++;
        observers.push_back({observer->id, observer});
        return observer->id;
    }

    // Drops the empty slots (under the lock).
    void sweep() {
        std::erase_if(observers, [](const Slot& slot) { return !slot.observer; });
        emptySlots = 0;
    }

    // Removes the observers that match; their callbacks are destroyed outside the lock, because
    // a callback's captures may themselves touch the centre when they die.
    template <class Pred>
    void removeIf(Pred pred) {
        std::vector<std::shared_ptr<Observer>> dropped;
        {
            std::lock_guard lock(mutex);
            for (auto& slot : observers) {
                if (slot.observer && pred(*slot.observer)) {
                    slot.observer->removed = true;
                    dropped.push_back(std::move(slot.observer));
                }
            }
            sweep();
        }
    }

    void removeId(std::uint64_t id) {
        std::shared_ptr<Observer> dropped;
        {
            std::lock_guard lock(mutex);
            const auto it = std::lower_bound(
                observers.begin(), observers.end(), id,
                [](const Slot& slot, std::uint64_t wanted) { return slot.id < wanted; });
            if (it == observers.end() || it->id != id || !it->observer) return;
            it->observer->removed = true;
            dropped = std::move(it->observer);
            if (++emptySlots > observers.size() / 2) sweep();
        }
    }

    void post(const Notification& notification) {
        std::vector<std::shared_ptr<Observer>> matching;
        {
            std::lock_guard lock(mutex);
            for (const auto& slot : observers) {
                const auto& observer = slot.observer;
                if (!observer) continue;
                if (!observer->name.empty() && observer->name != notification.name) continue;
                if (!observer->sender.isNil() &&
                    !notification.object.isIdenticalTo(observer->sender))
                    continue;
                matching.push_back(observer);
            }
        }
        // Delivered outside the lock: observers post, add and remove while being called.
        for (const auto& observer : matching) {
            if (observer->removed) continue;
            observer->callback(notification);
        }
    }
};

}  // namespace

struct NotificationCenter::State : ObserverList {};

// ObserverToken

ObserverToken::ObserverToken(ObserverToken&& other) noexcept
    : center_(std::move(other.center_)), id_(std::exchange(other.id_, 0)) {}

ObserverToken& ObserverToken::operator=(ObserverToken&& other) noexcept {
    if (this != &other) {
        reset();
        center_ = std::move(other.center_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

ObserverToken::~ObserverToken() {
    reset();
}

void ObserverToken::reset() {
    const std::uint64_t id = std::exchange(id_, 0);
    auto center = center_.lock();
    center_.reset();
    if (id == 0 || !center) return;
    std::static_pointer_cast<ObserverList>(center)->removeId(id);
}

// NotificationCenter

NotificationCenter::NotificationCenter() : state_(std::make_shared<State>()) {}
NotificationCenter::~NotificationCenter() = default;

NotificationCenter& NotificationCenter::defaultCenter() {
    // Never destroyed: tokens and background threads may outlive static destruction order.
    static NotificationCenter* center = new NotificationCenter();
    return *center;
}

void NotificationCenter::resetForTesting() {
    defaultCenter().state_->removeIf([](const ObserverList::Observer&) { return true; });
}

ObserverToken NotificationCenter::addObserver(std::string name, NotificationCallback callback,
                                              Value sender) {
    if (!callback) return {};
    const std::uint64_t id =
        state_->add(nullptr, std::move(name), std::move(callback), std::move(sender));
    std::shared_ptr<ObserverList> list = state_;
    return ObserverToken(std::weak_ptr<void>(std::shared_ptr<void>(list)), id);
}

void NotificationCenter::addObserver(const void* owner, std::string name,
                                     NotificationCallback callback, Value sender) {
    if (!callback) return;
    state_->add(owner, std::move(name), std::move(callback), std::move(sender));
}

void NotificationCenter::removeObserver(const void* owner) {
    if (!owner) return;
    state_->removeIf([owner](const ObserverList::Observer& o) { return o.owner == owner; });
}

void NotificationCenter::removeObserver(const void* owner, std::string_view name) {
    if (!owner) return;
    // An empty name removes every observation of the owner, as removeObserver(owner) does.
    state_->removeIf([owner, name](const ObserverList::Observer& o) {
        return o.owner == owner && (name.empty() || o.name == name);
    });
}

void NotificationCenter::post(const Notification& notification) {
    state_->post(notification);
}

void NotificationCenter::post(std::string name, Value object, Value userInfo) {
    state_->post(Notification{std::move(name), std::move(object), std::move(userInfo)});
}

}  // namespace base
