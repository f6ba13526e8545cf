#pragma once
// ScoreConverter: gives students who learned words before scores existed a score and a level for
// that earlier learning, once, when the service offers it. The offer is the entry
// "lesson_convert_score" in the "gift" list of the account information. The converter asks the
// event server to convert the student's learned-word total and keeps the result: the level name in
// the current student's achievement record, the score as the last known total score. A device-wide
// flag (user default "kEverConvertScore", absent reads as no) remembers that it was done.
//
// Each caller keeps a converter of its own; one request at a time per converter (a new one
// replaces the running one). A failed request changes nothing, so the conversion is tried again
// after the next word synchronisation. Releasing a converter cancels its running request.
// Main thread.

#include <cstdint>
#include <memory>

#include "base/Value.h"
#include "src/net/ServerCommunicatorDelegate.h"

class StudentServerCommunicator;

class ScoreConverter : public ServerCommunicatorDelegate,
                       public std::enable_shared_from_this<ScoreConverter> {
  public:
    static constexpr const char* kEverConvertScore = "kEverConvertScore";
    static constexpr const char* kConvertScoreGift = "lesson_convert_score";
    enum RequestTag : std::int64_t { kAccountInfoTag = 0, kConvertTag = 1 };

    static std::shared_ptr<ScoreConverter> create();
    ~ScoreConverter() override;
    ScoreConverter(const ScoreConverter&) = delete;
    ScoreConverter& operator=(const ScoreConverter&) = delete;

    // Whether the conversion was done on this device.
    static bool isEverConvertScore();
    static void setIsEverConvertScore(bool converted);
    // True when the answer's "gift" is a list containing "lesson_convert_score"; the flag is then
    // cleared (the key removed), so a conversion offered again runs again. Any other shape answers
    // false and leaves the flag alone.
    static bool checkGiftInfo(const base::Value& profileAnswer);
    // Installs the account information's GiftChecker: checkGiftInfo (at launch).
    static void registerGiftChecker();
    // Installs the student synchronisation's ScoreConversion, with a converter of its own (at
    // launch).
    static void registerConversion();

    // Asks for the account information (with the learned-word total); an offer in the answer
    // starts the conversion.
    void checkConvertScore();
    // Asks the event server to convert the learned-word total.
    void convertScore();

    const std::shared_ptr<StudentServerCommunicator>& serverCommunicator() const {
        return serverCommunicator_;
    }

    // ServerCommunicatorDelegate
    void handleRequestCompletion(net::HttpRequest& request) override;
    void handleRequestFail(net::HttpRequest& request) override;
    bool respondsToRequestFail() const override { return true; }

  private:
    ScoreConverter() = default;
    void initServerCommunicator();
    // A conversion answer that is not a JSON object changes nothing (tried again later).
    static void takeConversion(const base::Value& reply);

    std::shared_ptr<StudentServerCommunicator> serverCommunicator_;
};
