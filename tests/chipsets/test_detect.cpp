// Detection on every adapter the card can be built as: what svga_detect
// finds, and that it finds it only once.
#include <gtest/gtest.h>

#include "adapters.h"
#include "pc/clock.h"
#include "pc/pc.h"

namespace {

const AdapterFlag ALL_FLAGS[] = {
    &S::is_vesa,         &S::is_ati,    &S::is_everex,  &S::is_compaq,    &S::is_ncr,      &S::is_trident,
    &S::is_trident_8900, &S::is_video7, &S::is_genoa,   &S::is_cirrus_id, &S::is_paradise, &S::is_chips,
    &S::is_tseng,        &S::is_et4000, &S::is_ahead_a, &S::is_ahead_b,   &S::is_cirrus,   &S::is_oak,
};

bool flag_expected(const AdapterFamily& family, AdapterFlag flag) {
    for (AdapterFlag f : family.flags)
        if (f == flag) return true;
    return false;
}

TEST(ChipsetDetection, EveryAdapterIsFoundAsItIs) {
    for (const AdapterFamily& family : adapter_families()) {
        for (uint32_t kb : family.sizes_kb) {
            std::string adapter = adapter_name(family, kb);
            SCOPED_TRACE(adapter);
            boot_adapter(adapter);
            EXPECT_EQ(svga_detect(), family.found);
            EXPECT_EQ(svga_adapter.found, family.found);
            for (size_t i = 0; i < std::size(ALL_FLAGS); ++i)
                EXPECT_EQ(svga_adapter.*ALL_FLAGS[i], flag_expected(family, ALL_FLAGS[i]) ? 1 : 0) << "flag " << i;
            EXPECT_EQ(svga_adapter.memory_kb, kb);
            EXPECT_EQ(svga_adapter.granularity_kb, family.step_kb);
            EXPECT_EQ(svga_adapter.bank_routine, family.routine);

            // The second call answers from what the first found: no port
            // access, so not one bus cycle passes.
            uint64_t before = clock_now();
            EXPECT_EQ(svga_detect(), family.found);
            EXPECT_EQ(clock_now(), before);
        }
    }
}

// Everex on Trident: the Everex BIOS numbers set the modes, the Trident
// registers move the window.
TEST(ChipsetDetection, EverexOnTridentSetsModesThroughTheEverexBios) {
    boot_adapter("everex+trident8900:1024");
    EXPECT_EQ(svga_set_mode(2), 2);
    EXPECT_EQ(mem_read8(0x40, 0x49), 0x30);  // the Everex BIOS mode, set with AX=0070h BL=30h
}

}  // namespace
