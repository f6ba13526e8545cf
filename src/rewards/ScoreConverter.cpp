#include "src/rewards/ScoreConverter.h"

#include "base/UserDefaults.h"

bool ScoreConverter::checkGiftInfo(const base::Value& profileAnswer) {
    const base::Value gifts = profileAnswer.get("gift");
    if (!gifts.isArray() || gifts.indexOf(base::Value("lesson_convert_score")) == base::Value::npos)
        return false;
    base::UserDefaults::standard().removeObjectForKey(kEverConvertScore);
    return true;
}
