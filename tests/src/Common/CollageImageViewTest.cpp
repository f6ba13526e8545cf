// The collage image view against the local service: a collage kept under a key shows at once
// without downloading, three addresses compose only when the third has arrived (and never when
// one fails), and a new request cancels the downloads of the one before. Writes a collage of four
// covers for review.

#include <gtest/gtest.h>

#include "CommonTestWorld.h"
#include "base/RunLoop.h"
#include "devserver/Server.h"
#include "gfx/Bitmap.h"
#include "gfx/Image.h"
#include "net/ImageCache.h"
#include "src/Common/widgets/PLEWebCacheCollageImageView.h"
#include "src/Common/widgets/UIView_Export.h"
#include "src/Common/widgets/UIView_WebCacheOperation.h"
#include "testing/ScreenshotPath.h"

namespace {

std::vector<uint8_t> solidPng(gfx::Color color, int size = 40) {
    gfx::Bitmap pixels(size, size);
    pixels.fill(color);
    return gfx::Image::fromBitmap(std::move(pixels))->pngData();
}

bool near(gfx::Color a, gfx::Color b) {
    return std::abs(a.r - b.r) < 0.02 && std::abs(a.g - b.g) < 0.02 && std::abs(a.b - b.b) < 0.02 &&
           std::abs(a.a - b.a) < 0.02;
}

class CollageImageViewTest : public commontest::TabletWindowWorld {
  protected:
    void SetUp() override {
        TabletWindowWorld::SetUp();
        ASSERT_TRUE(server.start(0));
        view = PLEWebCacheCollageImageView::create({100, 100, 60, 80});
        window->addSubview(view);
        // Pictures already in memory answer at once; only their decoding is left.
        cache().storeImageData(kRed, solidPng({1, 0, 0, 1}), false);
        cache().storeImageData(kBlue, solidPng({0, 0, 1, 1}), false);
        cache().storeImageData(kGreen, solidPng({0, 1, 0, 1}), false);
    }
    void TearDown() override {
        view.reset();
        server.stop();
        TabletWindowWorld::TearDown();
    }
    static net::ImageCache& cache() { return net::ImageCache::sharedImageCache(); }
    std::string cover(const std::string& name) const {
        return "http://" + server.assetHost() + "/res/cover/" + name;
    }
    UIView_WebCacheOperation::Operations operations() const {
        return UIView_WebCacheOperation::imageLoadOperationsForKey(
            view.get(), PLEWebCacheCollageImageView::kCoverImagesOperationKey);
    }
    bool waitForImage() {
        return base::RunLoop::main().runUntil([&] { return view->image() != nullptr; });
    }
    // Lets every answer on its way arrive (or not).
    void settle() {
        base::RunLoop::main().runUntil([] { return false; }, 0.8);
    }

    static constexpr const char* kRed = "http://pictures.test/red.png";
    static constexpr const char* kBlue = "http://pictures.test/blue.png";
    static constexpr const char* kGreen = "http://pictures.test/green.png";
    devserver::Server server;
    std::shared_ptr<PLEWebCacheCollageImageView> view;
};

TEST_F(CollageImageViewTest, ACollageKeptOnDiskShowsAtOnceWithoutDownloading) {
    cache().storeImageData("shelf-7", solidPng({1, 1, 0, 1}, 120), true);
    cache().storeImageData("memory-only", solidPng({1, 1, 0, 1}, 120), false);
    cache().clearMemory();
    cache().storeImageData("memory-only", solidPng({1, 1, 0, 1}, 120), false);

    // Kept on disk: shown before the call returns, whatever the addresses are now.
    view->ple_setCollageImagesWithURLs_size_storeKey({cover("custom_1.jpg"), cover("custom_2.jpg")},
                                                     {60, 80}, "shelf-7");
    ASSERT_TRUE(view->image());
    EXPECT_EQ(view->image()->size(), gfx::Size(60, 60)) << "120 pixels at the screen's scale";
    EXPECT_TRUE(operations().empty());
    EXPECT_EQ(view->pleImageStoreKey(), "shelf-7");
    settle();
    EXPECT_TRUE(server.requestsTo("/assets/res/cover/custom_1.jpg").empty());

    // Only in memory does not count: the downloads start.
    view->setImage(nullptr);
    view->ple_setCollageImagesWithURLs_size_storeKey({kRed}, {60, 80}, "memory-only");
    EXPECT_FALSE(view->image());
    EXPECT_EQ(operations().size(), 1u);
}

TEST_F(CollageImageViewTest, ThreeAddressesComposeWhenTheThirdHasArrived) {
    // Red and blue come at once; the cover comes over the network.
    view->ple_setCollageImagesWithURLs_size_storeKey({kRed, kBlue, cover("custom_1.jpg")}, {60, 80},
                                                     "shelf-3");
    EXPECT_EQ(operations().size(), 3u);
    EXPECT_FALSE(view->image());
    ASSERT_TRUE(waitForImage());
    EXPECT_EQ(view->pleDownloadedImageCount(), 3);
    ASSERT_EQ(view->pleDownloadedImageViewsInfo().size(), 3u);
    EXPECT_EQ(view->pleDownloadedImageViewsInfo().at(kRed)->size(), gfx::Size(20, 20))
        << "each picture shrunk to half its size";
    auto collage = view->image();
    EXPECT_EQ(collage->size(), gfx::Size(60, 80));
    EXPECT_TRUE(near(collage->colorAt({30, 20}), {1, 0, 0, 1})) << "first above";
    EXPECT_TRUE(near(collage->colorAt({15, 60}), {0, 0, 1, 1})) << "second below left";
    const gfx::Color third = collage->colorAt({45, 60});
    EXPECT_EQ(third.a, 1) << "third below right";
    EXPECT_FALSE(near(third, {0, 0, 1, 1}));
    // Kept under the key, on disk.
    EXPECT_TRUE(cache().imageDataFromDiskForKey("shelf-3"));

    // One address that fails: that request never composes, the view keeps its picture.
    view->ple_setCollageImagesWithURLs_size({kGreen, kBlue, cover("no_such_cover.jpg")}, {60, 80});
    EXPECT_EQ(view->pleImageStoreKey(), std::nullopt);
    settle();
    EXPECT_EQ(server.requestsTo("/assets/res/cover/no_such_cover.jpg").size(), 1u);
    EXPECT_EQ(view->pleDownloadedImageCount(), 2);
    EXPECT_EQ(view->image(), collage);
}

TEST_F(CollageImageViewTest, ANewRequestCancelsTheDownloadsOfTheOneBefore) {
    view->ple_setCollageImagesWithURLs_size({cover("custom_2.jpg"), cover("custom_3.jpg")},
                                            {60, 80});
    const auto first = operations();
    ASSERT_EQ(first.size(), 2u);
    for (const auto& operation : first) EXPECT_FALSE(operation->isCancelled());

    view->ple_setCollageImagesWithURLs_size({kGreen}, {60, 80});
    for (const auto& operation : first) EXPECT_TRUE(operation->isCancelled());
    EXPECT_EQ(view->pleDownloadedImageCount(), 0);
    EXPECT_EQ(view->pleDownloadedImageViews(), std::vector<std::string>{kGreen});
    ASSERT_TRUE(waitForImage());
    settle();
    EXPECT_EQ(view->pleDownloadedImageCount(), 1);
    EXPECT_TRUE(near(view->image()->colorAt({30, 10}), {0, 1, 0, 1}));
    EXPECT_TRUE(near(view->image()->colorAt({30, 70}), {0, 1, 0, 1})) << "one picture fills";

    // A view that is gone takes its downloads with it.
    view->ple_setCollageImagesWithURLs_size({cover("custom_4.jpg")}, {60, 80});
    auto pending = operations();
    ASSERT_EQ(pending.size(), 1u);
    view->removeFromSuperview();
    view.reset();
    EXPECT_TRUE(pending.front()->isCancelled());
}

TEST_F(CollageImageViewTest, FourCoversForReview) {
    view->setFrame({20, 20, 200, 260});
    view->ple_setCollageImagesWithURLs_size(
        {cover("custom_1.jpg"), cover("custom_2.jpg"), cover("custom_3.jpg"), cover("custom_4.jpg"),
         cover("custom_5.jpg")},
        {200, 260});
    ASSERT_TRUE(waitForImage());
    EXPECT_EQ(view->image()->size(), gfx::Size(200, 260));
    EXPECT_TRUE(UIView_Export::writeToFileAtPath_scale(
        *view, ui::testing::screenshotPath("collage_four_covers.png"), 2));
}

}  // namespace
