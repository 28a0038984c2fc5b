// Prefix sums over the extents of a list's entries (each entry's height plus the gap after
// it) in a Fenwick tree, so the list view finds an entry's offset and the entry at an offset
// in O(log n), and appending, dropping the last entry or changing one height costs O(log n)
// as well. Sums are kept in double so thousands of entries add up without drift. Used by
// ListView (engine/listview/list_view.h); depends on nothing.
#pragma once

#include <cstddef>
#include <vector>

namespace velmora::engine {

class HeightIndex {
  public:
    size_t Size() const { return values_.size(); }
    void Clear();
    // Replaces every extent at once (O(n)).
    void Assign(const std::vector<double>& extents);
    void PushBack(double extent);
    void PopBack();
    void Set(size_t index, double extent);
    double Value(size_t index) const { return values_[index]; }

    // Sum of the first `count` extents (count <= Size()).
    double Prefix(size_t count) const;
    double Total() const { return Prefix(values_.size()); }
    // The largest count whose prefix is < limit (CountBelow) or <= limit (CountAtMost); 0 when
    // even the first extent passes it. Extents must be >= 0 so the prefixes never decrease.
    size_t CountBelow(double limit) const { return Search(limit, false); }
    size_t CountAtMost(double limit) const { return Search(limit, true); }

  private:
    size_t Search(double limit, bool inclusive) const;

    std::vector<double> values_;
    std::vector<double> tree_{0.0};  // 1-based: tree_[k] sums values (k - lowbit(k), k]
};

}  // namespace velmora::engine
