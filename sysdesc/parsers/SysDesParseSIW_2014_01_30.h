#pragma once

#include "SysDesParseSIW_2013_10_24.h"

// Reports of library release "SIW 2014 v4.7.0130".
// The parts of the report we read are laid out as in the release before.
class SysDesParseSIW_2014_01_30 : public SysDesParseSIW_2013_10_24 {
public:
    explicit SysDesParseSIW_2014_01_30(Xml2Document& document);

protected:
    void InitQueries() override;
};
