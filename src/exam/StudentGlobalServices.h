#pragma once
// StudentGlobalServices: answers the student state's hooks (StudentGlobal::Services) with the
// student record of the accounts, the achievement's coin operations, the resource checker and
// downloads of the network layer and this folder's result submission. The exam folder is the
// lowest that sees all of them. Set at launch, before the student state is used.

class StudentGlobalServices {
  public:
    StudentGlobalServices() = delete;
    static void registerStudentGlobal();
};
