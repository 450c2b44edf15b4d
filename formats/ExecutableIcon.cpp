// Reads the resource directory of a PE file (PE32 or PE32+) far enough to find its icons.
// The directory is a tree of three levels: resource type, resource name or number,
// language. Every offset in it is checked against the bytes present before it is read,
// a directory may not lead back to one of its parents, and the work is bounded by the
// file's size: three directories are read whole (the root and the two types' name lists),
// each once, and of a language directory only its first entry, once however many names
// lead to it. Caps on how many groups are tried and how large one group may be bound the
// rest.
#include "formats/ExecutableIcon.h"
#include "platform/ByteStream.h"

#include <QHash>
#include <QVector>
#include <algorithm>
#include <optional>

namespace tessary {

namespace {

constexpr quint32 ResourceTypeIcon = 3;
constexpr quint32 ResourceTypeIconGroup = 14;
constexpr int DosHeaderSize = 64;
constexpr int LfanewOffset = 0x3C;
constexpr int CoffHeaderSize = 20;
constexpr int SectionHeaderSize = 40;
constexpr quint16 MagicPe32 = 0x10B;
constexpr quint16 MagicPe32Plus = 0x20B;
constexpr int ResourceDataDirectory = 2;
constexpr int DirectoryHeaderSize = 16;
constexpr int DirectoryEntrySize = 8;
constexpr int DataEntrySize = 16;
constexpr int GroupHeaderSize = 6;
constexpr int GroupEntrySize = 14;
constexpr int IconHeaderSize = 6;
constexpr int IconEntrySize = 16;
// Real programs have a handful of groups before a usable one and a dozen images in a
// group; the caps keep a hostile file from making us walk millions of combinations.
constexpr int MaxGroupsTried = 64;
constexpr int MaxImagesInGroup = 256;
constexpr qint64 MaxIconFileBytes = 32LL * 1024 * 1024;

struct Section {
    quint32 virtualAddress = 0;
    quint32 rawSize = 0;
    quint32 rawOffset = 0;
};

// One entry of a resource directory: a name or number, and a subdirectory or data entry,
// both offsets from the start of the resource directory.
struct DirectoryEntry {
    bool named = false;
    quint32 id = 0;
    bool subdirectory = false;
    quint32 offset = 0;
};

// The directory of one resource type: its offset and its name entries.
struct TypeDirectory {
    quint32 offset = 0;
    QVector<DirectoryEntry> entries;
};

class PeFile {
  public:
    explicit PeFile(QByteArrayView data) : data_(data) {}

    // Reads the headers and the section table; an empty resource area when there is none.
    Status read();
    bool hasResources() const { return !resources_.isEmpty(); }
    Result<QByteArray> iconFile();

  private:
    // The file offset of the size bytes at rva, when one section holds all of them.
    std::optional<qint64> fileOffset(quint32 rva, quint32 size) const;
    // The entries of the directory at offset; nothing when it does not fit.
    std::optional<QVector<DirectoryEntry>> directory(quint32 offset);
    // The first entry of the directory at offset, read once; nothing when the directory
    // is empty or does not fit.
    std::optional<DirectoryEntry> firstEntry(quint32 offset);
    // The bytes of the first language of a resource whose name entry is entry, found in the
    // type directory at typeOffset under the root.
    std::optional<QByteArrayView> firstLanguage(const DirectoryEntry& entry, quint32 typeOffset);
    // The second level under the type's entry in the root directory; no entries when the
    // file has no such type.
    Result<TypeDirectory> typeDirectory(const QVector<DirectoryEntry>& root, quint32 type);
    QByteArray groupAsIconFile(QByteArrayView group, const QHash<quint16, QByteArrayView>& icons);

    QByteArrayView data_;
    QVector<Section> sections_;
    QVector<Section> sortedSections_; // by virtual address, table order among equals
    QByteArrayView resources_;        // from the root directory to the end of its section
    QHash<quint32, std::optional<DirectoryEntry>> firstEntries_;
};

Status PeFile::read() {
    ByteReader file(data_);
    if (!IsWindowsExecutable(data_)) return invalidPicture("no PE header");
    const qint64 coff = qint64(file.u32(LfanewOffset)) + 4;
    const quint16 sectionCount = file.u16(coff + 2);
    const quint16 optionalSize = file.u16(coff + 16);
    const qint64 optional = coff + CoffHeaderSize;
    if (!file.ok() || !file.has(optional, optionalSize))
        return invalidPicture("truncated PE header");

    const quint16 magic = file.u16(optional);
    const bool plus = magic == MagicPe32Plus;
    if (magic != MagicPe32 && !plus) return invalidPicture("unknown optional header");
    const qint64 countField = optional + (plus ? 108 : 92);
    const qint64 directories = countField + 4;
    const qint64 resourceField = directories + ResourceDataDirectory * 8;
    // A header too short to hold the resource entry, or one that counts fewer entries,
    // names no resources.
    if (resourceField + 8 > optional + optionalSize ||
        file.u32(countField) <= ResourceDataDirectory)
        return success();
    const quint32 resourceRva = file.u32(resourceField);
    const quint32 resourceSize = file.u32(resourceField + 4);

    const qint64 table = optional + optionalSize;
    if (!file.has(table, qint64(sectionCount) * SectionHeaderSize))
        return invalidPicture("truncated section table");
    sections_.reserve(sectionCount);
    for (int i = 0; i < sectionCount; ++i) {
        const qint64 at = table + qint64(i) * SectionHeaderSize;
        sections_.append({file.u32(at + 12), file.u32(at + 16), file.u32(at + 20)});
    }
    sortedSections_ = sections_;
    std::stable_sort(
        sortedSections_.begin(), sortedSections_.end(),
        [](const Section& a, const Section& b) { return a.virtualAddress < b.virtualAddress; });
    if (resourceRva == 0 || resourceSize == 0) return success();

    for (const Section& s : sections_) {
        if (resourceRva < s.virtualAddress || resourceRva - s.virtualAddress >= s.rawSize) continue;
        const qint64 start = qint64(s.rawOffset) + (resourceRva - s.virtualAddress);
        const qint64 end = std::min<qint64>(qint64(s.rawOffset) + s.rawSize, data_.size());
        if (start >= end) return invalidPicture("resources outside the file");
        resources_ = data_.sliced(start, end - start);
        return success();
    }
    return invalidPicture("resources outside the sections");
}

std::optional<qint64> PeFile::fileOffset(quint32 rva, quint32 size) const {
    // The sections by address, so that a table of thousands costs a search, not a walk,
    // for each of thousands of resources. Sections of real programs do not overlap; of a
    // few that a damaged table makes overlap, the nearest below rva are tried.
    constexpr int OverlapsTried = 16;
    auto above = std::upper_bound(sortedSections_.cbegin(), sortedSections_.cend(), rva,
                                  [](quint32 v, const Section& s) { return v < s.virtualAddress; });
    for (int tried = 0; above != sortedSections_.cbegin() && tried < OverlapsTried; ++tried) {
        const Section& s = *--above;
        const quint64 inside = rva - s.virtualAddress;
        if (inside >= s.rawSize || quint64(size) > s.rawSize - inside) continue;
        const qint64 at = qint64(s.rawOffset) + qint64(inside);
        if (ByteReader(data_).has(at, size)) return at;
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<QVector<DirectoryEntry>> PeFile::directory(quint32 offset) {
    ByteReader r(resources_);
    const int count = r.u16(qint64(offset) + 12) + r.u16(qint64(offset) + 14);
    const qint64 first = qint64(offset) + DirectoryHeaderSize;
    if (!r.ok() || !r.has(first, qint64(count) * DirectoryEntrySize)) return std::nullopt;
    QVector<DirectoryEntry> entries;
    entries.reserve(count);
    for (int i = 0; i < count; ++i) {
        const quint32 name = r.u32(first + qint64(i) * DirectoryEntrySize);
        const quint32 target = r.u32(first + qint64(i) * DirectoryEntrySize + 4);
        entries.append({bool(name & 0x80000000u), name & 0x7FFFFFFFu, bool(target & 0x80000000u),
                        target & 0x7FFFFFFFu});
    }
    return entries;
}

std::optional<DirectoryEntry> PeFile::firstEntry(quint32 offset) {
    const auto known = firstEntries_.constFind(offset);
    if (known != firstEntries_.cend()) return *known;
    ByteReader r(resources_);
    const int count = r.u16(qint64(offset) + 12) + r.u16(qint64(offset) + 14);
    const qint64 at = qint64(offset) + DirectoryHeaderSize;
    std::optional<DirectoryEntry> first;
    if (r.ok() && count > 0 && r.has(at, DirectoryEntrySize)) {
        const quint32 name = r.u32(at), target = r.u32(at + 4);
        first = DirectoryEntry{bool(name & 0x80000000u), name & 0x7FFFFFFFu,
                               bool(target & 0x80000000u), target & 0x7FFFFFFFu};
    }
    firstEntries_.insert(offset, first);
    return first;
}

Result<TypeDirectory> PeFile::typeDirectory(const QVector<DirectoryEntry>& root, quint32 type) {
    for (const DirectoryEntry& e : root) {
        if (e.named || e.id != type) continue;
        // The root is every directory's parent: a type entry leading back to it is a loop.
        if (!e.subdirectory || e.offset == 0) return invalidPicture("resource directory loop");
        const auto entries = directory(e.offset);
        if (!entries) return invalidPicture("truncated resource directory");
        return TypeDirectory{e.offset, *entries};
    }
    return TypeDirectory{};
}

std::optional<QByteArrayView> PeFile::firstLanguage(const DirectoryEntry& entry,
                                                    quint32 typeOffset) {
    // A name entry leading back to the root or to its type directory is a loop.
    if (!entry.subdirectory || entry.offset == 0 || entry.offset == typeOffset)
        return std::nullopt;
    const std::optional<DirectoryEntry> language = firstEntry(entry.offset);
    if (!language) return std::nullopt;
    if (language->subdirectory) return std::nullopt; // a fourth level: not a resource
    ByteReader r(resources_);
    const quint32 rva = r.u32(language->offset);
    const quint32 size = r.u32(qint64(language->offset) + 4);
    if (!r.ok() || !r.has(language->offset, DataEntrySize)) return std::nullopt;
    const auto at = fileOffset(rva, size);
    if (!at) return std::nullopt;
    return data_.sliced(*at, size);
}

QByteArray PeFile::groupAsIconFile(QByteArrayView group,
                                   const QHash<quint16, QByteArrayView>& icons) {
    ByteReader r(group);
    const quint16 type = r.u16(2);
    const quint16 count = r.u16(4);
    if (!r.ok() || type != 1 || count == 0 || count > MaxImagesInGroup ||
        !r.has(GroupHeaderSize, qint64(count) * GroupEntrySize))
        return {};
    struct Image {
        qint64 entry;
        QByteArrayView bytes;
    };
    QVector<Image> images;
    qint64 total = IconHeaderSize;
    for (int i = 0; i < count; ++i) {
        const qint64 entry = GroupHeaderSize + qint64(i) * GroupEntrySize;
        const auto icon = icons.constFind(r.u16(entry + 12));
        if (icon == icons.cend()) continue; // named in the group, missing from the file
        images.append({entry, *icon});
        total += IconEntrySize + icon->size();
    }
    if (images.isEmpty() || total > MaxIconFileBytes) return {};

    ByteWriter out(total);
    out.u16(0);
    out.u16(1);
    out.u16(quint16(images.size()));
    quint32 offset = quint32(IconHeaderSize + images.size() * IconEntrySize);
    for (const Image& image : images) {
        out.raw(group.sliced(image.entry, 8)); // width, height, colours, reserved, planes, bits
        out.u32(quint32(image.bytes.size()));
        out.u32(offset);
        offset += quint32(image.bytes.size());
    }
    for (const Image& image : images)
        out.raw(image.bytes);
    return out.take();
}

Result<QByteArray> PeFile::iconFile() {
    const auto root = directory(0);
    if (!root) return invalidPicture("truncated resource directory");
    const Result<TypeDirectory> groups = typeDirectory(*root, ResourceTypeIconGroup);
    if (!groups) return groups.error();
    const Result<TypeDirectory> iconType = typeDirectory(*root, ResourceTypeIcon);
    if (!iconType) return iconType.error();

    // Icons by number, the first of each number in directory order.
    QHash<quint16, QByteArrayView> icons;
    for (const DirectoryEntry& e : iconType->entries) {
        if (e.named || e.id > 0xFFFF || icons.contains(quint16(e.id))) continue;
        if (auto bytes = firstLanguage(e, iconType->offset))
            icons.insert(quint16(e.id), *bytes);
    }
    if (icons.isEmpty()) return QByteArray();

    int tried = 0;
    for (const DirectoryEntry& e : groups->entries) {
        if (++tried > MaxGroupsTried) break;
        const auto group = firstLanguage(e, groups->offset);
        if (!group) continue;
        QByteArray file = groupAsIconFile(*group, icons);
        if (!file.isEmpty()) return file;
    }
    return QByteArray();
}

} // namespace

bool IsWindowsExecutable(QByteArrayView data) {
    ByteReader r(data);
    if (!r.has(0, DosHeaderSize) || data[0] != 'M' || data[1] != 'Z') return false;
    const quint32 pe = r.u32(LfanewOffset);
    return r.bytes(pe, 4) == QByteArrayView("PE\0\0", 4);
}

Result<QByteArray> IconFileFromExecutable(QByteArrayView data) {
    PeFile pe(data);
    if (Status read = pe.read(); !read) return read.error();
    if (!pe.hasResources()) return QByteArray();
    return pe.iconFile();
}

} // namespace tessary
