/*
 * Computes a view's centre from its own size and that of a container or a reference view, and
 * moves the view there without resizing it. Placements inside a container go through placeIn and
 * work in the container's coordinates; placements beside a view go through placeBeside and work in
 * the coordinates of the shared superview. Each public method supplies only the formula for the
 * centre, and the shorter forms call the longer ones with no swap or with centred alignment. The
 * view must have its final size before the call, because later size changes do not move it again.
 */
#include "src/Common/tools/PositionTools.h"

#include "ui/View.h"

namespace {

// The container's width and height as the placement uses them; swapped with needAlter.
gfx::Size referenceSize(const ui::View& container, bool needAlter) {
    // Bounds, not frame, because subviews are positioned in the container's own coordinates. With
    // `needAlter`, a container of 320 x 480 counts as 480 x 320.
    const gfx::Rect b = container.bounds();
    return needAlter ? gfx::Size{b.height(), b.width()} : gfx::Size{b.width(), b.height()};
}

// Adds the view and then sets its centre to what `centerOf` returns for the container's width and
// height and the view's width and height, in that order. With a null view or container nothing is
// added or moved.
template <class CenterOf>
void placeIn(const PositionTools::ViewPtr& view, const PositionTools::ViewPtr& container,
             bool needAlter, CenterOf centerOf) {
    if (!view || !container) return;
    // As in UIKit, adding a view takes it out of its former superview, so calling a placement
    // again with another container moves the view over.
    container->addSubview(view);
    const gfx::Size c = referenceSize(*container, needAlter);
    const gfx::Rect f = view->frame();
    view->setCenter(centerOf(c.width, c.height, f.width(), f.height()));
}

// Puts the view next to `reference`. `centerOf` gets the reference's frame and centre and the
// view's width and height; the alignment step then corrects one coordinate of the result.
template <class CenterOf>
void placeBeside(const PositionTools::ViewPtr& view, const PositionTools::ViewPtr& reference,
                 int alignment, CenterOf centerOf) {
    if (!view || !reference) return;
    // Frame and centre of the reference are in its superview's coordinates, so the view has to
    // live in the same superview for the numbers to match. If the reference has none, the view
    // stays where it is and is only positioned.
    if (auto parent = reference->superview()) parent->addSubview(view);
    const gfx::Rect f = view->frame();
    view->setCenter(centerOf(reference->frame(), reference->center(), f.width(), f.height()));
    // Has to come last: it starts from the centre set just above and replaces one coordinate. With
    // AlignCenter it changes nothing.
    PositionTools::alignView_targetView_alignmentType(view, reference, alignment);
}

}  // namespace

// The view's size plays no part here, since the centre alone decides the position.
void PositionTools::placeView_atTheCenterOfTheView_needAlter(const ViewPtr& view,
                                                             const ViewPtr& container,
                                                             bool needAlter) {
    placeIn(view, container, needAlter, [](double W, double H, double, double) {
        return gfx::Point{W / 2, H / 2};
    });
}
void PositionTools::placeView_atTheCenterOfTheView(const ViewPtr& view, const ViewPtr& container) {
    placeView_atTheCenterOfTheView_needAlter(view, container, false);
}

// The offset is the gap between the two left edges, so half the view's width is added to reach the
// centre: an offset of 10 and a width of 40 give x = 30.
void PositionTools::placeView_atTheLeftMiddleOfTheView_offset_needAlter(const ViewPtr& view,
                                                                        const ViewPtr& container,
                                                                        float o, bool needAlter) {
    placeIn(view, container, needAlter, [o](double, double H, double w, double) {
        return gfx::Point{o + w / 2, H / 2};
    });
}
void PositionTools::placeView_atTheLeftMiddleOfTheView_offset(const ViewPtr& view,
                                                              const ViewPtr& container, float o) {
    placeView_atTheLeftMiddleOfTheView_offset_needAlter(view, container, o, false);
}

// Mirrors the left placement by measuring from the container's width: 320 wide, offset 10 and view
// width 40 give x = 290, which leaves the view's right edge at 310. With `needAlter` the swapped
// width counts, so the edge is the one the container has after turning.
void PositionTools::placeView_atTheRightMiddleOfTheView_offset_needAlter(const ViewPtr& view,
                                                                         const ViewPtr& container,
                                                                         float o, bool needAlter) {
    placeIn(view, container, needAlter, [o](double W, double H, double w, double) {
        return gfx::Point{W - (o + w / 2), H / 2};
    });
}
void PositionTools::placeView_atTheRightMiddleOfTheView_offset(const ViewPtr& view,
                                                               const ViewPtr& container, float o) {
    placeView_atTheRightMiddleOfTheView_offset_needAlter(view, container, o, false);
}

// The offset is the gap below the container's top edge: 20 with a view 50 high gives y = 45. A
// negative offset pushes the view out over the edge.
void PositionTools::placeView_atTheTopMiddleOfTheView_offset_needAlter(const ViewPtr& view,
                                                                       const ViewPtr& container,
                                                                       float o, bool needAlter) {
    placeIn(view, container, needAlter, [o](double W, double, double, double h) {
        return gfx::Point{W / 2, o + h / 2};
    });
}
void PositionTools::placeView_atTheTopMiddleOfTheView_offset(const ViewPtr& view,
                                                             const ViewPtr& container, float o) {
    placeView_atTheTopMiddleOfTheView_offset_needAlter(view, container, o, false);
}

// In a container 480 high, an offset of 20 and a view 50 high give y = 435, so the view ends at
// 460, 20 above the bottom.
void PositionTools::placeView_atTheBottomMiddleOfTheView_offset_needAlter(const ViewPtr& view,
                                                                          const ViewPtr& container,
                                                                          float o, bool needAlter) {
    placeIn(view, container, needAlter, [o](double W, double H, double, double h) {
        return gfx::Point{W / 2, H - (o + h / 2)};
    });
}
void PositionTools::placeView_atTheBottomMiddleOfTheView_offset(const ViewPtr& view,
                                                                const ViewPtr& container, float o) {
    placeView_atTheBottomMiddleOfTheView_offset_needAlter(view, container, o, false);
}

// There is no form with `needAlter`, because the distance from the top left corner does not depend
// on the container's width or height.
void PositionTools::placeView_atTheLeftTopOfTheView_offset(const ViewPtr& view,
                                                           const ViewPtr& container, gfx::Size d) {
    placeIn(view, container, false, [d](double, double, double w, double h) {
        return gfx::Point{d.width + w / 2, d.height + h / 2};
    });
}

// Only the container's width enters the formula, so `needAlter` affects x and leaves y as it is.
void PositionTools::placeView_atTheRightTopOfTheView_offset_needAlter(const ViewPtr& view,
                                                                      const ViewPtr& container,
                                                                      gfx::Size d, bool needAlter) {
    placeIn(view, container, needAlter, [d](double W, double, double w, double h) {
        return gfx::Point{W - (d.width + w / 2), d.height + h / 2};
    });
}
void PositionTools::placeView_atTheRightTopOfTheView_offset(const ViewPtr& view,
                                                            const ViewPtr& container, gfx::Size d) {
    placeView_atTheRightTopOfTheView_offset_needAlter(view, container, d, false);
}

// The counterpart of the top right corner: only the container's height enters, so `needAlter`
// affects y alone.
void PositionTools::placeView_atTheLeftBottomOfTheView_offset_needAlter(const ViewPtr& view,
                                                                        const ViewPtr& container,
                                                                        gfx::Size d,
                                                                        bool needAlter) {
    placeIn(view, container, needAlter, [d](double, double H, double w, double h) {
        return gfx::Point{d.width + w / 2, H - (d.height + h / 2)};
    });
}
void PositionTools::placeView_atTheLeftBottomOfTheView_offset(const ViewPtr& view,
                                                              const ViewPtr& container,
                                                              gfx::Size d) {
    placeView_atTheLeftBottomOfTheView_offset_needAlter(view, container, d, false);
}

// Uses both container sides, so `needAlter` changes both coordinates. In 320 x 480 with offset 10
// x 20, a view of 40 x 50 is centred at (290, 435).
void PositionTools::placeView_atTheRightBottomOfTheView_offset_needAlter(const ViewPtr& view,
                                                                         const ViewPtr& container,
                                                                         gfx::Size d,
                                                                         bool needAlter) {
    placeIn(view, container, needAlter, [d](double W, double H, double w, double h) {
        return gfx::Point{W - (d.width + w / 2), H - (d.height + h / 2)};
    });
}
void PositionTools::placeView_atTheRightBottomOfTheView_offset(const ViewPtr& view,
                                                               const ViewPtr& container,
                                                               gfx::Size d) {
    placeView_atTheRightBottomOfTheView_offset_needAlter(view, container, d, false);
}

// A reference at x = 100, 60 wide, with span 8 and a view 40 wide gives x = 188, so the view
// starts at 168. Useful alignments are centre, top and bottom: left or right would replace x and
// lose the gap.
void PositionTools::placeView_toTheRightOfTheView_span_alignmentType(const ViewPtr& view,
                                                                     const ViewPtr& reference,
                                                                     float s, int alignment) {
    placeBeside(view, reference, alignment,
                [s](const gfx::Rect& r, gfx::Point c, double w, double) {
                    return gfx::Point{r.x() + r.width() + s + w / 2, c.y};
                });
}
void PositionTools::placeView_toTheRightOfTheView_span(const ViewPtr& view,
                                                       const ViewPtr& reference, float s) {
    placeView_toTheRightOfTheView_span_alignmentType(view, reference, s, AlignCenter);
}

// With the reference at x = 100, span 8 and a view 40 wide, x is 72 and the view ends at 92. As on
// the right side, AlignLeft and AlignRight would overwrite this x.
void PositionTools::placeView_toTheLeftOfTheView_span_alignmentType(const ViewPtr& view,
                                                                    const ViewPtr& reference,
                                                                    float s, int alignment) {
    placeBeside(view, reference, alignment,
                [s](const gfx::Rect& r, gfx::Point c, double w, double) {
                    return gfx::Point{r.x() - (s + w / 2), c.y};
                });
}
void PositionTools::placeView_toTheLeftOfTheView_span(const ViewPtr& view, const ViewPtr& reference,
                                                      float s) {
    placeView_toTheLeftOfTheView_span_alignmentType(view, reference, s, AlignCenter);
}

// A reference at y = 200, span 8 and a view 30 high give y = 177, so the view ends at 192. Here
// centre, left and right are the alignments that keep the gap, since top and bottom replace y.
void PositionTools::placeView_aboveTheView_span_alignmentType(const ViewPtr& view,
                                                              const ViewPtr& reference, float s,
                                                              int alignment) {
    placeBeside(view, reference, alignment,
                [s](const gfx::Rect& r, gfx::Point c, double, double h) {
                    return gfx::Point{c.x, r.y() - (s + h / 2)};
                });
}
void PositionTools::placeView_aboveTheView_span(const ViewPtr& view, const ViewPtr& reference,
                                                float s) {
    placeView_aboveTheView_span_alignmentType(view, reference, s, AlignCenter);
}

// Measures from the reference's lower edge: y = 200, height 50, span 8 and a view 30 high give y =
// 273, so the view starts at 258. AlignTop and AlignBottom would overwrite this y.
void PositionTools::placeView_belowTheView_span_alignmentType(const ViewPtr& view,
                                                              const ViewPtr& reference, float s,
                                                              int alignment) {
    placeBeside(view, reference, alignment,
                [s](const gfx::Rect& r, gfx::Point c, double, double h) {
                    return gfx::Point{c.x, r.y() + r.height() + s + h / 2};
                });
}
void PositionTools::placeView_belowTheView_span(const ViewPtr& view, const ViewPtr& reference,
                                                float s) {
    placeView_belowTheView_span_alignmentType(view, reference, s, AlignCenter);
}

// Compares the two frames directly, so view and target must share a superview or at least a
// coordinate system. The view's superview and size stay as they are.
void PositionTools::alignView_targetView_alignmentType(const ViewPtr& view, const ViewPtr& target,
                                                       int alignment) {
    if (!view || !target) return;
    const gfx::Rect t = target->frame();
    const gfx::Rect f = view->frame();
    gfx::Point c = view->center();
    switch (alignment) {
        case AlignTop:
            c.y = t.y() + f.height() / 2;
            break;
        case AlignBottom:
            // A target from 100 to 160 and a view 20 high give y = 150, so both end at 160.
            c.y = t.y() + t.height() - f.height() / 2;
            break;
        case AlignLeft:
            c.x = t.x() + f.width() / 2;
            break;
        case AlignRight:
            // The same calculation on the horizontal axis; the vertical centre is kept.
            c.x = t.x() + t.width() - f.width() / 2;
            break;
        // AlignCenter and unknown codes end here and leave the position as it was. Called on its
        // own with AlignCenter, the method therefore does not centre the view on the target.
        default:
            return;
    }
    view->setCenter(c);
}
