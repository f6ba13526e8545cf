#pragma once
// ui::Pasteboard: the general pasteboard copy commands put text on and paste reads. By itself it
// lives in the process; a desktop window installs the desktop's clipboard as its store (setStore),
// so what the app copies can be pasted in other programs and the other way round.

#include <functional>
#include <optional>
#include <string>

namespace ui {

class Pasteboard {
  public:
    static Pasteboard& generalPasteboard();
    static void resetForTesting();

    // Where the text is kept instead of the process: `read` gives the text (nullopt: none),
    // `write` replaces it. An empty store goes back to the process's own.
    struct Store {
        std::function<std::optional<std::string>()> read;
        std::function<void(const std::string&)> write;
    };
    void setStore(Store store) { store_ = std::move(store); }

    std::optional<std::string> string() const { return store_.read ? store_.read() : string_; }
    void setString(std::string text) {
        if (store_.write)
            store_.write(text);
        else
            string_ = std::move(text);
    }

  private:
    std::optional<std::string> string_;
    Store store_;
};

}  // namespace ui
