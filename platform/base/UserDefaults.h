#pragma once
// base::UserDefaults: the app's small persistent settings, one property-list file of key/value
// pairs. standard() keeps Library/Preferences/<bundle identifier>.plist under the sandbox root;
// tests may make their own on any path.
//
// The file is read on first use. Changes are kept in memory and written by synchronize() (also
// when the object goes away), atomically and flushed to disk, so a crash leaves the old or the
// new file, never a torn one. A damaged file reads as empty and is replaced on the next write.
// Thread-safe. Getters hand out copies: changing a returned dictionary does not change the
// stored one.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "base/Value.h"

namespace base {

class UserDefaults {
  public:
    explicit UserDefaults(std::string path);
    ~UserDefaults();
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    // The app's shared defaults, made on first use from the current sandbox root.
    static UserDefaults& standard();
    // Writes the shared defaults' pending changes, when they were made (the application does
    // on entering the background and before it terminates, as a device's system does).
    static bool synchronizeStandard();
    // Drops the shared defaults without writing them; the next standard() reads the file of the
    // then current sandbox root.
    static void resetForTesting();

    const std::string& path() const { return path_; }

    // Nil when absent.
    Value objectForKey(std::string_view key) const;
    // Strings as they are, numbers as text; "" otherwise.
    std::string stringForKey(std::string_view key) const;
    // Numbers and numeric strings converted; 0 / false when absent or of another kind.
    std::int64_t integerForKey(std::string_view key) const;
    bool boolForKey(std::string_view key) const;
    double doubleForKey(std::string_view key) const;
    // Nil unless the stored value is of that kind.
    Value dictionaryForKey(std::string_view key) const;
    Value arrayForKey(std::string_view key) const;
    Bytes dataForKey(std::string_view key) const;
    bool has(std::string_view key) const;
    std::vector<std::string> keys() const;
    Value dictionaryRepresentation() const;  // a copy of everything

    // A nil value removes the key. Values a property list cannot hold (null, app objects) are
    // refused: false and nothing changes.
    bool setObject_forKey(const Value& value, std::string_view key);
    void setInteger_forKey(std::int64_t value, std::string_view key);
    void setBool_forKey(bool value, std::string_view key);
    void setDouble_forKey(double value, std::string_view key);
    void setString_forKey(std::string_view value, std::string_view key);
    void removeObjectForKey(std::string_view key);

    // Writes pending changes to the file. False when the write failed (the changes stay pending).
    bool synchronize();

  private:
    std::string path_;
    mutable std::mutex mutex_;
    mutable bool loaded_ = false;
    mutable Value values_;
    bool dirty_ = false;

    void loadLocked() const;
    Value getLocked(std::string_view key) const;
    bool synchronizeLocked();
};

}  // namespace base
