#pragma once
// PositionTools: adds a view to a container and places it by its centre at an edge, a corner or
// the middle of the container, or beside a reference view with a gap and an edge alignment.
// With needAlter true the container's width and height are taken swapped, for containers laid
// out before they are turned to landscape. Main thread; no state.

#include <memory>

#include "gfx/Geometry.h"

namespace ui {
class View;
}

class PositionTools {
  public:
    PositionTools() = delete;
    using ViewPtr = std::shared_ptr<ui::View>;

    // Alignment codes of the beside-placements: 0 centres (and any unknown code), 1 top edges,
    // 2 bottom edges, 3 left edges, 4 right edges.
    enum Alignment : int {
        AlignCenter = 0,
        AlignTop = 1,
        AlignBottom = 2,
        AlignLeft = 3,
        AlignRight = 4
    };

    static void placeView_atTheCenterOfTheView_needAlter(const ViewPtr& view,
                                                         const ViewPtr& container, bool needAlter);
    static void placeView_atTheCenterOfTheView(const ViewPtr& view, const ViewPtr& container);
    static void placeView_atTheLeftMiddleOfTheView_offset_needAlter(const ViewPtr& view,
                                                                    const ViewPtr& container,
                                                                    float offset, bool needAlter);
    static void placeView_atTheLeftMiddleOfTheView_offset(const ViewPtr& view,
                                                          const ViewPtr& container, float offset);
    static void placeView_atTheRightMiddleOfTheView_offset_needAlter(const ViewPtr& view,
                                                                     const ViewPtr& container,
                                                                     float offset, bool needAlter);
    static void placeView_atTheRightMiddleOfTheView_offset(const ViewPtr& view,
                                                           const ViewPtr& container, float offset);
    static void placeView_atTheTopMiddleOfTheView_offset_needAlter(const ViewPtr& view,
                                                                   const ViewPtr& container,
                                                                   float offset, bool needAlter);
    static void placeView_atTheTopMiddleOfTheView_offset(const ViewPtr& view,
                                                         const ViewPtr& container, float offset);
    static void placeView_atTheBottomMiddleOfTheView_offset_needAlter(const ViewPtr& view,
                                                                      const ViewPtr& container,
                                                                      float offset, bool needAlter);
    static void placeView_atTheBottomMiddleOfTheView_offset(const ViewPtr& view,
                                                            const ViewPtr& container, float offset);
    // Corner offsets: width is the horizontal, height the vertical offset.
    static void placeView_atTheLeftTopOfTheView_offset(const ViewPtr& view,
                                                       const ViewPtr& container, gfx::Size offset);
    static void placeView_atTheRightTopOfTheView_offset_needAlter(const ViewPtr& view,
                                                                  const ViewPtr& container,
                                                                  gfx::Size offset, bool needAlter);
    static void placeView_atTheRightTopOfTheView_offset(const ViewPtr& view,
                                                        const ViewPtr& container, gfx::Size offset);
    static void placeView_atTheLeftBottomOfTheView_offset_needAlter(const ViewPtr& view,
                                                                    const ViewPtr& container,
                                                                    gfx::Size offset,
                                                                    bool needAlter);
    static void placeView_atTheLeftBottomOfTheView_offset(const ViewPtr& view,
                                                          const ViewPtr& container,
                                                          gfx::Size offset);
    static void placeView_atTheRightBottomOfTheView_offset_needAlter(const ViewPtr& view,
                                                                     const ViewPtr& container,
                                                                     gfx::Size offset,
                                                                     bool needAlter);
    static void placeView_atTheRightBottomOfTheView_offset(const ViewPtr& view,
                                                           const ViewPtr& container,
                                                           gfx::Size offset);

    // Beside a reference view: the view joins the reference's superview (when it has one), is
    // centred beside the reference `span` points away, then aligned.
    static void placeView_toTheRightOfTheView_span_alignmentType(const ViewPtr& view,
                                                                 const ViewPtr& reference,
                                                                 float span, int alignment);
    static void placeView_toTheRightOfTheView_span(const ViewPtr& view, const ViewPtr& reference,
                                                   float span);
    static void placeView_toTheLeftOfTheView_span_alignmentType(const ViewPtr& view,
                                                                const ViewPtr& reference,
                                                                float span, int alignment);
    static void placeView_toTheLeftOfTheView_span(const ViewPtr& view, const ViewPtr& reference,
                                                  float span);
    static void placeView_aboveTheView_span_alignmentType(const ViewPtr& view,
                                                          const ViewPtr& reference, float span,
                                                          int alignment);
    static void placeView_aboveTheView_span(const ViewPtr& view, const ViewPtr& reference,
                                            float span);
    static void placeView_belowTheView_span_alignmentType(const ViewPtr& view,
                                                          const ViewPtr& reference, float span,
                                                          int alignment);
    static void placeView_belowTheView_span(const ViewPtr& view, const ViewPtr& reference,
                                            float span);

    // Moves the view along one axis so that one of its edges lines up with the target's.
    static void alignView_targetView_alignmentType(const ViewPtr& view, const ViewPtr& target,
                                                   int alignment);
};
