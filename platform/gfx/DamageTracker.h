#pragma once
// gfx::DamageTracker: which parts of a screen must be drawn again since the last frame. It keeps,
// for every layer that was on screen, where it fell (its bounds, shadow included, through every
// transform to the screen, cut by the clips above it) and a digest of everything that decides its
// look; the next update walks the same trees again and compares. A layer that moved, changed its
// look, asked to be redrawn (needsDisplay), came or went, or moved among its siblings, damages
// where it was and where it is. An ancestor's opacity and clip are part of each layer's digest,
// so fading a view repaints the sublayers that stick out of it too. Animations are seen as they
// are at the clock's time, so a running one damages its path frame by frame.
//
// A layer under a running transition is repainted in every update, and once more after the
// transition ends (with its sublayers, which the transition cut to its bounds).
//
// Shape, gradient and other layers that draw their values of the moment are repainted in every
// update they are on screen; emitter particles may fly anywhere, so an emitter damages the whole
// screen. The first update, one after reset(), and one with another screen size or scale give
// the whole screen.
//
// Areas are whole device pixels, one pixel wider on each side than the change (antialiased
// edges), merged where they overlap; many small areas or most of the screen become one.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "gfx/Geometry.h"

namespace gfx {

class Layer;

class DamageTracker {
  public:
    // Compares the trees (drawn back to front, each placed by its own position and transform on
    // a screen of `screen` points) with the last update; returns the device-pixel areas at
    // `scale` to draw again, empty when nothing on screen changed.
    std::vector<Rect> update(const std::vector<const Layer*>& layers, Size screen, double scale);
    // The next update gives the whole screen.
    void reset();

    // One layer as an update saw it.
    struct Seen {
        std::weak_ptr<const Layer> layer;  // tells a new layer at a freed address from the old one
        Rect extent;                       // screen points; null when nothing shows
        std::uint64_t digest = 0;
        bool always = false;  // drawn afresh each frame
    };

  private:
    std::unordered_map<const Layer*, Seen> seen_;
    Size screen_;
    double scale_ = 0;
    bool valid_ = false;
};

}  // namespace gfx
