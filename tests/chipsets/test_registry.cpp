// The README's list of video cards against the chipset registry.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "pc/vga/chipsets/registry.h"

namespace {

// The README with every run of white space made one space.
std::string readme_text() {
    // Whitespace runs collapse to single spaces so that a README sentence wrapped over several
    // lines still matches the single-spaced strings searched for below.
    std::ifstream in(std::string(KELVOR_SOURCE_DIR) + "/README.md");
    std::stringstream all;
    all << in.rdbuf();
    return std::regex_replace(all.str(), std::regex("\\s+"), " ");
}

// Joins the non-zero entries of memory_kb with "/", so a list of 256, 512, 1024 and 0 gives
// "256/512/1024"; zero entries add nothing.
std::string sizes_of(const ChipsetEntry& entry) {
    std::string sizes;
    for (uint32_t kb : entry.memory_kb)
        if (kb) sizes += (sizes.empty() ? "" : "/") + std::to_string(kb);
    return sizes;
}

// Plain VGA is recognised by its personality pointer, not by its name.
bool is_plain_vga(const ChipsetEntry& entry) { return entry.personality == &CHIPSET_VGA; }

TEST(Registry, ReadmeListsEveryCardWithItsMemory) {
    std::string readme = readme_text();
    std::vector<std::string> chips;
    std::string memory;
    for (size_t i = 0; i < CHIPSET_REGISTRY_COUNT; ++i) {
        const ChipsetEntry& entry = CHIPSET_REGISTRY[i];
        EXPECT_NE(readme.find(std::string("`") + entry.name + "`"), std::string::npos) << entry.name;
        // Only chip entries other than plain VGA go into the memory list and the chipset bullet;
        // plain VGA and the VESA BIOS entry are checked against their own sentences in the second
        // loop.
        if (entry.kind != ChipsetKind::chip || is_plain_vga(entry)) continue;
        chips.push_back(entry.name);
        // Chips default to their smallest size, which the README lists first.
        EXPECT_EQ(entry.default_memory_kb, entry.memory_kb[0]) << entry.name;
        // Each chip appends "name sizes · ", so the expected text keeps registry order and ends
        // with a trailing separator, which the README must also have.
        memory += std::string(entry.name) + " " + sizes_of(entry) + " · ";
    }
    EXPECT_NE(readme.find("Video memory by card (`:KB`; the first is the default): " + memory), std::string::npos)
        << "expected the memory list: " << memory;

    std::smatch bullet;
    // The lazy capture stops at the first "; with `:KB`", so only the names in that one bullet are
    // taken.
    ASSERT_TRUE(std::regex_search(readme, bullet, std::regex("- a chipset: (.*?); with `:KB`")));
    std::vector<std::string> listed;
    std::string names = bullet[1].str();
    const std::regex quoted("`(\\w+)`");
    for (std::sregex_iterator it(names.begin(), names.end(), quoted), end; it != end; ++it)
        listed.push_back((*it)[1].str());
    // Comparing the vectors checks the order and the count, not only that each chip is present.
    EXPECT_EQ(listed, chips);

    for (size_t i = 0; i < CHIPSET_REGISTRY_COUNT; ++i) {
        const ChipsetEntry& entry = CHIPSET_REGISTRY[i];
        std::string kb = std::to_string(entry.default_memory_kb);
        if (is_plain_vga(entry)) {
            EXPECT_NE(readme.find("`vga` (a plain VGA with " + kb + " KB)"), std::string::npos);
        }
        if (entry.kind == ChipsetKind::vesa_bios) {
            EXPECT_NE(readme.find("vesa alone (on a plain VGA) " + sizes_of(entry) + ", default " + kb + "."),
                      std::string::npos);
        }
    }
}

}  // namespace
