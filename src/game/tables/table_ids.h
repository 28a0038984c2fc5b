// TableIds: the list of unsigned ids a table row holds (a node's next ids, a checkpoint's
// events). Most hold one to three, so up to three live inside the row itself and longer lists
// in one heap block of exactly their size: 16 bytes a row and no allocation for the usual case,
// where a vector took 24 bytes and a heap block for every row. Reads like a vector of uint32_t
// (size, indexing, iteration, a span of it). Header only.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <span>
#include <utility>
#include <vector>

namespace velmora {

class alignas(8) TableIds {
  public:
    using value_type = uint32_t;
    using const_iterator = const uint32_t*;

    TableIds() = default;
    TableIds(std::initializer_list<uint32_t> values) { Fill({values.begin(), values.size()}); }
    TableIds(std::span<const uint32_t> values) { Fill(values); }
    TableIds(const std::vector<uint32_t>& values) { Fill(values); }
    TableIds(const TableIds& other) { Fill(other); }
    TableIds(TableIds&& other) noexcept { Take(other); }
    TableIds& operator=(const TableIds& other) {
        if (this != &other) *this = TableIds(other);
        return *this;
    }
    TableIds& operator=(TableIds&& other) noexcept {
        if (this != &other) {
            Release();
            Take(other);
        }
        return *this;
    }
    ~TableIds() { Release(); }

    // Replaces the list with `values` (which may be this list's own).
    void Assign(std::span<const uint32_t> values) { *this = TableIds(values); }

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const uint32_t* data() const { return size_ > kInline ? Heap() : values_; }
    const uint32_t* begin() const { return data(); }
    const uint32_t* end() const { return data() + size_; }
    uint32_t operator[](size_t i) const { return data()[i]; }
    operator std::span<const uint32_t>() const { return {data(), size_}; }

    friend bool operator==(const TableIds& a, const TableIds& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }
    friend bool operator==(const TableIds& a, const std::vector<uint32_t>& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

  private:
    static constexpr size_t kInline = 3;

    // A long list's block pointer sits in the last two inline slots (8-byte aligned).
    uint32_t* Heap() const {
        uint32_t* block = nullptr;
        std::memcpy(&block, values_ + 1, sizeof block);
        return block;
    }
    // Fills an empty list.
    void Fill(std::span<const uint32_t> values) {
        uint32_t* to = values_;
        if (values.size() > kInline) {
            to = new uint32_t[values.size()];
            std::memcpy(values_ + 1, &to, sizeof to);
        }
        std::copy(values.begin(), values.end(), to);
        size_ = static_cast<uint32_t>(values.size());
    }
    // Moves `other`'s values (or its block) into this empty list, leaving `other` empty.
    void Take(TableIds& other) {
        size_ = std::exchange(other.size_, 0);
        std::copy(std::begin(other.values_), std::end(other.values_), values_);
    }
    void Release() {
        if (size_ > kInline) delete[] Heap();
        size_ = 0;
    }

    uint32_t size_ = 0;
    uint32_t values_[kInline] = {};
};

static_assert(sizeof(TableIds) == 16);

}  // namespace velmora
