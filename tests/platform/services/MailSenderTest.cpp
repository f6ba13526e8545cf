// Mail through a mail server: a small SMTP server on loopback (smtp-sink.py, which reads what it
// is sent with Python's own e-mail parser) gets the mail screen's mail with its login, recipients,
// subject, body and attachment intact; a mail the server refuses, or that may not go to it, stays
// in the outbox folder; no password reaches the log.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "base/Crypto.h"
#include "base/FileManager.h"
#include "base/Json.h"
#include "base/Log.h"
#include "base/RunLoop.h"
#include "base/Sandbox.h"
#include "base/Settings.h"
#include "services/MailComposeViewController.h"
#include "services/MailSender.h"
#include "testing/TestWorld.h"

namespace {

namespace fs = std::filesystem;
using base::Value;
using services::MailComposeResult;
using services::MailComposeViewController;
using services::MailSender;

// smtp-sink.py in a folder of its own; stopped (its input closed, then killed) when it goes.
class SmtpSink {
  public:
    // Starts the script as a child process and blocks until it prints its first line or ends. On
    // any failure port() stays 0, which is why the tests assert on it before they do anything
    // else.
    SmtpSink(const std::string& folder, const std::string& user, const std::string& password)
        : folder_(folder) {
        // Mails are looked up by number, so a 1.json left from an earlier run would pass for a
        // mail taken now.
        fs::remove_all(folder);
        fs::create_directories(folder);
        const char* root = std::getenv("PELINOR_SOURCE_DIR");
        const std::string script =
            std::string(root ? root : ".") + "/tests/platform/services/smtp-sink.py";
        // `out` carries the script's output to the test, `in` is the script's standard input.
        int out[2], in[2];
        if (pipe(out) != 0 || pipe(in) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], STDOUT_FILENO);
            dup2(in[0], STDIN_FILENO);
            // The child must give up its own copy of in[1]. While it held a write end of its
            // input, it would never see that input end.
            close(out[0]), close(out[1]), close(in[0]), close(in[1]);
            execlp("python3", "python3", script.c_str(), folder.c_str(), user.c_str(),
                   password.c_str(), static_cast<char*>(nullptr));
            // Reached only if python3 could not be started. _exit skips the exit handlers and
            // stdio buffers copied from the test program, and the closed pipe then ends the
            // parent's read.
            _exit(127);
        }
        // With a write end still open here, fgets would wait forever for a child that died without
        // printing.
        close(out[1]);
        close(in[0]);
        // Held open as long as the object lives; closing it is how the sink sees its input end.
        input_ = in[1];
        std::FILE* f = fdopen(out[0], "r");
        char line[128] = {0};
        if (f && std::fgets(line, sizeof line, f)) {
            std::istringstream words(line);
            std::string smtp, sink;
            // The line is read as two words and a number, and just the number is used. If it is no
            // number, port_ ends up 0.
            words >> smtp >> sink >> port_;
        }
        // Closes out[0] too, since the stream took the descriptor over.
        if (f) std::fclose(f);
    }
    ~SmtpSink() {
        if (input_ >= 0) close(input_);
        // The check matters beyond a sink that never started: kill with -1 would signal every
        // process the user may signal. waitpid then collects the child so that no zombie stays
        // behind.
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    int port() const { return port_; }
    // The n-th mail taken (from 1), as the sink read it; nil until it is there.
    Value mail(int n) const {
        // The n-th mail is the file n.json, so mail(2) reads "2.json" in the sink's folder.
        const auto text = base::FileManager::readText(folder_ + "/" + std::to_string(n) + ".json");
        return text ? base::Json::parse(*text).value : Value();
    }

  private:
    std::string folder_;
    pid_t pid_ = -1;
    int input_ = -1;
    int port_ = 0;
};

class MailSenderTest : public TestWorld {
  protected:
    // Loads settings that hold just "mail.smtp". "mail.canSendMail" is absent here, so whatever
    // the screen allows comes from the server entry alone.
    void useServer(Value smtp) {
        base::Settings::reloadForTesting(
            Value::dictionary({{"mail", Value::dictionary({{"smtp", smtp}})}}));
    }
    // Sends a mail through the mail screen and waits until its delivery has ended.
    void send(const services::MailMessage& mail) {
        auto screen = MailComposeViewController::create();
        screen->setSubject(mail.subject);
        screen->setToRecipients(mail.toRecipients);
        screen->setMessageBody_isHTML(mail.body, mail.isHTML);
        for (const auto& a : mail.attachments)
            screen->addAttachmentData_mimeType_fileName(a.data, a.mimeType, a.fileName);
        // Delivery can still be going on when this returns, hence the run loop below. A failed
        // ASSERT there leaves just this helper; the calling test goes on.
        screen->finishWithResult(MailComposeResult::Sent);
        ASSERT_TRUE(base::RunLoop::main().runUntil(
            [] { return MailComposeViewController::deliveriesUnderway() == 0; }, 60));
    }
    // A missing folder counts as an empty outbox. The directory is listed in no particular order,
    // so callers use the number of names and not their positions.
    static std::vector<std::string> outboxFolders() {
        std::vector<std::string> names;
        const fs::path outbox = MailComposeViewController::outboxFolderPath();
        if (fs::exists(outbox))
            for (const auto& entry : fs::directory_iterator(outbox))
                names.push_back(entry.path().filename().string());
        return names;
    }
    // A mail made of awkward parts: text beyond ASCII, quotes in the subject, binary data and an
    // attachment name that is a path.
    static services::MailMessage report() {
        services::MailMessage mail;
        mail.subject = "课堂报告 — Unit 3 \"Animals\"";
        mail.toRecipients = {"head@school.test", "teacher@school.test"};
        // A line holding a single dot ends the message in SMTP, so the sender has to escape it on
        // the way and the body must still arrive unchanged.
        mail.body = "三年级二班的课堂报告。\n.\nA line with a lone dot above.\n";
        // Bytes a mail could stumble on: NUL, line ends, the end-of-data mark.
        mail.attachments.push_back(
            {{0x00, 0xFF, '\r', '\n', '.', '\r', '\n', 'P', 'K'}, "application/zip", "选题.zip"});
        // This name comes out in two ways: "screen.jpg" when the mail goes straight to the server,
        // "attachment-2" when it has been through the outbox folder.
        mail.attachments.push_back({{'j', 'p', 'g'}, "image/jpg", "../screen.jpg"});
        return mail;
    }
    std::string folder() const { return base::Sandbox::tmpPath() + "/smtp-sink"; }
};

TEST_F(MailSenderTest, TheServerGetsTheMailWithItsAttachments) {
    SmtpSink sink(folder(), "teacher@school.test", "s3cret-word");
    ASSERT_GT(sink.port(), 0) << "the SMTP sink did not start";
    useServer(Value::dictionary({{"host", "127.0.0.1"},
                                 {"port", sink.port()},
                                 {"user", "teacher@school.test"},
                                 {"password", "s3cret-word"},
                                 {"tls", false}}));
    EXPECT_TRUE(MailComposeViewController::canSendMail()) << "a mail server is enough";
    send(report());

    // No waiting is needed here, as send() returns once the delivery has ended.
    const Value mail = sink.mail(1);
    ASSERT_FALSE(mail.isNil()) << "the server took no mail";
    EXPECT_EQ(mail["login"].stringValue(), "teacher@school.test");
    EXPECT_EQ(mail["from"].stringValue(), "teacher@school.test");
    EXPECT_EQ(mail["header_from"].stringValue(), "teacher@school.test");
    ASSERT_EQ(mail["to"].count(), 2u);
    EXPECT_EQ(mail["to"][0].stringValue(), "head@school.test");
    EXPECT_EQ(mail["to"][1].stringValue(), "teacher@school.test");
    EXPECT_EQ(mail["header_to"][1].stringValue(), "teacher@school.test");
    EXPECT_EQ(mail["subject"].stringValue(), "课堂报告 — Unit 3 \"Animals\"");
    EXPECT_EQ(mail["body_type"].stringValue(), "text/plain");
    EXPECT_EQ(mail["body"].stringValue(),
              "三年级二班的课堂报告。\n.\nA line with a lone dot above.\n");
    ASSERT_EQ(mail["attachments"].count(), 2u);
    const Value zip = mail["attachments"][0];
    EXPECT_EQ(zip["filename"].stringValue(), "选题.zip");
    EXPECT_EQ(zip["content_type"].stringValue(), "application/zip");
    // The sink reports attachment data as base64, so the expected bytes are encoded the same way;
    // the 9 bytes become 12 characters.
    EXPECT_EQ(zip["data"].stringValue(), base::crypto::base64Encode(base::Bytes{
                                             0x00, 0xFF, '\r', '\n', '.', '\r', '\n', 'P', 'K'}));
    // A name is a name, never a path.
    EXPECT_EQ(mail["attachments"][1]["filename"].stringValue(), "screen.jpg");
    EXPECT_EQ(mail["attachments"][1]["content_type"].stringValue(), "image/jpg");
    EXPECT_TRUE(outboxFolders().empty()) << "a delivered mail is not kept in the outbox";
    // The list of sent mails and the outbox folder are separate: the mail counts as sent although
    // no folder was left for it.
    EXPECT_EQ(MailComposeViewController::sentMails().size(), 1u);

    // An HTML body travels as HTML.
    auto page = report();
    page.isHTML = true;
    page.body = "<p>报告</p>";
    page.attachments.clear();
    send(page);
    // Number 2 because the same sink took the report before it.
    ASSERT_FALSE(sink.mail(2).isNil());
    EXPECT_EQ(sink.mail(2)["body_type"].stringValue(), "text/html");
    EXPECT_EQ(sink.mail(2)["body"].stringValue(), "<p>报告</p>");
}

// The cases share one sink and one outbox that is not emptied in between, so the kept mails add up
// from case to case.
TEST_F(MailSenderTest, AMailThatCannotGoIsKeptInTheOutbox) {
    SmtpSink sink(folder(), "teacher@school.test", "s3cret-word");
    ASSERT_GT(sink.port(), 0) << "the SMTP sink did not start";
    struct Case {
        const char* name;
        Value smtp;
        std::vector<std::string> to;
    };
    const Case cases[] = {
        {"wrong password",
         Value::dictionary({{"host", "127.0.0.1"},
                            {"port", sink.port()},
                            {"user", "teacher@school.test"},
                            {"password", "wrong-word"},
                            {"tls", false}}),
         {"head@school.test"}},
        // Refused before any connection: a mail in clear to another machine.
        {"no TLS to another host",
         Value::dictionary({{"host", "mail.school.test"},
                            {"port", sink.port()},
                            {"user", "teacher@school.test"},
                            {"password", "s3cret-word"},
                            {"tls", false}}),
         {"head@school.test"}},
        {"a recipient that would add a header",
         Value::dictionary({{"host", "127.0.0.1"},
                            {"port", sink.port()},
                            {"user", "teacher@school.test"},
                            {"password", "s3cret-word"},
                            {"tls", false}}),
         {"head@school.test\r\nBcc: all@school.test"}},
        {"no sender",
         Value::dictionary({{"host", "127.0.0.1"}, {"port", sink.port()}, {"tls", false}}),
         {"head@school.test"}},
        // STARTTLS is required and this server offers none.
        {"TLS asked, none offered",
         Value::dictionary({{"host", "127.0.0.1"},
                            {"port", sink.port()},
                            {"user", "teacher@school.test"},
                            {"password", "s3cret-word"}}),
         {"head@school.test"}},
    };
    // Both the number of folders expected so far and the name of the newest one.
    std::size_t kept = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        useServer(c.smtp);
        auto mail = report();
        mail.toRecipients = c.to;
        send(mail);
        // The macro evaluates ++kept once, so the path below already uses the raised number: the
        // third case expects 3 folders and reads "3/message.txt".
        EXPECT_EQ(outboxFolders().size(), ++kept) << "the mail is kept";
        const auto text =
            base::FileManager::readText(MailComposeViewController::outboxFolderPath() + "/" +
                                        std::to_string(kept) + "/message.txt");
        ASSERT_TRUE(text.has_value());
        // The stored file holds the subject as plain UTF-8, not in the encoded form of a mail
        // header.
        EXPECT_NE(text->find("Subject: 课堂报告"), std::string::npos);
        EXPECT_TRUE(base::Log::containsForTesting(base::LogLevel::Warning, "kept in the outbox"));
    }
    // One look after the loop covers all the cases, since a mail taken in any of them would have
    // become number 1.
    EXPECT_TRUE(sink.mail(1).isNil()) << "the server took nothing";
    // Searching for the first part of the password also catches a line that logs it cut short.
    for (const auto& line : base::Log::capturedForTesting())
        EXPECT_EQ(line.message.find("s3cret"), std::string::npos) << line.message;
}

// Mail written while no server was named waits in the outbox; once a server is named and
// reachable a pass sends it whole, oldest first, and empties the outbox; while the server cannot
// be reached the mail stays for the next pass.
TEST_F(MailSenderTest, TheOutboxIsSentOnceAServerIsThere) {
    // Sending is allowed but no server is given, so both mails below go no further than the
    // outbox.
    base::Settings::reloadForTesting(
        Value::dictionary({{"mail", Value::dictionary({{"canSendMail", true}})}}));
    EXPECT_FALSE(MailComposeViewController::sendOutboxMails()) << "no server named";
    auto first = report();
    send(first);
    auto second = report();
    second.subject = "第二封";
    second.isHTML = true;
    // The blank line inside the body guards the way back from the outbox: a reader that stopped at
    // a blank line would lose the end of it.
    second.body = "<p>second</p>\n\nwith a blank line";
    second.attachments.clear();
    send(second);
    ASSERT_EQ(outboxFolders().size(), 2u);
    EXPECT_FALSE(MailComposeViewController::sendOutboxMails()) << "still no server";

    // True means that a pass was started and has ended, not that a mail went out. The pass against
    // the unreachable port returns true as well.
    auto runPass = [] {
        if (!MailComposeViewController::sendOutboxMails()) return false;
        return base::RunLoop::main().runUntil(
            [] { return MailComposeViewController::deliveriesUnderway() == 0; }, 60);
    };
    // Running before the failing pass, so the check that mail 1 is nil shows that nothing reached
    // it.
    SmtpSink sink(folder(), "teacher@school.test", "s3cret-word");
    ASSERT_GT(sink.port(), 0) << "the SMTP sink did not start";
    // Named but not reachable (nothing listens on the port): everything stays.
    useServer(Value::dictionary({{"host", "127.0.0.1"},
                                 {"port", 1},
                                 {"user", "teacher@school.test"},
                                 {"password", "s3cret-word"},
                                 {"tls", false}}));
    ASSERT_TRUE(runPass());
    EXPECT_EQ(outboxFolders().size(), 2u);
    EXPECT_TRUE(sink.mail(1).isNil());

    useServer(Value::dictionary({{"host", "127.0.0.1"},
                                 {"port", sink.port()},
                                 {"user", "teacher@school.test"},
                                 {"password", "s3cret-word"},
                                 {"tls", false}}));
    ASSERT_TRUE(runPass());
    EXPECT_TRUE(outboxFolders().empty());
    // The sink numbers mails as they arrive, so finding the first report as 1 and the second as 2
    // proves the oldest went first.
    const Value one = sink.mail(1), two = sink.mail(2);
    ASSERT_FALSE(one.isNil());
    ASSERT_FALSE(two.isNil());
    EXPECT_EQ(one["subject"].stringValue(), first.subject);
    ASSERT_EQ(one["to"].count(), 2u);
    EXPECT_EQ(one["to"][1].stringValue(), "teacher@school.test");
    EXPECT_EQ(one["body"].stringValue(), first.body);
    ASSERT_EQ(one["attachments"].count(), 2u);
    EXPECT_EQ(one["attachments"][0]["filename"].stringValue(), "选题.zip");
    EXPECT_EQ(one["attachments"][0]["data"].stringValue(),
              base::crypto::base64Encode(first.attachments[0].data));
    // The name the outbox gave the attachment that was no plain file name.
    EXPECT_EQ(one["attachments"][1]["filename"].stringValue(), "attachment-2");
    EXPECT_EQ(two["subject"].stringValue(), "第二封");
    EXPECT_EQ(two["body_type"].stringValue(), "text/html");
    EXPECT_EQ(two["body"].stringValue(), "<p>second</p>\n\nwith a blank line");
    // The server is still named here, so this false comes from the empty outbox, unlike the
    // earlier ones where no server was set.
    EXPECT_FALSE(MailComposeViewController::sendOutboxMails()) << "nothing left to send";
    for (const auto& line : base::Log::capturedForTesting())
        EXPECT_EQ(line.message.find("s3cret"), std::string::npos) << line.message;
}

// Works on the formatter directly, without a server or settings. Subject, attachment type and
// attachment name each carry a line break followed by a header of their own.
TEST_F(MailSenderTest, HeadersCannotBeBrokenInto) {
    services::MailMessage mail;
    mail.subject = "Report\r\nBcc: all@school.test";
    mail.toRecipients = {"head@school.test"};
    mail.attachments.push_back({{1}, "text/plain\r\nX-Evil: 1", "a\"\r\nX-Evil: 2.txt"});
    // A fixed time and ID give the same text on every run. 1,700,000,000 seconds are 19,675 days
    // and 80,000 seconds, which is 22:13:20 on 14 November 2023.
    const std::string text = MailSender::format(mail, "teacher@school.test", 1'700'000'000, "ID");
    // The words may remain inside the subject; what must not happen is that they begin a line.
    EXPECT_EQ(text.find("\r\nBcc:"), std::string::npos);
    // Looks for the line feed alone, so a break without a carriage return is caught too.
    EXPECT_EQ(text.find("\nX-Evil"), std::string::npos);
    EXPECT_NE(text.find("Date: Tue, 14 Nov 2023 22:13:20 +0000\r\n"), std::string::npos);
    // The type with the line break in it is replaced as a whole by the general binary type.
    EXPECT_NE(text.find("Content-Type: application/octet-stream"), std::string::npos);
    for (const char* address : {"a@b.test", "first.last+tag@school.example"})
        EXPECT_TRUE(MailSender::isUsableAddress(address)) << address;
    // Usable means one bare address: a single @ with text on both sides and no space, angle
    // brackets, comma or line break. The comma case would otherwise name two recipients in one
    // entry.
    for (const char* address : {"", "nobody", "@b.test", "a@", "a@b@c", "a b@c.test", "<a@b.test>",
                                "a@b.test,c@d.test", "a@b.test\n"})
        EXPECT_FALSE(MailSender::isUsableAddress(address)) << address;
}

}  // namespace
