/*
 * Makes the view's own layer a particle emitter and sets it up once, in setUp. The two cells
 * differ only in colour and sideways acceleration. The emitter's place depends on the bounds, so
 * placeEmitter runs at setup and again after each resize.
 */
#include "src/Common/widgets/MCSteamView.h"

#include <numbers>

#include "gfx/EmitterLayer.h"
#include "gfx/Image.h"

namespace {

std::shared_ptr<gfx::EmitterCell> steamCell(gfx::Color color, double xAcceleration) {
    auto cell = gfx::EmitterCell::create("steam");
    cell->contents = gfx::Image::imageNamed("steam-particle.png");
    cell->color = color;
    cell->birthRate = 100;
    cell->lifetime = 3;
    cell->lifetimeRange = 2;
    cell->xAcceleration = xAcceleration;
    cell->zAcceleration = 20;
    cell->velocity = 30;
    cell->velocityRange = 10;
    cell->emissionRange = std::numbers::pi / 4;
    cell->spin = 0;
    cell->spinRange = 3;
    return cell;
}

}  // namespace

MCSteamView::MCSteamView(const gfx::Rect& frame) : ui::View(frame, gfx::EmitterLayer::create()) {
    // The cast holds because the constructor has just handed the base view an EmitterLayer as its
    // layer.
    emitterLayer_ = std::static_pointer_cast<gfx::EmitterLayer>(layer());
}

void MCSteamView::setUp() {
    ui::View::setUp();
    commonInit();
}

void MCSteamView::commonInit() {
    gfx::EmitterLayer& emitter = *emitterLayer_;
    emitter.setEmitterShape(gfx::EmitterShape::Line);
    emitter.setRenderMode(gfx::EmitterRenderMode::Additive);
    placeEmitter();
    // Accelerations of 100 and -100 pull the two kinds of particle to opposite sides.
    emitter.setEmitterCells(
        {steamCell(gfx::Color::white(), 100), steamCell(gfx::Color::lightGray(), -100)});
}

void MCSteamView::placeEmitter() {
    const gfx::Rect b = bounds();
    // The position is the middle of the line: a 200 by 50 view gets its centre at (100, 50) and a
    // length of 200.
    emitterLayer_->setEmitterPosition({b.width() / 2, b.height()});
    emitterLayer_->setEmitterSize({b.width(), 0});
}

void MCSteamView::resizeSubviewsWithOldSize(gfx::Size oldSize) {
    ui::View::resizeSubviewsWithOldSize(oldSize);
    placeEmitter();
}
