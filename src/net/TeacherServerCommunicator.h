#pragma once
// TeacherServerCommunicator: the teacher edition's REST client. It names its edition to the
// server ("com.pelinoredu.teacher" in the product header, {API}/teacher as its address, a
// course's resources under exercise/<course id>/data) and carries the teacher endpoints: course
// data, preferences, recommendations, teaching guides, certification and course tags, and the
// record uploads of the upload queue.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/Value.h"
#include "src/net/ServerCommunicator.h"

class TeacherServerCommunicator : public ServerCommunicator {
  public:
    std::string getBundleId() override;
    std::string getServerAddress() override;
    std::string getGetDataUrl(const std::optional<std::string>& courseId) override;

    // Course data of one course (5-second watchdog; kept in memory, never written to a file).
    void getCourseInfo(const std::string& courseId);
    void getNoRecommendCourseList();
    void postPreferenceSettingWithGrade_andMaterial_andLevels(
        const std::optional<std::string>& grade, const std::optional<std::string>& material,
        const std::vector<std::string>& levels);
    void getPreferenceData();
    void getRecommenDataWithCatalogId_andGroupId_andEtag(const std::string& catalogId,
                                                         const std::optional<std::string>& groupId,
                                                         const std::optional<std::string>& etag);
    void getAllTeacherGuideInfo();
    // The teacher's classes: a JSON list of class records ("id", "name", "count", "background",
    // "createAt", "updateAt").
    void getClassList();
    // The members of one class: a JSON list of member records ("id", "username", "nickname",
    // "realname", "figure_url").
    void getStudentListByClassId(std::int64_t classId);
    void getHasCheckedByUserId(const std::string& userId);
    void postPersonInfoByUserId_bookId_school_imagePath(const std::string& userId,
                                                        const std::optional<std::string>& bookId,
                                                        const std::string& school,
                                                        const std::string& imagePath);
    void getTagStatusByCategories(const std::vector<std::string>& courseIds);
    void getTagDetailByCourseId(const std::string& courseId);
    // The tag information (a dictionary or a list) as pretty-printed JSON.
    void setTagInfo_courseId(const base::Value& tagInfo, const std::string& courseId);

    // POST the learned words of a taught lesson (a JSON text) with its record id.
    bool postLessonWordsInfoWithJsonString_infoId(const std::string& jsonString,
                                                  const std::string& infoId);
    // POST the stars given to students (a JSON text) with its record id. Both answer false (and
    // send nothing) when no access token is saved.
    bool postStarsWithJsonString_infoId(const std::string& jsonString, const std::string& infoId);
};
