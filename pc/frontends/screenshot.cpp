// Ctrl+F5: the screen as a monitor shows it, saved as a PNG at 4:3 in the
// folder DOSPC_SCREENSHOTS names, else the current folder.
#include <cerrno>
#include <cstdio>

#include "../machine.h"
#include "../machine_state.h"
#include "../message.h"
#include "../pc.h"
#include "frontends.h"

namespace {

constexpr unsigned SCREENSHOT_MAX_NUMBER = 999;

// The folder screenshots go to, with its separator; "" for the current one.
std::string screenshot_folder() {
    std::string folder = the_machine.config.screenshots;
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

// Opens PROGRAM-NNN.png with the first number not in use; never overwrites.
FILE* screenshot_create(std::string& name) {
    std::string stem = screenshot_folder() + frontend_program_name();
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
        message_line("no picture on the screen to save");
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
        std::string folder = screenshot_folder();
        message_line("could not save a screenshot in %s", folder.empty() ? "the current folder" : folder.c_str());
        return;
    }
    message_line("screenshot %s", name.c_str());
}
