/*
 * Builds a self-contained HTML page from a place's text and coordinates and shows it in a web
 * view. create() only stores the values; loadView() makes the web view and hands it the string
 * from pageFor(), which splits the text with trimmed() and gets its last line from
 * coordinateText(). The values must be in place before the view loads, because the page is made
 * once and not rebuilt.
 */
#include "web/LocationViewController.h"

#include <cmath>
#include <cstdio>

#include "base/Markup.h"
#include "ui/NavigationItem.h"
#include "ui/Screen.h"
#include "web/WebView.h"

namespace web {

namespace {

// Cuts blanks and line breaks at both ends only. Breaks inside the text stay, and the address
// style (white-space:pre-line) shows them as separate lines.
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// The page's look: a marker on a quiet grid where a map would be, the name, the address, the
// coordinates.
constexpr const char* kStyle =
    "html,body{margin:0;padding:0;background:#f2f2f2;font-family:sans-serif;color:#222}"
    ".map{height:55vh;position:relative;background-color:#e4ebe4;"
    "background-image:linear-gradient(#d3dcd3 1px,transparent 1px),"
    "linear-gradient(90deg,#d3dcd3 1px,transparent 1px);background-size:40px 40px}"
    ".pin{position:absolute;left:50%;top:50%;width:30px;height:30px;margin:-38px 0 0 -15px;"
    "background:#e0452f;border-radius:50% 50% 50% 0;transform:rotate(-45deg);"
    "box-shadow:0 2px 4px rgba(0,0,0,.3)}"
    ".pin::after{content:'';position:absolute;left:9px;top:9px;width:12px;height:12px;"
    "background:#fff;border-radius:50%}"
    ".card{background:#fff;margin:0;padding:16px 18px;border-top:1px solid #d0d0d0}"
    ".name{font-size:20px;font-weight:bold;margin:0 0 6px 0;word-wrap:break-word}"
    ".address{font-size:15px;color:#555;margin:0 0 10px 0;white-space:pre-line;"
    "word-wrap:break-word}"
    ".coordinate{font-size:14px;color:#777;font-family:monospace}";

}  // namespace

std::shared_ptr<LocationViewController> LocationViewController::create(double latitude,
                                                                       double longitude,
                                                                       std::string place) {
    auto controller = make<LocationViewController>();
    controller->latitude_ = latitude;
    controller->longitude_ = longitude;
    controller->place_ = std::move(place);
    return controller;
}

std::string LocationViewController::coordinateText(double latitude, double longitude) {
    // The finite test is needed beside the range tests: every comparison with NaN is false, so NaN
    // would pass them and be printed. The limits 90 and 180 themselves are accepted.
    if (!std::isfinite(latitude) || !std::isfinite(longitude) || std::fabs(latitude) > 90 ||
        std::fabs(longitude) > 180)
        return "—";
    char text[96];
    // The sign becomes a letter: -33.5 and 151.25 give "33.500000° S, 151.250000° E". Zero counts
    // as N and E.
    std::snprintf(text, sizeof text, "%.6f° %s, %.6f° %s", std::fabs(latitude),
                  latitude < 0 ? "S" : "N", std::fabs(longitude), longitude < 0 ? "W" : "E");
    return text;
}

std::string LocationViewController::pageFor(double latitude, double longitude,
                                            const std::string& place) {
    const std::string text = trimmed(place);
    const auto lineEnd = text.find('\n');
    // Without a line break lineEnd is npos, and substr(0, npos) takes the whole text as the name.
    // "Cafe\r\n1 Main St" gives "Cafe" and "1 Main St", since trimming also drops the carriage
    // return.
    const std::string name = trimmed(text.substr(0, lineEnd));
    const std::string address =
        lineEnd == std::string::npos ? std::string() : trimmed(text.substr(lineEnd + 1));
    std::string page =
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
        "<meta name=\"viewport\" content=\"width=device-width,initial-scale=1\">"
        "<title>位置</title><style>";
    page += kStyle;
    page +=
        "</style></head><body><div class=\"map\"><div class=\"pin\"></div></div>"
        "<div class=\"card\">";
    // An empty part adds no paragraph, so a blank place shows its coordinates alone.
    if (!name.empty()) page += "<p class=\"name\" id=\"name\">" + base::escapeMarkup(name) + "</p>";
    if (!address.empty())
        page += "<p class=\"address\" id=\"address\">" + base::escapeMarkup(address) + "</p>";
    page += "<p class=\"coordinate\" id=\"coordinate\">" +
            base::escapeMarkup(coordinateText(latitude, longitude)) + "</p></div></body></html>";
    return page;
}

void LocationViewController::loadView() {
    setEdgesForExtendedLayout(ui::RectEdges::None);
    webView_ = WebView::create(ui::Screen::mainScreen().bounds());
    setView(webView_);
    // A page of its own with no origin to reach: nothing is fetched from anywhere.
    webView_->loadHTMLString_baseURL(pageFor(latitude_, longitude_, place_), "");
}

void LocationViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    navigationItem()->setTitle("位置");
}

}  // namespace web
