/*
 * Keeps running totals of a list of extents in a Fenwick tree, so changing one, summing the first
 * few and finding the position at an offset each take logarithmic time. values_ holds the plain
 * extents and tree_ the partial sums, counted from 1, and every edit must update both.
 */
#include "engine/listview/height_index.h"

#include <bit>

namespace velmora::engine {
namespace {

// The lowest set bit: 12 (binary 1100) gives 4. Zero gives 0, so the climbing loops must start at
// 1.
size_t LowBit(size_t k) { return k & (~k + 1); }

}  // namespace

void HeightIndex::Clear() {
    values_.clear();
    tree_.assign(1, 0.0);
}

void HeightIndex::Assign(const std::vector<double>& extents) {
    values_ = extents;
    tree_.assign(values_.size() + 1, 0.0);
    // Each node is complete when reached, so passing it to its parent once builds the tree in
    // linear time: 10, 20, 30 gives nodes 10, 30, 30.
    for (size_t k = 1; k <= values_.size(); ++k) {
        tree_[k] += values_[k - 1];
        const size_t up = k + LowBit(k);
        if (up <= values_.size()) tree_[up] += tree_[k];
    }
}

void HeightIndex::PushBack(double extent) {
    const size_t k = values_.size() + 1;
    // tree_[k] covers (k - lowbit(k), k]: the new extent plus the earlier ones in that span.
    const double earlier = Prefix(k - 1) - Prefix(k - LowBit(k));
    values_.push_back(extent);
    tree_.push_back(earlier + extent);
}

void HeightIndex::PopBack() {
    // Nodes below the last one never cover it, so dropping its node is enough.
    values_.pop_back();
    tree_.pop_back();
}

void HeightIndex::Set(size_t index, double extent) {
    const double delta = extent - values_[index];
    if (delta == 0.0) return;
    values_[index] = extent;
    for (size_t k = index + 1; k < tree_.size(); k += LowBit(k)) tree_[k] += delta;
}

double HeightIndex::Prefix(size_t count) const {
    double sum = 0.0;
    for (size_t k = count; k > 0; k -= LowBit(k)) sum += tree_[k];
    return sum;
}

size_t HeightIndex::Search(double limit, bool inclusive) const {
    const size_t n = values_.size();
    if (n == 0) return 0;
    size_t count = 0;
    double remaining = limit;
    // Tries the largest power of two first. With 10, 20, 30 and limit 30, inclusive answers 2 and
    // exclusive 1. Extents must not be negative, or the sums would not ascend.
    for (size_t step = std::bit_floor(n); step > 0; step >>= 1) {
        const size_t next = count + step;
        if (next > n) continue;
        const double span = tree_[next];
        if (inclusive ? span <= remaining : span < remaining) {
            count = next;
            remaining -= span;
        }
    }
    return count;
}

}  // namespace velmora::engine
