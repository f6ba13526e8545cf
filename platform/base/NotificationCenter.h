#pragma once
// base::NotificationCenter: named broadcasts inside the app. post() delivers synchronously on the
// posting thread, in the order observers were added; observers may post, add or remove observers
// while being called. Thread-safe.
//
// Two ways to observe:
//  - addObserver(name, callback) returns an ObserverToken; the observation ends when the token dies
//    or is reset;
//  - addObserver(owner, name, callback) ties the observation to an owner pointer, ended by
//    removeObserver(owner) or removeObserver(owner, name), as controllers do when they go away.
// An empty name observes every notification; a non-nil sender observes only posts whose object is
// identical to it.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "base/Value.h"

namespace base {

struct Notification {
    std::string name;
    Value object;    // the sender
    Value userInfo;  // a dictionary or nil
};

using NotificationCallback = std::function<void(const Notification&)>;

class ObserverToken {
  public:
    ObserverToken() = default;
    ObserverToken(ObserverToken&& other) noexcept;
    ObserverToken& operator=(ObserverToken&& other) noexcept;
    ObserverToken(const ObserverToken&) = delete;
    ObserverToken& operator=(const ObserverToken&) = delete;
    ~ObserverToken();
    void reset();  // stops observing
    bool active() const { return id_ != 0; }

  private:
    friend class NotificationCenter;
    ObserverToken(std::weak_ptr<void> center, std::uint64_t id)
        : center_(std::move(center)), id_(id) {}
    std::weak_ptr<void> center_;
    std::uint64_t id_ = 0;
};

class NotificationCenter {
  public:
    static NotificationCenter& defaultCenter();
    static void resetForTesting();  // drops every observer

    [[nodiscard]] ObserverToken addObserver(std::string name, NotificationCallback callback,
                                            Value sender = {});
    void addObserver(const void* owner, std::string name, NotificationCallback callback,
                     Value sender = {});
    // Member-function form: the observation ends by itself once `target` is gone.
    template <class T>
    void addObserver(const std::shared_ptr<T>& target, std::string name,
                     void (T::*method)(const Notification&), Value sender = {}) {
        std::weak_ptr<T> weak = target;
        addObserver(
            target.get(), std::move(name),
            [weak, method](const Notification& n) {
                if (auto self = weak.lock()) ((*self).*method)(n);
            },
            std::move(sender));
    }
    void removeObserver(const void* owner);
    void removeObserver(const void* owner, std::string_view name);

    void post(const Notification& notification);
    void post(std::string name, Value object = {}, Value userInfo = {});

    NotificationCenter();
    ~NotificationCenter();

  private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace base
