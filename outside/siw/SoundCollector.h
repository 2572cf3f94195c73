#pragma once

#include "ReportItem.h"

#include <vector>

// Sound cards from /sys/class/sound (card*/id): the "Sound Devices" page.
// The master volume is not read: that needs the mixer library, which this
// library does not depend on.
class SoundCollector {
public:
    void AddTo(std::vector<ReportPage>& pages) const;
};
