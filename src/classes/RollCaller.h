#pragma once
// RollCaller: the roll call of the course screen. One roll call draws a member of the current
// class (TeacherGlobal's currentClassId) from that class's cached member list, speaks the name and
// shows a translucent band over the course page (the prompt container) with the student's card:
// avatar, name and three stars (RollCallerCreator). "Next" on the band (only for a class of more
// than one) calls a second student and shows the two cards face to face with "VS" between them.
//
// The draw never repeats a student within the last maxLimitCount calls (the online parameter
// "UmRollcallNotRepeatSpan", 16 when absent; a value that reads as 0 or less counts as 1). A class
// smaller than that is called through once, in a random order, before anyone is called twice;
// the second card never shows the first card's student while the pool holds two or more. No class,
// no cached list or an empty class: nothing is shown or spoken.
//
// Stars given on a card are saved when the card goes away: on closing, on a page swipe, on opening
// the bookshelf and at the start of the next roll call ("MsgDidSaveStars" then tells the views
// that show the presentation's stars). A left or right swipe over the band (not on a card) turns
// the page ("DidPageSwiped", once per band) and closes it. The band turns transparent while the
// page is shown at console size and fades back at normal size. Choosing another class
// ("MsgDidSelectedClass") rebuilds the lists; a class whose members are not cached yet keeps the
// lists of the class before.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/NotificationCenter.h"
#include "base/Value.h"
#include "gfx/Geometry.h"
#include "ui/GestureRecognizer.h"

namespace ui {
class Button;
class ImageView;
class SwipeGestureRecognizer;
class TapGestureRecognizer;
class View;
}  // namespace ui
class RollCallerCreator;
class Student;

class RollCaller : public base::Object,
                   public ui::GestureRecognizerDelegate,
                   public std::enable_shared_from_this<RollCaller> {
  public:
    static constexpr std::int64_t kDefaultNotRepeatSpan = 16;
    static constexpr double kBandHeight = 80;

    // Reads the window, builds the lists and registers the observers.
    static std::shared_ptr<RollCaller> create();
    RollCaller();
    ~RollCaller() override;

    std::shared_ptr<ui::View> promptContainer() const { return promptContainer_.lock(); }
    void setPromptContainer(const std::shared_ptr<ui::View>& view) { promptContainer_ = view; }

    // One roll call (the first card): closes a band still shown, draws, speaks and shows.
    void getRandomMemberName();
    // One draw; nothing when no student can be called.
    std::shared_ptr<Student> getRandomStudent();
    void initClassMemberInfo();
    // The records in a random order (the app's seeded random source).
    static std::vector<base::Value> getShuffledArray(std::vector<base::Value> list);
    void clearStudentInfo() { allStudent_.clear(); }
    void speechRealName(const std::string& text);
    void createFirstCaller();
    void createNextCaller();
    void hideCallView();

    void addSwipeGesture();
    void removeGesture();
    void handleSwipe(ui::GestureRecognizer& recognizer);
    void tapView(ui::GestureRecognizer& recognizer);
    // Whether a point of the band lies on neither card.
    bool canRecieveGesture(gfx::Point pointInBand) const;
    bool gestureRecognizer_shouldReceiveTouch(ui::GestureRecognizer& recognizer,
                                              ui::Touch& touch) override;

    // The no-repeat window in force.
    std::int64_t maxLimitCount() const { return maxLimitCount_; }
    bool isSecondCall() const { return isSecondCall_; }
    const base::Value& lastStudentInfo() const { return lastStudentInfo_; }
    const std::vector<base::Value>& shuffledMemberList() const { return shuffledMemberList_; }
    const std::shared_ptr<ui::View>& backView() const { return backView_; }
    const std::shared_ptr<ui::Button>& nextButton() const { return nextButton_; }
    const std::shared_ptr<ui::ImageView>& vsImageView() const { return vsImageView_; }
    const std::shared_ptr<RollCallerCreator>& rollCallerCreator() const {
        return rollCallerCreator_;
    }
    const std::shared_ptr<RollCallerCreator>& rollCallerCreator2() const {
        return rollCallerCreator2_;
    }
    // The name spoken last.
    const std::string& spokenName() const { return spokenName_; }

  private:
    void registerObservers();
    // A tablet length on this device (phones scale it down by their size class).
    static double scaled(double tablet);

    std::weak_ptr<ui::View> promptContainer_;
    std::int64_t maxLimitCount_ = kDefaultNotRepeatSpan;
    std::vector<base::Value> shuffledMemberList_;
    std::vector<base::Value> allStudent_;
    std::vector<base::Value> norepeatQueue_;
    bool listsBuilt_ = false;
    base::Value lastStudentInfo_;
    bool isSecondCall_ = false;
    bool swiped_ = false;
    bool bandAtBottom_ = true;

    std::shared_ptr<ui::View> backView_;
    std::shared_ptr<ui::ImageView> cancelView_;
    std::shared_ptr<ui::TapGestureRecognizer> tap_;
    std::shared_ptr<ui::ImageView> nextImageView_;
    std::shared_ptr<ui::Button> nextButton_;
    std::shared_ptr<ui::ImageView> vsImageView_;
    std::shared_ptr<ui::SwipeGestureRecognizer> swipeLeft_;
    std::shared_ptr<ui::SwipeGestureRecognizer> swipeRight_;
    std::shared_ptr<RollCallerCreator> rollCallerCreator_;
    std::shared_ptr<RollCallerCreator> rollCallerCreator2_;
    std::shared_ptr<void> synth_;
    std::string spokenName_;
    std::vector<base::ObserverToken> observers_;
};
