// The stand-in for an installer and for pkexec in the self-update test: a program that both
// Windows and Linux can start, which writes the arguments it was given, one a line in UTF-8,
// into the file beside itself named after it with ".args" added. Copies of it under other
// names record beside each copy. Plain C++ and the system's own calls, so that a copy runs
// with nothing installed beside it.

#include <cstdio>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>
#else
#include <climits>
#include <unistd.h>
#endif

namespace {

#ifdef _WIN32
std::string utf8(const wchar_t *text)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string converted(size > 0 ? size_t(size) : 1, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, converted.data(), size, nullptr, nullptr);
    converted.resize(converted.size() - 1);
    return converted;
}
#endif

} // namespace

int main(int argc, char **argv)
{
    std::vector<std::string> arguments;
#ifdef _WIN32
    // The command line as Windows holds it, so that no argument loses a character to the
    // console's code page.
    (void)argc;
    (void)argv;
    int count = 0;
    wchar_t **wide = CommandLineToArgvW(GetCommandLineW(), &count);
    for (int i = 1; wide && i < count; ++i)
        arguments.push_back(utf8(wide[i]));
    LocalFree(wide);
    std::vector<wchar_t> self(32768);
    const DWORD length = GetModuleFileNameW(nullptr, self.data(), DWORD(self.size()));
    const std::wstring record = std::wstring(self.data(), length) + L".args";
    FILE *file = _wfopen(record.c_str(), L"wb");
#else
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);
    char self[PATH_MAX + 1] = {};
    const ssize_t length = readlink("/proc/self/exe", self, PATH_MAX);
    if (length <= 0)
        return 2;
    const std::string record = std::string(self, size_t(length)) + ".args";
    FILE *file = std::fopen(record.c_str(), "wb");
#endif
    if (!file)
        return 2;
    for (const std::string &argument : arguments)
        std::fprintf(file, "%s\n", argument.c_str());
    return std::fclose(file) == 0 ? 0 : 2;
}
