#pragma once
// Little-endian fields of binary files. ByteReader never reads outside its bytes: a field
// that does not fit reads as 0 and marks the reader failed, so a parser can read a
// whole header and check once. ByteWriter appends fields and patches them later.
#include "platform/Bytes.h"

#include <cstdint>
#include <utility>

namespace tessary {

class ByteReader {
  public:
    explicit ByteReader(ByteView data) : data_(data) {}

    std::int64_t size() const { return std::int64_t(data_.size()); }
    // Whether count bytes exist from offset at.
    bool has(std::int64_t at, std::int64_t count) const {
        return at >= 0 && count >= 0 && at <= size() && count <= size() - at;
    }
    // False once any read did not fit.
    bool ok() const { return ok_; }

    std::uint8_t u8(std::int64_t at) { return fits(at, 1) ? data_[std::size_t(at)] : 0; }
    std::uint16_t u16(std::int64_t at) {
        if (!fits(at, 2)) return 0;
        const Byte* p = data_.data() + at;
        return std::uint16_t(p[0] | (p[1] << 8));
    }
    std::uint32_t u32(std::int64_t at) {
        if (!fits(at, 4)) return 0;
        const Byte* p = data_.data() + at;
        return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
               (std::uint32_t(p[3]) << 24);
    }
    std::int16_t i16(std::int64_t at) { return std::int16_t(u16(at)); }
    std::int32_t i32(std::int64_t at) { return std::int32_t(u32(at)); }
    // count bytes from at; empty when they do not fit.
    ByteView bytes(std::int64_t at, std::int64_t count) {
        return fits(at, count) ? data_.sliced(std::size_t(at), std::size_t(count)) : ByteView();
    }

  private:
    bool fits(std::int64_t at, std::int64_t count) {
        if (has(at, count)) return true;
        ok_ = false;
        return false;
    }

    ByteView data_;
    bool ok_ = true;
};

class ByteWriter {
  public:
    explicit ByteWriter(std::size_t reserve = 0) { bytes_.reserve(reserve); }

    void u8(std::uint8_t v) { bytes_.push_back(v); }
    void u16(std::uint16_t v) {
        u8(std::uint8_t(v));
        u8(std::uint8_t(v >> 8));
    }
    void u32(std::uint32_t v) {
        u16(std::uint16_t(v));
        u16(std::uint16_t(v >> 16));
    }
    void i16(std::int16_t v) { u16(std::uint16_t(v)); }
    void i32(std::int32_t v) { u32(std::uint32_t(v)); }
    void raw(ByteView b) { append(bytes_, b); }
    void zeros(std::size_t count) { bytes_.insert(bytes_.end(), count, 0); }
    // Overwrites a field written earlier, such as a size known only at the end.
    void setU16(std::size_t at, std::uint16_t v) {
        bytes_[at] = std::uint8_t(v);
        bytes_[at + 1] = std::uint8_t(v >> 8);
    }
    void setU32(std::size_t at, std::uint32_t v) {
        setU16(at, std::uint16_t(v));
        setU16(at + 2, std::uint16_t(v >> 16));
    }

    std::size_t size() const { return bytes_.size(); }
    const Bytes& bytes() const { return bytes_; }
    Bytes take() { return std::move(bytes_); }

  private:
    Bytes bytes_;
};

} // namespace tessary
