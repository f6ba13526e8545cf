#pragma once
// base::Installed<Interface>: the one instance of an interface that a lower folder declares and a
// higher one implements, installed at launch. The interface derives from it:
//
//     class LookedUpWordRecorder : public base::Installed<LookedUpWordRecorder> {
//       public:
//         virtual void recordLookedUpWord(const std::string& word) = 0;
//     };
//
// and its callers ask LookedUpWordRecorder::current(), which is null until one is installed (each
// interface says what its callers do then). install(nullptr) removes it; tests install a small
// fake of their own. Main thread.

#include <memory>

namespace base {

template <class Interface>
class Installed {
  public:
    virtual ~Installed() = default;

    static Interface* current() { return slot().get(); }
    // A hold on the installed one, for a caller whose call may install another.
    static std::shared_ptr<Interface> shared() { return slot(); }
    static void install(std::shared_ptr<Interface> instance) { slot() = std::move(instance); }

  private:
    static std::shared_ptr<Interface>& slot() {
        static std::shared_ptr<Interface> installed;
        return installed;
    }
};

}  // namespace base
