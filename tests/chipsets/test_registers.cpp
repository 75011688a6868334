// How the chips' extended registers answer a program: locks and unlock
// keys, read-back, and the registers a chip lacks.  Each script is a list
// of port accesses: "3C4=05" writes 0x05 to port 0x3C4, "3C5?FF" reads
// port 0x3C5 and expects 0xFF.
#include <gtest/gtest.h>

#include <sstream>

#include "adapters.h"
#include "pc/config.h"
#include "pc/pc.h"

namespace {

void run_script(const std::string& script) {
    std::istringstream steps(script);
    std::string step;
    while (steps >> step) {
        size_t op = step.find_first_of("=?");
        ASSERT_NE(op, std::string::npos) << step;
        auto port = static_cast<uint16_t>(std::stoul(step.substr(0, op), nullptr, 16));
        auto value = static_cast<uint8_t>(std::stoul(step.substr(op + 1), nullptr, 16));
        if (step[op] == '=') port_out(port, value);
        else EXPECT_EQ(port_in(port), value) << "at " << step;
    }
}

TEST(ChipsetRegisters, LocksKeysAndReadBack) {
    struct {
        const char* adapter;
        const char* script;
    } cases[] = {
        // A register the card lacks reads 0xFF and keeps nothing.
        {"vga", "3C4=10 3C5=55 3C5?FF 3CE=0F 3CF=20 3CF?FF 3DE=11 3DF=12 3DF?FF 3CD=12 3CD?FF"},
        // NCR: sequencer 0x10 and up only while sequencer 5 bit 0 is set.
        {"ncr", "3C4=05 3C5=00 3C4=10 3C5=55 3C5?FF 3C4=05 3C5=01 3C4=10 3C5=55 3C5?55"},
        // Trident: reading version 0x0B selects the new 0x0E, writing it the old.
        {"trident8900",
         "3C4=0B 3C5?04 3C4=0E 3C5=07 3C5?07 3C4=0B 3C5=00 3C4=0E 3C5?00 3C5=03 "
         "3C4=0B 3C5?04 3C4=0E 3C5?07"},
        {"trident8800", "3C4=0B 3C5?02 3D4=1F 3D5?FF"},
        {"trident8900:512", "3D4=1F 3D5?01"},
        // Video7: 0xEA switches the extensions on, anything else off.
        {"video7", "3C4=06 3C5=EA 3C5?01 3C4=F9 3C5=01 3C5?01 3C4=06 3C5=AE 3C5?00 3C4=F9 3C5?FF"},
        // Cirrus Logic: 0x12 unlocks; locked, register 6 reads 0x0F.
        {"cirrus", "3C4=06 3C5=00 3C5?0F 3C4=09 3C5=55 3C5?FF 3C4=06 3C5=12 3C5?12 3C4=09 3C5=55 3C5?55"},
        // The identification register follows the start address high byte.
        {"cirrusid", "3D4=0C 3D5=00 3D4=1F 3D5?EC 3D4=0C 3D5=0F 3D4=1F 3D5?E3 3C4=06 3C5=CE 3C5?00 3C5=EC 3C5?01"},
        // Paradise: PR0A takes writes only while PR5 holds 5.
        {"paradise", "3CE=0F 3CF=00 3CE=09 3CF=03 3CF?00 3CE=0F 3CF=05 3CF?05 3CE=09 3CF=03 3CF?03"},
        // ET4000: the segment select and CRT 0x34-0x37 wait for the key; 0x33 does not.
        {"et4000:1024",
         "3D4=33 3D5=0F 3D5?0F 3CD=21 3CD?00 3D4=37 3D5?FF 3BF=03 3D8=A0 3CD=21 3CD?21 "
         "3D4=37 3D5?0B"},
        {"et3000", "3D4=33 3D5=0F 3D5?FF 3D4=25 3D5=1F 3D5?1F 3CD=3F 3CD?3F"},
        // Ahead: 0x20 switches the extensions on and reads back the revision.
        {"aheada", "3CE=0F 3CF=20 3CF?20"},
        {"aheadb", "3CE=0F 3CF=20 3CF?21 3CE=0D 3CF=35 3CF?35 3CE=0F 3CF=00 3CE=0D 3CF?FF"},
        // Chips and Technologies: port 0x103 enables the extended registers,
        // and takes writes only in setup mode.
        {"chips", "3D6=10 3D7=05 3D7?05 103=00 3D7?05 46E8=1E 103=00 46E8=0E 3D7?FF"},
        {"oak:1024", "3DE=11 3DF=5A 3DF?5A 3DE=0D 3DF?40"},
        {"genoa", "3C4=06 3C5?40 3D4=2E 3D5=03 3D5?03"},
        {"compaq", "3CE=45 3CF=07 3CF?FF 3CE=0F 3CF=05 3CE=45 3CF=07 3CF?07"},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.adapter);
        boot_adapter(c.adapter);
        run_script(c.script);
    }
}

// A boot builds the card afresh: whatever a program left in a family's
// locks, keys and extended registers is gone on the next boot in the same
// process.
TEST(ChipsetRegisters, ABootStartsEachFamilyAtItsPowerOnState) {
    struct {
        const char* adapter;
        const char* before;  // run on the first boot
        const char* after;   // expected on the second
    } cases[] = {
        {"et4000:1024", "3BF=03 3D8=A0 3CD=21 3CD?21", "3CD?00 3D4=37 3D5?FF"},
        {"video7", "3C4=06 3C5=EA 3C4=F9 3C5=01", "3C4=06 3C5?00 3C4=F9 3C5?FF"},
        {"cirrus", "3C4=06 3C5=12 3C4=09 3C5=55", "3C4=06 3C5?0F 3C4=09 3C5?FF"},
        {"trident8900", "3C4=0B 3C5?04 3C4=0E 3C5=07", "3C4=0B 3C5?04 3C4=0E 3C5?02"},
        {"aheadb", "3CE=0F 3CF=20 3CE=0D 3CF=35", "3CE=0D 3CF?FF"},
        {"chips", "3D6=10 3D7=05 46E8=1E 103=00", "3D6=10 3D7?00"},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.adapter);
        boot_adapter(c.adapter);
        run_script(c.before);
        boot_adapter(c.adapter);
        run_script(c.after);
    }
}

// The video memory each name takes: the sizes the family's boards had that
// its registers tell apart, the first being the default.
TEST(ChipsetRegisters, AdapterNamesTakeTheirFamiliesMemory) {
    struct {
        const char* text;
        uint32_t memory_kb;  // 0: refused
    } cases[] = {
        {"ncr", 512},          {"ncr:1024", 0},     {"compaq", 512},          {"et4000", 256},
        {"et4000:1024", 1024}, {"et4000:2048", 0},  {"et3000:256", 0},        {"oak:256", 0},
        {"cirrus:2048", 2048}, {"cirrusid:512", 0}, {"trident8800", 512},     {"everex+trident8900", 256},
        {"vesa", 2048},        {"vesa:256", 256},   {"et4000:512+vesa", 512}, {"vga:1024", 0},
    };
    for (auto c : cases) {
        AdapterConfig adapter;
        std::string error;
        bool parsed = config_parse_adapter(c.text, adapter, error);
        EXPECT_EQ(parsed, c.memory_kb != 0) << c.text;
        if (parsed) {
            EXPECT_EQ(adapter.memory_kb, c.memory_kb) << c.text;
        }
    }
}

}  // namespace
