#pragma once
// gfx::Transition: a whole-layer visual change (the layer's content is replaced behind a fade,
// push, flip, curl, genie, ...). It changes no property: it is recorded on the layer under the
// key "transition" and completes on the clock like any other animation.
//
// The old content is a picture of the layer taken when the transition is added, so add it
// before changing what the layer shows (ui::View's transition operations do), or hand it a
// picture taken earlier with setSnapshot(). The layer's copy keeps the picture while the
// transition runs and lets it go when the transition stops. The renderer draws the old and the
// new content inside the layer's bounds mid-way: fade, push, moveIn and reveal; the flips turn
// the faces about the middle in perspective; curlUp rolls the old page off the new one around a
// cylinder (its back and shading shown), curlDown rolls the new page down over the old one. The
// genie transitions draw the layer's content pulled into (or out of) genieRect, beyond the
// bounds; custom transitions show the new content at once.

#include <memory>
#include <string>

#include "gfx/Animation.h"
#include "gfx/Geometry.h"

namespace gfx {

class Image;

namespace TransitionType {
inline constexpr const char* Fade = "fade";
inline constexpr const char* Push = "push";
inline constexpr const char* MoveIn = "moveIn";
inline constexpr const char* Reveal = "reveal";
inline constexpr const char* FlipFromLeft = "flipFromLeft";
inline constexpr const char* FlipFromRight = "flipFromRight";
inline constexpr const char* FlipFromTop = "flipFromTop";
inline constexpr const char* FlipFromBottom = "flipFromBottom";
inline constexpr const char* CurlUp = "curlUp";
inline constexpr const char* CurlDown = "curlDown";
// The layer shrinks into (or grows out of) genieRect through one of its edges.
inline constexpr const char* GenieInto = "genieInto";
inline constexpr const char* GenieOutOf = "genieOutOf";
inline constexpr const char* Custom = "custom";
}  // namespace TransitionType

namespace TransitionSubtype {
inline constexpr const char* FromLeft = "fromLeft";
inline constexpr const char* FromRight = "fromRight";
inline constexpr const char* FromTop = "fromTop";
inline constexpr const char* FromBottom = "fromBottom";
}  // namespace TransitionSubtype

class Transition : public Animation {
  public:
    static constexpr const char* Key = "transition";

    Transition() = default;
    explicit Transition(std::string type, std::string subtype = {})
        : type_(std::move(type)), subtype_(std::move(subtype)) {}
    std::shared_ptr<Animation> clone() const override {
        return std::make_shared<Transition>(*this);
    }
    std::string className() const override { return "Transition"; }

    const std::string& type() const { return type_; }
    void setType(std::string t) { type_ = std::move(t); }
    const std::string& subtype() const { return subtype_; }
    void setSubtype(std::string s) { subtype_ = std::move(s); }
    // Target (or source) rectangle of the genie effect, in the layer's superlayer coordinates.
    // The subtype names the rectangle's edge the content passes through: fromBottom for a layer
    // below the rectangle, fromTop above it, fromLeft to its left, fromRight to its right.
    const Rect& genieRect() const { return genieRect_; }
    void setGenieRect(const Rect& r) { genieRect_ = r; }
    bool isGenie() const;
    bool isFlip() const;
    // genieRect in the bounds coordinates of `layer` (its position, anchor and transform
    // undone); null when the layer's transform cannot be undone.
    Rect genieRectInLayer(const Layer& layer) const;
    double startProgress() const { return startProgress_; }
    void setStartProgress(double p) { startProgress_ = p; }
    double endProgress() const { return endProgress_; }
    void setEndProgress(double p) { endProgress_ = p; }
    // The old content: the layer's content over its bounds (Renderer::renderContent), null until
    // the transition is added (or when the layer showed nothing).
    const std::shared_ptr<const Image>& snapshot() const { return snapshot_; }
    void setSnapshot(std::shared_ptr<const Image> image);
    // Whether every pixel of the snapshot is opaque (what it covers cannot show through).
    bool snapshotIsOpaque() const { return snapshotOpaque_; }
    // The new content pictured when the change was made (Renderer::renderContent), shown in place
    // of drawing it live; null when it is drawn live each frame.
    const std::shared_ptr<const Image>& newSnapshot() const { return newSnapshot_; }
    void setNewSnapshot(std::shared_ptr<const Image> image) { newSnapshot_ = std::move(image); }

    // Pictures the layer unless a snapshot was set; lets the picture go.
    void willStart(const Layer& layer) override;
    void didStop() override {
        snapshot_.reset();
        snapshotOpaque_ = false;
        newSnapshot_.reset();
    }

  protected:
    void applyProgress(Layer&, double) const override {}

  private:
    std::string type_ = TransitionType::Fade;
    std::string subtype_;
    Rect genieRect_;
    double startProgress_ = 0;
    double endProgress_ = 1;
    std::shared_ptr<const Image> snapshot_;
    bool snapshotOpaque_ = false;
    std::shared_ptr<const Image> newSnapshot_;
};

}  // namespace gfx
