/*
 * Returns fixed Chinese texts for the user through one shared instance that holds no data of its
 * own. Two of the texts end with the customer-service number, joined on when they are requested.
 */
#include "src/net/MessageTextProvider.h"

#include "base/Settings.h"

// Created on the first call and kept until the program exits; C++ makes this first creation happen
// once even across threads.
MessageTextProvider& MessageTextProvider::sharedInstance() {
    static MessageTextProvider instance;
    return instance;
}

std::string MessageTextProvider::getCacheCourseInfoNotFoundMessage() const {
    // The number is read from the settings on each call and not kept here.
    return "没找到本课的缓存信息，如果您网络连接正常，再选本课就可以重新下载了。如果还未解决问题，"
           "请联系客服" +
           base::Settings::string("customerServicePhone");
}

std::string MessageTextProvider::getCourseInfoNeedUpdateFoundMessage() const {
    return "发现课程需要更新，但是当前未联网，系统会显示之前缓存的信息。\n如果发现课程显示不正常，"
           "请在联网环境下重新进入该课以获取更新的内容。";
}

std::string MessageTextProvider::getCourseNoContenctMessage() const {
    return "本课似乎没有内容，\n请尝试其他的课程。";
}

std::string MessageTextProvider::getCourseInfoDamagedMessage() const {
    return "服务器返回的课程信息有误，未能更新本课，请稍后再选本课重试。如果还未解决问题，请联系客"
           "服" +
           base::Settings::string("customerServicePhone");
}

std::string MessageTextProvider::getHasDownloadFailedResourcesMessage() const {
    return "存在未下载成功资源，请重新进入课程下载。";
}

std::string MessageTextProvider::getDownloadFailedMessage() const {
    return "看起来皮林诺现在有点繁忙，有部分资源未能成功下载，请再试一次吧。^_^";
}
