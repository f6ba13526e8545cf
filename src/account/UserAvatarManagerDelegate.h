#pragma once
// UserAvatarManagerDelegate: what a screen that hands a picture to UserAvatarManager hears when the
// upload ends. Its own header so that screens can implement it without the manager's includes.

#include "base/Value.h"

class UserAvatarManagerDelegate {
  public:
    virtual ~UserAvatarManagerDelegate() = default;
    // Kind 1: {"destinationPath"}; kind 2: {"destinationPath", "school"}; kind 3: {"preview",
    // "imageData"}.
    virtual void imageDidUploadToAliYun(const base::Value& info) = 0;
    virtual void imageDidUploadToAliYunFailed() {}
};
