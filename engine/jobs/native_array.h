// A fixed-length, zero-filled block of plain values that jobs read and write by index.
// Owns its memory (RAII, move-only); dispose() frees it early and may be called twice.
#pragma once
#include <cassert>
#include <cstddef>
#include <cstring>
#include <span>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/base/exceptions.h"

namespace engine {

// Lifetime class of an array. All kinds share one allocation path; the tag documents
// intent (per-frame scratch, job scratch, run-long state) and is kept for diagnostics.
enum class Allocator : int { Temp = 0, TempJob = 1, Persistent = 2 };

namespace detail {
// Cache-line aligned so neighbouring arrays written by different workers never share a line.
void* allocateNativeMemory(std::size_t bytes);
void freeNativeMemory(void* memory) noexcept;
}  // namespace detail

template <class T>
class NativeArray {
  static_assert(std::is_trivially_copyable_v<T>, "NativeArray holds plain values only");

 public:
  NativeArray() = default;
  NativeArray(int length, Allocator allocator) : allocator_(allocator) {
    if (length < 0) throw ArgumentOutOfRangeError("length must not be negative", "length");
    length_ = length;
    if (length > 0) {
      const std::size_t bytes = sizeof(T) * static_cast<std::size_t>(length);
      data_ = static_cast<T*>(detail::allocateNativeMemory(bytes));
      std::memset(static_cast<void*>(data_), 0, bytes);
    }
    created_ = true;
  }
  ~NativeArray() { dispose(); }

  NativeArray(const NativeArray&) = delete;
  NativeArray& operator=(const NativeArray&) = delete;
  NativeArray(NativeArray&& other) noexcept { swap(*this, other); }
  NativeArray& operator=(NativeArray&& other) noexcept {
    if (this != &other) {
      dispose();
      swap(*this, other);
    }
    return *this;
  }

  void dispose() noexcept {
    if (data_) detail::freeNativeMemory(data_);
    data_ = nullptr;
    length_ = 0;
    created_ = false;
  }

  bool isCreated() const { return created_; }
  int length() const { return length_; }
  Allocator allocator() const { return allocator_; }

  T* data() { return data_; }
  const T* data() const { return data_; }
  std::span<T> span() { return {data_, static_cast<std::size_t>(length_)}; }
  std::span<const T> span() const { return {data_, static_cast<std::size_t>(length_)}; }

  T& operator[](int i) {
    assert(i >= 0 && i < length_);
    return data_[i];
  }
  const T& operator[](int i) const {
    assert(i >= 0 && i < length_);
    return data_[i];
  }

  // Copies every element into `destination`, which must have the same length.
  void copyTo(NativeArray& destination) const {
    if (destination.length_ != length_)
      throw ArgumentError("NativeArray.copyTo: lengths differ (" + std::to_string(length_) + " vs " +
                              std::to_string(destination.length_) + ")",
                          "destination");
    if (length_ > 0 && destination.data_ != data_)
      std::memcpy(static_cast<void*>(destination.data_), data_, sizeof(T) * static_cast<std::size_t>(length_));
  }
  void copyFrom(const NativeArray& source) { source.copyTo(*this); }

  // Exchanges the memory blocks; no element is copied.
  friend void swap(NativeArray& a, NativeArray& b) noexcept {
    std::swap(a.data_, b.data_);
    std::swap(a.length_, b.length_);
    std::swap(a.allocator_, b.allocator_);
    std::swap(a.created_, b.created_);
  }

 private:
  T* data_ = nullptr;
  int length_ = 0;
  Allocator allocator_ = Allocator::Persistent;
  bool created_ = false;
};

}  // namespace engine
