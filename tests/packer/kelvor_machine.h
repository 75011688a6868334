// A machine for running KELVOR inside a test or a fuzz target: booted
// headless, with every module of the program at its program-start state.
#pragma once

#include <string>
#include <vector>

#include "packer/pack.h"
#include "packer/present.h"
#include "pc/machine.h"
#include "pc/pc.h"
#include "picture/gif.h"
#include "svga/svga.h"
#include "test_machine.h"

inline void kelvor_boot(const MachineConfig& config, const std::vector<std::string>& args) {
    pack_init();  // releases what an earlier run left, before the machine is rebuilt
    test_boot(config, args);
    svga_init();
    gif_init();
    present_init();
    pack_init();
}

// KELVOR's main on the booted machine; its exit status.
inline int kelvor_main_here() {
    return machine_call([] { return pack_main(dos_argc(), dos_argv()); });
}
