#pragma once
// TrainingClass: a class as a row of the class-choice and exam-release lists: its id, its name and,
// in the exam-release list, whether an exam of the lesson was released to it before. Filled from
// a class record ("id", "name", and "checked" in exam release). Archived as "TrainingClass" with
// "ClassId", "ClassName" and "NSIsReleasedExam".

#include <cstdint>
#include <memory>
#include <string>

#include "base/KeyedArchive.h"

class TrainingClass : public base::Archivable {
  public:
    static constexpr const char* kClassName = "TrainingClass";
    static void registerForArchiving();

    TrainingClass() = default;
    TrainingClass(std::int64_t classId, std::string name)
        : classId_(classId), name_(std::move(name)) {}
    // A row from a class record: "id" and "name"; "checked" into isReleasedExam.
    static std::shared_ptr<TrainingClass> createWithRecord(const base::Value& record);

    std::int64_t classId() const { return classId_; }
    void setClassId(std::int64_t id) { classId_ = id; }
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    bool isReleasedExam() const { return isReleasedExam_; }
    void setIsReleasedExam(bool released) { isReleasedExam_ = released; }

    std::string className() const override { return kClassName; }
    void encode(base::Coder& coder) const override;
    void decode(const base::Decoder& decoder) override;

  private:
    std::int64_t classId_ = 0;
    std::string name_;
    bool isReleasedExam_ = false;
};
