#pragma once
// services::SpeechRecognizerSetup: the set-up of the cloud speech-recognition client: its log
// level, console logging, log folder and the creation parameters ("appid=...,timeout=...").
// The recogniser itself belongs to the media layer; this keeps what the set-up asked for.

#include <string>

namespace services {

class SpeechRecognizerSetup {
  public:
    static SpeechRecognizerSetup& sharedInstance();
    static void resetForTesting();

    void setLogLevel(int level);
    int logLevel() const { return logLevel_; }
    void setShowLog(bool on);
    void setLogFilePath(const std::string& path);
    const std::string& logFilePath() const { return logFilePath_; }
    void createUtility(const std::string& parameters);
    bool isCreated() const { return created_; }

  private:
    int logLevel_ = 0;
    std::string logFilePath_;
    bool created_ = false;
};

}  // namespace services
