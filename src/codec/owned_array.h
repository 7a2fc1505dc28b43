// A working array from malloc, released with its owner, so that a shortage is
// a result the caller can report instead of an exception.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <type_traits>

template <typename T>
class OwnedArray {
    static_assert(std::is_trivial_v<T>, "the items are raw memory");

  public:
    OwnedArray() = default;
    ~OwnedArray() { std::free(items); }
    OwnedArray(const OwnedArray&) = delete;
    OwnedArray& operator=(const OwnedArray&) = delete;

    // Replaces the contents with count uninitialised items; false when the
    // memory is not available (the array is then empty).
    bool Allocate(uint32_t count) {
        Release();
        items = static_cast<T*>(std::malloc(sizeof(T) * (count == 0 ? 1 : count)));
        return items != nullptr;
    }
    // Keeps the contents, as far as they fit, in an array of count items;
    // false, with the contents as they were, when the memory is not
    // available.
    bool Reallocate(uint32_t count) {
        T* const moved = static_cast<T*>(std::realloc(items, sizeof(T) * (count == 0 ? 1 : count)));
        if (moved == nullptr) {
            return false;
        }
        items = moved;
        return true;
    }
    void Swap(OwnedArray& other) {
        T* const mine = items;
        items = other.items;
        other.items = mine;
    }
    void Release() {
        std::free(items);
        items = nullptr;
    }
    // Hands the items over to the caller, who frees them; the array is empty.
    T* Detach() {
        T* const mine = items;
        items = nullptr;
        return mine;
    }
    // Takes over items from malloc, freeing what the array held.
    void Adopt(T* taken) {
        std::free(items);
        items = taken;
    }

    T* Data() { return items; }
    const T* Data() const { return items; }
    T& operator[](uint32_t i) { return items[i]; }
    const T& operator[](uint32_t i) const { return items[i]; }

  private:
    T* items = nullptr;
};
