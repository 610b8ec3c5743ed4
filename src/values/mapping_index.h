// A second way to a mapping's entries, which nobody sees.
//
// The visible order fixes the hash of numbers, and that hash is weak: multiples of 32, or round
// floats, share a few buckets and never make the table grow. A mapping whose chains get long is
// given this index. It leads from a key to the link that points at its node, so that an entry can
// also be removed without a walk.
#pragma once

#include <cmath>

#include "values/mapping.h"
#include "values/word_map.h"

namespace varlo {

class mapping_index_t {
public:
    using link_t = mapping_node_t**;

    bool can_find(const svalue_t& key) const { return num_odd_keys_ == 0 && !is_odd(key); }

    link_t find(const svalue_t& key) const {
        const link_t* link = links_.find(word_of(key));
        return link ? *link : nullptr;
    }

    // The node at this link is new.
    void add(link_t link) {
        num_odd_keys_ += is_odd((*link)->key());
        relink(link);
    }

    // The node at this link, if there is one, has got a new predecessor.
    void relink(link_t link) {
        if (*link && !is_odd((*link)->key())) links_[word_of((*link)->key())] = link;
    }

    void remove(const svalue_t& key) {
        if (is_odd(key)) {
            --num_odd_keys_;
        } else {
            links_.erase(word_of(key));
        }
    }

    void release() { links_.release(); }

private:
    // NaN and -0.0 are the two keys whose bits do not say what they are equal to. Only a walk of
    // the chain is right when one of them takes part.
    static bool is_odd(const svalue_t& key) {
        return key.type == T_REAL && (std::isnan(key.u.real) || key.u.number == INT32_MIN);
    }

    static uint64_t word_of(const svalue_t& key) {
        constexpr uint64_t NO_ADDRESS = uint64_t{1} << 63;
        return is_scalar(key) ? NO_ADDRESS | static_cast<uint32_t>(key.u.number)
                              : address_key(key.u.refed);
    }

    word_map_t<link_t> links_{TAG_INDEX, "mapping index"};
    int num_odd_keys_ = 0;
};

}  // namespace varlo
