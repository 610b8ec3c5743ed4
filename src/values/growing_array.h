// A vector on the tagged allocator. It has no destructor, since error() would not run one: its
// owner calls release().
#pragma once

#include <algorithm>
#include <span>

#include "values/md.h"

namespace varlo {

template <class Item>
class growing_array_t {
public:
    constexpr growing_array_t(int tag, const char* description)
        : tag_(tag), description_(description) {}

    int size() const { return size_; }
    bool empty() const { return size_ == 0; }
    Item* data() const { return items_; }
    Item* begin() const { return items_; }
    Item* end() const { return items_ + size_; }
    Item& back() const { return items_[size_ - 1]; }
    Item& operator[](int index) const { return items_[index]; }
    std::span<Item> items() const { return {begin(), end()}; }

    // Adds count items that are not initialised and returns the first. The others may move.
    Item* extend(int count) {
        if (size_ + count > capacity_) grow(size_ + count);
        size_ += count;
        return end() - count;
    }

    Item& push_back(Item item) { return *new (extend(1)) Item(item); }
    void append(std::span<const Item> more) {
        std::copy(more.begin(), more.end(), extend(static_cast<int>(more.size())));
    }
    Item pop_back() { return items_[--size_]; }
    void truncate(int size) { size_ = size; }

    // Gives the memory back. The array is empty afterwards and can be used again.
    void release() {
        if (items_) debugfree(items_);
        items_ = nullptr;
        size_ = capacity_ = 0;
    }

private:
    void grow(int needed) {
        capacity_ = std::max({needed, capacity_ + capacity_ / 2, 16});
        items_ = items_ ? static_cast<Item*>(
                              debugrealloc(items_, capacity_ * sizeof(Item), tag_, description_))
                        : allocate_items<Item>(capacity_, tag_, description_);
    }

    Item* items_ = nullptr;
    int size_ = 0;
    int capacity_ = 0;
    int tag_;
    const char* description_;
};

}  // namespace varlo
