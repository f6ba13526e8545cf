#pragma once
// MessageTextProvider: the fixed texts the course-opening flow shows when a course's cached
// information or resources are missing or out of date, kept in one place so every screen says
// the same. The customer-service number at the end of the first text is a deployment setting
// ("customerServicePhone").

#include <string>

class MessageTextProvider {
  public:
    static MessageTextProvider& sharedInstance();
    std::string getCacheCourseInfoNotFoundMessage() const;
    std::string getCourseInfoNeedUpdateFoundMessage() const;
    std::string getCourseNoContenctMessage() const;
    // The service answered a lesson's course data with something that is no course.
    std::string getCourseInfoDamagedMessage() const;
    std::string getHasDownloadFailedResourcesMessage() const;
    std::string getDownloadFailedMessage() const;

  private:
    MessageTextProvider() = default;
};
