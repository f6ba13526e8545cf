/*
 * Holds one shared maker function, so a course screen can be created here without its concrete
 * type; with no maker set, the result is null.
 */
#include "src/library/CourseScreen.h"

namespace {
std::function<std::shared_ptr<CourseScreen>()>& courseScreenMaker() {
    static std::function<std::shared_ptr<CourseScreen>()> maker;
    return maker;
}
}  // namespace

void CourseScreen::setMaker(std::function<std::shared_ptr<CourseScreen>()> maker) {
    courseScreenMaker() = std::move(maker);
}

std::shared_ptr<CourseScreen> CourseScreen::makeCourseScreen() {
    return courseScreenMaker() ? courseScreenMaker()() : nullptr;
}
