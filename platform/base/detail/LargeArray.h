#pragma once
// base::detail::LargeArray: a growable array of trivially copyable items, for buffers that may
// reach many megabytes (the tables of the binary property-list writer). A large one lives in its
// own mapping and grows by remapping its pages instead of copying them into fresh ones: a
// std::vector's growth touches about twice the memory it ends with, and each fresh page costs
// a page fault. Internal to platform/base.

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace base::detail {

// Mappings for large blocks (see LargeArray.cpp): a block of `bytes` bytes, grown or given back.
void* mapBlock(std::size_t bytes);
void* remapBlock(void* block, std::size_t oldBytes, std::size_t newBytes);
void unmapBlock(void* block, std::size_t bytes);
constexpr std::size_t kMappedFrom = std::size_t(1) << 20;

template <class T>
class LargeArray {
  public:
    using value_type = T;

    LargeArray() = default;
    ~LargeArray() { release(); }
    LargeArray(const LargeArray&) = delete;
    LargeArray& operator=(const LargeArray&) = delete;
    LargeArray(LargeArray&& other) noexcept
        : items_(std::exchange(other.items_, nullptr)),
          size_(std::exchange(other.size_, 0)),
          capacity_(std::exchange(other.capacity_, 0)) {}
    LargeArray& operator=(LargeArray&& other) noexcept {
        if (this != &other) {
            release();
            items_ = std::exchange(other.items_, nullptr);
            size_ = std::exchange(other.size_, 0);
            capacity_ = std::exchange(other.capacity_, 0);
        }
        return *this;
    }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T* data() { return items_; }
    const T* data() const { return items_; }
    T* begin() { return items_; }
    T* end() { return items_ + size_; }
    const T* begin() const { return items_; }
    const T* end() const { return items_ + size_; }
    T& operator[](std::size_t i) { return items_[i]; }
    const T& operator[](std::size_t i) const { return items_[i]; }
    T& back() { return items_[size_ - 1]; }

    void push_back(const T& item) {
        if (size_ == capacity_) grow(size_ + 1);
        items_[size_++] = item;
    }
    void pop_back() { --size_; }
    void append(const T* items, std::size_t count) {
        if (count == 0) return;
        if (capacity_ - size_ < count) grow(size_ + count);
        std::memcpy(static_cast<void*>(items_ + size_), items, count * sizeof(T));
        size_ += count;
    }
    // New items are zero.
    void resize(std::size_t size) {
        if (size > capacity_) grow(size);
        if (size > size_)
            std::memset(static_cast<void*>(items_ + size_), 0, (size - size_) * sizeof(T));
        size_ = size;
    }
    // New items are left as they are, for a buffer that is written whole right after.
    void resizeForOverwrite(std::size_t size) {
        if (size > capacity_) grow(size);
        size_ = size;
    }
    void reserve(std::size_t capacity) {
        if (capacity > capacity_) grow(capacity);
    }

  private:
    T* items_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;

    bool mapped() const { return capacity_ * sizeof(T) >= kMappedFrom; }
    void release() {
        if (!items_) return;
        if (mapped())
            unmapBlock(items_, capacity_ * sizeof(T));
        else
            std::free(items_);
        items_ = nullptr;
    }
    void grow(std::size_t atLeast) {
        static_assert(std::is_trivially_copyable_v<T>);
        std::size_t capacity = capacity_ < 16 ? 16 : 2 * capacity_;
        if (capacity < atLeast) capacity = atLeast;
        if (capacity > std::size_t(-1) / (2 * sizeof(T))) throw std::bad_alloc();
        const std::size_t bytes = capacity * sizeof(T);
        void* block = nullptr;
        if (bytes < kMappedFrom) {
            block = std::realloc(static_cast<void*>(items_), bytes);
        } else if (mapped()) {
            block = remapBlock(items_, capacity_ * sizeof(T), bytes);
        } else {
            block = mapBlock(bytes);
            if (block && size_)
                std::memcpy(block, static_cast<const void*>(items_), size_ * sizeof(T));
            if (block) std::free(items_);
        }
        if (!block) throw std::bad_alloc();
        items_ = static_cast<T*>(block);
        capacity_ = capacity;
    }
};

}  // namespace base::detail
