#include "sample/quantise.h"

#include <span>

namespace paint {
namespace {

// The squared distance, weighted as the eye weighs the channels.
float Difference(Colour a, Colour b) {
    return 3 * Square(a.r - b.r) + 4 * Square(a.g - b.g) + 2 * Square(a.b - b.b);
}

// Colours that one entry of the palette stands for.
struct Cluster {
    std::span<Colour> colours;
    Colour mean;
    float error = 0;

    explicit Cluster(std::span<Colour> members) : colours(members) {
        for (const Colour colour : colours)
            mean += colour * (1.0f / colours.size());
        for (const Colour colour : colours)
            error += Difference(colour, mean);
    }
};

// Parts a cluster between its mean and its farthest colour, then lets the two means settle.
std::pair<Cluster, Cluster> Split(const Cluster& whole) {
    constexpr int kRounds = 6;
    const auto off_centre = [&](Colour colour) { return Difference(colour, whole.mean); };
    std::pair halves = {whole, whole};
    halves.second.mean = std::ranges::max(whole.colours, {}, off_centre);
    for (int round = 0; round < kRounds; ++round) {
        const auto far = std::ranges::stable_partition(whole.colours, [&](Colour colour) {
            return Difference(colour, halves.first.mean) <= Difference(colour, halves.second.mean);
        });
        halves = {Cluster({whole.colours.begin(), far.begin()}), Cluster(far)};
    }
    return halves;
}

// Splits the cluster that its mean serves worst, until there is one for each entry.
Palette ChoosePalette(std::vector<Colour> colours) {
    Palette palette;
    std::vector clusters = {Cluster(colours)};
    while (clusters.size() < palette.size()) {
        Cluster& worst = *std::ranges::max_element(clusters, {}, &Cluster::error);
        const auto [kept, added] = Split(worst);
        worst = kept;
        clusters.push_back(added);
    }
    std::ranges::transform(clusters, palette.begin(), ToPixel, &Cluster::mean);
    return palette;
}

int Nearest(const Palette& palette, Colour colour) {
    const auto miss = [=](pixel_t entry) { return Difference(FromPixel(entry), colour); };
    return std::ranges::min_element(palette, {}, miss) - palette.begin();
}

// Floyd and Steinberg's shares, in sixteenths, for the pixels that are still to come.
void Diffuse(Canvas& canvas, int x, int y, Colour error) {
    constexpr int kShares[][3] = {{1, 0, 7}, {-1, 1, 3}, {0, 1, 5}, {1, 1, 1}};
    for (const auto& [dx, dy, share] : kShares)
        if (x + dx >= 0 && x + dx < canvas.width && y + dy < canvas.height)
            canvas.at(x + dx, y + dy) += error * (share / 16.0f);
}

} // namespace

Quantised Quantise(Canvas canvas) {
    constexpr float kDither = 0.8f; // short of 1, so that an error that no entry can repay dies out
    for (Colour& colour : canvas.colours)
        colour = FromPixel(ToPixel(colour));
    const Palette palette = ChoosePalette(canvas.colours);

    Picture indices(canvas.width, canvas.height);
    for (int y = 0; y < canvas.height; ++y)
        for (int x = 0; x < canvas.width; ++x) {
            const int index = Nearest(palette, canvas.at(x, y));
            indices.at(x, y) = index;
            Diffuse(canvas, x, y, (canvas.at(x, y) - FromPixel(palette[index])) * kDither);
        }
    return {indices, palette};
}

} // namespace paint
