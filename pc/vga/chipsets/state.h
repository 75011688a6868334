// What each chipset family keeps between accesses, held by the card's record
// (VgaCard.chipsets), so that a boot, which builds the card afresh, resets
// every family.  A family's `values` are its extended registers in the order
// of its table (register_set checks the length); `unlocked` is its lock.
// Families that may sit on one card together (a VESA BIOS, an Everex BIOS,
// the chip) each have their own record.
#pragma once

#include <cstdint>

struct RegisterSet;

// The chip's own index/data port pair (extended.cpp): one chip per card.
struct ChipPortPair {
    const RegisterSet* set = nullptr;
    uint16_t index_port = 0;
    uint8_t index = 0;
};

struct AheadState {
    bool enabled = false;
    uint8_t revision = 0;
    uint8_t values[4] = {};
    uint8_t page_register = 0;  // Ahead A, port 0x3D0
};

struct AtiState {
    uint8_t values[10] = {};
};

struct ChipsState {
    bool enabled = false;
    uint8_t values[6] = {};
    uint8_t setup_control = 0;  // port 0x46E8
    uint8_t memory_code = 0;
};

struct CirrusState {
    bool id_unlocked = false;  // the identification register kind
    bool unlocked = false;
    uint8_t values[7] = {};
};

struct CompaqState {
    bool unlocked = false;
    uint8_t values[4] = {};
};

struct EverexState {
    uint16_t board_number = 0;  // the BIOS's
    uint8_t memory_code = 0;    // CH bits 6-7: 256, 512, 1024, 2048 KB
    uint8_t values[2] = {};     // the chip's
};

struct GenoaState {
    uint8_t values[5] = {};
};

struct NcrState {
    bool unlocked = false;
    uint8_t values[7] = {};
};

struct OakState {
    uint8_t values[6] = {};
};

struct ParadiseState {
    bool unlocked = false;
    uint8_t values[7] = {};
};

struct TridentState {
    uint8_t values[7] = {};
    uint8_t version = 0;  // 2: 8800CS, 4: 8900C
    bool new_mode = false;
};

struct TsengState {
    bool key_on = false;
    uint8_t et3000_values[3] = {};
    uint8_t et4000_values[6] = {};
    bool et4000 = false;
    uint8_t segment_select = 0;
    uint8_t hercules_compat = 0;  // port 0x3BF
    uint8_t mode_control = 0;     // port 0x3D8 / 0x3B8
};

struct Video7State {
    bool unlocked = false;
    uint8_t values[6] = {};
    uint8_t memory_units = 0;  // 256 KB units
};

struct VesaState {
    uint16_t granularity_kb = 64;
    uint16_t window_position = 0;  // in granularity units
    uint16_t current_mode = 0;     // the VESA mode on screen, 0 for none
};

struct ChipsetStates {
    ChipPortPair chip_port;
    AheadState ahead;
    AtiState ati;
    ChipsState chips;
    CirrusState cirrus;
    CompaqState compaq;
    EverexState everex;
    GenoaState genoa;
    NcrState ncr;
    OakState oak;
    ParadiseState paradise;
    TridentState trident;
    TsengState tseng;
    Video7State video7;
    VesaState vesa;
};
