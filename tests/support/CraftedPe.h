#pragma once
// A small Windows program built byte by byte: one section holding the resources, an icon
// group numbered 100 that names icon 1, the one image of a given .ico file. The offsets
// of its fields let a test damage them; the fuzz seeds start from it too.
#include "platform/QtConversions.h"

#include <QByteArray>
#include <QtEndian>
#include <initializer_list>
#include <utility>

namespace tessary::test {

inline void put16(QByteArray& b, qint64 at, quint16 v) {
    qToLittleEndian<quint16>(v, b.data() + at);
}
inline void put32(QByteArray& b, qint64 at, quint32 v) {
    qToLittleEndian<quint32>(v, b.data() + at);
}

struct CraftedPe {
    static constexpr qint64 Coff = 68;
    static constexpr qint64 Optional = 88;
    static constexpr qint64 Rsrc = 512; // file offset of the resource section
    static constexpr quint32 RsrcRva = 0x3000;
    // Offsets from Rsrc.
    static constexpr qint64 Root = 0, IconTypeEntry = 16, GroupTypeEntry = 24;
    static constexpr qint64 IconNames = 32, IconLanguages = 56;
    static constexpr qint64 GroupNames = 80, GroupNameEntry = 96, GroupLanguages = 104;
    static constexpr qint64 IconData = 128, GroupData = 144, Group = 160, Image = 184;

    QByteArray bytes;
    QByteArray iconFile; // what the program's icon is, as an .ico file
    qint64 sectionTable = 0;
    qint64 countField = 0; // NumberOfRvaAndSizes
    qint64 resourceField = 0;

    // iconFile: an .ico file of one image, whose directory entry becomes the group's.
    CraftedPe(bool plus, ByteView icon) : iconFile(toQByteArray(icon)) {
        const QByteArray image = iconFile.mid(22);
        const quint16 optionalSize = plus ? 240 : 224;
        sectionTable = Optional + optionalSize;
        countField = Optional + (plus ? 108 : 92);
        resourceField = countField + 4 + 2 * 8;
        const quint32 rsrcSize = quint32(Image + image.size());
        bytes = QByteArray(Rsrc + rsrcSize, '\0');

        bytes[0] = 'M';
        bytes[1] = 'Z';
        put32(bytes, 0x3C, 64);
        bytes.replace(64, 4, QByteArray("PE\0\0", 4));
        put16(bytes, Coff, plus ? 0x8664 : 0x14C);
        put16(bytes, Coff + 2, 1);
        put16(bytes, Coff + 16, optionalSize);
        put16(bytes, Optional, plus ? 0x20B : 0x10B);
        put32(bytes, countField, 16);
        put32(bytes, resourceField, RsrcRva);
        put32(bytes, resourceField + 4, rsrcSize);
        bytes.replace(sectionTable, 5, ".rsrc");
        put32(bytes, sectionTable + 8, rsrcSize);
        put32(bytes, sectionTable + 12, RsrcRva);
        put32(bytes, sectionTable + 16, rsrcSize);
        put32(bytes, sectionTable + 20, Rsrc);

        directory(Root, {{3, 0x80000000u | IconNames}, {14, 0x80000000u | GroupNames}});
        directory(IconNames, {{1, 0x80000000u | IconLanguages}});
        directory(IconLanguages, {{1033, IconData}});
        directory(GroupNames, {{100, 0x80000000u | GroupLanguages}});
        directory(GroupLanguages, {{1033, GroupData}});
        put32(bytes, Rsrc + IconData, RsrcRva + Image);
        put32(bytes, Rsrc + IconData + 4, image.size());
        put32(bytes, Rsrc + GroupData, RsrcRva + Group);
        put32(bytes, Rsrc + GroupData + 4, 20);
        put16(bytes, Rsrc + Group + 2, 1);
        put16(bytes, Rsrc + Group + 4, 1);
        bytes.replace(Rsrc + Group + 6, 12, iconFile.mid(6, 12));
        put16(bytes, Rsrc + Group + 18, 1);
        bytes.replace(Rsrc + Image, image.size(), image);
    }

    void directory(qint64 at, std::initializer_list<std::pair<quint32, quint32>> entries) {
        put16(bytes, Rsrc + at + 14, quint16(entries.size()));
        qint64 e = Rsrc + at + 16;
        for (auto [name, target] : entries) {
            put32(bytes, e, name);
            put32(bytes, e + 4, target);
            e += 8;
        }
    }
};

} // namespace tessary::test
