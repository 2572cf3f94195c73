#pragma once

#include "SysDesParseSIW_2014_04_27.h"

// Reports of library release "SIW 2014 v4.10.1016".
// The parts of the report we read are laid out as in the release before.
class SysDesParseSIW_2014_10_16 : public SysDesParseSIW_2014_04_27 {
public:
    explicit SysDesParseSIW_2014_10_16(Xml2Document& document);

protected:
    void InitQueries() override;
};
