// A working array from malloc that frees itself: a failed allocation leaves it
// empty, so the owner can turn a shortage into a result instead of a crash.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <type_traits>

template <typename T>
class MallocArray {
    static_assert(std::is_trivially_copyable_v<T>, "plain entries only");

  public:
    MallocArray() = default;
    explicit MallocArray(size_t count) { Allocate(count); }
    ~MallocArray() { std::free(items); }
    MallocArray(const MallocArray&) = delete;
    MallocArray& operator=(const MallocArray&) = delete;

    // Replaces the contents by count uninitialised entries; false (and empty)
    // when the memory is not there.
    bool Allocate(size_t count) {
        std::free(items);
        items = count != 0 ? static_cast<T*>(std::malloc(count * sizeof(T))) : nullptr;
        size = items != nullptr ? count : 0;
        return items != nullptr;
    }

    bool Empty() const { return items == nullptr; }
    size_t Size() const { return size; }
    T* Data() { return items; }
    const T* Data() const { return items; }
    T& operator[](size_t i) { return items[i]; }
    const T& operator[](size_t i) const { return items[i]; }

  private:
    T* items = nullptr;
    size_t size = 0;
};
