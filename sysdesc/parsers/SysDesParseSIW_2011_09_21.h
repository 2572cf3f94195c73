#pragma once

#include "SysDesParseSIW_2011_07_21.h"

// Reports of library release "SIW 1.1.20110921": the operating system's
// details are children of any item of its page.
class SysDesParseSIW_2011_09_21 : public SysDesParseSIW_2011_07_21 {
public:
    explicit SysDesParseSIW_2011_09_21(Xml2Document& document);

protected:
    void InitQueries() override;
};
