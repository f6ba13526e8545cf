#pragma once
// A tablet world for the word-card tests: a logged-in teacher with a class and a lesson chosen,
// course pictures and sounds stored under their ids, and the card models the tests start from.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "PageViewsTestSupport.h"
#include "base/FileManager.h"
#include "gfx/Image.h"
#include "media/AudioPlayer.h"
#include "media/PcmFile.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/state/TeacherGlobal.h"
#include "src/media/PLEAudioManager.h"
#include "src/templates/teacher/WordExplanationInfo.h"
#include "testing/UIDriver.h"
#include "ui/SegmentedControl.h"

namespace wordcardtest {

inline constexpr const char* kPictureId = "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa1";
inline constexpr const char* kOtherPictureId = "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa2";
inline constexpr const char* kWordSoundId = "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb1";
inline constexpr const char* kSentenceSoundId = "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb2";
inline constexpr const char* kSecondSentenceSoundId = "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb3";

class World : public pageviewstest::World {
  protected:
    void SetUp() override {
        pageviewstest::World::SetUp();
        ASSERT_TRUE(PathTools::createUserStorageInfoPath());
        auto& teacher = TeacherGlobal::sharedInstance();
        teacher.setCurrentClassId(7);
        teacher.setCurrentCategoryId(std::string("lesson-3"));
        storePicture(kPictureId, "pelinor1");
        storePicture(kOtherPictureId, "bubble");
        for (const char* id : {kWordSoundId, kSentenceSoundId, kSecondSentenceSoundId})
            storeSound(id);
    }

    static std::string resourcePath(const std::string& id) {
        auto path = PathTools::getResourcePath(id);
        EXPECT_TRUE(path) << id;
        if (path) base::FileManager::createDirectory(path->substr(0, path->rfind('/')));
        return path.value_or("");
    }
    // A bundle picture stored as the downloaded resource `id`.
    static void storePicture(const std::string& id, const char* bundleName) {
        auto image = gfx::Image::imageNamed(bundleName);
        ASSERT_TRUE(image) << bundleName;
        ASSERT_TRUE(image->writePng(resourcePath(id)));
    }
    // Each sound is a tone of its own length, so the length tells which one is playing.
    static double soundSeconds(const std::string& id) {
        if (id == kWordSoundId) return 3;
        if (id == kSentenceSoundId) return 4;
        return 5;
    }
    static void storeSound(const std::string& id) {
        std::vector<std::int16_t> tone(std::size_t(22050 * soundSeconds(id)), 1000);
        ASSERT_TRUE(media::writePcmFile(resourcePath(id), tone, 22050));
    }
    // The course sound the card's audio helper is playing ("" for none).
    static std::string playing(const PLEAudioManager& audio) {
        const auto& player = audio.player();
        if (!player || !player->isPlaying()) return "";
        for (const char* id : {kWordSoundId, kSentenceSoundId, kSecondSentenceSoundId})
            if (std::abs(player->duration() - soundSeconds(id)) < 0.05) return id;
        return "another sound";
    }

    static std::shared_ptr<WordExplanationInfo> cardInfo(const char* word, const char* sentence) {
        auto info = std::make_shared<WordExplanationInfo>();
        info->setWord(base::Value(word));
        info->setPhonetic(base::Value("/ˈæp.əl/"));
        info->setExplanation(base::Value("苹果"));
        info->setSentence(base::Value(sentence));
        info->setSentenceExplanation(base::Value("我吃了一个苹果。"));
        info->imageId = kPictureId;
        info->soundId = kWordSoundId;
        info->sentenceSoundId = kSentenceSoundId;
        info->imageAutoFitType = 3;
        info->imageAutoFitSize = gfx::Size(300, 240);
        info->fontSize = 30;
        info->fontName = "Helvetica";
        info->htmlFontColor = "#FFFFFF";
        info->viewHeight = 600;
        info->textHeight = 200;
        return info;
    }
};

// Taps segment `index` of a group switch where it shows on screen.
inline bool tapSegment(const ui::testing::UIDriver& driver,
                       const std::shared_ptr<ui::SegmentedControl>& control, std::size_t index) {
    if (!control) return false;
    const gfx::Rect r = control->rectForSegmentAtIndex(index);
    return driver.tapAt(
        control->convertPoint_toView({r.x() + r.width() / 2, r.y() + r.height() / 2}, nullptr));
}

}  // namespace wordcardtest
