#pragma once
// UI_ASSERT_MAIN_THREAD(): the view tree, layout, display and controller presentation are not
// thread-safe; every change must come from the main run loop's thread (other threads post to
// it). Debug builds stop at once with the name of the offending call, where the fault is still
// visible on the stack; Release builds compile the check away.

#ifdef NDEBUG
#define UI_ASSERT_MAIN_THREAD() ((void)0)
#else
namespace ui::detail {
// Aborts with a message naming `function` when called off the main thread.
void assertMainThread(const char* function);
}  // namespace ui::detail
#define UI_ASSERT_MAIN_THREAD() ::ui::detail::assertMainThread(__PRETTY_FUNCTION__)
#endif
