// Paints a picture from a scene file and writes it as a GIF: the packager's
// built-in picture and the demo's sample pictures are made this way from
// their sources in assets/.
//
//   scene_picture SCENE OUTPUT.GIF
//
// A scene file is a list of commands, one per line, painted in order onto a
// canvas; '#' starts a comment.  Colours are red, green and blue, 0 to 255;
// every colour used gets a palette entry.
//
//   size W H                       canvas size (first)
//   interlace                      write the image interlaced
//   pad N                          the GIF must be exactly N bytes: a comment
//                                  extension fills it up; too big fails
//   gradient Y0 Y1 BANDS R G B R G B
//                                  rows Y0..Y1 from the first colour to the
//                                  second in BANDS flat bands
//   disc CX CY RADIUS R G B        a filled circle
//   ring CX CY RADIUS WIDTH R G B  a circle outline WIDTH pixels wide
//   stars COUNT SEED Y0 Y1 R G B   single pixels scattered over rows Y0..Y1
//   ridge BASE BOTTOM R G B [AMPLITUDE PERIOD PHASE]...
//                                  fills from the curve BASE - sum of sines
//                                  down to row BOTTOM
//   stripes Y0 Y1 PERIOD R G B R G B
//                                  horizontal stripes, the second colour
//                                  thinning towards Y0
//   dashes CX Y0 Y1 HALFWIDTH R G B
//                                  a reflection: a dash on every other row,
//                                  narrowing downwards to a quarter
//   mandelbrot X0 Y0 X1 Y1 ITERATIONS COLOURS R G B R G B
//                                  the Mandelbrot set over the canvas, the
//                                  outside shaded in COLOURS steps
//   glyph C ROW...                 a character shape, rows of 0 and 1
//   text X Y SCALE R G B WORD      a word in the glyphs, each dot SCALE wide
//   frame CENTISECONDS             the canvas so far is a frame of an
//                                  animation shown that long; a scene with
//                                  frames is written as them alone, looping
//                                  for ever, each after the first as the
//                                  rectangle that changed
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tools/gif_writer.h"
#include "tools/tool_file.h"

namespace {

struct Scene {
    int width = 0, height = 0;
    bool interlace = false;
    long pad = 0;
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> palette;  // red, green, blue
    std::map<uint32_t, uint8_t> colour_index;
    std::map<char, std::vector<std::string>> glyphs;
    std::vector<std::vector<uint8_t>> frames;  // canvases kept by 'frame'
    std::vector<uint16_t> delays;              // their delays, centiseconds
};

struct SceneError {
    std::string message;
};

uint8_t scene_colour(Scene& scene, int r, int g, int b) {
    uint32_t key = (static_cast<uint32_t>(r & 255) << 16) | ((g & 255) << 8) | (b & 255);
    auto found = scene.colour_index.find(key);
    if (found != scene.colour_index.end()) return found->second;
    size_t index = scene.palette.size() / 3;
    if (index >= 256) throw SceneError{"more than 256 colours"};
    scene.palette.insert(scene.palette.end(), {uint8_t(r), uint8_t(g), uint8_t(b)});
    scene.colour_index[key] = static_cast<uint8_t>(index);
    return static_cast<uint8_t>(index);
}

void scene_plot(Scene& scene, int x, int y, uint8_t colour) {
    if (x >= 0 && y >= 0 && x < scene.width && y < scene.height)
        scene.pixels[static_cast<size_t>(y) * scene.width + x] = colour;
}

int lerp(int a, int b, int step, int steps) { return steps <= 1 ? a : a + (b - a) * step / (steps - 1); }

uint8_t scene_read_colour(Scene& scene, std::istream& in) {
    int r = 0, g = 0, b = 0;
    in >> r >> g >> b;
    return scene_colour(scene, r, g, b);
}

void paint_gradient(Scene& scene, std::istream& in) {
    int y0, y1, bands, r0, g0, b0, r1, g1, b1;
    in >> y0 >> y1 >> bands >> r0 >> g0 >> b0 >> r1 >> g1 >> b1;
    for (int y = y0; y <= y1; ++y) {
        int band = (y - y0) * bands / (y1 - y0 + 1);
        uint8_t c =
            scene_colour(scene, lerp(r0, r1, band, bands), lerp(g0, g1, band, bands), lerp(b0, b1, band, bands));
        for (int x = 0; x < scene.width; ++x) scene_plot(scene, x, y, c);
    }
}

void paint_circle(Scene& scene, int cx, int cy, int outer, int inner, uint8_t c) {
    for (int y = cy - outer; y <= cy + outer; ++y)
        for (int x = cx - outer; x <= cx + outer; ++x) {
            int d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            if (d2 <= outer * outer && d2 >= inner * inner) scene_plot(scene, x, y, c);
        }
}

void paint_disc(Scene& scene, std::istream& in) {
    int cx, cy, radius;
    in >> cx >> cy >> radius;
    paint_circle(scene, cx, cy, radius, 0, scene_read_colour(scene, in));
}

void paint_ring(Scene& scene, std::istream& in) {
    int cx, cy, radius, width;
    in >> cx >> cy >> radius >> width;
    paint_circle(scene, cx, cy, radius, radius - width + 1, scene_read_colour(scene, in));
}

void paint_stars(Scene& scene, std::istream& in) {
    int count, y0, y1;
    uint32_t seed;
    in >> count >> seed >> y0 >> y1;
    uint8_t c = scene_read_colour(scene, in);
    for (int i = 0; i < count; ++i) {
        seed = seed * 1664525u + 1013904223u;
        int x = static_cast<int>((seed >> 8) % static_cast<uint32_t>(scene.width));
        seed = seed * 1664525u + 1013904223u;
        int y = y0 + static_cast<int>((seed >> 8) % static_cast<uint32_t>(y1 - y0 + 1));
        scene_plot(scene, x, y, c);
    }
}

void paint_ridge(Scene& scene, std::istream& in) {
    double base;
    int bottom;
    in >> base >> bottom;
    uint8_t c = scene_read_colour(scene, in);
    std::vector<double> waves;
    double v;
    while (in >> v) waves.push_back(v);
    for (int x = 0; x < scene.width; ++x) {
        double top = base;
        for (size_t i = 0; i + 2 < waves.size(); i += 3)
            top -= waves[i] * std::sin(2 * M_PI * x / waves[i + 1] + waves[i + 2]);
        for (int y = static_cast<int>(std::lround(top)); y <= bottom; ++y) scene_plot(scene, x, y, c);
    }
}

void paint_stripes(Scene& scene, std::istream& in) {
    int y0, y1, period;
    in >> y0 >> y1 >> period;
    uint8_t a = scene_read_colour(scene, in);
    uint8_t b = scene_read_colour(scene, in);
    for (int y = y0; y <= y1; ++y) {
        // The second colour's share of each period grows with the distance.
        int share = 1 + (y - y0) * (period - 1) / std::max(1, y1 - y0);
        uint8_t c = (y - y0) % period < period - share ? a : b;
        for (int x = 0; x < scene.width; ++x) scene_plot(scene, x, y, c);
    }
}

void paint_dashes(Scene& scene, std::istream& in) {
    int cx, y0, y1, half;
    in >> cx >> y0 >> y1 >> half;
    uint8_t c = scene_read_colour(scene, in);
    for (int y = y0; y <= y1; y += 2) {
        // Narrowing to a quarter, each dash a little longer or shorter.
        int w = half - (y - y0) * half * 3 / 4 / std::max(1, y1 - y0) + ((y * 7) % 5) - 2;
        for (int x = cx - w; x <= cx + w; ++x) scene_plot(scene, x, y, c);
    }
}

void paint_mandelbrot(Scene& scene, std::istream& in) {
    double x0, y0, x1, y1;
    int iterations, colours, r0, g0, b0, r1, g1, b1;
    in >> x0 >> y0 >> x1 >> y1 >> iterations >> colours >> r0 >> g0 >> b0 >> r1 >> g1 >> b1;
    std::vector<uint8_t> shade(colours);
    for (int i = 0; i < colours; ++i)
        shade[i] = scene_colour(scene, lerp(r0, r1, i, colours), lerp(g0, g1, i, colours), lerp(b0, b1, i, colours));
    uint8_t inside = scene_colour(scene, 0, 0, 0);
    for (int py = 0; py < scene.height; ++py)
        for (int px = 0; px < scene.width; ++px) {
            double cr = x0 + (x1 - x0) * px / scene.width, ci = y0 + (y1 - y0) * py / scene.height;
            double zr = 0, zi = 0;
            int n = 0;
            while (n < iterations && zr * zr + zi * zi < 4) {
                double t = zr * zr - zi * zi + cr;
                zi = 2 * zr * zi + ci;
                zr = t;
                ++n;
            }
            // The square root spreads the few colours of the slow escapes.
            int step = static_cast<int>(std::sqrt(static_cast<double>(n) / iterations) * colours);
            scene_plot(scene, px, py, n == iterations ? inside : shade[std::min(step, colours - 1)]);
        }
}

void read_glyph(Scene& scene, std::istream& in) {
    std::string name, row;
    in >> name;
    std::vector<std::string> rows;
    while (in >> row) rows.push_back(row);
    scene.glyphs[name[0]] = rows;
}

void paint_text(Scene& scene, std::istream& in) {
    int x, y, scale;
    in >> x >> y >> scale;
    uint8_t c = scene_read_colour(scene, in);
    std::string word;
    in >> word;
    for (char ch : word) {
        auto glyph = scene.glyphs.find(ch);
        if (glyph == scene.glyphs.end()) throw SceneError{std::string("no glyph for ") + ch};
        size_t columns = 0;
        for (size_t gy = 0; gy < glyph->second.size(); ++gy) {
            const std::string& row = glyph->second[gy];
            columns = std::max(columns, row.size());
            for (size_t gx = 0; gx < row.size(); ++gx)
                if (row[gx] == '1')
                    for (int dy = 0; dy < scale; ++dy)
                        for (int dx = 0; dx < scale; ++dx)
                            scene_plot(scene, x + static_cast<int>(gx) * scale + dx,
                                       y + static_cast<int>(gy) * scale + dy, c);
        }
        x += static_cast<int>(columns + 1) * scale;
    }
}

void scene_command(Scene& scene, const std::string& command, std::istream& in) {
    if (command == "size") {
        in >> scene.width >> scene.height;
        if (scene.width <= 0 || scene.height <= 0 || scene.width > 4096 || scene.height > 4096)
            throw SceneError{"bad size"};
        scene.pixels.assign(static_cast<size_t>(scene.width) * scene.height, 0);
        scene_colour(scene, 0, 0, 0);  // colour 0: the background
        return;
    }
    if (command == "glyph") return read_glyph(scene, in);
    if (command == "interlace") {
        scene.interlace = true;
        return;
    }
    if (command == "pad") {
        in >> scene.pad;
        return;
    }
    if (scene.pixels.empty()) throw SceneError{"'size' must come first"};
    if (command == "frame") {
        int delay = -1;
        in >> delay;
        if (delay < 0 || delay > 65535) throw SceneError{"bad frame delay"};
        scene.frames.push_back(scene.pixels);
        scene.delays.push_back(static_cast<uint16_t>(delay));
        return;
    }
    static const std::map<std::string, void (*)(Scene&, std::istream&)> painters = {
        {"gradient", paint_gradient}, {"disc", paint_disc},
        {"ring", paint_ring},         {"stars", paint_stars},
        {"ridge", paint_ridge},       {"stripes", paint_stripes},
        {"dashes", paint_dashes},     {"mandelbrot", paint_mandelbrot},
        {"text", paint_text},
    };
    auto painter = painters.find(command);
    if (painter == painters.end()) throw SceneError{"unknown command '" + command + "'"};
    painter->second(scene, in);
}

Scene scene_read(const char* path) {
    std::ifstream file(path);
    if (!file) throw SceneError{std::string("cannot read ") + path};
    Scene scene;
    std::string line;
    int number = 0;
    while (std::getline(file, line)) {
        ++number;
        line = line.substr(0, line.find('#'));
        std::istringstream in(line);
        std::string command;
        if (!(in >> command)) continue;
        try {
            scene_command(scene, command, in);
        } catch (SceneError& error) {
            throw SceneError{std::string(path) + ":" + std::to_string(number) + ": " + error.message};
        }
    }
    if (scene.pixels.empty()) throw SceneError{std::string(path) + ": no 'size'"};
    return scene;
}

// A frame as an image: all of it, or the rectangle where it differs from
// the frame before (one pixel when nothing changed).
GifWriterImage scene_frame_image(const Scene& scene, const std::vector<uint8_t>& pixels,
                                 const std::vector<uint8_t>* before) {
    int x0 = 0, y0 = 0, x1 = scene.width - 1, y1 = scene.height - 1;
    if (before) {
        x0 = scene.width, y0 = scene.height, x1 = -1, y1 = -1;
        for (int y = 0; y < scene.height; ++y)
            for (int x = 0; x < scene.width; ++x) {
                size_t i = static_cast<size_t>(y) * scene.width + x;
                if (pixels[i] == (*before)[i]) continue;
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
        if (x1 < 0) x0 = y0 = x1 = y1 = 0;
    }
    GifWriterImage image;
    image.left = static_cast<uint16_t>(x0);
    image.top = static_cast<uint16_t>(y0);
    image.width = static_cast<uint16_t>(x1 - x0 + 1);
    image.height = static_cast<uint16_t>(y1 - y0 + 1);
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) image.pixels.push_back(pixels[static_cast<size_t>(y) * scene.width + x]);
    return image;
}

GifWriterPicture scene_gif(const Scene& scene) {
    GifWriterPicture picture;
    picture.width = static_cast<uint16_t>(scene.width);
    picture.height = static_cast<uint16_t>(scene.height);
    picture.global_table = scene.palette;
    size_t entries = 2;
    while (entries * 3 < scene.palette.size()) entries *= 2;
    picture.global_table.resize(entries * 3, 0);
    GifWriterImage image;
    image.width = picture.width;
    image.height = picture.height;
    image.interlaced = scene.interlace;
    image.pixels = scene.pixels;
    if (scene.frames.empty()) {
        picture.images.push_back(image);
        return picture;
    }
    for (size_t f = 0; f < scene.frames.size(); ++f) {
        GifWriterImage frame = f == 0 ? scene_frame_image(scene, scene.frames[0], nullptr)
                                      : scene_frame_image(scene, scene.frames[f], &scene.frames[f - 1]);
        frame.interlaced = scene.interlace;
        if (f == 0)
            frame.extensions.push_back({0xFF, {{'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'}, {1, 0, 0}}});
        uint16_t delay = scene.delays[f];
        frame.extensions.push_back({0xF9, {{1 << 2, uint8_t(delay), uint8_t(delay >> 8), 0}}});  // kept
        picture.images.push_back(frame);
    }
    return picture;
}

// A comment extension of exactly `bytes` bytes (introducer, label, data
// sub-blocks and terminator); false when no comment has that size.
bool comment_of_size(long bytes, GifWriterExtension& comment) {
    static const std::string text = "Morvante: dusk over the Kelvor hills. Made for KELVOR. ";
    for (long data = 0; data <= bytes; ++data) {
        long size = 3 + data + (data + 254) / 255;
        if (size != bytes) continue;
        comment = GifWriterExtension{0xFE, {}};
        for (long at = 0; at < data; at += 255) {
            std::vector<uint8_t> block;
            for (long i = at; i < std::min(data, at + 255); ++i) block.push_back(uint8_t(text[i % text.size()]));
            comment.blocks.push_back(block);
        }
        return true;
    }
    return false;
}

// Fills the GIF up to exactly `target` bytes with comments before the image.
std::vector<uint8_t> scene_pad(GifWriterPicture picture, long target) {
    long size = static_cast<long>(gif_writer_write(picture).size());
    long pad = target - size;
    if (pad < 0)
        throw SceneError{"the picture needs " + std::to_string(size) + " bytes, more than the " +
                         std::to_string(target) + " it must have; simplify the scene"};
    if (pad == 0) return gif_writer_write(picture);
    GifWriterExtension comment;
    auto& extensions = picture.images[0].extensions;
    if (comment_of_size(pad, comment)) {
        extensions.push_back(comment);
    } else if (comment_of_size(pad - 3, comment)) {
        extensions.push_back(GifWriterExtension{0xFE, {}});  // an empty comment, three bytes
        extensions.push_back(comment);
    } else {
        throw SceneError{"cannot pad by " + std::to_string(pad) + " bytes"};
    }
    return gif_writer_write(picture);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: scene_picture SCENE OUTPUT.GIF\n");
        return 1;
    }
    try {
        Scene scene = scene_read(argv[1]);
        GifWriterPicture picture = scene_gif(scene);
        std::vector<uint8_t> gif = scene.pad ? scene_pad(picture, scene.pad) : gif_writer_write(picture);
        if (scene.pad && static_cast<long>(gif.size()) != scene.pad)
            throw SceneError{"padded to " + std::to_string(gif.size()) + " bytes instead of " +
                             std::to_string(scene.pad)};
        if (!tool_write_file(argv[2], gif.data(), gif.size())) throw SceneError{std::string("cannot write ") + argv[2]};
    } catch (SceneError& error) {
        std::fprintf(stderr, "scene_picture: %s\n", error.message.c_str());
        std::remove(argv[2]);
        return 1;
    }
    return 0;
}
