#pragma once

#include "parsers/SysDesParse.h"

#include <wx/string.h>

#include <cstdint>

class RegistryStore;
class Xml2Document;
class Xml2Node;

// The "additional" section of a system description: items gathered by this
// system itself, in this order: graphics, HDVideoCapture, keyboard, DirectX,
// DotNet, VisualEffects, ProcessorScheduling, DiskDrivePolicies,
// InternetProxy, LinuxSystem. Every item's element is written even when its
// data cannot be read; it then holds fewer children or the defaults. Settings
// of another operating system that the settings store does not hold read
// "Not applicable".
class SysDesAdditional {
public:
    SysDesAdditional(Xml2Document& document, const wxString& additionalPath, SysDesParse* parser,
                     const RegistryStore& registry);

    void AddAll();

    void AddGraphics();
    void AddHdVideoCapture();
    void AddKeyboard();
    void AddDirectX();
    void AddDotNet();
    void AddVisualEffects();
    void AddProcessorScheduling();
    void AddDiskDrivePolicies();
    void AddInternetProxy();
    void AddLinuxSystem();

    // Table lookups, public for their callers' tests.
    static wxString DirectXName(const wxString& version);
    // Two bits of the priority separation: both "Undetermined", the high bit
    // "high", the low bit "low", neither "Default".
    static wxString PriorityBits(uint64_t value, uint64_t highBit, uint64_t lowBit, const wxString& high,
                                 const wxString& low);
    static wxString VisualFxText(bool readable, uint64_t value);

private:
    Xml2Node Item(const wxString& name);
    wxString CacheSetting(const wxString& key, const wxString& name) const;

    Xml2Document& m_document;
    wxString m_additionalPath;
    SysDesParse* m_parser;
    const RegistryStore& m_registry;
};
