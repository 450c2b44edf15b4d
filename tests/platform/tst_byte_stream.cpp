// Little-endian fields: reads never leave the bytes, writes come out in file order.
#include "platform/ByteStream.h"
#include "support/TestRegistry.h"

#include <QtTest>
#include <string_view>

using namespace tessary;
using namespace std::string_view_literals;

// Checks ByteReader against literal byte strings and ByteWriter against the bytes it should
// produce. Reads name an absolute offset, so they can come in any order. ok() holds until a read
// does not fit, so a test that expects a failure uses a fresh reader or puts the failing read
// last. The writer appends field by field, can patch an earlier field by its offset, and hands
// over the result at the end.
class ByteStreamTest : public QObject {
    Q_OBJECT
  private slots:
    void readsLittleEndianFields() {
        const std::string_view bytes = "\x01\x02\x03\x04\xFE\xFF"sv;
        ByteReader in(bytes);
        QCOMPARE(in.u8(0), quint8(0x01));
        QCOMPARE(in.u16(0), quint16(0x0201));
        QCOMPARE(in.u32(0), quint32(0x04030201));
        // Bytes FE FF make 0xFFFE, which is 65534 unsigned and -2 as a signed 16-bit value.
        QCOMPARE(in.i16(4), qint16(-2));
        QCOMPARE(in.bytes(2, 2), bytesOf("\x03\x04"));
        QVERIFY(in.ok());
    }

    // Every read that does not fit gives 0 and marks the reader, including offsets and
    // counts large enough to overflow a careless sum.
    void readsOutsideTheBytesFail_data() {
        QTest::addColumn<qint64>("at");
        QTest::addColumn<qint64>("count");
        QTest::newRow("last field one byte short") << qint64(3) << qint64(4);
        QTest::newRow("at the end") << qint64(6) << qint64(1);
        QTest::newRow("negative") << qint64(-1) << qint64(2);
        QTest::newRow("huge offset") << qint64(0x7FFFFFFFFFFFFFF0) << qint64(4);
        // 2 plus this count passes the largest qint64, so a check that adds the two first would
        // overflow.
        QTest::newRow("huge count") << qint64(2) << qint64(0x7FFFFFFFFFFFFFFF);
    }
    void readsOutsideTheBytesFail() {
        QFETCH(qint64, at);
        QFETCH(qint64, count);
        const std::string_view bytes = "\x01\x02\x03\x04\x05\x06"sv;
        ByteReader in(bytes);
        QVERIFY(!in.has(at, count));
        QVERIFY(in.bytes(at, count).empty());
        QVERIFY(!in.ok());
    }

    void fieldsOutsideReadAsZero() {
        const std::string_view bytes = "\x01\x02\x03\x04\x05\x06"sv;
        for (qint64 at : {qint64(3), qint64(-1), qint64(0x7FFFFFFFFFFFFFFE)}) {
            ByteReader in(bytes);
            QCOMPARE(in.u32(at), 0u);
            QVERIFY(!in.ok());
        }
        ByteReader in(bytes);
        QCOMPARE(in.u16(4), quint16(0x0605));
        QVERIFY(in.ok());
        // Offset 5 holds the last byte, but a u16 there also needs offset 6, one past the end.
        QCOMPARE(in.u16(5), quint16(0));
        QVERIFY(!in.ok());
    }

    void emptyReadAtTheEndFits() {
        ByteReader in(bytesOf("ab"));
        QVERIFY(in.has(2, 0));
        QVERIFY(in.bytes(2, 0).empty());
        QVERIFY(in.ok());
    }

    void writesAndPatches() {
        ByteWriter out;
        out.u16(0x0201);
        out.u32(0); // patched below
        out.i16(-2);
        out.u8(7);
        out.zeros(2);
        out.raw(bytesOf("xy"));
        // Offset 2 is where the zero u32 began, right after the two bytes of the first u16.
        out.setU32(2, 0x0A0B0C0D);
        // The sv suffix carries the length, so the two zero bytes and the xy after them count.
        QCOMPARE(out.take(), bytesOf("\x01\x02\x0D\x0C\x0B\x0A\xFE\xFF\x07\0\0xy"sv).toBytes());
    }
};

TESSARY_TEST(ByteStreamTest)
#include "tst_byte_stream.moc"
