#pragma once
// web::LocationViewController: the screen that shows a place sent in a chat: its name, its
// address and its coordinates, as a page of the web view. The page is made here and loaded
// without a network: no map pictures are fetched (there is no map service on this system), a
// marker stands in their place.
//
// The place's text is what the sender wrote: its first line is shown as the place's name, the
// lines after it as its address. Coordinates outside the earth's ranges, or not numbers, show as
// "—".

#include <memory>
#include <string>

#include "ui/ViewController.h"

namespace web {

class WebView;

class LocationViewController : public ui::ViewController {
  public:
    static std::shared_ptr<LocationViewController> create(double latitude, double longitude,
                                                          std::string place);
    std::string className() const override { return "LocationViewController"; }

    double latitude() const { return latitude_; }
    double longitude() const { return longitude_; }
    const std::string& place() const { return place_; }
    std::shared_ptr<WebView> webView() const { return webView_; }

    // The page shown for a place (self-contained HTML, every text escaped).
    static std::string pageFor(double latitude, double longitude, const std::string& place);
    // "31.230416° N, 121.473701° E"; "—" for coordinates that are not a place on earth.
    static std::string coordinateText(double latitude, double longitude);

    void loadView() override;
    void viewDidLoad() override;

  private:
    double latitude_ = 0, longitude_ = 0;
    std::string place_;
    std::shared_ptr<WebView> webView_;
};

}  // namespace web
