/*
 * Both functions turn a picture name into the device's file name and fall back to that name
 * without its type.
 */
#include "src/account/BackgroundPictureLookup.h"

#include "gfx/ImageLookup.h"
#include "src/Common/tools/PLECommonTools.h"

bool hasDeviceBackgroundPicture(const std::string& name) {
    const std::string file =
        PLECommonTools::getImageNameByImageTypeAndDeviceBasedOnPad_imageType(name, "jpg");
    if (gfx::hasImageNamed(file)) return true;
    const auto dot = file.rfind('.');
    return dot != std::string::npos && gfx::hasImageNamed(file.substr(0, dot));
}

void prefetchDevicePicture(const std::string& name, const std::string& type) {
    const std::string file =
        PLECommonTools::getImageNameByImageTypeAndDeviceBasedOnPad_imageType(name, type);
    const auto dot = file.rfind('.');
    // A name without a dot has no shorter form to try, so it is passed on even when no picture was
    // found.
    if (gfx::hasImageNamed(file) || dot == std::string::npos)
        gfx::prefetchImageNamed(file);
    else
        gfx::prefetchImageNamed(file.substr(0, dot));
}
