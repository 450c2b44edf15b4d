#pragma once
// Bytes as the codecs hold them: a vector of octets, and a read-only view of bytes held
// elsewhere. A view is made from any contiguous container of one-byte elements, so the
// windows pass their QByteArray and the command line its std::string without a copy, and
// the codecs never name either.
#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace tessary {

using Byte = std::uint8_t;
using Bytes = std::vector<Byte>;

// A container whose data() points at one-byte elements it holds in a row.
template <class C>
concept ContiguousBytes = requires(const C& c) {
    {c.data()};
    { c.size() } -> std::convertible_to<std::size_t>;
}
&&std::is_pointer_v<decltype(std::declval<const C&>().data())> &&
    sizeof(*std::declval<const C&>().data()) == 1;

class ByteView {
  public:
    constexpr ByteView() = default;
    constexpr ByteView(const Byte* data, std::size_t size) : data_(data), size_(size) {}
    template <ContiguousBytes C>
    requires(!std::same_as<std::remove_cvref_t<C>, ByteView>) ByteView(const C& bytes)
        : data_(reinterpret_cast<const Byte*>(bytes.data())), size_(std::size_t(bytes.size())) {}

    const Byte* data() const { return data_; }
    const char* chars() const { return reinterpret_cast<const char*>(data_); }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    Byte operator[](std::size_t i) const { return data_[i]; }
    const Byte* begin() const { return data_; }
    const Byte* end() const { return data_ + size_; }

    // count bytes from at; the caller has checked that they are there.
    ByteView sliced(std::size_t at, std::size_t count) const { return {data_ + at, count}; }
    ByteView sliced(std::size_t at) const { return {data_ + at, size_ - at}; }
    ByteView first(std::size_t count) const { return {data_, count}; }
    bool startsWith(ByteView prefix) const {
        return prefix.size_ <= size_ && std::equal(prefix.begin(), prefix.end(), data_);
    }
    Bytes toBytes() const { return Bytes(begin(), end()); }
    std::string_view text() const { return {chars(), size_}; }

    friend bool operator==(ByteView a, ByteView b) {
        return a.size_ == b.size_ && std::equal(a.begin(), a.end(), b.begin());
    }

  private:
    const Byte* data_ = nullptr;
    std::size_t size_ = 0;
};

// The bytes of a text, such as a four-character chunk name: bytesOf("RIFF").
inline ByteView bytesOf(std::string_view text) {
    return ByteView(text);
}
inline void append(Bytes& to, ByteView bytes) {
    to.insert(to.end(), bytes.begin(), bytes.end());
}

// The four bytes at p as a big-endian number, as PNG stores its fields (the caller has
// checked that they are there). The formats of Windows are little-endian: ByteStream.h.
inline std::uint32_t bigEndianU32(const Byte* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 |
           std::uint32_t(p[3]);
}

} // namespace tessary
