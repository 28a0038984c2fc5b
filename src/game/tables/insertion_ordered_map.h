// InsertionOrderedMap: the map behind every registry table. Finds a row by key in constant
// average time (an open-addressing index over the rows) and enumerates rows in the order they
// were inserted (file order), which the lookups that walk a table rely on. It only grows; rows
// never move once inserted, so references and pointers to them stay valid for the map's life.
// Header-only, no dependencies.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <tuple>
#include <utility>
#include <vector>

namespace velmora {

template <typename K, typename V>
class InsertionOrderedMap {
  public:
    using value_type = std::pair<const K, V>;
    using const_iterator = typename std::deque<value_type>::const_iterator;

    // Inserts (key, value) unless the key is present. Returns the row now stored under the key
    // and whether this call inserted it; a present row is left untouched.
    template <typename... Args>
    std::pair<V*, bool> TryEmplace(const K& key, Args&&... args) {
        if ((rows_.size() + 1) * 4 > slots_.size() * 3)
            Rehash(slots_.empty() ? 16 : slots_.size() * 2);
        Slot& slot = slots_[Probe(key)];
        if (slot.row != 0) return {&rows_[slot.row - 1].second, false};
        rows_.emplace_back(std::piecewise_construct, std::forward_as_tuple(key),
                           std::forward_as_tuple(std::forward<Args>(args)...));
        slot = {key, static_cast<uint32_t>(rows_.size())};
        return {&rows_.back().second, true};
    }
    bool Insert(const K& key, V value) { return TryEmplace(key, std::move(value)).second; }

    const V* Find(const K& key) const {
        if (slots_.empty()) return nullptr;
        const Slot& slot = slots_[Probe(key)];
        return slot.row == 0 ? nullptr : &rows_[slot.row - 1].second;
    }
    bool contains(const K& key) const { return Find(key) != nullptr; }
    std::size_t size() const { return rows_.size(); }
    bool empty() const { return rows_.empty(); }
    // Makes room in the index for `count` rows, so inserting them never re-indexes.
    void reserve(std::size_t count) {
        std::size_t want = 16;
        while (want * 3 < count * 4) want *= 2;
        if (want > slots_.size()) Rehash(want);
    }

    // Enumeration in insertion order, as (key, row) pairs.
    const_iterator begin() const { return rows_.begin(); }
    const_iterator end() const { return rows_.end(); }

  private:
    struct Slot {
        K key{};
        uint32_t row = 0;  // position in rows_ + 1; 0 = empty slot
    };

    // The slot holding `key`, or the empty slot where it belongs (linear probing). The hash is
    // spread by a multiplicative mix, so ids in steps of 100 do not pile up.
    std::size_t Probe(const K& key) const {
        const std::size_t mask = slots_.size() - 1;
        std::size_t i =
            static_cast<std::size_t>(
                (static_cast<uint64_t>(std::hash<K>{}(key)) * 0x9E3779B97F4A7C15ull) >> 32) &
            mask;
        while (slots_[i].row != 0 && !(slots_[i].key == key)) i = (i + 1) & mask;
        return i;
    }

    void Rehash(std::size_t slotCount) {  // slotCount: a power of two
        slots_.assign(slotCount, Slot{});
        for (std::size_t r = 0; r < rows_.size(); ++r)
            slots_[Probe(rows_[r].first)] = {rows_[r].first, static_cast<uint32_t>(r + 1)};
    }

    std::deque<value_type> rows_;  // insertion order; a deque keeps rows in place
    std::vector<Slot> slots_;      // power-of-two size, at most 3/4 full
};

}  // namespace velmora
