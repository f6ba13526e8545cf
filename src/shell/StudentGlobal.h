#pragma once
// StudentGlobal: the student edition's app-wide state beside CommonGlobal. So far it passes the
// logged-in user's name on to CommonGlobal.

#include <optional>
#include <string>

class StudentGlobal {
public:
    static StudentGlobal& sharedInstance();
    static void resetForTesting();

    // Gives the name to CommonGlobal (and, with the student user record, to that record's name).
    void setCurrentUsername(std::optional<std::string> name);

private:
    StudentGlobal() = default;
};
