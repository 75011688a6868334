// The plain VGA: the standard card with nothing added.
#include "../chipset.h"

const ChipsetPersonality CHIPSET_VGA = {
    nullptr, nullptr, nullptr, nullptr, nullptr,
};
