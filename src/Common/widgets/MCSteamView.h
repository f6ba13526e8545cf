#pragma once
// MCSteamView: a strip that lets steam rise from its lower edge, for a score that lands with a
// puff. Its layer is a particle emitter: a line along the whole lower edge, emitting two kinds of
// soft particles (white and light grey) that drift to opposite sides, so the steam spreads left
// and right. The emitter runs from the moment the view is made; it follows the view's size.

#include <memory>

#include "ui/View.h"

namespace gfx {
class EmitterLayer;
}

class MCSteamView : public ui::View {
  public:
    static std::shared_ptr<MCSteamView> create(const gfx::Rect& frame = {}) {
        return make<MCSteamView>(frame);
    }
    explicit MCSteamView(const gfx::Rect& frame = {});
    std::string className() const override { return "MCSteamView"; }

    // The view's own layer.
    gfx::EmitterLayer& emitterLayer() const { return *emitterLayer_; }

  protected:
    void setUp() override;
    // Keeps the emitter line on the lower edge, as wide as the view.
    void resizeSubviewsWithOldSize(gfx::Size oldSize) override;

  private:
    void commonInit();
    void placeEmitter();

    std::shared_ptr<gfx::EmitterLayer> emitterLayer_;
};
