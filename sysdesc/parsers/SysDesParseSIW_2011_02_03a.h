#pragma once

#include "SysDesParseSIW_2011_02_03.h"

// Reports of library release "SIW 1.1.20110203a".
// The parts of the report we read are laid out as in the release before.
class SysDesParseSIW_2011_02_03a : public SysDesParseSIW_2011_02_03 {
public:
    explicit SysDesParseSIW_2011_02_03a(Xml2Document& document);

protected:
    void InitQueries() override;
};
