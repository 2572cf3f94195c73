#pragma once

#include "SysDesParseSIW_2011_10_29a.h"

// Reports of library release "SIW 1.1.20111029b".
// The parts of the report we read are laid out as in the release before.
class SysDesParseSIW_2011_10_29b : public SysDesParseSIW_2011_10_29a {
public:
    explicit SysDesParseSIW_2011_10_29b(Xml2Document& document);

protected:
    void InitQueries() override;
};
