/*
 * Fakes the chipset's ports and banked video memory for the svga tests. fake_ports_install maps
 * fake_read and fake_write over the port ranges. Each access is logged with the interrupt flag.
 * Index ports keep the last index written, and data ports reach the (index port, index) entry of
 * fake_regs, or (port, PLAIN) for plain ports. fake_vram_install maps a 2 MB buffer over the video
 * window and makes fake_bank_select, which moves the window base, the kit's bank routine. Both
 * install functions reset their own state, so each test calls them after booting;
 * fake_vram_install must come after svga_init, which puts svga_bank_none back as the bank routine.
 */
#include "fake_hardware.h"

#include <map>

#include "pc/memory.h"
#include "pc/pc.h"
#include "pc/ports.h"

namespace {

// A defined register: its current value and the mask of bits that take a written value, while the
// other bits stay as they are.
struct FakeReg {
    uint8_t value;
    uint8_t holds;
};

// Index for ports with no index register, so plain ports and indexed registers share one map keyed
// by (port, index).
constexpr int16_t PLAIN = -1;
std::map<std::pair<uint16_t, int16_t>, FakeReg> fake_regs;
std::map<uint16_t, uint8_t> fake_index;
std::vector<PortAccess> fake_log;

bool is_index_port(uint16_t port) {
    return port == 0x3C4 || port == 0x3CE || port == 0x3D4 || port == 0x3D6 || port == 0x3DE || port == FAKE_ATI_PORT;
}

// The register an access at `port` reaches.
std::pair<uint16_t, int16_t> fake_target(uint16_t port) {
    // Reading 0x3CC returns the register written at 0x3C2.
    if (port == 0x3CC) return {0x3C2, PLAIN};
    // A data port is the port just after an index port. It reaches the register its index port
    // last selected, or index 0 if none was written yet.
    if (is_index_port(static_cast<uint16_t>(port - 1))) {
        uint16_t index_port = static_cast<uint16_t>(port - 1);
        return {index_port, fake_index[index_port]};
    }
    return {port, PLAIN};
}

uint8_t fake_read(uint16_t port) {
    uint8_t value = 0xFF;
    if (is_index_port(port)) {
        value = fake_index[port];
    } else {
        auto reg = fake_regs.find(fake_target(port));
        if (reg != fake_regs.end()) value = reg->second.value;
    }
    // Logged after the value is found, so the log holds what the kit actually read, 0xFF for
    // undefined registers.
    fake_log.push_back({false, port, value, int_enabled()});
    return value;
}

void fake_write(uint16_t port, uint8_t value) {
    fake_log.push_back({true, port, value, int_enabled()});
    if (is_index_port(port)) {
        fake_index[port] = value;
        return;
    }
    auto reg = fake_regs.find(fake_target(port));
    if (reg == fake_regs.end()) return;
    // Bits in holds take the written value and the others keep the old one: holds 0x0F, old 0x05
    // and a write of 0xFF give 0x0F.
    reg->second.value = static_cast<uint8_t>((value & reg->second.holds) | (reg->second.value & ~reg->second.holds));
}

// ---------------------------------------------------------------- banked memory

constexpr uint32_t FAKE_VRAM_BYTES = 2048 * 1024;
std::vector<uint8_t> vram(FAKE_VRAM_BYTES);
std::vector<uint16_t> banks_selected;
uint32_t bank_step = 64 * 1024;
uint32_t window_base = 0;

uint8_t& vram_at(uint32_t address) {
    // The offset into the window is kept to 64 KB, added to the selected bank's base and wrapped
    // at 2 MB. With a 64 KB step and bank 1, window offset 0x8000 reaches byte 0x18000.
    return vram[(window_base + ((address - VIDEO_WINDOW_FIRST) & 0xFFFF)) % FAKE_VRAM_BYTES];
}

uint8_t vram_read8(uint32_t address) { return vram_at(address); }
void vram_write8(uint32_t address, uint8_t value) { vram_at(address) = value; }
void vram_read_block(uint32_t address, uint8_t* dest, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) dest[i] = vram_at(address + i);
}
void vram_write_block(uint32_t address, const uint8_t* src, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) vram_at(address + i) = src[i];
}
void vram_fill(uint32_t address, uint8_t value, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) vram_at(address + i) = value;
}

}  // namespace

void fake_ports_install() {
    fake_regs.clear();
    fake_index.clear();
    fake_log.clear();
    ports_map(0x3B0, 0x3DF, fake_read, fake_write);
    ports_map(FAKE_ATI_PORT, FAKE_ATI_PORT + 1, fake_read, fake_write);
    ports_map(0x46E8, 0x46E9, fake_read, fake_write);
    ports_map(0x102, 0x104, fake_read, fake_write);
    ports_map(0x80, 0x80, fake_read, fake_write);
}

void fake_reg(uint16_t port, int16_t index, uint8_t value, uint8_t holds) { fake_regs[{port, index}] = {value, holds}; }

uint8_t fake_reg_value(uint16_t port, int16_t index) {
    auto reg = fake_regs.find({port, index});
    // Undefined registers give 0xFF, matching what fake_read returns for them.
    return reg == fake_regs.end() ? 0xFF : reg->second.value;
}

std::vector<PortAccess>& fake_port_log() { return fake_log; }

std::vector<std::pair<uint16_t, uint8_t>> fake_port_writes() {
    std::vector<std::pair<uint16_t, uint8_t>> writes;
    for (const PortAccess& access : fake_log)
        if (access.write) writes.emplace_back(access.port, access.value);
    return writes;
}

void fake_vram_install(uint16_t step_kb) {
    std::fill(vram.begin(), vram.end(), 0);
    banks_selected.clear();
    bank_step = step_kb * 1024u;
    window_base = 0;
    memory_map_video({vram_read8, vram_write8, vram_read_block, vram_write_block, vram_fill});
    svga_adapter.bank_routine = fake_bank_select;
}

void fake_bank_select(uint16_t bank) {
    // Stores the bank in svga_bank, as the tests expect of the kit's own routines, then moves the
    // window and records the choice.
    svga_bank = bank;
    window_base = bank * bank_step;
    banks_selected.push_back(bank);
}

std::vector<uint8_t>& fake_vram() { return vram; }
std::vector<uint16_t>& fake_banks_selected() { return banks_selected; }
