// The picture at 4:3: geometry, the sharp scaler of the window and the
// screenshots, and the terminal's half-block cells.
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

#include "pc/frontends/frontends.h"

namespace {

// A picture of `width` by `height` whose pixel colours come from `colour(x, y)`.
template <typename F>
ScreenImage picture(uint32_t width, uint32_t height, F colour) {
    ScreenImage image;
    image.width = width;
    image.height = height;
    image.rgb.resize(static_cast<size_t>(width) * height * 3);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            uint32_t c = colour(x, y);
            uint8_t* p = &image.rgb[(static_cast<size_t>(y) * width + x) * 3];
            p[0] = static_cast<uint8_t>(c >> 16);
            p[1] = static_cast<uint8_t>(c >> 8);
            p[2] = static_cast<uint8_t>(c);
        }
    return image;
}

uint32_t pixel(const std::vector<uint8_t>& rgb, uint32_t width, uint32_t x, uint32_t y) {
    const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
    return static_cast<uint32_t>(p[0]) << 16 | p[1] << 8 | p[2];
}

TEST(Picture, FitsTheLargest43AreaCentred) {
    struct Case {
        int w, h;
        ScreenRect fit;
    } cases[] = {
        {640, 480, {0, 0, 640, 480}},   {1000, 480, {180, 0, 640, 480}},  // wide window: bars left and right
        {640, 700, {0, 110, 640, 480}},                                   // tall window: bars above and below
        {80, 48, {8, 0, 64, 48}},                                         // a terminal of 80x24 cells, two pixels each
        {0, 10, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        ScreenRect r = frontend_fit_4_3(c.w, c.h);
        EXPECT_EQ((std::vector<int>{r.x, r.y, r.w, r.h}), (std::vector<int>{c.fit.x, c.fit.y, c.fit.w, c.fit.h}))
            << c.w << "x" << c.h;
    }
}

TEST(Picture, WindowPlacesThePictureByItsShape) {
    const PictureShape MONITOR{}, WHOLE{false, true}, SQUARE{true, false}, SQUARE_WHOLE{true, true};
    struct Case {
        int w, h;
        uint32_t image_w, image_h;
        PictureShape shape;
        ScreenRect rect;
    } cases[] = {
        {1600, 1200, 320, 200, MONITOR, {0, 0, 1600, 1200}},
        {1600, 1200, 320, 200, WHOLE, {0, 0, 1600, 1200}},  // 5 across, 6 down: still 4:3
        {1600, 1200, 320, 200, SQUARE, {0, 100, 1600, 1000}},
        {1600, 1200, 320, 200, SQUARE_WHOLE, {0, 100, 1600, 1000}},
        {1000, 1000, 320, 200, SQUARE_WHOLE, {20, 200, 960, 600}},
        {1280, 960, 640, 350, WHOLE, {0, 130, 1280, 700}},  // 2 by 2, the nearest to 4:3 that fits
        {600, 450, 640, 480, WHOLE, {0, 0, 600, 450}},      // smaller than one pixel each: filtered
        {1366, 768, 1024, 768, WHOLE, {171, 0, 1024, 768}},
    };
    for (const Case& c : cases) {
        ScreenRect r = frontend_picture_rect(c.w, c.h, c.image_w, c.image_h, c.shape);
        EXPECT_EQ((std::vector<int>{r.x, r.y, r.w, r.h}), (std::vector<int>{c.rect.x, c.rect.y, c.rect.w, c.rect.h}))
            << c.image_w << "x" << c.image_h << " in " << c.w << "x" << c.h;
    }
}

TEST(Picture, WindowOpensAtTheLargestWholeMultipleThatFitsTheWorkArea) {
    struct Case {
        uint32_t image_w, image_h;
        bool square;
        int room_w, room_h;
        int w, h;
    } cases[] = {
        {1280, 1024, false, 1920, 1080, 1365, 1024},  // one screen pixel per picture pixel down
        {1280, 1024, false, 1280, 1024, 1280, 960},   // does not fit whole: shrunk to the room
        {320, 200, false, 1920, 1080, 1280, 960},    {320, 200, true, 1920, 1080, 1600, 1000},
        {640, 480, false, 1920, 1040, 1280, 960},  // a panel takes 40 rows
        {640, 480, false, 1280, 960, 1280, 960},
    };
    for (const Case& c : cases) {
        int w = 0, h = 0;
        frontend_window_size(c.image_w, c.image_h, PictureShape{c.square, false}, c.room_w, c.room_h, w, h);
        EXPECT_EQ((std::vector<int>{w, h}), (std::vector<int>{c.w, c.h}))
            << c.image_w << "x" << c.image_h << " on " << c.room_w << "x" << c.room_h;
    }
}

TEST(Picture, AspectCorrectSizeOfEveryModeIs43AndLosesNoPixels) {
    struct Case {
        uint32_t w, h, out_w, out_h;
    } cases[] = {
        {320, 200, 640, 480}, {640, 400, 640, 480},   {640, 350, 640, 480},
        {360, 480, 640, 480}, {720, 400, 720, 540},   {640, 480, 640, 480},
        {800, 600, 800, 600}, {1024, 768, 1024, 768}, {1280, 1024, 1365, 1024},
    };
    for (const Case& c : cases) {
        uint32_t w, h;
        frontend_aspect_size(c.w, c.h, w, h);
        EXPECT_EQ(w, c.out_w) << c.w << "x" << c.h;
        EXPECT_EQ(h, c.out_h) << c.w << "x" << c.h;
    }
}

TEST(Picture, SharpScalerCopiesWholePixelsAndBlendsOnlyAtTheirEdges) {
    // A checkerboard is the hardest case: every pixel has edges all round.
    ScreenImage board = picture(8, 5, [](uint32_t x, uint32_t y) { return (x + y) % 2 ? 0xFFFFFF : 0x000000; });
    std::vector<uint8_t> out;
    // Whole factors (3 across, 4 down): each source pixel becomes an even block.
    frontend_scale_sharp(board, 24, 20, out);
    for (uint32_t y = 0; y < 20; ++y)
        for (uint32_t x = 0; x < 24; ++x) ASSERT_EQ(pixel(out, 24, x, y), (x / 3 + y / 4) % 2 ? 0xFFFFFFu : 0u);
    // 320x200 to 640x480: across exact, down 2.4 (whole factor 2, then
    // filtered): at most one blended row at each edge between source rows.
    ScreenImage stripes = picture(320, 200, [](uint32_t, uint32_t y) { return y % 2 ? 0xFF8000 : 0x0000AA; });
    frontend_scale_sharp(stripes, 640, 480, out);
    int pure = 0, blended = 0;
    for (uint32_t y = 0; y < 480; ++y) {
        uint32_t c = pixel(out, 640, 0, y);
        ASSERT_EQ(pixel(out, 640, 639, y), c);
        (c == 0xFF8000 || c == 0x0000AA) ? ++pure : ++blended;
    }
    EXPECT_LE(blended, 200);
    EXPECT_GE(pure, 280);
}

// A window's frame after a change to part of the picture: scaling only
// the output the changed pixels reach leaves the same pixels as scaling
// everything again, at whole and broken factors, enlarging and reducing.
TEST(Picture, SharpScalerRedrawsWhatAChangeReachesAsAWholeScaleWould) {
    struct Case {
        uint32_t in_w, in_h, out_w, out_h;
        ScreenRect change;
    } cases[] = {
        {8, 5, 24, 20, {0, 0, 1, 1}},
        {320, 200, 1280, 960, {319, 199, 1, 1}},
        {320, 200, 1280, 960, {100, 37, 50, 3}},
        {640, 400, 1280, 960, {5, 100, 630, 16}},
        {720, 400, 1440, 1080, {0, 399, 720, 1}},
        {320, 200, 200, 150, {31, 60, 7, 9}},
    };
    for (const Case& c : cases) {
        uint32_t seed = 12345;
        auto random_colour = [&seed](uint32_t, uint32_t) { return (seed = seed * 1103515245u + 12345u) >> 8; };
        std::vector<uint32_t> before, after;
        frontend_pixels_from_rgb(picture(c.in_w, c.in_h, random_colour).rgb, before);
        after = before;
        for (int y = c.change.y; y < c.change.y + c.change.h; ++y)
            for (int x = c.change.x; x < c.change.x + c.change.w; ++x) after[y * c.in_w + x] ^= 0x805A3C;
        SharpScaler scaler;
        frontend_sharp_prepare(scaler, c.in_w, c.in_h, c.out_w, c.out_h);
        std::vector<uint32_t> shown(static_cast<size_t>(c.out_w) * c.out_h), expected(shown.size());
        size_t pitch = c.out_w * sizeof(uint32_t);
        frontend_sharp_scale(scaler, before.data(), reinterpret_cast<uint8_t*>(shown.data()), pitch);
        frontend_sharp_scale(scaler, after.data(), reinterpret_cast<uint8_t*>(expected.data()), pitch);
        ScreenRect reach = frontend_sharp_reach(scaler, c.change);
        frontend_sharp_scale_area(scaler, after.data(), reinterpret_cast<uint8_t*>(shown.data()), pitch, reach);
        EXPECT_EQ(shown, expected) << c.in_w << "x" << c.in_h << " to " << c.out_w << "x" << c.out_h;
        // The reach is no wider than the change's whole-factor block and its blended edges.
        EXPECT_LE(reach.w, static_cast<int>((c.change.w + 2) * frontend_whole_factor(c.in_w, c.out_w)));
        EXPECT_LE(reach.h, static_cast<int>((c.change.h + 2) * frontend_whole_factor(c.in_h, c.out_h)));
    }
}

TEST(Picture, AverageScalerKeepsFlatColoursAndMixesFineDetail) {
    ScreenImage flat = picture(320, 200, [](uint32_t x, uint32_t) { return x < 160 ? 0xAA0000 : 0x00AA00; });
    std::vector<uint8_t> out;
    frontend_scale_average(flat, 64, 48, out);
    EXPECT_EQ(pixel(out, 64, 0, 0), 0xAA0000u);
    EXPECT_EQ(pixel(out, 64, 31, 47), 0xAA0000u);
    EXPECT_EQ(pixel(out, 64, 32, 20), 0x00AA00u);
    ScreenImage fine = picture(4, 2, [](uint32_t x, uint32_t) { return x % 2 ? 0xFFFFFF : 0x000000; });
    frontend_scale_average(fine, 2, 1, out);
    EXPECT_EQ(pixel(out, 2, 0, 0), 0x808080u);
    // Enlarging (a huge terminal) repeats pixels.
    frontend_scale_average(fine, 8, 4, out);
    EXPECT_EQ(pixel(out, 8, 2, 3), 0xFFFFFFu);
}

size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
}

const std::string HALF_BLOCK = "\xE2\x96\x80";

TEST(TerminalDraw, DrawsHalfBlocksAt43AndThenOnlyWhatChanged) {
    // Upper half red, lower half blue, one row apart in the middle.
    ScreenImage image = picture(320, 200, [](uint32_t, uint32_t y) { return y < 100 ? 0xAA0000 : 0x0000AA; });
    TerminalCanvas canvas;
    std::string first = terminal_draw(canvas, image, 80, 24);
    // 80x24 cells: 48 pixels down, 64 across, centred 8 cells in.
    EXPECT_EQ(canvas.area.w, 64);
    EXPECT_EQ(canvas.area.h, 24);
    EXPECT_EQ(canvas.area.x, 8);
    EXPECT_EQ(first.rfind("\x1B[0m\x1B[2J", 0), 0u);
    EXPECT_EQ(count(first, HALF_BLOCK), 64u * 24u);
    EXPECT_NE(first.find("\x1B[1;9H"), std::string::npos);
    EXPECT_NE(first.find("\x1B[38;2;170;0;0m"), std::string::npos);
    EXPECT_NE(first.find("\x1B[48;2;0;0;170m"), std::string::npos);
    // Colours are sent when they change, not for every cell.
    EXPECT_LT(count(first, "\x1B[38;2;"), 30u);

    EXPECT_EQ(terminal_draw(canvas, image, 80, 24), "");

    // A corner turns white: one cell, one move, the new colour.
    for (uint32_t y = 0; y < 5; ++y)
        for (uint32_t x = 0; x < 5; ++x) std::fill_n(&image.rgb[(y * 320 + x) * 3], 3, 0xFF);
    std::string change = terminal_draw(canvas, image, 80, 24);
    EXPECT_EQ(count(change, HALF_BLOCK), 1u);
    EXPECT_EQ(change.rfind("\x1B[1;9H", 0), 0u);

    // A new size draws everything again.
    std::string resized = terminal_draw(canvas, image, 100, 30);
    EXPECT_EQ(resized.rfind("\x1B[0m\x1B[2J", 0), 0u);
    EXPECT_EQ(count(resized, HALF_BLOCK), static_cast<size_t>(canvas.area.w) * canvas.area.h);
    EXPECT_EQ(canvas.area.h, 30);
    EXPECT_EQ(canvas.area.w, 80);
}

}  // namespace

namespace {

TEST(TerminalText, CodePage437ReadsAsUnicode) {
    struct Case {
        uint8_t code;
        char32_t unicode;
    } cases[] = {
        {0x00, U' '},      {0x01, U'\u263A'}, {0x0F, U'\u263C'}, {0x41, U'A'},
        {0x7F, U'\u2302'}, {0x80, U'\u00C7'}, {0xB3, U'\u2502'}, {0xC9, U'\u2554'},
        {0xDB, U'\u2588'}, {0xE1, U'\u00DF'}, {0xFE, U'\u25A0'}, {0xFF, U' '},
    };
    for (const Case& c : cases)
        EXPECT_EQ(static_cast<char32_t>(frontend_cp437_unicode(c.code)), c.unicode) << int(c.code);
    std::string utf8;
    for (char32_t c : {U'A', U'\u00C7', U'\u2554', U'\U0001F600'}) frontend_append_utf8(utf8, c);
    EXPECT_EQ(utf8, "A\xC3\x87\xE2\x95\x94\xF0\x9F\x98\x80");
}

// The characters of terminal output, its control sequences left out.
std::string visible(const std::string& out) {
    std::string shown;
    for (size_t i = 0; i < out.size(); ++i) {
        if (out[i] != '\x1B') {
            shown += out[i];
            continue;
        }
        while (++i < out.size() && !std::isalpha(static_cast<unsigned char>(out[i]))) {
        }
    }
    return shown;
}

ScreenText text_screen(uint32_t columns, uint32_t rows, const std::string& letters) {
    ScreenText text;
    text.columns = columns;
    text.rows = rows;
    text.cells.resize(static_cast<size_t>(columns) * rows);
    for (size_t i = 0; i < letters.size() && i < text.cells.size(); ++i) {
        text.cells[i].code = static_cast<uint8_t>(letters[i]);
        text.cells[i].foreground = 0xAAAAAA;
    }
    return text;
}

TEST(TerminalText, CellsAreTheScreensCharactersInTheirColours) {
    ScreenText text = text_screen(4, 2,
                                  "Hi\xC9\xCD"
                                  "AB");
    text.cells[1].blink = true;
    text.cells[4].background = 0x0000AA;
    TerminalCanvas canvas;
    std::string first = terminal_draw_text(canvas, text, 8, 4);
    // Centred: two columns and a row in.
    EXPECT_NE(first.find("\x1B[2;3H\x1B[38;2;170;170;170m\x1B[48;2;0;0;0mH\x1B[5mi\x1B[25m\xE2\x95\x94\xE2\x95\x90"),
              std::string::npos)
        << first;
    EXPECT_NE(first.find("\x1B[3;3H\x1B[48;2;0;0;170mA\x1B[48;2;0;0;0mB"), std::string::npos) << first;

    // A letter changes: only it is sent.
    text.cells[5].code = 'C';
    std::string change = terminal_draw_text(canvas, text, 8, 4);
    EXPECT_EQ(change, "\x1B[3;4H\x1B[38;2;170;170;170m\x1B[48;2;0;0;0mC\x1B[0m");

    // A terminal smaller than the screen shows its top left.
    EXPECT_EQ(visible(terminal_draw_text(canvas, text, 3, 1)), "Hi\xE2\x95\x94");
}

TEST(TerminalText, ANoticeCoversTheBottomRowUntilItIsCleared) {
    ScreenText text = text_screen(10, 3,
                                  "first row."
                                  "          "
                                  "last row..");
    TerminalCanvas canvas;
    terminal_draw_text(canvas, text, 10, 3);
    canvas.notice = "volume 50%";
    EXPECT_EQ(visible(terminal_draw_text(canvas, text, 10, 3)), " volume 50");
    canvas.notice.clear();
    EXPECT_EQ(visible(terminal_draw_text(canvas, text, 10, 3)), "last row..");
}

}  // namespace
