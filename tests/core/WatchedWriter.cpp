// Rewrites one file in place, over and over, as a program that does not write atomically
// would, alternating between the contents of two files:
//
//     velkaro-watched-writer truncate|overwrite steps|free TARGET FIRST SECOND
//
// The target is expected to hold FIRST when it starts; it writes SECOND, then FIRST, and so on,
// each in several pieces, every piece flushed. "truncate" empties the file as it opens it;
// "overwrite" writes over the old bytes and cuts the file to its new length at the end.
//
// "steps": one operation (open, one piece, finish) for every line read from the standard
// input, then "step N" on the standard output; it ends at the end of the input.
// "free": prints "ready", then rewrites with short pauses between the pieces until it is
// killed, or its parent is gone: the parent holds the writer's standard input open, and the
// end of that input, which comes when the parent ends however it ends, ends the writer on
// every system.

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int Pieces = 7;

std::vector<char> contentOf(const char *path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

/// Where piece @p piece of @p size bytes begins: uneven pieces, so that their edges fall
/// anywhere in the table's structure.
std::size_t pieceStart(std::size_t size, int piece)
{
    if (piece >= Pieces)
        return size;
    return size * std::size_t(piece * piece + piece) / std::size_t(Pieces * Pieces + Pieces);
}

class Rewrite
{
public:
    Rewrite(const char *target, bool truncate)
        : m_target(target)
        , m_truncate(truncate)
    { }

    /// One operation of a rewrite of @p bytes; false when the rewrite is complete.
    bool step(const std::vector<char> &bytes)
    {
        if (!m_file) {
            m_file = std::fopen(m_target, m_truncate ? "wb" : "r+b");
            if (!m_file) {
                std::perror(m_target);
                std::exit(2);
            }
            std::setvbuf(m_file, nullptr, _IOFBF, 1 << 20);
            m_piece = 0;
            return true;
        }
        if (m_piece < Pieces) {
            const std::size_t from = pieceStart(bytes.size(), m_piece);
            const std::size_t to = pieceStart(bytes.size(), m_piece + 1);
            if (std::fwrite(bytes.data() + from, 1, to - from, m_file) != to - from
                || std::fflush(m_file) != 0) {
                std::perror(m_target);
                std::exit(2);
            }
            ++m_piece;
            return true;
        }
        if (!m_truncate && ftruncate(fileno(m_file), off_t(bytes.size())) != 0) {
            std::perror(m_target);
            std::exit(2);
        }
        std::fclose(m_file);
        m_file = nullptr;
        return false;
    }

private:
    const char *m_target;
    bool m_truncate;
    std::FILE *m_file = nullptr;
    int m_piece = 0;
};

} // namespace

int main(int argc, char **argv)
{
    if (argc != 6) {
        std::fputs("usage: velkaro-watched-writer truncate|overwrite steps|free TARGET FIRST SECOND\n",
                   stderr);
        return 2;
    }
    const bool truncate = std::strcmp(argv[1], "truncate") == 0;
    const bool steps = std::strcmp(argv[2], "steps") == 0;
    const std::vector<char> contents[2] = { contentOf(argv[4]), contentOf(argv[5]) };
    Rewrite rewrite(argv[3], truncate);

    if (steps) {
        long long done = 0;
        int next = 1;
        for (int c = std::getchar(); c != EOF; c = std::getchar()) {
            if (c != '\n')
                continue;
            if (!rewrite.step(contents[next]))
                next = 1 - next;
            std::printf("step %lld\n", ++done);
            std::fflush(stdout);
        }
        return 0;
    }

    static std::atomic<bool> parentGone = false;
    std::thread([] {
        while (std::getchar() != EOF) { }
        parentGone = true;
    }).detach();
    std::puts("ready");
    std::fflush(stdout);
    for (int next = 1; !parentGone; next = 1 - next) {
        while (rewrite.step(contents[next]))
            std::this_thread::sleep_for(std::chrono::microseconds(150));
    }
    return 0;
}
