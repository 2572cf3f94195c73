#pragma once

#include <wx/string.h>

#include <vector>

// Television tuners: one name per adapter folder under /dev/dvb
// ("adapter0" ...), named by the product or model text of its frontend's
// device (/sys/class/dvb/dvb<N>.frontend0/device); the name is empty when the
// device does not give one. Roots move with BENCHMARK_DEV_ROOT and
// BENCHMARK_SYSFS_ROOT (tests).
class DvbTuners {
public:
    static std::vector<wxString> Names();
};
