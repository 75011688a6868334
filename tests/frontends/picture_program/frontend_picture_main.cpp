// frontend_picture: a program for checking the window and the terminal by
// eye and by script.  It sets BIOS mode 13h, draws a picture of known
// colours (a blue field framed in white, with red, green, yellow and orange
// bars), prints each key it reads until a key other than space, returns to
// text mode and exits with 0.  A break (window closed, Ctrl+Break, Ctrl+C)
// goes through its INT 23h handler, which returns to text mode, says so and
// ends with 130.  Given a VESA mode number in hex (107 for 1280x1024), it
// sets that mode instead and leaves the screen black.
//
// With the argument "busy" it draws the picture over and over instead (a
// long decode), with "spin" it works without calling the machine at all;
// both print "working" when they start and give up with 0 after a while,
// so that a break which is never acted on shows in the status.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pc/pc.h"

namespace {

constexpr uint16_t VGA_SEGMENT = 0xA000;
constexpr int WIDTH = 320;
constexpr int HEIGHT = 200;
// Colours of the BIOS's standard 256-colour table, and one of our own.
constexpr uint8_t BLUE = 1, GREEN = 2, RED = 4, YELLOW = 14, WHITE = 15;
constexpr uint8_t ORANGE = 200;

void set_mode(uint16_t mode) {
    BiosRegs regs{};
    regs.ax = mode;
    bios_video(regs);
}

void put(int x, int y, uint8_t colour) { mem_write8(VGA_SEGMENT, static_cast<uint16_t>(y * WIDTH + x), colour); }

void draw() {
    // DAC entry 200: orange (63, 32, 0), written through the DAC's ports.
    port_out(0x3C8, ORANGE);
    port_out(0x3C9, 63);
    port_out(0x3C9, 32);
    port_out(0x3C9, 0);
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x) {
            bool frame = x == 0 || y == 0 || x == WIDTH - 1 || y == HEIGHT - 1;
            uint8_t colour = frame ? WHITE : BLUE;
            if (y >= 50 && y < 150 && x >= 40 && x < 280) {
                static const uint8_t BARS[4] = {RED, GREEN, YELLOW, ORANGE};
                colour = BARS[(x - 40) / 60];
            }
            put(x, y, colour);
        }
}

uint8_t current_mode() {
    BiosRegs regs{};
    regs.ax = 0x0F00;
    bios_video(regs);
    return reg_lo(regs.ax);
}

void on_break() {
    set_mode(0x0003);
    dos_printf("break: text mode %02Xh\n", current_mode());
    dos_exit(130);
}

constexpr auto WORK_LIMIT = std::chrono::seconds(30);

int work(bool with_machine) {
    dos_print("working\n");
    std::fflush(stdout);
    auto start = std::chrono::steady_clock::now();
    volatile uint64_t sum = 0;
    while (std::chrono::steady_clock::now() - start < WORK_LIMIT) {
        if (with_machine) draw();
        else
            for (int i = 0; i < 1'000'000; ++i) sum = sum + static_cast<uint64_t>(i);
    }
    set_mode(0x0003);
    return 0;
}

}  // namespace

void set_vesa_mode(uint16_t mode) {
    BiosRegs regs{};
    regs.ax = 0x4F02;
    regs.bx = mode;
    bios_video(regs);
}

int frontend_picture(int argc, char** argv) {
    int_set_vector(0x23, on_break);
    if (argc > 1 && std::strcmp(argv[1], "busy") == 0) {
        set_mode(0x0013);
        return work(true);
    }
    if (argc > 1 && std::strcmp(argv[1], "spin") == 0) {
        set_mode(0x0013);
        return work(false);
    }
    if (argc > 1) {
        set_vesa_mode(static_cast<uint16_t>(std::strtoul(argv[1], nullptr, 16)));
    } else {
        set_mode(0x0013);
        draw();
    }
    for (;;) {
        uint8_t key = dos_key_read();
        if (key == 0) dos_printf("key 0 %02X\n", dos_key_read());
        else dos_printf("key %02X\n", key);
        if (key != ' ') break;
    }
    set_mode(0x0003);
    return 0;
}

int main(int argc, char** argv) { return machine_run(argc, argv, frontend_picture); }
