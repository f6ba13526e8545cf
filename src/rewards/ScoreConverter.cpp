/*
 * Runs a two-step exchange over one communicator that is made with the first request.
 * checkConvertScore asks for the account information, and an answer with the offer leads straight
 * on to convertScore, whose answer takeConversion stores. Both answers arrive in
 * handleRequestCompletion, which tells them apart by the tag set before the request. Two small
 * adapters carry the same functions to the GiftChecker and ScoreConversion hooks, installed by the
 * two register functions.
 */
#include "src/rewards/ScoreConverter.h"

#include "base/UserDefaults.h"
#include "net/HttpRequest.h"
#include "src/Common/state/StudentGlobal.h"
#include "src/account/CurrentStudent.h"
#include "src/account/GiftChecker.h"
#include "src/account/StudentUser.h"
#include "src/net/StudentServerCommunicator.h"
#include "src/storage/Achievement.h"
#include "src/storage/ScoreConversion.h"
#include "src/storage/StudentCourseInfoPersistenceManager.h"

std::shared_ptr<ScoreConverter> ScoreConverter::create() {
    // make_shared cannot reach the private constructor. The shared_ptr is needed all the same, as
    // weak_from_this() in initServerCommunicator works only on an object that one owns.
    return std::shared_ptr<ScoreConverter>(new ScoreConverter());
}

ScoreConverter::~ScoreConverter() {
    if (serverCommunicator_) serverCommunicator_->clearEnvironment();
}

bool ScoreConverter::isEverConvertScore() {
    return base::UserDefaults::standard().boolForKey(kEverConvertScore);
}

void ScoreConverter::setIsEverConvertScore(bool converted) {
    base::UserDefaults::standard().setBool_forKey(converted, kEverConvertScore);
}

bool ScoreConverter::checkGiftInfo(const base::Value& profileAnswer) {
    const base::Value gifts = profileAnswer.get("gift");
    if (!gifts.isArray() || gifts.indexOf(base::Value(kConvertScoreGift)) == base::Value::npos)
        return false;
    base::UserDefaults::standard().removeObjectForKey(kEverConvertScore);
    return true;
}

namespace {
// Only checks the offer and clears the flag; unlike handleRequestCompletion, it starts no
// conversion.
class GiftNotice final : public GiftChecker {
  public:
    bool checkGiftInfo(const base::Value& profileAnswer) override {
        return ScoreConverter::checkGiftInfo(profileAnswer);
    }
};

// The synchronisation's conversion keeps a converter of its own, released with it.
class SynchronizerConversion final : public ScoreConversion {
  public:
    bool isEverConvertScore() override { return ScoreConverter::isEverConvertScore(); }
    void convertScore() override { converter_->convertScore(); }
    void checkConvertScore() override { converter_->checkConvertScore(); }

  private:
    std::shared_ptr<ScoreConverter> converter_ = ScoreConverter::create();
};
}  // namespace

void ScoreConverter::registerGiftChecker() {
    GiftChecker::install(std::make_shared<GiftNotice>());
}

void ScoreConverter::registerConversion() {
    ScoreConversion::install(std::make_shared<SynchronizerConversion>());
}

void ScoreConverter::initServerCommunicator() {
    if (serverCommunicator_) return;
    // Made here and not in the constructor, where weak_from_this() would still be empty.
    serverCommunicator_ = std::make_shared<StudentServerCommunicator>();
    // No waiting overlay: the conversion runs in the background after a synchronisation.
    serverCommunicator_->prepare_loadingInView(weak_from_this(), nullptr);
}

void ScoreConverter::checkConvertScore() {
    initServerCommunicator();
    // The tag must be set before the request goes out: handleRequestCompletion reads it back from
    // the communicator, not from the request.
    serverCommunicator_->setTag(kAccountInfoTag);
    serverCommunicator_->getAccountInfo();
}

void ScoreConverter::convertScore() {
    initServerCommunicator();
    serverCommunicator_->setTag(kConvertTag);
    serverCommunicator_->convertScore();
}

void ScoreConverter::handleRequestCompletion(net::HttpRequest& request) {
    const base::Value reply = ServerCommunicator::parseObjectFromRequest(request);
    // Without a communicator the value is -1, which matches neither tag, so the answer is dropped.
    switch (serverCommunicator_ ? serverCommunicator_->tag() : -1) {
        case kAccountInfoTag:
            // convertScore changes the tag to kConvertTag on the same communicator, so the next
            // answer takes the other branch.
            if (checkGiftInfo(reply)) convertScore();
            break;
        case kConvertTag:
            takeConversion(reply);
            break;
        default:
            break;
    }
}

void ScoreConverter::takeConversion(const base::Value& reply) {
    if (!reply.isDictionary()) return;
    setIsEverConvertScore(true);
    // The record is saved at once: a level kept only in memory would be lost if the app ended
    // before the record's next change.
    const auto& user = CurrentStudent::currentUser();
    // Without a current student or an achievement record only the level is skipped; the flag and
    // the total score are still written.
    if (user && user->achievement()) {
        const base::Value level = reply.get("level");
        user->achievement()->setLevelDescription(
            level.isNilOrNull() ? std::nullopt : std::optional<std::string>(level.stringValue()));
        StudentCourseInfoPersistenceManager::saveAchievement(user->achievement());
    }
    StudentCourseInfoPersistenceManager::setLastTotalScore(reply.get("score").integerValue());
}

void ScoreConverter::handleRequestFail(net::HttpRequest&) {}
