#pragma once

#include "SysDesParseSIW_2012_01_25.h"

// Reports of library release "SIW 1.1.20120323".
// The parts of the report we read are laid out as in the release before.
class SysDesParseSIW_2012_03_23 : public SysDesParseSIW_2012_01_25 {
public:
    explicit SysDesParseSIW_2012_03_23(Xml2Document& document);

protected:
    void InitQueries() override;
};
