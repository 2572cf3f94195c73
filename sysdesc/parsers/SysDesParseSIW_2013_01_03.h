#pragma once

#include "SysDesParseSIW_2012_03_23.h"

// Reports of library release "SIW 2013 v4.1.0103".
// The parts of the report we read are laid out as in the release before.
class SysDesParseSIW_2013_01_03 : public SysDesParseSIW_2012_03_23 {
public:
    explicit SysDesParseSIW_2013_01_03(Xml2Document& document);

protected:
    void InitQueries() override;
};
