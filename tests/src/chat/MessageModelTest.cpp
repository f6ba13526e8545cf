// The message model: who sent a message and whose avatar it shows (customer service before
// friends, the from-account in groups), pictures sent and received, the video thumbnail, the
// played flag of voice messages kept in the extension, file messages played from their own file,
// and the controls of a peer's text that are not drawn.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <optional>

#include "../EditionTestSupport.h"
#include "base/FileManager.h"
#include "base/RunLoop.h"
#include "base/Sandbox.h"
#include "base/UserDefaults.h"
#include "gfx/Image.h"
#include "services/ChatClient.h"
#include "services/LoopbackChatTransport.h"
#include "src/Common/state/CommonGlobal.h"
#include "src/Common/state/PathTools.h"
#include "src/chat/MessageModel.h"
#include "src/chat/PLEContactUser.h"
#include "src/chat/UserChatManager.h"
#include "testing/TestWorld.h"

namespace {

namespace ChatBodyType = services::ChatBodyType;

// A silent 16-bit mono WAV of `seconds` at 8 kHz.
std::string wavBytes(double seconds) {
    const std::uint32_t samples = static_cast<std::uint32_t>(seconds * 8000);
    const std::uint32_t dataBytes = samples * 2;
    std::string out;
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xff);
    };
    auto u16 = [&](std::uint16_t v) {
        out += static_cast<char>(v & 0xff);
        out += static_cast<char>(v >> 8);
    };
    out += "RIFF";
    u32(36 + dataBytes);
    out += "WAVEfmt ";
    u32(16), u16(1), u16(1), u32(8000), u32(16000), u16(2), u16(16);
    out += "data";
    u32(dataBytes);
    out.append(dataBytes, '\0');
    return out;
}

class MessageModelTest : public TestWorld {
  protected:
    void SetUp() override {
        TestWorld::SetUp();
        editiontest::useTeacherEdition();
        CommonGlobal::sharedInstance().setCurrentUsername(std::string("teacher"));
        transport_ = services::LoopbackChatTransport::create(true);
        chat().setTransport(transport_);
        chat().asyncLoginWithUsername_password_completion("u1001", "pw", nullptr);
        base::RunLoop::main().runUntilIdle();
        ASSERT_TRUE(chat().isLoggedIn());
        folder_ = base::Sandbox::root() + "/files";
        base::FileManager::createDirectory(folder_);
        MessageModelManager::forgetDecodedPictures();
    }
    static services::ChatClient& chat() { return services::ChatClient::sharedInstance(); }
    // A received message, stored by the client.
    services::ChatMessage receive(services::ChatMessageBody body, base::Value ext = {},
                                  const std::string& from = "u2001") {
        services::ChatMessage m;
        m.messageId = "m" + std::to_string(++count_);
        m.from = m.conversationChatter = from;
        m.to = "u1001";
        m.messageBodies = {std::move(body)};
        m.ext = std::move(ext);
        transport_->deliver("u1001", m);
        base::RunLoop::main().runUntilIdle();
        return *chat().message(m.messageId);
    }
    std::shared_ptr<services::LoopbackChatTransport> transport_;
    std::string folder_;
    int count_ = 0;
};

TEST_F(MessageModelTest, SenderAndAvatar) {
    UserChatManager::sharedInstance().saveFriendsListToLocal(base::Value::array(
        {base::Value::dictionary({{"easemob_username", "u2001"}, {"figure_url", "friend.png"}}),
         base::Value::dictionary({{"easemob_username", "kf1"}, {"figure_url", "friend-kf.png"}})}));
    const auto kf = PathTools::getSandBoxUpdatableResourcePathBySubpath("config/kf.json");
    ASSERT_TRUE(kf);
    ASSERT_TRUE(base::FileManager::writeFileAtomically(
        *kf, R"({"enable": true, "list": [{"easemob_username": "kf1", "figure_url": "kf.png"}]})"));

    EXPECT_EQ(MessageModelManager::getUrlImageByChatter("u2001"), "friend.png");
    EXPECT_EQ(MessageModelManager::getUrlImageByChatter("kf1"), "kf.png") << "service first";
    EXPECT_EQ(MessageModelManager::getUrlImageByChatter("stranger"), std::nullopt);
    EXPECT_EQ(MessageModelManager::getUrlImageByChatter(std::nullopt), std::nullopt);

    auto text = MessageModelManager::modelWithMessage(
        receive({ChatBodyType::Text, "hi [):]"}, {}, "u2001"));
    EXPECT_FALSE(text->isSender);
    EXPECT_EQ(text->content, "hi 😊");
    EXPECT_EQ(text->headImageURL, "friend.png");
    EXPECT_EQ(text->username, "u2001");

    // In a group the name is the group sender's, the avatar the from-account's.
    services::ChatMessage group = receive({ChatBodyType::Text, "x"}, {}, "kf1");
    group.messageType = services::ChatMessageType::GroupChat;
    group.groupSenderName = "u1001";
    auto model = MessageModelManager::modelWithMessage(group);
    EXPECT_TRUE(model->isSender);
    EXPECT_EQ(model->username, "u1001");

    group.groupSenderName = "u2001";
    model = MessageModelManager::modelWithMessage(group);
    EXPECT_FALSE(model->isSender);
    EXPECT_EQ(model->username, "u2001");
    EXPECT_EQ(model->headImageURL, "kf.png");

    // A stranger shows no avatar.
    EXPECT_EQ(MessageModelManager::modelWithMessage(receive({ChatBodyType::Text, "?"}, {}, "x"))
                  ->headImageURL,
              "");
}

TEST_F(MessageModelTest, PicturesAndVideo) {
    // A thumbnail file the client would have made (any PNG).
    const std::string thumb = folder_ + "/t.png";
    const char* source = std::getenv("PELINOR_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const auto png =
        base::FileManager::readFile(std::string(source) + "/assets/images/default_avatar.png");
    ASSERT_TRUE(png);
    ASSERT_TRUE(base::FileManager::writeFileAtomically(thumb, *png));

    services::ChatMessageBody picture(ChatBodyType::Image, "");
    picture.thumbnailLocalPath = thumb;
    picture.localPath = folder_ + "/p.jpg";
    picture.remotePath = "http://files/p.jpg";
    picture.width = 640, picture.height = 480;
    picture.thumbnailWidth = 160, picture.thumbnailHeight = 120;
    // Built by hand: the client would put a received attachment into its own folder.
    auto message = [](services::ChatMessageBody b, const std::string& from = "u2001") {
        services::ChatMessage m;
        m.messageId = "p-" + from;
        m.from = m.conversationChatter = from;
        m.messageBodies = {std::move(b)};
        return m;
    };
    // The pictures are decoded off the main thread: none while the model is made, then what
    // loadPicture hands the bubble.
    auto decoded = [](const std::shared_ptr<MessageModel>& model) {
        std::optional<gfx::ImagePtr> shown;
        MessageModelManager::loadPicture(model, {240, 240},
                                         [&](const gfx::ImagePtr& image) { shown = image; });
        EXPECT_TRUE(base::RunLoop::main().runUntil([&] { return shown.has_value(); }));
        return shown.value_or(nullptr);
    };
    auto received = MessageModelManager::modelWithMessage(message(picture));
    EXPECT_EQ(received->imageRemoteURL, "http://files/p.jpg");
    EXPECT_EQ(received->size, (gfx::Size{640, 480}));
    EXPECT_EQ(received->thumbnailSize, (gfx::Size{160, 120}));
    EXPECT_EQ(received->thumbnailImage, nullptr) << "not decoded where the model is made";
    EXPECT_NE(decoded(received), nullptr);
    EXPECT_NE(received->thumbnailImage, nullptr);
    EXPECT_EQ(received->image, nullptr);

    auto sent = MessageModelManager::modelWithMessage(message(picture, "u1001"));
    EXPECT_TRUE(sent->isSender);
    EXPECT_EQ(sent->imageRemoteURL, "");
    const gfx::ImagePtr own = decoded(sent);
    EXPECT_NE(own, nullptr);
    EXPECT_EQ(sent->image, own);
    EXPECT_EQ(sent->thumbnailImage, own);

    services::ChatMessageBody video(ChatBodyType::Video, "");
    video.thumbnailLocalPath = thumb;
    video.thumbnailRemotePath = "http://files/v.jpg";
    video.width = 320, video.height = 240;
    auto v = MessageModelManager::modelWithMessage(message(video));
    EXPECT_EQ(v->localPath, thumb);
    EXPECT_NE(decoded(v), nullptr);
    EXPECT_EQ(v->image, v->thumbnailImage);
    EXPECT_EQ(v->thumbnailSize, (gfx::Size{320, 240}));
    EXPECT_EQ(v->imageRemoteURL, "http://files/v.jpg");

    // A missing thumbnail file (and no picture on the device) leaves the pictures empty.
    picture.thumbnailLocalPath = folder_ + "/none.png";
    auto missing = MessageModelManager::modelWithMessage(message(picture));
    EXPECT_EQ(decoded(missing), nullptr);
    EXPECT_EQ(missing->thumbnailImage, nullptr);

    // A picture sent without a thumbnail (the question screen's marked page) shows the picture
    // itself to its sender; the receiver still loads it from its address.
    services::ChatMessageBody question(ChatBodyType::Image, "");
    question.localPath = thumb;
    question.remotePath = "http://files/q.jpg";
    question.width = 120, question.height = 120;
    auto asked = MessageModelManager::modelWithMessage(message(question, "u1001"));
    ASSERT_NE(decoded(asked), nullptr);
    ASSERT_NE(asked->image, nullptr);
    EXPECT_EQ(asked->image->pixelWidth(), 120);
    auto heard = MessageModelManager::modelWithMessage(message(question));
    EXPECT_EQ(heard->image, nullptr);
    EXPECT_EQ(heard->imageRemoteURL, "http://files/q.jpg");
}

// A peer chooses what it sends as a thumbnail: a picture far larger than its bubble is decoded at
// the bubble's size and kept for the chat opened again. (The decoder's tests show the pixel cap.)
TEST_F(MessageModelTest, APeersLargePictureCostsNoMoreThanItsBubble) {
    const std::string large = folder_ + "/large.png";
    const gfx::Bitmap pixels(2000, 1500, {}, 0xFF3366CC);
    ASSERT_TRUE(base::FileManager::writeFileAtomically(
        large, base::Bytes(gfx::Image::fromBitmap(pixels)->pngData())));

    auto modelOf = [&](const std::string& thumbnail) {
        services::ChatMessageBody picture(ChatBodyType::Image, "");
        picture.thumbnailLocalPath = thumbnail;
        picture.thumbnailWidth = 2000, picture.thumbnailHeight = 1500;
        services::ChatMessage m;
        m.messageId = "big";
        m.from = m.conversationChatter = "u2001";
        m.messageBodies = {picture};
        return MessageModelManager::modelWithMessage(m);
    };
    auto load = [](const std::shared_ptr<MessageModel>& model) {
        std::optional<gfx::ImagePtr> shown;
        MessageModelManager::loadPicture(model, {240, 180},
                                         [&](const gfx::ImagePtr& image) { shown = image; });
        EXPECT_TRUE(base::RunLoop::main().runUntil([&] { return shown.has_value(); }));
        return shown.value_or(nullptr);
    };

    const gfx::ImagePtr first = load(modelOf(large));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->pixelWidth(), 240);
    EXPECT_EQ(first->pixelHeight(), 180);
    EXPECT_EQ(first->bitmap().argb(120, 90), 0xFF3366CCu);
    // The chat opened again makes new models: the picture is not decoded again.
    EXPECT_EQ(load(modelOf(large)), first);
}

TEST_F(MessageModelTest, VoicePlayedFlagLivesInTheExtension) {
    services::ChatMessageBody voice(ChatBodyType::Voice, "");
    voice.duration = 4;
    voice.localPath = folder_ + "/v.amr";
    const services::ChatMessage bare = receive(voice);
    auto first = MessageModelManager::modelWithMessage(bare);
    EXPECT_EQ(first->time, 4);
    EXPECT_FALSE(first->isPlayed);
    EXPECT_EQ(chat().message(bare.messageId)->ext, base::Value::dictionary({{"isPlayed", false}}))
        << "saved at once";
    EXPECT_FALSE(MessageModelManager::modelWithMessage(*chat().message(bare.messageId))->isPlayed);

    const base::Value other = base::Value::dictionary({{"note", "x"}});
    const services::ChatMessage withExt = receive(voice, other);
    EXPECT_FALSE(MessageModelManager::modelWithMessage(withExt)->isPlayed);
    EXPECT_EQ(chat().message(withExt.messageId)->ext, other) << "left as it was";

    const services::ChatMessage played =
        receive(voice, base::Value::dictionary({{"isPlayed", true}}));
    EXPECT_TRUE(MessageModelManager::modelWithMessage(played)->isPlayed);
}

// A file message is a voice played from its own file: no copy beside it and no decoding where the
// model is made (a file may be tens of megabytes); its length is the one the chat client read from
// the content, off the main thread, when it fetched the file.
TEST_F(MessageModelTest, FileMessagePlaysFromItsOwnFileWithTheLengthReadWhenFetched) {
    const std::string peers = folder_ + "/peers.bin";
    ASSERT_TRUE(base::FileManager::writeFileAtomically(peers, wavBytes(7.9)));
    std::string url;
    transport_->uploadFile(peers, "application/octet-stream",
                           [&](const std::string& u, const auto&) { url = u; });
    base::RunLoop::main().runUntilIdle();
    services::ChatMessageBody file(ChatBodyType::File, "");
    file.remotePath = url;
    const services::ChatMessage m = receive(file);
    auto before = MessageModelManager::modelWithMessage(m);
    EXPECT_EQ(before->type, ChatBodyType::Voice);
    EXPECT_EQ(before->time, 0) << "not fetched: no length yet";

    int measured = -1;
    chat().fetchMessageAttachment(m.messageId, [&](const services::ChatMessage& got, const auto&) {
        measured = got.messageBodies.at(0).duration;
    });
    ASSERT_TRUE(base::RunLoop::main().runUntil([&] { return measured >= 0; }));
    EXPECT_EQ(measured, 7);
    const auto fetched = *chat().message(m.messageId);
    const std::string local = fetched.messageBodies.at(0).localPath;
    auto model = MessageModelManager::modelWithMessage(fetched);
    EXPECT_EQ(model->type, ChatBodyType::Voice);
    EXPECT_EQ(model->localPath, local);
    EXPECT_EQ(model->chatVoice.localPath, local) << "played from the file itself";
    EXPECT_EQ(model->chatVoice.displayName, "audio");
    EXPECT_EQ(model->time, 7);
    const std::string stem = local.substr(0, local.rfind('.'));
    EXPECT_FALSE(base::FileManager::exists(stem + ".wav")) << "no copy beside it";
}

// A peer's text is drawn without the controls that would make it read as something else, in the
// chat and in the conversation list; the stored text keeps them.
TEST_F(MessageModelTest, APeersDirectionControlsAndNulAreNotDrawn) {
    struct Case {
        std::string stored, shown;
    } cases[] = {
        {"invoice\u202Efdp.exe", "invoicefdp.exe"},
        {"a\u202Ab\u202Bc\u202Cd\u202De", "abcde"},
        {"a\u2066b\u2067c\u2068d\u2069e\u200Ef\u200Fg\u061Ch", "abcdefgh"},
        {std::string("see\0 more", 9), "see more"},
        {"好的[):] \u2014 ok", "好的😊 \u2014 ok"},
    };
    for (const auto& c : cases) {
        const services::ChatMessage m = receive({ChatBodyType::Text, c.stored});
        EXPECT_EQ(m.messageBodies.at(0).text, c.stored) << "kept as it came";
        EXPECT_EQ(MessageModelManager::modelWithMessage(m)->content, c.shown) << c.shown;
        EXPECT_EQ(UserChatManager::sharedInstance().subTitleMessageByConversation("u2001"),
                  c.shown);
    }
}

}  // namespace
