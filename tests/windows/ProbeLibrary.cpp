// A DLL for the deploy step's trial, built under several names: it exports PROBE_EXPORT and,
// when PROBE_IMPORT is given, calls that function of another DLL, so that the import tables
// form a chain the deploy step has to follow.
#ifdef PROBE_IMPORT
extern "C" __declspec(dllimport) int PROBE_IMPORT();
#endif

extern "C" __declspec(dllexport) int PROBE_EXPORT()
{
#ifdef PROBE_IMPORT
    return 1 + PROBE_IMPORT();
#else
    return 1;
#endif
}
