#pragma once

#include "SysDesParseSIW_2015_07_07.h"

// Reports of library release "SIW 2015 v5.4.1026".
// The parts of the report we read are laid out as in the release before.
class SysDesParseSIW_2015_10_26 : public SysDesParseSIW_2015_07_07 {
public:
    explicit SysDesParseSIW_2015_10_26(Xml2Document& document);

protected:
    void InitQueries() override;
};
