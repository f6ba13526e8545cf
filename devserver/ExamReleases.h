#pragma once
// The exams teachers have built in this run of the local service: per lesson, the built items in
// the order they were released and the classes they went to. The teacher routes write it when an
// exam is built; the lesson's exam route answers from it before the sample files, so a course
// reopened after a release shows the new exam. Thread-safe.

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace devserver {

class ExamReleases {
  public:
    void release(const std::string& lessonId, nlohmann::json items, const nlohmann::json& groups) {
        std::lock_guard lock(mutex_);
        auto& entry = byLesson_[lessonId];
        entry["items"] = std::move(items);
        if (!entry["groups"].is_array()) entry["groups"] = nlohmann::json::array();
        for (const auto& g : groups) entry["groups"].push_back(g);
    }
    std::optional<nlohmann::json> items(const std::string& lessonId) const {
        std::lock_guard lock(mutex_);
        if (!byLesson_.contains(lessonId)) return std::nullopt;
        return byLesson_.at(lessonId).value("items", nlohmann::json::array());
    }
    bool releasedTo(const std::string& lessonId, std::int64_t groupId) const {
        std::lock_guard lock(mutex_);
        if (!byLesson_.contains(lessonId)) return false;
        for (const auto& g : byLesson_.at(lessonId).value("groups", nlohmann::json::array()))
            if (g == nlohmann::json(groupId) || g == nlohmann::json(std::to_string(groupId)))
                return true;
        return false;
    }

  private:
    mutable std::mutex mutex_;
    nlohmann::json byLesson_ = nlohmann::json::object();
};

}  // namespace devserver
