#include "seams/win/WindowsFirewall.h"

#include <windows.h>
// Defines the firewall's class and interface identifiers here rather than in a library.
#include <initguid.h>
#include <netfw.h>
#include <oleauto.h>

namespace {

/// Holds one COM interface and releases it when it goes out of scope.
template<typename T> class ComPointer
{
public:
    ComPointer() = default;
    ComPointer(const ComPointer &) = delete;
    ComPointer &operator=(const ComPointer &) = delete;
    ~ComPointer()
    {
        if (m_pointer)
            m_pointer->Release();
    }

    T *operator->() const { return m_pointer; }
    T *get() const { return m_pointer; }
    T **out() { return &m_pointer; }
    void **outVoid() { return reinterpret_cast<void **>(&m_pointer); }

private:
    T *m_pointer = nullptr;
};

/// A COM string made from a wide string, freed when it goes out of scope.
class ComString
{
public:
    explicit ComString(const std::wstring &text)
        : m_text(SysAllocStringLen(text.data(), static_cast<UINT>(text.size())))
    { }
    ComString(const ComString &) = delete;
    ComString &operator=(const ComString &) = delete;
    ~ComString() { SysFreeString(m_text); }

    BSTR get() const { return m_text; }

private:
    BSTR m_text;
};

/// COM on the calling thread for the length of one request. A thread that already joined
/// another kind of apartment (the GUI thread of a toolkit often has) works there as well;
/// only an initialisation made here is undone here.
class ComApartment
{
public:
    ComApartment()
        : m_result(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE))
    { }
    ComApartment(const ComApartment &) = delete;
    ComApartment &operator=(const ComApartment &) = delete;
    ~ComApartment()
    {
        if (SUCCEEDED(m_result))
            CoUninitialize();
    }

    HRESULT result() const { return m_result == RPC_E_CHANGED_MODE ? S_OK : m_result; }

private:
    HRESULT m_result;
};

/// The system's text for @p code, in the system's language, without its closing line break.
std::wstring systemText(HRESULT code)
{
    wchar_t *buffer = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        static_cast<DWORD>(code), 0, reinterpret_cast<LPWSTR>(&buffer), 0, nullptr);
    std::wstring text;
    if (length > 0 && buffer)
        text.assign(buffer, length);
    if (buffer)
        LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' '))
        text.pop_back();
    return text;
}

WindowsFirewallResult failure(HRESULT code, const char *step)
{
    WindowsFirewallResult result;
    result.code = code;
    result.failedStep = step;
    result.systemText = systemText(code);
    return result;
}

} // namespace

WindowsFirewallResult allowThroughWindowsFirewall(const std::wstring &programPath, const std::wstring &name)
{
    const ComApartment apartment;
    if (FAILED(apartment.result()))
        return failure(apartment.result(), "CoInitializeEx");

    ComPointer<INetFwMgr> manager;
    HRESULT result
        = CoCreateInstance(CLSID_NetFwMgr, nullptr, CLSCTX_INPROC_SERVER, IID_INetFwMgr, manager.outVoid());
    if (FAILED(result))
        return failure(result, "CoCreateInstance(HNetCfg.FwMgr)");
    ComPointer<INetFwPolicy> policy;
    result = manager->get_LocalPolicy(policy.out());
    if (FAILED(result))
        return failure(result, "INetFwMgr::get_LocalPolicy");
    ComPointer<INetFwProfile> profile;
    result = policy->get_CurrentProfile(profile.out());
    if (FAILED(result))
        return failure(result, "INetFwPolicy::get_CurrentProfile");

    ComPointer<INetFwAuthorizedApplication> entry;
    result = CoCreateInstance(CLSID_NetFwAuthorizedApplication, nullptr, CLSCTX_INPROC_SERVER,
                              IID_INetFwAuthorizedApplication, entry.outVoid());
    if (FAILED(result))
        return failure(result, "CoCreateInstance(HNetCfg.FwAuthorizedApplication)");
    const ComString path(programPath);
    const ComString entryName(name);
    if (!path.get() || !entryName.get())
        return failure(E_OUTOFMEMORY, "SysAllocStringLen");
    result = entry->put_ProcessImageFileName(path.get());
    if (FAILED(result))
        return failure(result, "INetFwAuthorizedApplication::put_ProcessImageFileName");
    result = entry->put_Name(entryName.get());
    if (FAILED(result))
        return failure(result, "INetFwAuthorizedApplication::put_Name");
    result = entry->put_Scope(NET_FW_SCOPE_ALL);
    if (FAILED(result))
        return failure(result, "INetFwAuthorizedApplication::put_Scope");
    result = entry->put_IpVersion(NET_FW_IP_VERSION_ANY);
    if (FAILED(result))
        return failure(result, "INetFwAuthorizedApplication::put_IpVersion");
    result = entry->put_Enabled(VARIANT_TRUE);
    if (FAILED(result))
        return failure(result, "INetFwAuthorizedApplication::put_Enabled");

    ComPointer<INetFwAuthorizedApplications> applications;
    result = profile->get_AuthorizedApplications(applications.out());
    if (FAILED(result))
        return failure(result, "INetFwProfile::get_AuthorizedApplications");
    // Without administrator rights this is the call that is refused.
    result = applications->Add(entry.get());
    if (FAILED(result))
        return failure(result, "INetFwAuthorizedApplications::Add");
    return {};
}
