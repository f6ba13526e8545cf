// The object-storage client: its endpoint and signature parts against independent values, and
// whole uploads against the local service's storage route, which checks signatures and policies
// as the real service does and keeps what it accepts for us to fetch back.

#include <gtest/gtest.h>

#include "NetTestWorld.h"
#include "base/FileManager.h"
#include "devserver/ObjectStorage.h"
#include "net/HttpHeaders.h"
#include "net/HttpRequest.h"
#include "net/XmlDocument.h"
#include "src/Common/tools/ServiceKeys.h"
#include "src/net/AFALiYunOSSManager.h"

namespace {

using devserver::ObjectStorage;

// The endpoint is put together from three settings: the scheme, the optional bucket as the first
// host label, and the region as the rest of the host. Bucket "pics" and region "oss-x.example.com"
// give "pics.oss-x.example.com"; with no bucket the region stands alone, without a leading dot.
TEST(ObjectStorageSerializerTest, EndpointFollowsBucketAndScheme) {
    struct Case {
        std::optional<std::string> bucket;
        bool ssl;
        std::string expected;
    };
    const Case cases[] = {
        {"pics", false, "http://pics.oss-x.example.com"},
        {std::nullopt, false, "http://oss-x.example.com"},
        {"pics", true, "https://pics.oss-x.example.com"},
    };
    for (const auto& c : cases) {
        AFALiYunOSSRequestSerializer serializer;
        serializer.setRegion("oss-x.example.com");
        serializer.setBucket(c.bucket);
        serializer.setUseSSL(c.ssl);
        EXPECT_EQ(serializer.endpointURL(), c.expected);
    }
}

// Follows the signing chain step by step: canonical headers and date go into the string to sign,
// and that string and the secret go into the signature. The final value holds for exactly these
// inputs, so a change to the secret, bucket, time, content type or headers means computing it
// anew.
TEST(ObjectStorageSerializerTest, SignatureMatchesAnIndependentVector) {
    // Two "x-oss" names differing in case make one line; other headers stay out of it.
    net::HttpHeaders headers;
    // The names are lowercased and the values joined by a comma in the order they were added, so
    // "1" then "2" becomes "x-oss-meta-a:1,2" and a newline. Swapping the two add() calls would
    // change the expected line.
    headers.add("X-OSS-Meta-A", "1");
    headers.add("x-oss-meta-a", "2");
    headers.add("Content-Type", "multipart/form-data; boundary=x");
    const std::string canonical = AFALiYunOSSRequestSerializer::canonicalizedOSSHeaders(headers);
    EXPECT_EQ(canonical, "x-oss-meta-a:1,2\n");

    AFALiYunOSSRequestSerializer serializer;
    serializer.setBucket(std::string("pelinor-local"));
    // 1700000000 seconds after the start of 1970 in UTC is 22:13:20 on 14 November 2023. The text
    // is in GMT, so the result must not depend on the time zone of the machine.
    const std::string date = AFALiYunOSSRequestSerializer::httpDate(1700000000);
    EXPECT_EQ(date, "Tue, 14 Nov 2023 22:13:20 GMT");
    const std::string text = AFALiYunOSSRequestSerializer::stringToSign(
        "POST", "", "multipart/form-data; boundary=x", date, canonical,
        serializer.canonicalizedResource("http://pelinor-local.oss.example.com"));
    // Python: base64(hmac.new(secret, text, sha1).digest())
    EXPECT_EQ(AFALiYunOSSRequestSerializer::signature(ObjectStorage::kAccessKeySecret, text),
              "S4b7fFgi8KtV0Utif93kmSkr468=");
}

// A policy among the parameters makes the serializer add the key id and the policy's signature as
// form fields, but values the caller already gave win. Without a policy neither field appears. The
// Authorization header is set in all three cases.
TEST(ObjectStorageSerializerTest, PolicyFormFieldsAreFilledOnlyWhenMissing) {
    AFALiYunOSSRequestSerializer serializer;
    serializer.setAccessKey_accessSec(ObjectStorage::kAccessKeyId, ObjectStorage::kAccessKeySecret);
    // The same string serves as the form's policy and as the input of the expected signature,
    // because the signature covers the exact text of the policy.
    const std::string policy = ObjectStorage::policyFor("pelinor-local", "");
    struct Case {
        const char* name;
        base::Value parameters;
        std::string keyId, signature;
    };
    const Case cases[] = {
        {"filled", base::Value::dictionary({{"policy", policy}}), ObjectStorage::kAccessKeyId,
         AFALiYunOSSRequestSerializer::signature(ObjectStorage::kAccessKeySecret, policy)},
        {"kept",
         base::Value::dictionary(
             {{"policy", policy}, {"OSSAccessKeyId", "mine"}, {"Signature", "s"}}),
         "mine", "s"},
        {"no policy", base::Value::dictionary({{"key", "a"}}), "", ""},
    };
    for (const auto& c : cases) {
        AFALiYunOSSError error;
        auto request =
            serializer
                .multipartFormRequestWithMethod_URLString_parameters_constructingBodyWithBlock_error(
                    "POST", "http://h/", c.parameters,
                    [](net::HttpRequest& r) {
                        r.addData("file", {1, 2}, "a.jpg");
                    },
                    &error);
        const std::string body = [&] {
            auto b = request->buildPostBody().bytes;
            return std::string(b.begin(), b.end());
        }();
        // Looks for a whole multipart field: its quoted name, the blank line, the value and the
        // closing line break. The closing break matters for short values: without it "s" would
        // also match a longer signature starting with that letter.
        const auto field = [&](const std::string& name, const std::string& value) {
            return body.find("name=\"" + name + "\"\r\n\r\n" + value + "\r\n") != std::string::npos;
        };
        EXPECT_EQ(field("OSSAccessKeyId", c.keyId), !c.keyId.empty()) << c.name;
        EXPECT_EQ(field("Signature", c.signature), !c.signature.empty()) << c.name;
        // With an empty expected value, field() would find just a part whose value is empty.
        // Searching for the bare name also catches a key id that was filled in with some other
        // value.
        EXPECT_EQ(body.find("OSSAccessKeyId") != std::string::npos, !c.keyId.empty()) << c.name;
        EXPECT_EQ(error.code, 0) << c.name;
        // rfind() with position 0 can match at the very start alone, so this is a "starts with"
        // test.
        EXPECT_TRUE(request->requestHeaders().value("Authorization").rfind("OSS ", 0) == 0);
    }

    // Without a key pair the call reports the problem through the error argument but still returns
    // a request, one without an Authorization header. Callers therefore have to look at the error,
    // as a null check would not reveal the failure.
    AFALiYunOSSRequestSerializer keyless;
    AFALiYunOSSError error;
    auto unsigned_ =
        keyless.multipartFormRequestWithMethod_URLString_parameters_constructingBodyWithBlock_error(
            "POST", "http://h/", base::Value::dictionary(), {}, &error);
    EXPECT_EQ(error.code, -1013);
    EXPECT_EQ(error.localizedDescription, "Access Key and Secret Required");
    EXPECT_FALSE(unsigned_->requestHeaders().has("Authorization"));
}

TEST(XmlDocumentTest, ReadsServiceAnswersAndRefusesBrokenOnes) {
    const auto answer = net::parseXmlDocument(
        "<?xml version=\"1.0\"?><PostResponse><Bucket>b</Bucket><Key> k/1.jpg </Key>"
        "<Part>1</Part><Part>2</Part><Empty/></PostResponse>");
    ASSERT_TRUE(answer);
    const base::Value root = answer->get("PostResponse");
    EXPECT_EQ(root.get("Bucket").stringValue(), "b");
    EXPECT_EQ(root.get("Key").stringValue(), "k/1.jpg");
    EXPECT_EQ(root.get("Part"), base::Value::array({"1", "2"}));
    EXPECT_EQ(root.get("Empty").stringValue(), "");

    // The last text is well-formed XML, yet it must be refused like the others because it declares
    // an entity and uses it twice. A refusal gives no document and a non-empty error text.
    for (const char* broken :
         {"", "<a><b></a>", "not xml", "<!DOCTYPE a [<!ENTITY x \"xxxxxxxx\">]><a>&x;&x;</a>"}) {
        std::string error;
        EXPECT_FALSE(net::parseXmlDocument(broken, &error)) << broken;
        EXPECT_FALSE(error.empty()) << broken;
    }
}

// Uploads go through a real manager to the local server. The region set in manager() ends in the
// reserved "invalid" domain, which does not resolve, so it is the endpoint from extraSettings()
// that brings the requests here.
class ObjectStorageUploadTest : public nettest::NetWorld {
  protected:
    base::Value extraSettings() override {
        return base::Value::dictionary(
            {{"objectStorage",
              base::Value::dictionary({{"endpoint", server_.baseURL() + "/oss"}})}});
    }

    // Uses EXPECT because gtest's ASSERT macros return without a value and so do not compile in a
    // function that returns a string.
    std::string writeFile(const std::string& name, const std::string& bytes) {
        const std::string path = sandbox_ + "/" + name;
        EXPECT_TRUE(base::FileManager::writeFileAtomically(path, bytes));
        return path;
    }

    // Counts instead of flags, so that a callback that fires twice, or a success together with a
    // failure, shows up in the tests.
    struct Outcome {
        int successes = 0, failures = 0;
        base::Value answer;
        AFALiYunOSSError error;
    };
    Outcome upload(const std::shared_ptr<AFALiYunOSSManager>& manager, const std::string& path,
                   const base::Value& parameters) {
        // Both callbacks share ownership of the outcome. One that fires after this function has
        // returned still writes to live memory, which a local captured by reference would not
        // give.
        auto outcome = std::make_shared<Outcome>();
        manager->postObjectWithFile_destinationPath_parameters_progress_success_failure(
            path, "", parameters, nullptr,
            [outcome](const base::Value& answer) {
                ++outcome->successes;
                outcome->answer = answer;
            },
            [outcome](const AFALiYunOSSError& error) {
                ++outcome->failures;
                outcome->error = error;
            });
        // The wait ends at the first report. Running the loop until idle afterwards gives a
        // second, unwanted report the chance to be counted before the outcome is copied.
        runUntil([&] { return outcome->successes + outcome->failures > 0; });
        base::RunLoop::main().runUntilIdle();
        return *outcome;
    }

    // Just the secret varies. The key id stays the one the storage knows, so a wrong secret shows
    // up as a bad signature and not as an unknown key.
    std::shared_ptr<AFALiYunOSSManager> manager(const std::string& secret) {
        auto m = AFALiYunOSSManager::initWithAccessKey_AccessSec(ServiceKeys::cloudAccessKeyId(),
                                                                 secret);
        m->requestSerializer().setBucket(std::string("pelinor-local"));
        m->requestSerializer().setRegion("oss-local.pelinor.invalid");
        return m;
    }
};

TEST_F(ObjectStorageUploadTest, TheServiceAcceptsOnlyWhatIsSignedAndAllowed) {
    // The deployment's key pair is the one the local storage knows.
    ASSERT_EQ(ServiceKeys::cloudAccessKeyId(), ObjectStorage::kAccessKeyId);
    ASSERT_EQ(ServiceKeys::cloudAccessKeySecret(), ObjectStorage::kAccessKeySecret);
    // The bytes around the text are not valid UTF-8, so a step that treats the file as text would
    // damage them and fail the comparison below. The spaces also end the hex escapes, which
    // otherwise take in all hex digits that follow.
    const std::string photo =
        writeFile("photo.jpg", std::string("\xff\xd8 picture bytes \xff\xd9"));
    struct Case {
        const char* name;
        std::string secret;
        std::string key;
        std::string policy;
        int status;  // 0: accepted
        std::string code;
    };
    // The policy admits keys that begin with "user/". "class/42/figure/1.jpg" fails that test and
    // is denied, while "user/../../x.jpg" passes it and is refused for its form, hence 400 instead
    // of 403.
    const std::string good = ObjectStorage::policyFor("pelinor-local", "user/");
    const Case cases[] = {
        {"accepted", ServiceKeys::cloudAccessKeySecret(), "user/42/figure/100.jpg", good, 0, ""},
        {"wrong secret", "d3Aegbhnt3DkapO0KLgeh41gKXKmR4OelX==", "user/42/figure/101.jpg", good,
         403, "SignatureDoesNotMatch"},
        {"key outside the policy", ServiceKeys::cloudAccessKeySecret(), "class/42/figure/1.jpg",
         good, 403, "AccessDenied"},
        {"expired policy", ServiceKeys::cloudAccessKeySecret(), "user/42/figure/102.jpg",
         ObjectStorage::policyFor("pelinor-local", "", "2001-01-01T00:00:00.000Z"), 403,
         "AccessDenied"},
        {"key leaving the bucket", ServiceKeys::cloudAccessKeySecret(), "user/../../x.jpg", good,
         400, "InvalidArgument"},
    };
    for (const auto& c : cases) {
        const Outcome outcome =
            upload(manager(c.secret), photo,
                   base::Value::dictionary({{"key", c.key}, {"policy", c.policy}}));
        if (c.status == 0) {
            ASSERT_EQ(outcome.successes, 1) << c.name << ": " << outcome.error.localizedDescription;
            EXPECT_EQ(outcome.answer.get("PostResponse").get("Key").stringValue(), c.key);
            const auto fetched = net::HttpRequest::blockingGetAllowingMainThread(
                server_.baseURL() + "/oss/pelinor-local/" + c.key, 5);
            EXPECT_EQ(fetched.status, 200);
            EXPECT_EQ(fetched.string(), "\xff\xd8 picture bytes \xff\xd9");
        } else {
            // Stops the test here if no failure was reported, since the error fields checked below
            // are filled by the failure callback.
            ASSERT_EQ(outcome.failures, 1) << c.name;
            EXPECT_EQ(outcome.successes, 0) << c.name;
            EXPECT_EQ(outcome.error.status, c.status) << c.name;
            // The status alone cannot tell the refusals apart: a bad signature and a denied policy
            // both give 403. The code comes from the parsed XML answer, under its Error element.
            EXPECT_EQ(outcome.error.answer.get("Error").get("Code").stringValue(), c.code)
                << c.name;
        }
    }
}

// Both faults are found before anything is sent. They must still come through the failure
// callback, exactly once, or a caller waiting for an outcome would wait forever.
TEST_F(ObjectStorageUploadTest, UploadsThatCannotStartStillReportAFailure) {
    const std::string photo = writeFile("photo.jpg", "bytes");
    struct Case {
        const char* name;
        std::string file;
        std::string secret;
        std::int64_t code;
    };
    // Each case has a single fault: the missing file comes with a valid secret, and the missing
    // secret with a readable file. Otherwise the code could come from the other check.
    const Case cases[] = {
        {"unreadable file", sandbox_ + "/missing.jpg", ServiceKeys::cloudAccessKeySecret(),
         AFALiYunOSSError::kCodeFileUnreadable},
        {"no secret", photo, "", AFALiYunOSSError::kCodeAuthenticationRequired},
    };
    for (const auto& c : cases) {
        // The cases share one server, so the log is emptied to make the last check speak for this
        // case alone.
        server_.clearRequests();
        const Outcome outcome = upload(
            manager(c.secret), c.file,
            base::Value::dictionary({{"key", "user/1.jpg"},
                                     {"policy", ObjectStorage::policyFor("pelinor-local", "")}}));
        EXPECT_EQ(outcome.failures, 1) << c.name;
        EXPECT_EQ(outcome.error.code, c.code) << c.name;
        EXPECT_TRUE(server_.requestsTo("/oss/pelinor-local/").empty()) << c.name;
    }
}

}  // namespace
