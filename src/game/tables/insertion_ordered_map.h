// InsertionOrderedMap: the map behind every registry table. Finds a row by key in constant
// average time (an open-addressing index over the rows) and enumerates rows in the order they
// were inserted (file order), which the lookups that walk a table rely on. It only grows; rows
// never move once inserted, so references and pointers to them stay valid for the map's life.
// Header-only, no dependencies.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

namespace velmora {

template <typename K, typename V>
class InsertionOrderedMap {
  public:
    using value_type = std::pair<const K, V>;
    class const_iterator;

    // Inserts (key, value) unless the key is present. Returns the row now stored under the key
    // and whether this call inserted it; a present row is left untouched.
    template <typename... Args>
    std::pair<V*, bool> TryEmplace(const K& key, Args&&... args) {
        if ((size_ + 1) * 4 > slots_.size() * 3) Rehash(slots_.empty() ? 16 : slots_.size() * 2);
        Slot& slot = slots_[Probe(key)];
        if (slot.row != 0) return {&Row(slot.row - 1).second, false};
        if (size_ % kChunkRows == 0) {
            chunks_.emplace_back();
            chunks_.back().reserve(kChunkRows);
        }
        value_type& row =
            chunks_.back().emplace_back(std::piecewise_construct, std::forward_as_tuple(key),
                                        std::forward_as_tuple(std::forward<Args>(args)...));
        slot = {key, static_cast<uint32_t>(++size_)};
        return {&row.second, true};
    }
    bool Insert(const K& key, V value) { return TryEmplace(key, std::move(value)).second; }

    const V* Find(const K& key) const {
        if (slots_.empty()) return nullptr;
        const Slot& slot = slots_[Probe(key)];
        return slot.row == 0 ? nullptr : &Row(slot.row - 1).second;
    }
    bool contains(const K& key) const { return Find(key) != nullptr; }
    // IndexOf and Find that look at insertion position `hint` first: a walk over rows stored in
    // the order it asks for them is spared the hash lookups.
    std::optional<std::size_t> IndexOfNear(const K& key, std::size_t hint) const {
        if (hint < size_ && Row(hint).first == key) return hint;
        return IndexOf(key);
    }
    const V* FindNear(const K& key, std::size_t hint) const {
        const std::optional<std::size_t> index = IndexOfNear(key, hint);
        return index ? &Row(*index).second : nullptr;
    }
    // The insertion position of the row under `key` (0 for the first row inserted).
    std::optional<std::size_t> IndexOf(const K& key) const {
        if (slots_.empty()) return std::nullopt;
        const Slot& slot = slots_[Probe(key)];
        if (slot.row == 0) return std::nullopt;
        return slot.row - 1;
    }
    // Starts loading the index slot where `key` is looked up, so that a TryEmplace or Find of it
    // a little later does not wait on memory. Changes nothing.
    void Prefetch(const K& key) const {
        if (!slots_.empty()) __builtin_prefetch(&slots_[Home(key)]);
    }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    // Makes room in the index for `count` rows, so inserting them never re-indexes.
    void reserve(std::size_t count) {
        std::size_t want = 16;
        while (want * 3 < count * 4) want *= 2;
        if (want > slots_.size()) Rehash(want);
    }

    // Enumeration in insertion order, as (key, row) pairs.
    class const_iterator {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = InsertionOrderedMap::value_type;
        using difference_type = std::ptrdiff_t;
        using pointer = const value_type*;
        using reference = const value_type&;

        const_iterator() = default;
        reference operator*() const { return map_->Row(index_); }
        pointer operator->() const { return &map_->Row(index_); }
        const_iterator& operator++() {
            ++index_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++index_;
            return before;
        }
        bool operator==(const const_iterator& other) const { return index_ == other.index_; }

      private:
        friend class InsertionOrderedMap;
        const_iterator(const InsertionOrderedMap* map, std::size_t index)
            : map_(map), index_(index) {}
        const InsertionOrderedMap* map_ = nullptr;
        std::size_t index_ = 0;
    };

    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size_}; }

  private:
    struct Slot {
        K key{};
        uint32_t row = 0;  // insertion position + 1; 0 = empty slot
    };

    // The slot holding `key`, or the empty slot where it belongs (linear probing). The hash is
    // spread by a multiplicative mix, so ids in steps of 100 do not pile up.
    std::size_t Probe(const K& key) const {
        const std::size_t mask = slots_.size() - 1;
        std::size_t i = Home(key);
        while (slots_[i].row != 0 && !(slots_[i].key == key)) i = (i + 1) & mask;
        return i;
    }

    std::size_t Home(const K& key) const {
        return static_cast<std::size_t>(
                   (static_cast<uint64_t>(std::hash<K>{}(key)) * 0x9E3779B97F4A7C15ull) >> 32) &
               (slots_.size() - 1);
    }

    // Re-indexes from the old slots, which hold every key, so the rows are not read.
    void Rehash(std::size_t slotCount) {  // slotCount: a power of two
        std::vector<Slot> old(slotCount);
        old.swap(slots_);
        for (const Slot& slot : old)
            if (slot.row != 0) slots_[Probe(slot.key)] = slot;
    }

    static constexpr std::size_t kChunkRows = 64;
    value_type& Row(std::size_t i) { return chunks_[i / kChunkRows][i % kChunkRows]; }
    const value_type& Row(std::size_t i) const { return chunks_[i / kChunkRows][i % kChunkRows]; }

    // Rows in insertion order, in chunks reserved to kChunkRows and never grown past it, so a
    // row never moves (moving a chunk keeps its buffer).
    std::vector<std::vector<value_type>> chunks_;
    std::size_t size_ = 0;
    std::vector<Slot> slots_;  // power-of-two size, at most 3/4 full
};

}  // namespace velmora
