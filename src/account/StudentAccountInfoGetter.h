#pragma once
// StudentAccountInfoGetter: the student edition's account-information sequence. After a login it
// fetches the student's profile and then, strictly one request after another through its one
// client, the bought courses, the finished courses, the achievement summary and the student's
// teachers, storing each answer where the student screens read it: scores, nickname, legal name,
// achievement and study preference from the profile; "MyCourse" rows and the list versions in the
// student store; the achievement and teacher profiles in the behaviour collector.
//
// The two course lists are asked for only when the version the profile announces ("buy",
// "finished" of "interface_version") differs from the one stored after the last successful
// answer; a list without an announced version is always asked for, and its stored version then
// stays as it was.
//
// The owner hears through AccountInfoGetterDelegate: didAccountInfoRequestGetReturn when the
// profile arrived (and on any failure, before didAccountInfoRequestFailed),
// didAllAccountInfoRequestFinished when the course steps are done, and on a first login
// didFirstLoginWithCallBack with the block that continues the sequence. The loading overlay with
// "检测账户相关信息..." covers the key window until the course steps end or a request fails. A
// profile that is no JSON object ends the sequence as a failure (overlay hidden, owner told).
//
// Held by its owner through a shared pointer; main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/Value.h"
#include "src/account/AccountInfoGetter.h"

class StudentServerCommunicator;

class StudentAccountInfoGetter : public AccountInfoGetter {
  public:
    static std::shared_ptr<StudentAccountInfoGetter> initWithHudContainer(
        std::shared_ptr<ui::View> hudContainerView);
    ~StudentAccountInfoGetter() override;

    // Request tags of the sequence, in the order they are sent.
    static constexpr std::int64_t kProfileTag = 0;
    static constexpr std::int64_t kBoughtCourseTag = 1;
    static constexpr std::int64_t kFinishedCourseTag = 2;
    static constexpr std::int64_t kAchievementTag = 3;
    static constexpr std::int64_t kTeacherTag = 4;
    // Request types of the stored list versions.
    static constexpr const char* kMyBoughtCourse = "MyBoughtCourse";
    static constexpr const char* kMyFinishedCourse = "MyFinishedCourse";
    static constexpr const char* kLoadingTitle = "检测账户相关信息...";

    static void resetForTesting();

    void getAccountInfo() override;

    // The versions the last profile announced: "MyBoughtCourse", "MyFinishedCourse" (each a text,
    // absent when not announced).
    const base::Value& requestVersionDictionary() const { return requestVersionDictionary_; }
    const std::shared_ptr<StudentServerCommunicator>& studentServerCommunicator() const {
        return communicator_;
    }

    // The steps, in order.
    void handleProfileInfo(const base::Value& answer);
    void setRequestVersion(const base::Value& answer);
    void getBoughtCategoryInfo();
    void getFinishedCourseInfo();
    void didAllAccountInfoRequestFinished();
    void getAchievement() override;

    // ServerCommunicatorDelegate
    void handleRequestCompletion(net::HttpRequest& request) override;
    void handleRequestFail(net::HttpRequest& request) override;
    void handleRequestUnauthorized(net::HttpRequest& request) override;

  protected:
    explicit StudentAccountInfoGetter(std::shared_ptr<ui::View> hudContainerView);

  private:
    void send(std::int64_t tag, const std::function<void(StudentServerCommunicator&)>& request);
    void failSequence(bool profileAlreadyReported);
    // Whether the announced version of the list is the stored one.
    bool isStoredVersionCurrent(const char* requestType,
                                const std::optional<std::string>& stored) const;
    void storeAnnouncedVersion(const char* requestType);
    void handleBoughtCourses(const base::Value& answer);
    void handleFinishedCourses(const base::Value& answer);
    void handleAchievement(const base::Value& answer);
    void handleTeachers(const base::Value& answer);

    std::shared_ptr<StudentServerCommunicator> communicator_;
    base::Value requestVersionDictionary_ = base::Value::dictionary();
};
