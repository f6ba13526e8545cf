#pragma once
// RollCaller: one roll call picks a random member of the current class (TeacherGlobal's
// currentClassId) from the cached member list, speaks the name and shows it in a translucent band
// over the course page (the prompt container). Nobody called within the last kNoRepeatSpan calls
// is picked again; a class smaller than that is called through once, in random order, before
// anyone is called twice. No class, no cached list or an empty class: nothing is shown or spoken.
//
// The band turns fully transparent while the page is shown at console size and fades back at
// normal size; a page swipe or leaving the course closes it. Choosing another class rebuilds the
// lists (a class whose members are not cached yet keeps the previous lists). The band's student
// cards with stars are not built yet: the band shows the name.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/NotificationCenter.h"
#include "base/Value.h"

namespace ui {
class Label;
class View;
}  // namespace ui

class RollCaller : public std::enable_shared_from_this<RollCaller> {
  public:
    static constexpr std::size_t kNoRepeatSpan = 16;
    static constexpr double kBandHeight = 80;

    // Builds the lists and registers the observers.
    static std::shared_ptr<RollCaller> create();
    RollCaller();
    ~RollCaller();

    std::shared_ptr<ui::View> promptContainer() const { return promptContainer_.lock(); }
    void setPromptContainer(const std::shared_ptr<ui::View>& view) { promptContainer_ = view; }

    // One roll call: closes a band still shown, picks, speaks and shows a member.
    void getRandomMemberName();
    // One draw; the member record, or nothing.
    std::optional<base::Value> getRandomStudent();
    // The name a member is called by: "realname", else "nickname", else "username".
    static std::string realNameOf(const base::Value& member);
    void initClassMemberInfo();
    void hideCallView();

    // What is shown and spoken now.
    const std::shared_ptr<ui::View>& backView() const { return backView_; }
    const std::string& spokenName() const { return spokenName_; }

  private:
    void registerObservers();
    void createFirstCaller(const std::string& name);

    std::weak_ptr<ui::View> promptContainer_;
    std::vector<base::Value> shuffledMemberList_;
    std::vector<base::Value> allStudent_;
    std::vector<base::Value> norepeatQueue_;
    bool listsBuilt_ = false;
    std::shared_ptr<ui::View> backView_;
    std::shared_ptr<void> synth_;
    std::string spokenName_;
    std::vector<base::ObserverToken> observers_;
};
