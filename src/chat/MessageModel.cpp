#include "src/chat/MessageModel.h"

#include <cmath>
#include <list>

#include "base/FileManager.h"
#include "base/RunLoop.h"
#include "gfx/Image.h"
#include "gfx/ImageCodec.h"
#include "services/ChatClient.h"
#include "services/ChatKit.h"
#include "src/Common/state/CommonInfoPersistenceManager.h"
#include "src/Common/state/PLECommonTools_User.h"
#include "src/chat/PLEContactUser.h"
#include "src/chat/UserChatManager.h"

std::int64_t MessageModel::status() const {
    const auto current = services::ChatClient::sharedInstance().message(message.messageId);
    return current ? current->deliveryState : message.deliveryState;
}

std::shared_ptr<MessageModel> MessageModelManager::modelWithMessage(
    const services::ChatMessage& m) {
    return modelWithMessage(m, nullptr);
}

std::shared_ptr<MessageModel> MessageModelManager::modelWithMessage(const services::ChatMessage& m,
                                                                    AvatarCache* avatars) {
    namespace body_type = services::ChatBodyType;
    auto model = std::make_shared<MessageModel>();
    auto& chat = services::ChatClient::sharedInstance();
    // Our own messages are ours while the chat login still runs too, and after a session ended
    // (what was written then is kept as ours, failed).
    const std::string& me = chat.currentAccount();
    const std::string sender = m.messageType != 0 ? m.groupSenderName : m.from;
    model->isSender = m.isSender || (!me.empty() && !sender.empty() && me == sender);
    model->isRead = m.isRead;
    model->message = m;
    if (!m.messageBodies.empty()) model->messageBody = m.messageBodies.front();
    model->type = model->messageBody ? model->messageBody->messageBodyType : 0;
    model->messageType = m.messageType;
    model->username = sender;

    if (model->isSender) {
        const auto figure = CommonInfoPersistenceManager::getFigureUrl();
        if (figure && !figure->empty())
            model->headImageURL = PLECommonTools::getMagicAvatarUrlStringByUrlString(*figure);
    } else {
        std::optional<std::string> url;
        if (!avatars) {
            url = getUrlImageByChatter(m.from);
        } else if (auto known = avatars->find(m.from); known != avatars->end()) {
            url = known->second;
        } else {
            url = (*avatars)[m.from] = getUrlImageByChatter(m.from);
        }
        if (url) model->headImageURL = *url;
    }
    if (!model->messageBody) return model;
    const services::ChatMessageBody& body = *model->messageBody;
    switch (body.messageBodyType) {
        case body_type::Text:
            model->content = services::chatkit::displayText(
                services::chatkit::convertToSystemEmoticons(body.text));
            break;
        case body_type::Image:
            model->thumbnailSize = {body.thumbnailWidth, body.thumbnailHeight};
            model->size = {body.width, body.height};
            model->localPath = body.localPath;
            // The pictures themselves are decoded off this thread (loadPicture).
            if (!model->isSender) model->imageRemoteURL = body.remotePath;
            break;
        case body_type::Video:
            model->thumbnailSize = model->size = {body.width, body.height};
            model->localPath = body.thumbnailLocalPath;
            model->imageRemoteURL = body.thumbnailRemotePath;
            break;
        case body_type::Location:
            model->address = body.address;
            model->latitude = body.latitude;
            model->longitude = body.longitude;
            break;
        case body_type::Voice:
            model->time = body.duration;
            model->chatVoice = {body.localPath, body.displayName, body.duration};
            if (m.ext.isDictionary()) {
                model->isPlayed = m.ext.get("isPlayed").boolValue();
            } else {
                model->message.ext = base::Value::dictionary({{"isPlayed", false}});
                chat.updateMessageExt(model->message);
            }
            model->localPath = body.localPath;
            model->remotePath = body.remotePath;
            break;
        case body_type::File:
            // Played as a voice from the file itself (the player tells the sound by its
            // content), with the length the chat client read from it off this thread: a file may
            // be tens of megabytes, and a copy or a decoding here would hold the screen.
            model->chatVoice = {body.localPath, "audio", body.duration};
            model->time = body.duration;
            model->localPath = body.localPath;
            model->remotePath = body.remotePath;
            model->type = body_type::Voice;
            break;
        default:
            break;
    }
    return model;
}

std::string MessageModelManager::pictureFile(const MessageModel& model) {
    if (!model.messageBody) return {};
    const services::ChatMessageBody& body = *model.messageBody;
    if (body.messageBodyType != services::ChatBodyType::Image &&
        body.messageBodyType != services::ChatBodyType::Video)
        return {};
    if (!body.thumbnailLocalPath.empty() && base::FileManager::exists(body.thumbnailLocalPath))
        return body.thumbnailLocalPath;
    // A picture without a thumbnail on the device (sent without one, like a question's marked
    // page, or only its file fetched) shows itself.
    if (body.messageBodyType == services::ChatBodyType::Image && !body.localPath.empty() &&
        base::FileManager::exists(body.localPath))
        return body.localPath;
    return {};
}

namespace {
// The pictures the bubbles showed, by file (as it was then) and size, most recently used first:
// a chat opened again shows them without decoding them again. At most 64 of them (a bubble's
// picture is a few hundred kilobytes at most). Main thread.
struct KeptPicture {
    std::string path;
    std::optional<double> modified;
    gfx::Size pixels;
    gfx::ImagePtr image;
};
std::list<KeptPicture>& keptPictures() {
    static std::list<KeptPicture> kept;
    return kept;
}
constexpr std::size_t kMostKeptPictures = 64;

gfx::ImagePtr keptPicture(const std::string& path, gfx::Size pixels) {
    auto& kept = keptPictures();
    const auto modified = base::FileManager::modificationDate(path);
    for (auto it = kept.begin(); it != kept.end(); ++it) {
        if (it->path != path || it->pixels != pixels || it->modified != modified) continue;
        kept.splice(kept.begin(), kept, it);
        return kept.front().image;
    }
    return nullptr;
}

void keepPicture(const std::string& path, gfx::Size pixels, gfx::ImagePtr image) {
    auto& kept = keptPictures();
    kept.push_front({path, base::FileManager::modificationDate(path), pixels, std::move(image)});
    if (kept.size() > kMostKeptPictures) kept.pop_back();
}
}  // namespace

void MessageModelManager::forgetDecodedPictures() {
    keptPictures().clear();
}

void MessageModelManager::loadPicture(const std::shared_ptr<MessageModel>& model,
                                      gfx::Size shownPixels,
                                      std::function<void(const gfx::ImagePtr&)> done) {
    const std::string path = model ? pictureFile(*model) : std::string();
    if (path.empty()) {
        base::RunLoop::main().post([done = std::move(done)] {
            if (done) done(nullptr);
        });
        return;
    }
    const bool fromThumbnail = path == model->messageBody->thumbnailLocalPath;
    auto show = [model, fromThumbnail, done = std::move(done)](const gfx::ImagePtr& decoded) {
        if (decoded && !model->image && !model->thumbnailImage) {
            // A received picture without its thumbnail shows its file in the thumbnail's place.
            if (fromThumbnail || !model->isSender) model->thumbnailImage = decoded;
            // A video's and the sender's own picture show as `image`; a received one keeps only
            // its thumbnail there.
            if (model->type == services::ChatBodyType::Video || model->isSender)
                model->image = decoded;
        }
        if (done) done(model->image ? model->image : model->thumbnailImage);
    };
    if (gfx::ImagePtr kept = keptPicture(path, shownPixels)) {
        base::RunLoop::main().post([show = std::move(show), kept] { show(kept); });
        return;
    }
    // Decoded to cover the bubble (it shows the picture filling it), never at a peer's size.
    gfx::DecodeLimits limits;
    limits.maxPixelWidth = static_cast<int>(std::ceil(shownPixels.width));
    limits.maxPixelHeight = static_cast<int>(std::ceil(shownPixels.height));
    limits.maxSourcePixels = kMostPicturePixels;
    gfx::imageFromFileAsync(path, 0, limits,
                            [path, shownPixels, show = std::move(show)](gfx::ImagePtr decoded) {
                                if (decoded) keepPicture(path, shownPixels, decoded);
                                show(decoded);
                            });
}

std::optional<std::string> MessageModelManager::getUrlImageByChatter(
    const std::optional<std::string>& chatter) {
    if (!chatter) return std::nullopt;
    if (auto customers = PLECustomerServiceManager::sharedInstance().customerUsers())
        for (const auto& user : *customers)
            if (user.easemob_username == *chatter) return user.figure_url;
    const base::Value friends = UserChatManager::sharedInstance().getFriendsListFromLocal();
    for (const auto& entry : friends.items())
        if (entry.get("easemob_username").stringValue() == *chatter)
            return entry.get("figure_url").stringValue();
    return std::nullopt;
}
