#pragma once

// Shared by the programs that bench_startup starts: when a window shows its first frame.

#include <QObject>
#include <QQuickWindow>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>

namespace bench {

// Prints "first_frame_ns: N", N on the steady (monotonic) clock that the parent reads too, when `window`
// has shown its first frame; then runs `then`.
inline void reportFirstFrame(QQuickWindow* window, std::function<void()> then)
{
    auto shown = std::make_shared<bool>(false);
    QObject::connect(window, &QQuickWindow::frameSwapped, window, [shown, then = std::move(then)] {
        if (*shown)
            return;
        *shown = true;
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        std::printf("first_frame_ns: %lld\n",
                    static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
        std::fflush(stdout);
        then();
    });
}

} // namespace bench
