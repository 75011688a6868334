// Scratch space for tests that cleans up after itself however the test
// ends: a fresh folder removed with everything in it, a file system mounted
// on a folder and unmounted, a current folder put back.
#pragma once

#include <sys/mount.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

// A new, empty folder under the system's temporary folder, its name starting
// with `label`; removed with its contents when the object goes, unless
// KELVOR_KEEP_TEST_FOLDERS is set (to look at it after a failure).
struct ScratchFolder {
    const std::filesystem::path path;

    explicit ScratchFolder(const std::string& label = "kelvor") : path(make(label)) {}
    ~ScratchFolder() {
        if (std::getenv("KELVOR_KEEP_TEST_FOLDERS")) return;
        std::error_code ignored;
        std::filesystem::permissions(path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     ignored);
        std::filesystem::remove_all(path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::string str() const { return path.string(); }

    // Removes everything in the folder, keeping the folder.
    void empty() const {
        for (const auto& entry : std::filesystem::directory_iterator(path)) std::filesystem::remove_all(entry);
    }

  private:
    static std::filesystem::path make(const std::string& label) {
        std::string name = (std::filesystem::temp_directory_path() / (label + "_XXXXXX")).string();
        if (!mkdtemp(name.data())) throw std::runtime_error("no scratch folder can be made for " + label);
        return name;
    }
};

// A file system of `type` mounted on an existing folder for as long as the
// object lives.  Mounting needs a privilege a test may lack: see `mounted`.
struct ScratchMount {
    const std::filesystem::path at;
    const bool mounted;

    ScratchMount(const std::filesystem::path& folder, const char* type, unsigned long flags, const char* options)
        : at(folder), mounted(mount(type, folder.c_str(), type, flags, options) == 0) {}
    ~ScratchMount() {
        if (mounted) umount(at.c_str());
    }
    ScratchMount(const ScratchMount&) = delete;
    ScratchMount& operator=(const ScratchMount&) = delete;
};

// Makes `folder` the current folder; the one before comes back when the
// object goes.
struct InFolder {
    const std::filesystem::path previous;

    explicit InFolder(const std::filesystem::path& folder) : previous(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~InFolder() {
        std::error_code ignored;
        std::filesystem::current_path(previous, ignored);
    }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;
};
