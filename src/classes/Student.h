#pragma once
// Student: a student as the teacher's screens hand one to another (class lists, the course cover,
// the student card, star lists). Screens make it empty and fill what they know; every field is
// readable and writable. Held by shared_ptr where a screen keeps it; it travels in notifications
// as an object (the tile tapped on the class-management screen).

#include <cstdint>
#include <memory>
#include <string>

#include "base/Value.h"

class Student : public base::Object {
  public:
    Student() = default;
    // A student from a dictionary with "id" (integer value) and "name" (the login name).
    static std::shared_ptr<Student> createWithDictionary(const base::Value& dictionary);

    std::int64_t studentId() const { return studentId_; }
    void setStudentId(std::int64_t id) { studentId_ = id; }
    // The login name ("username" of a member record).
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& nickName() const { return nickName_; }
    void setNickName(std::string name) { nickName_ = std::move(name); }
    // The avatar address ("figure_url"); empty when the student has none.
    const std::string& avatar() const { return avatar_; }
    void setAvatar(std::string url) { avatar_ = std::move(url); }
    const std::string& realName() const { return realName_; }
    void setRealName(std::string name) { realName_ = std::move(name); }
    // The message of the student's application to join, when the student comes from one.
    const std::string& applyMessage() const { return applyMessage_; }
    void setApplyMessage(std::string message) { applyMessage_ = std::move(message); }
    // The class the student was listed in; -1 for no class or an application.
    std::int64_t classId() const { return classId_; }
    void setClassId(std::int64_t id) { classId_ = id; }

  private:
    std::int64_t studentId_ = 0;
    std::string name_;
    std::string nickName_;
    std::string avatar_;
    std::string realName_;
    std::string applyMessage_;
    std::int64_t classId_ = -1;
};
