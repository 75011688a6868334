// The picture at 4:3, as a monitor shows every mode: the geometry, and the
// two scalers (sharp enlargement for screenshots, averaging reduction for
// the terminal's cells).
#include <algorithm>
#include <cstring>

#include "frontends.h"

namespace {

// Whole-pixel enlargement by k = ceil(out/in), then linear filtering down
// to `out`: each output position is sampled in the enlarged picture, whose
// pixel i is source pixel i / k.  At most one output pixel straddles an edge
// between two source pixels, and none when `out` is a multiple of `in`.
SharpAxis sharp_axis(uint32_t in, uint32_t out) {
    SharpAxis taps;
    uint32_t k = frontend_whole_factor(in, out);
    uint64_t enlarged = static_cast<uint64_t>(in) * k;
    taps.first.resize(out);
    taps.second.resize(out);
    taps.weight.resize(out);
    for (uint32_t x = 0; x < out; ++x) {
        // Centre of output pixel x in enlarged pixels, in 1/256ths, less half a pixel.
        int64_t s = static_cast<int64_t>((2 * x + 1) * enlarged * 128 / out) - 128;
        if (s < 0) s = 0;
        uint64_t i0 = static_cast<uint64_t>(s) >> 8;
        uint64_t i1 = std::min<uint64_t>(i0 + 1, enlarged - 1);
        taps.first[x] = static_cast<uint32_t>(i0 / k);
        taps.second[x] = static_cast<uint32_t>(i1 / k);
        // Both taps in one source pixel: a copy, whatever the weight.
        taps.weight[x] = taps.first[x] == taps.second[x] ? 0 : static_cast<uint32_t>(s & 0xFF);
        if (taps.weight[x]) taps.blended.push_back(x);
    }
    return taps;
}

// Two 0x00RRGGBB pixels mixed, `w` (0-256) parts in 256 of the second,
// rounded: red and blue side by side in one multiply, green in another.
inline uint32_t sharp_mix(uint32_t a, uint32_t b, uint32_t w) {
    uint32_t rb = ((a & 0xFF00FF) * (256 - w) + (b & 0xFF00FF) * w + 0x800080) >> 8;
    uint32_t g = ((a & 0x00FF00) * (256 - w) + (b & 0x00FF00) * w + 0x008000) >> 8;
    return (rb & 0xFF00FF) | (g & 0x00FF00);
}

// Two rows mixed as sharp_mix does, four pixels at a time: each byte
// widened to 16 bits holds its share (at most 255 * 256 + 128) without
// overflow, so the compiler's vector instructions do sixteen bytes at once.
void sharp_mix_row(const uint32_t* top, const uint32_t* bottom, uint32_t w, uint32_t* out, uint32_t count) {
    typedef uint8_t Bytes __attribute__((vector_size(16)));
    typedef uint16_t Words __attribute__((vector_size(32)));
    uint32_t x = 0;
    for (; x + 4 <= count; x += 4) {
        Bytes a, b;
        std::memcpy(&a, top + x, sizeof a);
        std::memcpy(&b, bottom + x, sizeof b);
        Words mixed = (__builtin_convertvector(a, Words) * static_cast<uint16_t>(256 - w) +
                       __builtin_convertvector(b, Words) * static_cast<uint16_t>(w) + 128) >>
                      8;
        Bytes result = __builtin_convertvector(mixed, Bytes);
        std::memcpy(out + x, &result, sizeof result);
    }
    for (; x < count; ++x) out[x] = sharp_mix(top[x], bottom[x], w);
}

// The largest rectangle of proportions `ratio_w` to `ratio_h` in an area of
// `width` by `height`, centred.
ScreenRect fit_ratio(int width, int height, uint32_t ratio_w, uint32_t ratio_h) {
    ScreenRect r;
    if (width <= 0 || height <= 0) return r;
    if (static_cast<int64_t>(width) * ratio_h >= static_cast<int64_t>(height) * ratio_w) {
        r.h = height;
        r.w = static_cast<int>(static_cast<int64_t>(height) * ratio_w / ratio_h);
    } else {
        r.w = width;
        r.h = static_cast<int>(static_cast<int64_t>(width) * ratio_h / ratio_w);
    }
    r.x = (width - r.w) / 2;
    r.y = (height - r.h) / 2;
    return r;
}

}  // namespace

uint32_t frontend_whole_factor(uint32_t in, uint32_t out) { return in == 0 || out <= in ? 1 : (out + in - 1) / in; }

ScreenRect frontend_fit_4_3(int width, int height) { return fit_ratio(width, height, 4, 3); }

ScreenRect frontend_picture_rect(int width, int height, uint32_t image_w, uint32_t image_h, PictureShape shape) {
    if (image_w == 0 || image_h == 0) return frontend_fit_4_3(width, height);
    ScreenRect fit = shape.square_pixels ? fit_ratio(width, height, image_w, image_h) : frontend_fit_4_3(width, height);
    if (!shape.whole_pixels) return fit;
    // Each axis by the whole factor that stays inside the fitted area; with
    // square pixels the two factors are the same.
    int kx = fit.w / static_cast<int>(image_w), ky = fit.h / static_cast<int>(image_h);
    if (shape.square_pixels) kx = ky = std::min(kx, ky);
    if (kx < 1 || ky < 1) return fit;
    ScreenRect r;
    r.w = kx * static_cast<int>(image_w);
    r.h = ky * static_cast<int>(image_h);
    r.x = (width - r.w) / 2;
    r.y = (height - r.h) / 2;
    return r;
}

void frontend_window_size(uint32_t image_w, uint32_t image_h, PictureShape shape, int room_w, int room_h, int& w,
                          int& h) {
    uint32_t base_w = image_w, base_h = image_h;
    if (!shape.square_pixels) frontend_aspect_size(image_w, image_h, base_w, base_h);
    int k = base_w && base_h ? std::min(room_w / static_cast<int>(base_w), room_h / static_cast<int>(base_h)) : 0;
    if (k >= 1) {
        w = static_cast<int>(base_w) * k;
        h = static_cast<int>(base_h) * k;
        return;
    }
    ScreenRect fit = fit_ratio(room_w, room_h, base_w ? base_w : 4, base_h ? base_h : 3);
    w = std::max(fit.w, 1);
    h = std::max(fit.h, 1);
}

void frontend_aspect_size(uint32_t width, uint32_t height, uint32_t& out_width, uint32_t& out_height) {
    uint32_t h = std::max(height, (width * 3 + 3) / 4);
    while (h < 480) h *= 2;
    out_height = h;
    out_width = (h * 4 + 1) / 3;
    if (out_width < width) out_width = width;
}

void frontend_sharp_prepare(SharpScaler& scaler, uint32_t in_w, uint32_t in_h, uint32_t out_w, uint32_t out_h) {
    if (scaler.in_w == in_w && scaler.in_h == in_h && scaler.out_w == out_w && scaler.out_h == out_h) return;
    scaler.in_w = in_w;
    scaler.in_h = in_h;
    scaler.out_w = out_w;
    scaler.out_h = out_h;
    scaler.across = sharp_axis(in_w, out_w);
    scaler.down = sharp_axis(in_h, out_h);
    for (int i = 0; i < 2; ++i) {
        scaler.rows[i].assign(out_w, 0);
        scaler.row_source[i] = UINT32_MAX;
    }
}

// Source row `y` enlarged across, output columns [x0, x1) only, kept in
// the slot of its parity: the two rows an output row mixes are neighbours,
// so they never share a slot, and each is enlarged once per area as the
// output moves down.
const uint32_t* sharp_row(SharpScaler& scaler, const uint32_t* src, uint32_t y, uint32_t x0, uint32_t x1) {
    std::vector<uint32_t>& row = scaler.rows[y & 1];
    if (scaler.row_source[y & 1] == y) return row.data();
    scaler.row_source[y & 1] = y;
    const uint32_t* line = src + static_cast<size_t>(y) * scaler.in_w;
    const SharpAxis& xs = scaler.across;
    for (uint32_t x = x0; x < x1; ++x) row[x] = line[xs.first[x]];
    for (auto x = std::lower_bound(xs.blended.begin(), xs.blended.end(), x0); x != xs.blended.end() && *x < x1; ++x)
        row[*x] = sharp_mix(line[xs.first[*x]], line[xs.second[*x]], xs.weight[*x]);
    return row.data();
}

// The output positions along an axis whose taps reach source positions
// [from, to): the taps only grow along the axis, so they are one run.
void sharp_reach_axis(const SharpAxis& axis, uint32_t from, uint32_t to, int& start, int& length) {
    auto begin = std::lower_bound(axis.second.begin(), axis.second.end(), from);
    auto end = std::lower_bound(axis.first.begin(), axis.first.end(), to);
    start = static_cast<int>(begin - axis.second.begin());
    length = std::max(0, static_cast<int>(end - axis.first.begin()) - start);
}

ScreenRect frontend_sharp_reach(const SharpScaler& scaler, const ScreenRect& source) {
    ScreenRect out;
    sharp_reach_axis(scaler.across, static_cast<uint32_t>(source.x), static_cast<uint32_t>(source.x + source.w), out.x,
                     out.w);
    sharp_reach_axis(scaler.down, static_cast<uint32_t>(source.y), static_cast<uint32_t>(source.y + source.h), out.y,
                     out.h);
    return out;
}

void frontend_sharp_scale_area(SharpScaler& scaler, const uint32_t* src, uint8_t* dst, size_t pitch,
                               const ScreenRect& area) {
    scaler.row_source[0] = scaler.row_source[1] = UINT32_MAX;  // rows of other columns, or another picture
    if (scaler.in_w == 0 || scaler.in_h == 0 || area.w <= 0 || area.h <= 0) return;
    const SharpAxis& ys = scaler.down;
    auto x0 = static_cast<uint32_t>(area.x), x1 = x0 + static_cast<uint32_t>(area.w);
    dst += static_cast<size_t>(area.y) * pitch;
    for (auto y = static_cast<uint32_t>(area.y); y < static_cast<uint32_t>(area.y + area.h); ++y, dst += pitch) {
        auto* out = reinterpret_cast<uint32_t*>(dst);
        const uint32_t* top = sharp_row(scaler, src, ys.first[y], x0, x1);
        uint32_t w = ys.weight[y];
        if (w == 0) {
            std::copy(top + x0, top + x1, out + x0);
            continue;
        }
        sharp_mix_row(top + x0, sharp_row(scaler, src, ys.second[y], x0, x1) + x0, w, out + x0, x1 - x0);
    }
}

void frontend_sharp_scale(SharpScaler& scaler, const uint32_t* src, uint8_t* dst, size_t pitch) {
    ScreenRect whole{0, 0, static_cast<int>(scaler.out_w), static_cast<int>(scaler.out_h)};
    frontend_sharp_scale_area(scaler, src, dst, pitch, whole);
}

void frontend_scale_sharp(const ScreenImage& image, uint32_t out_width, uint32_t out_height,
                          std::vector<uint8_t>& out) {
    out.assign(static_cast<size_t>(out_width) * out_height * 3, 0);
    if (image.width == 0 || image.height == 0) return;
    std::vector<uint32_t> pixels, scaled(static_cast<size_t>(out_width) * out_height);
    frontend_pixels_from_rgb(image.rgb, pixels);
    SharpScaler scaler;
    frontend_sharp_prepare(scaler, image.width, image.height, out_width, out_height);
    frontend_sharp_scale(scaler, pixels.data(), reinterpret_cast<uint8_t*>(scaled.data()),
                         out_width * sizeof(uint32_t));
    for (size_t i = 0; i < scaled.size(); ++i) {
        out[3 * i] = static_cast<uint8_t>(scaled[i] >> 16);
        out[3 * i + 1] = static_cast<uint8_t>(scaled[i] >> 8);
        out[3 * i + 2] = static_cast<uint8_t>(scaled[i]);
    }
}

void frontend_pixels_from_rgb(const std::vector<uint8_t>& rgb, std::vector<uint32_t>& pixels) {
    pixels.resize(rgb.size() / 3);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<uint32_t>(rgb[3 * i] << 16 | rgb[3 * i + 1] << 8 | rgb[3 * i + 2]);
}

void frontend_scale_average(const ScreenImage& image, uint32_t out_width, uint32_t out_height,
                            std::vector<uint8_t>& out) {
    out.assign(static_cast<size_t>(out_width) * out_height * 3, 0);
    if (image.width == 0 || image.height == 0) return;
    auto span = [](uint32_t i, uint32_t in, uint32_t outn, uint32_t& first, uint32_t& end) {
        first = static_cast<uint32_t>(static_cast<uint64_t>(i) * in / outn);
        end = std::max(first + 1, static_cast<uint32_t>(static_cast<uint64_t>(i + 1) * in / outn));
    };
    uint8_t* dst = out.data();
    for (uint32_t y = 0; y < out_height; ++y) {
        uint32_t y0, y1;
        span(y, image.height, out_height, y0, y1);
        for (uint32_t x = 0; x < out_width; ++x) {
            uint32_t x0, x1;
            span(x, image.width, out_width, x0, x1);
            uint64_t sum[3] = {0, 0, 0};
            for (uint32_t sy = y0; sy < y1; ++sy) {
                const uint8_t* p = &image.rgb[(static_cast<size_t>(sy) * image.width + x0) * 3];
                for (uint32_t sx = x0; sx < x1; ++sx, p += 3) {
                    sum[0] += p[0];
                    sum[1] += p[1];
                    sum[2] += p[2];
                }
            }
            uint64_t n = static_cast<uint64_t>(y1 - y0) * (x1 - x0);
            for (int c = 0; c < 3; ++c) *dst++ = static_cast<uint8_t>((sum[c] + n / 2) / n);
        }
    }
}
