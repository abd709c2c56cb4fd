/*
 * Encodes pictures as bitmaps, icons and JPEGs, and packs named blobs into an archive. Bitmaps and
 * icons share one header and one row writer, both steered by the number of bytes kept from each
 * pixel. The archive grows by one member at a time: each step reads the header of the previous
 * result and builds a new blob from it.
 */
#include "sample/authoring/encode.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include <jpeglib.h>

#include "qzlib/base/lzrw3.h"
#include "qzlib/base/reader.h"

namespace {

// The fields before the zeros take 16 bytes, and 24 more make up the 40 that the first one
// announces. Zeros stand for no compression and a full palette.
Blob BitmapHeader(int width, int height, int pixel_bytes) {
    return Blob().U32(40).U32(width).U32(height).U16(1).U16(8 * pixel_bytes).Zeros(24);
}

// Each pixel gives the first `pixel_bytes` of its blue, green, red and opacity.
Blob BitmapRows(const Picture& picture, int pixel_bytes) {
    Blob rows;
    // Bitmaps with a positive height are stored from the bottom row up.
    for (int y = picture.height - 1; y >= 0; --y) {
        for (int x = 0; x < picture.width; ++x)
            for (int i = 0; i < pixel_bytes; ++i)
                rows.U8(picture.at(x, y) >> 8 * i);
        // Earlier rows are already padded, so the total size has the same remainder as this row
        // alone: three pixels of 3 bytes make 9 and get 3 zeros.
        rows.Zeros(-rows.size() % 4);
    }
    return rows;
}

Blob EncodeBmp(const Picture& picture, int pixel_bytes, std::span<const pixel_t> palette) {
    constexpr int kFileHeaderBytes = 14;
    Blob head = BitmapHeader(picture.width, picture.height, pixel_bytes);
    for (const pixel_t colour : palette)
        head.U32(colour);
    const Blob rows = BitmapRows(picture, pixel_bytes);
    // Pixels start after both headers and the palette: at 54 without one, at 14 + 40 + 1024 = 1078
    // with 256 colours.
    const size_t start = kFileHeaderBytes + head.size();
    return Blob("BM").U32(start + rows.size()).U32(0).U32(start).Append(head).Append(rows);
}

// The colours, and below them a mask, a bit a pixel, that is set where nothing shows.
Blob IconImage(const Picture& picture) {
    // An icon's header counts the rows of the mask too, hence the doubled height.
    Blob image = BitmapHeader(picture.width, 2 * picture.height, 4);
    image.Append(BitmapRows(picture, 4));
    // Each mask pixel holds one byte, that is eight bits, so BitmapRows can order and pad the mask
    // as well. Pixel 10 of a row is bit 0x20 of byte 1.
    Picture mask((picture.width + 7) / 8, picture.height);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            if (picture.at(x, y) >> kOpacityShift == 0) mask.at(x / 8, y) |= 0x80 >> x % 8;
    return image.Append(BitmapRows(mask, 1));
}

Blob Compress(const Blob& plain) {
    lzrw3_work_t work;
    // Data that does not shrink can come out longer, so the stream starts with room for that and
    // is then cut to the length reported.
    Blob stream(plain.size() + kLzrw3MaxGrowth);
    stream.resize(Lzrw3Compress(work, plain, stream).value());
    return stream;
}

} // namespace

Blob EncodeBmp24(const Picture& picture) { return EncodeBmp(picture, 3, {}); }

Palette Greys() {
    Palette greys;
    for (size_t level = 0; level < greys.size(); ++level)
        greys[level] = Grey(level);
    return greys;
}

Blob EncodeBmp8(const Picture& picture, const Palette& palette) {
    return EncodeBmp(picture, 1, palette);
}

Blob EncodeIcon(const std::vector<Picture>& sizes) {
    // Image offsets count from the start of the file: with two sizes, the first image lies at 6 +
    // 2 * 16 = 38.
    const size_t start = 6 + 16 * sizes.size();
    Blob directory = Blob().U16(0).U16(1).U16(sizes.size());
    Blob images;
    for (const Picture& picture : sizes) {
        const Blob image = IconImage(picture);
        // Width and height have one byte each; 256 is stored as 0, which the format reads as 256.
        directory.U8(picture.width).U8(picture.height).Zeros(2).U16(1).U16(32);
        directory.U32(image.size()).U32(start + images.size());
        images.Append(image);
    }
    return directory.Append(images);
}

Blob EncodeJpeg(const Picture& picture, int quality, JpegColours colours) {
    jpeg_error_mgr errors;
    jpeg_compress_struct library;
    library.err = jpeg_std_error(&errors);
    jpeg_create_compress(&library);
    unsigned char* bytes = nullptr;
    unsigned long size = 0;
    // The library allocates the buffer and sets `bytes` and `size`, but leaves the memory to the
    // caller, hence the free() below.
    jpeg_mem_dest(&library, &bytes, &size);

    library.image_width = picture.width;
    library.image_height = picture.height;
    library.input_components = sizeof(pixel_t);
    library.in_color_space = JCS_EXT_BGRX;
    // The defaults depend on the input colour space, so that is set before; they would overwrite
    // the output colours and the quality, so those come after.
    jpeg_set_defaults(&library);
    if (colours == JpegColours::kGrey) jpeg_set_colorspace(&library, JCS_GRAYSCALE);
    jpeg_set_quality(&library, quality, TRUE);
    jpeg_start_compress(&library, TRUE);
    Picture rows = picture; // the library takes no const
    for (int y = 0; y < rows.height; ++y) {
        auto* row = reinterpret_cast<JSAMPROW>(&rows.at(0, y));
        jpeg_write_scanlines(&library, &row, 1);
    }
    jpeg_finish_compress(&library);
    jpeg_destroy_compress(&library);

    Blob file(bytes, bytes + size);
    std::free(bytes);
    return file;
}

Blob EncodeArchive(const std::vector<Member>& members) {
    Blob archive = Blob("VoRN.DAT").U32(16).U32(0); // where the directory starts, and its length
    for (const Member& member : members)
        archive = AddToArchive(archive, member);
    return archive;
}

Blob AddToArchive(const Blob& archive, const Member& member) {
    constexpr size_t kDirectoryField = 8, kCountField = 12;
    Reader header(archive);
    const uint32_t directory = header.Seek(kDirectoryField).U32();
    const uint32_t count = header.U32();
    // The offset splits the archive below, so it may not lie past the end.
    if (!header.ok() || directory > archive.size()) throw std::runtime_error("not an archive");

    const auto& [name, contents, compressed] = member;
    const Blob data = compressed ? Compress(contents) : contents;
    // The new data takes the place of the directory, which moves down behind it; older data stays
    // put, so the older entries remain right.
    Blob added(archive.begin(), archive.begin() + directory);
    added.Append(data).Append(std::span(archive).subspan(directory));
    // The entry points to where the directory used to start. Adding 100 bytes to an empty archive
    // gives an entry with offset 16 and a directory at 116.
    added.U32(directory).U32(compressed ? 3 : 0).U32(data.size()).U32(contents.size());
    added.Chars(name, 64);
    return added.SetU32(kDirectoryField, directory + data.size()).SetU32(kCountField, count + 1);
}
