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
    void getHasCheckedByUserId(const std::string& userId);
    void postPersonInfoByUserId_bookId_school_imagePath(const std::string& userId,
                                                        const std::optional<std::string>& bookId,
                                                        const std::string& school,
                                                        const std::string& imagePath);
    void getTagStatusByCategories(const std::vector<std::string>& courseIds);
    void getTagDetailByCourseId(const std::string& courseId);
    // The tag information (a dictionary or a list) as pretty-printed JSON.
    void setTagInfo_courseId(const base::Value& tagInfo, const std::string& courseId);

    // --- Classes, members and relationships --------------------------------------------------
    // The teacher's classes: a JSON list of class records ("id", "name", "count", "background",
    // "createAt", "updateAt").
    void getClassList();
    // The members of one class: a JSON list of member records ("id", "username", "nickname",
    // "realname", "figure_url").
    void getStudentListByClassId(std::int64_t classId);
    void getNoClassStudentList();
    // An object with "invite" (pending applications) and "nogroup" (students in no class).
    void getNoClassAndNewStudentList();
    // Moves, adds or removes a membership: -1 stands for "no class" on either side and leaves
    // that field out.
    void changeStudent_fromClass_toClass(std::int64_t studentId, std::int64_t sourceClassId,
                                         std::int64_t targetClassId);
    void addStudent_toClass(std::int64_t studentId, std::int64_t classId);
    void removeStudent_fromClass(std::int64_t studentId, std::int64_t classId);
    // Befriends the student with the members of the class. A student in no class (-1) has no
    // classmates: nothing is sent and no callback follows.
    void createFriendRelationshipWithStudent_inClass(std::int64_t studentId, std::int64_t classId);
    void addClass(const std::optional<std::string>& name);
    void renameClass_byName(std::int64_t classId, const std::optional<std::string>& name);
    // background: the object-storage path of the class picture the caller uploaded first.
    void rebackgroundImageClass_byBackGroundImage_byName(
        std::int64_t classId, const std::optional<std::string>& background,
        const std::optional<std::string>& name);
    void deleteClass(std::int64_t classId);
    void getRelationshipInfo();
    void agreeApplicationFrom(std::int64_t studentId);
    void rejectApplicationFrom_withMessage(std::int64_t studentId,
                                           const std::optional<std::string>& message);
    void removeRelationshipWith(std::int64_t studentId);
    // Releases the lessons to the students (30-second time-out).
    void recommendCourses_toStudents(const std::vector<std::string>& lessonIds,
                                     const std::vector<std::string>& userIds);

    // --- Exams and knowledge points (exam base) ----------------------------------------------
    void getClassListByCategoryId(const std::string& lessonId);
    void getExamResultByCategoryId(const std::string& lessonId);
    void getListeningResultByCategoryId(const std::string& lessonId);
    // Knowledge points come through the app's permanent HTTP cache: revalidated each time, and the
    // stored answer stands in when the service cannot be reached.
    void getKnowledgePoints(const std::string& catalogs);
    void getKnowledgePoints_type_difficulty(const std::string& catalogs,
                                            const std::optional<std::string>& type,
                                            const std::optional<std::string>& difficulty);
    void getKnowledgePoints_type_difficulty_name(const std::string& catalogs,
                                                 const std::optional<std::string>& type,
                                                 const std::optional<std::string>& difficulty,
                                                 const std::optional<std::string>& name);
    void getExamByConditionInfo_categoryId(const std::optional<base::Bytes>& jsonData,
                                           const std::string& lessonId);
    // First page of the item preview.
    void getExamItemsByKnowledgePoint_examType_difficulty_excludes_count_categoryId_catalogs(
        const std::string& knowledgePoint, const std::string& examType,
        const std::optional<std::string>& difficulty, const std::vector<std::string>& excludes,
        std::int64_t count, const std::string& lessonId, const std::string& catalogs);
    // Any page: url is the first page's or the next page of a "Link" answer header (which
    // already carries a query); needAccessToken appends "&access_token=...". The lesson id and
    // catalogs are not used here (they are in the URL).
    void
    getExamItemsByKnowledgePoint_examType_difficulty_excludes_count_categoryId_catalogs_specifiedUrl_needAccessToken(
        const std::string& knowledgePoint, const std::string& examType,
        const std::optional<std::string>& difficulty, const std::vector<std::string>& excludes,
        std::int64_t count, const std::string& lessonId, const std::string& catalogs,
        const std::string& url, bool needAccessToken);
    void getExamItemsByItemIdList(const std::vector<std::string>& itemIds);
    void releaseExamByItems_classIds_categoryId(const std::vector<std::string>& itemIds,
                                                const std::vector<std::int64_t>& classIds,
                                                const std::string& lessonId);
    void releaseExamByEmail_categoryId(const std::string& address, const std::string& lessonId);

    // --- Customised books (book base) and summaries ------------------------------------------
    void getCustomizedBooks(const std::optional<std::string>& catalogId);
    void getCustomizedBooks_etag(const std::optional<std::string>& catalogId,
                                 const std::optional<std::string>& etag);
    // A cover goes under both "cover" and "coverV2".
    void createOneBookWithName_catalogs_cover_summary(
        const std::string& name, const std::optional<std::vector<std::string>>& catalogs,
        const std::optional<std::string>& cover, const std::optional<std::string>& summary);
    void createOneCatagoryWithBookId_name_summary(const std::string& bookId,
                                                  const std::string& name,
                                                  const std::optional<std::string>& summary);
    void deleteOneCatagoryWithBookId_categoryId(const std::string& bookId,
                                                const std::string& categoryId);
    void deleteBookWithBookId(const std::string& bookId);
    // Renames a category of the book, or the book itself without a category id.
    void renameCategoryByBookId_categoryId_name(const std::string& bookId,
                                                const std::optional<std::string>& categoryId,
                                                const std::optional<std::string>& name);
    void renameBookByBookId_name(const std::string& bookId, const std::string& name);
    void getAllBookSummary();
    void getBookSummary(const std::string& bookId);
    void bindBook_withSummary(const std::string& bookId, const std::string& summaryId);

    // --- Statistics, reports and histories ---------------------------------------------------
    void getReportByClassId_lessonId(const std::string& classId, const std::string& lessonId);
    void getLessonLearningByClassId_lessonId(const std::string& classId,
                                             const std::string& lessonId);
    void getLeaderBoardInfoByClassId(const std::string& classId);
    // Read from the event base.
    void getAchievementByStudentId(const std::string& studentId);
    void getScoreByStudentId_lessonId(const std::string& studentId, const std::string& lessonId);
    void getCourseHistoryDateLineByUserId(const std::string& studentId);
    // A student's day goes in the query, a class's day in the path.
    void getCourseHistoryByDate_userId(const std::string& date, const std::string& studentId);
    void getCourseHistoryByDate_classId(const std::string& date, const std::string& classId);
    void getRecommendedCourseHistoryByDate_classId(const std::string& date,
                                                   const std::string& classId);
    // First pages of 20 dates; the next page's URL comes in the answer's "Link" header
    // (getClassCourseHistoryDateLineNextPageByUrl).
    void getClassCourseHistoryDateLineByClassId(const std::string& classId);
    void getClassRecommendedCourseHistoryDateLineByClassId(const std::string& classId);
    void getStudentWordStatisticByUserId(const std::string& studentId);
    void getClassBookListByClassId(const std::string& classId);
    void getClassCourseHistoryByClassId_bookId(const std::string& classId,
                                               const std::string& bookId);

    // --- Record uploads ----------------------------------------------------------------------
    // POST the learned words of a taught lesson (a JSON text) with its record id.
    bool postLessonWordsInfoWithJsonString_infoId(const std::string& jsonString,
                                                  const std::string& infoId);
    // POST the stars given to students (a JSON text) with its record id. Both answer false (and
    // send nothing) when no access token is saved.
    bool postStarsWithJsonString_infoId(const std::string& jsonString, const std::string& infoId);
};
