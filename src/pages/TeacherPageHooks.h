#pragma once
// TeacherPageHooks: what the teacher page engine may ask of a page view. A page view that
// implements this interface answers the hooks it overrides; the defaults say "does not answer"
// (nullopt, or responds...() false), which the engine treats as a hook that did nothing, or as
// YES for canPageTransition. Views that are not TeacherPageHooks (the fallback page, the extra
// pages) answer nothing. Found by dynamic_cast on the page view.

#include <optional>
#include <string>
#include <vector>

#include "base/Value.h"

class TeacherPageHooks {
  public:
    virtual ~TeacherPageHooks() = default;

    // NO refuses a turn; nullopt: the page does not answer (a turn may go ahead).
    virtual std::optional<bool> canPageTransition() { return std::nullopt; }
    // The identifiers of the images the page shows; nullopt: no shared-image transition.
    virtual std::optional<std::vector<std::string>> getImageIdArray() { return std::nullopt; }
    // For the incoming page: image identifier -> that image's target placement on this page.
    virtual std::optional<base::Value> getTransitionInfo(const std::vector<std::string>& imageIds) {
        (void)imageIds;
        return std::nullopt;
    }
    virtual void prepareTransition(const base::Value& transitionInfo) { (void)transitionInfo; }
    virtual void transition(const base::Value& transitionInfo) { (void)transitionInfo; }
    virtual void whenPageTransitionBegin() {}
    virtual void whenPageTransitionFinished() {}
    // Starts the page's audio or video.
    virtual bool respondsToAddMedia() const { return false; }
    virtual void addMedia() {}
    virtual void stopPlayers() {}
    virtual void pausePlayers() {}
    // nullopt: the engine uses the record's "checksum".
    virtual std::optional<std::string> getPageId() { return std::nullopt; }
    // Saves a picture of the page for the deleted-pages screen and posts "DidPageDeleted".
    virtual bool respondsToDeletePage() const { return false; }
    virtual void deletePage() {}
    virtual void checkIsShowHelp() {}
    // The page engine type the page's swipe notifications carry (0 lesson pages, 1 given list).
    virtual void setTestViewManagerType(int type) { (void)type; }
};
