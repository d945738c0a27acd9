/*
 * Keeps its elements in one realloc block that may move as raw bytes, so they must be trivially
 * copyable. Whatever adds elements goes through Grow or reserve, and both end in Reallocate, which
 * sets the pointer and the capacity together. Removing elements just lowers the size and keeps the
 * memory. Copies are built with Append, moves with swap.
 */
#pragma once
// A growable array of trivially copyable elements in 16 bytes (a pointer and two 32-bit
// counts), for the arrays every directory node holds: a logged drive has hundreds of thousands
// of them. Iterators are pointers; growing moves the elements (holders keep indexes, never
// pointers, across a growth). At most 2^32 - 1 elements.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

template <typename T>
class CompactArray {
    static_assert(std::is_trivially_copyable_v<T>, "elements are moved with memcpy");

  public:
    using value_type = T;
    using iterator = T*;
    using const_iterator = const T*;

    CompactArray() = default;
    CompactArray(const CompactArray& other) { Append(other.begin(), other.end()); }
    // The source is left as an empty array without a block.
    CompactArray(CompactArray&& other) noexcept { swap(other); }
    CompactArray& operator=(const CompactArray& other) {
        if (this != &other) {
            // The block is kept for reuse, so assigning into an array with enough capacity
            // allocates nothing. If growing fails, the array is left empty.
            clear();
            Append(other.begin(), other.end());
        }
        return *this;
    }
    CompactArray& operator=(CompactArray&& other) noexcept {
        // The temporary takes over the source, and after the swap it frees this array's old block.
        // Assigning an array to itself this way keeps its contents.
        CompactArray(std::move(other)).swap(*this);
        return *this;
    }
    ~CompactArray() { std::free(data_); }

    size_t size() const { return size_; }
    size_t capacity() const { return capacity_; }
    bool empty() const { return size_ == 0; }
    T* data() { return data_; }
    const T* data() const { return data_; }
    T* begin() { return data_; }
    T* end() { return data_ + size_; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + size_; }
    T& operator[](size_t i) { return data_[i]; }
    const T& operator[](size_t i) const { return data_[i]; }
    T& front() { return data_[0]; }
    T& back() { return data_[size_ - 1]; }
    const T& front() const { return data_[0]; }
    const T& back() const { return data_[size_ - 1]; }

    // Exactly `count` places when there are fewer.
    void reserve(size_t count) {
        if (count > capacity_) Reallocate(count);
    }
    void shrink_to_fit() {
        // An empty array gives up its block altogether.
        if (capacity_ > size_) Reallocate(size_);
    }
    void clear() { size_ = 0; }
    void swap(CompactArray& other) noexcept {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        std::swap(capacity_, other.capacity_);
    }
    void resize(size_t count) {
        // Growth is exact here, so resizing by one again and again reallocates each time, unlike
        // emplace_back. A smaller count keeps the capacity.
        reserve(count);
        for (size_t i = size_; i < count; ++i) new (data_ + i) T();
        size_ = static_cast<uint32_t>(count);
    }
    template <typename... Args>
    T& emplace_back(Args&&... args) {
        Grow(1);
        T* place = new (data_ + size_) T(std::forward<Args>(args)...);
        ++size_;
        return *place;
    }
    // The copy is made before the array grows: value may be an element of this array, and growing
    // could free the block it lies in.
    void push_back(const T& value) { emplace_back(T(value)); }
    void pop_back() { --size_; }
    T* insert(const T* pos, const T& value) {
        const T copy = value;  // value may lie in this array
        return insert(pos, &copy, &copy + 1);
    }
    // Inserts [first, last) before pos; the range must not lie in this array.
    T* insert(const T* pos, const T* first, const T* last) {
        // The position is kept as an index because Grow may move the block and leave pos dangling.
        const size_t at = static_cast<size_t>(pos - data_);
        const size_t count = static_cast<size_t>(last - first);
        if (count == 0) return data_ + at;
        Grow(count);
        // The tail and its new place can overlap, so this needs memmove; the inserted range lies
        // elsewhere and memcpy will do.
        std::memmove(static_cast<void*>(data_ + at + count), data_ + at, (size_ - at) * sizeof(T));
        std::memcpy(static_cast<void*>(data_ + at), first, count * sizeof(T));
        size_ += static_cast<uint32_t>(count);
        return data_ + at;
    }
    T* erase(const T* pos) { return erase(pos, pos + 1); }
    T* erase(const T* first, const T* last) {
        const size_t at = static_cast<size_t>(first - data_);
        const size_t count = static_cast<size_t>(last - first);
        std::memmove(static_cast<void*>(data_ + at), data_ + at + count,
                     (size_ - at - count) * sizeof(T));
        size_ -= static_cast<uint32_t>(count);
        return data_ + at;
    }

  private:
    void Append(const T* first, const T* last) { insert(end(), first, last); }
    // Room for `more` elements, doubling as a vector does.
    void Grow(size_t more) {
        const size_t need = size_ + more;
        if (need <= capacity_) return;
        // A full array of 4 grows to 8 for one more element, but to 14 for ten more, since
        // doubling alone would not reach. Near the limit the doubling is cut to the largest 32-bit
        // count, and a need above that throws.
        size_t next = capacity_ ? static_cast<size_t>(capacity_) * 2 : 4;
        if (next < need) next = need;
        if (next > UINT32_MAX) next = UINT32_MAX;
        if (need > next) throw std::bad_alloc();
        Reallocate(next);
    }
    void Reallocate(size_t count) {
        if (count > UINT32_MAX) throw std::bad_alloc();
        // realloc with a size of zero is not portable, so the empty case frees the block itself.
        if (count == 0) {
            std::free(data_);
            data_ = nullptr;
        } else {
            void* moved = std::realloc(data_, count * sizeof(T));
            // data_ still holds the old block at this point, so a failed growth loses no elements.
            if (!moved) throw std::bad_alloc();
            data_ = static_cast<T*>(moved);
        }
        capacity_ = static_cast<uint32_t>(count);
    }

    T* data_ = nullptr;
    uint32_t size_ = 0;
    uint32_t capacity_ = 0;
};
