/*
 * Uploads a local file to object storage as a signed multipart form and reports through blocks.
 * The upload reads the file, builds the address from baseURL() and the destination path, lets the
 * serializer sign the form, and then starts the request. Problems found before sending go through
 * ossFailLater(); later ones come from the request's own handlers. A refused or unreadable answer
 * and a missing answer carry different error codes.
 */
#include "src/net/AFALiYunOSSManager.h"

#include "base/FileManager.h"
#include "base/RunLoop.h"
#include "base/Settings.h"
#include "net/HttpRequest.h"
#include "net/MultipartBody.h"
#include "net/URL.h"
#include "net/XmlDocument.h"

namespace {

// "a/b.png" gives "b.png", a path without a slash is returned whole, and one ending in a slash
// gives an empty name.
std::string ossLastPathComponent(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Fails on the next turn of the main loop, so that no block runs inside the caller's call.
void ossFailLater(AFALiYunOSSManager::FailureBlock failure, AFALiYunOSSError error) {
    if (!failure) return;
    base::RunLoop::main().post(
        [failure = std::move(failure), error = std::move(error)] { failure(error); });
}

}  // namespace

std::shared_ptr<AFALiYunOSSManager> AFALiYunOSSManager::initWithBaseURL(
    std::optional<std::string> url) {
    std::shared_ptr<AFALiYunOSSManager> manager(new AFALiYunOSSManager());
    manager->baseURL_ = std::move(url);
    return manager;
}

// Leaves the base address unset, so baseURL() works it out from the settings or the serializer at
// each call.
std::shared_ptr<AFALiYunOSSManager> AFALiYunOSSManager::initWithAccessKey_AccessSec(
    std::string key, std::string secret) {
    auto manager = initWithBaseURL(std::nullopt);
    manager->serializer_.setAccessKey_accessSec(std::move(key), std::move(secret));
    return manager;
}

// An address given at creation wins, then the endpoint from the settings, then the serializer's
// own. With the endpoint "host/" and the bucket "media" the result is "host/media"; the slash is
// cut first so that it is not doubled.
std::string AFALiYunOSSManager::baseURL() const {
    if (baseURL_) return *baseURL_;
    std::string endpoint = base::Settings::string("objectStorage.endpoint");
    if (!endpoint.empty()) {
        while (!endpoint.empty() && endpoint.back() == '/') endpoint.pop_back();
        const auto& bucket = serializer_.bucket();
        return bucket ? net::URL::appendingPathSegment(endpoint, *bucket) : endpoint;
    }
    return serializer_.endpointURL();
}

void AFALiYunOSSManager::postObjectWithFile_destinationPath_parameters_progress_success_failure(
    const std::string& filePath, const std::string& destinationPath, const base::Value& parameters,
    ProgressBlock progress, SuccessBlock success, FailureBlock failure) {
    setObjectWithMethod_file_destinationPath_parameters_progress_success_failure(
        "POST", filePath, destinationPath, parameters, std::move(progress), std::move(success),
        std::move(failure));
}

void AFALiYunOSSManager::
    setObjectWithMethod_file_destinationPath_parameters_progress_success_failure(
        const std::string& method, const std::string& filePath, const std::string& destinationPath,
        const base::Value& parameters, ProgressBlock progress, SuccessBlock success,
        FailureBlock failure) {
    // The whole file is read into memory before anything is sent, so its size counts fully against
    // the app's memory.
    const auto bytes = base::FileManager::readFile(filePath);
    if (!bytes) {
        AFALiYunOSSError error;
        error.code = AFALiYunOSSError::kCodeFileUnreadable;
        error.localizedDescription = "The file to upload cannot be read";
        return ossFailLater(std::move(failure), std::move(error));
    }
    const std::string fileName = ossLastPathComponent(filePath);
    const std::string mimeType = net::MultipartBody::mimeTypeForFileName(fileName);

    // The destination path's own slashes separate segments; each segment is encoded. An empty
    // path posts to the root ("/").
    std::string url = baseURL();
    while (!url.empty() && url.back() == '/') url.pop_back();
    bool appended = false;
    std::size_t start = 0;
    // Empty segments are skipped: "/a//b/" adds just "a" and "b". Using <= lets an empty path pass
    // through once and end with nothing appended.
    while (start <= destinationPath.size()) {
        std::size_t end = destinationPath.find('/', start);
        if (end == std::string::npos) end = destinationPath.size();
        if (end > start) {
            url = net::URL::appendingPathSegment(url, destinationPath.substr(start, end - start));
            appended = true;
        }
        start = end + 1;
    }
    if (!appended) url += "/";

    AFALiYunOSSError signingError;
    auto request =
        serializer_
            .multipartFormRequestWithMethod_URLString_parameters_constructingBodyWithBlock_error(
                method, url, parameters,
                [&](net::HttpRequest& form) {
                    // The object is named after the file unless the caller chose a key.
                    if (!parameters.has("key")) form.addPostValue("key", fileName);
                    form.addData("file", *bytes, fileName, mimeType);
                },
                &signingError);
    // A code other than 0 means that signing failed; nothing has been sent at this point.
    if (signingError.code != 0) return ossFailLater(std::move(failure), std::move(signingError));

    if (progress) {
        // The running total lives behind a shared pointer because the handler must update it
        // between calls. Totals of 100 and then 250 bytes reach the block as steps of 100 and 150.
        auto previous = std::make_shared<std::int64_t>(0);
        request->setOnUploadProgress(
            [progress, previous](net::HttpRequest&, std::int64_t sent, std::int64_t total) {
                const std::int64_t now = sent - *previous;
                *previous = sent;
                progress(now, sent, total);
            });
    }
    request->setOnFinished([success, failure](net::HttpRequest& answer) {
        const int status = answer.responseStatus();
        const std::string body = answer.responseString();
        std::string parseError;
        // A blank body counts as an empty dictionary, so a success without content does not fail
        // in the XML parser.
        std::optional<base::Value> document =
            body.find_first_not_of(" \t\r\n") == std::string::npos
                ? std::optional<base::Value>(base::Value::dictionary())
                : net::parseXmlDocument(body, &parseError);
        // Success needs both a 2xx status and a readable body. A 200 with a body that is not XML
        // therefore ends as kCodeBadAnswer with status 200.
        if (status >= 200 && status < 300 && document) {
            if (success) success(*document);
            return;
        }
        AFALiYunOSSError error;
        error.code = AFALiYunOSSError::kCodeBadAnswer;
        error.status = status;
        // The parsed answer goes along with the error, so the caller can read the details that the
        // service gave for its refusal.
        if (document) error.answer = *document;
        error.localizedDescription =
            document
                ? "The storage service refused the upload (status " + std::to_string(status) + ")"
                : "The storage service's answer is not XML: " + parseError;
        if (failure) failure(error);
    });
    // Reached when the request itself fails; no status or answer is filled in, only the request's
    // own text.
    request->setOnFailed([failure](net::HttpRequest&, const std::string& text) {
        AFALiYunOSSError error;
        error.code = AFALiYunOSSError::kCodeNoAnswer;
        error.localizedDescription = text;
        if (failure) failure(error);
    });
    // Started last, when all handlers are in place.
    request->startAsynchronous();
}
