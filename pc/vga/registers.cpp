// The card's register ports: attribute controller (0x3C0/1), miscellaneous
// output (write 0x3C2, read 0x3CC), sequencer (0x3C4/5), graphics controller
// (0x3CE/F) and CRT controller (0x3D4/5 in colour, 0x3B4/5 in mono, as bit 0
// of the miscellaneous output selects).  Indexed registers go to the chipset
// layers first; the standard card answers the rest, and an index it does not
// implement reads 0xFF and ignores writes, and goes to the trace (trace.h).
#include "../ports.h"
#include "../trace.h"
#include "card.h"

namespace {

// Points at the stored byte for an index below its file's count and gives nullptr for any other
// index; callers treat nullptr as an index the standard card does not implement, which reads as
// 0xFF and is traced.
uint8_t* vga_register_slot(VgaIndexed file, uint8_t index) {
    VgaRegisters& r = vga.regs;
    switch (file) {
    case VgaIndexed::sequencer: return index < VGA_SEQ_COUNT ? &r.seq[index] : nullptr;
    case VgaIndexed::graphics: return index < VGA_GC_COUNT ? &r.gc[index] : nullptr;
    case VgaIndexed::crtc: return index < VGA_CRTC_COUNT ? &r.crtc[index] : nullptr;
    }
    return nullptr;
}

const char* vga_indexed_name(VgaIndexed file) {
    switch (file) {
    case VgaIndexed::sequencer: return "sequencer";
    case VgaIndexed::graphics: return "graphics";
    case VgaIndexed::crtc: return "crtc";
    }
    return "?";
}

// The chipset layers are asked in order and the first whose read_indexed returns true supplies the
// value. Only if none claims it does the standard register answer, and only an unimplemented index
// is traced.
uint8_t vga_indexed_read(VgaIndexed file, uint8_t index) {
    for (int i = 0; i < vga.layer_count; ++i) {
        uint8_t value;
        if (vga.layers[i]->read_indexed && vga.layers[i]->read_indexed(file, index, value)) return value;
    }
    uint8_t value = vga_register(file, index);
    if (!vga_register_slot(file, index)) trace_register(TraceAccess::read, vga_indexed_name(file), index, value);
    return value;
}

// CRT controller registers 0-7 are write-protected while bit 7 of register
// 0x11 is set, all but the line compare bit (bit 4) of register 7.
bool vga_crtc_protected(uint8_t index) { return index <= 7 && (vga.regs.crtc[CRTC_RETRACE_END] & 0x80); }

// A layer that claims the write stops it here, before the CRT controller protection check. The
// window is recomputed because chip registers such as bank selects can move it.
void vga_indexed_write(VgaIndexed file, uint8_t index, uint8_t value) {
    for (int i = 0; i < vga.layer_count; ++i) {
        if (vga.layers[i]->write_indexed && vga.layers[i]->write_indexed(file, index, value)) {
            vga_window_changed();
            return;
        }
    }
    if (file == VgaIndexed::crtc && vga_crtc_protected(index)) {
        // Only bit 4 of register 7 still takes the new value: old 0x00 written with 0xFF becomes
        // 0x10, and the other protected registers keep their old values.
        if (index == CRTC_OVERFLOW)
            vga.regs.crtc[index] = static_cast<uint8_t>((vga.regs.crtc[index] & ~0x10) | (value & 0x10));
        return;
    }
    if (!vga_register_slot(file, index)) trace_register(TraceAccess::write, vga_indexed_name(file), index, value);
    vga_set_register(file, index, value);
}

// Miscellaneous output bit 0 picks which pair of CRT controller ports answers. With it set,
// 0x3B4/5 read 0xFF and drop writes; with it clear, 0x3D4/5 do the same.
bool vga_crtc_port_active(uint16_t port) {
    bool colour = vga.regs.misc & 0x01;
    return colour ? (port & 0xFFF0) == 0x3D0 : (port & 0xFFF0) == 0x3B0;
}

uint8_t vga_register_port_read(uint16_t port) {
    VgaRegisters& r = vga.regs;
    switch (port) {
    case 0x3C0: return r.attr_index;
    // Only the low five bits of the attribute index select a register; any index at or past the
    // count reads 0xFF.
    case 0x3C1: return (r.attr_index & 0x1F) < VGA_ATTR_COUNT ? r.attr[r.attr_index & 0x1F] : 0xFF;
    case 0x3C2: return 0x00;  // input status 0: no retrace interrupt pending
    case 0x3C3: return 0x01;  // video subsystem enabled
    case 0x3C4: return r.seq_index;
    case 0x3C5: return vga_indexed_read(VgaIndexed::sequencer, r.seq_index);
    case 0x3CA: return 0x00;  // feature control
    case 0x3CC: return r.misc;
    case 0x3CE: return r.gc_index;
    case 0x3CF: return vga_indexed_read(VgaIndexed::graphics, r.gc_index);
    default: trace_port(TraceAccess::read, port, 0xFF); return 0xFF;
    }
}

// Each write flips between taking an index and taking data, even when the data index is out of
// range and the byte is dropped. The stored index keeps bit 5, which vga_geometry reads as the
// blanking bit. Palette entries 0-0x0F keep six bits.
void vga_attr_port_write(uint8_t value) {
    VgaRegisters& r = vga.regs;
    if (!r.attr_expect_data) {
        r.attr_index = value & 0x3F;
    } else if ((r.attr_index & 0x1F) < VGA_ATTR_COUNT) {
        uint8_t index = r.attr_index & 0x1F;
        r.attr[index] = index < 0x10 ? (value & 0x3F) : value;
    }
    r.attr_expect_data = !r.attr_expect_data;
}

void vga_register_port_write(uint16_t port, uint8_t value) {
    VgaRegisters& r = vga.regs;
    vga_picture_changed();
    switch (port) {
    case 0x3C0: vga_attr_port_write(value); break;
    case 0x3C2:
        // The miscellaneous output also selects the CRT controller ports and feeds window code
        // that reads its bits, so the window is recomputed.
        r.misc = value;
        vga_window_changed();
        break;
    case 0x3C4: r.seq_index = value; break;
    case 0x3C5: vga_indexed_write(VgaIndexed::sequencer, r.seq_index, value); break;
    case 0x3CE: r.gc_index = value; break;
    case 0x3CF: vga_indexed_write(VgaIndexed::graphics, r.gc_index, value); break;
    default: trace_port(TraceAccess::write, port, value); break;
    }
}

uint8_t vga_crtc_port_read(uint16_t port) {
    if (!vga_crtc_port_active(port)) return 0xFF;
    // Odd ports carry data for the current index; even ports read the index itself.
    return (port & 1) ? vga_indexed_read(VgaIndexed::crtc, vga.regs.crtc_index) : vga.regs.crtc_index;
}

void vga_crtc_port_write(uint16_t port, uint8_t value) {
    if (!vga_crtc_port_active(port)) return;
    vga_picture_changed();
    if (port & 1) vga_indexed_write(VgaIndexed::crtc, vga.regs.crtc_index, value);
    else vga.regs.crtc_index = value;
}

}  // namespace

void vga_registers_map() {
    ports_map(0x3C0, 0x3CF, vga_register_port_read, vga_register_port_write);
    ports_map(0x3B4, 0x3B5, vga_crtc_port_read, vga_crtc_port_write);
    ports_map(0x3D4, 0x3D5, vga_crtc_port_read, vga_crtc_port_write);
}

void vga_attr_reset_flip_flop() { vga.regs.attr_expect_data = false; }

uint8_t vga_register(VgaIndexed file, uint8_t index) {
    const uint8_t* slot = vga_register_slot(file, index);
    return slot ? *slot : 0xFF;
}

// Stores without asking the layers and without the protection check. Only sequencer and graphics
// controller writes update the window, since those files hold the memory mapping.
void vga_set_register(VgaIndexed file, uint8_t index, uint8_t value) {
    uint8_t* slot = vga_register_slot(file, index);
    if (!slot) return;
    *slot = value;
    vga_picture_changed();
    if (file != VgaIndexed::crtc) vga_window_update();
}

uint8_t vga_misc_output() { return vga.regs.misc; }
