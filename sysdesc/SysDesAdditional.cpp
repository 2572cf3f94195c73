/*
 * Writes the "additional" section of a system description into a shared document. AddAll creates
 * the section node and then calls each Add method in a fixed order. Every Add method appends its
 * own element through Item before reading its source, so the element appears even when nothing can
 * be read. Windows settings are read through the RegistryStore, disks through HardDiskInfo, the
 * proxy through ProxySettings and the Linux facts through LinuxSystemFacts. Graphics come from the
 * report parser.
 */
#include "SysDesAdditional.h"

#include "DesktopComposition.h"
#include "DvbTuners.h"
#include "HardDiskInfo.h"
#include "LinuxSystemFacts.h"
#include "ProxySettings.h"
#include "RegistryStore.h"
#include "Xml2Document.h"
#include "Xml2Node.h"

#include <wx/log.h>

namespace {

constexpr char kDirectXKey[] = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\DirectX";
constexpr char kDotNetKey[] = "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\.NETFramework\\Policy";
constexpr char kPreloadKey[] = "HKEY_CURRENT_USER\\Keyboard Layout\\Preload";
constexpr char kRfc1766Key[] = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Classes\\MIME\\Database\\Rfc1766";
constexpr char kVisualEffectsKey[] = "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\VisualEffects";
constexpr char kDwmKey[] = "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\DWM";
constexpr char kDesktopKey[] = "HKEY_CURRENT_USER\\Control Panel\\Desktop";
constexpr char kThemeKey[] = "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\ThemeManager";
constexpr char kPriorityKey[] = "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\PriorityControl";
// Ends in a backslash so that a disk's PnP device ID can be appended directly.
constexpr char kEnumKey[] = "HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Enum\\";

constexpr char kNotApplicable[] = "Not applicable";

wxString EnabledText(bool enabled)
{
    return enabled ? "Enabled" : "Disabled";
}

} // namespace

// Keeps references to the document and the registry, so both must outlive this object. The parser
// may be null.
SysDesAdditional::SysDesAdditional(Xml2Document& document, const wxString& additionalPath, SysDesParse* parser,
                                   const RegistryStore& registry)
    : m_document(document)
    , m_additionalPath(additionalPath)
    , m_parser(parser)
    , m_registry(registry)
{
}

void SysDesAdditional::AddAll()
{
    // Must run before any Item call, since Item looks up this path to append to.
    m_document.CreateNode(m_additionalPath);
    AddGraphics();
    AddHdVideoCapture();
    AddKeyboard();
    AddDirectX();
    AddDotNet();
    AddVisualEffects();
    AddProcessorScheduling();
    AddDiskDrivePolicies();
    AddInternetProxy();
    AddLinuxSystem();
}

// Each call appends a new child under the section, so calling one Add method twice writes its
// element twice.
Xml2Node SysDesAdditional::Item(const wxString& name)
{
    return m_document.FindNode(m_additionalPath).AddChild(name);
}

void SysDesAdditional::AddGraphics()
{
    // No adapter interface here lists video memory, so the adapters always
    // come from the report, as they do wherever that interface yields nothing.
    if (m_parser != nullptr)
        m_parser->AddGraphicsFromReport();
    // Only added when the parser did not already create a graphics element.
    if (!m_document.FindNode(m_additionalPath + "/graphics").IsOk())
        Item("graphics");
}

void SysDesAdditional::AddHdVideoCapture()
{
    Xml2Node capture = Item("HDVideoCapture");
    // One item per tuner; a tuner without a name is written as "UnspecifiedName".
    for (const wxString& name : DvbTuners::Names())
        capture.AddChild("item").AddChild("Name", name.empty() ? wxString("UnspecifiedName") : name);
}

void SysDesAdditional::AddKeyboard()
{
    // Written before the reads, so a failed lookup leaves an empty keyboard element.
    Xml2Node keyboard = Item("keyboard");
    wxString layout;
    if (!m_registry.ReadText(kPreloadKey, "1", layout))
        return;
    wxString language;
    // The last four characters of the preloaded layout ID name the value looked up, as "00000409"
    // gives "0409".
    if (!m_registry.ReadText(kRfc1766Key, layout.Right(4), language))
        return;
    keyboard.AddChild("language", language.empty() ? wxString("unknown") : language);
}

wxString SysDesAdditional::DirectXName(const wxString& version)
{
    // Exact string matches only; any version not listed is "unknown".
    static const std::pair<const char*, const char*> table[] = {
        {"6.01.7600.16385", "DirectX 11"},  {"6.00.6001.18000", "DirectX 10"},   {"6.00.6000.16386", "DirectX 10"},
        {"4.09.00.0904", "DirectX 9.0c"},   {"4.09.00.0903", "DirectX 9.0c"},    {"4.09.00.0902", "DirectX 9.0b"},
        {"4.09.00.0900", "DirectX 9.0"},    {"4.08.02.0134", "DirectX 8.2"},     {"4.08.01.0901", "DirectX 8.1a/b"},
        {"4.08.01.0881", "DirectX 8.1"},    {"4.08.01.0880", "DirectX 8.1"},     {"0x00040007", "DirectX 7.0"},
        {"0x00040006", "DirectX 6.0"},      {"0x00040005", "DirectX 5.0"},
    };
    for (const auto& [text, name] : table) {
        if (version == text)
            return name;
    }
    return "unknown";
}

void SysDesAdditional::AddDirectX()
{
    // The graphics interface of another operating system: only a version the
    // settings store holds is named.
    wxString version;
    const bool readable = m_registry.ReadText(kDirectXKey, "Version", version);
    // An unreadable version is "Not applicable", while a readable but unlisted one is "unknown".
    Item("DirectX").AddChild("version", readable ? DirectXName(version) : wxString(kNotApplicable));
}

void SysDesAdditional::AddDotNet()
{
    Xml2Node dotNet = Item("DotNet");
    // Only subkeys starting with "v" or "V" count: "v4.0" is written as "Version: v4.0".
    for (const wxString& name : m_registry.SubKeys(kDotNetKey)) {
        if (name.StartsWith("v") || name.StartsWith("V"))
            dotNet.AddChild("version", "Version: " + name);
    }
}

wxString SysDesAdditional::VisualFxText(bool readable, uint64_t value)
{
    if (!readable)
        return kNotApplicable;
    // Values 0 to 3 have texts; anything larger reads "Unknown".
    if (value == 0)
        return "Let Windows choose what's best for my computer";
    switch (value) {
    case 1: return "Adjust for best appearance";
    case 2: return "Adjust for best performance";
    case 3: return "Custom";
    default: return "Unknown";
    }
}

void SysDesAdditional::AddVisualEffects()
{
    Xml2Node effects = Item("VisualEffects");
    uint64_t number = 0;
    const bool fxRead = m_registry.ReadNumber(kVisualEffectsKey, "VisualFXSetting", number);
    effects.AddChild("VisualFXSetting", VisualFxText(fxRead, number));

    // These settings belong to another desktop: without a stored value they do
    // not apply here. Composition is this desktop's own.
    wxString peek = kNotApplicable;
    if (m_registry.ReadNumber(kDwmKey, "EnableAeroPeek", number))
        peek = number <= 1 ? EnabledText(number == 1) : wxString("Unknown");
    effects.AddChild("EnableAeroPeek", peek);

    bool composited = false;
    effects.AddChild("EnableDesktopComposition",
                     DesktopComposition::Query(composited) ? EnabledText(composited) : wxString("Unknown"));

    wxString glass = kNotApplicable;
    if (m_registry.ReadNumber(kDwmKey, "ColorizationOpaqueBlend", number))
        glass = number <= 1 ? EnabledText(number == 0) : wxString("Unknown");
    effects.AddChild("EnableTransparentGlass", glass);

    wxString styles = kNotApplicable;
    std::vector<unsigned char> mask;
    if (m_registry.ReadBinary(kDesktopKey, "UserPreferencesMask", mask)) {
        // A stored mask shorter than four bytes reads "Unknown".
        styles = "Unknown";
        if (mask.size() >= 4) {
            // The first four bytes form a little-endian number; the fourth byte is cast so its
            // 24-bit shift is done unsigned. Bytes {0x00, 0x00, 0x02, 0x00} give 0x20000, which
            // reads "Enabled".
            const uint32_t bits = mask[0] | mask[1] << 8 | mask[2] << 16 | static_cast<uint32_t>(mask[3]) << 24;
            styles = EnabledText((bits & 0x20000) != 0);
        }
    }
    effects.AddChild("EnableVisualStyles", styles);

    wxString theme = kNotApplicable;
    wxString themeText;
    long themeValue = 0;
    if (m_registry.ReadText(kThemeKey, "ThemeActive", themeText))
        theme = themeText.ToLong(&themeValue) && (themeValue == 0 || themeValue == 1) ? EnabledText(themeValue == 1)
                                                                                     : wxString("Unknown");
    effects.AddChild("ThemeActive", theme);
}

wxString SysDesAdditional::PriorityBits(uint64_t value, uint64_t highBit, uint64_t lowBit, const wxString& high,
                                        const wxString& low)
{
    // Example: a separation of 0x26 has 0x20, 0x04 and 0x02 set, giving "Long", "Variable" and
    // "High" in AddProcessorScheduling.
    const bool highSet = (value & highBit) != 0;
    const bool lowSet = (value & lowBit) != 0;
    if (highSet && lowSet)
        return "Undetermined";
    if (highSet)
        return high;
    if (lowSet)
        return low;
    return "Default";
}

void SysDesAdditional::AddProcessorScheduling()
{
    Xml2Node scheduling = Item("ProcessorScheduling");
    uint64_t separation = 0;
    // Without the value, all three children are still written, so the element's shape stays the
    // same.
    if (!m_registry.ReadNumber(kPriorityKey, "Win32PrioritySeparation", separation)) {
        // Another operating system's scheduler setting; this kernel has none.
        for (const char* name : {"QuantumDuration", "QuantumVariation", "ForegroundBoostPriority"})
            scheduling.AddChild(name, kNotApplicable);
        return;
    }
    scheduling.AddChild("QuantumDuration", PriorityBits(separation, 0x20, 0x10, "Long", "Short"));
    scheduling.AddChild("QuantumVariation", PriorityBits(separation, 0x08, 0x04, "Fixed", "Variable"));
    scheduling.AddChild("ForegroundBoostPriority", PriorityBits(separation, 0x02, 0x01, "High", "Medium"));
}

wxString SysDesAdditional::CacheSetting(const wxString& key, const wxString& name) const
{
    uint64_t value = 0;
    // A missing value reads "Default"; any nonzero stored value reads "Enabled".
    if (!m_registry.ReadNumber(key, name, value))
        return "Default";
    return value != 0 ? "Enabled" : "Disabled";
}

void SysDesAdditional::AddDiskDrivePolicies()
{
    Xml2Node policies = Item("DiskDrivePolicies");
    HardDiskInfo disks;
    // A failed query leaves the lists empty, so no Disk element is written.
    disks.Get();
    for (size_t i = 0; i < disks.pnpDeviceIds.size(); ++i) {
        // Disks without a PnP device ID are skipped entirely.
        if (disks.pnpDeviceIds[i].empty())
            continue;
        // Written with its attributes before the key check, so the disk that stops the loop still
        // appears, without policies.
        Xml2Node disk = policies.AddChild("Disk");
        disk.SetAttribute("Name", disks.names[i]);
        disk.SetAttribute("Index", disks.indexes[i]);
        disk.SetAttribute("Model", disks.models[i]);
        const wxString deviceKey = kEnumKey + disks.pnpDeviceIds[i];
        // A disk the device database does not know ends the list: the
        // policies of the disks after it are not listed either.
        if (!m_registry.KeyExists(deviceKey))
            break;
        const wxString parameters = deviceKey + "\\Device Parameters\\Disk";
        disk.AddChild("UserWriteCacheSetting", CacheSetting(parameters, "UserWriteCacheSetting"));
        disk.AddChild("CacheIsPowerProtected", CacheSetting(parameters, "CacheIsPowerProtected"));
    }
}

void SysDesAdditional::AddInternetProxy()
{
    Xml2Node proxy = Item("InternetProxy");
    ProxySettings settings;
    // A failed query leaves the InternetProxy element empty.
    if (!ProxySettings::Query(settings))
        return;
    proxy.AddChild("AutoDetect", EnabledText(settings.autoDetect));
    proxy.AddChild("AutoProxy", EnabledText(settings.autoConfig));
    // An address is written only when its mode is on and the address is not empty.
    if (settings.autoConfig && !settings.autoConfigAddress.empty())
        proxy.AddChild("AutoProxySettings").AddChild("Address", settings.autoConfigAddress);
    proxy.AddChild("ProxyServer", EnabledText(settings.proxyServer));
    if (settings.proxyServer && !settings.proxyServerAddress.empty())
        proxy.AddChild("ProxyServerSettings").AddChild("Address", settings.proxyServerAddress);
}

void SysDesAdditional::AddLinuxSystem()
{
    Xml2Node system = Item("LinuxSystem");
    // One child per fact, named and ordered as Collect returns them.
    for (const LinuxSystemFacts::Fact& fact : LinuxSystemFacts::Collect())
        system.AddChild(fact.element, fact.value);
}
