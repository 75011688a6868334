// The video card.  Placeholder until the card is built: no VGA BIOS answers
// and the screen shows nothing.
#include "../machine.h"
#include "../pc.h"
#include "../screen.h"

void vga_attach(const MachineConfig&) {}

void bios_video(BiosRegs&) {}

bool screen_render(ScreenImage&) { return false; }
uint32_t screen_mode_serial() { return 0; }
uint32_t screen_refresh_hz() { return 70; }
