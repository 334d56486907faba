// Reading a TrueType file's table directory, its weight and its bitmap
// strike list (the EBLC table's size records).

#include "vcl/FontStrikes.h"

#include "vcl/FileRead.h"

#include <optional>

namespace vcl::detail {

namespace {

// Font files of a few hundred kilobytes; the bound only keeps a stray file
// from being read whole.
constexpr std::size_t kMaxFontFileBytes = 16u << 20;

struct Table {
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
};

class SfntReader {
public:
    explicit SfntReader(std::span<const std::uint8_t> data) : data_(data) {}

    std::optional<std::uint32_t> U32(std::size_t at) const {
        if (at > data_.size() || data_.size() - at < 4)
            return std::nullopt;
        return std::uint32_t{U16(at).value()} << 16 | U16(at + 2).value();
    }
    std::optional<std::uint16_t> U16(std::size_t at) const {
        if (at > data_.size() || data_.size() - at < 2)
            return std::nullopt;
        return static_cast<std::uint16_t>(unsigned{data_[at]} << 8 | data_[at + 1]);
    }
    std::optional<std::uint8_t> U8(std::size_t at) const {
        if (at >= data_.size())
            return std::nullopt;
        return data_[at];
    }

    // A TrueType font (0x00010000, or the old Apple tag) whose every table
    // lies inside the data: anything else is damaged or cut short.
    bool Whole() const {
        const auto version = U32(0);
        const auto count = U16(4);
        if (!version || !count || (*version != 0x00010000u && *version != 0x74727565u))
            return false;
        for (std::size_t i = 0; i < *count; ++i) {
            const auto offset = U32(12 + 16 * i + 8);
            const auto length = U32(12 + 16 * i + 12);
            if (!offset || !length || *offset > data_.size() || data_.size() - *offset < *length)
                return false;
        }
        return true;
    }

    // The table of that tag; only for a whole font.
    std::optional<Table> Find(const char (&tag)[5]) const {
        std::uint32_t wanted = 0;
        for (int i = 0; i < 4; ++i)
            wanted = wanted << 8 | static_cast<unsigned char>(tag[i]);
        const std::size_t count = U16(4).value_or(0);
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t record = 12 + 16 * i;
            if (U32(record) == wanted)
                return Table{U32(record + 8).value_or(0), U32(record + 12).value_or(0)};
        }
        return std::nullopt;
    }

private:
    std::span<const std::uint8_t> data_;
};

bool IsBold(const SfntReader& font) {
    if (const auto os2 = font.Find("OS/2"); os2 && os2->length >= 6) {
        if (const auto weight = font.U16(os2->offset + 4))
            return *weight >= 700;
    }
    if (const auto head = font.Find("head"); head && head->length >= 46) {
        if (const auto macStyle = font.U16(head->offset + 44))
            return (*macStyle & 1) != 0;
    }
    return false;
}

// Each size record is 48 bytes after an 8-byte header; ppemY and the bit
// depth are its bytes 45 and 46.
PixelSizes MonoStrikes(const SfntReader& font) {
    PixelSizes sizes;
    const auto eblc = font.Find("EBLC");
    if (!eblc || eblc->length < 8)
        return sizes;
    const auto count = font.U32(eblc->offset + 4);
    if (!count || (eblc->length - 8) / 48 < *count)
        return sizes;
    for (std::uint32_t i = 0; i < *count; ++i) {
        const std::size_t record = eblc->offset + 8 + 48 * std::size_t{i};
        const auto ppemX = font.U8(record + 44);
        const auto ppemY = font.U8(record + 45);
        const auto depth = font.U8(record + 46);
        if (ppemX && ppemY && depth && *depth == 1 && *ppemX == *ppemY && *ppemY < sizes.size())
            sizes.set(*ppemY);
    }
    return sizes;
}

} // namespace

FontFaceStrikes ReadFontFaceStrikes(std::span<const std::uint8_t> data) {
    const SfntReader font(data);
    FontFaceStrikes strikes;
    if (!font.Whole())
        return strikes;
    strikes.bold = IsBold(font);
    strikes.monoStrikes = MonoStrikes(font);
    return strikes;
}

FontFaceStrikes ReadFontFileStrikes(const std::string& path) {
    const FileText read = ReadRegularFile(path, kMaxFontFileBytes);
    if (read.result != FileReadResult::Ok)
        return {};
    return ReadFontFaceStrikes(
        std::span(reinterpret_cast<const std::uint8_t*>(read.text.data()), read.text.size()));
}

} // namespace vcl::detail
