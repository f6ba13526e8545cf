/*
 * Turns a student's account and score card into one complete HTML page, built up as a single
 * string. Record values pass through scorePageText, which makes them fit for markup, and the
 * finished title and body then go to scorePageFrame, which adds the head and styles. The not-found
 * page uses the same frame, so both answers look alike. Nothing is kept between calls.
 */
#include "devserver/ScorePage.h"

#include <nlohmann/json.hpp>

#include "base/Markup.h"

namespace devserver {

namespace {
using json = nlohmann::json;

// Numbers keep their JSON spelling, so 120 gives "120"; null, booleans, arrays and objects give an
// empty text, which callers treat as no value.
std::string scorePageText(const json& value) {
    if (value.is_string()) return base::escapeMarkup(value.get<std::string>());
    if (value.is_number()) return value.dump();
    return {};
}

// Inserts both arguments as they stand, so callers must escape record texts first.
std::string scorePageFrame(const std::string& title, const std::string& body) {
    return "<!DOCTYPE html>\n<html lang=\"zh\">\n<head><meta charset=\"utf-8\">"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
           "<title>" +
           title +
           "</title>\n<style>\n"
           "  body { margin: 0; padding: 16px; font-family: \"WenQuanYi Micro Hei\", \"DejaVu "
           "Sans\", sans-serif; color: #222; background: #fdf8ee; }\n"
           "  h1 { font-size: 24px; color: #c06000; }\n"
           "  .figures { display: flex; gap: 12px; margin: 12px 0 20px; }\n"
           "  .figure { flex: 1; background: #fff; border-radius: 8px; padding: 10px; "
           "text-align: center; }\n"
           "  .figure b { display: block; font-size: 26px; color: #ff6f12; }\n"
           "  table { width: 100%; border-collapse: collapse; background: #fff; font-size: 16px; "
           "}\n"
           "  td, th { padding: 8px; border-bottom: 1px solid #eee; text-align: left; }\n"
           "  p { font-size: 17px; line-height: 1.6; }\n"
           "</style></head>\n<body>\n" +
           body + "</body></html>\n";
}
}  // namespace

std::string scorePageHtml(const json& account, const json& card) {
    const std::string title = scorePageText(account.value("nickname", json(""))) + "的学习成绩";
    std::string body = "<h1>" + title + "</h1>\n<div class=\"figures\">";
    const std::pair<const char*, const char*> figures[] = {
        {"总积分", "credits"}, {"今日积分", "todayScore"}, {"等级", "level"}};
    for (const auto& [name, key] : figures) {
        std::string value = scorePageText(card.value(key, json()));
        // Only a missing or unprintable figure becomes a dash; a score of 0 arrives as "0" and is
        // shown.
        if (value.empty()) value = "-";
        body += "<div class=\"figure\"><b>" + value + "</b>" + name + "</div>";
    }
    body += "</div>\n";
    const json lessons = card.value("lessons", json::array());
    // value() falls back to the empty array only when the key is absent, so a null or other
    // non-array entry has to be caught here.
    if (!lessons.is_array() || lessons.empty()) {
        body += "<p>还没有学过的课程。</p>\n";
        return scorePageFrame(title, body);
    }
    body += "<table>\n<tr><th>日期</th><th>课程</th><th>状态</th></tr>\n";
    for (const auto& lesson : lessons) {
        // "finished" wins when both flags are set. A flag that is present must be a boolean, since
        // value() throws on another type.
        const char* state = lesson.value("finished", false)     ? "已完成"
                            : lesson.value("is_skipped", false) ? "跳过"
                                                                : "学习中";
        body += "<tr><td>" + scorePageText(lesson.value("date", json())) + "</td><td>" +
                scorePageText(lesson.value("courseName", json())) + "</td><td>" + state +
                "</td></tr>\n";
    }
    body += "</table>\n";
    return scorePageFrame(title, body);
}

std::string scorePageNotFoundHtml() {
    return scorePageFrame("学习成绩", "<h1>学习成绩</h1>\n<p>没有找到这位同学的成绩。</p>\n");
}

}  // namespace devserver
