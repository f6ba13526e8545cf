#pragma once
// StudentStarInfo: a student and the stars the student was given in the current class. The roll
// call keeps the class's list in TeacherGlobal::classStarsInfo (an array of these objects); the
// end-of-lesson page sorts and shows it. Never stored.

#include <cstdint>
#include <memory>

#include "base/Value.h"

class Student;

class StudentStarInfo : public base::Object {
  public:
    StudentStarInfo() = default;
    StudentStarInfo(std::shared_ptr<Student> student, std::int64_t starCount)
        : student_(std::move(student)), starCount_(starCount) {}

    const std::shared_ptr<Student>& student() const { return student_; }
    void setStudent(std::shared_ptr<Student> student) { student_ = std::move(student); }
    std::int64_t starCount() const { return starCount_; }
    void setStarCount(std::int64_t count) { starCount_ = count; }

  private:
    std::shared_ptr<Student> student_;
    std::int64_t starCount_ = 0;
};
