#pragma once
// ClassInfoManager: fetches the teacher's class list from the server and archives it (read back by
// TeacherCourseInfoPersistenceManager::getCachedClassList), then queues a member-list fetch for
// each class. In the foreground it shows the loading overlay and calls one of its callbacks; in
// the background it shows nothing and calls neither.

#include <functional>
#include <memory>

namespace ui {
class View;
}

class ClassInfoManager : public std::enable_shared_from_this<ClassInfoManager> {
  public:
    ClassInfoManager();
    ~ClassInfoManager();
    void setLoadingViewContainer(const std::shared_ptr<ui::View>& view) {
        loadingViewContainer_ = view;
    }
    void setGetInfoSucceed(std::function<void()> cb) { getInfoSucceed_ = std::move(cb); }
    void setGetInfoFailed(std::function<void()> cb) { getInfoFailed_ = std::move(cb); }
    void getInfoFromServer();
    void backgroundGetInfoFromServer();

  protected:
    std::weak_ptr<ui::View> loadingViewContainer_;
    std::function<void()> getInfoSucceed_;
    std::function<void()> getInfoFailed_;
};
