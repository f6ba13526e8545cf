// PLECommonTools' operations on voice files, help pictures and avatars.

#include "base/FileManager.h"
#include "base/UserDefaults.h"
#include "gfx/Image.h"
#include "gfx/Layer.h"
#include "media/AudioFormat.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/Common/state/FirstTimeGuideManager.h"
#include "src/Common/state/PLECommonTools_User.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/Common/tools/PositionTools.h"
#include "src/Common/widgets/HelperImageView.h"
#include "src/Common/widgets/PLECommonTools_Widgets.h"
#include "src/Common/widgets/PLEUICreator.h"
#include "src/Common/widgets/UIImageView_WebCache.h"
#include "ui/ImageView.h"

namespace {

// A file name inside the documents folder: relative, without ".." segments.
bool isSafeRelativeName(std::string_view name) {
    // An empty name would point at the folder itself, and a NUL would cut the path short once it
    // is passed on as a C string.
    if (name.empty() || name.front() == '/' || name.find('\0') != std::string_view::npos)
        return false;
    size_t start = 0;
    // The bound includes the size so that a name ending in a slash gets its empty last part
    // checked: for "a/" start becomes 2, where substr is still valid.
    while (start <= name.size()) {
        const size_t slash = name.find('/', start);
        const std::string_view part = name.substr(
            start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        // Whole segments are compared: "a/../b" is refused, while "a..b" passes.
        if (part == "..") return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

std::shared_ptr<const gfx::Image> defaultAvatar() {
    const auto path =
        PathTools::getUpdatableResourcePathBySubpath(std::string("figure/default.png"));
    // Null covers both an unresolved path and a missing file; callers pass it on as the
    // placeholder.
    if (!path || !base::FileManager::exists(*path)) return nullptr;
    return gfx::Image::fromFile(*path, 1);
}

}  // namespace

std::int64_t PLECommonTools::getVoiceDurationWithFileName(std::string_view fileName) {
    // A refused name gives the same 1 as an unreadable file, so callers cannot tell failure from a
    // one-second voice.
    if (!isSafeRelativeName(fileName)) return 1;
    const std::string path = PathTools::getDocumentDirectoryPath() + "/" + std::string(fileName);
    // Decoded by content, so the chat's AMR voices are read as well as WAV and CAF recordings.
    const auto pcm = media::decodeAudioFile(path);
    if (!pcm) return 1;
    // The cast drops the fraction: 2.9 seconds gives 2, and 0.4 gives 0, which the next line
    // raises to 1.
    const auto seconds = static_cast<std::int64_t>(pcm->duration());
    return seconds > 0 ? seconds : 1;
}

std::shared_ptr<ui::View> PLECommonTools::showHelpImage_key(std::string_view imageName,
                                                            std::string_view key) {
    if (!FirstTimeGuideManager::isFirstTimeByKey(key)) return nullptr;
    // Despite its name this call records the visit. It runs before the picture is made, so the key
    // is used up even if no picture results.
    FirstTimeGuideManager::hasEnterd(key);
    return PLEUICreator::createImageViewFromImagename_use2X(imageName, true);
}

void PLECommonTools::showHelpImage_container_key(std::string_view resourceName,
                                                 const std::shared_ptr<ui::View>& container,
                                                 std::string_view key) {
    auto& defaults = base::UserDefaults::standard();
    // The key is made distinct per user, so a second account on the same device sees the help
    // again.
    const std::string userKey = getUserDistinguishKey(key);
    // Only the presence of a value counts, not whether it is true.
    if (!defaults.objectForKey(userKey).isNil()) return;
    // The mark is written and synchronized before the help view is built, so a later call with the
    // same user and key stops at the test above.
    defaults.setBool_forKey(true, userKey);
    defaults.synchronize();
    auto helper = HelperImageView::createWithImage_refWidth_needContinueButton(
        getImageFromBundle(resourceName), 2048, true);
    PositionTools::placeView_atTheCenterOfTheView(helper, container);
}

void PLECommonTools::setImageView_image(const std::shared_ptr<ui::ImageView>& imageView,
                                        const std::optional<std::string>& url) {
    if (!imageView) return;
    // A missing address still goes to the loader, as an empty string, together with the default
    // figure.
    UIImageView_WebCache::setImageWithURL_placeholderImage(
        imageView, url ? getMagicAvatarUrlStringByUrlString(*url) : std::string(), defaultAvatar());
}

std::shared_ptr<ui::ImageView> PLECommonTools::createAvatarViewWithWidth(double width) {
    auto view = ui::ImageView::create(gfx::Rect(0, 0, width, width));
    view->setClipsToBounds(true);
    // Half the side as radius turns the square into a circle; a width of 80 gives 40. Clipping is
    // needed for the picture to follow it.
    view->layer()->setCornerRadius(width / 2);
    if (CommonInfoPersistenceManager::getIsSnsLogin()) {
        // Both the user's folder and the saved file may be absent. The view then simply starts
        // without this picture.
        if (const auto folder = PathTools::getUserStorageInfoPath()) {
            const std::string saved = *folder + "/MyFigureImage";
            if (base::FileManager::exists(saved))
                view->setImage(PLEUICreator::getScaledImage_withFixHeight(
                    gfx::Image::fromFile(saved, 1), static_cast<float>(view->frame().height())));
        }
    }
    // The saved address then loads over it with the default figure as placeholder, as every
    // other avatar does.
    const auto url = CommonInfoPersistenceManager::getFigureUrl();
    UIImageView_WebCache::setImageWithURL_placeholderImage(
        view, url ? getMagicAvatarUrlStringByUrlString(*url) : std::string(), defaultAvatar());
    return view;
}

void PLECommonTools::showSavedAvatarInImageView(const std::shared_ptr<ui::ImageView>& imageView) {
    gfx::ImagePtr placeholder;
    // Two sources are tried in order: the updatable resource, then the app's own picture if the
    // path or the image is null.
    if (auto path = PathTools::getUpdatableResourcePathBySubpath("figure/default.png"))
        placeholder = gfx::Image::fromFile(*path);
    if (!placeholder) placeholder = gfx::Image::imageNamed("default_avatar");
    // Set directly because the loader below runs only for a non-empty address. Without this line a
    // user with no saved address would get no default picture. The view must not be null here.
    imageView->setImage(placeholder);
    if (auto url = CommonInfoPersistenceManager::getFigureUrl(); url && !url->empty()) {
        UIImageView_WebCache::setImageWithURL_placeholderImage(
            imageView, getMagicAvatarUrlStringByUrlString(*url), placeholder);
    }
}
