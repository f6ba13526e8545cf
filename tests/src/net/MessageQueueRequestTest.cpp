// Signed posts to the cloud message queue, checked against vectors worked out apart from the code
// (Python's hmac, hashlib and base64 over the same envelope, key pair and date) and against the
// local service's queue, which verifies digest and signature itself.
#include <gtest/gtest.h>
#include <httplib.h>

#include <nlohmann/json.hpp>

#include "devserver/MessageQueue.h"
#include "net/HttpRequest.h"
#include "src/net/AliyunServiceRequest.h"
#include "tests/src/net/NetTestWorld.h"

namespace {

using nettest::NetWorld;
using nettest::RecordingDelegate;

// Tue, 05 Jan 2016 08:30:00 GMT less the 180 s every request is stamped ahead.
constexpr double kClock = 1451982600 - 180;

// Sends messages through ServerCommunicator, or directly through net::HttpRequest, to the
// in-process service's queue, then compares the headers that arrived, the messages kept and the
// status answered. The device clock is pinned and the queue reads the same clock, so the dates,
// and the signatures made over them, are fixed strings. Every test gets its own service from
// NetWorld, but the cases within one test share it, so a loop has to clear or restore what the
// previous case left. post() keeps its communicator in the fixture so that a test can still read
// the response afterwards.
class MessageQueueRequestTest : public NetWorld {
  protected:
    void SetUp() override {
        NetWorld::SetUp();
        clock->set(kClock);
        server_.setQueueClock([c = clock] { return c->now(); });
        // The lag sits in a shared instance and shifts the Date header, so tests start from zero;
        // the vector cases then set their own.
        PLEDataCollectorGlobal::sharedInstance().setCommunicationTimeLag(0);
    }

    // Posts one message and waits for the answer.
    std::shared_ptr<RecordingDelegate> post(bool mns, const std::string& message,
                                            const std::string& queue, const std::string& url) {
        auto delegate = std::make_shared<RecordingDelegate>();
        communicator_ = std::make_shared<ServerCommunicator>();
        communicator_->prepare_loadingInView(delegate, nullptr);
        if (mns) {
            communicator_->sendMNSMessage_toQueue_withQueueUrl(message, queue, url);
        } else {
            communicator_->sendMessage_toQueue_withQueueUrl(message, queue, url);
        }
        // RecordingDelegate sets done on completion, failure and unauthorized alike, but not on
        // the headers event, so the wait ends with a final answer of whatever kind and the caller
        // checks which. Reaching runUntil's default of 10 s fails here.
        EXPECT_TRUE(runUntil([&] { return delegate->done; }));
        return delegate;
    }

    std::shared_ptr<ServerCommunicator> communicator_;
};

TEST_F(MessageQueueRequestTest, BothInterfacesSignAsTheVectorsSayAndTheQueueAcceptsThem) {
    struct Case {
        bool mns;
        std::string message;
        double lag;
        std::string queue;
        bool trailingSlash;
        std::string date;
        std::string contentLength;
        std::string contentMd5;
        std::string authorization;
    };
    // The lengths can be checked by hand: "abc" is 3 bytes, so 4 Base64 characters in an MQS
    // envelope of 180 bytes. The Chinese text is 5 characters of 3 UTF-8 bytes, 15 bytes or 20
    // Base64 characters, hence 180 - 4 + 20 = 196. The MNS envelope is one byte longer in both
    // pairs, 181 and 197.
    const Case cases[] = {
        {false, "abc", 0, "queues/log", false, "Tue, 05 Jan 2016 08:30:00 GMT", "180",
         "9E9D428289DB696CFE9026D4BD3A2EC6",
         "MQS pelinortestkey0000000001:ZyyvWzZ9Z9NInblXSAk1x2RvxiI="},
        {true, "abc", 0, "queues/log", true, "Tue, 05 Jan 2016 08:30:00 GMT", "181",
         "QjdBODk5QUI4OEJEQzQ2QTFBNjQ4ODAyNjRCOEI1NEQ=",
         "MNS pelinortestkey0000000001:5mC6SyC++t1g+8NqN0Edlx8oK+k="},
        // A lag of -30 s puts "Date" 150 s after the device clock; Chinese text counts in bytes.
        {false, "你好，世界", -30, "queues/event", true, "Tue, 05 Jan 2016 08:29:30 GMT", "196",
         "0A16C3AC6CE5C1E018C1A12018A66B1F",
         "MQS pelinortestkey0000000001:zFYczsRAb++RkYmAM6y+MTMXtUs="},
        {true, "你好，世界", -30, "queues/event", false, "Tue, 05 Jan 2016 08:29:30 GMT", "197",
         "MjgyQTgxRjM2MDUzNzM0NDcwNDhDMTlGNzg0MUQyNDI=",
         "MNS pelinortestkey0000000001:p3g5ylga4tJkIgTRmaW7yQXB7VY="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message + (c.mns ? " MNS" : " MQS"));
        // The first two cases post to the same queue, so without clearing, the second would find
        // two requests and two messages where exactly one is asserted.
        server_.clearRequests();
        server_.clearQueueMessages();
        PLEDataCollectorGlobal::sharedInstance().setCommunicationTimeLag(c.lag);
        const auto d =
            post(c.mns, c.message, c.queue, server_.queueURL() + (c.trailingSlash ? "/" : ""));
        EXPECT_EQ(d->events.back(), "completion");
        EXPECT_EQ(d->lastStatus, 201);

        // The queue URL is passed with and without a final slash, and both forms must arrive at
        // this same path, with no doubled or absent separator.
        const auto sent = server_.requestsTo("/queue/" + c.queue + "/messages");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].header("Date"), c.date);
        EXPECT_EQ(sent[0].header("Content-Length"), c.contentLength);
        // The two interfaces write the digest differently: 32 hexadecimal digits for MQS, 44
        // Base64 characters for MNS. That is the length 32 bytes encode to; the 16 raw bytes of an
        // MD5 would give 24.
        EXPECT_EQ(sent[0].header("Content-MD5"), c.contentMd5);
        EXPECT_EQ(sent[0].header("Content-Type"), "text/xml;charset=utf-8");
        EXPECT_EQ(sent[0].header("Authorization"), c.authorization);
        EXPECT_EQ(sent[0].header("x-mns-version"), c.mns ? "2015-06-06" : "");
        if (c.mns) {
            EXPECT_EQ(sent[0].header("Host"), "mq.pelinor.invalid");
        }

        const auto kept = server_.queueMessages();
        ASSERT_EQ(kept.size(), 1u);
        // The comparison is with the plain message, so the service has unwrapped the envelope and
        // undone the Base64; this covers the round trip as well as the headers.
        EXPECT_EQ(kept[0].body, c.message);
        EXPECT_EQ(kept[0].queue, c.queue);
        EXPECT_EQ(kept[0].interface, c.mns ? "MNS" : "MQS");
    }
}

// The periods a student spent in courses, as the app events carry them, add to the study time of
// his achievement figures; other events, teachers and unknown users move nothing.
TEST_F(MessageQueueRequestTest, CoursePeriodsOfTheAppEventsAddToTheStudentsStudyTime) {
    using json = nlohmann::json;
    // Two entries count, one with the user id as a string and one as a number: 600 + 300 = 900 s,
    // or 15 minutes. Each of the others would alter the total if it were let through, even the
    // negative period, which would take 9 s off.
    const json message = {
        {"appKey", "k"},
        {"deviceId", "d"},
        {"events",
         json::array({
             {{"key", "courseLearn"}, {"segmentation", {{"userId", "2001"}, {"consumeTime", 600}}}},
             {{"key", "courseLearn"}, {"segmentation", {{"userId", 2001}, {"consumeTime", 300}}}},
             {{"key", "useApp"}, {"segmentation", {{"userId", "2001"}, {"consumeTime", 5000}}}},
             {{"key", "courseLearn"}, {"segmentation", {{"userId", "1001"}, {"consumeTime", 900}}}},
             {{"key", "courseLearn"}, {"segmentation", {{"userId", "77"}, {"consumeTime", 900}}}},
             {{"key", "courseLearn"}, {"segmentation", {{"userId", "2001"}, {"consumeTime", -9}}}},
         })}};
    const auto d = post(false, message.dump(), "queues/event", server_.queueURL());
    EXPECT_EQ(d->lastStatus, 201);
    // A body that is not JSON is posted before the figures are read, so the totals below also show
    // that it leaves them alone.
    post(false, "not json", "queues/event", server_.queueURL());

    httplib::Client client(server_.baseURL());
    auto figures = [&](const std::string& user) {
        auto r =
            client.Get("/event/statistic/achievement?access_token=" + server_.issueToken(user));
        EXPECT_TRUE(r && r->status == 200);
        return r ? json::parse(r->body, nullptr, false) : json();
    };
    // The sample student studied 4 h 30 min before; 15 min more now.
    EXPECT_EQ(figures("student").value("use_time", ""), "4小时45分钟");
    EXPECT_EQ(figures("newstudent").value("use_time", ""), "0秒");
}

TEST_F(MessageQueueRequestTest, EnvelopeCarriesTheBodyAsBase64) {
    EXPECT_EQ(AliyunServiceRequest::makeXmlString("abc"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><Message "
              "xmlns=\"http://mqs.aliyuncs.com/doc/v1\"><MessageBody>YWJj</MessageBody>"
              "<DelaySeconds>0</DelaySeconds><Priority>8</Priority></Message>");
    EXPECT_NE(AliyunServiceRequest::makeMNSXmlString("你好，世界")
                  .find("<MessageBody>5L2g5aW977yM5LiW55WM</MessageBody>"),
              std::string::npos);
}

TEST_F(MessageQueueRequestTest, RefusalsReachTheFailureCallbackWithoutEndingTheLogin) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        int status;
        bool dateHeader;
    };
    // In the first case the queue's clock is 3600 s past kClock while the request is stamped 180 s
    // past it, a gap of 3420 s. The 401 override holds for one request, so a client that silently
    // sent the post again would not end in "fail".
    const Case cases[] = {
        {"queue clock far ahead", [&] { server_.setQueueClock([] { return kClock + 3600; }); }, 408,
         true},
        {"told to refuse the date", [&] { server_.refuseQueueDates(1); }, 408, true},
        {"key refused",
         [&] { server_.setOverride("/queue/*", devserver::RouteOverride::answering(401).only(1)); },
         401, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        const auto d = post(true, "abc", "queues/log", server_.queueURL());
        EXPECT_EQ(d->events.back(), "fail");
        EXPECT_EQ(d->lastStatus, c.status);
        EXPECT_EQ(communicator_->request()->responseHeaders().has("Date"), c.dateHeader);
        EXPECT_TRUE(server_.queueMessages().empty());
        // The first case replaced the queue's clock. Left in place, it would make the next case
        // fail for the wrong date reason.
        server_.setQueueClock([cl = clock] { return cl->now(); });
    }
    // A refusal of the queue key is not the user's session ending.
    EXPECT_TRUE(alerts_.empty());
    EXPECT_EQ(PLEDataCollectorGlobal::sharedInstance().logoutType(), "logout");
}

TEST_F(MessageQueueRequestTest, TheQueueRefusesATamperedMessage) {
    struct Case {
        const char* what;
        std::function<void(net::HttpRequest&)> tamper;
    };
    // "abd" is as long as "abc", so the body case keeps the Content-Length and differs from the
    // signed request in content alone, which the digest has to reveal.
    const Case cases[] = {
        {"signature",
         [](net::HttpRequest& r) {
             r.addRequestHeader("Authorization", "MNS pelinortestkey0000000001:AAAA");
         }},
        {"body",
         [](net::HttpRequest& r) { r.setPostBody(AliyunServiceRequest::makeMNSXmlString("abd")); }},
        {"key id",
         [](net::HttpRequest& r) { r.addRequestHeader("Authorization", "MNS someoneelse:AAAA"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto request = net::HttpRequest::create(server_.queueURL() + "/queues/log/messages");
        AliyunServiceRequest::configureMNSURLRequest_method_message_canonicalizedResource(
            request, "POST", "abc", "/queues/log/messages");
        request->setPostBody(AliyunServiceRequest::makeMNSXmlString("abc"));
        request->addRequestHeader("Content-Type", AliyunServiceRequest::kContentType);
        // Tampering comes after signing and after the genuine body and headers are set; done
        // earlier, the genuine values would overwrite it.
        c.tamper(*request);
        bool done = false;
        request->setOnFinished([&](net::HttpRequest&) { done = true; });
        request->setOnFailed([&](net::HttpRequest&, const std::string&) { done = true; });
        request->startAsynchronous();
        ASSERT_TRUE(runUntil([&] { return done; }));
        EXPECT_EQ(request->responseStatus(), 403);
    }
    EXPECT_TRUE(server_.queueMessages().empty());
}

}  // namespace
