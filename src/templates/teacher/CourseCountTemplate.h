#pragma once
// CourseCountTemplate: the closing page of a lesson. It says the lesson is over and how many
// pages it had; with statistics (lessons, not listening tests or exams) it adds what the lesson
// covered, counted from the cached course: word pages, other content pages, practice pages and
// test pages, and the words taught (TeacherGlobal's page summary). A course missing from the
// cache counts as empty. The record may carry "pageCount" (the pages the engine showed), which
// then wins over the cached course's count.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Value.h"
#include "ui/View.h"

class CourseDataDocument;

class CourseCountTemplate : public ui::View {
  public:
    struct Statistics {
        std::int64_t pageCount = 0;      // every record of "exercises"
        std::int64_t wordPages = 0;      // type 0, subtype 100
        std::int64_t contentPages = 0;   // other type-0 pages
        std::int64_t practicePages = 0;  // types 1 to 8
        std::int64_t testPages = 0;      // types 9 and 10, and the "listening" records
        bool operator==(const Statistics&) const = default;
    };
    static Statistics statisticsOf(const CourseDataDocument& course);

    static std::shared_ptr<CourseCountTemplate> create(const gfx::Rect& frame,
                                                       bool needShowStatistics,
                                                       const base::Value& record = {});
    std::string className() const override { return "CourseCountTemplate"; }

    bool needShowStatistics() const { return needShowStatistics_; }
    const Statistics& statistics() const { return statistics_; }

    CourseCountTemplate(const gfx::Rect& frame, bool needShowStatistics, base::Value record)
        : ui::View(frame), needShowStatistics_(needShowStatistics), record_(std::move(record)) {}

  protected:
    void setUp() override;

  private:
    void addStatistics(double top);

    bool needShowStatistics_ = false;
    base::Value record_;
    Statistics statistics_;
};
