/*
 * Makes students from dictionaries and archives them by id and login name; the other fields are
 * not stored, so a freshly decoded student has their defaults, such as class id -1.
 */
#include "src/classes/Student.h"

#include "base/Value.h"

std::shared_ptr<Student> Student::createWithDictionary(const base::Value& dictionary) {
    auto student = std::make_shared<Student>();
    student->setStudentId(dictionary.get("id").longLongValue());
    student->setName(dictionary.get("name").stringValue());
    return student;
}

void Student::registerForArchiving() {
    // The check lets callers register repeatedly.
    if (!base::isArchivableClassRegistered(kClassName))
        base::registerArchivableClass<Student>(kClassName);
}

void Student::encode(base::Coder& coder) const {
    coder.encodeInt64("StudentId", studentId_);
    coder.encodeString("StudentName", name_);
}

void Student::decode(const base::Decoder& decoder) {
    studentId_ = decoder.decodeInt64("StudentId");
    const base::Value name = decoder.decodeValue("StudentName");
    // A missing or non-string name becomes empty.
    name_ = name.isString() ? name.string() : std::string();
}
