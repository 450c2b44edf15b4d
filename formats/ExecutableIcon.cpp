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

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tessary {

namespace {

constexpr std::uint32_t ResourceTypeIcon = 3;
constexpr std::uint32_t ResourceTypeIconGroup = 14;
constexpr int DosHeaderSize = 64;
constexpr int LfanewOffset = 0x3C;
constexpr int CoffHeaderSize = 20;
constexpr int SectionHeaderSize = 40;
constexpr std::uint16_t MagicPe32 = 0x10B;
constexpr std::uint16_t MagicPe32Plus = 0x20B;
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
constexpr std::int64_t MaxIconFileBytes = 32LL * 1024 * 1024;

struct Section {
    std::uint32_t virtualAddress = 0;
    std::uint32_t rawSize = 0;
    std::uint32_t rawOffset = 0;
};

// One entry of a resource directory: a name or number, and a subdirectory or data entry,
// both offsets from the start of the resource directory.
struct DirectoryEntry {
    bool named = false;
    std::uint32_t id = 0;
    bool subdirectory = false;
    std::uint32_t offset = 0;
};

// The directory of one resource type: its offset and its name entries.
struct TypeDirectory {
    std::uint32_t offset = 0;
    std::vector<DirectoryEntry> entries;
};

class PeFile {
  public:
    explicit PeFile(ByteView data) : data_(data) {}

    // Reads the headers and the section table; an empty resource area when there is none.
    Status read();
    bool hasResources() const { return !resources_.empty(); }
    Result<Bytes> iconFile();

  private:
    // The file offset of the size bytes at rva, when one section holds all of them.
    std::optional<std::int64_t> fileOffset(std::uint32_t rva, std::uint32_t size) const;
    // The entries of the directory at offset; nothing when it does not fit.
    std::optional<std::vector<DirectoryEntry>> directory(std::uint32_t offset);
    // The first entry of the directory at offset, read once; nothing when the directory
    // is empty or does not fit.
    std::optional<DirectoryEntry> firstEntry(std::uint32_t offset);
    // The bytes of the first language of a resource whose name entry is entry, found in the
    // type directory at typeOffset under the root.
    std::optional<ByteView> firstLanguage(const DirectoryEntry& entry, std::uint32_t typeOffset);
    // The second level under the type's entry in the root directory; no entries when the
    // file has no such type.
    Result<TypeDirectory> typeDirectory(const std::vector<DirectoryEntry>& root,
                                        std::uint32_t type);
    Bytes groupAsIconFile(ByteView group, const std::unordered_map<std::uint16_t, ByteView>& icons);

    ByteView data_;
    std::vector<Section> sections_;
    std::vector<Section> sortedSections_; // by virtual address, table order among equals
    ByteView resources_;                  // from the root directory to the end of its section
    std::unordered_map<std::uint32_t, std::optional<DirectoryEntry>> firstEntries_;
};

Status PeFile::read() {
    ByteReader file(data_);
    if (!IsWindowsExecutable(data_)) return invalidPicture("no PE header");
    const std::int64_t coff = std::int64_t(file.u32(LfanewOffset)) + 4;
    const std::uint16_t sectionCount = file.u16(coff + 2);
    const std::uint16_t optionalSize = file.u16(coff + 16);
    const std::int64_t optional = coff + CoffHeaderSize;
    if (!file.ok() || !file.has(optional, optionalSize))
        return invalidPicture("truncated PE header");

    const std::uint16_t magic = file.u16(optional);
    const bool plus = magic == MagicPe32Plus;
    if (magic != MagicPe32 && !plus) return invalidPicture("unknown optional header");
    const std::int64_t countField = optional + (plus ? 108 : 92);
    const std::int64_t directories = countField + 4;
    const std::int64_t resourceField = directories + ResourceDataDirectory * 8;
    // A header too short to hold the resource entry, or one that counts fewer entries,
    // names no resources.
    if (resourceField + 8 > optional + optionalSize ||
        file.u32(countField) <= ResourceDataDirectory)
        return success();
    const std::uint32_t resourceRva = file.u32(resourceField);
    const std::uint32_t resourceSize = file.u32(resourceField + 4);

    const std::int64_t table = optional + optionalSize;
    if (!file.has(table, std::int64_t(sectionCount) * SectionHeaderSize))
        return invalidPicture("truncated section table");
    sections_.reserve(sectionCount);
    for (int i = 0; i < sectionCount; ++i) {
        const std::int64_t at = table + std::int64_t(i) * SectionHeaderSize;
        sections_.push_back({file.u32(at + 12), file.u32(at + 16), file.u32(at + 20)});
    }
    sortedSections_ = sections_;
    std::stable_sort(
        sortedSections_.begin(), sortedSections_.end(),
        [](const Section& a, const Section& b) { return a.virtualAddress < b.virtualAddress; });
    if (resourceRva == 0 || resourceSize == 0) return success();

    for (const Section& s : sections_) {
        if (resourceRva < s.virtualAddress || resourceRva - s.virtualAddress >= s.rawSize) continue;
        const std::int64_t start = std::int64_t(s.rawOffset) + (resourceRva - s.virtualAddress);
        const std::int64_t end = std::min<std::int64_t>(std::int64_t(s.rawOffset) + s.rawSize,
                                                        std::int64_t(data_.size()));
        if (start >= end) return invalidPicture("resources outside the file");
        resources_ = data_.sliced(start, end - start);
        return success();
    }
    return invalidPicture("resources outside the sections");
}

std::optional<std::int64_t> PeFile::fileOffset(std::uint32_t rva, std::uint32_t size) const {
    // The sections by address, so that a table of thousands costs a search, not a walk,
    // for each of thousands of resources. Sections of real programs do not overlap; of a
    // few that a damaged table makes overlap, the nearest below rva are tried.
    constexpr int OverlapsTried = 16;
    auto above =
        std::upper_bound(sortedSections_.cbegin(), sortedSections_.cend(), rva,
                         [](std::uint32_t v, const Section& s) { return v < s.virtualAddress; });
    for (int tried = 0; above != sortedSections_.cbegin() && tried < OverlapsTried; ++tried) {
        const Section& s = *--above;
        const std::uint64_t inside = rva - s.virtualAddress;
        if (inside >= s.rawSize || std::uint64_t(size) > s.rawSize - inside) continue;
        const std::int64_t at = std::int64_t(s.rawOffset) + std::int64_t(inside);
        if (ByteReader(data_).has(at, size)) return at;
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<std::vector<DirectoryEntry>> PeFile::directory(std::uint32_t offset) {
    ByteReader r(resources_);
    const int count = r.u16(std::int64_t(offset) + 12) + r.u16(std::int64_t(offset) + 14);
    const std::int64_t first = std::int64_t(offset) + DirectoryHeaderSize;
    if (!r.ok() || !r.has(first, std::int64_t(count) * DirectoryEntrySize)) return std::nullopt;
    std::vector<DirectoryEntry> entries;
    entries.reserve(count);
    for (int i = 0; i < count; ++i) {
        const std::uint32_t name = r.u32(first + std::int64_t(i) * DirectoryEntrySize);
        const std::uint32_t target = r.u32(first + std::int64_t(i) * DirectoryEntrySize + 4);
        entries.push_back({bool(name & 0x80000000u), name & 0x7FFFFFFFu, bool(target & 0x80000000u),
                           target & 0x7FFFFFFFu});
    }
    return entries;
}

std::optional<DirectoryEntry> PeFile::firstEntry(std::uint32_t offset) {
    const auto known = firstEntries_.find(offset);
    if (known != firstEntries_.cend()) return known->second;
    ByteReader r(resources_);
    const int count = r.u16(std::int64_t(offset) + 12) + r.u16(std::int64_t(offset) + 14);
    const std::int64_t at = std::int64_t(offset) + DirectoryHeaderSize;
    std::optional<DirectoryEntry> first;
    if (r.ok() && count > 0 && r.has(at, DirectoryEntrySize)) {
        const std::uint32_t name = r.u32(at), target = r.u32(at + 4);
        first = DirectoryEntry{bool(name & 0x80000000u), name & 0x7FFFFFFFu,
                               bool(target & 0x80000000u), target & 0x7FFFFFFFu};
    }
    firstEntries_.emplace(offset, first);
    return first;
}

Result<TypeDirectory> PeFile::typeDirectory(const std::vector<DirectoryEntry>& root,
                                            std::uint32_t type) {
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

std::optional<ByteView> PeFile::firstLanguage(const DirectoryEntry& entry,
                                              std::uint32_t typeOffset) {
    // A name entry leading back to the root or to its type directory is a loop.
    if (!entry.subdirectory || entry.offset == 0 || entry.offset == typeOffset) return std::nullopt;
    const std::optional<DirectoryEntry> language = firstEntry(entry.offset);
    if (!language) return std::nullopt;
    if (language->subdirectory) return std::nullopt; // a fourth level: not a resource
    ByteReader r(resources_);
    const std::uint32_t rva = r.u32(language->offset);
    const std::uint32_t size = r.u32(std::int64_t(language->offset) + 4);
    if (!r.ok() || !r.has(language->offset, DataEntrySize)) return std::nullopt;
    const auto at = fileOffset(rva, size);
    if (!at) return std::nullopt;
    return data_.sliced(*at, size);
}

Bytes PeFile::groupAsIconFile(ByteView group,
                              const std::unordered_map<std::uint16_t, ByteView>& icons) {
    ByteReader r(group);
    const std::uint16_t type = r.u16(2);
    const std::uint16_t count = r.u16(4);
    if (!r.ok() || type != 1 || count == 0 || count > MaxImagesInGroup ||
        !r.has(GroupHeaderSize, std::int64_t(count) * GroupEntrySize))
        return {};
    struct Image {
        std::int64_t entry;
        ByteView bytes;
    };
    std::vector<Image> images;
    std::int64_t total = IconHeaderSize;
    for (int i = 0; i < count; ++i) {
        const std::int64_t entry = GroupHeaderSize + std::int64_t(i) * GroupEntrySize;
        const auto icon = icons.find(r.u16(entry + 12));
        if (icon == icons.cend()) continue; // named in the group, missing from the file
        images.push_back({entry, icon->second});
        total += IconEntrySize + std::int64_t(icon->second.size());
    }
    if (images.empty() || total > MaxIconFileBytes) return {};

    ByteWriter out{std::size_t(total)};
    out.u16(0);
    out.u16(1);
    out.u16(std::uint16_t(images.size()));
    std::uint32_t offset = std::uint32_t(IconHeaderSize + images.size() * IconEntrySize);
    for (const Image& image : images) {
        out.raw(group.sliced(image.entry, 8)); // width, height, colours, reserved, planes, bits
        out.u32(std::uint32_t(image.bytes.size()));
        out.u32(offset);
        offset += std::uint32_t(image.bytes.size());
    }
    for (const Image& image : images)
        out.raw(image.bytes);
    return out.take();
}

Result<Bytes> PeFile::iconFile() {
    const auto root = directory(0);
    if (!root) return invalidPicture("truncated resource directory");
    const Result<TypeDirectory> groups = typeDirectory(*root, ResourceTypeIconGroup);
    if (!groups) return groups.error();
    const Result<TypeDirectory> iconType = typeDirectory(*root, ResourceTypeIcon);
    if (!iconType) return iconType.error();

    // Icons by number, the first of each number in directory order.
    std::unordered_map<std::uint16_t, ByteView> icons;
    for (const DirectoryEntry& e : iconType->entries) {
        if (e.named || e.id > 0xFFFF || icons.contains(std::uint16_t(e.id))) continue;
        if (auto bytes = firstLanguage(e, iconType->offset))
            icons.emplace(std::uint16_t(e.id), *bytes);
    }
    if (icons.empty()) return Bytes();

    int tried = 0;
    for (const DirectoryEntry& e : groups->entries) {
        if (++tried > MaxGroupsTried) break;
        const auto group = firstLanguage(e, groups->offset);
        if (!group) continue;
        Bytes file = groupAsIconFile(*group, icons);
        if (!file.empty()) return file;
    }
    return Bytes();
}

} // namespace

bool IsWindowsExecutable(ByteView data) {
    ByteReader r(data);
    if (!r.has(0, DosHeaderSize) || data[0] != 'M' || data[1] != 'Z') return false;
    const std::uint32_t pe = r.u32(LfanewOffset);
    return r.bytes(pe, 4) == bytesOf(std::string_view("PE\0\0", 4));
}

Result<Bytes> IconFileFromExecutable(ByteView data) {
    PeFile pe(data);
    if (Status read = pe.read(); !read) return read.error();
    if (!pe.hasResources()) return Bytes();
    return pe.iconFile();
}

} // namespace tessary
