#pragma once
// The login screens rotate device-specific background pictures; they list the ones the bundle has
// without decoding them, and decode each only when it is shown.

#include <string>

// Whether PLECommonTools::getDeviceImageByName_imageType(name, "jpg") would find a picture: the
// device's file name, or the same name without its type.
bool hasDeviceBackgroundPicture(const std::string& name);

// Starts decoding, on a worker, the picture PLECommonTools::getDeviceImageByName_imageType(name,
// type) will take, so that a screen about to show it finds it decoded.
void prefetchDevicePicture(const std::string& name, const std::string& type);
