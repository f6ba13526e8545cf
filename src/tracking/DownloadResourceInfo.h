#pragma once
// DownloadResourceInfo: the record of one resource problem, reported as a "resourceMonitor" app
// event. The download manager fills it for a resource that could not be fetched (operation 0,
// result 1); the video player for a video file it could not find (operation 2).

#include <cstdint>
#include <optional>
#include <string>

class DownloadResourceInfo {
  public:
    // The saved user id, written as text.
    const std::optional<std::string>& userId() const { return userId_; }
    void setUserId(std::optional<std::string> v) { userId_ = std::move(v); }
    // 1 teacher edition, 0 student edition.
    std::int64_t role() const { return role_; }
    void setRole(std::int64_t v) { role_ = v; }
    // Host name of the saved server.
    const std::optional<std::string>& serverAddress() const { return serverAddress_; }
    void setServerAddress(std::optional<std::string> v) { serverAddress_ = std::move(v); }
    // The course the resource belongs to.
    const std::optional<std::string>& courseId() const { return courseId_; }
    void setCourseId(std::optional<std::string> v) { courseId_ = std::move(v); }
    const std::optional<std::string>& resourceId() const { return resourceId_; }
    void setResourceId(std::optional<std::string> v) { resourceId_ = std::move(v); }
    // 0 download, 2 video file check.
    std::int64_t operation() const { return operation_; }
    void setOperation(std::int64_t v) { operation_ = v; }
    // 1 failed (video check: no file); 2 only the file without its ".mp4" extension exists.
    std::int64_t operationResult() const { return operationResult_; }
    void setOperationResult(std::int64_t v) { operationResult_ = v; }
    // The error text, when there is one.
    const std::optional<std::string>& message() const { return message_; }
    void setMessage(std::optional<std::string> v) { message_ = std::move(v); }

  private:
    std::optional<std::string> userId_;
    std::int64_t role_ = 0;
    std::optional<std::string> serverAddress_;
    std::optional<std::string> courseId_;
    std::optional<std::string> resourceId_;
    std::int64_t operation_ = 0;
    std::int64_t operationResult_ = 0;
    std::optional<std::string> message_;
};
