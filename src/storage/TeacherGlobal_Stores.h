#pragma once
// TeacherGlobal_Stores: TeacherGlobal's operations on the teacher's stores (the taught-page
// records, the cached class list and exam results, the course cache's quiz flag and the lessons'
// last-modified times). They live with the stores they read; each takes the state it works on.

#include <memory>
#include <optional>
#include <string>

namespace base {
class Value;
}
class CategoryInfo;
class TeacherGlobal;

namespace TeacherGlobal_Stores {

// Forgets that the current class has been shown the page in the current lesson; nothing without
// a page id or a class.
void deletePage(const TeacherGlobal& global, const std::optional<std::string>& pageId);
// The cached name of the current class; "" when the list lacks it.
std::string getSelectedClassName(const TeacherGlobal& global);
// Takes the current class's cached results of the current lesson as the one-class exam
// information; no entry for the class keeps what the previous class showed.
void getExamResult(TeacherGlobal& global);
// In the practice-book catalog, or with a quiz in the course cache.
bool isCanCreateCutomizeBook();
// A lesson (or a group of lessons) of a lesson list, marked for update when its stored
// last-modified time differs.
std::shared_ptr<CategoryInfo> getCategoryInfo(const base::Value& entry);

}  // namespace TeacherGlobal_Stores
