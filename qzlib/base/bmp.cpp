#include "qzlib/base/bmp.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>

#include "qzlib/base/packfile.h"
#include "qzlib/base/picture.h"
#include "qzlib/base/resample.h"
#include "qzlib/base/writer.h"

namespace {

constexpr int kFileHeaderBytes = 14;
constexpr int kHeaderBytes = kFileHeaderBytes + 40; // of the files written here
constexpr uint32_t kCoreHeaderBytes = 12;           // 16-bit sizes, palette entries of 3 bytes
constexpr uint32_t kInfoHeaderBytes[] = {40, 52, 56, 108, 124};
constexpr int kDepths[] = {1, 4, 8, 16, 24, 32};
constexpr int kMasksAt = kHeaderBytes; // after a 40-byte header, or inside a longer one

enum Compression : uint32_t { kPlain = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3 };

// Red, green and blue.
using masks_t = std::array<uint32_t, 3>;
constexpr masks_t k555{0x7C00, 0x03E0, 0x001F};
constexpr masks_t k565{0xF800, 0x07E0, 0x001F};
constexpr masks_t k888{0xFF0000, 0x00FF00, 0x0000FF};

// Reasons to refuse a file.
constexpr const char* kNotBmp = "not a BMP file";
constexpr const char* kUnknownHeader = "BMP header of an unknown size";
constexpr const char* kBadSize = "BMP width or height out of range";
constexpr const char* kBadDepth = "BMP bit count not supported";
constexpr const char* kBadCompression = "BMP compression not supported";
constexpr const char* kBadMasks = "BMP colour masks other than 5-5-5, 5-6-5 or 8-8-8 not supported";
constexpr const char* kTopDownRle = "top-down RLE BMP not valid";
constexpr const char* kCutShort = "BMP file shorter than its pixels";
constexpr const char* kRleCutShort = "RLE data of BMP cut short";
constexpr const char* kNoPalette = "BMP has no palette";

// What the headers say, checked.
struct bmp_t {
    int width = 0;
    int rows = 0; // the height, above 0
    bool top_down = false;
    int bits = 0;
    uint32_t compression = kPlain;
    masks_t masks{};
    std::array<pixel_t, 256> palette{}; // the entries that a file leaves out are black
    Bytes data;                         // from the data offset to the end of the file
    int64_t pitch = 0;                  // of an uncompressed row: padded to 4 bytes
};

template <class T, size_t N>
bool Among(T value, const T (&list)[N]) {
    return std::ranges::find(list, value) != std::end(list);
}

bool IsRle(const bmp_t& bmp) { return bmp.compression == kRle8 || bmp.compression == kRle4; }

// Null when the depth, the compression and the masks go together and are read here.
const char* CheckLayout(const bmp_t& bmp) {
    if (!Among(bmp.bits, kDepths)) return kBadDepth;
    switch (bmp.compression) {
    case kPlain: return nullptr;
    case kRle8: return bmp.bits == 8 ? nullptr : kBadCompression;
    case kRle4: return bmp.bits == 4 ? nullptr : kBadCompression;
    case kBitFields:
        if (bmp.bits == 16) return bmp.masks == k555 || bmp.masks == k565 ? nullptr : kBadMasks;
        if (bmp.bits == 32) return bmp.masks == k888 ? nullptr : kBadMasks;
        return kBadCompression;
    default: return kBadCompression;
    }
}

// Takes `count` palette entries of `entry_bytes` (blue, green, red and, in 4 bytes, one unused).
void ReadPalette(Reader& in, bmp_t& bmp, uint32_t count, int entry_bytes) {
    for (uint32_t i = 0; i < count; ++i) {
        const Bytes bgr = in.Take(entry_bytes);
        if (in.ok()) bmp.palette[i] = Rgb(bgr[2], bgr[1], bgr[0]);
    }
}

// Fills `bmp` from the headers after the signature and checks that the pixels are there to be
// read; gives the reason to refuse the file, or null.
const char* ReadHeaders(Bytes file, bmp_t& bmp) {
    Reader in(file);
    const uint32_t data_at = in.Seek(10).U32();
    const uint32_t header_bytes = in.U32();
    const bool core = header_bytes == kCoreHeaderBytes;
    if (!core && !Among(header_bytes, kInfoHeaderBytes))
        return in.ok() ? kUnknownHeader : kCutShort;

    int64_t height = 0;
    uint32_t colours = 0;
    if (core) {
        bmp.width = in.U16();
        height = in.U16();
        bmp.bits = in.Skip(2).U16();
    } else {
        bmp.width = in.I32();
        height = in.I32();
        bmp.bits = in.Skip(2).U16();
        bmp.compression = in.U32();
        colours = in.Skip(12).U32();
    }
    bmp.masks = bmp.compression == kBitFields ? masks_t{in.Seek(kMasksAt).U32(), in.U32(), in.U32()}
                : bmp.bits == 16              ? k555
                                              : k888;
    if (!in.ok()) return kCutShort;

    if (bmp.width <= 0 || height == 0 || std::abs(height) > INT32_MAX) return kBadSize;
    bmp.rows = static_cast<int>(std::abs(height));
    bmp.top_down = height < 0;
    if (const char* refusal = CheckLayout(bmp)) return refusal;
    if (bmp.top_down && IsRle(bmp)) return kTopDownRle;

    if (bmp.bits <= 8) {
        const uint32_t entries = 1U << bmp.bits;
        in.Seek(kFileHeaderBytes + header_bytes);
        ReadPalette(in, bmp, colours == 0 ? entries : std::min(colours, entries), core ? 3 : 4);
    }
    if (!in.ok() || data_at > file.size()) return kCutShort;
    bmp.data = file.subspan(data_at);

    // RLE data may describe any size in a few bytes, the rows of other files must be there.
    if (IsRle(bmp)) return int64_t{bmp.width} * bmp.rows <= kMaxPicturePixels ? nullptr : kBadSize;
    const int64_t row_bytes = (int64_t{bmp.width} * bmp.bits + 7) / 8;
    bmp.pitch = (row_bytes + 3) & ~3;
    // The last row may do without its padding.
    Reader rows(bmp.data);
    const bool fit = rows.Holds(bmp.rows - 1, bmp.pitch) &&
                     rows.Skip((bmp.rows - 1) * bmp.pitch).Holds(1, row_bytes);
    return fit ? nullptr : kCutShort;
}

// Whether a file begins with "BM". What does not is known so before its whole contents are asked
// for: a JPEG may be too large to hold whole, and its own loader reads it in pieces.
bool StartsAsBmp(pFILE* file) {
    std::array<char, 2> start{};
    return pfread(start.data(), 1, start.size(), file) == start.size() &&
           std::string_view(start.data(), start.size()) == "BM";
}

// A channel of `bits` bits widened to 8 by repeating its top bits below it: full stays full.
int Widen(uint32_t value, int bits) {
    return static_cast<int>(value << (8 - bits) | value >> (2 * bits - 8));
}

// The sample of pixel x of an uncompressed row: a palette index, or the colour itself.
uint32_t Sample(const bmp_t& bmp, const uint8_t* row, int x) {
    const int64_t bit = int64_t{x} * bmp.bits;
    const uint8_t* at = row + bit / 8;
    switch (bmp.bits) {
    case 16: {
        const uint32_t word = at[0] | at[1] << 8;
        const auto channel = [&](uint32_t mask) {
            return Widen((word & mask) >> std::countr_zero(mask), std::popcount(mask));
        };
        return Rgb(channel(bmp.masks[0]), channel(bmp.masks[1]), channel(bmp.masks[2]));
    }
    case 24:
    case 32: return Rgb(at[2], at[1], at[0]); // the fourth byte of a pixel is not shown
    default: return at[0] >> (8 - bmp.bits - bit % 8) & ((1U << bmp.bits) - 1);
    }
}

// put(x, file row, sample) for every pixel of an uncompressed file.
template <class Put>
void DecodePlain(const bmp_t& bmp, Put put) {
    for (int r = 0; r < bmp.rows; ++r) {
        const uint8_t* row = &bmp.data[static_cast<size_t>(r * bmp.pitch)];
        for (int x = 0; x < bmp.width; ++x)
            put(x, r, Sample(bmp, row, x));
    }
}

// Pixel i of RLE `bits` data: a byte each, or the high half of a byte before its low half.
uint32_t RlePixel(uint32_t byte, int64_t i, int bits) {
    return bits == 8 ? byte : (i % 2 == 0 ? byte >> 4 : byte & 0xF);
}

// put(x, file row, index) for each pixel that RLE8 or RLE4 data give; what they skip stays as it
// is. Runs may spill over their row (encoders fill the row's padding too), and such pixels are
// dropped, as are those above the picture; data that stop before their end marker are refused.
template <class Put>
const char* DecodeRle(const bmp_t& bmp, Put put) {
    Reader in(bmp.data);
    int64_t x = 0;
    int64_t r = 0;
    // `count` pixels from x on, pixel(i) giving each; only those inside the picture cost work.
    const auto run = [&](uint32_t count, auto pixel) {
        const int64_t shown = r < bmp.rows ? std::clamp<int64_t>(bmp.width - x, 0, count) : 0;
        for (int64_t i = 0; i < shown; ++i)
            put(static_cast<int>(x + i), static_cast<int>(r), pixel(i));
        x += count;
    };
    for (;;) {
        const uint32_t count = in.U8();
        const uint32_t code = in.U8();
        if (!in.ok()) return kRleCutShort;
        if (count > 0) { // `count` pixels of `code`, or of its two halves in turn
            run(count, [&](int64_t i) { return RlePixel(code, i, bmp.bits); });
        } else if (code == 0) { // end of row
            x = 0;
            ++r;
        } else if (code == 1) { // end of picture
            return nullptr;
        } else if (code == 2) { // a move right and up
            x += in.U8();
            r += in.U8();
        } else { // `code` pixels as they are, in an even count of bytes
            const Bytes literal = in.Take((code * bmp.bits + 7) / 8);
            in.Skip(literal.size() % 2);
            if (!in.ok()) return kRleCutShort;
            run(code, [&](int64_t i) { return RlePixel(literal[i * bmp.bits / 8], i, bmp.bits); });
        }
    }
}

pixel_t Colour(const bmp_t& bmp, uint32_t sample) {
    return bmp.bits <= 8 ? bmp.palette[sample] : sample;
}

// Loads a BMP into a new picture of T, top row first, pixel(bmp, sample) giving each pixel of its
// palette index or colour. With `palette_only` a file of 16 bits a pixel or more is refused.
template <class T, class Pixel>
T* Load(const char* name, int* width, int* height, bool palette_only, Pixel pixel) {
    RefusePicture("");
    File file(name);
    if (!Had(file)) return nullptr;
    if (!StartsAsBmp(file)) {
        RefusePicture(kNotBmp);
        return nullptr;
    }
    const Bytes contents = file.Contents();
    if (!Had(file)) return nullptr;
    bmp_t bmp;
    const char* refusal = ReadHeaders(contents, bmp);
    if (!refusal && palette_only && bmp.bits > 8) refusal = kNoPalette;
    if (refusal) {
        RefusePicture(refusal);
        return nullptr;
    }

    *width = bmp.width;
    *height = bmp.rows;
    const int64_t pixels = int64_t{bmp.width} * bmp.rows;
    Block<T> picture(pixels);
    if (!picture) {
        RefuseForMemory(pixels * int64_t{sizeof(T)});
        return nullptr;
    }
    if (IsRle(bmp)) std::fill(picture.begin(), picture.end(), pixel(bmp, 0)); // what runs skip
    const auto put = [&](int x, int r, uint32_t sample) {
        const int y = bmp.top_down ? r : bmp.rows - 1 - r;
        picture[int64_t{y} * bmp.width + x] = pixel(bmp, sample);
    };
    if (!IsRle(bmp)) {
        DecodePlain(bmp, put);
    } else if (const char* damage = DecodeRle(bmp, put)) {
        RefusePicture(damage);
        return nullptr;
    }
    return picture.Release();
}

template <class T>
T* LoadScaled(T* (&load)(const char*, int*, int*), const char* name, int width, int height) {
    int w = 0;
    int h = 0;
    T* pixels = width > 0 && height > 0 ? load(name, &w, &h) : nullptr;
    if (!pixels || (w == width && h == height)) return pixels;

    Block<T> scaled(int64_t{width} * height);
    if (scaled)
        Resample(scaled.data(), width, height, pixels, w, h);
    else
        RefuseForMemory(int64_t{width} * height * int64_t{sizeof(T)});
    StackheapFree(pixels);
    return scaled.Release();
}

template <class Fetch>
bool Save(const char* name, int width, int height, Fetch fetch) {
    constexpr int kPixelsAMetre = 2835;
    File file(name, "w+b");
    if (!file || width % 4 != 0) return false;

    const uint32_t image_bytes = 3U * width * height;
    Writer out(file);
    out.Chars("BM", 2).U32(kHeaderBytes + image_bytes).U32(0).U32(kHeaderBytes);
    out.U32(40).U32(width).U32(height).U16(1).U16(24).U32(0).U32(image_bytes);
    out.U32(kPixelsAMetre).U32(kPixelsAMetre).U32(0).U32(0);
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const pixel_t pixel = fetch(y * width + x);
            out.U8(Blue(pixel)).U8(Green(pixel)).U8(Red(pixel));
        }
    }
    return out.ok() && file.Close();
}

} // namespace

pixel_t* LoadBMP32(const char* name, int* width, int* height) {
    return Load<pixel_t>(name, width, height, false, Colour);
}

pixel_t* LoadBMP(const char* name, int* width, int* height) {
    return LoadBMP32(name, width, height);
}

pixel_t* LoadBMP32Scaled(const char* name, int width, int height) {
    return LoadScaled(LoadBMP32, name, width, height);
}

uint8_t* Load8BitRaw(const char* name, int* width, int* height) {
    return Load<uint8_t>(name, width, height, true,
                         [](const bmp_t&, uint32_t index) { return static_cast<uint8_t>(index); });
}

// Not over Load8BitBMP: the pixels that it gives for a 24-bit file are no indices to resample.
uint8_t* Load8BitBMPScaled(const char* name, int width, int height) {
    return LoadScaled(Load8BitRaw, name, width, height);
}

uint8_t* Load8BitBMP(const char* name, int* width, int* height, int* pixel_bytes) {
    uint8_t* indices = Load8BitRaw(name, width, height);
    if (pixel_bytes) *pixel_bytes = indices ? 1 : sizeof(pixel_t);
    return indices ? indices : reinterpret_cast<uint8_t*>(LoadBMP32(name, width, height));
}

uint16_t* Load8BitBMPAs16(const char* name, int* width, int* height) {
    return Load<uint16_t>(name, width, height, true, [](const bmp_t& bmp, uint32_t index) {
        return To16(Colour(bmp, index));
    });
}

bool WasNoBmp() { return PictureRefusal() == std::string_view(kNotBmp); }

bool SaveBMP16(const char* name, const uint16_t* pixels, int width, int height) {
    return Save(name, width, height, [=](int i) { return From16(pixels[i]); });
}

bool SaveBMP32(const char* name, const pixel_t* pixels, int width, int height) {
    return Save(name, width, height, [=](int i) { return pixels[i]; });
}

const char* NextScreenshotName(const char* prefix) {
    constexpr size_t kStem = 8;
    static Text<kStem + 5> name;
    static unsigned counter = 0;

    name = "00000000.BMP";
    const Text<kStem + 1> head(prefix);
    const auto digits = Format<kStem + 1>("%u", counter++ % 100'000'000);
    std::ranges::copy(head.view(), name.chars.begin());
    std::ranges::copy_backward(digits.view(), name.chars.begin() + kStem);
    return name.c_str();
}
