/*
 * Builds a student's step report: a title with the step number, a goal bar, a panel with the daily
 * average and a line graph of the days, and a row of four learning figures. An update stores its
 * inputs, turns the day list into step strings and date labels, then runs createUI, which lays
 * everything out from the metrics for the device and ends with the figures row. Within createUI
 * the graph must exist before initLineGraphDatas runs, and the range set there then places both
 * the tip and the average marker. The scroll view, goal bar, graph and figures are made anew at
 * each update, while the title, the panel and the panel's fixed parts are kept.
 */
#include "src/stats/StudyStepView.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/Strings.h"
#include "gfx/AttributedString.h"
#include "gfx/Canvas.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "gfx/Layer.h"
#include "src/Common/tools/DeviceTools.h"
#include "src/Common/tools/PLECommonTools.h"
#include "src/account/CurrentStudent.h"
#include "src/account/StudentUser.h"
#include "src/account/UserPreference.h"
#include "src/stats/StudyGoalProgressView.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"

using base::Value;

namespace {

// Sizes and offsets in points for one device class. The tables in stepMetricsFor fill these fields
// by position and they are all doubles, so a field added or moved here must be matched in each
// table; the compiler would not notice two swapped values.
struct StepMetrics {
    double titleHeight, titleTop, titleSize, numberSize, goalGap, panelTop, panelHeight;
    double avgSize, avgCaptionSize, topLine, bottomLine, inset, graphHeight, tipSize, dateSize;
    double figuresTop, separatorHeight, cellHeight, valueSize;
};

// Picks the layout by device, testing pad and 5.5-inch first. numberLength is the length of the
// large number in the title; from five characters on it changes the title sizes, but only in the
// base set and the sets derived from it. Callers that need other fields can therefore pass 0.
StepMetrics stepMetricsFor(std::size_t numberLength) {
    const bool longNumber = numberLength >= 5;
    if (DeviceTools::isPad())
        return {130, 45, 38, 120, 22, 275, 406, 24, 18, 70, 50, 55, 285, 21, 15, 740, 63, 64, 28};
    if (DeviceTools::is5p5InchPhone())
        return {56.364, 48, 23, 85, 26, 190, 265, 18, 13, 48, 30, 30, 187, 11, 12, 497, 35, 38, 23};
    // Base set, used as it stands when none of the device tests match, and adjusted below for
    // 4.7-inch and 3.5-inch phones.
    StepMetrics m{56.364,
                  21,
                  longNumber ? 15.0 : 18.0,
                  longNumber ? 77.0 : 68.0,
                  13,
                  137,
                  204,
                  15,
                  10,
                  40,
                  30,
                  23,
                  130,
                  8,
                  9,
                  376,
                  27,
                  34,
                  18};
    // Scales the base set by 1.173, so a graph 130 high becomes 152.49. titleHeight and bottomLine
    // are left out of the list and keep 56.364 and 30.
    if (DeviceTools::is4p7InchPhone()) {
        const double k = 1.173;
        for (double* v :
             {&m.titleTop, &m.titleSize, &m.numberSize, &m.goalGap, &m.panelTop, &m.panelHeight,
              &m.avgSize, &m.avgCaptionSize, &m.topLine, &m.inset, &m.graphHeight, &m.tipSize,
              &m.dateSize, &m.figuresTop, &m.separatorHeight, &m.cellHeight, &m.valueSize})
            *v *= k;
    } else if (DeviceTools::is3p5InchPhone()) {
        // The short screen pulls the title, panel and figures upwards; fields not set here, such
        // as panelHeight and graphHeight, keep their base values.
        m.titleHeight = 50;
        m.titleTop = 15;
        m.numberSize = longNumber ? 77 : 70;
        m.goalGap = 10;
        m.panelTop = 115;
        m.figuresTop = 355;
    }
    return m;
}

std::string lightFont() {
    return PLECommonTools::getPingFangFontNameByName("PingFangSC-Light");
}

// Reads the leading whole number and ignores what follows, so "12.7" gives 12; empty or
// non-numeric text gives 0. The graph, the tip, the average and the goal progress all rely on this
// for days without a value.
std::int64_t integerOf(const std::string& text) {
    return std::strtoll(text.c_str(), nullptr, 10);
}

// Cuts at each '-' and keeps empty pieces: "2016-03-05" gives "2016", "03", "05", and text without
// a dash comes back as a single part. The result has at least one element, even for empty text.
std::vector<std::string> splitDate(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find('-', from)) != std::string::npos; from = at + 1)
        parts.push_back(text.substr(from, at - from));
    // The loop stops at the last dash, so what follows it has to be added here.
    parts.push_back(text.substr(from));
    return parts;
}

// The goal of the student's study preference, whose name the goal bar shows.
std::optional<std::string> currentGoalId() {
    // Without a student or a preference there is no goal to name, and the goal bar is given an
    // empty optional.
    const auto& student = CurrentStudent::currentUser();
    if (!student || !student->preference()) return std::nullopt;
    return student->preference()->target();
}

}  // namespace

// ---- Graph -----------------------------------------------------------------------------------

std::shared_ptr<StepLineGraphView> StepLineGraphView::create(const gfx::Rect& frame) {
    auto graph = ui::View::make<StepLineGraphView>(frame);
    graph->setBackgroundColor(gfx::Color::clear());
    graph->setUserInteractionEnabled(false);
    // The layer belongs to the graph and holds the hook, so a strong pointer captured here would
    // keep the graph alive for good. The weak one makes the hook do nothing once the graph is
    // gone.
    std::weak_ptr<StepLineGraphView> weak = graph->sharedAs<StepLineGraphView>();
    graph->layer()->setDrawHook([weak](gfx::Canvas& canvas, const gfx::Rect& bounds) {
        if (auto self = weak.lock()) self->drawGraph(canvas, bounds);
    });
    return graph;
}

// Turns a value into a y measured down from the top of the graph. The extra ninth of the range
// keeps the largest value a tenth of the height below the top: with height 130 and range 900, the
// value 900 lands at 130 - 130 * 900 / 1000 = 13, and 0 lands at 130, the bottom edge.
double StepLineGraphView::heightOf(double value, double range, double height) {
    // Written as a negated test so that a NaN range is replaced as well as zero and negative ones;
    // otherwise the division would have no usable result.
    if (!(range > 0)) range = 1;
    return std::ceil(height - height * value / (range + range / 9));
}

// Takes the days' values with the geometry pointAt needs: inset is the x of the first day and
// column the distance between days. Values past kSlots are dropped, and the layer is marked for
// redrawing because the hook reads these fields only when it draws.
void StepLineGraphView::setValues(std::vector<double> values, double range, double inset,
                                  double column) {
    if (values.size() > static_cast<std::size_t>(kSlots)) values.resize(kSlots);
    values_ = std::move(values);
    range_ = range > 0 ? range : 1;
    inset_ = inset;
    column_ = column;
    layer()->setNeedsDisplay();
}

// The half columns cancel out, so x is inset + column * i. For a width of 320 and an inset of 23
// the column is 274 / 6 = 45.67, which puts day 0 at 23 and day 6 at 297. An index past the values
// is placed on the bottom edge as a zero.
gfx::Point StepLineGraphView::pointAt(std::size_t i) const {
    const double margin = inset_ - column_ / 2;
    const double v = i < values_.size() ? values_[i] : 0;
    return {margin + column_ * (static_cast<double>(i) + 0.5),
            heightOf(v, range_, bounds().height())};
}

void StepLineGraphView::drawGraph(gfx::Canvas& canvas, const gfx::Rect& bounds) const {
    // Needed before the code below, where size() - 1 would wrap around for an empty list.
    if (values_.empty()) return;
    const double bottom = bounds.height();
    canvas.beginPath();
    // The filled area starts on the bottom edge under the first day, follows the values and drops
    // back to the bottom under the last day. The line is a separate path, so that these two
    // upright sides and the base are not stroked.
    canvas.moveTo({pointAt(0).x, bottom});
    for (std::size_t i = 0; i < values_.size(); ++i) canvas.lineTo(pointAt(i));
    canvas.lineTo({pointAt(values_.size() - 1).x, bottom});
    canvas.closePath();
    canvas.setFillColor(gfx::Color::white().withAlpha(0.8));
    canvas.fillPath();
    canvas.beginPath();
    canvas.moveTo(pointAt(0));
    for (std::size_t i = 1; i < values_.size(); ++i) canvas.lineTo(pointAt(i));
    canvas.setStrokeColor(gfx::Color::white());
    canvas.setLineWidth(1);
    canvas.strokePath();
    canvas.setFillColor(gfx::Color::white());
    for (std::size_t i = 0; i < values_.size(); ++i) {
        const gfx::Point p = pointAt(i);
        // The ellipse is given by its corner, so half its size of 4 is taken off to centre it on
        // the point.
        canvas.fillEllipse({p.x - 2, p.y - 2, 4, 4});
    }
}

// ---- Panel -----------------------------------------------------------------------------------

std::shared_ptr<StudyStepView> StudyStepView::create(const gfx::Rect& frame,
                                                     const std::string& step,
                                                     const std::string& finish,
                                                     const std::string& total,
                                                     const std::string& avg, const Value& steps,
                                                     const Value& learningInfo) {
    auto view = ui::View::make<StudyStepView>(frame);
    view->updateViewWithFrame(frame, step, finish, total, avg, steps, learningInfo);
    return view;
}

// Stores the new content and rebuilds the view. The layout takes its size from bounds(), so the
// view must already have its frame when this runs, as it does in create().
void StudyStepView::updateViewWithFrame(const gfx::Rect&, const std::string& step,
                                        const std::string& finish, const std::string& total,
                                        const std::string& avg, const Value& steps,
                                        const Value& learningInfo) {
    step_ = step;
    finish_ = finish;
    total_ = total;
    avg_ = avg;
    // Anything but an array counts as no days, which leads createUI to show step_ in the title and
    // leave out the graph.
    days_ = steps.isArray() ? steps : Value::array();
    learningInfo_ = learningInfo;
    // Both lists are derived from days_ and must be refreshed before createUI, which takes the day
    // count and the large number from stepValues_.
    stepValues_ = getValuesArrayByKey_fromInfoArray("step", days_);
    dateTexts_ = getDatesArrayFromInfoArray(days_);
    createUI();
}

// Gives one string per day, with an empty string for a missing value, so that index i stays day i.
std::vector<std::string> StudyStepView::getValuesArrayByKey_fromInfoArray(const std::string& key,
                                                                          const Value& days) {
    std::vector<std::string> out;
    for (const Value& day : days.items()) {
        const Value v = day.get(key);
        out.push_back(v.isNilOrNull() ? "" : v.stringValue());
    }
    return out;
}

// Makes the labels under the graph. The first label and each first of a month carry the month, the
// others only the day number. The days 2016-03-30, 03-31, 04-01 and 04-02 first give "3月30日",
// "31", "4月1日", "2", and then the front label is cut down to "30".
std::vector<std::string> StudyStepView::getDatesArrayFromInfoArray(const Value& days) {
    std::vector<std::string> labels;
    std::string firstDay;
    std::size_t withMonth = 0;
    for (const Value& day : days.items()) {
        const auto parts = splitDate(day.get("date").stringValue());
        // A date with fewer than three parts yields no label, so the result can be shorter than
        // the list of days.
        if (parts.size() < 3) continue;
        // Going through a number drops the leading zero, "03" becoming "3", which the comparison
        // with "1" below depends on.
        const std::string month = std::to_string(std::strtol(parts[1].c_str(), nullptr, 10));
        const std::string date = std::to_string(std::strtol(parts[2].c_str(), nullptr, 10));
        if (labels.empty() || date == "1") {
            labels.push_back(month + "月" + date + "日");
            ++withMonth;
        } else {
            labels.push_back(date);
        }
        if (labels.size() == 1) firstDay = date;
    }
    // Month names mark only the first days of months when one is among the days.
    if (withMonth > 1) labels.front() = firstDay;
    return labels;
}

// Minutes appear only from 60 seconds on and are not turned into hours: 45 gives "45秒", 60 gives
// "1分0秒" and 3725 gives "62分5秒". Negative input counts as 0.
std::string StudyStepView::listeningTimeText(std::int64_t seconds) {
    if (seconds < 0) seconds = 0;
    std::string text;
    if (seconds >= 60) text = std::to_string(seconds / 60) + "分";
    return text + std::to_string(seconds % 60) + "秒";
}

// Share of the goal reached, so "30" of "120" gives 0.25. A total of 0, or one that is empty or
// not a number, gives 0 instead of a division by zero. The result is not capped: "150" of "120"
// gives 1.25.
double StudyStepView::progressOf(const std::string& finish, const std::string& total) {
    const std::int64_t t = integerOf(total);
    if (t == 0) return 0;
    return static_cast<double>(integerOf(finish)) / static_cast<double>(t);
}

// Lays out the whole view and may run repeatedly. Members that are kept are created under a null
// check and then get their frames and fonts again on each run, since the metrics can change with
// the length of the number.
void StudyStepView::createUI() {
    setBackgroundColor(gfx::Color::clear());
    const bool pad = DeviceTools::isPad();
    const std::size_t dayCount = stepValues_.size();
    // With days at hand the large number is that of the last day in the list, and the title says
    // "today"; without any it is the step value passed in, and the title speaks of this session.
    const std::string number = dayCount > 0 ? stepValues_.back() : step_;
    const StepMetrics m = stepMetricsFor(base::utf16Length(number));
    const double width = bounds().width();

    // Taking the old scroll view away also removes the separators and cells of the figures row,
    // which would otherwise pile up. The kept title and panel move to the new scroll view when
    // they are added again below.
    if (scrollView_) scrollView_->removeFromSuperview();
    scrollView_ = ui::ScrollView::create(bounds());
    // Only on this phone does the content scroll, its content size being set at the end of
    // createEachAchievementView, so only there must it be cut at the edges.
    scrollView_->setClipsToBounds(DeviceTools::is3p5InchPhone());
    addSubview(scrollView_);

    // Title.
    if (!titleLabel_) {
        titleLabel_ = ui::Label::create();
        titleLabel_->setTextAlignment(gfx::TextAlignment::Center);
        titleLabel_->setBackgroundColor(gfx::Color::clear());
    }
    gfx::TextAttributes whole;
    whole.font = gfx::Font::systemFont(m.titleSize);
    whole.foregroundColor = gfx::Color::white();
    gfx::Shadow shadow;
    shadow.offset = {0, 0};
    shadow.blurRadius = 10;
    shadow.color = gfx::Color::black().withAlpha(0.15);
    whole.shadow = shadow;
    gfx::TextAttributes big = whole;
    big.font = gfx::Font(PLECommonTools::getPingFangFontNameByName(pad ? "PingFangSC-Thin"
                                                                       : "PingFangSC-Ultralight"),
                         m.numberSize);
    big.foregroundColor = gfx::Color::fromRGB255(255, 216, 87);
    gfx::AttributedString title(dayCount > 0 ? "今日前进了" : "本次前进了", whole);
    title.append(number, big);
    title.append("步", whole);
    titleLabel_->setAttributedText(title);
    // The large number may be higher than the title's row: the label grows about the row's
    // middle so that nothing is cut, and what follows keeps to the row.
    const double fitted = titleLabel_->sizeThatFits({width, 10000}).height;
    const double titleHeight = std::max(m.titleHeight, std::ceil(fitted));
    titleLabel_->setFrame({0, m.titleTop + (m.titleHeight - titleHeight) / 2, width, titleHeight});
    scrollView_->addSubview(titleLabel_);

    // Goal bar, anew each time.
    if (goalView_) goalView_->removeFromSuperview();
    // The goal bar starts goalGap below the title's row. The row's nominal height is used for
    // this, not the height of the grown label.
    goalView_ = StudyGoalProgressView::create(progressOf(finish_, total_), false, currentGoalId());
    goalView_->setCenter(
        {width / 2, m.titleTop + m.titleHeight + m.goalGap + goalView_->frame().height() / 2});
    scrollView_->addSubview(goalView_);
    goalView_->showAnimation();

    // Panel with its average and lines.
    if (!panel_) {
        panel_ = ui::View::create();
        panel_->setBackgroundColor(gfx::Color::fromRGB255(255, 239, 188, 0.1));
    }
    panel_->setFrame({0, m.panelTop, width, m.panelHeight});
    scrollView_->addSubview(panel_);
    if (!avgLabel_) {
        avgLabel_ = ui::Label::create();
        avgLabel_->setTextColor(gfx::Color::white());
        panel_->addSubview(avgLabel_);
    }
    avgLabel_->setFont(gfx::Font(lightFont(), m.avgSize));
    avgLabel_->setText(avg_ + "步");
    // The label must be fitted to its new text before its size is read for the frame, and the
    // caption below takes its position from that frame.
    avgLabel_->sizeToFit();
    avgLabel_->setFrame({pad ? 18.0 : 15.0, pad ? 8.0 : 3.0, avgLabel_->frame().width(),
                         avgLabel_->frame().height()});
    if (!avgCaption_) {
        avgCaption_ = ui::Label::create();
        avgCaption_->setTextColor(gfx::Color::white());
        avgCaption_->setText("日平均值");
        panel_->addSubview(avgCaption_);
    }
    avgCaption_->setFont(gfx::Font(lightFont(), m.avgCaptionSize));
    avgCaption_->sizeToFit();
    avgCaption_->setFrame({avgLabel_->frame().x(), avgLabel_->frame().maxY() - 1,
                           avgCaption_->frame().width(), avgCaption_->frame().height()});
    // topLine_ stands for both lines: they are created together, so one check is enough.
    if (!topLine_) {
        topLine_ = ui::View::create();
        topLine_->setBackgroundColor(gfx::Color::white());
        panel_->addSubview(topLine_);
        bottomLine_ = ui::View::create();
        bottomLine_->setBackgroundColor(gfx::Color::white());
        bottomLine_->setClipsToBounds(false);
        panel_->addSubview(bottomLine_);
    }
    topLine_->setFrame({0, m.topLine, width, 1});
    bottomLine_->setFrame({0, m.panelHeight - m.bottomLine, width, 1});

    // Graph area: only the part between the first and the last day shows.
    const double column = (width - 2 * m.inset) / 6;
    if (graphFrame_) graphFrame_->removeFromSuperview();
    graphFrame_.reset();
    graph_.reset();
    if (tipLabel_) tipLabel_->removeFromSuperview();
    tipLabel_.reset();
    // Puts the lower edge of the graph on the bottom line: in the base set the line lies at 204 -
    // 30 = 174, so the graph starts at 174 - 130 = 44.
    const double frameTop = bottomLine_->frame().y() - m.graphHeight;
    if (dayCount > 0) {
        // The frame is as wide as the gaps between the days present and clips the graph; three
        // days show two columns. With one day it has no width, and only what lies directly on the
        // panel is seen.
        graphFrame_ = ui::View::create(
            {m.inset, frameTop, column * static_cast<double>(dayCount - 1), m.graphHeight});
        graphFrame_->setClipsToBounds(true);
        graphFrame_->setUserInteractionEnabled(false);
        panel_->addSubview(graphFrame_);
        // Shifting the graph left by the inset undoes the frame's own offset, so x values from
        // pointAt are also x values in the panel.
        graph_ = StepLineGraphView::create({-m.inset, 0, width, m.graphHeight});
        graphFrame_->addSubview(graph_);
        // Must follow the creation of the frame and the graph, both of which it reads, and come
        // before the tip, which needs the range set there.
        initLineGraphDatas(m.inset, column);

        const std::string last = stepValues_.back();
        tipLabel_ = ui::Label::create();
        tipLabel_->setFont(gfx::Font("HelveticaNeue-Light", m.tipSize));
        tipLabel_->setTextColor(gfx::Color::white());
        tipLabel_->setText(last);
        tipLabel_->sizeToFit();
        // The tip stands just above the last day's point. In the base set at width 320 with seven
        // days its left edge is at 297 - 2 = 295. frameTop turns the graph's y into the panel's.
        tipLabel_->setFrame({m.inset + column * static_cast<double>(dayCount - 1) - (pad ? 7 : 2),
                             StepLineGraphView::heightOf(static_cast<double>(integerOf(last)),
                                                         graph_->range(), m.graphHeight) +
                                 frameTop - (pad ? 32 : 15),
                             tipLabel_->frame().width(), tipLabel_->frame().height()});
        panel_->addSubview(tipLabel_);
    }

    // Average marker.
    if (!avgMarker_) {
        auto image = gfx::Image::imageNamed(
            PLECommonTools::getImageNameByDeviceBasedOnPad("study_statistic_step_avg"));
        auto marker = ui::ImageView::create(image);
        if (image && pad)
            marker->setFrame({0, 0, image->size().width / 2, image->size().height / 2});
        avgMarker_ = marker;
        panel_->addSubview(avgMarker_);
    }
    // The marker uses the same scale as the line so that the two can be compared. Without a graph
    // any positive range will do, as the marker is then hidden.
    const double range = graph_ ? graph_->range() : 1;
    avgMarker_->setFrame(
        {0,
         StepLineGraphView::heightOf(static_cast<double>(integerOf(avg_)), range, m.graphHeight) +
             frameTop - 1,
         avgMarker_->frame().width(), avgMarker_->frame().height()});
    avgMarker_->setHidden(dayCount == 0);

    createEachAchievementView();
}

// Feeds the graph from stepValues_ and puts dots, ticks and date labels on the panel. It expects
// graph_, graphFrame_ and bottomLine_ to be in place.
void StudyStepView::initLineGraphDatas(double inset, double column) {
    std::vector<double> values;
    double largest = 0;
    for (const std::string& s : stepValues_) {
        values.push_back(static_cast<double>(integerOf(s)));
        largest = std::max(largest, values.back());
    }
    // The largest day sets the scale. When every day is 0 the range becomes 1 and the line runs
    // along the bottom edge.
    graph_->setValues(values, largest > 0 ? std::floor(largest) : 1, inset, column);

    const bool pad = DeviceTools::isPad();
    const double frameTop = graphFrame_->frame().y();
    const double lineY = bottomLine_->frame().y();
    // Dots and ticks are children of the panel, which outlives a rebuild, so the flag keeps later
    // updates from adding a second set.
    if (!dotsMade_) {
        const double d = pad ? 8 : 4;
        for (std::size_t i = 0; i < values.size() && i < StepLineGraphView::kSlots; ++i) {
            const gfx::Point p = graph_->pointAt(i);
            auto dot = ui::View::create({0, 0, d, d});
            dot->setBackgroundColor(gfx::Color::white());
            dot->layer()->setCornerRadius(d / 2);
            // Only y needs converting from the graph to the panel; the half point in x centres the
            // dot on the tick, which is one point wide.
            dot->setCenter({p.x + 0.5, p.y + frameTop});
            panel_->addSubview(dot);
            dots_.push_back(dot);
            const double h = pad ? 6 : 4;
            // The tick ends on the bottom line and rises h points from it.
            auto tick = ui::View::create({p.x, lineY - h, 1, h});
            tick->setBackgroundColor(gfx::Color::white());
            panel_->addSubview(tick);
            ticks_.push_back(tick);
        }
        dotsMade_ = true;
    }
    if (!dateLabelsMade_) {
        // Each label is centred under the tick with the same index, so there must be at least as
        // many ticks as texts. If not, the flag stays unset and the next update tries again.
        if (ticks_.size() >= dateTexts_.size()) {
            const gfx::Size size = pad ? gfx::Size{70, 28} : gfx::Size{45, 24};
            for (std::size_t i = 0; i < dateTexts_.size(); ++i) {
                auto label = ui::Label::create({0, 0, size.width, size.height});
                label->setFont(gfx::Font("Helvetica-Light", stepMetricsFor(0).dateSize));
                label->setTextColor(gfx::Color::white());
                label->setTextAlignment(gfx::TextAlignment::Center);
                label->setAdjustsFontSizeToFitWidth(true);
                label->setText(dateTexts_[i]);
                label->setCenter({ticks_[i]->center().x,
                                  ticks_[i]->frame().maxY() + (pad ? 9 : 0) + size.height / 2});
                panel_->addSubview(label);
                dateLabels_.push_back(label);
            }
            dateLabelsMade_ = true;
        }
    } else if (dateLabels_.size() >= dateTexts_.size()) {
        for (std::size_t i = 0; i < dateTexts_.size(); ++i) dateLabels_[i]->setText(dateTexts_[i]);
    }
}

// Builds the row of four figures in the scroll view, so createUI must have made a new one first.
// None of the metrics read here depend on the length of the title's number.
void StudyStepView::createEachAchievementView() {
    const bool pad = DeviceTools::isPad();
    const StepMetrics m = stepMetricsFor(0);
    std::vector<std::string> values(4, "0");
    const char* keys[] = {"wordCount", "listeningDuration", "readWordCount", "recordScore"};
    // It is all or nothing: if one of the four values is missing, all four figures show "0".
    if (learningInfo_.isDictionary() &&
        std::all_of(std::begin(keys), std::end(keys),
                    [&](const char* k) { return !learningInfo_.get(k).isNilOrNull(); })) {
        values = {learningInfo_.get("wordCount").stringValue(),
                  listeningTimeText(learningInfo_.get("listeningDuration").longLongValue()),
                  learningInfo_.get("readWordCount").stringValue(),
                  learningInfo_.get("recordScore").stringValue()};
    }
    const char* captions[] = {"单词数", "听力时长", "阅读量", "口语积分"};
    const gfx::Color colours[] = {
        gfx::Color::fromRGB255(255, 114, 113), gfx::Color::fromRGB255(195, 227, 95),
        gfx::Color::fromRGB255(100, 212, 252), gfx::Color::fromRGB255(4, 209, 206)};
    const std::string valueFont =
        PLECommonTools::getPingFangFontNameByName(pad ? "PingFangSC-Light" : "PingFangSC-Thin");
    figureLabels_.clear();
    const double columnWidth = bounds().width() / 4;
    double lowest = 0;
    for (int k = 1; k <= 4; ++k) {
        // Each separator stands at the right edge of its column; at width 320 they are at 80, 160,
        // 240 and 320.
        auto separator = ui::View::create({columnWidth * k, m.figuresTop, 1, m.separatorHeight});
        separator->setBackgroundColor(gfx::Color::white());
        scrollView_->addSubview(separator);
        // Cell and separator share their lower edge. In the base set that is 376 + 27 = 403, so a
        // cell 34 high starts at 369, above the separator.
        const double cellTop = separator->frame().maxY() - m.cellHeight;
        auto cell = ui::View::create({columnWidth * (k - 1), cellTop, columnWidth, m.cellHeight});
        scrollView_->addSubview(cell);
        lowest = std::max({lowest, cell->frame().maxY(), separator->frame().maxY()});

        gfx::TextAttributes number;
        number.font = gfx::Font(valueFont, m.valueSize);
        number.foregroundColor = colours[k - 1];
        gfx::TextAttributes unit = number;
        unit.font = gfx::Font(valueFont, pad ? 14 : 8);
        gfx::AttributedString text;
        // The units of the listening time in small type.
        std::string run;
        const std::string& v = values[static_cast<std::size_t>(k - 1)];
        for (std::size_t i = 0; i < v.size();) {
            // Each unit sign takes three bytes in UTF-8, hence the 3 here and in the step below.
            // "2分5秒" becomes "2" large, "分" small, "5" large, "秒" small. Other bytes gather in run
            // and are appended together, which keeps longer characters whole.
            const bool isUnit = v.compare(i, 3, "分") == 0 || v.compare(i, 3, "秒") == 0;
            if (isUnit) {
                if (!run.empty()) text.append(run, number);
                run.clear();
                text.append(v.substr(i, 3), unit);
                i += 3;
            } else {
                run += v[i++];
            }
        }
        if (!run.empty()) text.append(run, number);
        auto value = ui::Label::create();
        value->setAttributedText(text);
        value->setTextAlignment(gfx::TextAlignment::Center);
        value->sizeToFit();
        auto caption = ui::Label::create();
        caption->setFont(gfx::Font(lightFont(), pad ? 18 : 9));
        caption->setTextColor(gfx::Color::white());
        caption->setText(captions[k - 1]);
        caption->sizeToFit();
        // Both labels get the width of the wider one, so that their centred texts share one axis.
        const double boxWidth = std::max(value->frame().width(), caption->frame().width());
        value->setFrame({(columnWidth - boxWidth) / 2, 0, boxWidth, value->frame().height()});
        caption->setFrame({(columnWidth - boxWidth) / 2, m.cellHeight - caption->frame().height(),
                           boxWidth, caption->frame().height()});
        caption->setTextAlignment(gfx::TextAlignment::Center);
        // The value's y can be set only now, since it sits directly on top of the caption, which
        // is fixed to the bottom of the cell.
        value->setFrame({value->frame().x(), caption->frame().y() - value->frame().height(),
                         boxWidth, value->frame().height()});
        cell->addSubview(value);
        cell->addSubview(caption);
        figureLabels_.push_back(value);
    }
    // Lets the row be scrolled into view on the shortest screen; the content there ends at 355 +
    // 27 = 382.
    if (DeviceTools::is3p5InchPhone()) scrollView_->setContentSize({bounds().width(), lowest});
}
