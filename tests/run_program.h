// Runs a built program as a user would, with DOSPC_* settings, and collects
// what it printed and how it ended.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

struct ProgramResult {
    int status = -1;  // exit status, or 128 + signal
    std::string out;  // standard output
    std::string err;  // standard error
};

// The build folder (set by CTest for every test program).
inline std::string test_build_dir() {
    const char* dir = std::getenv("KELVOR_BIN");
    return dir ? dir : ".";
}

// Runs `argv` (argv[0] a path or a name looked up in PATH) in `cwd` with the
// extra environment `env` ("NAME=value"); DOSPC_DISPLAY defaults to headless.
inline ProgramResult run_program(const std::vector<std::string>& argv, const std::vector<std::string>& env = {},
                                 const std::string& cwd = "") {
    char out_name[] = "/tmp/kelvor_out_XXXXXX";
    char err_name[] = "/tmp/kelvor_err_XXXXXX";
    int out_fd = mkstemp(out_name);
    int err_fd = mkstemp(err_name);
    ProgramResult result;
    pid_t pid = fork();
    if (pid == 0) {
        dup2(out_fd, 1);
        dup2(err_fd, 2);
        if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
        setenv("DOSPC_DISPLAY", "headless", 1);
        for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    int wstatus = 0;
    waitpid(pid, &wstatus, 0);
    result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    auto slurp = [](const char* name) {
        std::ifstream in(name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    };
    result.out = slurp(out_name);
    result.err = slurp(err_name);
    close(out_fd);
    close(err_fd);
    unlink(out_name);
    unlink(err_name);
    return result;
}
