#pragma once
// AFALiYunOSSManager: uploads files to the cloud object storage. Its serializer signs the form
// (see AFALiYunOSSRequestSerializer); answers are XML, handed to the success block as a
// base::Value (net::parseXmlDocument). Blocks run on the main loop, never inside the call.
//
// Exactly one of success or failure runs for every upload, including those that cannot start: a
// local file that cannot be read, or missing credentials (an unsigned upload would only be
// refused by the service, so it is not sent). Callers keep their screens waiting on this.
//
// Where uploads go: the stored base URL when one is set; else, when the deployment names an
// object-storage endpoint (setting "objectStorage.endpoint", the local service in development),
// that endpoint followed by the bucket as the first path segment; else the serializer's endpoint
// ("<scheme>://<bucket>.<region>"). Running uploads are not cancelled when the manager goes away.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/Value.h"
#include "src/net/AFALiYunOSSRequestSerializer.h"

class AFALiYunOSSManager {
  public:
    using ProgressBlock =
        std::function<void(std::int64_t bytesWritten, std::int64_t totalBytesWritten,
                           std::int64_t totalBytesExpectedToWrite)>;
    using SuccessBlock = std::function<void(const base::Value& answer)>;
    using FailureBlock = std::function<void(const AFALiYunOSSError& error)>;

    static std::shared_ptr<AFALiYunOSSManager> initWithBaseURL(std::optional<std::string> url);
    static std::shared_ptr<AFALiYunOSSManager> initWithAccessKey_AccessSec(std::string key,
                                                                           std::string secret);

    AFALiYunOSSRequestSerializer& requestSerializer() { return serializer_; }
    const AFALiYunOSSRequestSerializer& requestSerializer() const { return serializer_; }

    std::string baseURL() const;
    void setBaseURL(std::optional<std::string> url) { baseURL_ = std::move(url); }

    // setObjectWithMethod... with "POST".
    void postObjectWithFile_destinationPath_parameters_progress_success_failure(
        const std::string& filePath, const std::string& destinationPath,
        const base::Value& parameters, ProgressBlock progress, SuccessBlock success,
        FailureBlock failure);
    // Sends the file as the last part ("file") of a signed form of the parameters, to the base
    // URL with the destination path appended ("" posts to the bucket's root). Without a "key"
    // parameter the file's own name is the object key.
    void setObjectWithMethod_file_destinationPath_parameters_progress_success_failure(
        const std::string& method, const std::string& filePath, const std::string& destinationPath,
        const base::Value& parameters, ProgressBlock progress, SuccessBlock success,
        FailureBlock failure);

  private:
    AFALiYunOSSManager() = default;
    AFALiYunOSSRequestSerializer serializer_;
    std::optional<std::string> baseURL_;
};
