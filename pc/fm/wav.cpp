// Recording the chip's sound: a RIFF WAVE file of 16-bit PCM, one channel,
// at the chip's own rate.  The header's two sizes are unknown until the end
// and are filled in when the recording is finished.
#include <sys/stat.h>

#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "../machine.h"
#include "../machine_state.h"
#include "../message.h"
#include "fm.h"
#include "sound.h"

namespace {

static_assert(std::endian::native == std::endian::little, "samples are written as the host holds them");

constexpr uint32_t WAV_HEADER_SIZE = 44;
constexpr uint32_t WAV_RIFF_SIZE_AT = 4;
constexpr uint32_t WAV_DATA_SIZE_AT = 40;
constexpr uint16_t WAV_FORMAT_PCM = 1;
constexpr uint16_t WAV_CHANNELS = 1;
constexpr uint16_t WAV_BITS = 16;
constexpr uint16_t WAV_BLOCK_ALIGN = WAV_CHANNELS * WAV_BITS / 8;
// A RIFF file counts its sizes in 32 bits.
constexpr uint64_t WAV_MAX_DATA = 0xFFFFFFFFu - WAV_HEADER_SIZE;

// The recording's state lives in the machine record.
constexpr FmWavState& wav = the_machine.fm.wav;

void wav_put16(uint8_t* at, uint16_t v) {
    at[0] = static_cast<uint8_t>(v);
    at[1] = static_cast<uint8_t>(v >> 8);
}

void wav_put32(uint8_t* at, uint32_t v) {
    wav_put16(at, static_cast<uint16_t>(v));
    wav_put16(at + 2, static_cast<uint16_t>(v >> 16));
}

bool wav_patch32(uint32_t offset, uint32_t value) {
    uint8_t bytes[4];
    wav_put32(bytes, value);
    return std::fseek(wav.file, offset, SEEK_SET) == 0 && std::fwrite(bytes, 1, sizeof bytes, wav.file) == sizeof bytes;
}

// The recording cannot go on: the run ends with the reason, and the part
// written (its sizes never filled in) does not stay behind as a recording.
void wav_fail(int error) {
    std::fclose(wav.file);
    wav.file = nullptr;
    struct stat info;
    if (stat(wav.path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) std::remove(wav.path.c_str());
    machine_fail("sound: cannot write " + wav.path + ": " + std::strerror(error ? error : EIO));
}

}  // namespace

bool fm_wav_open(const std::string& path) {
    wav.path = path;
    wav.file = std::fopen(path.c_str(), "wb");
    if (!wav.file) {
        machine_fail("sound: cannot write " + path + ": " + std::strerror(errno));
        return false;
    }
    uint8_t header[WAV_HEADER_SIZE] = {'R', 'I', 'F', 'F', 0,   0,   0,  0, 'W', 'A',
                                       'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0,   0};
    wav_put16(header + 20, WAV_FORMAT_PCM);
    wav_put16(header + 22, WAV_CHANNELS);
    wav_put32(header + 24, FM_SAMPLE_RATE);
    wav_put32(header + 28, FM_SAMPLE_RATE * WAV_BLOCK_ALIGN);
    wav_put16(header + 32, WAV_BLOCK_ALIGN);
    wav_put16(header + 34, WAV_BITS);
    header[36] = 'd';
    header[37] = 'a';
    header[38] = 't';
    header[39] = 'a';
    wav.data_bytes = 0;
    if (std::fwrite(header, 1, sizeof header, wav.file) != sizeof header) {
        wav_fail(errno);
        return false;
    }
    return true;
}

void fm_wav_write(const int16_t* samples, uint32_t count) {
    uint64_t bytes = static_cast<uint64_t>(count) * WAV_BLOCK_ALIGN;
    if (!wav.file || wav.data_bytes + bytes > WAV_MAX_DATA) return;
    if (std::fwrite(samples, 1, bytes, wav.file) != bytes) {
        wav_fail(errno);
        return;
    }
    wav.data_bytes += bytes;
}

void fm_wav_close() {
    if (!wav.file) return;
    bool written = wav_patch32(WAV_DATA_SIZE_AT, static_cast<uint32_t>(wav.data_bytes)) &&
                   wav_patch32(WAV_RIFF_SIZE_AT, static_cast<uint32_t>(wav.data_bytes + WAV_HEADER_SIZE - 8)) &&
                   std::fflush(wav.file) == 0;
    if (!written) {
        wav_fail(errno);
        return;
    }
    if (std::fclose(wav.file) != 0) {
        wav.file = nullptr;  // closed, even though the close failed
        machine_fail("sound: cannot write " + wav.path + ": " + std::strerror(errno));
        return;
    }
    wav.file = nullptr;
}
