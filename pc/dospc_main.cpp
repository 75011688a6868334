// dospc: boots the stand-in PC, prints what it was built with, and shows its
// start-up screen until a key is pressed.
#include <string>

#include "pc/config.h"
#include "pc/machine.h"
#include "pc/pc.h"

namespace {

const char* display_name(Display d) {
    switch (d) {
    case Display::window: return "window";
    case Display::terminal: return "terminal";
    case Display::headless: return "headless";
    }
    // Reached only for a value outside the three enumerators.
    return "?";
}

int dospc_program(int, char**) {
    const MachineConfig& c = machine_config();
    const AdapterConfig& a = c.adapter;
    dos_printf("DOSPC stand-in PC\n");
    dos_printf("  program     %s\n", dos_argv()[0]);
    dos_printf("  display     %s\n", display_name(c.display));
    if (!a.vga_bios) {
        dos_printf("  adapter     none (no VGA BIOS)\n");
    } else {
        // For "everex+trident8900" the parser keeps trident8900 as the chip, so this prints
        // "everex BIOS on trident8900"; a lone "everex" prints just its name.
        dos_printf("  adapter     %s%s%s, %u KB", a.everex_bios && a.chip != "everex" ? "everex BIOS on " : "",
                   a.chip.c_str(), a.vesa ? " with a VESA BIOS" : "", a.memory_kb);
        if (a.vesa) dos_printf(", window granularity %u KB", a.vesa_granularity_kb);
        dos_printf("\n");
    }
    dos_printf("  text rows   %d\n", c.text_rows);
    dos_printf("  FM chip     %s\n", c.fm ? "at 0x388" : "none");
    dos_printf("  sound       %s\n", c.sound.c_str());
    // The temporary string lives until the end of the full expression, so its c_str stays valid
    // through the call.
    dos_printf("  memory      %s\n", c.memory_kb ? (std::to_string(c.memory_kb) + " KB").c_str() : "no limit");
    dos_printf("  key script  %zu entries\n", c.keys.size());
    if (!c.snapshots.empty()) dos_printf("  snapshots   %s\n", c.snapshots.c_str());
    BiosRegs r{};
    // AH=0Fh asks for the current video mode, returned in AL, with the column count in AH.
    r.ax = 0x0F00;
    bios_video(r);
    dos_printf("  video mode  %02Xh, %u columns\n", reg_lo(r.ax), reg_hi(r.ax));
    // A headless run without a key script prints and returns without waiting for a key.
    if (c.display != Display::headless || !c.keys.empty()) {
        dos_printf("Press a key.\n");
        dos_key_read();
    }
    return 0;
}

}  // namespace

// Hands the command line and the program to machine_run.
int main(int argc, char** argv) { return machine_run(argc, argv, dospc_program); }
