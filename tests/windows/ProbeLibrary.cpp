// A DLL for the deploy step's trial, built under several names: it exports PROBE_EXPORT and,
// when PROBE_IMPORT is given, calls that function of another DLL, so that the import tables
// form a chain the deploy step has to follow. With PROBE_SYSTEM_IMPORTS it also imports from
// Windows' own DLLs, as Qt and curl do, which the deploy step must leave out.
#ifdef PROBE_SYSTEM_IMPORTS
#include <winsock2.h>
#include <windows.h>
#include <imm.h>
#include <oleauto.h>
#include <shlobj.h>
#include <winnetwk.h>
#endif

#ifdef PROBE_IMPORT
extern "C" __declspec(dllimport) int PROBE_IMPORT();
#endif

extern "C" __declspec(dllexport) int PROBE_EXPORT()
{
    int value = 1;
#ifdef PROBE_IMPORT
    value += PROBE_IMPORT();
#endif
#ifdef PROBE_SYSTEM_IMPORTS
    // Each call only has to be linked; a result that changes nothing keeps the sum the same.
    static volatile int never = 0;
    if (never) {
        DWORD length = 0;
        WNetGetConnectionW(L"Z:", nullptr, &length);
        wchar_t path[MAX_PATH];
        SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, 0, path);
        ImmGetContext(nullptr);
        SysFreeString(nullptr);
        WSACleanup();
        CharUpperW(path);
    }
#endif
    return value;
}
