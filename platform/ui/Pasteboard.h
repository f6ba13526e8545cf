#pragma once
// ui::Pasteboard: the general pasteboard copy commands put text on. It lives in the process: the
// app's own paste targets read it back.

#include <optional>
#include <string>

namespace ui {

class Pasteboard {
  public:
    static Pasteboard& generalPasteboard();
    static void resetForTesting();

    const std::optional<std::string>& string() const { return string_; }
    void setString(std::string text) { string_ = std::move(text); }

  private:
    std::optional<std::string> string_;
};

}  // namespace ui
