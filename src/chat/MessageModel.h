#pragma once
// MessageModel: what one row of the chat screen draws and acts on for one message of the chat
// client: who sent it, the avatar, and its first body as text, picture, video, place or voice.
// A file message is shown as a voice message. Made only by MessageModelManager; the row keeps
// the model and never the message. Only voice playback changes a model afterwards.
//
// The played state of a voice message lives in the message's extension dictionary ("isPlayed").
//
// Pictures are never decoded where the model is made (the main thread, a row per message):
// `thumbnailImage` and `image` stay empty until MessageModelManager::loadPicture has decoded the
// file on a worker, which the picture bubble asks for when it shows the model.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "gfx/Geometry.h"
#include "services/ChatTypes.h"

namespace gfx {
class Image;
using ImagePtr = std::shared_ptr<const Image>;
}  // namespace gfx

// The voice the player is given: the file, a display name and whole seconds.
struct ChatVoice {
    std::string localPath;
    std::string displayName;
    std::int64_t duration = 0;
};

class MessageModel {
  public:
    std::int64_t type = 0;  // the first body's kind; a file comes out as 5 (voice)
    bool isSender = false;
    bool isRead = false;
    std::int64_t messageType = 0;  // 0 one-to-one, any other value a group
    std::string headImageURL;      // "" when none
    std::string nickName;          // filled in by the chat screen
    std::string username;          // the sender's chat account
    std::string content;           // a text's text, with emoji for the emoticon codes
    gfx::Size size;
    gfx::Size thumbnailSize;
    std::string imageRemoteURL;
    std::string thumbnailRemoteURL;
    gfx::ImagePtr image;
    gfx::ImagePtr thumbnailImage;
    std::string localPath;
    std::string remotePath;
    std::int64_t time = 0;  // a voice's whole seconds
    ChatVoice chatVoice;
    bool isPlaying = false;
    bool isPlayed = false;
    std::string address;
    double latitude = 0, longitude = 0;
    std::optional<services::ChatMessageBody> messageBody;  // the first body
    services::ChatMessage message;
    // The chat screen's row height for this model once measured (0: not yet).
    double rowHeight = 0;

    // Asked of the chat client each time: 1 under way, 2 delivered, 0 or 3 not delivered.
    std::int64_t status() const;
    const std::string& messageId() const { return message.messageId; }
};

class MessageModelManager {
  public:
    MessageModelManager() = delete;
    // Always a model. A voice message without an extension gets {"isPlayed": false}, saved at
    // once; a file message is a voice played from its own file.
    static std::shared_ptr<MessageModel> modelWithMessage(const services::ChatMessage& message);
    // Avatar addresses by account, for models made together (a page, the rows of a turn): the
    // lookup reads the customer-service and friends lists, once per account with this.
    using AvatarCache = std::map<std::string, std::optional<std::string>>;
    static std::shared_ptr<MessageModel> modelWithMessage(const services::ChatMessage& message,
                                                          AvatarCache* avatars);
    // The file a picture or video bubble shows: the thumbnail when it is on the device, else
    // (pictures only) the picture itself; "" when neither is.
    static std::string pictureFile(const MessageModel& model);
    // Decodes pictureFile() on a worker at the size it is shown at (`shownPixels`, the bubble in
    // pixels: a larger picture is scaled down as it is read); back on the main loop sets
    // `thumbnailImage` (and `image`: a video's, and the sender's own picture) unless the model has
    // one meanwhile, and calls `done` with the picture the bubble shows (null when there is none,
    // it does not decode or it is larger than kMostPicturePixels). What was decoded is kept for
    // the models made later of the same file and size (the chat opened again). Main thread.
    static void loadPicture(const std::shared_ptr<MessageModel>& model, gfx::Size shownPixels,
                            std::function<void(const gfx::ImagePtr&)> done);
    // The largest picture a chat decodes (a peer chooses what it sends): 64 million pixels, a
    // photo of 8000 x 8000. Larger ones show as pictures that do not decode.
    static constexpr long long kMostPicturePixels = 64'000'000;
    // Forgets the pictures loadPicture keeps (tests).
    static void forgetDecodedPictures();
    // The avatar address of a chat account: a customer-service account's first, then a cached
    // friend's; nullopt for anyone else or no account.
    static std::optional<std::string> getUrlImageByChatter(
        const std::optional<std::string>& chatter);
};
