#include "src/classes/Student.h"

#include "base/Value.h"

std::shared_ptr<Student> Student::createWithDictionary(const base::Value& dictionary) {
    auto student = std::make_shared<Student>();
    student->setStudentId(dictionary.get("id").longLongValue());
    student->setName(dictionary.get("name").stringValue());
    return student;
}
