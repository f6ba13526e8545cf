// Pictures loaded by address into image views: decoded on a worker, shown only while the view
// still wants that address.

#include <gtest/gtest.h>

#include <filesystem>

#include "CommonTestWorld.h"
#include "base/FileManager.h"
#include "base/RunLoop.h"
#include "gfx/Bitmap.h"
#include "gfx/Image.h"
#include "net/ImageCache.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/Common/state/PathTools.h"
#include "src/Common/widgets/PLECommonTools_Widgets.h"
#include "src/Common/widgets/UIImageView_WebCache.h"
#include "testing/TestWorld.h"
#include "ui/ImageView.h"

namespace {

std::vector<uint8_t> pngOfWidth(int width) {
    gfx::Bitmap pixels(width, 4);
    pixels.fill(gfx::Color(0, 0, 1, 1));
    return gfx::Image::fromBitmap(std::move(pixels))->pngData();
}

class WebImageTest : public TestWorld {
  protected:
    void SetUp() override {
        TestWorld::SetUp();
        // Both pictures are in the memory cache, so both loads answer at once and only the
        // decoding on the worker is left: the order in which decodes end is up to the worker.
        auto& cache = net::ImageCache::sharedImageCache();
        cache.storeImageData("http://pictures.test/a.png", pngOfWidth(10), false);
        cache.storeImageData("http://pictures.test/b.png", pngOfWidth(20), false);
        view = ui::View::make<ui::ImageView>(gfx::Rect{0, 0, 40, 40});
    }
    int shownWidth() const { return view->image() ? view->image()->pixelWidth() : 0; }
    void settle() {
        base::RunLoop::main().runUntil([&] { return shownWidth() == 20; }, 2.0);
        base::RunLoop::main().runUntilIdle();
    }
    std::shared_ptr<ui::ImageView> view;
};

// A load replaced by another, or cancelled before it, must never show up afterwards, whichever
// decode the worker ends first.
TEST_F(WebImageTest, OnlyTheLastAddressIsShown) {
    for (const bool cancelFirst : {false, true}) {
        for (int round = 0; round < 20; ++round) {
            view->setImage(nullptr);
            UIImageView_WebCache::setImageWithURL_placeholderImage(
                view, "http://pictures.test/a.png", nullptr);
            if (cancelFirst) UIImageView_WebCache::cancelCurrentImageLoad(view.get());
            UIImageView_WebCache::setImageWithURL_placeholderImage(
                view, "http://pictures.test/b.png", nullptr);
            settle();
            ASSERT_EQ(shownWidth(), 20) << "round " << round << (cancelFirst ? ", cancelled" : "");
        }
    }
}

// The own avatar: after a social login the saved picture is set first, but while the saved
// address loads the view shows the default figure, as every avatar does; then the loaded picture.
TEST_F(WebImageTest, OwnAvatarWaitsOnTheDefaultFigureThenShowsTheLoadedPicture) {
    commontest::resetWorld(1);
    ASSERT_TRUE(PathTools::createUserStorageInfoPath());
    const auto folder = PathTools::getUserStorageInfoPath();
    ASSERT_TRUE(folder);
    ASSERT_TRUE(base::FileManager::writeFileAtomically(*folder + "/MyFigureImage", pngOfWidth(30)));
    const std::string figures = PathTools::getUpdatableResourcePath() + "/figure";
    std::filesystem::create_directories(figures);
    ASSERT_TRUE(base::FileManager::writeFileAtomically(figures + "/default.png", pngOfWidth(7)));
    CommonInfoPersistenceManager::saveIsSnsLogin(true);
    // The loaded picture comes from the cache, decoded on a worker: never at once.
    net::ImageCache::sharedImageCache().storeImageData("http://pictures.test/me.png",
                                                       pngOfWidth(20), false);
    CommonInfoPersistenceManager::saveFigureUrl(std::string("http://pictures.test/me.png"));
    view = PLECommonTools::createAvatarViewWithWidth(40);
    ASSERT_TRUE(view->image());
    EXPECT_EQ(shownWidth(), 7) << "the default figure, not the saved social picture";
    settle();
    EXPECT_EQ(shownWidth(), 20);
}

}  // namespace
