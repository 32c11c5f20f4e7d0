// A small Windows program that needs the MinGW C++ runtime (std::thread pulls in libstdc++,
// libgcc's unwinder and winpthreads), for trying the deploy step and the installer without the
// whole program. It prints the sum two threads computed, so a run that loaded every DLL shows.
// Built with PROBE_IMPORT it also calls that function of a DLL of the trial (ProbeLibrary.cpp).
// "--stay SECONDS" keeps it running that long, as an operator's open program would be.
#include <chrono>
#include <cstdio>
#include <numeric>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#ifdef PROBE_IMPORT
extern "C" __declspec(dllimport) int PROBE_IMPORT();
#endif

int main(int argc, char **argv)
{
    if (argc == 3 && std::string(argv[1]) == "--stay") {
        std::this_thread::sleep_for(std::chrono::seconds(std::stoi(argv[2])));
        return 0;
    }
    std::vector<long> values(1000);
    std::iota(values.begin(), values.end(), 1);
    long first = 0;
    long second = 0;
    std::thread a([&] { first = std::accumulate(values.begin(), values.begin() + 500, 0L); });
    std::thread b([&] { second = std::accumulate(values.begin() + 500, values.end(), 0L); });
    a.join();
    b.join();
#ifdef PROBE_IMPORT
    std::printf("chain %d\n", PROBE_IMPORT());
#endif
    try {
        // An exception across a frame, so that the unwinder is used, not only linked.
        if (argc > 1)
            throw std::runtime_error(argv[1]);
        std::printf("sum %ld\n", first + second);
    } catch (const std::exception &error) {
        std::printf("sum %ld, %s\n", first + second, error.what());
    }
    return 0;
}
