// Ctrl+F5: the screen as a monitor shows it, saved as a PNG at 4:3 in the
// current folder.
#include <cerrno>
#include <cstdio>

#include "../machine.h"
#include "../pc.h"
#include "frontends.h"

namespace {

constexpr unsigned SCREENSHOT_MAX_NUMBER = 999;

// Opens PROGRAM-NNN.png with the first number not in use; never overwrites.
FILE* screenshot_create(std::string& name) {
    std::string stem = frontend_program_name();
    for (unsigned n = 1; n <= SCREENSHOT_MAX_NUMBER; ++n) {
        char number[8];
        std::snprintf(number, sizeof number, "-%03u", n);
        name = stem + number + ".png";
        if (FILE* file = std::fopen(name.c_str(), "wbx")) return file;
        if (errno != EEXIST) return nullptr;
    }
    return nullptr;
}

}  // namespace

std::string frontend_program_name() {
    std::string path = dos_argc() > 0 ? dos_argv()[0] : "dospc";
    size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return name.empty() ? "dospc" : name;
}

void frontend_screenshot() {
    ScreenImage image;
    if (!screen_render(image) || image.width == 0 || image.height == 0) {
        machine_message("no picture on the screen to save");
        return;
    }
    uint32_t width, height;
    frontend_aspect_size(image.width, image.height, width, height);
    std::vector<uint8_t> rgb;
    frontend_scale_sharp(image, width, height, rgb);
    std::string name;
    FILE* file = screenshot_create(name);
    bool written = file && snapshot_write_rgb(file, width, height, rgb.data());
    if (file && std::fclose(file) != 0) written = false;
    if (!written) {
        if (file) std::remove(name.c_str());
        machine_message("could not save a screenshot in the current folder");
        return;
    }
    machine_message("screenshot %s", name.c_str());
}
