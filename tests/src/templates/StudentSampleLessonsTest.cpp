// Every sample lesson the student edition offers (the study line's, the books', the teachers'
// releases), as the local learning service hands it to the sample student: each page of its study
// part, its exercise modules and its listening test is made by the student page creator with the
// lesson's own pictures, sounds and videos downloaded, slid in, and looked at on the tablet and
// the 4.7-inch phone. A page must be of a kind the student edition draws (not the upgrade page),
// and must show its content in the page's area: the words its record gives the student to read
// (a word, sentence, question, task, title or dialogue line; the answer options do not count),
// else a course picture, else the player of its sound or video. An article page that names a sound
// or a video shows the player of it.
//
// The same pages are also walked: each is put up by a real page engine as the run's next page not
// yet reached, and a student does what a page asks (reveals what it hides, answers right, types
// the word, records himself, shows the next line) until a left swipe or the page itself takes him
// to the next page. He starts a page's sound before he answers what it asks, drags a pager or a
// list to the question he answers next, submits a page of several questions, and in a dialogue
// takes a part once its lines have played and says his line. A page he cannot finish so that a
// swipe goes on fails.

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "../EditionTestSupport.h"
#include "SampleLessonsTestSupport.h"
#include "StudentPageTestSupport.h"
#include "base/FileManager.h"
#include "base/Json.h"
#include "devserver/Server.h"
#include "src/Common/state/FirstTimeGuideManager.h"
#include "src/Common/widgets/AnswerItemButton.h"
#include "src/exam/run/ExerciseSplitRuleManager.h"
#include "src/media/CompareRecorder.h"
#include "src/media/PelinorAudioPlayer.h"
#include "src/pages/StudentPageManager.h"
#include "src/templates/student/AnswerItemLabel.h"
#include "src/templates/student/LearnWordTemplate.h"
#include "src/templates/student/SelfStudyTemplate.h"
#include "src/templates/student/StudentBaseTemplateView.h"
#include "src/templates/student/StudentDialogueTemplate.h"
#include "src/templates/student/StudentOpenQuestionTemplate.h"
#include "src/templates/student/StudentStepByStepHelper.h"
#include "testing/AlertDriver.h"
#include "testing/KeyboardDriver.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/TextView.h"

namespace student_sample_lessons_test {

using base::Value;
namespace fs = std::filesystem;

// Letters and digits only, lower case, without HTML tags, so that markup and spacing do not
// matter.
std::string plain(const std::string& text) {
    std::string out;
    bool inTag = false;
    for (unsigned char c : text) {
        if (c == '<') inTag = true;
        if (!inTag && (c >= 0x80 || std::isalnum(c))) out += static_cast<char>(std::tolower(c));
        if (c == '>') inTag = false;
    }
    return out;
}

// The words a record gives the student to read: its prompt keys, also inside its list entries.
void collectPrompts(const Value& node, std::vector<std::string>& out) {
    static const std::set<std::string> keys = {"word",   "question", "requirement", "question_text",
                                               "text",   "new_text", "title",       "summary",
                                               "script", "english",  "topic",       "actorAText"};
    if (node.isDictionary()) {
        for (const auto& key : node.keys()) {
            const Value v = node.get(key);
            if (keys.count(key) && v.isString()) {
                // The first words before any markup ("___(21)", "[^1]") stand for the text.
                std::string s = v.stringValue();
                s = s.substr(0, std::min(s.find("___"), s.find("[^")));
                if (plain(s).size() >= 3) out.push_back(plain(s).substr(0, 12));
            } else if (key != "right" && key != "wrong") {
                collectPrompts(v, out);
            }
        }
    } else if (node.isArray()) {
        for (const auto& v : node.items()) collectPrompts(v, out);
    }
}

bool namesMedia(const Value& record, const char* key) {
    const Value v = record.get(key);
    return v.isString() && !v.stringValue().empty();
}

// What a page shows in its own area.
struct Shown {
    std::vector<std::string> texts;
    int pictures = 0;
    int players = 0;
};

void look(const std::shared_ptr<ui::View>& view, const ui::View& page, Shown& shown) {
    if (view->isHidden() || view->alpha() < 0.01) return;
    const gfx::Rect frame = view->convertRect_toView(view->bounds(), &page);
    const gfx::Rect area = frame.intersection(page.bounds());
    if (area.width() < 1 || area.height() < 1) return;
    const std::string cls = view->className();
    if (cls.find("Player") != std::string::npos || cls.find("Movie") != std::string::npos)
        ++shown.players;
    const bool big = area.width() >= 40 && area.height() >= 40;
    auto addText = [&](const std::string& text) {
        if (!plain(text).empty()) shown.texts.push_back(plain(text));
    };
    if (auto label = std::dynamic_pointer_cast<ui::Label>(view)) {
        addText(label->text());
    } else if (auto text = std::dynamic_pointer_cast<ui::TextView>(view)) {
        addText(text->text());
    } else if (auto image = std::dynamic_pointer_cast<ui::ImageView>(view)) {
        if (image->image() && big) ++shown.pictures;
    } else if (auto button = std::dynamic_pointer_cast<ui::Button>(view)) {
        if ((button->currentImage() || button->currentBackgroundImage()) && big) ++shown.pictures;
        if (button->titleLabel()) addText(button->titleLabel()->text());
    }
    for (const auto& sub : view->subviews()) look(sub, page, shown);
}

class StudentSampleLessonsTest : public studentpagetest::StudentPageWorld {
  protected:
    void SetUp() override {
        StudentPageWorld::SetUp();
        editiontest::useStudentEdition();
        ASSERT_TRUE(server_.start(0));
        client_ = std::make_unique<httplib::Client>(server_.baseURL());
    }
    void TearDown() override {
        client_.reset();
        server_.stop();
        StudentPageWorld::TearDown();
    }

    Value getJson(const std::string& path) {
        auto r = client_->Get(path + (path.find('?') == std::string::npos ? "?" : "&") +
                              "access_token=" + server_.issueToken("student"));
        if (!r || r->status != 200) return Value();
        return base::Json::parse(r->body).value;
    }

    // The lessons the student edition offers: the study line, every book's lessons (also in
    // groups), the lessons teachers released to the sample student.
    std::vector<std::string> sampleLessons() const {
        std::vector<std::string> ids;
        auto add = [&](const std::string& id) {
            if (!id.empty() && std::find(ids.begin(), ids.end(), id) == ids.end())
                ids.push_back(id);
        };
        const auto progress =
            base::Json::readFile(server_.contentRoot() + "/student/progress.json").value;
        for (const auto& id : progress.get("studyLine").items()) add(id.stringValue());
        for (const auto& r : progress.get("students").get("student").get("released").items())
            add(r.get("lesson_id").stringValue());
        std::function<void(const Value&)> walk = [&](const Value& list) {
            for (const auto& lesson : list.items()) {
                if (lesson.get("list").isArray())
                    walk(lesson.get("list"));
                else
                    add(lesson.get("id").stringValue());
            }
        };
        for (const auto& file : fs::directory_iterator(server_.contentRoot() + "/books"))
            walk(base::Json::readFile(file.path().string()).value.get("list"));
        return ids;
    }

    // The lesson's resources put where a course download leaves them.
    void download(const std::string& lesson) {
        samplelessons::placeLessonResources(getJson("/course/" + lesson + "/data"),
                                            server_.contentRoot());
    }

    // The pages a student turns in the lesson: study part, exercise modules, listening test.
    static Value pagesOf(const Value& doc) {
        Value pages = Value::array();
        for (const auto& p : doc.get("courses").items()) pages.append(p);
        const auto config =
            PathTools::getUpdatableResourcePathBySubpath(std::string("config/module_by_id.json"));
        EXPECT_TRUE(config);
        if (config && doc.get("exercises").isArray()) {
            const Value modules = base::Json::readFile(*config).value;
            for (const auto& unit :
                 ExerciseSplitRuleManager::getExerciseUnitArray(doc.get("exercises"), modules))
                for (const auto& p : unit.itemArray.items()) pages.append(p);
        }
        for (const auto& p : doc.get("listening").items()) pages.append(p);
        return pages;
    }

    // Why the page at `index` does not show its content; empty when it does.
    std::string emptiness(const Value& pages, std::int32_t index) {
        const Value record = pages.at(index);
        startRun(pages, index);
        StudentPageCreator creator;
        auto page = creator.getTestView();
        if (!page) return "no page is made";
        if (page->className() == "DefaultTemplateView")
            return "a kind the student edition does not draw (the upgrade page)";
        window_->addSubview(page);
        driver_.layout();
        if (auto hooks = std::dynamic_pointer_cast<StudentPageHooks>(page)) {
            hooks->whenPageTransitionBegin();
            hooks->whenPageTransitionFinished();
        }
        driver_.runFor(1.5);
        // A question or text behind its button is shown the way the student shows it.
        for (const char* button : {"Caption", "Text"}) {
            if (auto b = driver_.findViewByText(button); b && driver_.tap(b)) driver_.runFor(1.0);
        }
        driver_.layout();
        Shown shown;
        look(page, *page, shown);
        std::vector<std::string> prompts;
        // The dictation's word is what the student types, the word study's words come with its
        // "Words" button: their picture is their content. A page that plays its sound or video
        // shows its words with it.
        const bool media = namesMedia(record, "audio") || namesMedia(record, "video") ||
                           namesMedia(record, "voice") || namesMedia(record, "question_video");
        const Value type = record.get("type");
        if (type != Value(6) && type != Value(500) && !(media && shown.players > 0))
            collectPrompts(record, prompts);
        std::string why;
        if (!prompts.empty()) {
            bool found = false;
            for (const auto& p : prompts)
                for (const auto& t : shown.texts)
                    found = found || t.find(p) != std::string::npos ||
                            (t.size() >= 6 && p.find(t) != std::string::npos);
            if (!found) why = "none of its words shows (\"" + prompts.front() + "\")";
        } else if (shown.pictures == 0 && shown.players == 0 && shown.texts.empty()) {
            why = "no picture and no player";
        }
        if (why.empty() && (namesMedia(record, "image") || namesMedia(record, "background")) &&
            shown.pictures == 0)
            why = "its picture does not show";
        // An article to hear or watch has its player: its text alone leaves nothing to listen to.
        const std::int64_t kind = type.isNumber() ? type.integerValue() : -1;
        if (why.empty() && kind >= 501 && kind <= 503 &&
            (namesMedia(record, "voice") || namesMedia(record, "video")) && shown.players == 0)
            why = "its sound or video has no player";
        if (kind >= 501 && kind <= 503 &&
            (namesMedia(record, "voice") || namesMedia(record, "video")))
            EXPECT_TRUE(driver_.screenshot(pageviewstest::shotPath(
                "article-" + device_ + "-" + record.get("checksum").stringValue() + ".png")));
        page->removeFromSuperview();
        return why;
    }

    // The answers a record holds, as the student finds them on the page: its "right" texts and
    // picture ids, also inside its list entries and questions, and the words it asks to type.
    static void collectAnswers(const Value& node, std::vector<std::string>& out) {
        if (node.isDictionary()) {
            for (const auto& key : node.keys()) {
                const Value v = node.get(key);
                if (key == "right" || key == "answer") {
                    if (v.isString()) out.push_back(v.stringValue());
                    for (const auto& item : v.items())
                        if (item.isString()) out.push_back(item.stringValue());
                } else {
                    collectAnswers(v, out);
                }
            }
        } else if (node.isArray()) {
            for (const auto& v : node.items()) collectAnswers(v, out);
        }
    }

    bool tapShown(const std::string& text) {
        auto view = driver_.findViewByText(text);
        if (!view || !driver_.tap(view)) return false;
        driver_.runFor(1.5);
        return true;
    }

    // Drags the scroll views `view` sits in until it is in sight, as the student drags a pager to
    // its next question or a list to an option below the fold.
    void scrollIntoView(const std::shared_ptr<ui::View>& view) {
        for (auto s = view->superview(); s; s = s->superview()) {
            auto scroll = std::dynamic_pointer_cast<ui::ScrollView>(s);
            if (!scroll) continue;
            for (int drag = 0; drag < 12; ++drag) {
                const gfx::Rect r = view->convertRect_toView(view->bounds(), scroll.get());
                const gfx::Rect seen = scroll->bounds();
                const double dx = r.midX() > seen.maxX() ? -1 : r.midX() < seen.minX() ? 1 : 0;
                const double dy = r.midY() > seen.maxY() ? -1 : r.midY() < seen.minY() ? 1 : 0;
                if (dx == 0 && dy == 0) break;
                const gfx::Rect f = scroll->convertRect_toView(scroll->bounds(), window_.get());
                const double w = f.width() * 0.3, h = f.height() * 0.3;
                driver_.swipe({f.midX() - dx * w, f.midY() - dy * h},
                              {f.midX() + dx * w, f.midY() + dy * h}, 0.4, 12);
                driver_.runFor(1);
            }
        }
    }

    // An answer as an option shows it: an option control holding it (a word or a picture), its
    // text alone, or its text after its letter ("b) red", "b. red").
    bool tapAnswer(const std::string& answer) {
        auto view = driver_.findView([&](const ui::View& v) {
            if (auto* button = dynamic_cast<const AnswerItemButton*>(&v))
                return button->answer() == answer;
            if (auto* label = dynamic_cast<const AnswerItemLabel*>(&v))
                return label->answer() == answer;
            return false;
        });
        if (!view) view = driver_.findViewByText(answer);
        if (!view) {
            view = driver_.findView([&](const ui::View& v) {
                const std::string t = v.accessibilityText();
                return t.size() == answer.size() + 3 &&
                       t.compare(3, std::string::npos, answer) == 0 &&
                       (t.compare(1, 2, ") ") == 0 || t.compare(1, 2, ". ") == 0);
            });
        }
        if (!view) return false;
        scrollIntoView(view);
        if (!driver_.tap(view)) return false;
        driver_.runFor(1.5);
        return true;
    }

    // A page of several questions (a passage's, a sound's): each question takes its own right
    // answer, in order, from its own options (one question's answer may be another's wrong
    // option). False when the page holds no such questions or they do not match the answers.
    bool answerEachQuestion(const std::shared_ptr<ui::View>& page,
                            const std::vector<std::string>& answers) {
        if (!page) return false;
        std::vector<std::shared_ptr<ui::View>> questions;
        std::function<void(const std::shared_ptr<ui::View>&)> gather = [&](const auto& view) {
            if (view->className() == "StudentSimpleSelectTextAnswerTemplate")
                questions.push_back(view);
            for (const auto& sub : view->subviews()) gather(sub);
        };
        gather(page);
        if (questions.empty() || questions.size() != answers.size()) return false;
        for (std::size_t i = 0; i < questions.size(); ++i) {
            std::shared_ptr<ui::View> option;
            std::function<void(const std::shared_ptr<ui::View>&)> find = [&](const auto& view) {
                auto label = std::dynamic_pointer_cast<AnswerItemLabel>(view);
                if (!option && label && label->answer() == answers[i]) option = label;
                for (const auto& sub : view->subviews()) find(sub);
            };
            find(questions[i]);
            if (!option) continue;
            scrollIntoView(option);
            driver_.tap(option);
            driver_.runFor(1.5);
        }
        return true;
    }

    // The sounds a page asks the student to start before he answers.
    void startSounds() {
        for (const auto& view : driver_.findViewsByClass("PelinorAudioPlayer")) {
            auto player = std::dynamic_pointer_cast<PelinorAudioPlayer>(view);
            if (player && !player->isPlaying() && player->playButton()) {
                driver_.tap(player->playButton());
                driver_.runFor(0.5);
            }
        }
    }

    // A dialogue's lines play one after another; then the student takes a part (the right-hand
    // actor's, who speaks first) and says his line.
    void takeAPartAndSpeak() {
        auto shown = [&](const char* id) { return driver_.findViewByAccessibilityIdentifier(id); };
        for (int s = 0; s < 120 && !shown("beginPlayAsActorButton") && !shown("recordButton"); ++s)
            driver_.runFor(1);
        if (auto rolePlay = shown("beginPlayAsActorButton"); rolePlay && driver_.tap(rolePlay)) {
            driver_.runFor(1.5);
            if (auto panel = driver_.findViewByClass("SelectDialogueActorView")) {
                std::shared_ptr<ui::View> right;
                for (const auto& sub : panel->subviews())
                    if (std::dynamic_pointer_cast<ui::ImageView>(sub) &&
                        (!right || sub->frame().x() > right->frame().x()))
                        right = sub;
                if (right) driver_.tap(right);
            }
            driver_.runFor(2);
        }
        for (int s = 0; s < 60 && !shown("recordButton"); ++s) driver_.runFor(1);
        const ui::testing::AlertDriver alerts;
        if (auto mic = shown("recordButton"); mic && driver_.tap(mic)) {
            driver_.runFor(3);
            for (int i = 0; i < 3 && alerts.frontAlert(); ++i) alerts.pressButtonAtIndex(0);
            // His second tap ends the take, unless it ended by itself.
            if (auto still = shown("recordButton")) driver_.tap(still);
            driver_.runFor(5);
        }
    }

    // Why the student cannot get from the page at `index` to the next one; empty when he can.
    std::string stuck(const Value& pages, std::int32_t index) {
        startRun(pages, index);
        auto parent = ui::View::create(window_->bounds());
        window_->addSubview(parent);
        auto host = std::make_shared<StudentPageHost>();
        auto engine = StudentPageManager::create(parent, host, run().currentRun());
        engine->showNextView();
        driver_.runFor(StudentPageManager::kSlideSeconds + 1.5);
        const auto page = engine->currentView();
        const std::string kind = page ? page->className() : std::string("nothing");
        const Value record = pages.at(index);
        auto left = [&] {
            return run().currentTestIndex() != index || engine->currentViewIsTestStatisticView();
        };
        auto swipe = [&] {
            // An alert (a take without a microphone says so) is closed as the student would.
            const ui::testing::AlertDriver alerts;
            for (int i = 0; i < 3 && alerts.frontAlert(); ++i) alerts.pressButtonAtIndex(0);
            if (left()) return true;
            const gfx::Rect b = window_->bounds();
            driver_.swipe({b.width() * 0.8, b.height() * 0.45},
                          {b.width() * 0.15, b.height() * 0.45});
            driver_.runFor(StudentPageManager::kSlideSeconds + 1);
            return left();
        };
        std::vector<std::string> answers;
        collectAnswers(record, answers);
        // What he types: the right answer, else the word he hears (a dictation).
        std::string typed = answers.empty() ? std::string() : answers.front();
        if (typed.empty() && record.get("word").isString())
            typed = record.get("word").stringValue();
        // What the student tries, one thing more each time, with a swipe to the left after each.
        const std::vector<std::function<void()>> steps = {
            [] {},
            [&] {
                for (const char* reveal : {"Caption", "Text", "Words", "Question", "Show"})
                    tapShown(reveal);
            },
            [&] {
                // A question heard first takes its answer once its sound has played; a page of
                // several questions shows them one after another and takes them all at once.
                startSounds();
                driver_.runFor(12);
                if (!answerEachQuestion(page, answers))
                    for (int pass = 0; pass < 3; ++pass)
                        for (const auto& answer : answers) tapAnswer(answer);
                tapShown("提交答案");
                if (!ui::testing::KeyboardDriver::activeInput())
                    if (auto field = driver_.findViewByClass("TextField"))
                        ui::testing::KeyboardDriver::focus(field);
                if (ui::testing::KeyboardDriver::activeInput() && !typed.empty()) {
                    ui::testing::KeyboardDriver::typeText(typed);
                    ui::testing::KeyboardDriver::pressReturn();
                    driver_.runFor(2);
                }
            },
            [&] {
                // A take without a microphone ends at once, as the learner's stop would; a
                // dialogue asks for each of its lines in turn.
                const ui::testing::AlertDriver alerts;
                for (int line = 0; line < 6 && !left(); ++line) {
                    if (!tapShown("record")) break;
                    driver_.runFor(3);
                    for (int i = 0; i < 3 && alerts.frontAlert(); ++i) alerts.pressButtonAtIndex(0);
                    driver_.runFor(10);
                    tapShown("Next");
                }
            },
            [&] { takeAPartAndSpeak(); },
        };
        std::string why;
        std::size_t tried = 0;
        for (; tried < steps.size(); ++tried) {
            steps[tried]();
            if (swipe()) break;
        }
        if (tried == steps.size()) {
            why = "a " + kind + " the student cannot leave; shown:";
            const auto texts = driver_.visibleTexts();
            for (std::size_t t = 0; t < texts.size() && t < 8; ++t) why += " \"" + texts[t] + "\"";
        }
        engine->clear();
        parent->removeFromSuperview();
        driver_.runFor(0.5);
        return why;
    }

    devserver::Server server_;
    std::unique_ptr<httplib::Client> client_;
    // The device the pages are looked at on; article pages with a player are written as
    // article-<device>-<checksum>.png.
    std::string device_ = "tablet";
};

TEST_F(StudentSampleLessonsTest, EveryPageOfEverySampleLessonShowsItsContent) {
    const auto lessons = sampleLessons();
    ASSERT_GT(lessons.size(), 10u);
    for (const char* device : {"tablet", "phone-4.7"}) {
        useDevice(device);
        device_ = device;
        std::size_t turned = 0;
        for (const auto& lesson : lessons) {
            const Value doc = getJson("/student/publication/" + lesson);
            if (!doc.isDictionary()) continue;  // an exam-only lesson has no course data
            download(lesson);
            const Value pages = pagesOf(doc);
            EXPECT_GT(pages.count(), 0u) << lesson << " has no page for the student";
            for (std::size_t i = 0; i < pages.count(); ++i) {
                const std::string why = emptiness(pages, static_cast<std::int32_t>(i));
                EXPECT_EQ(why, "") << device << ": lesson " << lesson << ", page " << i + 1 << " ("
                                   << pages.at(i).get("checksum").stringValue() << ")";
                ++turned;
            }
        }
        EXPECT_GT(turned, 50u) << device;
    }
}

TEST_F(StudentSampleLessonsTest, EveryPageOfEverySampleLessonCanBeFinishedAndLeft) {
    // The first-run guides lie over the page until tapped away; a student who knows them.
    for (const char* key :
         {SelfStudyTemplate::kChangeStudyModeKey, SelfStudyTemplate::kSendToTeacherKey,
          StudentStepByStepHelper::kHelpKey, LearnWordTemplate::kHelpKey,
          StudentOpenQuestionTemplate::kHelpKey, CompareRecorder::kHelpKey,
          StudentBaseTemplateView::kSwipeHelpKey, StudentDialogueTemplate::kSwipeHelpKey})
        FirstTimeGuideManager::hasEnterd(key);
    const auto lessons = sampleLessons();
    for (const char* device : {"tablet", "phone-4.7"}) {
        useDevice(device);
        std::size_t walked = 0;
        for (const auto& lesson : lessons) {
            const Value doc = getJson("/student/publication/" + lesson);
            if (!doc.isDictionary()) continue;
            download(lesson);
            const Value pages = pagesOf(doc);
            for (std::size_t i = 0; i < pages.count(); ++i) {
                EXPECT_EQ(stuck(pages, static_cast<std::int32_t>(i)), "")
                    << device << ": lesson " << lesson << ", page " << i + 1 << " ("
                    << pages.at(i).get("checksum").stringValue() << ")";
                ++walked;
            }
        }
        EXPECT_GT(walked, 50u) << device;
    }
}

}  // namespace student_sample_lessons_test
