#pragma once
// The login screens rotate device-specific background pictures; they list the ones the bundle has
// without decoding them, and decode each only when it is shown.

#include <string>

// Whether PLECommonTools::getDeviceImageByName_imageType(name, "jpg") would find a picture: the
// device's file name, or the same name without its type.
bool hasDeviceBackgroundPicture(const std::string& name);
