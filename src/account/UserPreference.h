#pragma once
// UserPreference: the student's study preference (grade, textbook edition, difficulty, goal and
// the steps towards it), kept as a keyed archive "userPreference.preference" in the user's
// folder and written and read whole. The course-recommendation manager saves it after the
// preference screen; the student user reads it at start and behaviour events report it.

#include <memory>
#include <optional>
#include <string>

#include "base/KeyedArchive.h"

class UserPreference : public base::Archivable {
  public:
    static constexpr const char* kClassName = "UserPreference";
    static constexpr const char* kFileName = "userPreference.preference";
    static void registerForArchiving();

    // The school grade as text; one containing "初" is a middle-school grade.
    const std::optional<std::string>& grade() const { return grade_; }
    void setGrade(std::optional<std::string> v) { grade_ = std::move(v); }
    // The textbook edition.
    const std::optional<std::string>& publication() const { return publication_; }
    void setPublication(std::optional<std::string> v) { publication_ = std::move(v); }
    // The edition's value as the preference screen picked it; never archived, so a preference
    // read back from its file has none.
    const std::optional<std::string>& publicationValue() const { return publicationValue_; }
    void setPublicationValue(std::optional<std::string> v) { publicationValue_ = std::move(v); }
    const std::optional<std::string>& difficulty() const { return difficulty_; }
    void setDifficulty(std::optional<std::string> v) { difficulty_ = std::move(v); }
    // The goal's id as text; "0" means no goal.
    const std::optional<std::string>& target() const { return target_; }
    void setTarget(std::optional<std::string> v) { target_ = std::move(v); }
    const std::optional<std::string>& targetStep() const { return targetStep_; }
    void setTargetStep(std::optional<std::string> v) { targetStep_ = std::move(v); }
    const std::optional<std::string>& currentStep() const { return currentStep_; }
    void setCurrentStep(std::optional<std::string> v) { currentStep_ = std::move(v); }

    // The file in the current user's folder; nullopt while no user folder can be named.
    static std::optional<std::string> preferenceFilePath();
    // Archives the whole preference to its file; false when there is no user folder or the write
    // failed.
    bool savePreference() const;
    static bool savePreference(const std::shared_ptr<const UserPreference>& preference);
    static bool hasLocalPreferenceFile();
    // The preference of the file; nullptr when it is missing or damaged.
    static std::shared_ptr<UserPreference> getPreferenceFromLocal();

    std::string className() const override { return kClassName; }
    void encode(base::Coder& coder) const override;
    void decode(const base::Decoder& decoder) override;

  private:
    std::optional<std::string> grade_;
    std::optional<std::string> publication_;
    std::optional<std::string> publicationValue_;
    std::optional<std::string> difficulty_;
    std::optional<std::string> target_;
    std::optional<std::string> targetStep_;
    std::optional<std::string> currentStep_;
};
