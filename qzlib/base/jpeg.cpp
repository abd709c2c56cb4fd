#include "qzlib/base/jpeg.h"

#include <csetjmp>

#include <jpeglib.h>

#include "qzlib/base/picture.h"

namespace {

// Encoders write a dozen scans or so. Each scan of a progressive file is a pass over all of its
// coefficients, so a file that repeats one scan could keep the decoder busy for minutes.
constexpr int kMaxScans = 100;

struct error_manager_t {
    jpeg_error_mgr standard; // first: the library knows only this part
    std::jmp_buf escape;
};

// What a decode holds. It lives outside the function that the library jumps back into, so that
// the jump skips no destructor and loses no value.
struct decoder_t {
    jpeg_decompress_struct library;
    error_manager_t errors;
    jpeg_progress_mgr progress;
    Block<pixel_t> picture;
};

[[noreturn]] void Escape(j_common_ptr library) {
    std::longjmp(reinterpret_cast<error_manager_t*>(library->err)->escape, 1);
}

[[noreturn]] void JpegErrorExit(j_common_ptr library) {
    library->err->output_message(library);
    Text<JMSG_LENGTH_MAX> message;
    library->err->format_message(library, message.chars.data());
    RefusePicture(message);
    Escape(library);
}

// Called before each stretch of input that the decoder takes in, a new scan's data among them.
void RefuseEndlessScans(j_common_ptr library) {
    if (reinterpret_cast<j_decompress_ptr>(library)->input_scan_number <= kMaxScans) return;
    RefusePicture(Format<64>("progressive JPEG of more than %d scans", kMaxScans));
    Escape(library);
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
    decoder.progress.progress_monitor = RefuseEndlessScans;
    library.progress = &decoder.progress;
    jpeg_stdio_src(&library, stream);
    jpeg_read_header(&library, TRUE);
    *width = static_cast<int>(library.image_width);
    *height = static_cast<int>(library.image_height);
    if (int64_t{*width} * *height > kMaxPicturePixels) {
        RefusePicture("JPEG of more than 8192 x 4096 pixels");
        return false;
    }

    library.out_color_space = JCS_RGB; // grey is spread; what cannot become RGB is an error
    jpeg_start_decompress(&library);
    const JDIMENSION row_bytes = library.output_width * library.output_components;
    JSAMPARRAY row = library.mem->alloc_sarray(reinterpret_cast<j_common_ptr>(&library),
                                               JPOOL_IMAGE, row_bytes, 1);
    const int64_t pixels = int64_t{*width} * *height;
    decoder.picture = Block<pixel_t>(pixels);
    if (!decoder.picture) {
        RefuseForMemory(pixels * int64_t{sizeof(pixel_t)});
        return false;
    }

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
    RefusePicture("");
    const File file(name);
    return Had(file) ? LoadJPGFromStream(file, width, height) : nullptr;
}

pixel_t* LoadJPGFromStream(pFILE* f, int* width, int* height) {
    RefusePicture("");
    if (!f->stream) return nullptr;
    if (f->kind == FileKind::kMember && pffseek(f->stream, f->offset, SEEK_SET) != 0)
        return nullptr;

    decoder_t decoder{};
    const bool decoded = Decode(decoder, f->stream, width, height);
    jpeg_destroy_decompress(&decoder.library);
    return decoded ? decoder.picture.Release() : nullptr;
}
