// Writes the seed songs of the CMF fuzz target into the folder it is given:
// small songs that reach every event kind, running status, the restart,
// long delta times and the tempo extremes.
#include <cstdio>
#include <string>
#include <vector>

#include "music/cmf_builder.h"

namespace {

void write_song(const std::string& folder, const char* name, const std::vector<uint8_t>& bytes) {
    std::string path = folder + "/" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: cmf_corpus FOLDER\n");
        return 2;
    }
    std::string folder = argv[1];
    CmfRecord other = cmf_sine_instrument();
    other[10] = 0x0E;

    CmfSong melody;
    melody.instruments = {cmf_sine_instrument(), other};
    melody.events = {{0, {0xC0, 0}},       {0, {0xC1, 1}},      {0, {0xB0, 0x67, 0}},
                     {0, {0x90, 60, 100}}, {0, {0x91, 64, 90}}, {12, {62, 100}},
                     {13, {0x80, 60, 0}},  {12, {0x91, 67, 0}}, {24, {0xFF, 0x2F, 0x00}}};
    write_song(folder, "melody.cmf", cmf_build(melody));

    CmfSong every_kind;
    every_kind.instruments = {cmf_sine_instrument()};
    every_kind.instrument_count = 1;
    every_kind.events = {{0, {0xCB, 0}},       {0, {0xC9, 0}},         {0, {0xC2, 5}},         {0, {0xB3, 0x67, 1}},
                         {3, {0xB0, 0x68, 1}}, {0, {0xB0, 0x69, 1}},   {3, {0xA0, 60, 10}},    {0, {0xD1, 20}},
                         {0, {0xE2, 0, 64}},   {200, {0x9C, 60, 100}}, {0x4000, {0x98, 0, 1}}, {3, {0x88, 119, 0}},
                         {1, {0xF0}}};
    write_song(folder, "every_kind.cmf", cmf_build(every_kind));

    CmfSong fast = melody;
    fast.ticks_per_quarter = 480;
    fast.basic_tempo = 140;
    write_song(folder, "fast.cmf", cmf_build(fast));

    CmfSong still = melody;
    still.ticks_per_quarter = 30;
    still.basic_tempo = 49;
    write_song(folder, "still.cmf", cmf_build(still));
    return 0;
}
