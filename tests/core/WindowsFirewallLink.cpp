// A Windows program that only refers to the firewall back end, so that linking it proves every
// call of the back end is found in the system's libraries. It is built, never run.
#include "seams/win/WindowsFirewall.h"

int main(int argc, char **)
{
    if (argc > 1)
        return allowThroughWindowsFirewall(L"C:\\Velkaro\\velkaro.exe", L"Velkaro").succeeded() ? 0 : 1;
    return 0;
}
