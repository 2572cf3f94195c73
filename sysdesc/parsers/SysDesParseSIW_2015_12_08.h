#pragma once

#include "SysDesParseSIW_2015_10_26.h"

// Reports of library release "SIW SDK 2015 v5.5.1208".
// The parts of the report we read are laid out as in the release before.
class SysDesParseSIW_2015_12_08 : public SysDesParseSIW_2015_10_26 {
public:
    explicit SysDesParseSIW_2015_12_08(Xml2Document& document);

protected:
    void InitQueries() override;
};
