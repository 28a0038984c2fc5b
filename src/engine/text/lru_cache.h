// A least-recently-used cache from string keys to values with a cost bound (bytes of an
// image, or 1 per entry). Inserting beyond the capacity drops the least recently used entries;
// the newest entry always stays. Header only; used by the text engine for layouts and images.
#pragma once

#include <cstddef>
#include <functional>
#include <list>
#include <string>
#include <unordered_map>
#include <utility>

namespace velmora::engine {

template <typename Value>
class LruCache {
  public:
    using CostFn = std::function<size_t(const Value&)>;

    LruCache(size_t capacity, CostFn cost) : capacity_(capacity), cost_(std::move(cost)) {}

    // The cached value (now the most recently used), or nullptr.
    const Value* Find(const std::string& key) {
        const auto it = index_.find(key);
        if (it == index_.end()) return nullptr;
        order_.splice(order_.begin(), order_, it->second);
        return &it->second->value;
    }

    const Value& Insert(const std::string& key, Value value) {
        if (const auto it = index_.find(key); it != index_.end()) Erase(it->second);
        const size_t cost = cost_(value);
        order_.push_front(Entry{key, std::move(value), cost});
        index_[key] = order_.begin();
        total_ += cost;
        while (total_ > capacity_ && order_.size() > 1) Erase(std::prev(order_.end()));
        return order_.front().value;
    }

    void Clear() {
        order_.clear();
        index_.clear();
        total_ = 0;
    }
    size_t Cost() const { return total_; }  // sum of the entries' costs
    size_t Count() const { return order_.size(); }
    size_t Capacity() const { return capacity_; }

  private:
    struct Entry {
        std::string key;
        Value value;
        size_t cost;
    };
    using Iterator = typename std::list<Entry>::iterator;

    void Erase(Iterator it) {
        total_ -= it->cost;
        index_.erase(it->key);
        order_.erase(it);
    }

    size_t capacity_;
    CostFn cost_;
    std::list<Entry> order_;  // most recently used first
    std::unordered_map<std::string, Iterator> index_;
    size_t total_ = 0;
};

}  // namespace velmora::engine
