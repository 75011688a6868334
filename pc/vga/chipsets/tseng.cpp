// Tseng Labs ET3000 and ET4000.  Port 0x3CD is the segment select register:
// on the ET3000 the write segment in bits 0-2 and the read segment in bits
// 3-5, on the ET4000 the write segment in bits 0-3 and the read segment in
// bits 4-7, 64 KB each.  The ET3000 has CRT controller registers 0x23-0x25;
// the ET4000 has 0x30-0x37, of which 0x34-0x37 and the segment select take
// writes only once the extension key is on (0x03 written to port 0x3BF,
// then 0xA0 to the mode control port 0x3D8 or 0x3B8).  The ET4000 reports
// its memory in CRT controller register 0x37: bit 3 set and bits 0-1 of 2
// for 512 KB, 3 for 1024 KB.
#include "../../machine_state.h"
#include "../../pc.h"
#include "../../ports.h"
#include "bios_modes.h"
#include "extended.h"
#include "personalities.h"

namespace {

constexpr TsengState& tseng = the_machine.vga.chipsets.tseng;

const ExtendedRegister ET3000_REGISTERS[] = {
    // file         index reset writable
    {ExtFile::crtc, 0x23, 0x00, 0xFF, false},  // extended start address
    {ExtFile::crtc, 0x24, 0x00, 0xFF, false},  // compatibility control
    {ExtFile::crtc, 0x25, 0x00, 0x9F, false},  // overflow high
};
const RegisterSet ET3000_SET = register_set(ET3000_REGISTERS, tseng.et3000_values, nullptr);

const ExtendedRegister ET4000_REGISTERS[] = {
    // file         index reset writable guarded
    {ExtFile::crtc, 0x32, 0x00, 0xFF, false},  // RAS/CAS configuration
    {ExtFile::crtc, 0x33, 0x00, 0x0F, false},  // extended start address
    {ExtFile::crtc, 0x34, 0x00, 0xFF, true},   // 6845 compatibility control
    {ExtFile::crtc, 0x35, 0x00, 0xFF, true},   // overflow high
    {ExtFile::crtc, 0x36, 0x00, 0xFF, true},   // video system configuration 1
    {ExtFile::crtc, 0x37, 0x00, 0xF0, true},   // video system configuration 2: memory in bits 0-3
};
const RegisterSet ET4000_SET = register_set(ET4000_REGISTERS, tseng.et4000_values, &tseng.key_on);

// ET4000 only: 0x38, 1024x768 (and 0x2F also on the ET3000).
const VgaPackedMode MODES[] = {
    // mode  width height bytes/line rows char
    {0x2D, 640, 350, 640, 25, 14}, {0x2E, 640, 480, 640, 30, 16},   {0x2F, 640, 400, 640, 25, 16},
    {0x30, 800, 600, 800, 37, 16}, {0x38, 1024, 768, 1024, 48, 16},
};
constexpr int ET3000_MODES = 4;

uint8_t segment_read(uint16_t) { return tseng.segment_select; }

void segment_write(uint16_t, uint8_t value) {
    if (tseng.et4000 && !tseng.key_on) return;
    tseng.segment_select = value;
    vga_window_changed();
}

void key_write(uint16_t port, uint8_t value) {
    if (port == PORT_HERCULES_CONFIG) tseng.hercules_compat = value;
    else tseng.mode_control = value;
    tseng.key_on = tseng.hercules_compat == 0x03 && tseng.mode_control == 0xA0;
}

void tseng_attach(bool is_et4000) {
    tseng.et4000 = is_et4000;
    tseng.key_on = false;
    tseng.hercules_compat = tseng.mode_control = 0;
    tseng.segment_select = tseng.et4000 ? 0x00 : 0x40;
    ports_map(PORT_TSENG_SEGMENT, PORT_TSENG_SEGMENT, segment_read, segment_write);
}

void et3000_attach(const AdapterConfig&) {
    regset_reset(ET3000_SET);
    tseng_attach(false);
}

void et4000_attach(const AdapterConfig& adapter) {
    regset_reset(ET4000_SET);
    uint32_t kb = adapter.memory_kb;
    regset_put(ET4000_SET, ExtFile::crtc, 0x37, kb >= 1024 ? 0x0B : kb >= 512 ? 0x0A : 0x09);
    tseng_attach(true);
    ports_map(PORT_HERCULES_CONFIG, PORT_HERCULES_CONFIG, nullptr, key_write);
    ports_map(PORT_MONO_MODE_CONTROL, PORT_MONO_MODE_CONTROL, nullptr, key_write);
    ports_map(PORT_CGA_MODE_CONTROL, PORT_CGA_MODE_CONTROL, nullptr, key_write);
}

bool et3000_window(uint32_t& read_base, uint32_t& write_base) {
    window_from_fields(tseng.segment_select, 3, 64 * KB, read_base, write_base);
    return true;
}

bool et4000_window(uint32_t& read_base, uint32_t& write_base) {
    window_from_fields(tseng.segment_select, 4, 64 * KB, read_base, write_base);
    return true;
}

void tseng_bank_reset() { tseng.segment_select = tseng.et4000 ? 0x00 : 0x40; }

bool et3000_bios(BiosRegs& regs) { return chip_mode_call({MODES, ET3000_MODES, tseng_bank_reset}, regs); }
bool et4000_bios(BiosRegs& regs) { return chip_mode_call(chip_modes(MODES, tseng_bank_reset), regs); }

}  // namespace

const ChipsetPersonality CHIPSET_ET3000 = {et3000_attach, set_read_indexed<&ET3000_SET>, set_write_indexed<&ET3000_SET>,
                                           et3000_window, et3000_bios};
const ChipsetPersonality CHIPSET_ET4000 = {et4000_attach, set_read_indexed<&ET4000_SET>, set_write_indexed<&ET4000_SET>,
                                           et4000_window, et4000_bios};
