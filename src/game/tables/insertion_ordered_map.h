// InsertionOrderedMap: the map behind every registry table. Finds a row by key in constant
// average time and enumerates rows in the order they were inserted (file order), which the
// lookups that walk a table rely on. It only grows; rows never move once inserted, so
// references and pointers to them stay valid for the map's life. Header-only, no dependencies.
#pragma once

#include <cstddef>
#include <deque>
#include <unordered_map>
#include <utility>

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
        auto [slot, inserted] = index_.try_emplace(key, rows_.size());
        if (!inserted) return {&rows_[slot->second].second, false};
        rows_.emplace_back(std::piecewise_construct, std::forward_as_tuple(key),
                           std::forward_as_tuple(std::forward<Args>(args)...));
        return {&rows_.back().second, true};
    }
    bool Insert(const K& key, V value) { return TryEmplace(key, std::move(value)).second; }

    const V* Find(const K& key) const {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &rows_[it->second].second;
    }
    bool contains(const K& key) const { return index_.find(key) != index_.end(); }
    std::size_t size() const { return rows_.size(); }
    bool empty() const { return rows_.empty(); }
    void reserve(std::size_t count) { index_.reserve(count); }

    // Enumeration in insertion order, as (key, row) pairs.
    const_iterator begin() const { return rows_.begin(); }
    const_iterator end() const { return rows_.end(); }

  private:
    std::deque<value_type> rows_;               // insertion order; deque keeps rows in place
    std::unordered_map<K, std::size_t> index_;  // key -> position in rows_
};

}  // namespace velmora
