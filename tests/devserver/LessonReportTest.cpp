// The class results of a lesson: a lesson with its own report file in the content folder answers
// that file (the listening test its own file first), any other lesson the sample report list;
// each answer carries the entity tag of its bytes, so a changed file gives a new tag.

#include "base/RealTimeLimits.h"
#include "devserver/ContentStore.h"
#include "devserver/Server.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <memory>

#include <unistd.h>

namespace lesson_report_test {

using devserver::ContentStore;
using devserver::Server;
using json = nlohmann::json;
namespace fs = std::filesystem;

// A copy of the sample content to write report files into.
class LessonReportTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("pelinor-lesson-report-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::copy(Server::defaultContentRoot(), root_, fs::copy_options::recursive);
        server_ = std::make_unique<Server>(root_.string());
        ASSERT_TRUE(server_->start(0));
        client_ = std::make_unique<httplib::Client>("127.0.0.1", server_->port());
        client_->set_read_timeout(static_cast<time_t>(30 * base::realTimeLimitScale()), 0);
        const auto sample =
            json::parse(std::ifstream(root_ / "teacher" / "teacher.json"), nullptr, false);
        ASSERT_FALSE(sample.is_discarded());
        sampleReport_ = sample.value("challenge_report", json::array());
        sampleListening_ = sample.value("listening_report", json::array());
    }
    void TearDown() override {
        server_->stop();
        fs::remove_all(root_);
    }

    void write(const std::string& name, const std::string& text) {
        fs::create_directories(root_ / "exams");
        std::ofstream(root_ / "exams" / name) << text;
    }
    httplib::Result get(const std::string& path, const httplib::Headers& headers = {}) {
        return client_->Get((path + "?access_token=" + server_->issueToken("teacher")).c_str(),
                            headers);
    }
    static std::string tagOf(const std::string& body) {
        return "\"" + ContentStore::md5Hex(body) + "\"";
    }

    fs::path root_;
    std::unique_ptr<Server> server_;
    std::unique_ptr<httplib::Client> client_;
    json sampleReport_;
    json sampleListening_;
};

TEST_F(LessonReportTest, ALessonsOwnFileIsAnsweredWithTheTagOfItsBytes) {
    const json classes = json::parse(R"([{"id":301,"list":[
        {"question":"q1","name":"王小明","options":["A"],"score":1}]}])");
    write("l1.report.json", classes.dump());

    auto r = get("/pebase/lesson/l1/challenge_report");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(json::parse(r->body), classes);
    const std::string tag = r->get_header_value("ETag");
    EXPECT_EQ(tag, tagOf(r->body));

    auto again = get("/pebase/lesson/l1/challenge_report", {{"If-None-Match", tag}});
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 304) << "unchanged";

    // The file changes (new answers came in): a new tag.
    json more = classes;
    more[0]["list"].push_back(
        {{"question", "q1"}, {"name", "李丽"}, {"options", {"B"}}, {"score", -1}});
    write("l1.report.json", more.dump());
    auto changed = get("/pebase/lesson/l1/challenge_report", {{"If-None-Match", tag}});
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->status, 200);
    EXPECT_EQ(json::parse(changed->body), more);
    EXPECT_NE(changed->get_header_value("ETag"), tag);

    // The listening test reads the same file unless the lesson has a listening file of its own.
    auto listening = get("/pebase/lesson/l1/listening_report");
    ASSERT_TRUE(listening);
    EXPECT_EQ(json::parse(listening->body), more);
    write("l1.listening_report.json", "[]");
    listening = get("/pebase/lesson/l1/listening_report");
    ASSERT_TRUE(listening);
    EXPECT_EQ(json::parse(listening->body), json::array());
}

TEST_F(LessonReportTest, OtherLessonsAndDamagedFilesGetTheSampleList) {
    write("l2.report.json", R"([{"id":301,"list":[)");  // cut short
    write("l3.report.json", R"({"id":301})");           // no list
    for (const char* lesson : {"l2", "l3", "none"}) {
        SCOPED_TRACE(lesson);
        auto r = get(std::string("/pebase/lesson/") + lesson + "/challenge_report");
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 200);
        EXPECT_EQ(json::parse(r->body), sampleReport_);
        EXPECT_EQ(r->get_header_value("ETag"), tagOf(r->body));
        auto l = get(std::string("/pebase/lesson/") + lesson + "/listening_report");
        ASSERT_TRUE(l);
        EXPECT_EQ(json::parse(l->body), sampleListening_);
    }
    // A lesson id that is no safe file name never reaches the content folder.
    auto odd = get("/pebase/lesson/..%2Fteacher%2Fteacher/challenge_report");
    ASSERT_TRUE(odd);
    EXPECT_NE(odd->status, 200);
}

}  // namespace lesson_report_test
