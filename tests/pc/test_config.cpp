/*
 * Checks the parsers for the adapter setting and the key script against tables of accepted and
 * rejected texts, reading back the fields each fills in. Adapter errors are expected to start with
 * the setting's name, and key delays are capped at one hour.
 */
#include <gtest/gtest.h>

#include "pc/config.h"

namespace {

TEST(Config, AdapterNames) {
    // Each row gives a setting text and the AdapterConfig fields it must produce. From the rows,
    // "none" alone turns the VGA BIOS off, and "vesa" with no size gets 2048 KB. A leading
    // "everex+" sets the Everex BIOS flag, while the chip comes from the part after the plus.
    struct Case {
        const char* text;
        bool vga_bios;
        const char* chip;
        uint32_t memory_kb;
        bool vesa;
        uint16_t granularity_kb;
        bool everex_bios;
    } cases[] = {
        {"none", false, "vga", 256, false, 64, false},
        {"vga", true, "vga", 256, false, 64, false},
        {"vesa", true, "vga", 2048, true, 64, false},
        {"vesa:1024:g4", true, "vga", 1024, true, 4, false},
        {"et4000:1024", true, "et4000", 1024, false, 64, false},
        {"et4000:1024+vesa", true, "et4000", 1024, true, 64, false},
        {"everex", true, "everex", 256, false, 64, true},
        {"everex+trident8900:512", true, "trident8900", 512, false, 64, true},
        {"paradise:512", true, "paradise", 512, false, 64, false},
    };
    for (const Case& c : cases) {
        AdapterConfig a;
        std::string error;
        ASSERT_TRUE(config_parse_adapter(c.text, a, error)) << c.text << ": " << error;
        EXPECT_EQ(a.vga_bios, c.vga_bios) << c.text;
        EXPECT_EQ(a.chip, c.chip) << c.text;
        EXPECT_EQ(a.memory_kb, c.memory_kb) << c.text;
        EXPECT_EQ(a.vesa, c.vesa) << c.text;
        EXPECT_EQ(a.vesa_granularity_kb, c.granularity_kb) << c.text;
        EXPECT_EQ(a.everex_bios, c.everex_bios) << c.text;
    }
    // The rejected texts are an empty one, a size on plain "vga", an unknown chip, a granularity
    // of 8, and a repeated or unknown second part. rfind with position 0 checks that the error
    // begins with the setting's name.
    for (const char* bad : {"", "vga:512", "ati:100", "vesa:g8", "et4000+ati", "vesa+vesa", "cga"}) {
        AdapterConfig a;
        std::string error;
        EXPECT_FALSE(config_parse_adapter(bad, a, error)) << bad;
        EXPECT_EQ(error.rfind("DOSPC_ADAPTER", 0), 0u) << bad;
    }
}

TEST(Config, KeyScriptEntries) {
    std::vector<KeyEntry> keys;
    std::string error;
    // The script gives eight entries. "1s::" is a delay followed by the colon key, "#44" is a
    // decimal code read as the comma character, and "#15104" is a BIOS key word whose high byte is
    // the scan code.
    ASSERT_TRUE(config_parse_keys("esc,250ms:enter,2.5s:shot,f12,1s::,#44,#15104,A", keys, error)) << error;
    ASSERT_EQ(keys.size(), 8u);
    EXPECT_EQ(keys[0].ascii, 27);
    EXPECT_EQ(keys[0].scan, 0x01);
    EXPECT_EQ(keys[1].delay_ns, 250'000'000u);
    EXPECT_EQ(keys[1].ascii, 13);
    EXPECT_TRUE(keys[2].shot);
    EXPECT_EQ(keys[2].delay_ns, 2'500'000'000u);
    EXPECT_EQ(keys[3].ascii, 0);
    EXPECT_EQ(keys[3].scan, 0x86);
    EXPECT_EQ(keys[4].ascii, ':');
    EXPECT_EQ(keys[4].delay_ns, 1'000'000'000u);
    EXPECT_EQ(keys[5].ascii, ',');
    EXPECT_EQ(keys[6].ascii, 0);  // 15104 = 0x3B00: F1 as a BIOS key word
    EXPECT_EQ(keys[6].scan, 0x3B);
    EXPECT_EQ(keys[7].ascii, 'A');
    EXPECT_EQ(keys[7].scan, 0x1E);
    // The rejected scripts are an unknown key name, an hour unit, a delay with no unit, an empty
    // first entry, a code past 16 bits, and a decimal point with no digits after it.
    for (const char* bad : {"escape", "1h:esc", "5:esc", ",esc", "#70000", "1.s:a"}) {
        EXPECT_FALSE(config_parse_keys(bad, keys, error)) << bad;
    }
}

TEST(Config, KeyScriptDelaysAreAtMostAnHour) {
    std::vector<KeyEntry> keys;
    std::string error;
    // 3600000 ms equals 3600 s, so both spellings of exactly one hour are accepted; the bound is
    // inclusive.
    ASSERT_TRUE(config_parse_keys("3600s:esc,3600000ms:shot", keys, error)) << error;
    EXPECT_EQ(keys[0].delay_ns, 3'600'000'000'000u);
    for (const char* bad : {"3600.001s:esc", "3600001ms:shot", "999999999s:esc"}) {
        EXPECT_FALSE(config_parse_keys(bad, keys, error)) << bad;
        EXPECT_NE(error.find("longer than an hour"), std::string::npos) << error;
    }
}

}  // namespace
