#include "qzlib/base/bmp.h"

#include "qzlib/base/packfile.h"
#include "qzlib/base/resample.h"
#include "qzlib/base/writer.h"

namespace {

constexpr int kHeaderBytes = 54;
constexpr int kPaletteBytes = 256 * 4;

pixel_t FromBgr(const uint8_t* bgr) { return Rgb(bgr[2], bgr[1], bgr[0]); }

// Reads a file of kBytes a pixel; decode(a pixel's bytes, the palette) gives each result pixel.
template <class T, int kBytes, class Decode>
T* Load(const char* name, int* width, int* height, Decode decode) {
    File file(name);
    Reader in(file.Contents());
    if (in.Chars(2) != "BM") return nullptr;
    const int w = *width = in.Seek(18).I32();
    const int h = *height = in.I32();
    // A file of the other depth is refused: its bytes would be taken for pixels of this one.
    if (w <= 0 || h <= 0 || in.Seek(28).U8() != 8 * kBytes) return nullptr;
    const Bytes palette = in.Seek(kHeaderBytes).Take(kBytes == 1 ? kPaletteBytes : 0);

    // Rows are padded to four bytes; the last one may do without.
    if (!in.Holds(int64_t{w} * h, kBytes)) return nullptr;
    const int64_t pitch = (int64_t{w} * kBytes + 3) & ~3;
    const Bytes rows = in.Take(pitch * (h - 1) + w * kBytes);
    Block<T> picture(int64_t{w} * h);
    if (!in.ok() || !picture) return nullptr;

    T* to = picture.data();
    for (int y = h - 1; y >= 0; --y) {
        const uint8_t* from = &rows[static_cast<size_t>(y * pitch)];
        for (int x = 0; x < w; ++x)
            *to++ = decode(from + x * kBytes, palette);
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
    if (scaled) Resample(scaled.data(), width, height, pixels, w, h);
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
    return Load<pixel_t, 3>(name, width, height,
                            [](const uint8_t* bgr, Bytes) { return FromBgr(bgr); });
}

pixel_t* LoadBMP(const char* name, int* width, int* height) {
    return LoadBMP32(name, width, height);
}

pixel_t* LoadBMP32Scaled(const char* name, int width, int height) {
    return LoadScaled(LoadBMP32, name, width, height);
}

uint8_t* Load8BitRaw(const char* name, int* width, int* height) {
    return Load<uint8_t, 1>(name, width, height,
                            [](const uint8_t* index, Bytes) { return *index; });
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
    return Load<uint16_t, 1>(name, width, height, [](const uint8_t* index, Bytes palette) {
        return To16(FromBgr(&palette[4 * *index]));
    });
}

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
