/*
 * Checks how net::ImageCache answers from memory, disk and network, with pictures served on the
 * loopback interface. Each load gets a completion from recorder(), which writes into an Answer;
 * the test then turns the main run loop until calls shows that it ran, or reads the Answer at once
 * where a cached picture is expected. The server's request count tells a download from a cached
 * answer. The first three tests use the shared cache object, the last one its own with a small
 * memory limit.
 */
#include "net/ImageCache.h"

#include <gtest/gtest.h>

#include "LoopbackServer.h"
#include "base/Crypto.h"
#include "base/FileManager.h"
#include "base/RunLoop.h"
#include "base/Sandbox.h"
#include "testing/TestWorld.h"

namespace {

using nettest::LoopbackServer;
using Bytes = net::ImageCache::Bytes;

// Only the signature at the start makes this a picture for the cache; the 2000 bytes after it are
// filler. The total of 2008 matters for the memory limit test.
const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + nettest::patternBytes(2000);

struct Answer {
    net::ImageCache::ImageData data;
    std::string error;
    bool fromCache = false;
    // Tells "not called yet" from "called without data", and shows a completion that runs more
    // than once.
    int calls = 0;
};

// The completion writes through a reference, so the Answer must outlive the load.
net::ImageCache::Completion recorder(Answer& a) {
    return [&a](net::ImageCache::ImageData data, const std::string& error, bool fromCache) {
        a.data = std::move(data);
        a.error = error;
        a.fromCache = fromCache;
        ++a.calls;
    };
}

class ImageCacheTest : public TestWorld {
  protected:
    void SetUp() override {
        TestWorld::SetUp();
        server_.http().Get("/avatar.png", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(kPng, "image/png");
        });
        // Answers 200 with a web page under a picture's name, so the status alone cannot reveal
        // the error.
        server_.http().Get("/page.png", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html>login</html>", "text/html");
        });
        server_.http().Get("/missing.png", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
        });
    }
    LoopbackServer server_;
};

TEST_F(ImageCacheTest, DownloadsOnceThenAnswersFromMemoryAndDisk) {
    auto& cache = net::ImageCache::sharedImageCache();
    const std::string url = server_.url("/avatar.png");
    Answer first, second;
    cache.loadImage(url, {}, recorder(first));
    // Started before the run loop turns, while the first load is still open, so both share one
    // download and the server counts a single request.
    cache.loadImage(url, {}, recorder(second));
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return first.calls && second.calls; }));
    EXPECT_EQ(server_.count("/avatar.png"), 1);
    ASSERT_TRUE(first.data);
    EXPECT_TRUE(*first.data == Bytes(kPng.begin(), kPng.end()));
    EXPECT_EQ(first.data, second.data);
    EXPECT_FALSE(first.fromCache);
    EXPECT_EQ(cache.cachePathForKey(url), base::joinPath({base::Sandbox::cachesPath(), "ImageCache",
                                                          base::crypto::md5Hex(url)}));
    EXPECT_TRUE(base::FileManager::exists(cache.cachePathForKey(url)));

    // Cached pictures answer before loadImage returns, from memory and then from disk.
    for (bool dropMemory : {false, true}) {
        if (dropMemory) cache.clearMemory();
        Answer again;
        cache.loadImage(url, {}, recorder(again));
        EXPECT_EQ(again.calls, 1);
        EXPECT_TRUE(again.fromCache);
        ASSERT_TRUE(again.data);
        EXPECT_EQ(again.data->size(), kPng.size());
    }
    EXPECT_EQ(server_.count("/avatar.png"), 1);

    Answer refreshed;
    // With refreshCached the server is asked again although the picture is stored, which raises
    // the count to 2.
    net::ImageCache::Options refresh;
    refresh.refreshCached = true;
    cache.loadImage(url, refresh, recorder(refreshed));
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return refreshed.calls > 0; }));
    EXPECT_EQ(server_.count("/avatar.png"), 2);
}

TEST_F(ImageCacheTest, CancelledCallersHearNothing) {
    auto& cache = net::ImageCache::sharedImageCache();
    Answer kept, dropped, alone;
    auto keptOp = cache.loadImage(server_.url("/avatar.png"), {}, recorder(kept));
    auto droppedOp = cache.loadImage(server_.url("/avatar.png"), {}, recorder(dropped));
    // Two callers share this download; cancelling one must not stop it for the other.
    droppedOp->cancel();
    // The query makes this a different key, so nobody else waits for it and its cancel leaves
    // nothing to store.
    auto aloneOp = cache.loadImage(server_.url("/avatar.png?size=2"), {}, recorder(alone));
    aloneOp->cancel();
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return kept.calls > 0; }));
    // Turns the loop for another 0.3 s, so that a completion that should stay silent has time to
    // show itself.
    base::RunLoop::main().runUntil([] { return false; }, 0.3);
    EXPECT_TRUE(kept.data);
    EXPECT_EQ(dropped.calls, 0);
    EXPECT_EQ(alone.calls, 0);
    EXPECT_FALSE(cache.imageDataForKey(server_.url("/avatar.png?size=2")));
}

TEST_F(ImageCacheTest, AnswersThatAreNoPicturesAreErrorsAndNotKept) {
    auto& cache = net::ImageCache::sharedImageCache();
    const std::string refused =
        "http://127.0.0.1:" + std::to_string(nettest::closedPort()) + "/a.png";
    // Three kinds of failure: a 200 that is no picture, a 404 and a refused connection. Each must
    // still call the completion, with an error text and no data.
    for (const std::string& url :
         {server_.url("/page.png"), server_.url("/missing.png"), refused}) {
        Answer a;
        cache.loadImage(url, {}, recorder(a));
        ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return a.calls > 0; })) << url;
        EXPECT_FALSE(a.data) << url;
        EXPECT_FALSE(a.error.empty()) << url;
        EXPECT_FALSE(cache.imageDataForKey(url)) << url;
        EXPECT_FALSE(base::FileManager::exists(cache.cachePathForKey(url))) << url;
    }
}

TEST_F(ImageCacheTest, StoredDataAndTheMemoryLimit) {
    net::ImageCache cache("Avatars");
    // Room for one picture but not two: 2008 fits into 2500, while 4016 does not.
    cache.setMemoryLimit(2500);
    const Bytes picture(kPng.begin(), kPng.end());  // 2008 bytes
    cache.storeImageData("http://h/1.png", picture);
    cache.storeImageData("http://h/2.png", picture, /*toDisk=*/false);
    // Only one fits in memory: the older one is pushed out but stays on disk.
    EXPECT_FALSE(cache.imageDataFromMemory("http://h/1.png"));
    EXPECT_TRUE(cache.imageDataFromMemory("http://h/2.png"));
    EXPECT_LE(cache.memoryCost(), 2500u);
    // Reading the first picture from disk puts it back into memory and pushes out the second,
    // which was never written to disk and is now gone.
    ASSERT_TRUE(cache.imageDataForKey("http://h/1.png"));
    EXPECT_TRUE(cache.imageDataFromMemory("http://h/1.png"));  // read back into memory
    EXPECT_FALSE(cache.imageDataForKey("http://h/2.png"));     // memory only, now evicted

    cache.removeImageForKey("http://h/1.png");
    EXPECT_FALSE(cache.imageDataForKey("http://h/1.png"));

    struct Case {
        std::string bytes;
        bool image;
    };
    // Only the leading bytes decide. The RIFF sample needs its explicit length of 16, since its
    // zero bytes would otherwise end the string early. Three bytes of the PNG signature are not
    // enough.
    const Case cases[] = {
        {kPng, true},         {"\xFF\xD8\xFF\xE0 jfif", true},
        {"GIF89a....", true}, {std::string("RIFF\0\0\0\0WEBPVP8 ", 16), true},
        {"<html>", false},    {"", false},
        {"\x89PN", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(net::ImageCache::looksLikeImage(Bytes(c.bytes.begin(), c.bytes.end())), c.image)
            << c.bytes;
}

}  // namespace
