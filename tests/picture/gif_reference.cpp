// The giflib side of the decoder tests' reference (see gif_reference.h).
#include "gif_reference.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>

namespace {

// Holds the state for giflib's input callback: the whole file in memory and the offset of the next
// unread byte.
struct MemoryReader {
    const std::vector<uint8_t>* file;
    size_t at;
};

// Copies up to count bytes from the current offset and advances the offset. It returns the number
// copied, which is fewer than asked near the end and zero once the file is used up.
int read(GifFileType* gif, GifByteType* dest, int count) {
    auto* reader = static_cast<MemoryReader*>(gif->UserData);
    size_t n = std::min(static_cast<size_t>(count), reader->file->size() - reader->at);
    std::memcpy(dest, reader->file->data() + reader->at, n);
    reader->at += n;
    return static_cast<int>(n);
}

// A colour component reduced to the DAC's 6 bits, as the colour resolution
// field R of the logical screen descriptor says: R bits per primary are
// spread evenly over 0 to 63, or the top six bits are taken when R gives
// six or more, or when the descriptor claims too few bits for the table's size.
uint8_t to_dac(uint8_t v, int resolution, int size_bits) {
    // The mask keeps R+1 top bits; multiplying and shifting stretches them to 0..63. For example,
    // with two bits (R=1), 0x40 gives 64*21>>6 = 21 and 0xC0 gives 192*21>>6 = 63.
    if (resolution >= 5 || 3 * (resolution + 1) < size_bits) return v >> 2;
    static const uint8_t mask[5] = {0x80, 0xC0, 0xE0, 0xF0, 0xF8};
    static const uint8_t multiplier[5] = {63, 21, 9, 17, 33};
    static const uint8_t shift[5] = {7, 6, 5, 6, 7};
    return static_cast<uint8_t>(((v & mask[resolution]) * multiplier[resolution]) >> shift[resolution]);
}

// Overwrites only the DAC entries the map has colours for, three bytes each, leaving higher
// entries as they were. A null map leaves the DAC unchanged.
void load(std::vector<uint8_t>& dac, const ColorMapObject* map, int resolution) {
    if (!map) return;
    for (int i = 0; i < map->ColorCount; ++i) {
        dac[i * 3 + 0] = to_dac(map->Colors[i].Red, resolution, map->BitsPerPixel);
        dac[i * 3 + 1] = to_dac(map->Colors[i].Green, resolution, map->BitsPerPixel);
        dac[i * 3 + 2] = to_dac(map->Colors[i].Blue, resolution, map->BitsPerPixel);
    }
}

}  // namespace

namespace {

// Decodes `file` with giflib (DGifSlurp) into memory; nullptr on failure.
// Close with DGifCloseFile.
GifFileType* slurp(const std::vector<uint8_t>& file, MemoryReader& reader) {
    // The reader belongs to the caller so that it outlives the handle, whose UserData points to it
    // while DGifSlurp calls read.
    reader = {&file, 0};
    int error = 0;
    GifFileType* gif = DGifOpen(&reader, read, &error);
    if (!gif) return nullptr;
    // A failed slurp is closed here, so callers only ever close handles that were returned.
    if (DGifSlurp(gif) != GIF_OK) {
        DGifCloseFile(gif, &error);
        return nullptr;
    }
    return gif;
}

}  // namespace

// Builds the screen a decoder should leave: width×height pixels and a DAC that starts from
// dac_before. The GIF is centred and, with autoscale, enlarged by the largest whole factor that
// fits both ways. Returns false if giflib cannot read the file.
bool gif_reference_screen(const std::vector<uint8_t>& file, int width, int height, bool autoscale,
                          const std::vector<uint8_t>& dac_before, GifReferenceScreen& out) {
    MemoryReader reader;
    GifFileType* gif = slurp(file, reader);
    if (!gif) return false;
    out.width = width;
    out.height = height;
    out.pixels.assign(static_cast<size_t>(width) * height, 0);
    out.dac = dac_before;
    int w = gif->SWidth, h = gif->SHeight;
    int scale = 1;
    // For example, a 100x60 picture on a 320x200 screen gives min(3, 3) = 3, so it is drawn
    // 300x180 at origin (10, 10).
    if (autoscale && w > 0 && h > 0) scale = std::max(1, std::min(width / w, height / h));
    int origin_x = (width - w * scale) / 2, origin_y = (height - h * scale) / 2;
    // to_dac reads resolution as bits per primary minus one.
    int resolution = gif->SColorResolution - 1;
    // Clips every write to the screen, so pixels of frames or offsets past an edge are dropped
    // rather than wrapped.
    auto put = [&](int x, int y, uint8_t colour) {
        if (x >= 0 && x < width && y >= 0 && y < height) out.pixels[static_cast<size_t>(y) * width + x] = colour;
    };
    load(out.dac, gif->SColorMap, resolution);
    // Only the border outside the scaled picture takes the background colour. With background 0,
    // the zeroed pixels already match.
    if (gif->SBackGroundColor != 0)
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (x < origin_x || x >= origin_x + w * scale || y < origin_y || y >= origin_y + h * scale)
                    put(x, y, static_cast<uint8_t>(gif->SBackGroundColor));
    // Frames as a browser composes them: transparent pixels not drawn, and
    // each frame's disposal done before the next (to colour 0, the screen
    // under the picture, or back to the screen before the frame).
    std::vector<uint8_t> before_frame;
    // Holds the previous frame's disposal and its scaled rectangle, which are applied at the start
    // of the next iteration. The last frame's disposal is never applied, since no frame follows
    // it.
    int pending = DISPOSAL_UNSPECIFIED, pending_left = 0, pending_top = 0, pending_w = 0, pending_h = 0;
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        if (pending == DISPOSE_BACKGROUND)
            for (int y = 0; y < pending_h; ++y)
                for (int x = 0; x < pending_w; ++x) put(pending_left + x, pending_top + y, 0);
        // Restores the whole screen as it was saved just before the previous frame was drawn.
        if (pending == DISPOSE_PREVIOUS) out.pixels = before_frame;
        // If DGifSavedExtensionToGCB fills nothing in, these defaults stand: no disposal and no
        // transparent colour.
        GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
        DGifSavedExtensionToGCB(gif, i, &control);
        // A frame's own colour table replaces the global one in the DAC, and it stays there for
        // later frames.
        load(out.dac, image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap, resolution);
        int left = origin_x + image.ImageDesc.Left * scale, top = origin_y + image.ImageDesc.Top * scale;
        pending = control.DisposalMode;
        pending_left = left, pending_top = top;
        pending_w = image.ImageDesc.Width * scale, pending_h = image.ImageDesc.Height * scale;
        // The screen is saved before drawing only when this frame asks to be undone afterwards.
        if (pending == DISPOSE_PREVIOUS) before_frame = out.pixels;
        for (int r = 0; r < image.ImageDesc.Height; ++r)
            for (int c = 0; c < image.ImageDesc.Width; ++c) {
                int colour = image.RasterBits[static_cast<size_t>(r) * image.ImageDesc.Width + c];
                // A skipped pixel leaves whatever earlier frames or the background put there.
                if (colour == control.TransparentColor) continue;
                for (int dy = 0; dy < scale; ++dy)
                    for (int dx = 0; dx < scale; ++dx)
                        put(left + c * scale + dx, top + r * scale + dy, static_cast<uint8_t>(colour));
            }
    }
    int error = 0;
    DGifCloseFile(gif, &error);
    return true;
}

// Decodes a file from disk and copies every frame, unscaled and centred, into a screen of
// width×height bytes. It applies no colours, transparency or disposal. Returns the total pixel
// count across frames, counted before clipping, or -1 if the file cannot be opened or read.
long gif_reference_slurp_file(const char* path, uint8_t* screen, int width, int height) {
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path, &error);
    if (!gif) return -1;
    long pixels = -1;
    if (DGifSlurp(gif) == GIF_OK) {
        pixels = 0;
        int origin_x = (width - gif->SWidth) / 2, origin_y = (height - gif->SHeight) / 2;
        for (int i = 0; i < gif->ImageCount; ++i) {
            const SavedImage& image = gif->SavedImages[i];
            int w = image.ImageDesc.Width, h = image.ImageDesc.Height;
            int left = origin_x + image.ImageDesc.Left, top = origin_y + image.ImageDesc.Top;
            // Columns left of the screen are skipped and those past the right edge are cut off.
            // For example, a 50-wide frame at left -10 on a 320-wide screen gives skip 10 and
            // count min(50, 330) - 10 = 40.
            int skip = std::max(0, -left), count = std::min(w, width - left) - skip;
            // Rows above the top are skipped by starting at -top. The loop stops at the bottom
            // edge, or at once when no column is visible.
            for (int r = std::max(0, -top); r < h && top + r < height && count > 0; ++r)
                std::memcpy(screen + static_cast<size_t>(top + r) * width + left + skip,
                            image.RasterBits + static_cast<size_t>(r) * w + skip, static_cast<size_t>(count));
            pixels += static_cast<long>(w) * h;
        }
    }
    DGifCloseFile(gif, &error);
    return pixels;
}
