// A fixed-length, zero-filled array owned by one object: the per-vertex and per-triangle buffers of
// the slime and the decoration spawner. It never grows; making it again with another length is the
// only way to resize it, so spans handed to jobs stay valid for the whole frame.
#pragma once

#include <cstddef>
#include <memory>
#include <span>

namespace Blobmesh {

template <class T>
class NativeArray {
 public:
  NativeArray() = default;
  explicit NativeArray(int length) { Create(length); }

  // Replaces the contents with `length` value-initialised (zeroed) elements; a negative length
  // makes an empty array.
  void Create(int length) {
    length_ = length > 0 ? static_cast<size_t>(length) : 0;
    data_ = length_ > 0 ? std::make_unique<T[]>(length_) : nullptr;
    created_ = true;
  }
  void Dispose() {
    data_.reset();
    length_ = 0;
    created_ = false;
  }
  bool IsCreated() const { return created_; }
  int Length() const { return static_cast<int>(length_); }

  T* Data() { return data_.get(); }
  const T* Data() const { return data_.get(); }
  T& operator[](int i) { return data_[static_cast<size_t>(i)]; }
  const T& operator[](int i) const { return data_[static_cast<size_t>(i)]; }
  std::span<T> Span() { return {data_.get(), length_}; }
  std::span<const T> Span() const { return {data_.get(), length_}; }

 private:
  std::unique_ptr<T[]> data_;
  size_t length_ = 0;
  bool created_ = false;
};

// Releases `array` when it exists.
template <class T>
void DisposeIfCreated(NativeArray<T>& array) {
  if (array.IsCreated()) array.Dispose();
}

}  // namespace Blobmesh
