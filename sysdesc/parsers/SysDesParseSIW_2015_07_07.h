#pragma once

#include "SysDesParseSIW_2014_10_16.h"

// Reports of library release "SIW 2015 v5.2.0707".
// The parts of the report we read are laid out as in the release before.
class SysDesParseSIW_2015_07_07 : public SysDesParseSIW_2014_10_16 {
public:
    explicit SysDesParseSIW_2015_07_07(Xml2Document& document);

protected:
    void InitQueries() override;
};
