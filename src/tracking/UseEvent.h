#pragma once
// UseEvent, StudyEvent, StudyCoursePartEvent: periods of use, of studying a course and of
// studying a part of it, reported as app events when they end. Each period has its own id and
// names the enclosing period as its parent: a study period the app's current use, a course part
// the running study period. Times are whole seconds since 1970.

#include <cstdint>
#include <optional>
#include <string>

class UseEvent {
  public:
    virtual ~UseEvent() = default;

    // A new id, then the saved user id.
    void initVariables();
    // The saved user id as text, when one is saved.
    void setUserId();
    void setUserId(std::optional<std::string> v) { userId_ = std::move(v); }
    // Now, cut to whole seconds.
    void setStartTime();
    void setStartTime(std::uint64_t v) { startTime_ = v; }
    void setEndTime();
    void setEndTime(std::uint64_t v) { endTime_ = v; }
    // End minus start; 0 when that is not positive.
    std::uint64_t getConsumeTime() const {
        return endTime_ > startTime_ ? endTime_ - startTime_ : 0;
    }

    const std::optional<std::string>& eventId() const { return eventId_; }
    void setEventId(std::optional<std::string> v) { eventId_ = std::move(v); }
    const std::optional<std::string>& parentEventId() const { return parentEventId_; }
    void setParentEventId(std::optional<std::string> v) { parentEventId_ = std::move(v); }
    const std::optional<std::string>& userId() const { return userId_; }
    std::uint64_t startTime() const { return startTime_; }
    std::uint64_t endTime() const { return endTime_; }

  private:
    std::optional<std::string> eventId_;
    std::optional<std::string> parentEventId_;
    std::optional<std::string> userId_;
    std::uint64_t startTime_ = 0;
    std::uint64_t endTime_ = 0;
};

class StudyEvent : public UseEvent {
  public:
    const std::optional<std::string>& courseId() const { return courseId_; }
    void setCourseId(std::optional<std::string> v) { courseId_ = std::move(v); }

  private:
    std::optional<std::string> courseId_;
};

class StudyCoursePartEvent : public StudyEvent {
  public:
    const std::optional<std::string>& chapterId() const { return chapterId_; }
    void setChapterId(std::optional<std::string> v) { chapterId_ = std::move(v); }

  private:
    std::optional<std::string> chapterId_;
};
