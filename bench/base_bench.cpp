/*
 * Times sprite adding, 16-bit conversion and darkening over whole frames of noise, the first two
 * against pixman and the last against a memcpy. Each setup allocates its images before timing and
 * hands them to the returned closure. The pixman add is shared with benchmarks in other files.
 */
#include <memory>

#include <pixman.h>

#include "bench/bench.h"
#include "qzlib/base/raster.h"
#include "qzlib/base/screen.h"

namespace {

using Image = std::shared_ptr<pixman_image_t>;

Image NoisyImage(pixman_format_code_t format, unsigned seed) {
    Image image(pixman_image_create_bits(format, kWidth, kHeight, nullptr, 0), pixman_image_unref);
    // Counts 32-bit words: r5g6b5 takes 307200 * 16 / 32 = 153600. One run covers the image
    // because a row of 640 pixels fills whole words in either format, leaving no padding.
    std::copy_n(NoisyFrame(seed).data(), kPixels * PIXMAN_FORMAT_BPP(format) / 32,
                pixman_image_get_data(image.get()));
    return image;
}

Work Composite(pixman_op_t op, pixman_format_code_t format, int rows) {
    return [=, from = NoisyImage(PIXMAN_a8r8g8b8, 1), to = NoisyImage(format, 2)] {
        pixman_image_composite32(op, from.get(), nullptr, to.get(), 0, 0, 0, 0, 0, 0, kWidth, rows);
    };
}

Work AddFullSprite() {
    return [sprite = NoisyFrame(1), frame = NoisyFrame(2)]() mutable {
        AddSprite(frame.data(), kWidth, kHeight, 0, 0, sprite.data(), kWidth, kHeight);
    };
}

Work ConvertFrame() {
    return [frame = NoisyFrame(1), screen = std::vector<uint16_t>(kPixels)]() mutable {
        Convert32To16(screen.data(), frame.data(), kPixels);
    };
}

Work DarkenFrame() {
    return [frame = NoisyFrame(1)]() mutable { DarkenBuffer(frame.data(), kPixels, 30); };
}

const Case add_sprite("add_sprite", AddFullSprite, PixmanAdd(kHeight));
const Case convert_16("convert_16", ConvertFrame,
                      [] { return Composite(PIXMAN_OP_SRC, PIXMAN_r5g6b5, kHeight); });
const Case darken("darken", DarkenFrame, FrameCopy);

} // namespace

Setup PixmanAdd(int rows) {
    // Captures only the row count, so registering a case builds no images.
    return [=] { return Composite(PIXMAN_OP_ADD, PIXMAN_a8r8g8b8, rows); };
}
