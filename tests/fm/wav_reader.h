// Reads the chip's recordings back: a RIFF WAVE file of 16-bit PCM.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// The raw header fields as stored in the file, along with the file's length and the decoded
// samples; the tests compare these fields with one another.
struct WavRecording {
    uint16_t format = 0;
    uint16_t channels = 0;
    uint32_t rate = 0;
    uint16_t bits = 0;
    uint32_t riff_size = 0;
    uint32_t data_size = 0;
    uint64_t file_size = 0;
    std::vector<int16_t> samples;
};

// Assembles n bytes, least significant first: bytes 0x44, 0xAC, 0x00, 0x00 give 0xAC44.
inline uint32_t wav_le(const uint8_t* p, int n) {
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

// The 44-byte header that the chip writes, then the samples.
inline bool wav_read(const std::string& path, WavRecording& wav) {
    // The header is checked only at fixed offsets, so the file must have the 44-byte layout with
    // "data" right after a 16-byte fmt chunk.
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::vector<uint8_t> bytes;
    uint8_t buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
    std::fclose(f);
    if (bytes.size() < 44 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0 || std::memcmp(bytes.data() + 12, "fmt ", 4) != 0 ||
        std::memcmp(bytes.data() + 36, "data", 4) != 0)
        return false;
    wav.file_size = bytes.size();
    wav.riff_size = wav_le(&bytes[4], 4);
    wav.format = static_cast<uint16_t>(wav_le(&bytes[20], 2));
    wav.channels = static_cast<uint16_t>(wav_le(&bytes[22], 2));
    wav.rate = wav_le(&bytes[24], 4);
    wav.bits = static_cast<uint16_t>(wav_le(&bytes[34], 2));
    wav.data_size = wav_le(&bytes[40], 4);
    // Samples are taken from every byte after the header, whatever data_size says, and an odd
    // trailing byte is dropped.
    size_t count = (bytes.size() - 44) / 2;
    wav.samples.resize(count);
    std::memcpy(wav.samples.data(), bytes.data() + 44, count * 2);
    return true;
}
