#pragma once
// devserver::MessageQueue: the cloud message queue as the local service plays it. A POST of
// "<queue base>/<queue name>/messages" is checked as the real service would: the interface
// ("MQS" or "MNS" in "Authorization"), the envelope's namespace, "Content-MD5" against the body,
// the signature with the test key pair of the settings ("serviceKeys": "mqAccessKeyId",
// "mqAccessKeySecret") and "Date" against the queue's clock. A good message answers 201 with a
// small XML document and is kept (queue, interface, decoded body) for tests to read back; a
// "Date" more than kDateTolerance seconds off answers 408 with the queue's own "Date"; a bad
// digest or signature answers 403. Thread-safe.

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "devserver/RestRoutes.h"

namespace devserver {

struct QueueMessage {
    std::string queue;      // the queue name as the resource names it ("queues/log")
    std::string interface;  // "MQS" or "MNS"
    std::string body;       // the message text, decoded from the envelope
    std::string date;       // the request's "Date"
};

class MessageQueue {
  public:
    static constexpr double kDateTolerance = 900;

    // resource: the path below the queue base ("/queues/log/messages"). A message taken is also
    // handed to `taken` (when given) with its decoded text, outside the queue's lock.
    RestReply post(const RecordedRequest& request, const std::string& resource,
                   const std::function<void(const std::string&)>& taken = {});

    std::vector<QueueMessage> messages() const;
    void clear();
    // The queue's clock (seconds since 1970); nullptr: the real one.
    void setClock(std::function<double()> now);
    // The next n messages are answered 408 whatever their date.
    void refuseDates(int times);

    // "EEE, dd MMM yyyy HH:mm:ss GMT"; parseDate answers false for any other form.
    static std::string formatDate(double secondsSince1970);
    static bool parseDate(const std::string& text, double& secondsSince1970);

  private:
    double now() const;

    mutable std::mutex mutex_;
    std::vector<QueueMessage> messages_;
    std::function<double()> clock_;
    int refusals_ = 0;
};

}  // namespace devserver
