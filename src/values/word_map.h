// A hash map from addresses or numbers to small values, on the tagged allocator. It has no
// destructor, since error() would not run one: its owner calls release().
#pragma once

#include <span>

#include "base/text.h"
#include "values/md.h"

namespace varlo {

inline uint64_t address_key(const void* address) {
    return reinterpret_cast<uintptr_t>(address);
}

template <class Value>
class word_map_t {
public:
    constexpr word_map_t(int tag, const char* description) : tag_(tag), description_(description) {}

    size_t size() const { return size_; }

    Value* find(uint64_t key) const {
        if (!slots_) return nullptr;
        slot_t& slot = slots_[position(key)];
        return slot.used ? &slot.value : nullptr;
    }

    // Adds Value{} for a key that is absent. The values may move whenever a key is added or erased.
    Value& operator[](uint64_t key) {
        if (2 * size_ >= capacity_) grow();
        slot_t& slot = slots_[position(key)];
        if (!slot.used) {
            slot = {key, Value{}, true};
            ++size_;
        }
        return slot.value;
    }

    void erase(uint64_t key) {
        if (!find(key)) return;
        size_t hole = position(key);
        // A later key moves into the hole if a search for it passes there.
        for (size_t i = wrap(hole + 1); slots_[i].used; i = wrap(i + 1)) {
            if (wrap(i - hash_word(slots_[i].key)) < wrap(i - hole)) continue;
            slots_[hole] = slots_[i];
            hole = i;
        }
        slots_[hole].used = false;
        --size_;
    }

    // In no particular order. visit must neither add nor erase a key.
    template <class Visit>
    void for_each(Visit visit) const {
        for (slot_t& slot : std::span(slots_, capacity_)) {
            if (slot.used) visit(slot.value);
        }
    }

    // Gives the memory back. The map is empty afterwards and can be used again.
    void release() {
        if (slots_) debugfree(slots_);
        slots_ = nullptr;
        size_ = capacity_ = 0;
    }

private:
    struct slot_t {
        uint64_t key;
        Value value;
        bool used;
    };

    size_t wrap(size_t index) const { return index & (capacity_ - 1); }

    size_t position(uint64_t key) const {
        size_t i = wrap(hash_word(key));
        while (slots_[i].used && slots_[i].key != key) i = wrap(i + 1);
        return i;
    }

    void grow() {
        const std::span<slot_t> old{slots_, capacity_};
        capacity_ = capacity_ ? 2 * capacity_ : 16;
        slots_ = static_cast<slot_t*>(debugcalloc(capacity_, sizeof(slot_t), tag_, description_));
        for (const slot_t& slot : old) {
            if (slot.used) slots_[position(slot.key)] = slot;
        }
        if (!old.empty()) debugfree(old.data());
    }

    slot_t* slots_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
    int tag_;
    const char* description_;
};

}  // namespace varlo
