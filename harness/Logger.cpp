/*
 * Loads the logger shared library, reads its records back through its GetCount and GetLog exports,
 * and turns the "MEASURE" records into a score. Each call presents the access key, chosen once at
 * construction from BENCHMARK_LOGGER_KEY when that is set and otherwise from the installation's
 * key source. IsLoaded checks the library, the GetCount export and the key; GetLogArray relies on
 * it before fetching records by index; GenerateScore filters those records, keeps one run time per
 * OPID and divides the calibration value by their sum.
 */
#include "Logger.h"

#include "AnsiCodePage.h"
#include "KeyText.h"
#include "Paths.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>

namespace {

// The built-in access key is this key text of the installation's key source;
// the logger library builds the same one. BENCHMARK_LOGGER_KEY replaces it on
// both sides (they run in the same process).
constexpr int kLoggerKeyText = 5;
// Read from the environment at each construction, so changing it affects only Loggers made
// afterwards.
constexpr const char* kLoggerKeySetting = "BENCHMARK_LOGGER_KEY";

// Fields of a "MEASURE" record, counted from 0.
constexpr size_t kOpidField = 3;
// Zero-based indexes after splitting on commas; in "MEASURE,a,b,7,1500" the OPID is 7 and the run
// time is 1500.
constexpr size_t kRunTimeField = 4;

// The key must have exactly kKeyTextLength characters, each a lower-case ASCII letter or a digit;
// any upper-case letter or punctuation rejects it.
bool IsUsableKey(const std::string& key)
{
    if (key.size() != kKeyTextLength)
        return false;
    for (char c : key) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

// A whole base-10 number that fits an int; nothing else converts.
bool ToInt(const wxString& text, int& value)
{
    // ToLong fails on trailing characters, so "12abc" is rejected, and the range test catches
    // values that fit a long but not an int.
    long converted = 0;
    if (text.empty() || !text.ToLong(&converted, 10) || converted < INT_MIN || converted > INT_MAX)
        return false;
    value = static_cast<int>(converted);
    return true;
}

// A record with too few fields yields an empty string, which ToInt rejects, so a short record
// makes the score fail instead of reading past the array.
wxString Field(const wxArrayString& fields, size_t index)
{
    return index < fields.size() ? fields[index] : wxString();
}

} // namespace

// m_key is filled before the library is loaded; an empty key from a rejected setting is still
// stored, and IsLoaded later finds out whether the library accepts it.
Logger::Logger(const wxString& libraryPath) : m_key(AccessKey())
{
    const wxString path = libraryPath.empty() ? DefaultLibraryPath() : libraryPath;
    // The loader's own message would be logged as an error; IsLoaded reports
    // the failure in the harness's words when it matters.
    wxLogNull quiet;
    // wxDL_NOW resolves every symbol at load time, and wxDL_VERBATIM uses the path exactly as
    // given, without adding a platform prefix or suffix.
    m_library.Load(path, wxDL_NOW | wxDL_QUIET | wxDL_VERBATIM);
}

Logger::~Logger()
{
    // Unloading drops the library's records; the key is wiped from memory.
    m_library.Unload();
    // explicit_bzero is not removed by the optimizer the way a plain memset on a dying object can
    // be.
    explicit_bzero(m_key.data(), m_key.size());
}

namespace {
// A function-local static is constructed on first use; empty means no override is set.
wxString& DefaultLibraryOverride()
{
    static wxString path;
    return path;
}
} // namespace

void Logger::SetDefaultLibraryPath(const wxString& path)
{
    DefaultLibraryOverride() = path;
}

// Search order: override, then beside the executable, then the installation's bin folder, which is
// returned without checking that it exists.
wxString Logger::DefaultLibraryPath()
{
    if (!DefaultLibraryOverride().empty())
        return DefaultLibraryOverride();
    const wxString programFolder = wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath();
    const wxString beside = programFolder + "/" + kLibraryName;
    if (wxFileName::FileExists(beside))
        return beside;
    return ExpandPath(wxString("%BENCHMARK_DIR%/bin/") + kLibraryName);
}

// A set but malformed variable does not fall back to the built-in key: it logs an error and yields
// an empty key. An empty variable counts as unset.
std::string Logger::AccessKey()
{
    wxString setting;
    if (wxGetEnv(kLoggerKeySetting, &setting) && !setting.empty()) {
        const std::string key = NarrowAnsi(setting);
        if (IsUsableKey(key))
            return key;
        wxLogError("%s: %s must be %d lower-case letters and digits", "Logger::Logger", kLoggerKeySetting,
                   static_cast<int>(kKeyTextLength));
        return std::string();
    }
    return NarrowAnsi(GetKeyText(kLoggerKeyText));
}

// Null when the library is not loaded or does not export the name; otherwise the raw address cast
// to the requested function pointer type.
template <typename Function>
Function Logger::Symbol(const char* name) const
{
    if (!m_library.IsLoaded())
        return nullptr;
    return reinterpret_cast<Function>(wxDynamicLibrary::RawGetSymbol(m_library.GetLibHandle(), name));
}

bool Logger::IsLoaded() const
{
    constexpr char kMethod[] = "Logger::IsLoaded";
    if (!m_library.IsLoaded()) {
        wxLogVerbose("%s: failed to load Logger library", kMethod);
        return false;
    }
    const auto getCount = Symbol<GetCountFunction>("GetCount");
    if (getCount == nullptr) {
        wxLogVerbose("%s: could not find GetCount symbol in Logger library", kMethod);
        return false;
    }
    // A return of -1 is taken as the library refusing the key.
    if (getCount(m_key.c_str()) == -1) {
        wxLogVerbose("%s: invalid Logger library key", kMethod);
        return false;
    }
    return true;
}

wxArrayString Logger::GetLogArray(const wxString& type) const
{
    constexpr char kMethod[] = "Logger::GetLogArray";
    wxArrayString records;
    if (!IsLoaded())
        return records;
    // GetCount is called again for the current count; IsLoaded has already proved the symbol
    // exists, and any other negative value is caught below.
    const int count = Symbol<GetCountFunction>("GetCount")(m_key.c_str());
    if (count < 0) {
        wxLogVerbose("%s: logger library is not unlocked", kMethod);
        return records;
    }
    const auto getLog = Symbol<GetLogFunction>("GetLog");
    if (getLog == nullptr) {
        wxLogVerbose("%s: could not find GetLog symbol in Logger library", kMethod);
        return records;
    }
    for (int index = 0; index < count; ++index) {
        const char* text = getLog(m_key.c_str(), index);
        // Null records are skipped, so fewer than count records can come back.
        if (text == nullptr)
            continue;
        const wxString record = WidenAnsi(text);
        // Compares the text before the first comma; a record with no comma is compared whole.
        if (type.empty() || record.BeforeFirst(',') == type)
            records.Add(record);
    }
    return records;
}

double Logger::GenerateScore(int calibration, int opcount, bool debug) const
{
    constexpr char kMethod[] = "Logger::GenerateScore";
    const wxArrayString records = GetLogArray("MEASURE");
    std::map<int, int> runTimes;
    for (const wxString& record : records) {
        // A '\0' escape character turns escaping off, so every comma separates fields.
        const wxArrayString fields = wxSplit(record, ',', '\0');
        int opid = 0;
        if (!ToInt(Field(fields, kOpidField), opid)) {
            wxLogVerbose("%s: failed to convert OPID to integer", kMethod);
            return -1.0;
        }
        int runTime = 0;
        if (!ToInt(Field(fields, kRunTimeField), runTime)) {
            wxLogVerbose("%s: failed to convert runtime to integer", kMethod);
            return -1.0;
        }
        // A repeated OPID fails the score unless debug is set, where it is only warned about.
        if (runTimes.count(opid) != 0) {
            if (!debug) {
                wxLogVerbose("%s: duplicate OPID %d found", kMethod, opid);
                return -1.0;
            }
            wxLogWarning("%s: duplicate OPID %d found", kMethod, opid);
        }
        // In debug mode a later record for the same OPID replaces the earlier run time.
        runTimes[opid] = runTime;
    }
    const int measured = static_cast<int>(runTimes.size());
    // An opcount of zero or less skips the count check.
    if (opcount > 0 && measured != opcount) {
        if (!debug) {
            wxLogVerbose("%s: incorrect number of measurements: got %d, expected %d", kMethod, measured, opcount);
            return -1.0;
        }
        wxLogWarning("%s: incorrect number of measurements: got %d, expected %d", kMethod, measured, opcount);
    }
    // Summed wide: many long run times must not wrap around.
    long long sum = 0;
    for (const auto& entry : runTimes)
        sum += entry.second;
    // Returning early also avoids dividing by a zero sum.
    if (sum == 0)
        return 0.0;
    // Rounds to three decimals by adding 0.5 before truncating: calibration 5000 over a sum of
    // 3000 gives 1666666.67 + 0.5, truncated to 1666667, then 1666.667; a sum equal to the
    // calibration gives 1000.
    return std::trunc(static_cast<double>(calibration) / static_cast<double>(sum) * 1000.0 * 1000.0 + 0.5) / 1000.0;
}
