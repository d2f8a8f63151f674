// Start-up of the real app, as installed afresh (the first-run notice shows): from process start to the
// home screen's first frame, over repeated runs, each beside its anchor in the same run: a minimal Qt
// Quick window showing the same backdrop picture, from the same file, at the same size (startup_anchor). Then the CPU time
// per second of the idle home screen with its pulsing record button (software renderer, the open audio
// device included). Both programs run as child processes (startup_probe is the app with a first-frame
// hook), timed from just before they are spawned.
#include "BenchSupport.h"
#include "Device.h"
#include "Pictures.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Child {
    std::string output;
    long long spawnedNs = 0;
    bool ok = false;
};

// Runs `program` with `args` and the environment plus `extraEnv`; collects its standard output.
Child run(const std::string& program, const std::vector<std::string>& args, const std::vector<std::string>& extraEnv)
{
    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e)
        envStrings.emplace_back(*e);
    envStrings.insert(envStrings.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> envp;
    for (auto& s : envStrings)
        envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> argStrings{program};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& s : argStrings)
        argv.push_back(s.data());
    argv.push_back(nullptr);

    Child child;
    int out[2];
    if (pipe(out) != 0)
        return child;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t pid = 0;
    child.spawnedNs = bench::nowNs();
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return child;
    }
    char buffer[4096];
    ssize_t n = 0;
    while ((n = read(out[0], buffer, sizeof buffer)) > 0)
        child.output.append(buffer, size_t(n));
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    child.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return child;
}

// The value printed after `key` ("first_frame_ns: "), when the child printed it.
std::optional<double> value(const std::string& output, const std::string& key)
{
    const auto at = output.find(key);
    if (at == std::string::npos)
        return std::nullopt;
    return std::stod(output.substr(at + key.size()));
}

// Milliseconds from the spawn to the first frame, when the child showed one.
std::optional<double> firstFrameMs(const Child& child)
{
    const auto at = value(child.output, "first_frame_ns: ");
    if (!child.ok || !at)
        return std::nullopt;
    return (*at - double(child.spawnedNs)) / 1e6;
}

void report(const char* name, const std::vector<double>& ms)
{
    std::printf("%s: %.1f ms (median of %zu; min %.1f, max %.1f)\n", name, bench::percentile(ms, 0.5), ms.size(),
                bench::percentile(ms, 0), bench::percentile(ms, 1));
}

} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    const std::string dir = QCoreApplication::applicationDirPath().toStdString();
    const std::string probe = dir + "/startup_probe";
    const std::string anchor = dir + "/startup_anchor";

    // The anchor's window is the app's: the phone's screen, zoomed out to fit the desktop.
    const QSizeF bounds = Device::defaultBounds(Device::Idiom::Phone);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double zoom = screen ? displayScaleToFit(bounds, screen->availableSize()) : 1.0;
    const int width = int(std::lround(bounds.width() * zoom));
    const int height = int(std::lround(bounds.height() * zoom));
    // The file the app decodes for its backdrop, fitted to the window's height.
    const double ratio = screen ? screen->devicePixelRatio() : 1.0;
    const std::string backdrop =
        Pictures::fileFor(QStringLiteral("Assets/home_screen_blank.jpg"), QSizeF(0, bounds.height() * ratio * zoom))
            .toStdString();

    const int rounds = qEnvironmentVariableIntValue("WHISKERLY_BENCH_ROUNDS") > 0
                           ? qEnvironmentVariableIntValue("WHISKERLY_BENCH_ROUNDS")
                           : 15;
    std::vector<double> appMs, anchorMs;
    for (int i = 0; i < rounds; ++i) {
        // Alternate which of the two goes first, so that neither always finds the caches warmer.
        for (int turn = 0; turn < 2; ++turn) {
            if ((turn == 0) == (i % 2 == 0)) {
                // A fresh install each run: settings and data in a directory of its own.
                QTemporaryDir home;
                const auto ms = firstFrameMs(run(probe, {},
                                                 {"XDG_CONFIG_HOME=" + home.filePath(QStringLiteral("config")).toStdString(),
                                                  "XDG_DATA_HOME=" + home.filePath(QStringLiteral("data")).toStdString()}));
                if (!ms) {
                    std::fprintf(stderr, "bench_startup: the app showed no first frame\n");
                    return 1;
                }
                appMs.push_back(*ms);
            } else {
                const auto ms = firstFrameMs(run(anchor, {backdrop, std::to_string(width), std::to_string(height)}, {}));
                if (!ms) {
                    std::fprintf(stderr, "bench_startup: the anchor showed no first frame\n");
                    return 1;
                }
                anchorMs.push_back(*ms);
            }
        }
    }
    report("startup_to_first_frame", appMs);
    report("startup_anchor_first_frame", anchorMs);
    std::printf("startup_ratio_to_anchor: %.2f x (medians)\n",
                bench::percentile(appMs, 0.5) / bench::percentile(anchorMs, 0.5));

    QTemporaryDir home;
    const Child idle = run(probe, {"--idle"},
                           {"XDG_CONFIG_HOME=" + home.filePath(QStringLiteral("config")).toStdString(),
                            "XDG_DATA_HOME=" + home.filePath(QStringLiteral("data")).toStdString()});
    const auto percent = value(idle.output, "idle_cpu_percent: ");
    if (!idle.ok || !percent) {
        std::fprintf(stderr, "bench_startup: the idle run failed\n");
        return 1;
    }
    std::printf("idle_home_screen_cpu: %.1f %%\n", *percent);
    return 0;
}
