#include "sample/authoring/encode.h"

#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

#include "qzlib/base/lzrw3.h"

namespace {

// `pixel_bytes` is 1 or 3: a pixel's blue, or its blue, green and red.
Blob EncodeBmp(const Picture& picture, int pixel_bytes) {
    Blob body;
    if (pixel_bytes == 1)
        for (int level = 0; level < 256; ++level)
            body.U32(Grey(level));
    const size_t palette_bytes = body.size();
    for (int y = picture.height - 1; y >= 0; --y) {
        for (int x = 0; x < picture.width; ++x)
            for (int i = 0; i < pixel_bytes; ++i)
                body.U8(picture.at(x, y) >> 8 * i);
        body.Zeros(-body.size() % 4);
    }
    Blob file("BM");
    file.U32(54 + body.size()).U32(0).U32(54 + palette_bytes);
    file.U32(40).U32(picture.width).U32(picture.height).U16(1).U16(8 * pixel_bytes).Zeros(24);
    return file.Append(body);
}

Blob Compress(const Blob& plain) {
    lzrw3_work_t work;
    Blob stream(plain.size() + kLzrw3MaxGrowth);
    stream.resize(Lzrw3Compress(work, plain, stream).value());
    return stream;
}

} // namespace

Blob EncodeBmp24(const Picture& picture) { return EncodeBmp(picture, 3); }

Blob EncodeBmp8(const Picture& picture) { return EncodeBmp(picture, 1); }

Blob EncodeJpeg(const Picture& picture, int quality, JpegColours colours) {
    jpeg_error_mgr errors;
    jpeg_compress_struct library;
    library.err = jpeg_std_error(&errors);
    jpeg_create_compress(&library);
    unsigned char* bytes = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&library, &bytes, &size);

    library.image_width = picture.width;
    library.image_height = picture.height;
    library.input_components = sizeof(pixel_t);
    library.in_color_space = JCS_EXT_BGRX;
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
    Blob file("VoRN.DAT");
    file.U32(0).U32(members.size());
    Blob directory;
    for (const auto& [name, contents, compressed] : members) {
        const Blob data = compressed ? Compress(contents) : contents;
        directory.U32(file.size()).U32(compressed ? 3 : 0).U32(data.size()).U32(contents.size());
        directory.Chars(name, 64);
        file.Append(data);
    }
    return file.SetU32(8, file.size()).Append(directory);
}
