#include "qzlib/base/jpeg.h"

#include <csetjmp>

#include <jpeglib.h>

namespace {

// A few bytes of header can promise gigabytes.
constexpr int64_t kMaxPixels = 8192 * 4096;

struct error_manager_t {
    jpeg_error_mgr standard; // first: the library knows only this part
    std::jmp_buf escape;
};

// What a decode holds. It lives outside the function that the library jumps back into, so that
// the jump skips no destructor and loses no value.
struct decoder_t {
    jpeg_decompress_struct library;
    error_manager_t errors;
    Block<pixel_t> picture;
};

[[noreturn]] void JpegErrorExit(j_common_ptr library) {
    library->err->output_message(library);
    std::longjmp(reinterpret_cast<error_manager_t*>(library->err)->escape, 1);
}

void StoreRgbRow(pixel_t* to, const JSAMPLE* row, JDIMENSION row_bytes) {
    for (JDIMENSION i = 0; i < row_bytes; i += 3)
        *to++ = Rgb(row[i], row[i + 1], row[i + 2]);
}

bool Decode(decoder_t& decoder, FILE* stream, int* width, int* height) {
    jpeg_decompress_struct& library = decoder.library;
    library.err = jpeg_std_error(&decoder.errors.standard);
    library.err->error_exit = JpegErrorExit;
    if (setjmp(decoder.errors.escape)) return false;

    jpeg_create_decompress(&library);
    jpeg_stdio_src(&library, stream);
    jpeg_read_header(&library, TRUE);
    *width = static_cast<int>(library.image_width);
    *height = static_cast<int>(library.image_height);
    if (int64_t{*width} * *height > kMaxPixels) return false;

    library.out_color_space = JCS_RGB; // grey is spread; what cannot become RGB is an error
    jpeg_start_decompress(&library);
    const JDIMENSION row_bytes = library.output_width * library.output_components;
    JSAMPARRAY row = library.mem->alloc_sarray(reinterpret_cast<j_common_ptr>(&library),
                                               JPOOL_IMAGE, row_bytes, 1);
    decoder.picture = Block<pixel_t>(*width * *height);
    if (!decoder.picture) return false;

    while (library.output_scanline < library.output_height) {
        pixel_t* to = &decoder.picture[library.output_scanline * library.output_width];
        jpeg_read_scanlines(&library, row, 1);
        StoreRgbRow(to, row[0], row_bytes);
    }
    jpeg_finish_decompress(&library);
    return true;
}

} // namespace

pixel_t* LoadJPG(const char* name, int* width, int* height) {
    const File file(name);
    return file ? LoadJPGFromStream(file, width, height) : nullptr;
}

pixel_t* LoadJPGFromStream(pFILE* f, int* width, int* height) {
    if (!f->stream) return nullptr;
    if (f->kind == FileKind::kMember && pffseek(f->stream, f->offset, SEEK_SET) != 0)
        return nullptr;

    decoder_t decoder{};
    const bool decoded = Decode(decoder, f->stream, width, height);
    jpeg_destroy_decompress(&decoder.library);
    return decoded ? decoder.picture.Release() : nullptr;
}
