/*
 * Wraps a std::vector behind an interface with int sizes and indices, forwarding each operation to
 * it, so the vector's rules on growth and invalidated references apply.
 */
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace Kovra {

// A growable array with contiguous storage.
template <class T> class CArray {
public:
    // Growth may move the storage, which invalidates earlier references, iterators and Data()
    // pointers.
    void Add(const T& item) { items.push_back(item); }
    void Add(T&& item) { items.push_back(std::move(item)); }
    int Size() const { return static_cast<int>(items.size()); }
    bool IsEmpty() const { return items.empty(); }
    // The index must lie from 0 to Size() - 1; a negative one turns into a huge unsigned value.
    T& operator[](int index) { return items[static_cast<size_t>(index)]; }
    const T& operator[](int index) const { return items[static_cast<size_t>(index)]; }
    // The array must not be empty.
    T& Last() { return items.back(); }
    const T& Last() const { return items.back(); }
    // Later items move down by one, so their indices change.
    void DeleteAt(int index) { items.erase(items.begin() + index); }
    void DeleteAll() { items.clear(); }
    // Replaces the items of `target` with copies of these.
    void CopyTo(CArray<T>& target) const
    {
        if (&target != this) {
            target.items = items;
        }
    }
    T* Data() { return items.data(); }
    const T* Data() const { return items.data(); }

    auto begin() { return items.begin(); }
    auto end() { return items.end(); }
    auto begin() const { return items.begin(); }
    auto end() const { return items.end(); }

private:
    std::vector<T> items;
};

} // namespace Kovra
