#pragma once

#include "SysDesParseSIW_2011_09_21.h"

// Reports of library release "SIW 1.1.20111029a": the sound device page
// gives the master volume level.
class SysDesParseSIW_2011_10_29a : public SysDesParseSIW_2011_09_21 {
public:
    explicit SysDesParseSIW_2011_10_29a(Xml2Document& document);

    bool HasVolumeLevel() const override;
    int GetVolumeLevel() const override;

protected:
    void InitQueries() override;
};
