// Plays arbitrary bytes as a song for three virtual seconds on a fresh
// machine, the way a show does: the timer hooked, the chip prepared, the
// song started, and everything put back at the end.  Whatever the bytes,
// the sequencer must read nothing outside its song space, never hang, and
// leave every voice keyed off.
#include <cstdint>
#include <cstdio>

#include "music/cmf.h"
#include "music/fm.h"
#include "music/music.h"
#include "pc/fm/fm.h"
#include "pc/machine.h"
#include "pc/pc.h"

namespace {

constexpr uint16_t FUZZ_PLAY_MS = 3000;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The refusal message of every input that is not a song.
    if (!std::freopen("/dev/null", "w", stdout)) return 1;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MachineConfig config;
    config.display = Display::headless;
    machine_boot(config, {"/FUZZ/SHOW.EXE"});
    music_init();
    InterruptHandler bios_timer = int_get_vector(8);
    cmf_timer_install();
    fm_init();
    cmf_start(data, static_cast<uint32_t>(size));
    dos_pause_ms(FUZZ_PLAY_MS);
    cmf_shutdown();
    if (int_get_vector(8) != bios_timer) __builtin_trap();
    for (uint8_t voice = 0; voice < FM_VOICES; ++voice)
        if (fm_chip_register(static_cast<uint8_t>(0xB0 + voice)) & 0x20) __builtin_trap();
    return 0;
}
