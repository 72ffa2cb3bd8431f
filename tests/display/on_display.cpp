// on-display: runs a command on a virtual X display of its own.
//
//   on-display [--screen WIDTHxHEIGHTxDEPTH] -- COMMAND [ARGUMENTS...]
//
// Starts Xvfb with -displayfd, so the server itself takes a free display
// number (parallel runs never race for one) and says which once it accepts
// connections; runs the command with DISPLAY set to it; then stops the
// server. The server never resets: by default an X server starts over when
// its last client leaves, and a program that opens and closes a connection
// before its main one (a plug-in asking for the screen's size before the host
// opens its window) would find it starting over. Exits with the command's status, or 125 when the server could not
// be started. The server also ends when this program is killed.
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int k_setup_failed = 125;
constexpr const char* k_default_screen = "1920x1200x24";

int fail(const std::string& message) {
    std::fprintf(stderr, "on-display: %s\n", message.c_str());
    return k_setup_failed;
}

// Runs `arguments` in a child; `before_exec` runs in the child first.
template <class BeforeExec>
pid_t spawn(const std::vector<std::string>& arguments, BeforeExec before_exec) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    before_exec();
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    std::fprintf(stderr, "on-display: cannot run %s: %s\n", argv[0], std::strerror(errno));
    _exit(127);
}

int exit_status(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status); }

// The display number the server writes to `fd` once it is ready, or -1 when
// it ends without one.
int read_display_number(int fd) {
    std::string text;
    char c = 0;
    for (;;) {
        const ssize_t n = read(fd, &c, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0 || c == '\n') break;
        text += c;
    }
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return -1;
    return std::atoi(text.c_str());
}

// Stops the server and waits for it to go, so its display number is free again.
void stop_server(pid_t server) {
    kill(server, SIGTERM);
    int status = 0;
    while (waitpid(server, &status, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string screen = k_default_screen;
    int first = 1;
    if (first + 1 < argc && std::strcmp(argv[first], "--screen") == 0) {
        screen = argv[first + 1];
        first += 2;
    }
    if (first >= argc || std::strcmp(argv[first], "--") != 0 || first + 1 >= argc) {
        return fail("usage: on-display [--screen WIDTHxHEIGHTxDEPTH] -- COMMAND [ARGUMENTS...]");
    }
    const std::vector<std::string> command(argv + first + 1, argv + argc);

    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0) return fail(std::string("pipe: ") + std::strerror(errno));
    const pid_t parent = getpid();
    // No TCP listener: local clients only. The server's chatter is not the command's.
    const std::vector<std::string> server_line = {
        XVFB, "-displayfd", std::to_string(ready[1]), "-screen", "0", screen, "-nolisten", "tcp", "-noreset"};
    const pid_t server = spawn(server_line, [&] {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent) _exit(1);  // this program is already gone
        fcntl(ready[1], F_SETFD, 0);        // the server writes to it
        const int null = open("/dev/null", O_RDWR);
        dup2(null, STDIN_FILENO);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
    });
    close(ready[1]);
    if (server < 0) return fail(std::string("fork: ") + std::strerror(errno));
    const int display = read_display_number(ready[0]);
    close(ready[0]);
    if (display < 0) {
        stop_server(server);
        return fail("Xvfb did not start");
    }

    const std::string display_name = ":" + std::to_string(display);
    const pid_t child = spawn(command, [&] { setenv("DISPLAY", display_name.c_str(), 1); });
    if (child < 0) {
        stop_server(server);
        return fail(std::string("fork: ") + std::strerror(errno));
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    stop_server(server);
    return exit_status(status);
}
