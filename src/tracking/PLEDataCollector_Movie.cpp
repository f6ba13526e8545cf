/*
 * Hands out the single collector while collection is allowed and adds up how long the page video
 * has played. A begin stores the start time, and the following pause adds the stretch to the total
 * and clears the start. Both do nothing outside the student edition.
 */
#include <algorithm>

#include "base/RunLoop.h"
#include "base/TestReset.h"
#include "src/Common/CommonGlobal.h"
#include "src/Common/PLECommonTools.h"
#include "src/tracking/PLEDataCollector.h"

namespace {
namespace ple_data_collector_movie {

std::shared_ptr<PLEDataCollector>& slot() {
    static std::shared_ptr<PLEDataCollector> collector;
    static const base::TestResetRegistration registration(
        "PLEDataCollector", base::ResetLayer::App, [] { PLEDataCollector::resetForTesting(); });
    return collector;
}

}  // namespace ple_data_collector_movie
}  // namespace

std::shared_ptr<PLEDataCollector> PLEDataCollector::sharedInstance() {
    if (!CommonGlobal::sharedInstance().allowToCollectDatas()) return nullptr;
    auto& collector = ple_data_collector_movie::slot();
    // The constructor is private, so std::make_shared could not call it.
    if (!collector) collector.reset(new PLEDataCollector());
    return collector;
}

void PLEDataCollector::resetForTesting() {
    ple_data_collector_movie::slot().reset();
}

void PLEDataCollector::recordMovieBeginPlayDate() {
    if (!PLECommonTools::isStudentVersion()) return;
    moviePlayTimestamp_ = base::RunLoop::main().now();
}

// Begin at 100 and pause at 112 add 12 seconds; a clock that moved backwards adds 0 instead of
// shrinking the total.
void PLEDataCollector::recordMoviePauseDate() {
    if (!PLECommonTools::isStudentVersion()) return;
    // A pause without a running start (a second pause in a row) adds nothing.
    if (moviePlayTimestamp_)
        viewedDuration_ += std::max(0.0, base::RunLoop::main().now() - *moviePlayTimestamp_);
    moviePlayTimestamp_.reset();
}

void PLEDataCollector::resetMovieTimes() {
    // A stretch still running is discarded, not added.
    moviePlayTimestamp_.reset();
    viewedDuration_ = 0;
}
