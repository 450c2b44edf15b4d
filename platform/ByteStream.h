#pragma once
// Little-endian fields of binary files. ByteReader never reads outside its bytes: a field
// that does not fit reads as 0 and marks the reader failed, so a parser can read a
// whole header and check once. ByteWriter appends fields and patches them later.
#include <QByteArray>
#include <QByteArrayView>
#include <QtEndian>

namespace tessary {

class ByteReader {
  public:
    explicit ByteReader(QByteArrayView data) : data_(data) {}

    qsizetype size() const { return data_.size(); }
    // Whether count bytes exist from offset at.
    bool has(qint64 at, qint64 count) const {
        return at >= 0 && count >= 0 && at <= data_.size() && count <= data_.size() - at;
    }
    // False once any read did not fit.
    bool ok() const { return ok_; }

    quint8 u8(qint64 at) { return fits(at, 1) ? quint8(data_[at]) : 0; }
    quint16 u16(qint64 at) {
        return fits(at, 2) ? qFromLittleEndian<quint16>(data_.data() + at) : 0;
    }
    quint32 u32(qint64 at) {
        return fits(at, 4) ? qFromLittleEndian<quint32>(data_.data() + at) : 0;
    }
    qint16 i16(qint64 at) { return qint16(u16(at)); }
    qint32 i32(qint64 at) { return qint32(u32(at)); }
    // count bytes from at; empty when they do not fit.
    QByteArrayView bytes(qint64 at, qint64 count) {
        return fits(at, count) ? data_.sliced(at, count) : QByteArrayView();
    }

  private:
    bool fits(qint64 at, qint64 count) {
        if (has(at, count)) return true;
        ok_ = false;
        return false;
    }

    QByteArrayView data_;
    bool ok_ = true;
};

class ByteWriter {
  public:
    explicit ByteWriter(qsizetype reserve = 0) { bytes_.reserve(reserve); }

    void u8(quint8 v) { bytes_.append(char(v)); }
    void u16(quint16 v) {
        u8(quint8(v));
        u8(quint8(v >> 8));
    }
    void u32(quint32 v) {
        u16(quint16(v));
        u16(quint16(v >> 16));
    }
    void i16(qint16 v) { u16(quint16(v)); }
    void i32(qint32 v) { u32(quint32(v)); }
    void raw(QByteArrayView b) { bytes_.append(b); }
    void zeros(qsizetype count) { bytes_.append(count, '\0'); }
    // Overwrites a field written earlier, such as a size known only at the end.
    void setU16(qsizetype at, quint16 v) { qToLittleEndian<quint16>(v, bytes_.data() + at); }
    void setU32(qsizetype at, quint32 v) { qToLittleEndian<quint32>(v, bytes_.data() + at); }

    qsizetype size() const { return bytes_.size(); }
    const QByteArray& bytes() const { return bytes_; }
    QByteArray take() { return std::move(bytes_); }

  private:
    QByteArray bytes_;
};

} // namespace tessary
