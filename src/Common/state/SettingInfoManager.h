#pragma once
// SettingInfoManager: the teacher's display settings for presenting pages in class (page-turn
// buttons, big fonts, folded compare pages, pronouncing words, where words sit, dropping word
// pages a class has seen often enough). Every value lives in the standard user defaults under
// "<login name>-<key name>", so teachers sharing a device keep their own settings and a user's
// settings outlive logout. Nothing is held in memory: readers ask each time they need a value.
//
// It lives beside the globals rather than with the settings screens because the page engine, the
// page templates and roll call, all below the settings screens, read it.
//
// With nobody logged in there is no key: reads give the defaults and writes are dropped, so one
// anonymous key is never shared by whoever logs in next.

#include <cstdint>
#include <string>
#include <string_view>

class SettingInfoManager {
  public:
    // Holds no state, so there is nothing to reset between tests.
    static SettingInfoManager& sharedInstance();

    // "<login name>-<key name>"; "" with nobody logged in.
    std::string getSettingKey(std::string_view keyName) const;

    bool showDirectionButton() const;  // NO when unset; nothing written
    void setShowDirectionButton(bool value);
    bool displayByBigFont();  // YES written on first read
    void setDisplayByBigFont(bool value);
    bool isFoldCompare();  // YES written on first read
    void setIsFoldCompare(bool value);
    bool autoPronounce();  // NO written on first read
    void setAutoPronounce(bool value);
    std::int64_t wordDisplayPosition() const;  // 0 (bottom) when unset, 1 top; nothing written
    void setWordDisplayPosition(std::int64_t value);
    // Always NO for the test user (nothing read or written); else YES written on first read.
    bool autoDeleteWords();
    void setAutoDeleteWords(bool value);
    // 3 written on first read; a stored value below 1 (or not a number) reads as 3.
    std::int64_t wordRepeatLimit();
    void setWordRepeatLimit(std::int64_t value);

  private:
    SettingInfoManager() = default;
    void storeBool(std::string_view keyName, bool value);
    void storeInteger(std::string_view keyName, std::int64_t value);
    bool boolWithWrittenDefault(std::string_view keyName, bool fallback);
};
