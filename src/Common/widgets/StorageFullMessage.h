#pragma once
// The passing message that the device has no room left for what the app keeps (a full disk):
// shown where a write the app goes on without has failed, so the student knows why what is
// done may not be remembered. At most once a minute (the run loop's clock); main thread.

namespace storage_full {

inline constexpr const char* kMessage = "存储空间不足，学习记录可能无法保存，请清理存储空间";
inline constexpr double kSeconds = 3;
inline constexpr double kQuietSeconds = 60;

void showMessage();

}  // namespace storage_full
