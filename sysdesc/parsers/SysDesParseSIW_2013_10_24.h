#pragma once

#include "SysDesParseSIW_2013_05_14.h"

// Reports of library release "SIW 2013 v4.6.1024".
// The parts of the report we read are laid out as in the release before.
class SysDesParseSIW_2013_10_24 : public SysDesParseSIW_2013_05_14 {
public:
    explicit SysDesParseSIW_2013_10_24(Xml2Document& document);

protected:
    void InitQueries() override;
};
