// pelinor-sweep: opens every lesson of every course book the learning service offers, in one
// edition on one device, and walks each of its pages as a user would, checking what each page
// draws. The teacher presents each lesson from the library and swipes through its pages (every
// tab of the lesson); the student studies each lesson from its cover and leaves each page its
// own way (a swipe, or, on a page that asks for an answer, the answer given for the student).
//
// A page is flagged, named by book, lesson, page and device, when: the lesson does not open or an
// alert comes up; the page draws nothing but its backdrop; a drawn text holds markup; a text or
// control lies outside the screen; the page cannot be left the way it should be; a listening or
// film page has no player. The screen of every flagged page is kept as a PNG in the screenshot
// folder. The known flags (pages still waiting for a mend) are listed in the plan file given
// with --script; a flag not listed there fails the run.
//
// It takes the options of the app (--headless --device --edition --sandbox --script
// --screenshots), so tests/scenarios/run-scenario starts it as it starts the app, against a
// local learning service, on the virtual clock.
//
//   pelinor-sweep --headless --edition teacher --device tablet --sandbox DIR
//                 --script library.sweep --screenshots DIR

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/Launch.h"
#include "base/Clock.h"
#include "base/Json.h"
#include "base/RealTimeLimits.h"
#include "base/RunLoop.h"
#include "gfx/Layer.h"
#include "media/AudioOutput.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/Common/tools/PageType.h"
#include "src/Common/widgets/ESSegmentedControl.h"
#include "src/exam/CourseViewController.h"
#include "src/exam/run/CourseRun.h"
#include "src/media/MoviePlayerView.h"
#include "src/media/PelinorAudioPlayer.h"
#include "src/pages/DefaultTemplateView.h"
#include "src/pages/StudentPageCreator.h"
#include "src/pages/StudentPageManager.h"
#include "src/pages/TeacherPageContainerViewController.h"
#include "src/pages/TeacherPageCreator.h"
#include "src/pages/TeacherPageManager.h"
#include "src/templates/teacher/CourseFunctionButton.h"
#include "testing/AlertDriver.h"
#include "testing/ListDriver.h"
#include "testing/Script.h"
#include "testing/ScriptRunner.h"
#include "testing/UIDriver.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Control.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ScrollView.h"
#include "ui/Slider.h"
#include "ui/TabBarController.h"
#include "ui/TableView.h"
#include "ui/TextView.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

namespace {

using ui::testing::AlertDriver;
using ui::testing::UIDriver;

// ---- Where a page is, and what was found on it ----------------------------------------------

struct Where {
    std::string book, lesson;
    int page = 0;  // 1-based; 0: the lesson itself
    // The tab (teacher) or the part of the lesson (student) after the first: "" in the first.
    std::string tab;
    // How a flag names the page: "4" in the first tab or part, "听力测验/2" in another.
    std::string pageLabel() const { return (tab.empty() ? "" : tab + "/") + std::to_string(page); }
};

struct Flag {
    Where where;
    std::string kind;  // open, alert, backdrop, markup, outside, held, player
    std::string detail;
};

// A known flag of the plan: a page still waiting for its mend.
struct Known {
    std::string edition, device, book, lesson, page, kind;
    bool met = false;
};

std::vector<std::string> splitQuoted(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    bool quoted = false, any = false;
    for (char c : line) {
        if (c == '#' && !quoted && !any) break;  // a comment to the line's end
        if (c == '"') {
            quoted = !quoted;
            any = true;
        } else if (c == ' ' && !quoted) {
            if (any) words.push_back(word);
            word.clear();
            any = false;
        } else {
            word += c;
            any = true;
        }
    }
    if (any) words.push_back(word);
    return words;
}

// The plan's lines: `known EDITION DEVICE "BOOK" "LESSON" PAGE KIND`; `#` outside quotes starts
// a comment.
std::vector<Known> readKnown(const std::string& path) {
    std::vector<Known> known;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        const auto words = splitQuoted(line);
        if (words.size() == 7 && words[0] == "known")
            known.push_back({words[1], words[2], words[3], words[4], words[5], words[6]});
    }
    return known;
}

std::string fileSafe(std::string text) {
    // Letters of other scripts stay (the tabs' names: "听力测验" and "课后测验" apart).
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x80 && !std::isalnum(static_cast<unsigned char>(c)) &&
            c != '-' && c != '.')
            c = '_';
    return text;
}

// ---- The app, driven -------------------------------------------------------------------------

struct Sweep {
    std::string edition, device, shots, plan;
    std::vector<Known> known;
    std::vector<Flag> flags;
    std::vector<std::string> unknownFlags;
    int pagesSeen = 0, lessonsSeen = 0, pagesAnsweredForTheStudent = 0;
    UIDriver driver;
    AlertDriver alerts;

    // Plays a few script steps through the scenario runner (its drivers and waits).
    bool play(const std::string& steps, std::string* why = nullptr) {
        auto script = ui::testing::parseScript(steps);
        ui::testing::ScriptRunner::Options options;
        options.screenshotDir = shots;
        ui::testing::ScriptRunner runner(options);
        if (runner.run(script)) return true;
        if (why) *why = runner.failure().message;
        return false;
    }
    void wait(double seconds) {
        play("wait " + std::to_string(static_cast<int>(seconds * 1000)) + "ms");
    }
    // Runs the app until `done` holds, in clock slices, answering what the app asks meanwhile.
    bool waitFor(const std::function<bool()>& done, double clockSeconds = 8) {
        for (double t = 0; t < clockSeconds; t += 0.25) {
            if (done()) return true;
            play("wait 250ms");
        }
        return done();
    }

    void flag(const Where& where, const std::string& kind, const std::string& detail) {
        for (const auto& f : flags)
            if (f.where.book == where.book && f.where.lesson == where.lesson &&
                f.where.pageLabel() == where.pageLabel() && f.kind == kind)
                return;  // once per page and kind
        flags.push_back({where, kind, detail});
        const std::string png =
            shots + "/" +
            fileSafe(where.book + "-" + where.lesson + "-p" + where.pageLabel() + "-" + kind) +
            ".png";
        std::error_code ignored;
        std::filesystem::create_directories(shots, ignored);
        driver.layout();
        alerts.screenshot(png);
        bool isKnown = false;
        for (auto& k : known)
            if (k.edition == edition && k.device == device && k.book == where.book &&
                k.lesson == where.lesson && k.page == where.pageLabel() && k.kind == kind) {
                k.met = true;
                isKnown = true;
            }
        const std::string line = edition + " " + device + " | " + where.book + " | " +
                                 where.lesson + " | page " + where.pageLabel() + " | " + kind +
                                 ": " + detail + " | " + png;
        std::printf("sweep: %s %s\n", isKnown ? "known flag" : "FLAG", line.c_str());
        std::fflush(stdout);
        if (!isKnown) unknownFlags.push_back(line);
    }

    // An alert that reports a failure (its words say something went wrong) is flagged; tips
    // (how to use a page, shown once) are read and put away.
    static bool reportsAFailure(const std::string& text) {
        for (const char* word : {"错", "误", "失败", "未能", "无法", "不能", "没找到", "找不到",
                                 "异常", "稍后", "客服", "没有内容", "损坏", "error", "Error"})
            if (text.find(word) != std::string::npos) return true;
        return false;
    }
    bool checkAlert(const Where& where) {
        auto front = alerts.frontAlert();
        if (!front) return false;
        if (reportsAFailure(front->title + " " + front->message))
            flag(where, "alert", front->title + " " + front->message);
        if (front->cancelButtonIndex >= 0)
            alerts.pressButtonAtIndex(front->cancelButtonIndex);
        else
            alerts.pressButtonAtIndex(0);
        wait(0.5);
        return true;
    }

    // ---- What a page draws ----

    static bool insideControl(const ui::View& view) {
        for (auto v = view.superview(); v; v = v->superview())
            if (dynamic_cast<const ui::Control*>(v.get())) return true;
        return false;
    }
    static bool insideButton(const ui::View& view) {
        for (auto v = view.superview(); v; v = v->superview())
            if (dynamic_cast<const ui::Button*>(v.get())) return true;
        return false;
    }
    // The round tools in a teacher page's corner (questions, passage, page information): they
    // act on what the page draws and are none of it.
    static bool insideFunctionButton(const ui::View& view) {
        for (auto v = view.superview(); v; v = v->superview())
            if (dynamic_cast<const CourseFunctionButton*>(v.get())) return true;
        return false;
    }
    static void dumpTree(const std::shared_ptr<ui::View>& view, int depth) {
        const gfx::Rect r = view->convertRect_toView(view->bounds(), nullptr);
        std::fprintf(stderr, "%*s%s%s (%.0f,%.0f %.0fx%.0f) \"%s\" id=%s%s\n", depth * 2, "",
                     view->className().c_str(), view->isHidden() ? " hidden" : "", r.origin.x,
                     r.origin.y, r.size.width, r.size.height, view->accessibilityText().c_str(),
                     view->accessibilityIdentifier().c_str(),
                     view->layer() && view->layer()->contents() ? " contents" : "");
        for (const auto& sub : view->subviews()) dumpTree(sub, depth + 1);
    }
    static bool hasMarkup(const std::string& text) {
        static const std::regex tag(
            R"(<\s*/?\s*(b|i|u|em|strong|br|font|span|p|div|sup|sub)\b[^>]*>)", std::regex::icase);
        return text.find("</") != std::string::npos || std::regex_search(text, tag);
    }
    static void visibleDescendants(const std::shared_ptr<ui::View>& root,
                                   std::vector<std::shared_ptr<ui::View>>& out) {
        for (const auto& v : root->subviews()) {
            if (!v->isHidden() && v->alpha() >= 0.01) {
                out.push_back(v);
                visibleDescendants(v, out);
            }
        }
    }
    // Where `view` lies in the window, when a user may see it or scroll to it: none when it lies
    // in a scroll view (what runs past a scroll view's edge is scrolled to, not lost), when the
    // views of the page around it cut it away entirely, or when a view of the page that holds it
    // lies wholly off the screen (a panel parked out of sight until it slides in: its controls
    // come with it). The page and what holds it do not count: a text they cut is a text off the
    // screen.
    static std::optional<gfx::Rect> placedRect(const ui::View& view, const ui::View& page,
                                               const gfx::Rect& screen = {}) {
        const gfx::Rect r = view.convertRect_toView(view.bounds(), nullptr);
        gfx::Rect seen = r;
        for (auto v = view.superview(); v && v.get() != &page; v = v->superview()) {
            if (dynamic_cast<const ui::ScrollView*>(v.get())) return std::nullopt;
            const gfx::Rect holder = v->convertRect_toView(v->bounds(), nullptr);
            if (!screen.isEmpty() && holder.size.width >= 1 && holder.size.height >= 1 &&
                holder.intersection(screen).isEmpty())
                return std::nullopt;
            if (v->clipsToBounds()) {
                seen = seen.intersection(v->convertRect_toView(v->bounds(), nullptr));
                if (seen.isEmpty()) return std::nullopt;
            }
        }
        return r;
    }

    // The checks of a page at rest. `record` is the page's data; `page` the page's view.
    void checkPage(const Where& where, const std::shared_ptr<ui::View>& page,
                   const base::Value& record) {
        ++pagesSeen;
        if (std::getenv("PELINOR_SWEEP_TRACE"))
            std::fprintf(stderr, "sweep: at %s | %s | page %s | %s\n", where.book.c_str(),
                         where.lesson.c_str(), where.pageLabel().c_str(),
                         page ? page->className().c_str() : "no page");
        checkAlert(where);
        driver.layout();
        // PELINOR_SWEEP_PICTURES=1 keeps a picture of every page, flagged or not, to look at.
        if (std::getenv("PELINOR_SWEEP_PICTURES"))
            alerts.screenshot(shots + "/" +
                              fileSafe(where.book + "-" + where.lesson + "-p" + where.pageLabel()) +
                              ".png");
        for (const auto& text : driver.visibleTexts())
            if (hasMarkup(text)) flag(where, "markup", "\"" + text + "\"");
        if (!page) {
            flag(where, "backdrop", "no page view");
            return;
        }
        // Every text the page holds, on show or waiting to be shown (a sentence that a tap
        // reveals): none may carry markup.
        std::function<void(const std::shared_ptr<ui::View>&)> heldTexts =
            [&](const std::shared_ptr<ui::View>& view) {
                std::string text = view->accessibilityText();
                if (auto textView = std::dynamic_pointer_cast<ui::TextView>(view))
                    text = textView->attributedText().string();
                if (hasMarkup(text)) flag(where, "markup", "\"" + text + "\"");
                for (const auto& sub : view->subviews()) heldTexts(sub);
            };
        heldTexts(page);
        std::vector<std::shared_ptr<ui::View>> views;
        visibleDescendants(page, views);
        auto window = page->window();
        const gfx::Rect screen = window ? window->bounds() : gfx::Rect{};
        const gfx::Rect pageRect = page->convertRect_toView(page->bounds(), nullptr);
        const double pageArea = pageRect.size.width * pageRect.size.height;
        int content = 0, pagePictures = 0;
        bool player = false;
        if (std::getenv("PELINOR_SWEEP_DUMP")) dumpTree(page, 0);
        for (const auto& v : views) {
            if (dynamic_cast<MoviePlayerView*>(v.get()) ||
                dynamic_cast<PelinorAudioPlayer*>(v.get()) || dynamic_cast<ui::Slider*>(v.get())) {
                player = true;
                ++content;
            }
            const bool isControl = dynamic_cast<ui::Control*>(v.get()) != nullptr;
            // A page's own play button plays what it names.
            const std::string& id = v->accessibilityIdentifier();
            if (isControl && id.find("play") != std::string::npos &&
                id.find("unplayable") == std::string::npos)
                player = true;
            const std::string text = v->accessibilityText();
            // A text counts, but a button's title: a page of buttons alone draws nothing.
            if (!text.empty() && !dynamic_cast<ui::Button*>(v.get()) && !insideButton(*v))
                ++content;
            // So does a picture, in a view or a button, that is not the page's backdrop (nor the
            // picture of one of the page's corner tools).
            const gfx::Rect r = v->convertRect_toView(v->bounds(), nullptr);
            const bool small = r.size.width * r.size.height < 0.8 * pageArea;
            auto image = dynamic_cast<ui::ImageView*>(v.get());
            const bool pictured =
                (image && image->image()) || (v->layer() && v->layer()->contents());
            if (pictured && small && !insideFunctionButton(*v)) ++content;
            // A second picture the size of the page is the page's own (a scene over the backdrop).
            if (pictured && !small && ++pagePictures > 1) ++content;
            // Texts and controls within the screen.
            const bool isText = dynamic_cast<ui::Label*>(v.get()) && !text.empty();
            if ((isText || (isControl && v->isUserInteractionEnabled())) && !screen.isEmpty()) {
                const auto r = placedRect(*v, *page, screen);
                if (!r || r->size.width < 1 || r->size.height < 1) continue;
                constexpr double slack = 2;
                if (r->origin.x < screen.origin.x - slack ||
                    r->origin.y < screen.origin.y - slack || r->maxX() > screen.maxX() + slack ||
                    r->maxY() > screen.maxY() + slack) {
                    std::ostringstream detail;
                    detail << v->className() << " \"" << (text.empty() ? "" : text) << "\" at ("
                           << r->origin.x << "," << r->origin.y << " " << r->size.width << "x"
                           << r->size.height << ") on a " << screen.size.width << "x"
                           << screen.size.height << " screen";
                    flag(where, "outside", detail.str());
                }
            }
        }
        if (content == 0) flag(where, "backdrop", "the page draws nothing but its backdrop");
        // The page of a kind this edition does not show says so and offers its way on; it plays
        // nothing, whatever its record names.
        if (isFallbackPage(*page, record)) {
            if (!driver.hasText("建议您升级"))
                flag(where, "backdrop", "the page of a kind not shown here does not say so");
            bool wayOn = false;
            for (const auto& v : views)
                if (dynamic_cast<ui::Button*>(v.get()) && v->accessibilityText() == "下一页" &&
                    placedRect(*v, *page) &&
                    screen.contains(v->convertRect_toView(v->bounds(), nullptr)))
                    wayOn = true;
            if (!wayOn) flag(where, "held", "the page of a kind not shown here has no next button");
            return;
        }
        // A listening or film page plays what it names.
        if (namesSound(record) && !player) {
            if (!playsWhenAsked(page)) {
                flag(where, "player", "a listening or film page without a player");
            } else if (std::getenv("PELINOR_SWEEP_PICTURES")) {
                // The page as it plays, asked.
                driver.layout();
                alerts.screenshot(
                    shots + "/" +
                    fileSafe(where.book + "-" + where.lesson + "-p" + where.pageLabel()) +
                    "-played.png");
            }
        }
    }

    // The page shown for a kind the edition's page creator has no page for.
    bool isFallbackPage(const ui::View& page, const base::Value& record) const {
        if (!dynamic_cast<const DefaultTemplateView*>(&page)) return false;
        if (edition == "teacher")
            return TeacherPageCreator::templateClassNameForRecord(record) == "DefaultTemplateView";
        const auto name = StudentPageCreator::templateClassNameForItem(record);
        return !name || *name == "DefaultTemplateView";
    }

    // Whether the page's kind plays a sound or a film its record names (an empty name names
    // none). A title page shows its title only, and the student's select-words page plays only
    // its film: a sound their record carries (the teacher's copy of the page plays it) is not
    // theirs to play.
    bool namesSound(const base::Value& record) const {
        auto named = [&](const char* key) {
            const auto value = record.get(key);
            return value.isString() && !value.stringValue().empty();
        };
        const std::int64_t type = record.get("type").intValue();
        if (edition == "student" && type == PageType::Title) return false;
        if (edition == "student" &&
            (type == PageType::TextAnswer || type == PageType::TextAnswerForCoins))
            return named("video");
        return named("audio") || named("video") ||
               (named("voice") &&
                (type == PageType::MultiMediaStudy || type == PageType::MultiMediaStudyAlt ||
                 type == PageType::MultiMediaStudyAlt2 || type == PageType::Dictation));
    }

    // A page whose sound comes when asked for: its play or voice button, the play-all control a
    // dialogue shows once its lines have played, or a tap on the page (the teacher's dialogue
    // brings its next line with that line's voice). It counts only when a sound starts: once the
    // page has fallen silent, the control is tapped and something must play.
    bool playsWhenAsked(const std::shared_ptr<ui::View>& page) {
        auto& output = media::AudioOutput::shared();
        if (!waitFor([&] { return output.activeCount() == 0; }, 10)) return false;
        auto heard = [&] { return waitFor([&] { return output.activeCount() > 0; }, 1); };
        driver.layout();
        std::vector<std::shared_ptr<ui::View>> views;
        visibleDescendants(page, views);
        for (const auto& v : views) {
            std::string id = v->accessibilityIdentifier();
            std::transform(id.begin(), id.end(), id.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            if (id.find("unplayable") != std::string::npos ||
                (id.find("play") == std::string::npos && id.find("voice") == std::string::npos))
                continue;
            if (!v->isUserInteractionEnabled() || !placedRect(*v, *page)) continue;
            driver.tap(v);
            if (heard()) return true;
        }
        const gfx::Rect r = page->convertRect_toView(page->bounds(), nullptr);
        driver.tapAt({r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2});
        return heard();
    }

    // ---- Logging in ----

    bool logIn() {
        std::string why;
        if (edition == "teacher") {
            if (!play("tap \"开始\"\ntap \"邮箱/用户名\"\ntype \"teacher\"\ntap \"密   码\"\n"
                      "type \"teach123\"\ntap \"登 录\"\nexpect \"身份认证结果\"\ntap \"确定\"\n"
                      "expect-no \"身份认证结果\"\n",
                      &why)) {
                std::fprintf(stderr, "sweep: the teacher could not log in: %s\n", why.c_str());
                return false;
            }
            return true;
        }
        if (!play("tap 180 300\nwait 1s\ntap \"登录\"\nwait 2s\ntap \"邮箱/用户名\"\n"
                  "type \"student\"\ntap \"密   码\"\ntype \"learn123\"\nkey return\nwait 3s\n"
                  "expect \"今日课程\"\n",
                  &why)) {
            std::fprintf(stderr, "sweep: the student could not log in: %s\n", why.c_str());
            return false;
        }
        return true;
    }

    // Taps a row of the front list that shows `text`, scrolling to it.
    bool tapListRow(const std::string& text) {
        driver.layout();
        for (const auto& view : driver.findViewsByClass("TableView")) {
            auto table = std::dynamic_pointer_cast<ui::TableView>(view);
            if (table && ui::testing::ListDriver(driver).tapRowWithText(*table, text)) return true;
        }
        // A row of its own making: the list is scrolled to it (as a finger would), then tapped.
        auto view = driver.findViewByText(text);
        if (!view) return false;
        for (auto up = view->superview(); up; up = up->superview()) {
            if (auto scroll = std::dynamic_pointer_cast<ui::ScrollView>(up)) {
                scroll->scrollRectToVisible_animated(
                    view->convertRect_toView(view->bounds(), scroll), false);
                break;
            }
        }
        wait(0.5);
        driver.layout();
        return driver.tap(view);
    }

    // ---- The teacher ----

    std::shared_ptr<TeacherPageContainerViewController> teacherScreen() const {
        auto main = TeacherGlobal::sharedInstance().mainViewController();
        auto nav = std::dynamic_pointer_cast<ui::NavigationController>(
            main ? main->presentedViewController() : nullptr);
        return nav ? std::dynamic_pointer_cast<TeacherPageContainerViewController>(
                         nav->viewControllers().front())
                   : nullptr;
    }

    void teacherWalkTab(const std::shared_ptr<TeacherPageContainerViewController>& screen,
                        Where where) {
        auto engine = screen->pageManager();
        // A tab without pages (the after-class test of a lesson with no exam yet) has nothing
        // to walk: the teacher makes its exam there.
        if (engine && engine->totalTestCountInModule() == 0) return;
        std::set<std::int32_t> seen;
        for (int guard = 0; guard < 200; ++guard) {
            engine = screen->pageManager();
            if (!engine) return;
            waitFor([&] { return engine->currentView() && !engine->isPageTransitioning(); }, 5);
            wait(1.0);
            const std::int32_t index = engine->currentTestIndex();
            if (!seen.insert(index).second) return;
            where.page = index + 1;
            // The class choice before the pages is answered as the teacher answers it.
            if (driver.hasText("请选择班级")) {
                play("tap \"三年级一班\"\nwait 2s");
                if (engine->currentTestIndex() != index) continue;
            }
            // The after-class test of a lesson without an exam shows the screen that makes one
            // (its level to choose first): no page of the lesson's to walk.
            if (!engine->currentView() && driver.hasText("请选择级别")) return;
            checkPage(where, engine->currentView(), engine->recordAtIndex(index));
            if (!engine->currentView()) return;
            if (index >= engine->totalTestCountInModule() + engine->pageIndexOffset() - 1) return;
            // Swipes turn the page; a page that keeps the teacher after three is held.
            bool turned = false;
            for (int swipe = 0; swipe < 3 && !turned; ++swipe) {
                play("swipe left\nwait 1500ms");
                if (checkAlert(where)) continue;
                waitFor([&] { return !engine->isPageTransitioning(); }, 3);
                turned = engine->currentTestIndex() != index || screen->pageManager() != engine;
            }
            if (!turned) {
                flag(where, "held", "three swipes left did not turn the page");
                // On to the next page as the page slider goes, to walk the rest.
                engine->gotoPageByPageIndex(index + 1);
                waitFor([&] { return !engine->isPageTransitioning(); }, 3);
                if (engine->currentTestIndex() == index) return;
            }
        }
    }

    // What a teacher's course screen says of a lesson without pages it can present.
    static constexpr const char* kNoContent = "本课似乎没有内容";

    // `presentable`: the lesson's course offers a page type the teacher's course screen has a
    // tab for (the course, the listening test, the after-class test); without one the screen
    // says the lesson has no content and goes back to the library.
    void teacherLesson(const std::string& book, const std::string& lesson,
                       const std::string& courseId, bool presentable) {
        Where where{book, lesson, 0, ""};
        ++lessonsSeen;
        if (!tapListRow(lesson)) {
            flag(where, "open", "the lesson is not in the book's list");
            return;
        }
        std::shared_ptr<TeacherPageContainerViewController> screen;
        bool saidNoContent = false;
        const bool opened = waitFor(
            [&] {
                if (alerts.frontAlert()) return true;
                if (driver.hasText(kNoContent)) {
                    saidNoContent = true;
                    return true;
                }
                screen = teacherScreen();
                return screen && screen->courseId() == courseId && screen->pageManager() &&
                       screen->pageManager()->currentView();
            },
            20);
        if (saidNoContent && std::getenv("PELINOR_SWEEP_DUMP"))
            alerts.screenshot(shots + "/" + fileSafe(lesson) + "-no-content.png");
        if (saidNoContent && !presentable) {
            // As it should: said, then back in the library.
            waitFor([&] { return teacherScreen() == nullptr; }, 10);
            wait(1);
            return;
        }
        if (checkAlert(where) || !opened || !screen || saidNoContent) {
            if (saidNoContent)
                flag(where, "open", "the screen says the lesson has no content");
            else if (!opened)
                flag(where, "open", "the lesson did not open and nothing was said");
            if (teacherScreen()) teacherScreen()->showBookShelf();
            waitFor([&] { return teacherScreen() == nullptr; }, 10);
            wait(2);
            return;
        }
        if (!presentable) flag(where, "open", "a lesson without a page type to present opened");
        std::vector<std::string> tabs;
        if (auto control = screen->titleControl())
            for (std::size_t i = 0; i < control->numberOfSegments(); ++i)
                tabs.push_back(control->titleForSegmentAtIndex(i).value_or(""));
        if (tabs.empty()) tabs.push_back("");
        for (std::size_t i = 0; i < tabs.size(); ++i) {
            where.tab = i == 0 ? "" : tabs[i];
            if (i > 0) {
                screen->selectTestModule(static_cast<int>(i));
                wait(1.5);
            }
            teacherWalkTab(screen, where);
        }
        screen->showBookShelf();
        auto gone = [&] { return teacherScreen() == nullptr && !screen->view()->window(); };
        if (!waitFor(gone, 5)) {
            // The way home the teacher sees: the house at the bar's left; else every screen
            // over the library is put away.
            play("tap 30 22\nwait 2s");
            if (!waitFor(gone, 5)) {
                flag(where, "held", "the lesson could not be left for the library");
                auto window = ui::Application::sharedApplication().keyWindow();
                if (auto root = window ? std::dynamic_pointer_cast<ui::ViewController>(
                                             window->rootViewController())
                                       : nullptr)
                    root->dismissViewControllerAnimated(false, nullptr);
                waitFor(gone, 5);
            }
        }
        wait(1);
    }

    // ---- The student ----

    std::shared_ptr<StudentPageManager> studentEngine() const {
        auto screen = CourseViewController::current();
        return screen ? screen->pageManager() : nullptr;
    }

    // The parts of a lesson's cover, in the order a student takes them; the study part opens
    // the others, and a swipe on a part's result goes on to the next part.
    static constexpr const char* kParts[] = {"自主学习", "单词训练", "句子训练", "听力测验"};

    void studentLesson(const std::string& book, const std::string& lesson) {
        Where where{book, lesson, 0, ""};
        ++lessonsSeen;
        if (!tapListRow(lesson)) {
            flag(where, "open", "the lesson is not in the book's list");
            return;
        }
        // A lesson's cover: its parts to choose, or the lesson's title card with its start.
        auto onCover = [&] {
            if (driver.hasText("开始学习")) return true;
            for (const char* part : kParts)
                if (driver.hasText(part)) return true;
            return false;
        };
        // A lesson with a price asks first: the student buys it (the sample student has the
        // coins), as he would to study it.
        const bool cover = waitFor(
            [&] {
                if (driver.hasText("余额") && driver.hasText("购买")) play("tap \"购买\"\nwait 2s");
                return alerts.frontAlert() || onCover();
            },
            20);
        if (checkAlert(where) || !cover) {
            if (!cover) {
                if (std::getenv("PELINOR_SWEEP_DUMP"))
                    if (auto w = ui::Application::sharedApplication().keyWindow()) dumpTree(w, 0);
                flag(where, "open", "the lesson's cover did not open");
            }
            leaveStudentCourse();
            return;
        }
        std::set<std::string> partsTaken;
        if (driver.hasText("开始学习")) {
            play("tap \"开始学习\"\nwait 3s");
            auto engine = studentEngine();
            if (!checkAlert(where) && engine && !engine->currentViewIsCoverView()) {
                studentWalkParts(where, kParts[0], partsTaken);
                backToCover();
            }
        }
        for (const char* part : kParts) {
            // What the part just taken earned (its achievements, one after another) shows over
            // the cover first: the cover is taken up once they have gone.
            waitFor(onCover, 30);
            if (std::getenv("PELINOR_SWEEP_TRACE"))
                std::fprintf(stderr, "sweep: cover %s taken %d cover %d shown %d\n", part,
                             int(partsTaken.count(part)), int(onCover()),
                             int(driver.hasText(part)));
            if (std::getenv("PELINOR_SWEEP_PICTURES"))
                alerts.screenshot(shots + "/" + fileSafe(book + "-" + lesson + "-cover-" + part) +
                                  ".png");
            if (partsTaken.count(part) || !onCover() || !driver.hasText(part)) continue;
            if (!startPart(part)) continue;
            if (checkAlert(where)) continue;
            studentWalkParts(where, part, partsTaken);
            backToCover();
        }
        leaveStudentCourse();
    }

    // Taps the part's row on the cover (its name shows elsewhere on the cover too); true when a
    // page of it shows.
    bool startPart(const std::string& part) {
        driver.layout();
        for (const auto& view : driver.findViewsByText(part)) {
            driver.tap(view);
            wait(2);
            auto engine = studentEngine();
            if (alerts.frontAlert() || (engine && !engine->currentViewIsCoverView())) return true;
        }
        return false;
    }

    // Walks the pages of the part begun, and of the parts its result leads on to.
    void studentWalkParts(Where where, std::string part, std::set<std::string>& partsTaken) {
        std::shared_ptr<StudentPageManager> engine;
        std::set<std::string> seen;
        bool first = partsTaken.empty();
        partsTaken.insert(part);
        where.tab = first ? "" : part;
        for (int guard = 0; guard < 400; ++guard) {
            engine = studentEngine();
            if (!engine) return;
            waitFor([&] { return engine->currentView() && !engine->isTransitioning(); }, 5);
            wait(1.0);
            if (checkAlert(where)) continue;
            if (engine->currentViewIsCoverView()) return;
            // The part's result: the next part is taken from the cover.
            if (engine->currentViewIsTestStatisticView()) return;
            // An exam's end leaves no page of the run on show.
            if (!engine->currentView()) return;
            auto& pages = engine->run().pages;
            const std::int32_t index = pages.currentTestIndex;
            where.page = index + 1;
            // The pages answered wrongly come back once more after the part's last page, each
            // to be answered again: that retake is walked as a part of its own ("重做").
            const std::string partTab = first ? "" : part;
            where.tab = engine->run().inTestDoWrongedItemsStatus()
                            ? (partTab.empty() ? "" : partTab + "/") + "重做"
                            : partTab;
            if (std::getenv("PELINOR_SWEEP_TRACE"))
                std::fprintf(stderr, "sweep: part %s section %lld redo %d index %d\n", part.c_str(),
                             static_cast<long long>(engine->run().courseSection()),
                             engine->run().inTestDoWrongedItemsStatus() ? 1 : 0, index);
            if (!seen.insert(where.pageLabel()).second) {
                flag(where, "held", "the page came back after it was left");
                return;
            }
            checkPage(where, engine->currentView(), pages.testItemInfo);
            auto turned = [&] {
                return studentEngine() != engine || engine->run().pages.currentTestIndex != index ||
                       engine->currentViewIsTestStatisticView() || engine->currentViewIsCoverView();
            };
            // In the retake a page is there to be answered again: it is answered right (a swipe
            // past it would only put it back on the list of pages to retake).
            const bool retake = engine->run().inTestDoWrongedItemsStatus();
            // The page's own way on: a swipe; a page that asks for an answer is answered.
            if (!retake) {
                play("swipe left\nwait 1500ms");
                checkAlert(where);
                waitFor([&] { return !engine->isTransitioning(); }, 3);
                if (studentEngine() != engine) return;
                if (turned()) continue;
            }
            // A page that turns by its own button.
            if (auto next =
                    retake ? nullptr : driver.findViewByAccessibilityIdentifier("nextPageButton")) {
                driver.tap(next);
                wait(1.5);
                checkAlert(where);
                waitFor([&] { return !engine->isTransitioning(); }, 3);
                if (turned()) continue;
            }
            ++pagesAnsweredForTheStudent;
            StudentPageManager::announceAllRightAnswer(engine);
            wait(2.0);
            checkAlert(where);
            waitFor([&] { return !engine->isTransitioning(); }, 3);
            if (studentEngine() == engine && engine->run().pages.currentTestIndex == index &&
                !engine->currentViewIsTestStatisticView() && !engine->currentViewIsCoverView()) {
                flag(where, "held", "neither a swipe nor a right answer turned the page");
                return;
            }
        }
    }

    // From a page or a result back to the lesson's cover, as the back button goes.
    void backToCover() {
        auto engine = studentEngine();
        if (!engine || engine->currentViewIsCoverView()) return;
        play("tap \"black-back\"\nwait 1s");
        if (auto front = alerts.frontAlert()) {
            if (!alerts.pressButton("确定")) alerts.pressButtonAtIndex(0);
            wait(2);
        }
        waitFor(
            [&] {
                auto e = studentEngine();
                return !e || e->currentViewIsCoverView();
            },
            5);
        wait(1);
    }
    void leaveStudentCourse() {
        auto screen = CourseViewController::current();
        if (!screen) return;
        auto nav = screen->navigationController();
        auto presented = nav ? std::static_pointer_cast<ui::ViewController>(nav)
                             : std::static_pointer_cast<ui::ViewController>(screen);
        if (auto from = presented->presentingViewController())
            from->dismissViewControllerAnimated(false, nullptr);
        waitFor([&] { return CourseViewController::current() == nullptr; }, 5);
        wait(1);
        while (alerts.frontAlert()) {
            alerts.pressButtonAtIndex(0);
            wait(0.5);
        }
        // The lesson's title card goes back to the lesson list.
        if (driver.hasText("开始学习")) play("tap \"返回\"\nwait 1s");
    }

    // Back to the screen the library starts from: the front navigation stack of the screen on
    // show (through tabs, children and presented screens) goes back to its first screen.
    void backToLibraryStart() { back(true); }
    // `all`: to the first screen of the front stack; else one screen back.
    void back(bool all) {
        auto window = ui::Application::sharedApplication().keyWindow();
        std::shared_ptr<ui::ViewController> vc =
            window ? std::dynamic_pointer_cast<ui::ViewController>(window->rootViewController())
                   : nullptr;
        std::shared_ptr<ui::NavigationController> front;
        for (int depth = 0; vc && depth < 20; ++depth) {
            if (auto presented = vc->presentedViewController()) {
                vc = presented;
            } else if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(vc)) {
                if (nav->viewControllers().size() > 1) front = nav;
                vc = nav->topViewController();
            } else if (auto tabs = std::dynamic_pointer_cast<ui::TabBarController>(vc)) {
                vc = tabs->selectedViewController();
            } else if (!vc->childViewControllers().empty()) {
                vc = vc->childViewControllers().back();
            } else {
                break;
            }
        }
        if (front && all) front->popToRootViewControllerAnimated(false);
        if (front && !all) front->popViewControllerAnimated(false);
        wait(1);
    }

    void putAwayEveryScreen() {
        while (alerts.frontAlert()) {
            alerts.pressButtonAtIndex(0);
            wait(0.5);
        }
        auto window = ui::Application::sharedApplication().keyWindow();
        if (auto root =
                window ? std::dynamic_pointer_cast<ui::ViewController>(window->rootViewController())
                       : nullptr) {
            // The screens the home screen, its parts and the teacher's main screen present go.
            std::vector<std::shared_ptr<ui::ViewController>> presenters = {
                TeacherGlobal::sharedInstance().mainViewController()};
            for (auto& child : root->childViewControllers()) presenters.push_back(child);
            for (auto& vc : presenters)
                if (vc && vc->presentedViewController())
                    vc->dismissViewControllerAnimated(false, nullptr);
            if (root->presentedViewController())
                root->dismissViewControllerAnimated(false, nullptr);
        }
        wait(1);
        backToLibraryStart();
    }

    // ---- The library ----

    struct Lesson {
        std::string id, name, group;
        bool teacher = true, student = true;
        bool presentable = true;  // its course has a page type the teacher's screen shows
    };
    struct Book {
        std::string catalog, id, name;
        std::vector<Lesson> lessons;
    };
    std::vector<Book> library(const std::string& content) {
        std::vector<Book> books;
        const auto shelf = base::Json::readFile(content + "/books.json");
        std::set<std::string> lessonsTaken;
        for (const auto& [catalog, list] : shelf.value.entries()) {
            for (const auto& entry : list.items()) {
                Book book{
                    catalog, entry.get("id").stringValue(), entry.get("name").stringValue(), {}};
                if (entry.get("locked").boolValue()) continue;
                const auto file = base::Json::readFile(content + "/books/" + book.id + ".json");
                std::function<void(const base::Value&, const std::string&)> add =
                    [&](const base::Value& items, const std::string& group) {
                        for (const auto& item : items.items()) {
                            if (item.has("list")) {
                                add(item.get("list"), item.get("name").stringValue());
                                continue;
                            }
                            Lesson lesson{item.get("id").stringValue(),
                                          item.get("name").stringValue(), group,
                                          !item.has("teacher") || item.get("teacher").boolValue(),
                                          !item.has("student") || item.get("student").boolValue()};
                            const auto course =
                                base::Json::readFile(content + "/courses/" + lesson.id + ".json");
                            if (course.ok()) {
                                lesson.presentable = false;
                                for (const auto& type : course.value.get("types").items())
                                    if (type.intValue() == 0 || type.intValue() == 9 ||
                                        type.intValue() == 10)
                                        lesson.presentable = true;
                            }
                            // Each lesson once, from the first book that lists it.
                            if (lessonsTaken.insert(lesson.id).second)
                                book.lessons.push_back(lesson);
                        }
                    };
                add(file.value.get("list"), "");
                if (!book.lessons.empty()) books.push_back(book);
            }
        }
        return books;
    }
};

}  // namespace

namespace {

// Opens the book's lesson list from the library: the catalog's tile, then the book.
bool openBook(Sweep& sweep, const std::string& catalogName, const std::string& bookName,
              bool& catalogOpen) {
    if (!catalogOpen) {
        if (sweep.edition == "student" && !sweep.driver.hasText(catalogName))
            sweep.play("tap \"我的书架\"\nwait 3s");
        if (!sweep.play("tap \"" + catalogName + "\"\nwait 3s")) return false;
        // A new teacher's bookshelf first says how to refresh it.
        if (sweep.alerts.frontAlert()) {
            sweep.alerts.pressButtonAtIndex(0);
            sweep.wait(0.5);
        }
        catalogOpen = true;
    }
    return sweep.play("tap \"" + bookName + "\"\nwait 2s");
}

int usage() {
    std::fprintf(stderr,
                 "usage: pelinor-sweep [--headless] --edition teacher|student [--device NAME]\n"
                 "                     [--sandbox DIR] --script PLAN [--screenshots DIR]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    Sweep sweep;
    sweep.device = "tablet";
    sweep.shots = ".";
    std::string sandbox;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--headless") continue;
        if (a == "--edition")
            sweep.edition = next();
        else if (a == "--device")
            sweep.device = next();
        else if (a == "--sandbox")
            sandbox = next();
        else if (a == "--script")
            sweep.plan = next();
        else if (a == "--screenshots")
            sweep.shots = next();
        else
            return usage();
    }
    if ((sweep.edition != "teacher" && sweep.edition != "student") || sweep.plan.empty())
        return usage();
    sweep.known = readKnown(sweep.plan);
    // The pictures of an earlier walk's flags go first, so the folder shows only this walk's.
    {
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(sweep.shots, ignored)) {
            const std::string stem = entry.path().stem().string();
            if (entry.path().extension() != ".png") continue;
            for (const char* kind :
                 {"-open", "-alert", "-backdrop", "-markup", "-outside", "-held", "-player"})
                if (stem.size() > std::strlen(kind) &&
                    stem.compare(stem.size() - std::strlen(kind), std::string::npos, kind) == 0)
                    std::filesystem::remove(entry.path(), ignored);
        }
    }
    const char* root = std::getenv("PELINOR_SOURCE_DIR");
    const std::string content =
        std::string(root && *root ? root : PELINOR_SWEEP_SOURCE_DIR) + "/devserver/content";
    const auto books = sweep.library(content);
    if (books.empty()) {
        std::fprintf(stderr, "sweep: no course books in %s\n", content.c_str());
        return 2;
    }
    // PELINOR_SWEEP_LESSONS ("Unit 1 Fruit;Colours") keeps the walk to those lessons, for a
    // look at one page without the whole walk.
    std::set<std::string> only;
    if (const char* names = std::getenv("PELINOR_SWEEP_LESSONS")) {
        std::stringstream list(names);
        for (std::string name; std::getline(list, name, ';');)
            if (!name.empty()) only.insert(name);
    }
    base::stretchRealTimeLimits();
    const auto started = std::chrono::steady_clock::now();
    const std::clock_t cpuStarted = std::clock();

    app::LaunchOptions options;
    options.device = sweep.device;
    options.sandbox = sandbox;
    options.edition = sweep.edition;
    if (app::launchToFirstScreen(options) != app::LaunchResult::FirstScreenDrawn &&
        !ui::Application::sharedApplication().keyWindow()) {
        std::fprintf(stderr, "sweep: the app did not start\n");
        return 1;
    }
    auto& loop = base::RunLoop::main();
    loop.setClock(std::make_shared<base::ManualClock>(base::SystemClock().now()));

    int status = 0;
    if (!sweep.logIn()) {
        status = 1;
    } else {
        std::map<std::string, std::string> catalogNames;
        const auto catalogs = base::Json::readFile(content + "/catalogs.json");
        for (const auto& c : catalogs.value.items())
            catalogNames[c.get("id").stringValue()] = c.get("name").stringValue();
        std::string openCatalog;
        for (const auto& book : books) {
            const auto name = catalogNames.find(book.catalog);
            if (name == catalogNames.end()) continue;
            if (!openCatalog.empty() && openCatalog != book.catalog) sweep.backToLibraryStart();
            bool catalogOpen = openCatalog == book.catalog;
            for (const auto& lesson : book.lessons) {
                if (!(sweep.edition == "teacher" ? lesson.teacher : lesson.student)) continue;
                if (!only.empty() && only.count(lesson.name) == 0) continue;
                // The student takes each lesson from a fresh library (the home screen, the
                // bookshelf, the book): what one lesson leaves behind does not touch the next.
                if (sweep.edition == "student" && openCatalog == book.catalog) {
                    sweep.backToLibraryStart();
                    catalogOpen = false;
                }
                if (!catalogOpen ||
                    !sweep.driver.hasText(lesson.group.empty() ? lesson.name : lesson.group) ||
                    sweep.driver.hasText("将本课推荐给学生")) {
                    bool opened = openBook(sweep, name->second, book.name, catalogOpen);
                    if (!opened) {
                        // A screen left over the library (one the lesson before brought up):
                        // every screen over the start is put away and the library opened anew.
                        sweep.putAwayEveryScreen();
                        catalogOpen = false;
                        opened = openBook(sweep, name->second, book.name, catalogOpen);
                    }
                    if (!opened) {
                        sweep.flag({book.name, lesson.name, 0, ""}, "open",
                                   "the book could not be opened from the library");
                        continue;
                    }
                }
                openCatalog = book.catalog;
                if (!lesson.group.empty()) sweep.play("tap \"" + lesson.group + "\"\nwait 1s");
                if (sweep.edition == "teacher")
                    sweep.teacherLesson(book.name, lesson.name, lesson.id, lesson.presentable);
                else
                    sweep.studentLesson(book.name, lesson.name);
                // Out of the group's list, back to the book's.
                if (!lesson.group.empty()) sweep.back(false);
            }
        }
    }

    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const double cpu = double(std::clock() - cpuStarted) / CLOCKS_PER_SEC;
    std::printf(
        "sweep: %s on %s: %d lessons, %d pages, %zu flags (%zu not known), %.0f s wall, "
        "%.0f s CPU%s\n",
        sweep.edition.c_str(), sweep.device.c_str(), sweep.lessonsSeen, sweep.pagesSeen,
        sweep.flags.size(), sweep.unknownFlags.size(), wall, cpu,
        sweep.edition == "student" ? (", " + std::to_string(sweep.pagesAnsweredForTheStudent) +
                                      " pages answered for the student")
                                         .c_str()
                                   : "");
    std::printf("sweep: the flagged pages' pictures are in %s\n", sweep.shots.c_str());
    for (const auto& k : sweep.known)
        if (!k.met && k.edition == sweep.edition && k.device == sweep.device)
            std::printf(
                "sweep: the known flag %s | %s | page %s | %s was not met: mended? Take "
                "it off the list.\n",
                k.book.c_str(), k.lesson.c_str(), k.page.c_str(), k.kind.c_str());
    if (!sweep.unknownFlags.empty()) {
        std::fprintf(stderr, "sweep: %zu pages flagged:\n", sweep.unknownFlags.size());
        for (const auto& line : sweep.unknownFlags) std::fprintf(stderr, "  %s\n", line.c_str());
        status = 1;
    }
    if (sweep.lessonsSeen == 0) status = 1;
    ui::Application::sharedApplication().simulateWillTerminate();
    app::shutDown();
    return status;
}
